#!/usr/bin/env bash
# Renders the gallery: fixed moments of the game as the window shows them (the main menu, the
# station, a traffic drive, a chase, the bus crash, the forest, the village at night, a completion
# panel) into a folder, each headless run in parallel. Usage: scripts/gallery.sh [FOLDER] [WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/gallery}"
size="${2:-1280x720}"
game=build/release/patrolshift
[ -x "$game" ] || { cmake --preset release >/dev/null && cmake --build --preset release; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A script that opens level INDEX of duty MODE from the level selection (unlocked by KEY).
level() {  # NAME MODE KEY INDEX
  printf 'set setting mode %s\nset setting %s 1\nwait 1\npress CityLevelSelect.levelselect %s\npress CityLevelSelect.Slectbutton\n' \
    "$2" "$3" "$4" >"$work/$1.script"
}
level jeep 1 Level11 1
level bus 1 Level12 2
level forest 2 Level20 0
level night 3 Level31 1

run() {  # NAME ARGS...: one headless run with the bot at the wheel, stopped after its last picture
  local name="$1"
  shift
  # --max-seconds ends the run before the campaign is done, which is not success: the pictures are
  # checked below instead.
  "$game" run --headless --autoplay --data-dir "$work/data-$name" --screenshot-size "$size" "$@" \
    >"$work/$name.log" 2>&1 || true
  grep -q "screenshot" "$work/$name.log" || { echo "gallery: the $name run made no picture:" >&2; cat "$work/$name.log" >&2; return 1; }
}
pids=()
# The menu shows from 7.0 s until the bot presses Career at 7.37 s (the loading panel follows).
run campaign --max-seconds 227 --screenshot 7.2 "$out/menu.png" --screenshot 40 "$out/station.png" \
  --screenshot 150 "$out/traffic.png" --screenshot 226.5 "$out/complete.png" & pids+=($!)
from() { echo --script "$work/$1.script" --start-scene CityLevelSelect; }
run jeep $(from jeep) --max-seconds 81 --screenshot 80 "$out/chase.png" & pids+=($!)
run bus $(from bus) --max-seconds 111 --screenshot 110 "$out/bus-crash.png" & pids+=($!)
run forest $(from forest) --max-seconds 76 --screenshot 75 "$out/forest.png" & pids+=($!)
run night $(from night) --max-seconds 36 --screenshot 35 "$out/village-night.png" & pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for shot in menu station traffic chase bus-crash forest village-night complete; do
  [ -s "$out/$shot.png" ] || { echo "gallery: $out/$shot.png was not made" >&2; status=1; }
done
[ "$status" = 0 ] && echo "gallery: 8 pictures in $out"
exit "$status"
