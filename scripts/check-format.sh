#!/usr/bin/env bash
# Checks that the repository's C++ files are formatted as .clang-format says: lists those that are not
# and fails. With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (scripts/debian-packages.txt lists it)" >&2
  exit 2
fi
# Tracked and new files, not ignored ones (build trees); a tracked file deleted in the worktree is skipped.
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && { echo "check-format: no files"; exit 0; }
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 "$clang_format" -i --style=file
  exit 0
fi
# One report line per misformatted place ("<file>:<line>:<col>: error: ..."): keep the file names.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 "$clang_format" --style=file --dry-run -Werror 2>&1) ||
  status=$?
bad=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  sort -u)
if [ "$status" -ne 0 ] && [ -z "$bad" ]; then
  printf '%s\n' "$report" >&2
  echo "check-format: $clang_format failed" >&2
  exit 2
fi
if [ -n "$bad" ]; then
  echo "$bad" | sed 's/^/not formatted: /'
  echo "check-format: $(echo "$bad" | wc -l) files differ from .clang-format; scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
