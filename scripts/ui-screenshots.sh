#!/bin/sh
# Headless screenshots of the menus, a drive and a completion panel at the four screen shapes the
# UI is laid out for (16:9, a 19.5:9 phone, 4:3, a phone held upright), into docs/screenshots/
# (or the folder given). Needs a release build: cmake --preset release && cmake --build --preset release
set -eu
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
game=build/release/patrolshift
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. scripts/game-run.sh  # game_run: the game's output is shown only when it fails
printf 'set setting mode 1\nset setting BestTimeLevel10 61400\nset setting BestStarsLevel10 2\nwait 1\n' >"$tmp/select.txt"
printf 'wait 0.2\npress MainMenu.setting\nwait 0.2\npress SettingsScreen.open\npress SettingsScreen.graphics 2\nwait 0.5\n' >"$tmp/settings.txt"
for shape in 16x9:1280x720 19.5x9:1560x720 4x3:960x720 portrait:720x1280; do
  name=${shape%%:*}
  size=${shape#*:}
  game_run run --headless --data-dir "$tmp/menu-$name" --start-scene MainMenu --max-seconds 1 \
    --screenshot-size "$size" --screenshot 0.5 "$out/menu-$name.png"
  game_run run --headless --data-dir "$tmp/settings-$name" --start-scene MainMenu \
    --script "$tmp/settings.txt" --screenshot-size "$size" --screenshot 0.8 "$out/options-$name.png"
  game_run run --headless --data-dir "$tmp/select-$name" --start-scene CityLevelSelect \
    --script "$tmp/select.txt" --screenshot-size "$size" --screenshot 0.5 "$out/levels-$name.png"
  rm -f "$out/drive-$name.png" "$out/complete-$name.png"
  "$game" run --headless --autoplay --data-dir "$tmp/drive-$name" --max-seconds 227 \
    --screenshot-size "$size" --screenshot 150 "$out/drive-$name.png" \
    --screenshot 226 "$out/complete-$name.png" >"$tmp/log" 2>&1 || :
  # the bot's campaign is cut short on purpose; the shots must still be there
  [ -s "$out/complete-$name.png" ] || {
    cat "$tmp/log" >&2
    echo "ui-screenshots: no completion panel at 226 s of the campaign ($out/complete-$name.png)" >&2
    exit 1
  }
done
# Kept small in the repository: quantised to a palette where Debian's pngquant is installed.
if command -v pngquant >/dev/null 2>&1; then
  for f in "$out"/menu-*.png "$out"/options-*.png "$out"/levels-*.png "$out"/drive-*.png "$out"/complete-*.png; do
    pngquant --force --quality 40-70 --skip-if-larger --output "$f" "$f" || :
  done
fi
echo "screenshots in $out"
