#!/bin/sh
# Runs a command in a new network namespace that has nothing but loopback, so
# whatever it starts (browser, page server, fakes) can reach only 127.0.0.1.
exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' loopback-only "$@"
