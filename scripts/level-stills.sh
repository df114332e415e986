#!/bin/sh
# Renders a still of each level's first shot with the game itself (headless, through the level
# selection as a player would go) into content/images/levels/, for the level cards. Run it again
# after changing a level's opening. Needs a release build.
set -eu
cd "$(dirname "$0")/.."
game=build/release/patrolshift
out=content/images/levels
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. scripts/game-run.sh  # game_run: the game's output is shown only when it fails
shoot() {  # duty mode, level index, file
  printf 'set setting mode %s\nset setting Level21 1\nset setting Level23 1\nwait 0.5\npress CityLevelSelect.levelselect %s\npress CityLevelSelect.Slectbutton\nwait 9\n' \
    "$1" "$2" >"$tmp/s.txt"
  rm -rf "$tmp/data"
  game_run run --headless --start-scene CityLevelSelect --data-dir "$tmp/data" --script "$tmp/s.txt" \
    --screenshot-world --screenshot-size 256x144 --screenshot 8.5 "$out/$3.png"
}
for i in 0 1 2 3 4; do shoot 1 $i traffic$((i + 1)); shoot 2 $i forest$((i + 1)); done
shoot 3 0 village1
shoot 3 1 village2
echo "stills in $out"
