#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets in build-asan (the clang tree with the sanitizers
# that test.sh also builds) and runs each for the given seconds (default 60)
# on a copy of its seed corpus. Findings go to build-asan/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(store version_block calc_arguments per_mille_text stored_numbers)

./scripts/configure-asan.sh
cmake --build build-asan -j "$(nproc)" --target fuzz_targets >/dev/null

mkdir -p build-asan/findings
for target in "${targets[@]}"; do
  corpus=build-asan/corpus/$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ || true # kept when there already
  echo "==> Fuzzing $target for $seconds s"
  QT_QPA_PLATFORM=offscreen build-asan/fuzz/fuzz_"$target" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-asan/findings/"$target"- \
    -print_final_stats=1 "$corpus" 2>build-asan/fuzz-"$target".log ||
    { tail -n 60 build-asan/fuzz-"$target".log; exit 1; }
  grep -E 'stat::number_of_executed_units' build-asan/fuzz-"$target".log
done
