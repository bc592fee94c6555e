#!/usr/bin/env bash
# Checks what a user gets from an existing build folder, without building anything again:
#   check_install.sh files   BUILD   `cmake --install` into a temporary prefix: the files,
#                                    valid desktop entries that name installed programs and
#                                    icons, no avsim unless its component is asked for
#   check_install.sh manual  BUILD   each manual page names exactly the options of --help
#                                    and the version of --version
#   check_install.sh package BUILD   `cpack -G DEB`: the package's files, dependencies and
#                                    post-install step
set -euo pipefail

what=${1:?files, manual or package}
build=$(cd "${2:?build folder}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The files the programs' component installs, relative to the prefix.
expected_files() {
    echo bin/Avmoni
    echo bin/Avclnt
    local program size
    for program in avmoni avclnt; do
        echo "share/applications/$program.desktop"
        for size in 16 32 48 64; do
            echo "share/icons/hicolor/${size}x$size/apps/$program.png"
        done
    done
    echo share/man/man1/Avmoni.1
    echo share/man/man1/Avclnt.1
    echo share/doc/aviora-monitors/README.md
    echo lib/systemd/user/avmoni@.service
}

check_files() {
    local prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
    diff <(expected_files | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
        fail "installed files differ from the expected list (< expected, > installed)"
    local program
    for program in Avmoni Avclnt; do
        [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
    done

    local entry exec icon
    for entry in "$prefix"/share/applications/*.desktop; do
        desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
        exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
        [[ -x $prefix/bin/$exec ]] || fail "$(basename "$entry") starts '$exec', which is not installed"
        icon=$(sed -n 's/^Icon=//p' "$entry")
        [[ -f $prefix/share/icons/hicolor/48x48/apps/$icon.png ]] ||
            fail "$(basename "$entry") names the icon '$icon', which is not installed"
    done

    # The service unit starts the installed program and passes systemd's own check, its
    # manual page found where it was installed.
    local unit=$prefix/lib/systemd/user/avmoni@.service
    grep -qx "ExecStart=$prefix/bin/Avmoni --headless" "$unit" ||
        fail "avmoni@.service does not start $prefix/bin/Avmoni --headless"
    if command -v systemd-analyze >/dev/null; then
        MANPATH=$prefix/share/man systemd-analyze verify "$unit" ||
            fail "systemd-analyze verify refuses avmoni@.service"
    fi

    # The stand-in game only on request, and then alone.
    local game=$work/game
    cmake --install "$build" --prefix "$game" --component avsim >/dev/null
    [[ $(cd "$game" && find . -type f) == ./bin/avsim ]] ||
        fail "the avsim component installs: $(cd "$game" && find . -type f | tr '\n' ' ')"
}

# The long options a text names, sorted and unique ("--" alone is not an option).
options_of() {
    grep -o -- '--[a-z][a-z-]*' | sort -u
}

check_manual() {
    local program binary page
    for program in Avmoni Avclnt; do
        binary=$(find "$build" -type f -name "$program" -perm -u+x | head -n 1)
        page=$source_dir/resources/man/$program.1
        [[ -n $binary ]] || { fail "$program is not built in $build"; continue; }
        diff <("$binary" --help | options_of) <(sed 's/\\-/-/g' "$page" | options_of) ||
            fail "$program.1 and $program --help name different options (< help, > page)"
        local version
        version=$("$binary" --version)
        grep -q "^\.TH .*\"$version\"" "$page" ||
            fail "$program.1 does not carry the version '$version'"
    done
}

check_package() {
    (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
    local deb
    deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
    [[ -n $deb ]] || { fail "cpack made no .deb"; return; }
    echo "package: $(basename "$deb")"
    dpkg-deb --info "$deb" | sed -n 's/^ Depends:/Depends:/p'
    dpkg-deb --contents "$deb" | awk '{print $6}'

    diff <(expected_files | sed 's|^|./usr/|' | sort) \
        <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort) ||
        fail "the package's files differ from the expected list (< expected, > packaged)"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/lib/systemd/user/avmoni@.service |
        grep -qx 'ExecStart=/usr/bin/Avmoni --headless' ||
        fail "the package's avmoni@.service does not start /usr/bin/Avmoni --headless"

    local depends dependency
    local dependencies=(libqt6core6 libqt6network6 libqt6websockets6
        libpcap0.8 libnftables1 libsqlite3-0 libcap2-bin)
    # A build without the windows (AV_GUI=OFF) links neither widgets nor sound.
    grep -q '^AV_GUI:BOOL=ON$' "$build/CMakeCache.txt" &&
        dependencies+=(libqt6widgets6 libqt6multimedia6)
    depends=$(dpkg-deb --field "$deb" Depends)
    for dependency in "${dependencies[@]}"; do
        [[ ",$depends," == *", $dependency"[\ ,]* || $depends == "$dependency"[\ ,]* ]] ||
            fail "the package does not depend on $dependency"
    done

    # The post-install step sets the two capability sets and runs nothing else: no command
    # but setcap and the shell's own words.
    local postinst=$work/postinst
    dpkg-deb --ctrl-tarfile "$deb" | tar -x -O ./postinst >"$postinst"
    diff <(grep -o 'setcap [^|]*' "$postinst" | sed 's/ *$//') - <<'EXPECTED' ||
setcap cap_net_raw+ep /usr/bin/Avclnt
setcap cap_net_raw,cap_net_admin+ep /usr/bin/Avmoni
EXPECTED
        fail "the post-install step gives other capabilities than expected (< packaged)"
    local commands
    commands=$(grep -v '^ *#' "$postinst" | awk 'NF {print $1}' | sort -u | tr '\n' ' ')
    [[ $commands == "echo exit fi if set setcap " ]] ||
        fail "the post-install step runs more than setcap: $commands"
}

case $what in
files) check_files ;;
manual) check_manual ;;
package) check_package ;;
*) echo "unknown check: $what" >&2; exit 2 ;;
esac

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "ok: $what"
