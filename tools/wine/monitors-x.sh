#!/usr/bin/env bash
# An X server with four monitors, started the way `Xvfb -displayfd FD` is:
#
#   monitors-x.sh -displayfd FD LAYOUT
#
# Writes the display number and a newline to the open descriptor FD once the
# layout is in place and checked, then stays in the foreground until SIGTERM
# or SIGINT, which end the X server. Exits non-zero, naming the fault, when
# the layout cannot be made; nothing is written to FD then.
#
# Layouts, four 800x600 monitors in two rows of two (X positions):
#   2x2                       primary top-left: Windows sees them at (0,0),
#                             (800,0), (0,600), (800,600)
#   2x2-primary-bottom-right  primary bottom-right: Windows puts it at (0,0),
#                             the others at (-800,-600), (0,-600), (-800,0)
#
# The server is Xtigervnc (tigervnc-standalone-server): its RandR outputs
# VNC-0..VNC-3 come into being when a VNC client asks for a desktop of several
# screens, which rfb_screen_layout.py does over a Unix socket only this user
# can open; no TCP port is opened. xrandr (x11-xserver-utils) sets the
# primary and checks the result. Wine shows the monitors only when it runs
# without a virtual desktop.
set -euo pipefail

die() {
    echo "monitors-x: $*" >&2
    exit 1
}

[[ $# == 3 && $1 == -displayfd && $2 =~ ^[0-9]+$ ]] ||
    die "usage: monitors-x.sh -displayfd FD 2x2|2x2-primary-bottom-right"
fd=$2
case $3 in
2x2) primary=VNC-0 ;;
2x2-primary-bottom-right) primary=VNC-3 ;;
*) die "unknown layout '$3'" ;;
esac
[[ -e /proc/$$/fd/$fd ]] || die "descriptor $fd is not open"
# The outputs in the order the screens are asked for, with their X positions.
screens=("0,0,800,600" "800,0,800,600" "0,600,800,600" "800,600,800,600")
expected=$(printf '%s\n' "VNC-0 800x600+0+0" "VNC-1 800x600+800+0" "VNC-2 800x600+0+600" \
    "VNC-3 800x600+800+600" "primary $primary")

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/monitors-x.XXXXXX")
xpid=
# shellcheck disable=SC2317 # called by the EXIT trap
finish() {
    if [[ -n $xpid ]]; then
        kill -TERM "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

exec 4>"$work/display"
Xtigervnc -displayfd 4 -geometry 1600x1200 -depth 24 -nolisten tcp -rfbport -1 \
    -rfbunixpath "$work/rfb" -SecurityTypes None -AcceptSetDesktopSize=1 \
    </dev/null >"$work/x.log" 2>&1 &
xpid=$!
exec 4>&-
for _ in $(seq 600); do
    [[ -s $work/display && -S $work/rfb ]] && break
    kill -0 "$xpid" 2>/dev/null || die "Xtigervnc exited: $(tail -n 5 "$work/x.log")"
    sleep 0.1
done
[[ -s $work/display && -S $work/rfb ]] || die "Xtigervnc did not come up within 60 s"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

/usr/bin/python3 "$here/rfb_screen_layout.py" "$work/rfb" "${screens[@]}" ||
    die "Xtigervnc refused the layout $3"
xrandr --output "$primary" --primary || die "xrandr could not make $primary the primary"
seen=$(xrandr | awk '$2 == "connected" {
    if ($3 == "primary") { print "primary " $1; print $1 " " $4 } else print $1 " " $3 }' | sort)
[[ $seen == "$(sort <<<"$expected")" ]] ||
    die "layout $3 not in place; expected:
$expected
xrandr shows:
$(xrandr | grep ' connected')"

echo "${DISPLAY#:}" >&"$fd"
exec {fd}>&-
echo "monitors-x: display $DISPLAY, layout $3, primary $primary" >&2
wait "$xpid" || true
xpid=
die "Xtigervnc ended by itself: $(tail -n 5 "$work/x.log")"
