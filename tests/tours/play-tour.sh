#!/usr/bin/env bash
# Plays one shipped tour and restarts the client on the same data folder: the returning player
# must find everything the tour left. Usage:
#   play-tour.sh MIRELON SOURCE_ROOT TOUR WORK_DIR [SECOND_RUN_SECONDS]
# The tour's header lines drive it: "#: run OPTIONS" (its overlay, seconds, speed), "#: expect TEXT"
# (a log line the run must show, as a substring), "#: never TEXT" (a substring no line of the run
# or the restart may show) and "#: state PATH = VALUE" (a line the restarted client's view must
# hold). The first run plays the tour on a fresh data folder and writes the client's view of the
# player; the second runs without input on the same folder until its start has settled (at most
# SECOND_RUN_SECONDS of game time) and writes it again. A failed exit, a missing expect or state
# line, an input line the run never reached, an "[Error]" or dangling-reference line in either log
# or any field that differs between the two views fails the test.
set -uo pipefail

# Absolute, as the runs start from the source root.
mirelon="$(realpath -m -- "$1")"
root="$2"
tour="$(realpath -m -- "$3")"
work="$(realpath -m -- "$4")"
second_seconds="${5:-30}"

fail() {
  echo "tour $(basename "$tour"): $*" >&2
  exit 1
}

[[ -x "$mirelon" ]] || fail "no client at $mirelon"
[[ -f "$tour" ]] || fail "no tour at $tour"

run_options=()
expects=()
# No tour may show an error in either run, whatever its header says.
nevers=("[Error]" "[Scene] dangling reference")
states=()
while IFS= read -r line; do
  case "$line" in
    "#: run "*) read -r -a words <<<"${line#"#: run "}" && run_options+=("${words[@]}") ;;
    "#: expect "*) expects+=("${line#"#: expect "}") ;;
    "#: never "*) nevers+=("${line#"#: never "}") ;;
    "#: state "*) states+=("${line#"#: state "}") ;;
    "#:"*) fail "unknown header line: $line" ;;
  esac
done <"$tour"
[[ ${#expects[@]} -gt 0 ]] || fail "the header names no '#: expect' line"

# The laid-over fixtures are the server's, so the returning player meets them again.
overlay=()
for ((i = 0; i < ${#run_options[@]}; i++)); do
  if [[ "${run_options[i]}" == --fixtures-over ]]; then
    overlay=(--fixtures-over "${run_options[i + 1]}")
  fi
done
speed=(--speed 0)
for option in "${run_options[@]}"; do
  [[ "$option" == --speed ]] && speed=()
done

rm -rf "$work"
mkdir -p "$work"
data="$work/data"
cd "$root" || fail "no source root $root"

started=$SECONDS
"$mirelon" --local --color never --seed 1 --data-dir "$data" --input "$tour" "${speed[@]}" "${run_options[@]}" \
  --state-out "$work/first" >"$work/first.log" 2>&1
rc=$?
first_took=$((SECONDS - started))
[[ $rc -eq 0 ]] || fail "the tour's run exited $rc (log: $work/first.log)"$'\n'"$(tail -n 20 "$work/first.log")"

missing=0
for expect in "${expects[@]}"; do
  if ! grep -qF -- "$expect" "$work/first.log"; then
    echo "tour $(basename "$tour"): the log lacks the expected line: $expect" >&2
    missing=1
  fi
done
# Whether a log shows none of the "#: never" texts; each one shown is named with its lines.
shows_no_never() {
  local clean=0 shown
  for never in "${nevers[@]}"; do
    if shown="$(grep -m 3 -F -- "$never" "$1")"; then
      echo "tour $(basename "$tour"): the $2 shows what it must never show: $never"$'\n'"$shown" >&2
      clean=1
    fi
  done
  return $clean
}
shows_no_never "$work/first.log" "run's log" || missing=1
if grep -F "[Input] the run ended before line" "$work/first.log" >&2; then
  missing=1
fi
[[ $missing -eq 0 ]] || fail "the tour's run did not show what its header promises (log: $work/first.log)"
[[ -s "$work/first" ]] || fail "the tour's run wrote no player state"

started=$SECONDS
# The restart ends once its start has settled: what it then shows is what the server kept, before
# its own staff and visitors go on playing (a garbage man's sweep in the restart once differed).
"$mirelon" --local --color never --seed 1 --data-dir "$data" "${overlay[@]}" --seconds "$second_seconds" --speed 0 --until-settled \
  --state-out "$work/second" >"$work/second.log" 2>&1
rc=$?
second_took=$((SECONDS - started))
[[ $rc -eq 0 ]] || fail "the restart exited $rc (log: $work/second.log)"$'\n'"$(tail -n 20 "$work/second.log")"

shows_no_never "$work/second.log" "restart's log" || fail "the restart showed a line it must never show (log: $work/second.log)"

# Lines the returning player's view must hold, whatever the first run showed.
for state in "${states[@]}"; do
  grep -qxF -- "$state" "$work/second" || fail "after the restart the view lacks: $state (view: $work/second)"
done

# Every field that differs, by name.
if ! awk -F ' = ' '
  NR == FNR { first[$1] = substr($0, length($1) + 4); next }
  {
    value = substr($0, length($1) + 4)
    if (!($1 in first)) { printf "only after the restart: %s = %s\n", $1, value; bad = 1 }
    else if (first[$1] != value) { printf "differs: %s: %s before, %s after the restart\n", $1, first[$1], value; bad = 1 }
    delete first[$1]
  }
  END {
    for (key in first) { printf "lost in the restart: %s = %s\n", key, first[key]; bad = 1 }
    exit bad
  }' "$work/first" "$work/second" >"$work/differences"; then
  sort "$work/differences" >&2
  fail "the restarted client's player differs (logs: $work/first.log, $work/second.log)"
fi
echo "tour $(basename "$tour"): passed; the tour took ${first_took} s, the restart ${second_took} s"
