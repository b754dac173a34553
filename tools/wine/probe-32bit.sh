#!/usr/bin/env bash
# Does this session run 32-bit Windows code under Wine, and how? Runs inside
# the platform's root, in a session's prefix whose wineserver is up. Prints
# one line with the answer and the reason, and exits 0 for yes, 1 for no.
# The answer is one of:
#   yes, natively                      the kernel runs Wine's 32-bit loader itself
#   yes, through qemu-i386 VERSION     a binfmt_misc entry hands i386 ELF to the
#                                      emulator (scripts/setup-32bit.sh registers
#                                      it where the kernel refuses 32-bit code)
#   no, REASON
#
#   probe-32bit.sh PROBE_EXE
#
# Two steps: Wine's 32-bit loader must start, and PROBE_EXE (probe32.c, built
# with the win32 toolchain on the host) must print its line under Wine.
# KERNEL_32BIT is kernel-32bit.sh's answer, asked on the host, whose
# assembler the root does not have.
set -uo pipefail

readonly LOADER32=/usr/lib/wine/wine
readonly WINE=/usr/lib/wine/wine64
readonly EXPECTED="i686 code ran"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

answer() {
    local verdict=$1
    shift
    echo "32-bit Windows code under Wine: $verdict, $*"
    [[ $verdict == yes ]]
    exit $?
}

exe=${1:?usage: WINEPREFIX=... probe-32bit.sh PROBE_EXE}

[[ -e $LOADER32 ]] || answer no "$LOADER32 is missing (package wine32:i386)"
[[ -f $exe ]] || answer no "the probe program $exe is missing (it needs i686-w64-mingw32-gcc)"

interpreter=$(bash "$here/binfmt-i386.sh" interpreters | head -n1)
if [[ -n $interpreter ]]; then
    how="through $(basename "$interpreter") $("$interpreter" --version 2>/dev/null |
        sed -n '1s/.*version \([^ ]*\).*/\1/p')"
    case ${KERNEL_32BIT:-unknown} in
    refused) how+=", because the kernel refuses 32-bit x86 code" ;;
    native) how+=", although the kernel runs 32-bit x86 code itself" ;;
    esac
else
    how=natively
fi
# The loader prints its version without a prefix or a server: this only asks the kernel.
# bash's exec, unlike timeout's execvp, does not fall back to running a refused ELF as a script.
# shellcheck disable=SC2016 # expanded by the inner bash
loader_out=$(timeout 30 bash -c 'exec "$0" --version' "$LOADER32" 2>&1) || {
    rc=$?
    ((rc != 126)) || answer no "the kernel refuses 32-bit x86 code ($LOADER32: Exec format error);" \
        "scripts/setup-32bit.sh registers qemu-i386 for it where binfmt_misc can be written"
    answer no "$LOADER32 --version failed with status $rc: $(tail -n1 <<<"$loader_out")"
}
[[ -d $WINEPREFIX/drive_c/windows/syswow64 ]] ||
    answer no "the prefix $WINEPREFIX has no syswow64 (made while 32-bit code could not run)"
# wine64 hands a 32-bit program to the 32-bit loader, as CreateProcess does in the tests.
out=$(timeout 120 "$WINE" "$exe" 2>&1)
rc=$?
if ((rc == 0)) && grep -qxF "$EXPECTED" <<<"${out//$'\r'/}"; then
    answer yes "$how: an i686 program printed its line (Wine loader $loader_out)"
fi
answer no "the i686 probe under $WINE gave status $rc and '$(printf '%s' "${out//$'\r'/}" | tail -n1)'"
