#!/usr/bin/env bash
# Builds everything and runs every test, then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

./scripts/build.sh build
echo "==> Running all tests"
(cd build && ctest --output-on-failure -j "$jobs")

./scripts/build.sh build-asan -DZW_SANITIZE=ON -DZW_BUILD_BENCH=OFF
echo "==> Running the unit tests under ASan and UBSan"
(cd build-asan && ctest --output-on-failure -j "$jobs" -L unit)
echo "==> All tests passed"
