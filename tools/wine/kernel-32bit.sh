#!/usr/bin/env bash
# Does the kernel itself run 32-bit x86 code? Prints one word and exits 0:
#   native    it ran a static i386 program
#   refused   it answered "Exec format error"
#   unknown   the program could not be made, failed otherwise, or the question could not be asked
#
# The program is four instructions assembled with the host's binutils (as
# --32, ld -m elf_i386): it needs no 32-bit library and no Wine.
#
# A registered binfmt_misc entry for i386 (qemu-i386) takes every such program
# before the kernel's own loader sees it, so while one exists the question is
# asked in a user namespace with a binfmt_misc instance of its own and no
# entries (Linux 6.7 and later).
set -uo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/exit0
# exit(0) through int 0x80, the i386 system call.
if ! printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
    as --32 -o "$work/exit0.o" - 2>/dev/null || ! ld -m elf_i386 -static -o "$program" "$work/exit0.o" 2>/dev/null; then
    echo unknown
    exit 0
fi

rc=0
if [[ -z $(bash "$(dirname "${BASH_SOURCE[0]}")/binfmt-i386.sh" entries) ]]; then
    # bash's exec, unlike timeout's execvp, does not fall back to running a refused ELF as a script.
    # shellcheck disable=SC2016 # expanded by the inner bash
    timeout 30 bash -c 'exec "$0"' "$program" >/dev/null 2>&1 || rc=$?
else
    # shellcheck disable=SC2016
    timeout 30 unshare --user --map-root-user --mount bash -c \
        'mount -t binfmt_misc none /proc/sys/fs/binfmt_misc 2>/dev/null || exit 3
         exec "$0"' "$program" >/dev/null 2>&1 || rc=$?
fi
case $rc in
0) echo native ;;
126) echo refused ;;
*) echo unknown ;;
esac
