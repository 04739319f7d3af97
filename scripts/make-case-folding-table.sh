#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/core/CaseFoldingTable.inc from the installed Qt's case folding.
# The table changes only with Qt's Unicode data; tests/core/tst_TextRules
# fails when it no longer matches the Qt the program is built with.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
g++ -std=c++20 -fPIC -o "$work/table" scripts/tables/CaseFoldingTable.cpp \
  $(pkg-config --cflags --libs Qt6Core)
"$work/table" src/core/CaseFoldingTable.inc
echo "==> Wrote src/core/CaseFoldingTable.inc"
