#!/usr/bin/env bash
# The Wine platforms' faults, as the tools meet them:
#   - an archive that does not serve a platform's release: its root's build
#     skips (77), saying why, and leaves no root behind;
#   - a root whose build never finished (no stamp): it counts as not built, and
#     a session of its platform skips, saying so, instead of using it;
#   - a root whose Wine is not its platform's: `up` refuses it, naming both
#     versions, and leaves nothing running.
# The fake roots are hard-linked copies of the real ones, under SCRATCH.
#
#   wine_platform_faults_test.sh REPO SCRATCH
set -uo pipefail

repo=$1
scratch=$2
root_tool=$repo/tools/wine/wine-root.sh
session_tool=$repo/tools/wine/wine-session.sh
failures=0

check() {
    local what=$1 expected=$2 got=$3
    if [[ $got == *"$expected"* ]]; then
        echo "ok: $what"
    else
        echo "FAIL: $what: expected '$expected' in: $got"
        failures=$((failures + 1))
    fi
}

for platform in wine8 wine10; do
    reason=$("$root_tool" "$platform" check) || {
        echo "wine_platform_faults: skipped, the real $platform root is needed: $reason"
        exit 77
    }
done
real8=$("$root_tool" wine8 path)
real10=$("$root_tool" wine10 path)
# A run killed half way may have left its sessions up.
for dir in "$scratch"/*/; do
    [[ ! -f $dir/session.env ]] || "$session_tool" down "$dir" >/dev/null 2>&1
done
rm -rf "$scratch"
mkdir -p "$scratch/roots"
export WINE_ROOTS=$scratch/roots

out=$(WINE_ROOTS_ARCHIVE=file:$scratch/no-archive "$root_tool" wine8 build 2>&1)
check "build from an archive that serves nothing exits" 77 "$?"
check "its reason" "skipped, mmdebstrap of bookworm failed" "$out"
check "what it leaves" "no root" "$([[ -e $scratch/roots/wine8 ]] && echo "a root" || echo "no root")"

cp -al "$real10" "$scratch/roots/wine10"
rm "$scratch/roots/wine10/.wine-root-packages"
out=$("$root_tool" wine10 check 2>&1)
check "check of a root without its stamp" "is not built" "$out"
out=$(WINE_PLATFORM=wine10 "$session_tool" up "$scratch/half-made" 2>&1)
check "up on it exits" 77 "$?"
check "its reason" "skipped, the wine10 platform: the wine10 root" "$out"

# Wine 10's files under Wine 8's name and stamp.
mv "$scratch/roots/wine10" "$scratch/roots/wine8"
cp "$real8/.wine-root-packages" "$scratch/roots/wine8/"
out=$(WINE_PLATFORM=wine8 "$session_tool" up "$scratch/mislabelled" 2>&1)
check "up on a root of another Wine exits" 125 "$?"
check "it names the platform's version" "the wine8 platform runs Wine 8" "$out"
check "and the root's" "runs 'wine-10.0" "$out"
check "what it leaves running" "no live session" "$("$session_tool" status "$scratch/mislabelled" 2>&1)"
left=$(grep -lsxF "WINEPREFIX=$scratch/mislabelled/prefix" --null-data /proc/[0-9]*/environ)
check "processes carrying its prefix" "none" "${left:-none}"

rm -rf "$scratch"
echo "wine_platform_faults: $failures failure(s)"
((failures == 0))
