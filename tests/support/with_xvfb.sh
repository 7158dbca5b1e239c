# sh with_xvfb.sh WxHxD COMMAND...: runs COMMAND with DISPLAY set to a new Xvfb
# of that screen size, then stops the server. Xvfb picks a free display itself
# (-displayfd), so servers that other runs start at the same moment never clash.
screen=$1
shift
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap 'stop; exit 143' TERM INT HUP
# The number comes, with its line end, once the server takes clients.
while ! grep -q . "$dir/display" 2>/dev/null || [ "$(wc -l <"$dir/display")" -lt 1 ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$dir/log" >&2
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(head -1 "$dir/display")
export DISPLAY
"$@" &
command=$!
wait "$command"
status=$?
stop
exit "$status"
