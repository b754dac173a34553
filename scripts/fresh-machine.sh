#!/usr/bin/env bash
# The README's two commands on a fresh machine of a Debian release, simulated:
# a minbase root of that release with apt and git, made with mmdebstrap from
# the archive this machine's apt uses, a fresh clone of this repository's
# HEAD inside it, entered as root with every capability (bwrap --cap-add
# ALL). There it runs scripts/run-picker.sh, then scripts/test.sh, as a
# newcomer would, and prints each command's status and time. The kernel,
# binfmt_misc and the network stay the host's. Not part of the test command.
#
#   scripts/fresh-machine.sh RELEASE [DIR]     RELEASE: bookworm or trixie
#
# DIR (default build/machines/RELEASE) is made anew; the whole run's output
# goes to DIR.log. The machine is about 21 GB after the run: delete DIR when
# done. Needs root, mmdebstrap and bwrap (scripts/setup.sh).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
release=${1:-}
[[ $release =~ ^(bookworm|trixie)$ ]] || {
    echo "usage: scripts/fresh-machine.sh bookworm|trixie [DIR]" >&2
    exit 2
}
dir=${2:-$repo/build/machines/$release}
log=$dir.log
uri=$(bash "$repo/scripts/debian-archive.sh")

say() {
    echo "fresh-machine: $release: $*" | tee -a "$log"
}

mkdir -p "$(dirname "$dir")"
rm -rf --one-file-system "$dir"
: >"$log"
started=$SECONDS
# Its apt then uses the same archive, as the release's own sources.
unshare --mount --propagation private mmdebstrap --mode=root --variant=minbase --include=apt,git,ca-certificates \
    "$release" "$dir" "deb $uri $release main" >>"$log" 2>&1
git clone -q "$repo" "$dir/root/project"
say "machine made in $((SECONDS - started)) s, at commit $(git -C "$dir/root/project" rev-parse --short HEAD)"

# run COMMAND: one README command in the machine, as root, from the clone.
run() {
    local rc=0 started=$SECONDS
    say "running: $1"
    env -i bwrap --bind "$dir" / --dev-bind /dev /dev --proc /proc --ro-bind /sys /sys \
        --ro-bind /etc/resolv.conf /etc/resolv.conf --cap-add ALL --chdir /root/project \
        --setenv HOME /root --setenv PATH /usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        --setenv LANG C.UTF-8 bash -c "$1" </dev/null >>"$log" 2>&1 || rc=$?
    say "'$1' exited with $rc after $((SECONDS - started)) s"
    return "$rc"
}

rc=0
run "bash scripts/run-picker.sh" || rc=1
run "bash scripts/test.sh" || rc=1
grep -E '^(run-picker|test): |tests passed|Total Test time' "$log" | sed "s/^/fresh-machine: $release: /" || true
exit "$rc"
