#!/usr/bin/env bash
# Builds the picker and starts it under Wine.
#
#   scripts/run-picker.sh [--desktop[=WxH]]
#
# On a working $DISPLAY the picker opens there, in a Wine session under
# build/wine-user/, for you to use. When it ends, the clipboard's text is
# printed and left on the X clipboard (the CLIPBOARD selection, served by
# xclip after Wine has gone), ready to paste into any X program.
#
# Under Wine on an X desktop, picking reaches only the picker's own dialog:
# Wine takes the mouse capture without grabbing the X pointer, so over other
# X windows the pointer's events go to those windows. --desktop runs the
# picker inside a Wine virtual desktop, a window of WxH pixels on your display
# (the display's size if not given), where Start and picking work across the
# whole desktop: Start, then hold the left button down over the dialog while
# moving (X then sends the pointer's events to the dialog), and press the
# right button to pick. On Windows the picker reaches the whole screen.
#
# Without a display it runs on a virtual one (Xvfb, through
# tools/wine/wine-session.sh), where one demonstration pick is played: a
# window of a known colour, Start, a move over it, a right press. A screenshot
# taken while picking goes to build/demo/picker.png and the clipboard's text
# is printed; everything started is torn down again.
#
# PICKER_TIMEOUT bounds the picker's run on your display (seconds, default
# 3600); PICKER_HOME moves build/wine-user/ elsewhere.
#
# Wine comes from the root of WINE_PLATFORM (wine8, the default, or wine10),
# which tools/wine/wine-root.sh makes on the first run; every run goes through
# a session of tools/wine/wine-session.sh. It runs the deliverable, the win32
# build, where the session runs 32-bit code (its probe decides), and the win64
# build otherwise, and says which.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
home=${PICKER_HOME:-$repo/build/wine-user}
session_tool=$repo/tools/wine/wine-session.sh
export WINE_PLATFORM=${WINE_PLATFORM:-wine8}
session=
bin=

usage() {
    echo "usage: scripts/run-picker.sh [--desktop[=WxH]]" >&2
    exit 2
}

say() {
    echo "run-picker: $*"
}

dos_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

# Set-up and the platform's root, before any session.
prepare() {
    bash "$repo/scripts/setup.sh"
    bash "$repo/tools/wine/wine-root.sh" "$WINE_PLATFORM" build || {
        echo "run-picker: the $WINE_PLATFORM root cannot be had here (above: why)" >&2
        exit 1
    }
}

# up DIR: the session in DIR, brought down on exit; then the build its probe
# chooses, in $bin.
up() {
    local build_name=win64
    session=$1
    trap '"$session_tool" down "$session" >/dev/null 2>&1 || true' EXIT
    "$session_tool" up "$session"
    if "$session_tool" probe-32bit "$session" >/dev/null; then build_name=win32; fi
    bin=$repo/build/$build_name/bin
    say "running the $build_name build under $WINE_PLATFORM, $bin/picker.exe"
    (cd "$repo" && cmake --preset "$build_name" >/dev/null && cmake --build --preset "$build_name")
}

down() {
    "$session_tool" down "$session"
    trap - EXIT
}

# Generous: a busy machine can take seconds to answer.
display_works() {
    [[ -n ${DISPLAY:-} ]] && timeout 30 xdpyinfo >/dev/null 2>&1
}

display_size() {
    timeout 30 xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' | head -n1
}

# The text after "clipboard: " in picker_demo.exe's output, or nothing.
clipboard_text() {
    sed -n 's/^clipboard: //p' | tr -d '\r' | head -n1
}

# Leaves the text on the X clipboard; xclip serves it until another program
# takes the selection or the X server ends. Called once Wine has gone, which
# otherwise would take the selection with it.
serve_on_x_clipboard() {
    local text=$1
    if [[ -z $text ]]; then
        say "no text on the clipboard; the X clipboard is left as it was"
        return 0
    fi
    printf '%s' "$text" | xclip -selection clipboard -i >/dev/null 2>&1 || {
        echo "run-picker: xclip could not take the X clipboard" >&2
        return 0
    }
    say "on the X clipboard: $text"
}

