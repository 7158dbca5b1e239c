# Runs the product through its launcher in xterm (sixel on) and photographs the
# title, the main menu and the report viewer: sh shoot.sh LAUNCHER, in a data
# directory, under an X server. Leaves title.ppm, menu.ppm and viewer.ppm.
launcher=$1
. "$(dirname "$0")/../support/program_waits.sh"
xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 14 -name pimoshots -geometry 80x25+0+0 -e "$launcher" 2>/dev/null &
window=$(timeout 60 xdotool search --sync --classname pimoshots | head -1)
[ -n "$window" ] || exit 3

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# Waits until the window differs from the picture BEFORE, shows at least
# COLOURS colours and has held still for three looks while the program (PROGRAM,
# pimo unless given) waits for a key; saves it as AFTER.
settle() {
  before=$1 after=$2 colours=$3 program=${4:-pimo} still=0
  for _ in $(seq 1 300); do
    sleep 0.2
    import -window "$window" -depth 8 now.ppm 2>/dev/null || continue
    if [ -f last.ppm ] && same now.ppm last.ppm && ! same now.ppm "$before" &&
       [ "$(identify -format %k now.ppm)" -ge "$colours" ] && waits_for_key "$program"; then
      still=$((still + 1))
    else
      still=0
    fi
    mv now.ppm last.ppm
    [ "$still" -lt 2 ] || { cp last.ppm "$after"; return 0; }
  done
  return 1
}

press() {
  xdotool windowfocus --sync "$window"
  xdotool "$@"
}

convert -size 8x8 xc:black start.ppm
settle start.ppm title.ppm 3 billboard || exit 4
press key space
# The main program's pause comes up over the information screen.
settle title.ppm inform.ppm 3 || exit 5
press key Return
settle inform.ppm menu.ppm 3 || exit 6
press type 5
press key Return
settle menu.ppm chooser.ppm 3 || exit 7
press key Return
settle chooser.ppm viewer.ppm 3 || exit 8
press key Return
settle viewer.ppm menu-again.ppm 3 || exit 9
press type e
press key Return
wait
