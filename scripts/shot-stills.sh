#!/usr/bin/env bash
# Renders every cut-scene shot of the bot's whole campaign at its start, middle and end (just
# before the transition that closes it) into a folder, named NN_SHOT_a/b/c.png, to look through
# after changing a level's story. Usage: scripts/shot-stills.sh [FOLDER] [WxH]
# Needs a release build and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/shots}"
size="${2:-640x360}"
game=build/release/patrolshift
[ -x "$game" ] || { cmake --preset release >/dev/null && cmake --build --preset release; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. scripts/game-run.sh  # game_run: the game's output is shown only when it fails

# First the campaign's trace: when each shot is switched on and off. The screenshot clock runs on
# while the game is paused, as the frame count does, so times are taken from the frames.
game_run run --headless --autoplay --data-dir "$work/data-trace" --trace "$work/trace.jsonl"
python3 - "$work/trace.jsonl" >"$work/args" <<'EOF'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
fps = 60
shown, shots = {}, []
transitions = [e['frame'] for e in events
               if e['event'] == 'activate' and e.get('object') == 'Transition']
for e in events:
    if e['scene'] != 'CareerGamePlay' or e['event'] not in ('activate', 'deactivate'):
        continue
    name = e['object']
    if not (name.startswith('Scene') or name in ('ChaseJeep', 'Tigerrunning', 'mokeyrunning')):
        continue
    if e['event'] == 'activate':
        shown[name] = e['frame']
    elif name in shown:
        start, end = shown.pop(name), e['frame']
        # a shot closed by the transition is seen until the transition covers it, 2 s earlier
        if any(abs(t - (end - 2 * fps)) <= 1 for t in transitions):
            end -= 2 * fps
        shots.append((start, end, name))
for n, (start, end, name) in enumerate(sorted(shots)):
    a, b = start / fps, end / fps
    for tag, t in (('a', a + 0.3), ('b', (a + b) / 2), ('c', b - 0.15)):
        print('--screenshot %.3f %02d_%s_%s.png' % (t, n, name, tag))
EOF
args=()
while read -r flag time file; do args+=("$flag" "$time" "$out/$file"); done <"$work/args"
game_run run --headless --autoplay --data-dir "$work/data-shots" --screenshot-size "$size" "${args[@]}"
echo "$((${#args[@]} / 3)) stills of $(($(wc -l <"$work/args") / 3)) shots in $out"
