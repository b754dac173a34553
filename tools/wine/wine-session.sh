#!/usr/bin/env bash
# A Wine session for running Windows test programs: one X server, one
# persistent wineserver, one prefix and one desktop that every `run` joins.
# 64-bit programs always run; 32-bit ones where this machine executes 32-bit
# code, which `up` finds out once (probe-32bit.sh).
#
#   wine-session.sh up STATE_DIR
#   wine-session.sh run STATE_DIR EXE [ARGS...]
#   wine-session.sh down STATE_DIR
#   wine-session.sh status STATE_DIR
#   wine-session.sh probe-32bit STATE_DIR
#   wine-session.sh test EXE [ARGS...]    CTest's emulator: `run` in $WINE_SESSION_DIR
#
# The session's parameters, read by `up`:
#   WINE_PLATFORM           wine8 (default) or wine10: the root of wine-root.sh
#                           whose Wine runs. The wineserver starts in a bwrap that
#                           lays the root's /usr, /etc and /var over a read-only
#                           view of the host, and every other Wine process of the
#                           session joins its mount namespace.
#   WINE_SESSION_DPI=N      LogPixels of the prefix (default 96); Wine 10 scales by it.
#   WINE_SESSION_MONITORS   a layout of monitors-x.sh: its X server, and no virtual
#                           desktop, so that Wine sees every monitor.
#   WINE_SESSION_DISPLAY=:N an X display to use instead of an X server of its own.
#   WINE_SESSION_SCREEN=WxH the virtual desktop's size (and Xvfb's), 1024x768 unless set.
#   WINE_SESSION_DESKTOP    the desktop's name; Default is the X screen itself, no
#                           virtual desktop (always so with WINE_SESSION_MONITORS).
#   WINE_SESSION_OWNER=PID  whose session it is (default: the caller of `up`).
# `up` ends the processes of a session, here or in a folder beside it, whose
# owner is gone (a run killed before it could bring its sessions down).
#
# Exit codes of `run`: the program's own status; 124 timeout; 125 no live
# session or bad arguments; 127 the program could not be started; 255 the
# program's exit code does not fit in 8 bits (it is printed). `up` and `test`
# exit 77 where the session cannot be had here, and say why.
set -euo pipefail

# Paths inside the platform's root.
readonly WINE=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64 WINE_LOADER32=/usr/lib/wine/wine
readonly LOCALE_NAME=ja_JP.UTF-8 SKIPPED=77
# The prefix layout or registry tweaks below changed: bump to rebuild old prefixes.
readonly PREFIX_VERSION=6
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$SOURCE_DIR/../.." && pwd)
readonly SOURCE_DIR REPO_DIR

die() {
    echo "wine-session: $*" >&2
    exit 125
}

note() {
    echo "wine-session: $*" >&2
}

usage() {
    sed -n 's/^#   \(wine-session\.sh .*\)/  \1/p' "${BASH_SOURCE[0]}" >&2
    exit 125
}

# A zombie still answers kill -0, but it has let go of everything it held.
is_running() {
    local stat
    [[ -n ${1:-} && -r /proc/$1/stat ]] && read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

# "PID STARTTIME": a process, told apart from a later one with the same pid.
process_id() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    echo "$1 $(cut -d' ' -f20 <<<"$stat")"
}

