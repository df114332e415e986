#!/usr/bin/env bash
# Runs `patrolshift bench traffic` several times and prints the median of each figure (the
# machine is shared: single runs are noisy).
#   bench/traffic.sh [RUNS] [-- bench traffic options]   e.g. bench/traffic.sh 5 --cars 10000 --triggers 1000
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PATROLSHIFT:-$here/build/release/patrolshift}"
runs="${1:-5}"
shift || true
[[ "${1:-}" == "--" ]] && shift
for ((i = 0; i < runs; ++i)); do "$bin" bench traffic "$@"; done | python3 -c '
import sys, statistics
rows = [dict(kv.split("=") for kv in line.split()) for line in sys.stdin if line.strip()]
keys = list(rows[0])
print(f"median of {len(rows)} runs:", " ".join(
    f"{k}={statistics.median(float(r[k]) for r in rows):g}" for k in keys))
'
