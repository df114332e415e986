#!/usr/bin/env bash
# The web build's tests (after scripts/web.sh build): the whole autoplay campaign under Node,
# then the page in headless Chromium. Prints one summary line: "web tests: ...".
set -uo pipefail
cd "$(dirname "$0")"
site=../../build/web/site
if [ ! -f "$site/patrolshift.js" ]; then
  echo "web tests: FAILED (no web build in build/web/site; run scripts/web.sh build)"
  exit 1
fi
# puppeteer-core only: it drives the installed Chromium and downloads no browser.
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error || { echo "web tests: FAILED (npm ci)"; exit 1; }
fi

status=0
results=()
# What a phone downloads: the code and the content, compressed as a web host serves them.
packed=$(node -e '
  const fs = require("fs"), zlib = require("zlib");
  let n = 0;
  for (const f of ["patrolshift.wasm", "patrolshift.js", "patrolshift.data"])
    n += zlib.gzipSync(fs.readFileSync(process.argv[1] + "/" + f), {level: 9}).length;
  console.log(n);' "$site")
if [ "$packed" -le 2500000 ]; then
  results+=("download ${packed} bytes gzipped")
else
  results+=("download ${packed} bytes gzipped, over the 2500000 allowed: FAILED")
  status=1
fi
start=$(date +%s)
# Node's own fetch cannot read local files, which the loader would try first; the content
# package is read from the current folder.
if (cd "$site" && node --no-experimental-fetch patrolshift.js run --headless --autoplay) \
    > ../../build/web/node-campaign.log 2>&1; then
  results+=("campaign under Node passed ($(( $(date +%s) - start )) s)")
else
  tail -n 20 ../../build/web/node-campaign.log
  results+=("campaign under Node FAILED")
  status=1
fi
start=$(date +%s)
if node browser.mjs "$site" ../../build/web/browser-loading-panel.png; then
  results+=("Chromium passed ($(( $(date +%s) - start )) s)")
else
  results+=("Chromium FAILED")
  status=1
fi
line="${results[0]}"
for r in "${results[@]:1}"; do line+="; $r"; done
echo "web tests: $line"
exit $status
