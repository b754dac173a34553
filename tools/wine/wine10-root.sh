#!/usr/bin/env bash
# The Wine 10 platform: a Debian 13 ("trixie") root file system with Wine 10
# for both builds, which wine-session.sh enters with chroot (WINE_PLATFORM=wine10).
#
#   wine10-root.sh build             make the root, or reuse it while its package list is unchanged
#   wine10-root.sh check             exit 0 if the root can be used; else print why and exit 1
#   wine10-root.sh hold KEY PID|- [DIR[:ro]...]   mount what the user KEY needs (the
#                                    system folders and DIRs at their own paths, :ro read-only);
#                                    PID: the hold ends with that process, -: at `release KEY`
#   wine10-root.sh release KEY       end KEY's hold; unmount what no hold needs any more
#   wine10-root.sh version           the root's Wine package version
#   wine10-root.sh path              the root's folder
#   wine10-root.sh status            the root, its package stamp, holds and mounts
#   wine10-root.sh unmount           end every hold and unmount everything under the root
#                                    (after a crash: sessions still in the root lose it)
#   wine10-root.sh remove            delete the root; refused while anyone holds it
#
# The root is $WINE10_ROOT, or <repo>/build/wine10-root. What this changes on
# the machine: that folder (about 2 GB), its build log beside it
# (<root>.log), and while a session uses the root, mounts under it: proc, a
# tmpfs at /dev/shm, and read-only binds of /sys, /dev, /dev/pts, /tmp/.X11-unix,
# binfmt_misc, its qemu-i386 and the repository, whose build folder is bound
# writable. `unmount` removes the mounts and `remove` the folder; `remove`
# refuses while anything is still mounted under the root.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
ROOT=${WINE10_ROOT:-$repo/build/wine10-root}
readonly RELEASE=trixie
# What the Windows-side tests need in the root: Wine 10 for both builds, its
# fonts and a Japanese face, the locale for code page 932, xdpyinfo, and the X
# extensions the host's 64-bit Wine has too. Changing this list rebuilds the root.
readonly PACKAGES=(
    wine64 wine32:i386 libwine libwine:i386 fonts-wine fonts-vlgothic locales x11-utils
    libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 libxrender1 libxxf86vm1
)
# Folders every user of the root gets, in mount order, each mounted at its own path.
# binfmt_misc: the probe reads there whether 32-bit code runs through qemu-i386.
# :ro marks a read-only bind: a careless `rm -rf build` while the root is in
# use then cannot reach the host's /dev or /sys through it. /dev/shm is a tmpfs
# of the root's own.
readonly SYSTEM_MOUNTS=(/proc /proc/sys/fs/binfmt_misc:ro /sys:ro /dev:ro /dev/pts:ro /dev/shm
    /tmp/.X11-unix:ro)

note() {
    echo "wine10-root: $*" >&2
}

die() {
    note "$*"
    exit 1
}

usage() {
    sed -n 's/^#   \(wine10-root\.sh .*\)/  \1/p' "${BASH_SOURCE[0]}" >&2
    exit 2
}

normalise_root() {
    mkdir -p "$(dirname "$ROOT")"
    ROOT=$(cd "$(dirname "$ROOT")" && pwd)/$(basename "$ROOT")
    [[ $ROOT != / && $(basename "$ROOT") != . && $(basename "$ROOT") != .. ]] ||
        die "refusing the root '$ROOT'"
    STATE=$ROOT/.wine10-root
    LOG=$ROOT.log
}

stamp_text() {
    printf '%s\n' "release $RELEASE" "${PACKAGES[@]}"
}

is_ready() {
    [[ -f $STATE/ready && -f $STATE/packages ]] && [[ $(cat "$STATE/packages") == "$(stamp_text)" ]]
}

is_running() {
    [[ $1 =~ ^[0-9]+$ ]] && kill -0 "$1" 2>/dev/null
}

# Mount points at or under the root, as the kernel lists them, deepest last.
mounts_under_root() {
    awk -v root="$ROOT" '
        function decode(s) {
            gsub(/\\040/, " ", s); gsub(/\\011/, "\t", s); gsub(/\\012/, "\n", s); gsub(/\\134/, "\\", s)
            return s
        }
        { point = decode($5); if (point == root || index(point, root "/") == 1) print point }
    ' /proc/self/mountinfo
}

# The per-mount options (rw or ro first) of the mount at a point under the root.
mount_options() {
    awk -v point="$1" '$5 == point { options = $6 } END { print options }' /proc/self/mountinfo
}

