#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing (a fresh
# machine has it all but this keeps the build working where CMake, a
# compiler, GoogleTest or the JSON parser of the tests are absent). It says
# which packages it installs, then installs them with apt-get, through sudo
# when not run as root; with nothing missing it does nothing.
set -euo pipefail
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
# the tests compile the generated C with both C compilers
command -v gcc >/dev/null || missing+=(gcc)
command -v clang >/dev/null || missing+=(clang)
# clang's sanitizer runtime and libFuzzer, for the sanitized clang build of
# CI and its fuzz target
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.asan-x86_64.a" >/dev/null &&
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  missing+=(libclang-rt-14-dev)
[[ -e /usr/include/gtest/gtest.h ]] || missing+=(libgtest-dev)
[[ -e /usr/include/nlohmann/json.hpp ]] || missing+=(nlohmann-json3-dev)
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  echo "install-deps: installing ${missing[*]} with ${sudo:+sudo }apt-get"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
