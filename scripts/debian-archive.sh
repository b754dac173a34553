#!/usr/bin/env bash
# The Debian archive this machine's apt already uses, for suites it does not
# list yet (bookworm-backports here, trixie for a root file system).
#
#   debian-archive.sh uri        the archive's URI, from the entry that serves
#                                this release's main suite
#   debian-archive.sh keyring    the keyring that entry names (may be empty)
#
# Sourced, it defines debian_archive_uri and debian_archive_keyring.
# Reads /etc/apt/sources.list.d/*.sources (deb822) and /etc/apt/sources.list;
# exits 1, saying so, when no entry serves the release.

debian_release() {
    local codename
    codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
    echo "${codename:-bookworm}"
}

# Prints "URI<TAB>KEYRING" for the first entry of type deb whose suites hold the release.
debian_archive_entry() {
    local release files=() file
    release=$(debian_release)
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] && files+=("$file")
    done
    if ((${#files[@]})); then
        awk -v release="$release" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " release " ") && uris != "") {
                    split(uris, u, " ")
                    printf "%s\t%s\n", u[1], keyring
                    found = 1
                    exit
                }
                types = suites = uris = keyring = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]*#/ { next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0; next }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0; next }
            /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0; next }
            /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); keyring = $0; next }
            END { if (!found) flush() }
        ' "${files[@]}" | head -n1 | grep . && return 0
    fi
    if [[ -f /etc/apt/sources.list ]]; then
        # deb [options] URI SUITE COMPONENTS...
        awk -v release="$release" '
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                if ($(i + 1) == release) { printf "%s\t\n", $i; exit }
            }
        ' /etc/apt/sources.list | head -n1 | grep . && return 0
    fi
    return 1
}

debian_archive_uri() {
    local entry
    entry=$(debian_archive_entry) || {
        echo "debian-archive: no apt entry serves $(debian_release)" >&2
        return 1
    }
    echo "${entry%%$'\t'*}"
}

debian_archive_keyring() {
    local entry
    entry=$(debian_archive_entry) || return 1
    echo "${entry#*$'\t'}"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -uo pipefail
    case ${1:-} in
    uri) debian_archive_uri ;;
    keyring) debian_archive_keyring ;;
    *)
        echo "usage: debian-archive.sh uri|keyring" >&2
        exit 2
        ;;
    esac
fi