# A Wine process that carries this session's prefix (shells that sourced
# session.env carry it too, hence the check on the executable).
belongs_to_session() {
    local exe
    is_running "$1" || return 1
    exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 1
    [[ $exe == /usr/lib/wine/* ]] || return 1
    tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"
}

session_wine_processes() {
    local exe pid
    while read -r exe; do
        pid=${exe#/proc/}
        pid=${pid%/exe}
        if belongs_to_session "$pid"; then echo "$pid"; fi
    done < <(find /proc -mindepth 2 -maxdepth 2 -name exe -lname '/usr/lib/wine/*' 2>/dev/null)
}

# wait_gone SECONDS PID...: true once none of PIDs runs.
wait_gone() {
    local deadline=$((SECONDS + $1)) pid
    shift
    for pid in "$@"; do
        while is_running "$pid"; do
            ((SECONDS < deadline)) || return 1
            sleep 0.1
        done
    done
}

# stop PID SIGNAL SECONDS: the signal, then SIGKILL if it is still there.
stop() {
    is_running "$1" || return 0
    kill "-$2" "$1" 2>/dev/null || true
    wait_gone "$3" "$1" || {
        note "process $1 ignored SIG$2 for $3 s; killing it"
        kill -KILL "$1" 2>/dev/null || true
        wait_gone 5 "$1" || note "process $1 is still running"
    }
}

# Background daemons must not keep the caller's pipes or lock files open.
close_inherited_fds() {
    local fd
    for fd in "/proc/$BASHPID/fd/"*; do
        fd=${fd##*/}
        if ((fd > 2)); then eval "exec $fd>&-"; fi
    done
}

# daemon LOG CMD...: CMD detached in the background, its pid in $!, and
# $FD3 (if set) open on its descriptor 3.
daemon() {
    local log=$1
    shift
    (
        close_inherited_fds
        exec </dev/null >>"$log" 2>&1
        if [[ -n ${FD3:-} ]]; then exec 3>"$FD3"; fi
        exec setsid "$@"
    ) &
}

# wait_until SECONDS WHAT PID TEST...: polls TEST while PID runs.
wait_until() {
    local seconds=$1 what=$2 pid=$3 deadline=$((SECONDS + $1))
    shift 3
    until "$@"; do
        is_running "$pid" || die "$what: process $pid exited; see the logs in $STATE_DIR"
        ((SECONDS < deadline)) || die "$what: not ready within $seconds s"
        sleep 0.05
    done
}

set_state_dir() {
    [[ -n ${1:-} ]] || usage
    mkdir -p "$1"
    STATE_DIR=$(cd "$1" && pwd)
    ENV_FILE=$STATE_DIR/session.env
}

lock_state_dir() {
    exec 9>"$STATE_DIR/session.lock"
    flock -w 600 9 || die "timed out waiting for $STATE_DIR/session.lock"
}

load_session() {
    [[ -f $ENV_FILE ]] || return 1
    # shellcheck disable=SC1090
    source "$ENV_FILE"
}

is_session_wineserver() {
    [[ $(cat "/proc/${1:-}/comm" 2>/dev/null) == wineserver64 ]] && belongs_to_session "$1"
}

session_is_live() {
    (
        load_session && [[ ${WINE_SESSION_READY:-0} == 1 ]] || exit 1
        is_session_wineserver "$WINE_SESSION_WINESERVER_PID" &&
            belongs_to_session "$WINE_SESSION_DESKTOP_PID" || exit 1
        if [[ -n $WINE_SESSION_X_PID ]]; then
            is_running "$WINE_SESSION_X_PID"
        else
            timeout 30 xdpyinfo >/dev/null 2>&1
        fi
    )
}

owner_is_gone() {
    (load_session && [[ -n ${WINE_SESSION_OWNER_ID:-} ]] &&
        [[ $(process_id "${WINE_SESSION_OWNER_ID%% *}" 2>/dev/null) != "$WINE_SESSION_OWNER_ID" ]])
}

write_env() {
    local name
    {
        echo "# Written by wine-session.sh up; source it to run wine64 by hand."
        for name in WINE_PLATFORM WINE_SESSION_DPI WINE_SESSION_MONITORS DISPLAY WINEPREFIX WINEDEBUG \
            WINEDLLOVERRIDES LC_ALL TMPDIR XDG_CACHE_HOME WINE_SESSION_DIR WINE_SESSION_DESKTOP WINE_SESSION_LAUNCHER \
            WINE_SESSION_X_PID WINE_SESSION_WINESERVER_PID WINE_SESSION_DESKTOP_PID \
            WINE_SESSION_OWNER_ID WINE_SESSION_READY; do
            if [[ -n ${!name+set} ]]; then printf 'export %s=%q\n' "$name" "${!name}"; fi
        done
    } >"$ENV_FILE.tmp"
    mv -f "$ENV_FILE.tmp" "$ENV_FILE"
}

# build_if_stale OUTPUT SOURCE COMPILER [FLAGS...]; libraries go in $LIBS, after the
# source. The launcher's job code is in a header it shares with the test pack's runner.
build_if_stale() {
    local out=$1 src=$2
    shift 2
    if [[ ! -x $out || $src -nt $out || $SOURCE_DIR/../testpack/job_process.h -nt $out ]]; then
        # shellcheck disable=SC2086 # LIBS is a list of flags
        "$@" -o "$out.tmp" "$src" ${LIBS:-} || die "cannot build $out"
        mv -f "$out.tmp" "$out"
    fi
}

# What the session runs of its own, built with the host's compilers.
build_tools() {
    build_if_stale "$STATE_DIR/launch.exe" "$SOURCE_DIR/launch.c" \
        x86_64-w64-mingw32-gcc -std=c99 -O2 -Wall -Wextra -Werror -municode
    LIBS=-lX11 build_if_stale "$STATE_DIR/grab_pointer" "$SOURCE_DIR/grab_pointer.c" \
        cc -std=c99 -D_POSIX_C_SOURCE=200809L -O2 -Wall -Wextra -Werror
    mkdir -p "$STATE_DIR/probe"
    if command -v i686-w64-mingw32-gcc >/dev/null; then
        build_if_stale "$STATE_DIR/probe/probe32.exe" "$SOURCE_DIR/probe32.c" \
            i686-w64-mingw32-gcc -std=c99 -O2 -Wall -Wextra -Werror
    fi
}

# Sets `enter` to what runs a command where this session's Wine is: the mount
# namespace of the session's wineserver, once that pid is checked to be it.
enter_platform() {
    is_session_wineserver "${WINE_SESSION_WINESERVER_PID:-}" ||
        die "no wineserver of this session to join (pid '${WINE_SESSION_WINESERVER_PID:-}')"
    # env -C: nsenter's --wd would resolve the folder outside the namespace.
    enter=(nsenter "--mount=/proc/$WINE_SESSION_WINESERVER_PID/ns/mnt" -- env -C "$PWD")
}

# Wine's processes may outlive their caller: they get no lock of the caller's.
in_platform() {
    local enter
    enter_platform
    "${enter[@]}" "$@" 7>&- 9>&-
}

# wine_bounded SECONDS ARGS...: wine64 ARGS where the session's Wine is.
wine_bounded() {
    local seconds=$1
    shift
    in_platform timeout --foreground -k 5 "$seconds" "$WINE" "$@"
}

start_x_server() {
    local display_file=$STATE_DIR/display
    rm -f "$display_file"
    if [[ -n ${WINE_SESSION_MONITORS:-} ]]; then
        FD3=$display_file daemon "$STATE_DIR/x.log" "$SOURCE_DIR/monitors-x.sh" -displayfd 3 \
            "$WINE_SESSION_MONITORS"
    else
        FD3=$display_file daemon "$STATE_DIR/x.log" Xvfb -displayfd 3 -screen 0 "${SCREEN}x24" -nolisten tcp
    fi
    WINE_SESSION_X_PID=$!
    # The display number appears once the server accepts clients.
    wait_until 60 "the X server" "$WINE_SESSION_X_PID" grep -qs '^[0-9][0-9]*$' "$display_file"
    DISPLAY=:$(head -n1 "$display_file")
    export DISPLAY
}

# Debian's wineserver keeps its socket under a random folder in $TMPDIR,
# named in $WINEPREFIX/wineserver.
socket_exists() {
    local dev ino dir=/tmp/.wine-$UID
    read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX")
    if [[ -s $WINEPREFIX/wineserver ]]; then
        dir=$(cat "$WINEPREFIX/wineserver")
        [[ $dir == /* ]] || dir=${TMPDIR:-/tmp}/$dir
    fi
    [[ -S $(printf '%s/server-%x-%x/socket' "$dir" "$dev" "$ino") ]]
}

# The wineserver in a bwrap that lays the platform's root over a read-only
# view of the host; the namespace lives as long as its last process, so
# nothing is mounted on the host.
start_wineserver() {
    local info=$STATE_DIR/bwrap.info
    mkdir -p "$WINEPREFIX" "$REPO_DIR/build"
    rm -f "$info"
    FD3=$info daemon "$STATE_DIR/wineserver.log" bwrap --info-fd 3 --ro-bind / / --bind /proc /proc \
        --dev-bind /dev /dev --bind /tmp /tmp --bind "$STATE_DIR" "$STATE_DIR" \
        --bind "$REPO_DIR/build" "$REPO_DIR/build" --ro-bind "$ROOT/usr" /usr \
        --ro-bind "$ROOT/etc" /etc --ro-bind "$ROOT/var" /var "${PREFIX_BINDS[@]}" -- "$WINESERVER" -f -p
    wait_until 60 "bwrap" "$!" grep -q child-pid "$info"
    WINE_SESSION_WINESERVER_PID=$(sed -n 's/.*"child-pid": *\([0-9]*\).*/\1/p' "$info")
    # Its socket lies in /tmp, which the namespace shares with the host.
    wait_until 60 "the wineserver" "$WINE_SESSION_WINESERVER_PID" socket_exists
    check_wine_version
}

# The platform's name promises a Wine version; a root that runs another is refused.
check_wine_version() {
    local got want=wine-${WINE_PLATFORM#wine}.
    got=$(in_platform "$WINE" --version 2>&1) || true
    [[ $got == "$want"* ]] ||
        die "the $WINE_PLATFORM platform runs Wine ${WINE_PLATFORM#wine}, but its root ($ROOT) runs '$got'"
}

stop_wineserver() {
    # SIGINT makes the server end its clients and save the registry, which
    # a SIGKILL would lose.
    stop "${WINE_SESSION_WINESERVER_PID:-}" INT 60
    WINE_SESSION_WINESERVER_PID=
}

# reg_add KEY NAME TYPE DATA: a registry value, set through the running server.
reg_add() {
    wine_bounded 60 reg add "$1" /v "$2" /t "$3" /d "$4" /f >>"$STATE_DIR/prefix.log" 2>&1 ||
        die "cannot set $1\\$2; see $STATE_DIR/prefix.log"
}

# A fresh prefix has no fonts of its own: the root's Wine fonts (Marlett draws
# the caption buttons) go into it, and the dialogs' Japanese faces map to VL Gothic.
install_fonts() {
    local face
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp "$ROOT"/usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || note "no Wine fonts to copy"
    for face in "ＭＳ Ｐゴシック:VL PGothic" "ＭＳ ゴシック:VL Gothic" "MS UI Gothic:VL PGothic"; do
        reg_add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' "${face%%:*}" REG_SZ "${face#*:}"
    done
}

# link_copies DIR FROM: files of DIR that are byte for byte FROM's become hard
# links to them; wineboot copies Wine's DLLs from the root into the prefix.
link_copies() {
    local file
    for file in "$1"/*; do
        if [[ -f $2/${file##*/} ]] && cmp -s "$file" "$2/${file##*/}"; then ln -f "$2/${file##*/}" "$file"; fi
    done
}

# The platform's prefix, made once with wineboot and shared by all its
# sessions: beside its root, ROOT.prefix. It is made under another name and renamed
# when whole, so a killed wineboot leaves nothing that is used; a new root or
# a change of the settings below makes it again. A prefix made while Wine's
# 32-bit loader could not run has no syswow64, and 32-bit programs never
# start in it: it is made again once the loader runs. Run in a subshell, which
# holds the lock until it exits, and then ends the server it started.
ensure_shared_prefix() {
    local want started=$SECONDS lib=$ROOT/usr/lib
    local -x WINEPREFIX=$SHARED_PREFIX.new
    want="$PREFIX_VERSION $WINE_PLATFORM root $(stat -c %Y "$ROOT/.wine-root-packages")"
    mkdir -p "${SHARED_PREFIX%/*}"
    exec 7>"$SHARED_PREFIX.lock"
    flock -w 600 7 || die "timed out waiting for $SHARED_PREFIX.lock"
    trap stop_wineserver EXIT
    if [[ $(cat "$SHARED_PREFIX/.wine-shared-prefix" 2>/dev/null) == "$want" ]]; then
        # shellcheck disable=SC2016 # expanded by the inner bash
        { [[ -d $SHARED_PREFIX/drive_c/windows/syswow64 ]] || ! bash "$SOURCE_DIR/wine-root.sh" "$WINE_PLATFORM" \
            run timeout 30 bash -c 'exec "$0" --version' "$WINE_LOADER32" >/dev/null 2>&1; } && return 0
        note "the shared prefix has no syswow64 (made while 32-bit code could not run); making it again"
    fi
    note "creating the shared Wine prefix $SHARED_PREFIX"
    # A making that was killed may have left its server running.
    end_prefix_processes
    rm -rf "$SHARED_PREFIX" "$WINEPREFIX"
    PREFIX_BINDS=()
    start_wineserver
    wine_bounded 300 wineboot -i >>"$STATE_DIR/prefix.log" 2>&1 ||
        die "wineboot -i failed with status $? (124: not done within 300 s); see $STATE_DIR/prefix.log"
    # A crashing test must end with a backtrace, not wait on a crash dialog.
    reg_add 'HKCU\Software\Wine\WineDbg' ShowCrashDialog REG_DWORD 0
    install_fonts
    stop_wineserver
    link_copies "$WINEPREFIX/drive_c/windows/system32" "$lib/x86_64-linux-gnu/wine/x86_64-windows"
    link_copies "$WINEPREFIX/drive_c/windows/syswow64" "$lib/i386-linux-gnu/wine/i386-windows"
    echo "$want" >"$WINEPREFIX/.wine-shared-prefix"
    mv "$WINEPREFIX" "$SHARED_PREFIX"
    note "shared prefix made in $((SECONDS - started)) s"
}

# The session's own prefix, made anew at each `up`: a copy of the shared one
# but for its windows folder (Wine's DLLs and fonts, 95 % of it), which the
# session's namespace lays over it read-only. So what a session writes (the
# registry, its files) stays its own, and nothing it does reaches the shared
# prefix. LogPixels is set while no server runs: Wine reads it at start.
make_prefix() {
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX/drive_c/windows"
    # The copy under the shared prefix's lock, which its making holds.
    (
        ensure_shared_prefix
        tar -C "$SHARED_PREFIX" --exclude=./drive_c/windows -cf - . | tar -C "$WINEPREFIX" -xf -
    )
    PREFIX_BINDS=(--ro-bind "$SHARED_PREFIX/drive_c/windows" "$WINEPREFIX/drive_c/windows")
    if ((DPI != 96)); then
        start_wineserver
        reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$DPI"
        stop_wineserver
    fi
}

# The prefix maps / to Z:, where explorer finds the launcher.
dos_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

# Wine closes a desktop a second after its last program leaves, and the
# clipboard with it: a holder keeps it. Without a virtual desktop Wine sees
# every monitor of the X server.
start_desktop() {
    local ready=$STATE_DIR/holder.ready desktop=() enter
    rm -f "$ready"
    [[ $WINE_SESSION_DESKTOP == Default ]] || desktop=(explorer "/desktop=$WINE_SESSION_DESKTOP,$SCREEN")
    enter_platform
    # nsenter and env exec what they run: $! is the Wine process.
    daemon "$STATE_DIR/desktop.log" "${enter[@]}" "$WINE" "${desktop[@]}" \
        "$(dos_path "$WINE_SESSION_LAUNCHER")" -hold "$ready"
    WINE_SESSION_DESKTOP_PID=$!
    wait_until 180 "the desktop" "$WINE_SESSION_DESKTOP_PID" test -s "$ready"
}

# Whether 32-bit programs run, asked once in the session's own prefix.
probe_32bit() {
    local line rc=0
    line=$(KERNEL_32BIT=$(bash "$SOURCE_DIR/kernel-32bit.sh") \
        in_platform bash "$SOURCE_DIR/probe-32bit.sh" "$STATE_DIR/probe/probe32.exe" 2>&1) || rc=1
    printf '%s\n%s\n' "$rc" "$WINE_PLATFORM: $line" >"$STATE_DIR/probe-32bit"
    note "$WINE_PLATFORM: $line"
}

# Wine processes die with their server; anything still carrying $WINEPREFIX is ours.
end_prefix_processes() {
    local left
    [[ -n ${WINEPREFIX:-} ]] || return 0
    mapfile -t left < <(session_wine_processes)
    if ((${#left[@]})); then
        note "ending leftover Wine processes: ${left[*]}"
        kill -TERM "${left[@]}" 2>/dev/null || true
        wait_gone 5 "${left[@]}" || kill -KILL "${left[@]}" 2>/dev/null || true
    fi
}

# Stops the session in the current variables; safe on a half-made or dead one.
teardown() {
    stop_grab
    stop_wineserver
    end_prefix_processes
    stop "${WINE_SESSION_X_PID:-}" TERM 10
    rm -f "$ENV_FILE" "$STATE_DIR/display" "$STATE_DIR/holder.ready" "$STATE_DIR/probe-32bit"
}

# Sessions in folders beside this one whose owner is gone.
sweep_orphans() {
    local dir
    for dir in "$(dirname "$STATE_DIR")"/*/; do
        dir=${dir%/}
        [[ $dir != "$STATE_DIR" && -f $dir/session.env ]] || continue
        (
            set_state_dir "$dir"
            exec 9>"$STATE_DIR/session.lock"
            flock -n 9 || exit 0
            if owner_is_gone; then
                note "ending the session in $STATE_DIR: its owner is gone"
                load_session && teardown
            fi
        ) || true
    done
}

unavailable() {
    echo "$1" >"$STATE_DIR/unavailable"
    echo "wine-session: skipped, $1"
    exit "$SKIPPED"
}

cmd_up() {
    local started=$SECONDS reason owner=${WINE_SESSION_OWNER:-$PPID}
    set_state_dir "${1:-}"
    lock_state_dir
    sweep_orphans
    if session_is_live && ! owner_is_gone; then
        note "session in $STATE_DIR is already up"
        return 0
    fi
    if [[ -f $ENV_FILE ]]; then
        note "clearing an earlier session in $STATE_DIR"
        (load_session && teardown)
    fi
    rm -f "$STATE_DIR/unavailable"
    export WINE_PLATFORM=${WINE_PLATFORM:-wine8} WINE_SESSION_DPI=${WINE_SESSION_DPI:-96}
    DPI=$WINE_SESSION_DPI SCREEN=${WINE_SESSION_SCREEN:-1024x768}
    [[ $WINE_PLATFORM =~ ^wine(8|10)$ ]] || die "WINE_PLATFORM must be wine8 or wine10, got '$WINE_PLATFORM'"
    [[ $DPI =~ ^[1-9][0-9]*$ ]] || die "WINE_SESSION_DPI must be a whole number, got '$DPI'"
    [[ $SCREEN =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || die "WINE_SESSION_SCREEN must be WxH, got '$SCREEN'"
    reason=$(bash "$SOURCE_DIR/wine-root.sh" "$WINE_PLATFORM" check) || unavailable "the $WINE_PLATFORM platform: $reason"
    ROOT=$(bash "$SOURCE_DIR/wine-root.sh" "$WINE_PLATFORM" path)
    SHARED_PREFIX=$ROOT.prefix
    export WINEPREFIX=$STATE_DIR/prefix WINEDEBUG=-all LC_ALL=$LOCALE_NAME
    # winemenubuilder would write menu entries and file associations into $HOME.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Clients find the server's socket folder relative to TMPDIR. Debian's Wine
    # 10 wineserver (10.0~repack-6) aborts with "free(): invalid pointer" when
    # TMPDIR is set at all.
    unset TMPDIR
    # Fontconfig's cache: the host's home is read-only in the Wine 10 namespace.
    export XDG_CACHE_HOME=$STATE_DIR/cache
    export WINE_SESSION_DIR=$STATE_DIR WINE_SESSION_LAUNCHER=$STATE_DIR/launch.exe
    # A named desktop other than the default one would be a virtual one, of one monitor.
    WINE_SESSION_DESKTOP=${WINE_SESSION_DESKTOP:-wine-test}
    [[ -z ${WINE_SESSION_MONITORS:-} ]] || WINE_SESSION_DESKTOP=Default
    export WINE_SESSION_DESKTOP
    WINE_SESSION_OWNER_ID=$(process_id "$owner") || die "no owner process $owner"
    WINE_SESSION_X_PID='' WINE_SESSION_WINESERVER_PID='' WINE_SESSION_DESKTOP_PID='' WINE_SESSION_READY=0

    trap 'rc=$?; trap - EXIT; if ((rc != 0 && rc != SKIPPED)); then note "up failed; stopping what it started"; teardown; fi' EXIT
    build_tools
    if [[ -n ${WINE_SESSION_DISPLAY:-} ]]; then
        export DISPLAY=$WINE_SESSION_DISPLAY
        timeout 30 xdpyinfo >/dev/null 2>&1 || die "the display $DISPLAY did not answer xdpyinfo within 30 s"
    else
        start_x_server
    fi
    write_env
    make_prefix
    start_wineserver
    write_env
    start_desktop
    probe_32bit
    WINE_SESSION_READY=1
    write_env
    note "up: $WINE_PLATFORM, DPI $DPI${WINE_SESSION_MONITORS:+, monitors $WINE_SESSION_MONITORS}," \
        "DISPLAY=$DISPLAY in $((SECONDS - started)) s"
}

cmd_down() {
    set_state_dir "${1:-}"
    lock_state_dir
    rm -f "$STATE_DIR/unavailable"
    load_session || {
        note "no session in $STATE_DIR"
        return 0
    }
    teardown
    note "down: $STATE_DIR (prefix kept)"
}

# X's own pointer events race injected input; an X pointer grab on the root
# window leaves Wine's pointer to injected input alone.
start_grab() {
    local out=$STATE_DIR/grab.out
    stop_grab
    : >"$out"
    daemon "$out" "$STATE_DIR/grab_pointer" "$1"
    echo "$!" >"$STATE_DIR/grab.pid"
    wait_until 30 "the pointer grab" "$!" grep -qx grabbed "$out"
}

stop_grab() {
    local pid
    pid=$(cat "$STATE_DIR/grab.pid" 2>/dev/null) || return 0
    if [[ $(cat "/proc/$pid/comm" 2>/dev/null) == grab_pointer ]]; then stop "$pid" TERM 5; fi
    rm -f "$STATE_DIR/grab.pid"
}

require_live_session() {
    session_is_live || die "no live session in $STATE_DIR; start one with: $0 up $STATE_DIR"
    load_session
}

cmd_run() {
    local exe limit=${WINE_RUN_TIMEOUT:-120} started=$SECONDS rc=0
    set_state_dir "${1:-}"
    [[ -n ${2:-} ]] || usage
    exe=$2
    shift 2
    if [[ ! $limit =~ ^[0-9]+$ ]] || ((limit == 0 || limit > 3600)); then
        die "WINE_RUN_TIMEOUT must be 1..3600 seconds, got '$limit'"
    fi
    require_live_session
    # A path that names a file here goes to the launcher as an absolute host
    # path; a bare name like cmd.exe is left to the Windows search.
    if [[ $exe == */* || -e $exe ]]; then
        [[ $exe == /* ]] || exe=$PWD/$exe
        [[ -f $exe ]] || die "no such program: $exe"
    fi
    if [[ ${WINE_RUN_GRAB:-0} == 1 ]]; then start_grab $((limit + 30)); fi
    # The launcher enforces the limit and kills the program's whole job; this
    # timeout only catches a launcher that hangs.
    wine_bounded $((limit + 15)) "$WINE_SESSION_LAUNCHER" -d "$WINE_SESSION_DESKTOP" -t "$limit" "$exe" "$@" ||
        rc=$?
    if [[ ${WINE_RUN_GRAB:-0} == 1 ]]; then stop_grab; fi
    if ((rc == 137 || (rc == 124 && SECONDS - started >= limit + 15))); then
        note "launcher hung; killed after $((SECONDS - started)) s: $exe"
        return 124
    fi
    return "$rc"
}

cmd_status() {
    set_state_dir "${1:-}"
    session_is_live || {
        note "no live session in $STATE_DIR"
        return 1
    }
    cat "$ENV_FILE"
}

cmd_probe_32bit() {
    local rc line
    set_state_dir "${1:-}"
    require_live_session
    { read -r rc && read -r line; } <"$STATE_DIR/probe-32bit"
    echo "$line"
    return "$rc"
}

# Every program learns from RUNS_32BIT_CODE=yes|no whether 32-bit programs
# run here; with WINE_RUN_32BIT=1 the program is one, and where they do not
# run it is skipped with the probe's line.
cmd_test() {
    local line
    set_state_dir "${WINE_SESSION_DIR:-}"
    if ! session_is_live; then
        [[ ! -f $STATE_DIR/unavailable ]] || {
            echo "wine-session: skipped, $(cat "$STATE_DIR/unavailable")"
            exit "$SKIPPED"
        }
        die "no live session in $STATE_DIR (its CTest fixture brings it up)"
    fi
    export RUNS_32BIT_CODE=yes
    line=$(cmd_probe_32bit "$STATE_DIR") || RUNS_32BIT_CODE=no
    if [[ ${WINE_RUN_32BIT:-0} == 1 && $RUNS_32BIT_CODE == no ]]; then
        echo "wine-session: skipped, a 32-bit program: $line"
        exit "$SKIPPED"
    fi
    cmd_run "$STATE_DIR" "$@"
}

main() {
    local cmd=${1:-}
    [[ -n $cmd ]] || usage
    shift
    case $cmd in
    up | down | run | status | probe-32bit | test) "cmd_${cmd//-/_}" "$@" ;;
    *) usage ;;
    esac
}

main "$@"
