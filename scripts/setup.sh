#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing ORNEX need, when missing.
# With --bench: what the benchmarks need besides (run by scripts/bench.sh).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6opengl6-dev libgl-dev
  libgtest-dev
  # passwords of remembered networks in the desktop's secret store (optional at build time)
  qtkeychain-qt6-dev
  # the answer service's knowledge and libraries
  wordnet-base iso-codes libicu-dev libgeonames-dev libqalculate-dev libqalculate-data
  libgmp-dev
  libhowardhinnant-date-dev
  # spelling tolerance: hunspell and its English dictionary
  libhunspell-dev hunspell-en-us
  tzdata
  # the local answer service's HTTP server
  libmicrohttpd-dev
  # run and test: a CJK font, a virtual display, real IRC servers (inspircd for flood
  # limits), openssl for the test certificates
  fonts-wqy-microhei xvfb xauth ngircd inspircd openssl
  # a desktop's secret store on a session bus of a test's own, for the remembered passwords
  dbus-daemon gnome-keyring
  # several answer services behind a proxy (deploy/), and the static-page floor of the benchmark
  nginx
  # fuzzing and sanitizers with clang
  clang libclang-rt-14-dev
  # the install and the Debian package: its dependencies computed (dpkg-shlibdeps), the menu
  # entry, AppStream description and manual pages checked, the packaged program driven as a
  # user drives it
  dpkg-dev desktop-file-utils appstream man-db python3 xdotool
  # what a screen reader reads of the program: the accessibility bus and its Python bindings
  at-spi2-core python3-pyatspi
  # res/draw-images.sh, which draws the pictures and icons
  imagemagick
)
if [ "${1:-}" = "--bench" ]; then
  # the flood benchmarks: a user's keys, a client to compare with, the window probe, a profiler
  packages=(xvfb xdotool hexchat libx11-dev python3 linux-perf)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

# Debian starts inspircd as a system service on 127.0.0.1:6667 when it is installed. The tests
# start their own on free ports; the system one would take the port that scripts/run.sh gives
# its local IRC server, so the service this script brought in is stopped and not started again.
for p in "${missing[@]}"; do
  if [ "$p" = inspircd ]; then
    if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
      $sudo systemctl disable --now inspircd >/dev/null 2>&1 || true
    elif [ -x /etc/init.d/inspircd ]; then
      $sudo /etc/init.d/inspircd stop >/dev/null 2>&1 || true
      $sudo update-rc.d inspircd disable >/dev/null 2>&1 || true
    fi
  fi
done
