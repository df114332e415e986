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
  exec build/release/patrolshift run --headless --autoplay
fi
exec build/release/patrolshift play
