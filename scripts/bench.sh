#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (each prints its result lines).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

status=0
for bench in browser/bench_browser answer_bot/bench_answer_bot irc_burst/bench_irc_burst \
  answerd/bench_answerd; do
  "$build/bench/$bench" "$@" 2>/dev/null | grep -E '^[a-z][a-z0-9_ ,.()-]*:' || status=1
done
exit $status
