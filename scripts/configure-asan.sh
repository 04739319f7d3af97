#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures build-asan, the tree that test.sh and fuzz.sh share: clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests and the libFuzzer
# targets, whose coverage instrumentation the libraries then carry as well.
set -euo pipefail
cd "$(dirname "$0")/.."
# CMake starts afresh when the compiler changes and then drops the options
# given with it, so a tree that an older test.sh built with g++ goes first.
cache=build-asan/CMakeCache.txt
if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$cache"; then
  rm -rf "$cache" build-asan/CMakeFiles
fi
echo "==> Configuring build-asan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=ON -DZW_SANITIZE=ON -DZW_FUZZ=ON -DZW_BUILD_BENCH=OFF -DZW_WERROR=ON >/dev/null
