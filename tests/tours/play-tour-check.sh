#!/usr/bin/env bash
# play-tour.sh against a stand-in client that misbehaves in one way per case: each fault must
# fail the tour and name what went wrong; the sound run must pass.
set -uo pipefail
harness="$(cd "$(dirname "$0")" && pwd)/play-tour.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The stand-in writes the view named by --state-out: the first run (with --input) the view in
# FIRST_VIEW, the restart SECOND_VIEW; it logs LOG_LINES (the restart SECOND_LOG) and exits with
# EXIT_CODE.
cat >"$work/client" <<'CLIENT'
#!/usr/bin/env bash
out="" input=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --state-out) out="$2"; shift ;;
    --input) input="$2"; shift ;;
  esac
  shift
done
if [[ -n "$input" ]]; then
  printf '%b' "$LOG_LINES"
  printf '%b' "$FIRST_VIEW" >"$out"
  exit "${EXIT_CODE:-0}"
fi
printf '%b' "${SECOND_LOG:-}"
printf '%b' "$SECOND_VIEW" >"$out"
exit "${SECOND_EXIT_CODE:-0}"
CLIENT
chmod +x "$work/client"

cat >"$work/demo-tour.txt" <<'TOUR'
# A demo tour.
#: run --seconds 10
#: expect [Shop] bought the bench
#: never purchase failed
#: state /guild = none
wait 1s
TOUR

view='/balances/Default = 2500\n/guild = none\n/player/park_level = 3\n'
# name | log lines | first view | second view | exit code | what the failure must name | the restart's log
cases=(
  "sound run|[Shop] bought the bench\n|$view|$view|0|passed"
  "missing expect line|[Shop] nothing\n|$view|$view|0|lacks the expected line: [Shop] bought the bench"
  "field differs|[Shop] bought the bench\n|$view|/balances/Default = 2400\n/guild = none\n/player/park_level = 3\n|0|differs: /balances/Default: 2500 before, 2400 after"
  "field lost|[Shop] bought the bench\n|$view|/balances/Default = 2500\n/guild = none\n|0|lost in the restart: /player/park_level = 3"
  "field only after|[Shop] bought the bench\n|$view|$view/tasks/t1/state = Active\n|0|only after the restart: /tasks/t1/state = Active"
  "state line missing|[Shop] bought the bench\n|/guild/id = g1\n|/guild/id = g1\n|0|the view lacks: /guild = none"
  "line it must never show|[Shop] bought the bench\n[Error] the purchase failed\n|$view|$view|0|must never show: [Error]"
  "restart shows a line it must never|[Shop] bought the bench\n|$view|$view|0|restart's log shows what it must never show: [Error]|[Error] Please reload\n"
  "client fails|[Shop] bought the bench\n|$view|$view|1|exited 1"
  "error without a never line|[Shop] bought the bench\n[Error] Unknown resource\n|$view|$view|0|must never show: [Error]"
  "lines not played|[Shop] bought the bench\n[Input] the run ended before line 5; 1 line(s) not played\n|$view|$view|0|the run ended before line 5"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name log first second code named second_log <<<"$entry"
  output="$(LOG_LINES="$log" FIRST_VIEW="$first" SECOND_VIEW="$second" EXIT_CODE="$code" SECOND_LOG="$second_log" \
    bash "$harness" "$work/client" "$work" "$work/demo-tour.txt" "$work/run" 2>&1)"
  rc=$?
  expected_rc=1
  [[ "$name" == "sound run" ]] && expected_rc=0
  if [[ $rc -ne $expected_rc || "$output" != *"$named"* ]]; then
    echo "case '$name': exit $rc (expected $expected_rc), output lacks '$named':" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] || exit 1
echo "play-tour.sh: every case behaved"
