# Sourced by the screenshot scripts: `game_run ARGS...` runs "$game" with ARGS, keeps its output
# aside and shows it only when the game fails, with the command and its exit status.
game_run() {
  game_log=$(mktemp)
  "$game" "$@" >"$game_log" 2>&1 || {
    status=$?
    cat "$game_log" >&2
    rm -f "$game_log"
    echo "$(basename "$0" .sh): the game failed (exit status $status): $game $*" >&2
    exit "$status"
  }
  rm -f "$game_log"
}
