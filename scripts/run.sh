#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Zechwert and starts it. Arguments go to the program ("ns" skips the
# splash screen).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build
./scripts/build.sh build -DBUILD_TESTING=OFF -DZW_BUILD_BENCH=OFF -DZW_WERROR=ON
echo "==> Starting build/src/app/zechwert"
exec build/src/app/zechwert "$@"
