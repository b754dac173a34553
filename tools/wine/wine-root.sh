#!/usr/bin/env bash
# A Wine platform's root file system: Debian's Wine for both builds, from the
# release that ships it, made with mmdebstrap from the archive apt uses. The
# sessions lay its /usr, /etc and /var over a read-only view of the host with
# bubblewrap; nothing is ever mounted on the host, and the host needs no Wine.
#
#   wine-root.sh PLATFORM build     make the root, or reuse it while its package list is unchanged
#   wine-root.sh PLATFORM check     exit 0 if the root is built and bwrap can enter it; else print why, exit 1
#   wine-root.sh PLATFORM version   the root's Wine package version
#   wine-root.sh PLATFORM path      the root's folder
#   wine-root.sh PLATFORM run CMD   CMD inside the root, read-only, as the sessions see it
#   wine-root.sh PLATFORM remove    delete the root
#
# PLATFORM: wine8 (Debian 12, bookworm) or wine10 (Debian 13, trixie). The
# archive is WINE_ROOTS_ARCHIVE, or the one this machine's apt uses. `build`
# exits 77, saying why, where the root cannot be had here (not root, no
# archive, the archive does not serve the release). A root is
# $WINE_ROOTS/PLATFORM (default <repo>/build/roots), its build log and lock
# beside it (PLATFORM.log, PLATFORM.lock); `remove` deletes them, and the
# sessions' shared prefix made from it (PLATFORM.prefix). The
# stamp that marks a root as whole is written last, so a build that was
# interrupted is made again, never used.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
readonly SKIPPED=77
# Wine for both builds, its fonts and a Japanese face, the locale for code
# page 932, the X tools the tests call from inside, and the X extensions Wine
# loads. Changing this list rebuilds the roots.
readonly PACKAGES=(
    wine64 wine32:i386 libwine libwine:i386 fonts-wine fonts-vlgothic locales x11-utils
    libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 libxrender1 libxxf86vm1
)
# What no session reads, removed once installed: documentation and message
# catalogues (dpkg's path-exclude trips over directories that packages share).
readonly UNREAD='/usr/share/doc /usr/share/man /usr/share/info /usr/share/locale'

note() {
    echo "wine-root: $PLATFORM: $*" >&2
}

skip() {
    echo "wine-root: $PLATFORM: skipped, $*"
    exit "$SKIPPED"
}

stamp_text() {
    printf '%s\n' "release $RELEASE" "${PACKAGES[@]}" "without $UNREAD"
}

is_ready() {
    [[ -f $STAMP && $(cat "$STAMP") == "$(stamp_text)" ]]
}

# CMD where the sessions run their Wine: the root's /usr over the host.
cmd_run() {
    bwrap --ro-bind / / --ro-bind "$ROOT/usr" /usr --ro-bind "$ROOT/etc" /etc \
        --ro-bind "$ROOT/var" /var --proc /proc --dev /dev "$@"
}

cmd_build() {
    local uri started=$SECONDS include
    # Two test runs at once: the second waits, then reuses the root.
    exec 8>"$ROOT.lock"
    flock -w 900 8 || { note "timed out waiting for $ROOT.lock" && exit 1; }
    if is_ready; then
        note "reusing $ROOT (package list unchanged)"
        return 0
    fi
    [[ $(id -u) == 0 ]] || skip "building its root needs root privileges"
    command -v mmdebstrap >/dev/null || skip "mmdebstrap is missing (scripts/setup.sh installs it)"
    uri=${WINE_ROOTS_ARCHIVE:-$(bash "$repo/scripts/debian-archive.sh")} ||
        skip "no Debian archive in this machine's apt configuration"
    rm -rf --one-file-system "$ROOT"
    include=$(
        IFS=,
        echo "${PACKAGES[*]}"
    )
    note "building $ROOT: Debian $RELEASE from the archive apt uses (log: $LOG)"
    # mmdebstrap's own mounts stay in a mount namespace of its own; the hooks
    # get the root as $1.
    # shellcheck disable=SC2016
    if ! unshare --mount --propagation private mmdebstrap --mode=root --variant=minbase \
        --architectures=amd64,i386 --include="$include" \
        --customize-hook='sed -i "s/^# *\(ja_JP.UTF-8 UTF-8\)/\1/" "$1/etc/locale.gen"' \
        --customize-hook='chroot "$1" locale-gen' \
        --customize-hook="for d in $UNREAD; do rm -rf \"\$1\$d\"; done" \
        "$RELEASE" "$ROOT" "deb $uri $RELEASE main" >"$LOG" 2>&1; then
        rm -rf --one-file-system "$ROOT"
        skip "mmdebstrap of $RELEASE failed (does the archive serve it?): $(tail -n1 "$LOG") (log: $LOG)"
    fi
    stamp_text >"$STAMP"
    note "built $ROOT in $((SECONDS - started)) s, $(du -sh --one-file-system "$ROOT" | cut -f1)," \
        "wine64 $(cmd_version)"
}

cmd_check() {
    local out
    if ! is_ready; then
        echo "the $PLATFORM root $ROOT is not built, or its package list changed (run tools/wine/wine-root.sh $PLATFORM build)"
        return 1
    fi
    command -v bwrap >/dev/null || {
        echo "bwrap is missing (package bubblewrap)"
        return 1
    }
    # Wine needs ja_JP.UTF-8 for code page 932.
    out=$(cmd_run locale -a 2>&1) || {
        echo "bwrap cannot enter the $PLATFORM root $ROOT here: $out"
        return 1
    }
    grep -qix 'ja_JP\.utf-\?8' <<<"$out" || {
        echo "the $PLATFORM root $ROOT has no ja_JP.UTF-8 locale (remove it to make it again)"
        return 1
    }
}

cmd_version() {
    sed -n '/^Package: wine64$/,/^$/s/^Version: //p' "$ROOT/var/lib/dpkg/status"
}

usage() {
    sed -n 's/^#   \(wine-root\.sh .*\)/  \1/p' "${BASH_SOURCE[0]}" >&2
    exit 2
}

main() {
    PLATFORM=${1:-}
    case $PLATFORM in
    wine8) RELEASE=bookworm ;;
    wine10) RELEASE=trixie ;;
    *) usage ;;
    esac
    local roots=${WINE_ROOTS:-$repo/build/roots}
    mkdir -p "$roots"
    ROOT=$(cd "$roots" && pwd)/$PLATFORM
    LOG=$ROOT.log STAMP=$ROOT/.wine-root-packages
    readonly PLATFORM RELEASE ROOT LOG STAMP
    case ${2:-} in
    run) cmd_run "${@:3}" ;;
    build) cmd_build ;;
    check) cmd_check ;;
    version) cmd_version ;;
    path) echo "$ROOT" ;;
    remove) rm -rf --one-file-system "$ROOT" "$LOG" "$ROOT.lock" "$ROOT".prefix* ;;
    *) usage ;;
    esac
}

main "$@"
