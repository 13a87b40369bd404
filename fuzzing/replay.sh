#!/usr/bin/env bash
# replay.sh NAME ROOT BUILD: runs every seed and every kept finding of one fuzz target
# once through it (no open-ended fuzzing); fails when any input crashes it.
set -euo pipefail
NAME=$1 ROOT=$2 BUILD=$3
TARGET="$BUILD/fuzz/${NAME}_fuzz"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
bash "$ROOT/fuzzing/seeds.sh" "$ROOT" "$BUILD" "$seeds"
mapfile -t inputs < <(find "$seeds/$NAME" "$ROOT/fuzzing/regressions/$NAME" -type f ! -name .keep | sort)
[ ${#inputs[@]} -gt 0 ] || { echo "replay: no inputs for $NAME"; exit 1; }
"$TARGET" -rss_limit_mb=2048 -malloc_limit_mb=64 "${inputs[@]}" > "$seeds/log" 2>&1 || {
  cat "$seeds/log"
  exit 1
}
echo "replay $NAME: ${#inputs[@]} inputs, none failed"
