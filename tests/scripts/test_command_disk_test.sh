#!/usr/bin/env bash
# scripts/test.sh on a disk without room for build/: it must stop before it
# builds or tests anything, saying what it needs and what is free. build/ is a
# 300 MB tmpfs in a mount namespace of this test's own; nothing is mounted on
# the host.
#
#   test_command_disk_test.sh REPO
set -uo pipefail

repo=$1
[[ $(id -u) == 0 ]] || {
    echo "test_command_disk: skipped, a mount namespace of its own needs root privileges"
    exit 77
}
# shellcheck disable=SC2016 # expanded by the inner bash
out=$(unshare --mount --propagation private bash -c \
    'mount -t tmpfs -o size=300m tmpfs "$0/build" && cd "$0" && bash scripts/test.sh
     echo "exit $?"; echo "left in build/: $(ls -A build | tr "\n" " ")"' "$repo" 2>&1)
echo "$out"
failures=0
for expected in "test: 300 MB free for build/, and the run needs about 6144 MB more; stopping" \
    "exit 1" "left in build/: "; do
    grep -qxF -- "$expected" <<<"$out" || {
        echo "FAIL: expected the line '$expected'"
        failures=$((failures + 1))
    }
done
((failures == 0))
