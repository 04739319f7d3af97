#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of the project is not formatted as .clang-format
# says; `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "==> Checking the format of the C++ files ($(clang-format --version))"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find src tests bench fuzz scripts \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run -Werror
