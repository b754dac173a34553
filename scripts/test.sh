#!/usr/bin/env bash
# Every test: installs what is missing, builds the host, win32 and win64
# presets, and runs all their tests in one CTest run: the host tests under
# AddressSanitizer and UBSan, the resource checks of both Windows builds, and
# the Windows-side tests of both builds under Wine, on two platforms: Wine 8
# from a Debian 12 root and Wine 10 from a Debian 13 root, both under build/.
# CTest fixtures make each root and bring up each Wine session that the tests
# need; the roots are made at once, and tests of different sessions run at
# once. Where 32-bit code does not run, or a root cannot be had, those tests
# show as skipped, with the reason in their output. TEST_JOBS is CTest's -j (default 6); TEST_CTEST_ARGS adds
# options of ctest's own, such as -R NAME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# A fresh clone's run leaves about 6 GB in build/ (the Wine roots, the shared
# prefixes, the sessions, the builds); what build/ holds already counts.
mkdir -p build
need=$((6 * 1024 * 1024 - $(du -sk --one-file-system build | cut -f1)))
((need > 1024 * 1024)) || need=$((1024 * 1024))
free=$(df -Pk build | awk 'NR == 2 { print $4 }')
((free >= need)) || {
    echo "test: $((free / 1024)) MB free for build/, and the run needs about $((need / 1024)) MB more; stopping" >&2
    exit 1
}

for preset in host win32 win64; do
    echo "== build $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

mkdir -p build/all
{
    echo "# All three builds' tests, for one run and one summary."
    echo "subdirs(\"$root/build/host\" \"$root/build/win32\" \"$root/build/win64\")"
} >build/all/CTestTestfile.cmake

rc=0
started=$SECONDS
# shellcheck disable=SC2086 # TEST_CTEST_ARGS: more of ctest's options, as words
ctest --test-dir build/all --output-on-failure --timeout 900 -j"${TEST_JOBS:-6}" ${TEST_CTEST_ARGS:-} || rc=$?
echo "test: CTest took $((SECONDS - started)) s"
# How 32-bit code ran on each platform, and why any test was skipped, from
# the tests' output that CTest keeps in its log.
grep -h -e ': 32-bit Windows code under Wine: ' -e 'skipped, ' build/all/Testing/Temporary/LastTest.log \
    2>/dev/null | sed 's/^wine-session: //' | sort -u | sed 's/^/test: /' || true
exit "$rc"
