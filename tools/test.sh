#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# Usage: tools/test.sh [debug|release|sanitize]   (default: debug)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"

tools/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

# Windowed and screenshot tests need an X display; a headless machine gets a virtual one.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset"
fi
exec ctest --preset "$preset"
