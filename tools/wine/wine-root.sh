#!/usr/bin/env bash
# The Wine 10 platform: a Debian 13 ("trixie") root file system with Wine 10
# for both builds. wine-session.sh lays its /usr, /etc and /var over a
# read-only view of the host with bubblewrap (WINE_PLATFORM=wine10); nothing
# is ever mounted on the host.
#
#   wine10-root.sh build     make the root (mmdebstrap), or reuse it while its package list is unchanged
#   wine10-root.sh check     exit 0 if the root is built and bwrap can enter it; else print why, exit 1
#   wine10-root.sh version   the root's Wine package version
#   wine10-root.sh path      the root's folder
#   wine10-root.sh remove    delete the root
#
# `build` exits 77, saying why, where the root cannot be had here (not root,
# no archive). The root is $WINE10_ROOT, or <repo>/build/wine10-root: about
# 2 GB, its build log and lock beside it (<root>.log, <root>.lock). `remove`
# deletes all three.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
ROOT=${WINE10_ROOT:-$repo/build/wine10-root}
ROOT=$(mkdir -p "$(dirname "$ROOT")" && cd "$(dirname "$ROOT")" && pwd)/$(basename "$ROOT")
readonly ROOT LOG=$ROOT.log STAMP=$ROOT/.wine10-root-packages
readonly RELEASE=trixie SKIPPED=77
# Wine 10 for both builds, its fonts and a Japanese face, the locale for code
# page 932, xdpyinfo, and the X extensions the host's Wine has too. Changing
# this list rebuilds the root.
readonly PACKAGES=(
    wine64 wine32:i386 libwine libwine:i386 fonts-wine fonts-vlgothic locales x11-utils
    libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 libxrender1 libxxf86vm1
)

note() {
    echo "wine10-root: $*" >&2
}

die() {
    note "$*"
    exit 1
}

stamp_text() {
    printf '%s\n' "release $RELEASE" "${PACKAGES[@]}"
}

is_ready() {
    [[ -f $STAMP && $(cat "$STAMP") == "$(stamp_text)" ]]
}

# /bin/true, run where the sessions run their Wine: the root's /usr over the host.
enters() {
    bwrap --ro-bind / / --ro-bind "$ROOT/usr" /usr --ro-bind "$ROOT/etc" /etc \
        --ro-bind "$ROOT/var" /var --proc /proc --dev /dev /bin/true 2>&1
}

cmd_build() {
    local uri started=$SECONDS include
    # Builds of two test runs at once: the second waits, then reuses the root.
    exec 8>"$ROOT.lock"
    flock -w 900 8 || die "timed out waiting for $ROOT.lock"
    if is_ready; then
        note "reusing $ROOT (package list unchanged)"
        return 0
    fi
    [[ $(id -u) == 0 ]] || {
        echo "wine10-root: skipped, building the Wine 10 root needs root privileges"
        exit "$SKIPPED"
    }
    command -v mmdebstrap >/dev/null || {
        echo "wine10-root: skipped, mmdebstrap is missing (scripts/setup.sh installs it)"
        exit "$SKIPPED"
    }
    uri=$(bash "$repo/scripts/debian-archive.sh") || {
        echo "wine10-root: skipped, no Debian archive in this machine's apt configuration"
        exit "$SKIPPED"
    }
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
        "$RELEASE" "$ROOT" "deb $uri $RELEASE main" >"$LOG" 2>&1; then
        echo "wine10-root: skipped, mmdebstrap of $RELEASE failed (archive unreachable?): $(tail -n1 "$LOG") (log: $LOG)"
        exit "$SKIPPED"
    fi
    stamp_text >"$STAMP"
    note "built $ROOT in $((SECONDS - started)) s, $(du -sh --one-file-system "$ROOT" | cut -f1)," \
        "wine64 $(cmd_version)"
}

cmd_check() {
    local out
    if ! is_ready; then
        echo "the Wine 10 root $ROOT is not built, or its package list changed (run tools/wine/wine10-root.sh build)"
        return 1
    fi
    command -v bwrap >/dev/null || {
        echo "bwrap is missing (package bubblewrap)"
        return 1
    }
    out=$(enters) || {
        echo "bwrap cannot enter the Wine 10 root $ROOT here: $out"
        return 1
    }
}

cmd_version() {
    sed -n '/^Package: wine64$/,/^$/s/^Version: //p' "$ROOT/var/lib/dpkg/status"
}

main() {
    case ${1:-} in
    build) cmd_build ;;
    check) cmd_check ;;
    version) cmd_version ;;
    path) echo "$ROOT" ;;
    remove) rm -rf --one-file-system "$ROOT" "$LOG" "$ROOT.lock" ;;
    *)
        sed -n 's/^#   \(wine10-root\.sh .*\)/  \1/p' "${BASH_SOURCE[0]}" >&2
        exit 2
        ;;
    esac
}

main "$@"