tell_limits() {
    say "under Wine on an X desktop, picking reaches only the picker's own dialog:"
    say "  Wine takes the mouse capture without grabbing the X pointer, so over"
    say "  other X windows the pointer's events go to those windows. To pick"
    say "  anywhere, run it inside a Wine virtual desktop: --desktop[=WxH]."
    say "  On Windows the picker reaches the whole screen."
}

tell_desktop() {
    say "the picker is open in a Wine virtual desktop of $1 on $DISPLAY (hwnd.dat in $session/run)."
    say "  Start and picking work across that desktop: press Start (Enter or Space), hold the"
    say "  left button down over the dialog and move; a right press picks. X sends the pointer's"
    say "  events to the window where a button went down, so the dialog keeps them."
}

# The picker on $DISPLAY: on the X screen itself, or with --desktop in a Wine
# virtual desktop of its own, a window of WxH on the display.
run_on_display() {
    local desktop=$1 size=$2 limit=${PICKER_TIMEOUT:-3600} rc=0 out text
    [[ $limit =~ ^[0-9]+$ ]] && ((limit > 0 && limit <= 3600)) || {
        echo "run-picker: PICKER_TIMEOUT must be 1..3600 seconds, got '$limit'" >&2
        exit 2
    }
    if ((desktop)); then
        [[ -n $size ]] || size=$(display_size)
        [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || {
            echo "run-picker: --desktop wants a size WxH, got '$size'" >&2
            exit 2
        }
        WINE_SESSION_DISPLAY=$DISPLAY WINE_SESSION_SCREEN=$size WINE_SESSION_DESKTOP=picker up "$home/desktop"
        tell_desktop "$size"
    else
        WINE_SESSION_DISPLAY=$DISPLAY WINE_SESSION_DESKTOP=Default up "$home/display"
        tell_limits
        say "the picker is open on $DISPLAY (hwnd.dat in $session/run)"
    fi
    mkdir -p "$session/run"
    (cd "$session/run" && WINE_RUN_TIMEOUT=$limit "$session_tool" run "$session" "$bin/picker.exe") || rc=$?
    if ((rc == 124)); then
        echo "run-picker: the picker was still open after $limit s; ended it" >&2
    fi
    out=$(WINE_RUN_TIMEOUT=60 "$session_tool" run "$session" "$bin/picker_demo.exe" clipboard 2>&1) || true
    printf '%s\n' "${out//$'\r'/}"
    text=$(clipboard_text <<<"$out")
    down
    serve_on_x_clipboard "$text"
}

run_demonstration() {
    local demo=$repo/build/demo rc=0
    mkdir -p "$demo"
    rm -f "$demo/picker.bmp" "$demo/picker.png"
    up "$demo/session"
    # The grab keeps X's own pointer events from racing the injected input.
    WINE_RUN_GRAB=1 WINE_RUN_TIMEOUT=120 "$session_tool" run "$session" \
        "$bin/picker_demo.exe" pick "$(dos_path "$demo/picker.bmp")" || rc=$?
    down
    if [[ -f $demo/picker.bmp ]]; then
        /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
            "$demo/picker.bmp" "$demo/picker.png"
        rm -f "$demo/picker.bmp"
        say "screenshot while picking: $demo/picker.png"
    fi
    return "$rc"
}

desktop=0 desktop_size=
for arg in "$@"; do
    case $arg in
    --desktop) desktop=1 ;;
    --desktop=*) desktop=1 desktop_size=${arg#--desktop=} ;;
    *) usage ;;
    esac
done

prepare
if display_works; then
    run_on_display "$desktop" "$desktop_size"
else
    say "no working display${DISPLAY:+ ($DISPLAY did not answer xdpyinfo within 30 s)};" \
        "playing a demonstration pick on a virtual one"
    run_demonstration
fi
