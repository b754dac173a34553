#!/usr/bin/env bash
# Does the kernel itself run 32-bit x86 code? Prints one word and exits 0:
#   native    it ran Wine's 32-bit loader
#   refused   it answered "Exec format error"
#   unknown   the loader is missing, failed otherwise, or the question could not be asked
#
#   kernel-32bit.sh [LOADER]     (default /usr/lib/wine/wine)
#
# KERNEL_32BIT=native|refused|unknown gives the answer instead (asked already).
#
# A registered binfmt_misc entry for i386 (qemu-i386) takes every such program
# before the kernel's own loader sees it, so while one exists the question is
# asked in a user namespace with a binfmt_misc instance of its own and no
# entries (Linux 6.7 and later).
set -uo pipefail

loader=${1:-/usr/lib/wine/wine}
[[ -e $loader ]] || {
    echo unknown
    exit 0
}

# Asked on the host by a caller in a chroot, where no user namespace can be made.
if [[ ${KERNEL_32BIT:-} =~ ^(native|refused|unknown)$ ]]; then
    echo "$KERNEL_32BIT"
    exit 0
fi

rc=0
if [[ -z $(bash "$(dirname "${BASH_SOURCE[0]}")/binfmt-i386.sh" entries) ]]; then
    # bash's exec, unlike timeout's execvp, does not fall back to running a refused ELF as a script.
    # shellcheck disable=SC2016 # expanded by the inner bash
    timeout 30 bash -c 'exec "$0" --version' "$loader" >/dev/null 2>&1 || rc=$?
else
    # shellcheck disable=SC2016
    timeout 30 unshare --user --map-root-user --mount bash -c \
        'mount -t binfmt_misc none /proc/sys/fs/binfmt_misc 2>/dev/null || exit 3
         exec "$0" --version' "$loader" >/dev/null 2>&1 || rc=$?
fi
case $rc in
0) echo native ;;
126) echo refused ;;
*) echo unknown ;;
esac
