#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ (or $ORNEX_FUZZ_BUILD_DIR) and runs each for a bounded time.
#   scripts/fuzz.sh                 every target for 30 seconds
#   scripts/fuzz.sh 600             every target for 10 minutes
#   scripts/fuzz.sh 60 irc_lines    one target
# Targets run side by side, $ORNEX_FUZZ_JOBS at a time (default: the number of cores). Each
# starts from a copy of its seeds in tests/fuzz/corpus/<target>/ kept in the build directory
# (the committed seeds never grow) plus tests/fuzz/regressions/<target>/. Any crash, leak,
# sanitizer report, broken invariant, timeout or memory blow-up fails the run; the input
# that caused it is in build-fuzz/fuzz-artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-30}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

# The libraries under test are instrumented as well: they are built before tests/fuzz/, so
# the flags go to the whole build; the targets add -fsanitize=fuzzer to link libFuzzer.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DORNEX_FUZZ=ON -DORNEX_GUI=OFF -DORNEX_SANITIZE=OFF \
  "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" --target ornex_fuzzers --parallel "$(nproc)"

# Longest input per target: room for the structures each one reads, no more, so the time
# goes into variety rather than size.
declare -A max_len=(
  [irc_lines]=4096 [irc_outgoing]=8192
  [irc_chat]=8192 [irc_commands]=4096 [irc_connection]=8192 [irc_cap]=4096 [send_queue]=8192
  [http_framer]=8192 [http_built]=8192 [browser_page]=16384 [answer_extractor]=8192
  [qa_request]=2048 [answerd_request]=16384 [answerd_roundtrip]=4096 [question]=512 [text_codec]=4096
)
all=(irc_lines irc_outgoing irc_chat irc_commands irc_connection irc_cap send_queue
  http_framer http_built browser_page answer_extractor qa_request answerd_request answerd_roundtrip
  question text_codec)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  if [ -z "${max_len[$t]:-}" ]; then
    echo "unknown fuzz target: $t (one of: ${all[*]})" >&2
    exit 2
  fi
done

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks that libraries keep to themselves, the same list as the sanitizer suite's.
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_target() {
  local t="$1"
  local work="$build/fuzz-corpus/$t"
  local artifacts="$build/fuzz-artifacts/$t"
  mkdir -p "$work" "$artifacts"
  cp -n "$root/tests/fuzz/corpus/$t"/* "$work"/
  local inputs=("$work")
  if [ -d "$root/tests/fuzz/regressions/$t" ]; then
    inputs+=("$root/tests/fuzz/regressions/$t")
  fi
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "${inputs[@]}" >"$logs/$t.log" 2>&1
}

jobs="${ORNEX_FUZZ_JOBS:-$(nproc)}"
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time"
declare -A pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$t" &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  status=0
  wait "${pids[$t]}" || status=$?
  log="$logs/$t.log"
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  runs="$(stat number_of_executed_units)"
  rate="$(stat average_exec_per_sec)"
  rss="$(stat peak_rss_mb)"
  cov="$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)"
  corpus="$(find "$build/fuzz-corpus/$t" -type f | wc -l)"
  if [ "$status" -eq 0 ]; then
    printf '%-17s ok    %10s executions (%s/s), coverage %s, corpus %s files, peak %s MB\n' \
      "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "$corpus" "${rss:-?}"
  else
    failed=1
    printf '%-17s FAILED after %s executions (exit %s); log: %s\n' "$t" "${runs:-?}" "$status" "$log"
    grep -E 'invariant broken|  at |ERROR: |SUMMARY: |^    #[0-9]+ .* in (irc|qa|answerd|fuzz)::' "$log" | head -20 || true
    grep -E 'Test unit written to' "$log" || true
  fi
done
exit "$failed"
