#!/usr/bin/env bash
# Prints the URI of the Debian archive that this machine's apt already uses
# for its release's main component, for suites it does not list yet (the
# release's backports, another release for a root file system); exits 1, saying
# so, when no entry serves the release. apt trusts Debian's archive keys for
# every suite (debian-archive-keyring), so no keyring needs naming.
set -euo pipefail
# shellcheck disable=SC1091
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
# shellcheck disable=SC2016 # apt's own format
uri=$(apt-get indextargets --format '$(REPO_URI)' "Release: $release" 'Component: main' 'Target-Of: deb' |
    head -n1)
[[ -n $uri ]] || {
    echo "debian-archive: no apt entry serves $release main" >&2
    exit 1
}
echo "${uri%/}"
