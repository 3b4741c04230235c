#!/usr/bin/env bash
# Installs what building, running and testing Solvaro needs on Debian 12.
# Idempotent: asks apt only when a package is missing, and npm only when the
# lock file changed since the last install.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang lld
  # product libraries
  libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates libssl-dev openssl
  libasio-dev libcpp-httplib-dev libsodium-dev
  libturbojpeg0-dev libpng-dev libwebp-dev libavif-dev libbrotli-dev
  libicu-dev libidn2-dev libspdlog-dev libfmt-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  gstreamer1.0-plugins-good
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev clang-16 libclang-rt-16-dev
  xvfb xauth x11-utils dbus-daemon webkit2gtk-driver chromium minisign qpdf poppler-utils curl librsvg2-bin libxml2-utils
  webp netpbm mate-backgrounds
  libglib2.0-bin at-spi2-core libatspi2.0-dev xdotool xclip
  imagemagick libjpeg-turbo-progs libavif-bin
  rapidjson-dev nlohmann-json3-dev libsimdjson-dev
  iproute2 util-linux
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! command -v node >/dev/null 2>&1; then
  echo "install-deps: Node.js 20 or newer is required" >&2
  exit 1
fi

# The interface's npm packages, re-installed only when the lock file changes.
if [ -f interface/package-lock.json ]; then
  stamp=interface/node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ interface/package-lock.json -nt "$stamp" ]; then
    (cd interface && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
fi
