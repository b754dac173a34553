#!/usr/bin/env bash
# The binfmt_misc entries that take i386 ELF executables (class 1, e_machine 3)
# before the kernel's own loader sees them, such as qemu-i386's.
#
#   binfmt-i386.sh interpreters   the emulator each enabled entry names, one a line
#   binfmt-i386.sh entries        every such entry's file, enabled or not
#
# Prints nothing where there are none or binfmt_misc is not mounted; exits 0.
set -uo pipefail

for entry in /proc/sys/fs/binfmt_misc/*; do
    [[ -f $entry ]] || continue
    grep -q '^magic 7f454c4601.*0300$' "$entry" 2>/dev/null || continue
    case ${1:-} in
    entries) echo "$entry" ;;
    interpreters)
        head -n1 "$entry" 2>/dev/null | grep -qx enabled && sed -n 's/^interpreter //p' "$entry"
        ;;
    *)
        echo "usage: binfmt-i386.sh interpreters|entries" >&2
        exit 2
        ;;
    esac
done
exit 0
