#!/usr/bin/env bash
# scripts/checks/headers on planted headers, with the flags of the build given: a header that
# includes what it uses passes; one that leans on its includers fails, named with the error.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/checks/headers"
build="${1:?usage: headers-check.sh BUILD_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

printf '#pragma once\n#include <vector>\ninline std::vector<int> Kept;\n' >"$work/Whole.h"
printf '#pragma once\ninline std::vector<int> Leaning;\n' >"$work/Leaning.h"

if output="$("$check" "$build" "$work/Whole.h" 2>&1)"; then
  echo "ok   a header that includes what it uses passes"
else
  printf 'FAIL a whole header: the check failed:\n%s\n' "$output" >&2
  failed=1
fi

output="$("$check" "$build" "$work/Whole.h" "$work/Leaning.h" 2>&1)"
status=$?
if [[ $status -eq 0 ]]; then
  echo "FAIL a header that leans on its includers: the check passed" >&2
  failed=1
elif ! grep -qF "$work/Leaning.h: does not compile on its own:" <<<"$output" ||
  ! grep -qF "vector" <<<"$output" || grep -qF "Whole.h" <<<"$output"; then
  printf 'FAIL a header that leans on its includers: the check said:\n%s\n' "$output" >&2
  failed=1
else
  echo "ok   a header that leans on its includers fails, named"
fi

if output="$("$check" "$work/no-build" 2>&1)"; then
  echo "FAIL a build folder without a compile database: the check passed" >&2
  failed=1
elif ! grep -qF "cannot read $work/no-build/compile_commands.json" <<<"$output"; then
  printf 'FAIL a build folder without a compile database: the check said:\n%s\n' "$output" >&2
  failed=1
else
  echo "ok   a build folder without a compile database is named"
fi
exit "$failed"
