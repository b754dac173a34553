#!/usr/bin/env bash
# Every test: installs what is missing, builds the host, win32 and win64
# presets, and runs all their tests in one CTest run: the host tests under
# AddressSanitizer and UBSan, the resource checks of both Windows builds, and
# the Windows-side tests of both builds under Wine, on two platforms: the
# host's Wine 8, and Wine 10 in a Debian 13 root under build/ (made once by
# tools/wine/wine10-root.sh, reused while its package list is unchanged). Whether
# 32-bit code runs is probed once per platform, when its session comes up;
# where it does not, or where the root cannot be had, those tests show as
# skipped, and the run ends with what was skipped and why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

for preset in host win32 win64; do
    echo "== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

echo "== Wine 10 root"
started=$SECONDS
wine10_usable=yes
bash tools/wine/wine10-root.sh build || true
wine10_reason=$(bash tools/wine/wine10-root.sh check) || wine10_usable=no
echo "== Wine 10 root: $( [[ $wine10_usable == yes ]] && echo ready || echo "not usable: $wine10_reason") ($((SECONDS - started)) s)"

# One Wine session per platform serves every Windows-side test of the run.
export WINE_SESSION_DIR="$root/build/wine-session"
platforms=(wine8)
[[ $wine10_usable == no ]] || platforms+=(wine10)
up_platforms=()
# shellcheck disable=SC2317 # called by the EXIT trap
finish() {
    local platform
    for platform in "${up_platforms[@]}"; do
        WINE_PLATFORM=$platform bash tools/wine/wine-session.sh down \
            "$(WINE_PLATFORM=$platform bash tools/wine/wine-session.sh dir "$WINE_SESSION_DIR")" || true
    done
}
trap finish EXIT
skipped_because=()
for platform in "${platforms[@]}"; do
    dir=$(WINE_PLATFORM=$platform bash tools/wine/wine-session.sh dir "$WINE_SESSION_DIR")
    up_platforms+=("$platform")
    WINE_PLATFORM=$platform bash tools/wine/wine-session.sh up "$dir"
    probe_line=$(WINE_PLATFORM=$platform bash tools/wine/wine-session.sh probe-32bit "$dir") ||
        skipped_because+=("the win32 build's Windows-side tests on $platform: $probe_line")
    echo "== $probe_line"
done
[[ $wine10_usable == yes ]] || skipped_because+=("every Windows-side test on wine10: $wine10_reason")

mkdir -p build/all
{
    echo "# All three builds' tests, for one run and one summary."
    echo "subdirs(\"$root/build/host\" \"$root/build/win32\" \"$root/build/win64\")"
} >build/all/CTestTestfile.cmake

rc=0
started=$SECONDS
ctest --test-dir build/all --output-on-failure --timeout 600 -j2 || rc=$?
echo "test: CTest took $((SECONDS - started)) s"
for reason in "${skipped_because[@]}"; do
    echo "test: skipped $reason"
done
exit "$rc"
