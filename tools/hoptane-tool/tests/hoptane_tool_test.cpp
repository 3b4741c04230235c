// hoptane-tool driven as a subprocess, with signatures made by the minisign
// and openssl tools.
#include <gtest/gtest.h>

#include <string>

#include "core/base/base64.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace {

using namespace hoptane::peer;

// The line goes through a shell, so callers quote the paths they put in it.
Outcome tool(const std::string& arguments) { return run(std::string(HOPTANE_TOOL) + " " + arguments); }

// Encodes the whole file, comment lines included, which is the form `verify` takes for minisign
// keys and signatures.
std::string b64_file(const std::filesystem::path& path) {
  return core::base64_encode(read_file(path), core::kBase64Standard);
}

TEST(HoptaneTool, CanonicalWritesTheSignedForm) {
  Outcome ok = run("printf '%s' '{\"b\":1,\"a\":[3.0,\"\\u00e9/\"]}' | " + std::string(HOPTANE_TOOL) + " canonical");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "{\"a\":[3,\"\xc3\xa9/\"],\"b\":1}");
  Outcome refused = run("echo '[0.5]' | " + std::string(HOPTANE_TOOL) + " canonical");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "JCS: non-integer number 0.5 cannot be canonicalized by this implementation\n");
}

TEST(HoptaneTool, VerifiesMinisignSignatures) {
  core::testing::TempDir scratch;
  const auto pub = scratch.path / "k.pub", key = scratch.path / "k.key", file = scratch.path / "setup.exe", sig = scratch.path / "setup.sig";
  // -W makes a key without a password, so neither this command nor the signing below stops to ask
  // for one.
  ASSERT_EQ(run("minisign -G -W -f -p " + quote(pub.string()) + " -s " + quote(key.string())).status, 0)
      << "minisign must be on PATH";
  write_file(file, "installer");
  // The version is put in the trusted comment, which minisign signs along with the file.
  ASSERT_EQ(run("minisign -S -s " + quote(key.string()) + " -m " + quote(file.string()) + " -x " +
                quote(sig.string()) + " -t 'version:2.1.0'")
                .status,
            0);
  const std::string common =
      "verify --pubkey " + b64_file(pub) + " --signature " + b64_file(sig) + " " + quote(file.string());
  // The signed comment says 2.1.0 and the caller v2.1.0; the leading v makes no difference.
  Outcome ok = tool(common + " --version v2.1.0");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "verified\n");
  // Changes one letter and keeps the length, with a matching version below, so only the content
  // can make the check fail.
  write_file(file, "installeR");
  Outcome changed = tool(common + " --version 2.1.0");
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.out, "The signature verification failed\n");
}

// A payload signed by openssl verifies; the expiry and the trust list are applied.
TEST(HoptaneTool, SidecarSignedByOpenssl) {
  core::testing::TempDir scratch;
  const auto pem = scratch.path / "zk.pem", manifest = scratch.path / "latest.json", payload = scratch.path / "payload.bin",
             signature = scratch.path / "payload.sig", trust = scratch.path / "trust.json";
  ASSERT_EQ(run("openssl genpkey -algorithm ed25519 -out " + quote(pem.string())).status, 0) << "openssl must be on PATH";
  // The DER form ends with the 32 raw key bytes, which tail cuts out. Their base64 is 44
  // characters, so substr(0, 44) below drops the newline that follows.
  const std::string public_key =
      run("openssl pkey -in " + quote(pem.string()) + " -pubout -outform DER | tail -c 32 | base64").out;
  write_file(trust, R"({"keys":[{"keyId":"zk-2026a","publicKey":")" + public_key.substr(0, 44) + R"("}]})");

  // Called twice: once to obtain the payload and again with the signature made over it. The
  // payload leaves out `sig`, so filling it in does not change the signed bytes.
  auto write_manifest = [&](const std::string& sig) {
    write_file(manifest, R"({"version":"v1.2.0+7","platforms":{"windows-x86_64":{"url":"https://d.example/S.msi",)"
                         R"("signature":"c2ln"}},"zk":{"channel":"stable","sequence":9,)"
                         R"("expires":"2026-06-01T00:00:00+02:00","rollout":{"percent":10},)"
                         R"("sig":{"keyId":"zk-2026a","ed25519":")" +
                             sig + R"("}}})");
  };
  write_manifest("");
  const std::string target = " --app solvaro --platform windows-x86_64 " + quote(manifest.string());
  Outcome bytes = tool("payload" + target);
  ASSERT_EQ(bytes.status, 0) << bytes.out;
  // Fields the manifest does not give still appear, `critical` as false and the others as null,
  // and the version loses its leading v.
  EXPECT_EQ(bytes.out,
            R"({"app":"solvaro","channel":"stable","critical":false,"expires":"2026-06-01T00:00:00+02:00",)"
            R"("minimumVersion":null,"platform":"windows-x86_64","rollout":{"percent":10,"startedAt":null},)"
            R"("sequence":9,"signature":"c2ln","url":"https://d.example/S.msi","version":"1.2.0+7"})");
  write_file(payload, bytes.out);
  // -rawin hands openssl the message itself instead of a digest, as Ed25519 needs.
  ASSERT_EQ(run("openssl pkeyutl -sign -rawin -inkey " + quote(pem.string()) + " -in " + quote(payload.string()) +
                " -out " + quote(signature.string()))
                .status,
            0);
  write_manifest(b64_file(signature));

  const std::string check = "sidecar --trust-list " + quote(trust.string()) + target;
  // Midnight at +02:00 is 22:00:00Z the day before. One second earlier still passes, while the
  // exact moment already counts as expired.
  Outcome ok = tool(check + " --now 2026-05-31T21:59:59Z");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "verified by zk-2026a\n");
  Outcome expired = tool(check + " --now 2026-05-31T22:00:00Z");
  EXPECT_EQ(expired.status, 1);
  EXPECT_EQ(expired.out, "the release expired at 2026-06-01T00:00:00+02:00 (now 2026-05-31T22:00:00Z)\n");
  Outcome other_platform = tool("payload --app solvaro --platform windows-aarch64 " + quote(manifest.string()));
  EXPECT_EQ(other_platform.out,
            "the platform `windows-aarch64` was not found in the response `platforms` object\n");
  // The app name is part of the payload, so another name gives bytes the signature does not match;
  // the date is well before the expiry.
  Outcome other_app = tool("sidecar --trust-list " + quote(trust.string()) +
                       " --app other --platform windows-x86_64 --now 2026-01-01T00:00:00Z " + quote(manifest.string()));
  EXPECT_EQ(other_app.out, "sidecar signature does not verify\n");
}

}  // namespace
