#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: each fuzz target for a short while,
# the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite
# in the normal build (its summary comes last).
# ORNEX_FUZZ_SECONDS sets the time per fuzz target (default 30).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

status=0
echo "== Fuzz targets (clang, libFuzzer, build-fuzz/)"
"$root/scripts/fuzz.sh" "${ORNEX_FUZZ_SECONDS:-30}" || status=1
echo "== The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
"$root/scripts/sanitize.sh" || status=1
echo "== The whole suite (build/)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
exit "$status"
