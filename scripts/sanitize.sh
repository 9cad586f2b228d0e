#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, Debug) into
# build-sanitize/ and runs the whole test suite there. Any sanitizer finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sanitized-build.sh
source scripts/sanitizer-options.sh
cd build-sanitize
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j2
