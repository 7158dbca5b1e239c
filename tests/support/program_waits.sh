# Shell helpers for the journeys in xterm, sourced by their scripts before
# they start the programs.
#   ours NAME           the processes called NAME that this script started
#   waits_for_key NAME  whether one of ours sleeps in poll without a time
#                       limit, as the programs do waiting for a key with
#                       nothing left to draw
# A screen that has stood still is not yet a program that waits: this is.
# Programs of other tests may run beside, so ours carry a mark of their own in
# their environment (through tmux too, whose server takes the environment).
export PROGRAM_WAITS_MARK="journey-$$-$(date +%s%N)"

# poll and ppoll by this machine's system call numbers, each with its third
# argument when it waits for ever: poll's timeout -1, ppoll's timespec NULL.
case $(uname -m) in
  x86_64) poll_calls="7:0xffffffff 7:0xffffffffffffffff 271:0x0" ;;
  aarch64 | arm64) poll_calls="73:0x0" ;;
  *) poll_calls="" ;;
esac

ours() {
  for pid in $(pgrep -x "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "PROGRAM_WAITS_MARK=$PROGRAM_WAITS_MARK" && echo "$pid"
  done
}

waits_for_key() {
  for pid in $(ours "$1"); do
    [ -z "$poll_calls" ] && return 0  # elsewhere: running is all we know
    read -r call _ _ limit _ <"/proc/$pid/syscall" 2>/dev/null || continue
    for poll_call in $poll_calls; do [ "$call:$limit" = "$poll_call" ] && return 0; done
  done
  return 1
}
