#!/usr/bin/env bash
# The browser page in headless chromium: navigation to the title screen drawn, beside a
# blank page from the same server, and what a visit downloads, raw and gzip.
#   bash bench/web_page.sh       (after make web and make web-test-deps)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/web/tarnview-ega.wasm" ] || [ ! -d "$root/tests/web/node_modules" ]; then
  echo "no page: run make web and make web-test-deps first" >&2
  exit 1
fi
node "$root/bench/web_page.js" "$root/build/web"
