#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (each prints its result lines).
# The flood benchmarks and the installed-program benchmark run the Release program
# (build-release/, or $ORNEX_RELEASE_DIR) on a real X server with its windows shown; extra
# arguments go to the flood benchmark (e.g. --rounds 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_BUILD_DIR:-$root/build}"
release="${ORNEX_RELEASE_DIR:-$root/build-release}"

"$root/scripts/setup.sh"
"$root/scripts/setup.sh" --bench
"$root/scripts/build.sh"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" --parallel "$(nproc)" --target ornex ornex-answerd ornex_man_pages \
  raw_floor_client window_probe bench_fairness

status=0
for bench in browser/bench_browser answer_bot/bench_answer_bot answerd/bench_answerd; do
  "$build/bench/$bench" 2>/dev/null | grep -E '^[a-z][a-z0-9_ ,.()-]*:' || status=1
done
# The fairness figures on the Release program.
"$release/bench/fairness/bench_fairness" 2>/dev/null |
  grep -E '^[a-z][a-z0-9_ ,.()-]*:' || status=1
# The installed program (cmake --install of the Release build into a new prefix).
python3 "$root/bench/installed/installed_bench.py" --build "$release" \
  --probe "$release/bench/flood/window_probe" || status=1
python3 "$root/bench/flood/flood_bench.py" --root "$root" --ornex "$release/shell/ornex" \
  --floor "$release/bench/flood/raw_floor_client" --probe "$release/bench/flood/window_probe" \
  --profile "$@" || status=1
# The flood of a broken or hostile server, 1,000,000 lines in one burst with a PING after each
# 100,000: the program's own bounds (peak memory, the last line shown, every PONG).
python3 "$root/bench/flood/flood_bench.py" --root "$root" --ornex "$release/shell/ornex" \
  --floor "$release/bench/flood/raw_floor_client" --sizes 1000000 --no-hexchat "$@" || status=1
# The answer bot on three networks at once: two ngircd, inspircd with its flood limits.
python3 "$root/bench/network_scale/network_scale_bench.py" --root "$root" \
  --ornex "$release/shell/ornex" || status=1
exit $status