is_mounted() {
    mounts_under_root | grep -qxF "$1"
}

lock_state() {
    mkdir -p "$STATE/holds"
    exec 8>"$STATE/lock"
    flock -w 600 8 || die "timed out waiting for $STATE/lock"
}

# Every hold's folders, one per line, once each; stale holds (their process gone) are dropped.
held_dirs() {
    local file pid
    for file in "$STATE/holds"/*; do
        [[ -f $file ]] || continue
        pid=$(sed -n 2p "$file")
        if [[ $pid != - ]] && ! is_running "$pid"; then
            note "dropping the hold of $(sed -n 1p "$file"): process $pid is gone"
            rm -f "$file"
            continue
        fi
        tail -n +3 "$file"
    done | sort -u
}

# mount_one SOURCE[:ro]: SOURCE mounted at the same path inside the root.
mount_one() {
    local source=${1%:ro} target ro=0
    target=$ROOT$source
    [[ $1 != *:ro ]] || ro=1
    if is_mounted "$target"; then
        # Made writable by an older version of this script: read-only from now on.
        if ((ro)) && [[ $(mount_options "$target") == rw* ]]; then
            mount -o remount,bind,ro "$target" || return 1
        fi
        return 0
    fi
    # Mounted on the host or not at all: an unmounted binfmt_misc is just a folder of /proc.
    if [[ $source == /proc/sys/fs/binfmt_misc ]] && ! mountpoint -q "$source"; then
        return 0
    fi
    if [[ -f $source ]]; then
        mkdir -p "$(dirname "$target")"
        [[ -e $target ]] || : >"$target"
    elif [[ -d $source ]]; then
        mkdir -p "$target"
    else
        note "no $source on this machine; not mounted"
        return 0
    fi
    case $source in
    /proc) mount -t proc proc "$target" ;;
    /dev/shm) mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$target" ;;
    *)
        mount --bind "$source" "$target" || return 1
        if ((ro)) && ! mount -o remount,bind,ro "$target"; then
            umount "$target"
            return 1
        fi
        ;;
    esac
}

# Held folders, parents first; one inside another is left out, unless it is
# writable inside a read-only one.
nested_out() {
    awk '{ path = $0; ro = sub(/:ro$/, "", path); print length(path) "\t" ro "\t" path }' |
        sort -n -k1,1 -k2,2 | awk -F '\t' '{
            path = $3; ro = $2
            for (i = 1; i <= n; i++)
                if ((path == kept[i] || index(path, kept[i] "/") == 1) && (!kept_ro[i] || ro)) next
            kept[++n] = path; kept_ro[n] = ro
            print path (ro ? ":ro" : "")
        }'
}

# The emulators that enabled binfmt_misc entries for i386 ELF name: the kernel
# runs them from the host (flag F), and the probe in the root asks their version.
i386_interpreters() {
    bash "$here/binfmt-i386.sh" interpreters
}

# Makes the mounts match the holds: what a hold needs is mounted, the rest unmounted.
reconcile() {
    local dirs=() interpreters=() wanted=() point keep dir failed=0
    mapfile -t dirs < <(held_dirs | nested_out)
    if ((${#dirs[@]})); then
        mapfile -t interpreters < <(i386_interpreters | sed 's/$/:ro/')
        wanted=("${SYSTEM_MOUNTS[@]}" "${interpreters[@]}" "${dirs[@]}")
    fi
    for dir in "${wanted[@]}"; do
        mount_one "$dir" || {
            note "cannot mount $dir under $ROOT"
            failed=1
        }
    done
    # Deepest first, so that /dev/pts goes before /dev.
    while read -r point; do
        [[ $point != "$ROOT" ]] || continue
        keep=0
        for dir in "${wanted[@]}"; do
            [[ $point == "$ROOT${dir%:ro}" ]] && keep=1
        done
        ((keep)) && continue
        umount "$point" || {
            note "could not unmount $point (still in use); left mounted"
            failed=1
        }
    done < <(mounts_under_root | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
    return "$failed"
}

hold_file() {
    printf '%s/holds/%s' "$STATE" "$(printf '%s' "$1" | md5sum | cut -c1-16)"
}

# write_hold KEY PID [DIR...], under the lock.
write_hold() {
    local file
    file=$(hold_file "$1")
    printf '%s\n' "$@" >"$file.tmp"
    mv -f "$file.tmp" "$file"
}

check_dir() {
    local dir=${1%:ro}
    [[ $dir == /* && -d $dir ]] || die "not an existing absolute folder: '$dir'"
    [[ $dir != / ]] || die "refusing to mount / into the root"
    [[ $dir != "$ROOT" && $dir != "$ROOT"/* ]] || die "refusing to mount $dir, which is inside the root"
}

cmd_hold() {
    local key=${1:-} pid=${2:-} dir
    [[ -n $key && -n $pid ]] || usage
    shift 2
    [[ $pid == - ]] || is_running "$pid" || die "process $pid is not running"
    for dir in "$@"; do
        check_dir "$dir"
    done
    is_ready || die "the root $ROOT is not built"
    lock_state
    is_ready || die "the root $ROOT was removed or is being rebuilt"
    write_hold "$key" "$pid" "$@"
    reconcile
}

cmd_release() {
    local key=${1:-}
    [[ -n $key ]] || usage
    [[ -d $STATE ]] || return 0
    lock_state
    rm -f "$(hold_file "$key")"
    reconcile
}

cmd_unmount() {
    [[ -d $STATE ]] || return 0
    lock_state
    rm -f "$STATE/holds"/*
    reconcile
}

# Deletes the root, but never while anything is mounted under it: a bind mount
# of the repository or of /dev would be deleted with it (rm --one-file-system
# cannot tell a bind mount of the same file system apart).
remove_root() {
    local left
    [[ -e $ROOT ]] || return 0
    left=$(mounts_under_root)
    [[ -z $left ]] || die "refusing to delete $ROOT: still mounted under it: $(echo "$left" | tr '\n' ' ')"
    [[ -f $STATE/made-by-wine10-root || ! -e $ROOT/usr ]] ||
        die "refusing to delete $ROOT: not a root this script made"
    rm -rf --one-file-system "$ROOT"
}

# Refuses while anyone holds the root (a session may be running in it).
refuse_if_held() {
    local holders
    holders=$(for file in "$STATE/holds"/*; do if [[ -f $file ]]; then sed -n 1p "$file"; fi; done)
    [[ -z $holders ]] || die "$ROOT is in use ($(echo "$holders" | tr '\n' ';')); $1"
}

cmd_remove() {
    # The lock stays held until the folder is gone, so that no hold mounts anything meanwhile.
    if [[ -d $STATE ]]; then
        lock_state
        held_dirs >/dev/null
        refuse_if_held "end those sessions, or run: $0 unmount"
        reconcile || die "cannot unmount everything under $ROOT; not deleting it"
    fi
    remove_root
    rm -f "$LOG"
    note "removed $ROOT"
}

failed_build() {
    echo "FAILED: $*" >>"$LOG"
    die "$* (log: $LOG)"
}

in_root() {
    chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"
}

cmd_build() {
    local uri keyring started=$SECONDS step keyring_args=()
    [[ $(id -u) == 0 ]] || die "building the Wine 10 root needs root privileges"
    if is_ready; then
        note "reusing $ROOT (package list unchanged)"
        return 0
    fi
    if [[ -d $STATE ]]; then
        note "package list changed or last build unfinished: rebuilding $ROOT"
        lock_state
        held_dirs >/dev/null
        refuse_if_held "not rebuilding it while it is used"
        reconcile || die "cannot unmount everything under $ROOT; not rebuilding it"
    fi
    remove_root
    exec 8>&-
    command -v debootstrap >/dev/null || {
        note "installing debootstrap"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            -o DPkg::Lock::Timeout=600 debootstrap >/dev/null || die "cannot install debootstrap"
    }
    uri=$(bash "$repo/scripts/debian-archive.sh" uri) || die "no Debian archive in this machine's apt configuration"
    keyring=$(bash "$repo/scripts/debian-archive.sh" keyring || true)
    [[ -z $keyring || ! -f $keyring ]] || keyring_args=(--keyring="$keyring")
    : >"$LOG"
    note "building $ROOT: Debian $RELEASE from the archive apt uses (log: $LOG)"
    # Marked first, so that a build that fails half way can still be deleted by the next.
    mkdir -p "$STATE/holds"
    touch "$STATE/made-by-wine10-root"
    step=$SECONDS
    debootstrap --variant=minbase "${keyring_args[@]}" "$RELEASE" "$ROOT" "$uri" >>"$LOG" 2>&1 ||
        failed_build "debootstrap of $RELEASE failed (archive unreachable?)"
    note "debootstrap: $((SECONDS - step)) s"
    # No service starts inside the root; name lookups as on the host.
    printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
    chmod +x "$ROOT/usr/sbin/policy-rc.d"
    cp -L /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true
    step=$SECONDS
    # Package scripts want /proc and /dev: the build holds the system folders while it installs.
    (
        lock_state
        write_hold build $$
        reconcile
    ) || failed_build "cannot mount the system folders under $ROOT"
    trap 'cmd_release build || true' EXIT
    {
        in_root dpkg --add-architecture i386 &&
            in_root apt-get update -q &&
            in_root apt-get install -y -q --no-install-recommends "${PACKAGES[@]}"
    } >>"$LOG" 2>&1 || failed_build "installing Wine 10 in the root failed"
    sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' "$ROOT/etc/locale.gen"
    grep -q '^ja_JP.UTF-8 UTF-8' "$ROOT/etc/locale.gen" || echo 'ja_JP.UTF-8 UTF-8' >>"$ROOT/etc/locale.gen"
    in_root locale-gen >>"$LOG" 2>&1 || failed_build "locale-gen failed in the root"
    in_root apt-get clean >>"$LOG" 2>&1 || true
    note "packages: $((SECONDS - step)) s"
    cmd_release build
    trap - EXIT
    stamp_text >"$STATE/packages"
    touch "$STATE/ready"
    # shellcheck disable=SC2016 # a dpkg-query format
    note "built $ROOT in $((SECONDS - started)) s, $(du -sh --one-file-system "$ROOT" | cut -f1)" \
        "(wine64 $(in_root dpkg-query -W -f='${Version}' wine64))"
}

cmd_check() {
    if [[ $(id -u) != 0 ]]; then
        echo "entering the Wine 10 root needs root privileges (chroot, mounts)"
        return 1
    fi
    if ! is_ready; then
        if [[ -f $LOG ]] && grep -q '^FAILED: ' "$LOG"; then
            echo "the Wine 10 root could not be built: $(grep '^FAILED: ' "$LOG" | tail -n1 | cut -c9-) (log: $LOG)"
        elif [[ -d $STATE ]]; then
            echo "the Wine 10 root $ROOT is out of date or unfinished (run tools/wine/wine10-root.sh build)"
        else
            echo "the Wine 10 root $ROOT is not built (run tools/wine/wine10-root.sh build)"
        fi
        return 1
    fi
    if [[ ! -x $ROOT/usr/lib/wine/wine64 ]]; then
        echo "the Wine 10 root $ROOT has no /usr/lib/wine/wine64"
        return 1
    fi
    # Entering takes chroot and mounts, which a container may deny even to root.
    if ! chroot "$ROOT" /bin/true 2>/dev/null; then
        echo "chroot into the Wine 10 root $ROOT is not permitted here"
        return 1
    fi
    # Under the lock, so that no reconcile takes the test mount for a stray one.
    lock_state
    mkdir -p "$STATE/mount-test/from" "$STATE/mount-test/to"
    if ! mount --bind "$STATE/mount-test/from" "$STATE/mount-test/to" 2>/dev/null; then
        echo "bind mounts under the Wine 10 root $ROOT are not permitted here"
        return 1
    fi
    umount "$STATE/mount-test/to"
    return 0
}

cmd_status() {
    local file
    echo "root: $ROOT"
    if is_ready; then
        echo "state: built, package list current"
    elif [[ -d $STATE ]]; then
        echo "state: out of date or unfinished"
    else
        echo "state: not built"
    fi
    for file in "$STATE/holds"/*; do
        [[ -f $file ]] || continue
        echo "hold: $(sed -n 1p "$file") (process $(sed -n 2p "$file")): $(tail -n +3 "$file" | tr '\n' ' ')"
    done
    mounts_under_root | sed 's/^/mount: /'
}

main() {
    local cmd=${1:-}
    [[ -n $cmd ]] || usage
    shift
    normalise_root
    case $cmd in
    build) cmd_build "$@" ;;
    check) cmd_check "$@" ;;
    hold) cmd_hold "$@" ;;
    release) cmd_release "$@" ;;
    status) cmd_status "$@" ;;
    unmount) cmd_unmount "$@" ;;
    remove) cmd_remove "$@" ;;
    path) echo "$ROOT" ;;
    version)
        is_ready || die "the root $ROOT is not built"
        # shellcheck disable=SC2016 # a dpkg-query format
        echo "Debian wine64 $(in_root dpkg-query -W -f='${Version}' wine64)"
        ;;
    *) usage ;;
    esac
}

main "$@"
