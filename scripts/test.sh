#!/usr/bin/env bash
# Runs the tests: installs what is missing, builds, runs every test with CTest.
#   scripts/test.sh            the development build
#   scripts/test.sh release    the release build
#   scripts/test.sh asan       the AddressSanitizer + UndefinedBehaviorSanitizer build
#   scripts/test.sh asan-clang the same with Clang, float-to-integer overflow checked too
# A run in which no test is found fails.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)" --no-tests=error
