#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test, then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (built with clang), and
# each fuzz target briefly from that same tree.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

# The options are given every time: run.sh turns tests off in the same
# build tree, and CMake would keep that.
./scripts/build.sh build -DBUILD_TESTING=ON -DZW_BUILD_BENCH=ON -DZW_SANITIZE=OFF
echo "==> Running all tests"
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs")

./scripts/configure-asan.sh
echo "==> Building build-asan with $jobs jobs"
cmake --build build-asan -j "$jobs"
echo "==> Running the unit tests under ASan and UBSan"
(cd build-asan && ctest --output-on-failure --no-tests=error -j "$jobs" -L unit)
echo "==> Running each fuzz target for a few seconds"
./scripts/fuzz.sh 5
echo "==> All tests passed"
