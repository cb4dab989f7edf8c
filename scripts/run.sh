#!/usr/bin/env bash
# Installs what is missing, builds the program and its answer service, and starts ORNEX. The
# program starts its own answer service (ornex-answerd, beside it in the build tree) on a free
# loopback port unless ORNEX_QA_SERVICE names one, so it works offline.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
# Only what runs here: the program and the service, no tests.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target ornex ornex-answerd

workdir="$(mktemp -d)"
cleanup() {
  [ -n "${irc_pid:-}" ] && kill "$irc_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# A local IRC server on 127.0.0.1:6667, the connection dialog's default, unless something
# already listens there (ORNEX_LOCAL_IRC=no skips it).
if [ "${ORNEX_LOCAL_IRC:-yes}" != "no" ] && command -v ngircd >/dev/null &&
   ! (exec 3<>/dev/tcp/127.0.0.1/6667) 2>/dev/null; then
  cat >"$workdir/ngircd.conf" <<CONF
[Global]
Name = irc.ornex.local
Info = ORNEX local IRC server
AdminInfo1 = ORNEX
AdminInfo2 = local
AdminEMail = root@localhost
Listen = 127.0.0.1
Ports = 6667
[Limits]
MaxConnectionsIP = 0
[Options]
PAM = no
Ident = no
DNS = no
CONF
  ngircd -n -f "$workdir/ngircd.conf" >"$workdir/ngircd.out" 2>&1 &
  irc_pid=$!
  echo "Local IRC server on 127.0.0.1:6667"
fi

# The program finds its data through the build tree, from any working directory.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x900x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$build/shell/ornex" "$@"
