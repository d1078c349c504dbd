#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each one for a while, seeded from
# tests/data/fuzz/<target>/. Inputs it finds go to a temporary folder, never into the repo.
# Targets run side by side (FUZZ_JOBS at a time, default half the processors, at most 4), so
# the whole stage takes about SECONDS times the number of targets over FUZZ_JOBS.
#   scripts/fuzz.sh [SECONDS]     seconds per target (default 20)
# Exits non-zero on a crash, leak, hang or out-of-memory and prints the reproducer's path (and the
# reproducer itself, base64, as CI keeps only the log). Replay one with:
#   build/fuzz/tests/<folder of its source>/<target> REPRODUCER
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
targets=(nrbf_reader_fuzz database_json_fuzz remote_config_fuzz level_template_fuzz tuning_fuzz
  localization_fuzz magic_record_fuzz device_file_fuzz skin_models_fuzz)

./scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="$(nproc 2>/dev/null || echo 2)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFUZZ=ON -DCC_WERROR="$werror" -DCC_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"

parallel="${FUZZ_JOBS:-$(( $(nproc 2>/dev/null || echo 2) / 2 ))}"
if [ "$parallel" -gt 4 ]; then parallel=4; fi
if [ "$parallel" -lt 1 ]; then parallel=1; fi

work="$(mktemp -d "${TMPDIR:-/tmp}/cc-fuzz.XXXXXX")"

# One target's run; its exit status goes to $work/<target>/status.
run_target() {
  local target="$1" bin
  bin="$(find build/fuzz/tests -type f -name "$target" -perm -u+x -print -quit)"
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  # The first folder takes the new inputs; the seeds are only read. A malloc over the limit
  # counts as a fault, so unbounded allocation from a length field is caught.
  local status=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
    "$work/$target/corpus" "tests/data/fuzz/$target" >"$work/$target/log.txt" 2>&1 || status=$?
  echo "$status" >"$work/$target/status"
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $parallel at a time"
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for target in "${targets[@]}"; do
  log="$work/$target/log.txt"
  status="$(cat "$work/$target/status" 2>/dev/null || echo 1)"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")"
  found="$(find "$work/$target/corpus" -type f | wc -l)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target ok: ${execs:-?} runs in ${seconds}s, $found new inputs, peak ${rss:-?} MB"
    continue
  fi
  failed+=("$target")
  echo "fuzz: $target FAILED (exit $status); its report (whole log: $log):" >&2
  # The sanitizer's or libFuzzer's report with its stack, then the closing lines.
  awk '/ERROR: |runtime error: |^==[0-9]+== *(WARNING|ERROR)/ { on = 1 }
       on { print; if (/^SUMMARY:/ || ++n >= 60) exit }' "$log" >&2
  echo "..." >&2
  tail -n 12 "$log" >&2
  for repro in "$work/$target/artifacts"/*; do
    [ -f "$repro" ] || continue
    echo "fuzz: reproducer: $repro ($(wc -c <"$repro") bytes)" >&2
    if [ "$(wc -c <"$repro")" -le 4096 ]; then base64 "$repro" >&2; fi
  done
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: faults in ${failed[*]}; inputs and logs kept in $work" >&2
  exit 1
fi
rm -rf "$work"
echo "fuzz: every target ran clean"
