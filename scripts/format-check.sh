#!/usr/bin/env bash
# Fails when a tracked C++ file is not clang-formatted, and names each such file.
#   scripts/format-check.sh        check every tracked .cpp/.h
#   clang-format -i FILE...        to fix what it names
set -uo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format-check: clang-format is not installed"; exit 2; }
bad=()
while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "format-check: not clang-formatted (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format-check: every C++ file is clang-formatted"
