#!/usr/bin/env bash
# Builds velc in build/ and compiles examples/hello.vlm with it into the tts
# directory build/hello.tts.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELC_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target velc
build/src/velc -t examples/hello.vlm build/hello.tts
echo "velc built: build/src/velc"
echo "examples/hello.vlm compiled into build/hello.tts:" build/hello.tts/*
