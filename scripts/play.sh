#!/usr/bin/env bash
# Plays Patrol Shift: installs what is missing, builds the release configuration, starts the game.
# Extra arguments go to the game (for example: run --headless --autoplay).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target patrolshift
if [ $# -gt 0 ]; then
  exec build/release/patrolshift "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: playing headless with the autoplay bot instead of opening a window."
  # The game's data folder, as the game finds it; the screenshots go into its screenshots/.
  shots="${XDG_DATA_HOME:-$HOME/.local/share}/patrolshift/screenshots"
  mkdir -p "$shots"
  # Moments of the bot's run, in seconds: the main menu, a shot of traffic level 1's opening,
  # the bot riding the level's route, the level's completion panel.
  status=0
  build/release/patrolshift run --headless --autoplay \
    --screenshot 7.2 "$shots/1-main-menu.png" \
    --screenshot 88 "$shots/2-cut-scene.png" \
    --screenshot 160 "$shots/3-drive.png" \
    --screenshot 226.5 "$shots/4-level-complete.png" || status=$?
  echo "Screenshots of the run: $shots/"
  for f in 1-main-menu 2-cut-scene 3-drive 4-level-complete; do
    [ -f "$shots/$f.png" ] && echo "  $shots/$f.png"
  done
  exit $status
fi
exec build/release/patrolshift play
