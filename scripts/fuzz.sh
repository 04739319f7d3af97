#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets in build-asan (the clang tree with the sanitizers
# that test.sh also builds) and runs each for the given seconds (default 60)
# on a copy of its seed corpus, as many at once as there are processors.
# Findings go to build-asan/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
targets=(store version_block calc_arguments per_mille_text stored_numbers evening)

./scripts/configure-asan.sh
cmake --build build-asan -j "$jobs" --target fuzz_targets >/dev/null

mkdir -p build-asan/findings
fuzz() {
  local target=$1 corpus=build-asan/corpus/$1 log=build-asan/fuzz-$1.log
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ || true # kept when there already
  QT_QPA_PLATFORM=offscreen build-asan/fuzz/fuzz_"$target" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=build-asan/findings/"$target"- \
    -print_final_stats=1 "$corpus" 2>"$log"
}

# A batch at a time, so that each target has a processor for its seconds.
failed=0
declare -A pid
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  batch=("${targets[@]:first:jobs}")
  for target in "${batch[@]}"; do
    echo "==> Fuzzing $target for $seconds s"
    fuzz "$target" &
    pid[$target]=$!
  done
  for target in "${batch[@]}"; do
    if wait "${pid[$target]}"; then
      echo "$target: $(grep -E 'stat::number_of_executed_units' build-asan/fuzz-"$target".log)"
    else
      echo "==> $target failed:"
      tail -n 60 build-asan/fuzz-"$target".log
      failed=1
    fi
  done
done
exit "$failed"
