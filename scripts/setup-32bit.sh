#!/usr/bin/env bash
# 32-bit x86 code for the win32 programs under Wine. Where the kernel runs it
# natively nothing changes. Where it refuses it ("Exec format error"), this
# installs qemu-user, from the release where it is 8 or newer (Debian 13),
# else from its backports (Debian 12's own qemu 7.2 takes about 50 s to start
# each 32-bit Wine process), and registers a binfmt_misc entry that hands i386
# ELF executables to /usr/bin/qemu-i386. Idempotent; prints one line saying
# what it did and how to undo it.
#
#   setup-32bit.sh RELEASE     bookworm or trixie
#
# SETUP_32BIT=emulate registers the entry even on a kernel that runs 32-bit
# code itself, to try the emulated road on such a machine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

readonly RELEASE=${1:?usage: setup-32bit.sh RELEASE}
readonly BINFMT=/proc/sys/fs/binfmt_misc
readonly ENTRY=qemu-i386
readonly QEMU=/usr/bin/qemu-i386
readonly BACKPORTS=$RELEASE-backports BACKPORTS_LIST=/etc/apt/sources.list.d/$RELEASE-backports.sources
# i386 ELF executables (ET_EXEC or ET_DYN, e_machine 3), as qemu's own binfmt
# configuration matches them.
readonly MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
readonly MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
readonly UNDO="undo: echo -1 > $BINFMT/$ENTRY"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

say() {
    echo "setup: 32-bit code: $*"
}

entry_enabled() {
    [[ -f $BINFMT/$ENTRY ]] && head -n1 "$BINFMT/$ENTRY" | grep -qx enabled
}

qemu_is_new_enough() {
    local version
    [[ -x $QEMU ]] || return 1
    version=$("$QEMU" --version 2>/dev/null | sed -n '1s/.*version \([0-9][0-9]*\).*/\1/p')
    [[ -n $version ]] && ((version >= 8))
}

install_qemu() {
    local from=()
    qemu_is_new_enough && return 0
    if [[ $RELEASE == bookworm && ! -f $BACKPORTS_LIST ]]; then
        printf '%s\n' "# Added by scripts/setup-32bit.sh for qemu-user; remove this file to undo." "Types: deb" \
            "URIs: $(bash "$here/debian-archive.sh")" "Suites: $BACKPORTS" "Components: main" |
            "${sudo_cmd[@]}" tee "$BACKPORTS_LIST" >/dev/null
        echo "setup: added $BACKPORTS to apt ($BACKPORTS_LIST; remove it to undo)"
    fi
    # Only this package comes from backports.
    [[ ! -f $BACKPORTS_LIST ]] || from=(-t "$BACKPORTS")
    "${sudo_cmd[@]}" apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
        "${from[@]}" qemu-user >/dev/null
    qemu_is_new_enough || {
        say "no, $QEMU is missing or older than 8"
        return 1
    }
}

register_entry() {
    if [[ ! -w $BINFMT/register ]]; then
        "${sudo_cmd[@]}" mount -t binfmt_misc binfmt_misc "$BINFMT" 2>/dev/null || true
    fi
    if [[ ! -e $BINFMT/register ]]; then
        say "no, binfmt_misc cannot be mounted at $BINFMT (no privilege?); the win32 Windows-side tests will skip"
        return 1
    fi
    # F: the kernel opens the interpreter now, so it also serves inside a chroot.
    if ! printf ':%s:M::%s:%s:%s:F' "$ENTRY" "$MAGIC" "$MASK" "$QEMU" |
        "${sudo_cmd[@]}" tee "$BINFMT/register" >/dev/null 2>&1; then
        say "no, cannot register the binfmt_misc entry $ENTRY (no privilege?); the win32 Windows-side tests will skip"
        return 1
    fi
}

main() {
    local kernel
    if entry_enabled; then
        install_qemu || return 0
        say "through $("$QEMU" --version | head -n1) (binfmt_misc entry $ENTRY already registered; $UNDO)"
        return 0
    fi
    kernel=$(bash "$here/../tools/wine/kernel-32bit.sh")
    if [[ $kernel == native && ${SETUP_32BIT:-} != emulate ]]; then
        say "the kernel runs it natively; nothing to register"
        return 0
    fi
    install_qemu || return 0
    # A disabled entry of that name would refuse the registration.
    [[ ! -e $BINFMT/$ENTRY ]] || echo -1 | "${sudo_cmd[@]}" tee "$BINFMT/$ENTRY" >/dev/null
    register_entry || return 0
    case $kernel in
    refused) kernel="the kernel refuses it" ;;
    native) kernel="the kernel runs it natively, but SETUP_32BIT=emulate asked for the emulator" ;;
    *) kernel="the kernel's own support is unknown" ;;
    esac
    say "$kernel; registered binfmt_misc entry $ENTRY for $("$QEMU" --version | head -n1) ($UNDO)"
}

main
