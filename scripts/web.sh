#!/usr/bin/env bash
# The web build: installs what is missing, builds the `web` preset (WebAssembly + WebGL 2) and
# serves the page on 127.0.0.1, printing its address.
#
#   scripts/web.sh            build and serve (PORT=8080 by default; Ctrl-C stops)
#   scripts/web.sh build      build only; the page is in build/web/site/
#   scripts/web.sh test       build, then the web tests: the autoplay campaign under Node and
#                             the page in headless Chromium (tests/web/)
#
# The library sources come from PATROL_WEB_DEPS (default: ../shared/third_party next to the
# checkout); see docs/web.md.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web

site=build/web/site
case "${1:-serve}" in
  build)
    echo "The page: $site/index.html"
    ;;
  test)
    exec tests/web/run.sh
    ;;
  serve)
    port="${PORT:-8080}"
    echo "Patrol Shift: http://127.0.0.1:$port/"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
    ;;
  *)
    echo "usage: scripts/web.sh [build|test|serve]" >&2
    exit 2
    ;;
esac
