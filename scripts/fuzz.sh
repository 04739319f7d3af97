#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for the given seconds
# (default 60) on a copy of its seed corpus. Findings go to build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(store version_block calc_arguments per_mille_text stored_numbers)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DZW_BUILD_BENCH=OFF -DZW_SANITIZE=OFF -DZW_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${targets[@]/#/fuzz_}" >/dev/null

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ || true # kept when there already
  echo "==> Fuzzing $target for $seconds s"
  QT_QPA_PLATFORM=offscreen build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/findings/"$target"- \
    -print_final_stats=1 "$corpus" 2>build-fuzz/fuzz-"$target".log ||
    { tail -n 60 build-fuzz/fuzz-"$target".log; exit 1; }
  grep -E 'stat::number_of_executed_units' build-fuzz/fuzz-"$target".log
done
