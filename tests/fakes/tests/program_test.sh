#!/usr/bin/env bash
# solvaro-fakes as other tools see it: openssl verifies every host with the
# CA the program writes (and fails without it), a Cloudflare login signed by
# `openssl dgst -hmac` passes while a changed byte or another key does not,
# and every request lands in requests.jsonl. The company's base address has a
# path, which the scenario names.
set -euo pipefail
fakes=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/scenario.json" <<'EOF'
{"cloudflare": [{"host": "api.acme.test", "secret": "s3cret", "prefix": "/portal",
                 "users": [{"email": "ann@acme.test", "user_id": "cf-1", "password": "pw", "role": "engineer"}]}]}
EOF
# Standard input stays open until this script ends; then the program stops.
coproc FAKES { exec "$fakes" --dir "$dir" --scenario "$dir/scenario.json"; }
read -r port <&"${FAKES[0]}"

fail() { echo "FAIL: $*" >&2; exit 1; }

hosts=$(python3 -c 'import json,sys; print("\n".join(h.split(":")[0] for h in json.load(open(sys.argv[1]))["hosts"]))' "$dir/transport.json")
for host in $hosts; do
  out=$(openssl s_client -connect "127.0.0.1:$port" -servername "$host" -verify_hostname "$host" \
        -CAfile "$dir/ca.pem" </dev/null 2>&1 || true)
  grep -q "Verify return code: 0 (ok)" <<<"$out" || fail "$host does not verify with the CA"
  out=$(openssl s_client -connect "127.0.0.1:$port" -servername "$host" -verify_hostname "$host" \
        -CApath /nonexistent </dev/null 2>&1 || true)
  grep -q "Verify return code: 0 (ok)" <<<"$out" && fail "$host verifies without the CA"
done

body='{"email":"ann@acme.test","password":"pw","source_site":"acme"}'
login() {  # body, signed text, key[, path]
  local sig
  sig=$(printf %s "$2" | openssl dgst -sha256 -hmac "$3" -r | cut -d' ' -f1)
  curl -s -o "$dir/reply" -w '%{http_code}' --connect-to "::127.0.0.1:$port" --cacert "$dir/ca.pem" \
    -H 'Content-Type: application/json' -H "X-Intake-Signature: $sig" --data-binary "$1" \
    "https://api.acme.test${4-/portal}/api/auth/login"
}
[ "$(login "$body" "$body" s3cret)" = 200 ] || fail "a signed login is refused"
grep -q '"user_id":"cf-1"' "$dir/reply" || fail "the login reply lacks the user"
[ "$(login "$body" "$body" s3cret "")" = 404 ] || fail "a login outside the base path is answered"
[ "$(login "${body/ann/anm}" "$body" s3cret)" = 401 ] || fail "a changed body is accepted"
[ "$(login "$body" "$body" other)" = 401 ] || fail "another key is accepted"
[ "$(wc -l <"$dir/requests.jsonl")" -ge 3 ] || fail "requests are not logged"
echo ok
