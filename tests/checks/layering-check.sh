#!/usr/bin/env bash
# scripts/checks/layering on a copy of the tree: the copy as it is passes; each planted fault
# (an include or a declaration) fails the check, which names the file and line or the cycle.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/checks/layering"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
failed=0

fresh() { # a copy without git, so the check reads every file in it
  rm -rf "$tree"
  mkdir -p "$tree/scripts/checks"
  cp -r "$root/src" "$tree/src"
  mkdir -p "$tree/tools"
  cp -r "$root/tools/localserver" "$tree/tools/localserver"
  cp "$root/CMakeLists.txt" "$tree/"
  cp "$root/scripts/checks/layers" "$tree/scripts/checks/"
}

plant() { # file, line: appends the line to the file (made if missing) and prints its line number
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "$2" >>"$tree/$1"
  wc -l <"$tree/$1" | tr -d ' '
}
declare_part() { # a line for scripts/checks/layers
  printf '%s\n' "$1" >>"$tree/scripts/checks/layers"
}
uses() { # library, its new USES words: rewrites that library's mirelon_library line
  sed -i -E "s/^mirelon_library\\($1 USES[^)]*\\)/mirelon_library($1 USES $2)/" "$tree/CMakeLists.txt"
}

expect() { # case name, expected text (fixed string) of the check's output; a pass fails the case
  local output status
  output="$("$check" "$tree" 2>&1)"
  status=$?
  if [[ $status -eq 0 ]]; then
    echo "FAIL $1: the check passed" >&2
    failed=1
  elif ! grep -qF -- "$2" <<<"$output"; then
    printf 'FAIL %s: the check did not say "%s"; it said:\n%s\n' "$1" "$2" "$output" >&2
    failed=1
  else
    echo "ok   $1"
  fi
}

fresh
if output="$("$check" "$tree" 2>&1)"; then
  echo "ok   the tree passes"
else
  printf 'FAIL the tree: the check failed:\n%s\n' "$output" >&2
  failed=1
fi

fresh
line="$(plant src/features/help/HelpNotification.cpp '#include "features/videoads/VideoAdCommands.h"')"
expect "an undeclared include between two features" \
  "src/features/help/HelpNotification.cpp:$line: #include \"features/videoads/VideoAdCommands.h\"  (features: help does not use videoads"

fresh
line="$(plant src/kernel/values/Color.h '#include "features/help/HelpNotification.h"')"
expect "an include of a library not declared" \
  "src/kernel/values/Color.h:$line: #include \"features/help/HelpNotification.h\"  (kernel does not use features"

fresh
uses kernel "platform services"
plant src/kernel/values/Color.h '#include "services/health/HealthStatsService.h"' >/dev/null
expect "a cycle of libraries" "kernel -> services -> "

fresh
sed -i -E 's/^features: staff -> (.*)$/features: staff -> \1 visitors/' "$tree/scripts/checks/layers"
sed -i -E 's/^features: visitors -> (.*)$/features: visitors -> \1 staff/' "$tree/scripts/checks/layers"
plant src/features/staff/EmployeeManager.cpp '#include "features/visitors/VisitorWaste.h"' >/dev/null
plant src/features/visitors/VisitorWaste.cpp '#include "features/staff/EmployeeManager.h"' >/dev/null
expect "a cycle of features without a back use" \
  "features: its subfolders' uses form a cycle without a back use: staff -> visitors -> staff"

fresh
sed -i -E 's/^features: help ->.*$/features: help -> , back: videoads/' "$tree/scripts/checks/layers"
plant src/features/help/HelpNotification.cpp '#include "features/videoads/VideoAdCommands.h"' >/dev/null
expect "a back use that closes no cycle" "features: help uses videoads back, but videoads does not reach help"

fresh
sed -i -E 's/^features: help ->.*$/features: help -> videoads/' "$tree/scripts/checks/layers"
expect "a declared use that nothing includes" "features: help uses videoads, but no file of src/features/help/ includes it"

fresh
uses services "platform kernel server content park input ui store"
expect "a library use that nothing includes" "services uses store, but no file of src/services/ includes it"

fresh
plant src/features/zoo/Zoo.h '#pragma once' >/dev/null
expect "a subfolder without a line" "src/features/zoo/ has no line in scripts/checks/layers"

fresh
declare_part "features: aviary ->"
expect "a line for a subfolder that is gone" "features: src/features/aviary/ holds no source file"

fresh
plant src/zoo/Zoo.h '#pragma once' >/dev/null
expect "a top folder without a library" "src/zoo/ has no mirelon_library line in CMakeLists.txt"

fresh
line="$(plant src/features/help/HelpNotification.h '#include "../videoads/VideoAdCommands.h"')"
expect "an include that climbs out" "src/features/help/HelpNotification.h:$line: #include \"../videoads/VideoAdCommands.h\"  (climbs out"

fresh
line="$(plant tools/localserver/main.cpp '#include "kernel/values/Color.h"')"
expect "the local server beyond the platform" "tools/localserver/main.cpp:$line: #include \"kernel/values/Color.h\"  (the local server includes only the platform)"

fresh
line="$(plant src/features/help/HelpNotification.cpp '#include "features///videoads/VideoAdCommands.h"')"
expect "an undeclared include with doubled slashes" "HelpNotification.cpp:$line: #include \"features///videoads/VideoAdCommands.h\"  (features: help does not use videoads"

exit "$failed"
