#!/usr/bin/env bash
# Builds velc and runs it on an example model.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELC_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target velc
build/src/velc -v -c examples/hello.vlm
echo "velc built: build/src/velc"
