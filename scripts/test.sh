#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the format of the C++ files, builds everything and runs every test,
# then the unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (built with clang), and each fuzz target briefly
# from that same tree.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/check-format.sh
jobs=$(nproc)

# The options are given every time: run.sh turns tests off in the same
# build tree, and CMake would keep that.
echo "==> Configuring build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZW_BUILD_BENCH=ON \
  -DZW_SANITIZE=OFF -DZW_WERROR=ON >/dev/null
./scripts/configure-asan.sh

# Both trees at once, sharing one make job server, so that neither waits
# for the other's last links while processors are free.
echo "==> Building build and build-asan with $jobs jobs between them"
make --no-print-directory -j "$jobs" -f - all <<'MAKE'
.PHONY: all build build-asan
all: build build-asan
build build-asan:
	+@cmake --build $@
MAKE

echo "==> Running all tests"
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs")
echo "==> Running the unit tests under ASan and UBSan"
(cd build-asan && ctest --output-on-failure --no-tests=error -j "$jobs" -L unit)
echo "==> Running each fuzz target for a few seconds"
./scripts/fuzz.sh 5
echo "==> All tests passed"
