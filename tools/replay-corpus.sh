#!/usr/bin/env bash
# Replays a fuzzer's committed corpus once, as an ordinary test.
set -eu
fuzzer=$1 corpus=$2
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$corpus" -type f -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "empty corpus: $corpus" >&2
  exit 1
fi
exec "$fuzzer" "${files[@]}"
