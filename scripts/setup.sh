#!/usr/bin/env bash
# Installs what builds the programs and drives the tests, on Debian 12
# (bookworm) or Debian 13 (trixie). The host needs no Wine: every Wine
# platform comes from a root of its own (tools/wine/wine-root.sh).
set -euo pipefail

# shellcheck disable=SC1091
release=$(. /etc/os-release && echo "${ID:-}:${VERSION_CODENAME:-}")
case $release in
debian:bookworm | debian:trixie) ;;
*)
    echo "setup: this is '$release'; set-up knows Debian 12 (bookworm) and Debian 13 (trixie)," \
        "and changed nothing" >&2
    exit 1
    ;;
esac

# The same names on both releases.
packages=(
    cmake ninja-build g++ make python3 libgtest-dev googletest
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    xvfb libx11-dev x11-utils locales xclip xdotool tigervnc-standalone-server x11-xserver-utils
    clang libclang-rt-dev clang-format stress-ng bubblewrap mmdebstrap python3-pil
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
fi

# Wine shows the programs' Japanese ANSI texts only under code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "setup: generating the ja_JP.UTF-8 locale"
    "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi

# 32-bit code for the win32 programs: natively, or through qemu-i386 where the
# kernel refuses it (says which, and how to undo what it changed).
bash "$(dirname "${BASH_SOURCE[0]}")/setup-32bit.sh" "${release#debian:}"
