#!/usr/bin/env bash
# Starts N ornex-answerd instances on free loopback ports and Debian's nginx in front of them,
# nginx as an ordinary process with its own prefix (config, pid, logs, temp files), not the
# system service. Runs until SIGTERM or SIGINT, then stops everything it started.
#
#   deploy/start-cluster.sh [-n INSTANCES] [-p PORT] [-w NGINX_WORKERS] [-t THREADS] [-d DIR]
#
# -n instances (default 4), -p nginx's loopback port (default 8080), -w nginx worker processes
# (default auto), -t worker threads per instance (default: the cores shared among the
# instances, at least 2), -d the prefix directory (default: a new temporary one, removed at the
# end). ORNEX_ANSWERD names the service binary (default build/service/ornex-answerd), NGINX the
# nginx binary.
#
# Prints one line per instance, "instance PID HOST:PORT", then "nginx PID listening on
# 127.0.0.1:PORT" once nginx accepts connections.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
answerd="${ORNEX_ANSWERD:-$root/build/service/ornex-answerd}"
nginx_bin="${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}"

instances=4
port=8080
workers=auto
threads=""
prefix=""
while getopts "n:p:w:t:d:" option; do
  case "$option" in
    n) instances="$OPTARG" ;;
    p) port="$OPTARG" ;;
    w) workers="$OPTARG" ;;
    t) threads="$OPTARG" ;;
    d) prefix="$OPTARG" ;;
    *) sed -n '2,16s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
if ! [[ "$instances" =~ ^[1-9][0-9]*$ && "$port" =~ ^[1-9][0-9]*$ ]]; then
  echo "start-cluster.sh: -n and -p take positive numbers" >&2
  exit 2
fi
# The instances share this machine's cores rather than each taking all of them.
[ -n "$threads" ] || threads=$(( $(nproc) / instances > 2 ? $(nproc) / instances : 2 ))
[ "$threads" -gt 16 ] && threads=16
[ -x "$answerd" ] || { echo "start-cluster.sh: no service binary at $answerd" >&2; exit 1; }
[ -x "$nginx_bin" ] || { echo "start-cluster.sh: nginx not found (apt-get install nginx)" >&2; exit 1; }

own_prefix=no
if [ -z "$prefix" ]; then
  prefix="$(mktemp -d)"
  own_prefix=yes
fi
mkdir -p "$prefix/logs" "$prefix/tmp"

pids=()
nginx_pid=""
stop_all() {
  trap - EXIT TERM INT
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ "$own_prefix" = yes ] && rm -rf "$prefix"
  return 0
}
trap stop_all EXIT
trap 'exit 0' TERM INT

servers=""
for i in $(seq "$instances"); do
  out="$prefix/logs/answerd-$i.out"
  "$answerd" --host 127.0.0.1 --port 0 ${threads:+--threads "$threads"} >"$out" 2>&1 &
  pid=$!
  pids+=("$pid")
  address=""
  for _ in $(seq 500); do
    address="$(sed -n 's/^ornex-answerd listening on //p' "$out" | head -n 1)"
    [ -n "$address" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$address" ]; then
    echo "start-cluster.sh: instance $i did not start:" >&2
    cat "$out" >&2
    exit 1
  fi
  servers+="        server $address max_fails=1 fail_timeout=2s;"$'\n'
  echo "instance $pid $address"
done

sed -e "s|@PREFIX@|$prefix|g" -e "s|@WORKERS@|$workers|g" -e "s|@LISTEN@|127.0.0.1:$port|g" \
  "$here/nginx.conf.in" | awk -v servers="${servers%$'\n'}" '{ if ($0 == "@SERVERS@") print servers; else print }' \
  >"$prefix/nginx.conf"
"$nginx_bin" -p "$prefix" -e "$prefix/logs/error.log" -c "$prefix/nginx.conf" -g "daemon off;" &
nginx_pid=$!
for _ in $(seq 500); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "nginx $nginx_pid listening on 127.0.0.1:$port"
    break
  fi
  if ! kill -0 "$nginx_pid" 2>/dev/null; then
    echo "start-cluster.sh: nginx did not start:" >&2
    cat "$prefix/logs/error.log" >&2 || true
    exit 1
  fi
  sleep 0.02
done

# Instances may die (or be killed); nginx sends their questions to the others meanwhile.
wait "$nginx_pid" || true
