#!/usr/bin/env bash
# Builds the whole program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (g++) into build-asan/ (or $ORNEX_ASAN_BUILD_DIR) and runs every test there. Any memory
# error, undefined behaviour or leak ends the test that caused it with a failure.
# Extra arguments go to cmake, e.g. scripts/sanitize.sh -DORNEX_GUI=OFF.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORNEX_ASAN_BUILD_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=g++ -DORNEX_SANITIZE=ON -DORNEX_FUZZ=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Fatal on the first report, with a stack, leaks included.
common="halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest_args=(--test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900)

# Plain C++ suites: every check on.
status=0
ASAN_OPTIONS="$common" ctest "${ctest_args[@]}" -E '^tst_' || status=1
# Widget suites (QtTest, named tst_*): they load Qt WebEngine, whose Chromium frees objects
# through a base type of another size inside its own code (WebContentsAdapter teardown), so
# new-delete-type-mismatch is off there; leaks are checked with tests/sanitize/lsan.supp.
ASAN_OPTIONS="$common:new_delete_type_mismatch=0" ctest "${ctest_args[@]}" -R '^tst_' \
  -E '^tst_quiet_console$' || status=1
# The one suite on a real X server: libxkbcommon-x11 hands strndup a string that ends before
# the length it passes, which only the strict string check reports.
ASAN_OPTIONS="$common:new_delete_type_mismatch=0:strict_string_checks=0" \
  ctest "${ctest_args[@]}" -R '^tst_quiet_console$' || status=1
exit "$status"
