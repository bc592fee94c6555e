# shellcheck shell=bash
# Sourced by the scripts that build a library for Windows from Debian's own sources
# (scripts/build-qt-windows, scripts/build-sqlite-windows). The caller defines say and die.
#
#   apt_as_root          sets the array `sudo` to what runs apt as root: nothing when root,
#                        else sudo (said once), else the script stops; once per run
#   ensure_deb_src HINT  makes sure apt knows source packages: when no deb-src entry is
#                        configured, the system's Debian entry file is copied to a new one whose
#                        Types are deb-src (/etc/apt/sources.list.d/debian.sources, deb822 as on
#                        Debian 12, gives debian-src.sources beside it; failing that, the deb
#                        lines of /etc/apt/sources.list give
#                        /etc/apt/sources.list.d/debian-src.list). No address is ever written by
#                        hand: with neither file, it stops, and HINT ends the message. The new
#                        entry stays, so later runs reuse it. Returns 0 when an entry was
#                        already there, 1 when it made one (apt-get update is then due).

apt_as_root() {
    [[ -z ${apt_as_root_done:-} ]] || return 0
    apt_as_root_done=1
    if [[ $(id -u) -eq 0 ]]; then
        sudo=()
    elif command -v sudo >/dev/null; then
        say "not root: apt (the deb-src entry, apt-get update, packages) runs through sudo"
        sudo=(sudo)
    else
        die "not root, and no sudo: apt (the deb-src entry, apt-get update, packages) needs" \
            "root; run this script as root"
    fi
}

has_deb_src() {
    grep -qsE '^[[:space:]]*Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources ||
        grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list \
            /etc/apt/sources.list.d/*.list
}

ensure_deb_src() { # hint
    if has_deb_src; then
        say "a deb-src entry is already configured; using it"
        return 0
    fi
    apt_as_root
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        say "copying /etc/apt/sources.list.d/debian.sources to debian-src.sources with" \
            "Types: deb-src"
        sed -E 's/^([[:space:]]*Types:).*/\1 deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
        say "no /etc/apt/sources.list.d/debian.sources; copying the deb lines of" \
            "/etc/apt/sources.list to /etc/apt/sources.list.d/debian-src.list as deb-src lines"
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    else
        die "found neither /etc/apt/sources.list.d/debian.sources (deb822, as on Debian 12) nor" \
            "deb lines in /etc/apt/sources.list, so there is no Debian entry to copy as a" \
            "deb-src entry; add a deb-src entry for your Debian mirror yourself and run this" \
            "again${1:+, $1}"
    fi
    return 1
}
