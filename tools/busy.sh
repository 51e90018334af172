#!/bin/sh
# Runs a command on a busy machine, as people run the tests beside other work:
# FACTOR busy loops for each core this process may use (nproc), at normal
# priority, for as long as the command runs. Exits with the command's status.
#   tools/busy.sh [-f FACTOR] COMMAND [ARGUMENT...]
# FACTOR is 2 unless -f or BUSY_FACTOR says otherwise.
set -eu

factor=${BUSY_FACTOR:-2}
if [ "${1:-}" = "-f" ]; then
  [ $# -ge 2 ] || {
    echo "tools/busy.sh: -f needs a number" >&2
    exit 2
  }
  factor=$2
  shift 2
fi
case $factor in
  '' | *[!0-9]* | 0*)
    echo "tools/busy.sh: the factor must be a whole number above 0, not '$factor'" >&2
    exit 2
    ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: tools/busy.sh [-f FACTOR] COMMAND [ARGUMENT...]" >&2
  exit 2
fi

loops=$((factor * $(nproc)))
pids=
command_pid=
# shellcheck disable=SC2317 # the traps call these
stop() {
  # shellcheck disable=SC2086 # the list of numbers splits on purpose
  if [ -n "$pids" ]; then
    kill $pids 2>/dev/null || true
    wait $pids 2>/dev/null || true
  fi
  pids=
}
# On a signal the command goes too, then the loops; the status tells which.
# shellcheck disable=SC2317
on_signal() {
  [ -z "$command_pid" ] || kill -TERM "$command_pid" 2>/dev/null || true
  stop
  exit "$1"
}
trap stop EXIT
trap 'on_signal 129' HUP
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

i=0
while [ "$i" -lt "$loops" ]; do
  (while :; do :; done) &
  pids="$pids $!"
  i=$((i + 1))
done
echo "tools/busy.sh: $loops busy loops on $(nproc) cores" >&2

# In the background so that a signal reaches the trap at once; through fd 3
# its input stays ours, as a command in the foreground would have it.
exec 3<&0
"$@" <&3 3<&- &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
