#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given number of seconds
# each: scripts/run-fuzzers.sh BUILD_DIR SECONDS. The corpus grows in
# BUILD_DIR/corpus/<target> from run to run; an input that breaks a property
# is kept in BUILD_DIR/artifacts and fails the run.
set -euo pipefail

build=$1
seconds=$2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts"

for fuzzer in "$build"/bin/*_fuzzer; do
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1)
  dictionary="$here/fuzz/${name%_fuzzer}.dict"
  [[ -f $dictionary ]] && options+=(-dict="$dictionary")
  echo "== $name for $seconds s"
  log="$build/$name.log"
  status=0
  "$fuzzer" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -40 "$log" >&2
    echo "$name found an input that breaks it (kept in $build/artifacts)" >&2
    exit 1
  fi
  grep -E "^Done" "$log" || true
done
