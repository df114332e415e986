#!/usr/bin/env bash
# Fuzzes the game's readers of outside input with libFuzzer, the three targets in parallel:
# scene files (fuzz_scene), headless scripts (fuzz_script) and the settings file (fuzz_settings).
#   scripts/fuzz.sh                 ten minutes each
#   scripts/fuzz.sh 60              a minute each (what CI runs)
#   scripts/fuzz.sh 3600 scene      an hour of one target
# Builds the asan-clang preset's targets first. Each target grows its own corpus in
# build/asan-clang/fuzz/corpus/<name> from the seeds in fuzz/corpus/<name>; an input that
# crashes is saved in build/asan-clang/fuzz/crashes/<name>/ (run the target on it to see why).
# Prints executions, coverage and crashes per target; exits 1 if any target found a crash.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene script settings)

scripts/deps.sh || exit 1
cmake --preset asan-clang >/dev/null || exit 1
cmake --build --preset asan-clang --target "${targets[@]/#/fuzz_}" || exit 1

out=build/asan-clang/fuzz
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  # -timeout: an input that takes 30 s is a hang worth a report (a loaded machine can stall
  # a fast one for seconds).
  build/asan-clang/fuzz_"$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "fuzz/corpus/$t" \
    >"$out/$t.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do
  wait "$p"
done

status=0
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/$t.log" | grep -o '[0-9]*$')
  cov=$(grep -oE '(DONE|pulse|NEW|REDUCE) +cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$out/$t.log" |
    tail -n 1 | sed -E 's/^[A-Z]+ +//')
  crashes=$(find "$out/crashes/$t" -type f | wc -l)
  echo "fuzz_$t: ${runs:-0} executions, ${cov:-no coverage line}, $crashes crash(es) (log: $out/$t.log)"
  if [ "$crashes" -gt 0 ] || ! grep -q 'stat::number_of_executed_units' "$out/$t.log"; then
    status=1
    find "$out/crashes/$t" -type f | sed 's/^/  crash: /'
    tail -n 30 "$out/$t.log"
  fi
done
exit $status
