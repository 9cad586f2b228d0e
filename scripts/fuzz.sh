#!/usr/bin/env bash
# Builds the fuzz targets (see fuzz/) and runs each for SECONDS (default 60), one at a time.
# Exits non-zero when any target crashes, leaks, trips a sanitizer or fails an expectation; the
# input that did it is left in build-sanitize/fuzz/artifacts/. Prints each target's executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(list_file_fuzz clipboard_fuzz private_profile_fuzz edited_copies_fuzz script_round_trip_fuzz word_documents_fuzz)

bash scripts/sanitized-build.sh "${targets[@]}"
source scripts/sanitizer-options.sh
work=build-sanitize/fuzz
mkdir -p "$work/artifacts"

# The targets write their files into a throwaway folder, in memory when the system has one: the
# file-based targets run many times faster there.
memory=/dev/shm
[[ -d $memory && -w $memory ]] || memory="$PWD/$work"
scratch=$(mktemp -d "$memory/quillary-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
summary=()
for target in "${targets[@]}"; do
  # New inputs go to a corpus of the build's own; the seeds in the repository are only read.
  mkdir -p "$work/corpus/$target"
  log="$work/$target.log"
  echo "== $target: ${seconds} s"
  status=0
  TMPDIR="$scratch" "$work/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$target-" "$work/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 \
    || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$(printf '%-24s %10s executions, %6s per second' "$target" "${runs:-?}" "${rate:-?}")")
  if [[ $status -ne 0 ]]; then
    failed+=("$target")
    echo "$target FAILED (exit $status); its log:"
    tail -n 60 "$log"
  fi
done

printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
