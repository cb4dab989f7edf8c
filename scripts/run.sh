#!/usr/bin/env bash
# Installs what is missing, builds, and starts ORNEX with the local answer service, so it
# works offline. The service stops when the program ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

workdir="$(mktemp -d)"
cleanup() {
  [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true
  [ -n "${irc_pid:-}" ] && kill "$irc_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# The answer service on a free loopback port; its first line names the port.
"$build/service/ornex-answerd" --host 127.0.0.1 --port 0 >"$workdir/service.out" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$workdir/service.out" 2>/dev/null && break
  sleep 0.05
done
address="$(sed -n 's/.*listening on //p' "$workdir/service.out" | head -n 1)"
if [ -z "$address" ]; then
  echo "ornex-answerd did not start:" >&2
  cat "$workdir/service.out" >&2
  exit 1
fi
export ORNEX_QA_SERVICE="$address"
echo "Answer service on $address"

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

# The program finds data/ under its working directory.
cd "$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x900x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$build/shell/ornex" "$@"
