#!/bin/sh
# Runs a command in a new network namespace that has nothing but loopback, so
# whatever it starts (browser, page server, fakes) can reach only 127.0.0.1.
# Where namespaces are not allowed (an unprivileged container) it runs as is:
# the page's peers are given no outside servers to reach in any case.
if unshare -n -- true 2>/dev/null; then
  exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' loopback-only "$@"
fi
echo "loopback-only: no network namespace allowed here; running without one" >&2
exec "$@"
