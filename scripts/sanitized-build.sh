#!/usr/bin/env bash
# Builds the given targets (all when none is given) with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets into build-sanitize/, installing what is missing.
# scripts/sanitize.sh and scripts/fuzz.sh share this one build folder, so each reuses the other's
# objects.
set -euo pipefail
cd "$(dirname "$0")/.."
# llvm brings llvm-symbolizer, so that a finding names our functions and lines.
QUILLARY_EXTRA_PACKAGES="clang libclang-rt-14-dev llvm" bash scripts/install-dependencies.sh
# Debug keeps assertions on; -O1 lets the sanitizers and the fuzzers run at a usable speed.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQUILLARY_FUZZ=ON -DQUILLARY_BUILD_BENCHMARKS=OFF >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build-sanitize --parallel "${targets[@]}"
