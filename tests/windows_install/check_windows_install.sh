#!/bin/sh
# The Windows installer under Wine, in a prefix of its own that the installer's run makes: a
# silent install, the installed programs start and say their versions, the Start-menu entries
# and the Add/Remove Programs key are there; then a silent uninstall leaves nothing of it in
# Program Files, the Start menu or the registry. Prints what the two left in the prefix. With
# Xvfb, each program also opens its window for two seconds and must load Qt's Windows platform
# and style plugins from the installed folder.
#
#   check_windows_install.sh SETUP_EXE PREFIX WINE64 AVMONI_VERSION AVCLNT_VERSION
set -u
setup=$1
prefix=$2
wine=$3
avmoni_version=$4
avclnt_version=$5
if [ ! -x "$wine" ] || ! command -v wineserver >/dev/null 2>&1; then
    echo "no Wine ($wine): skipped"
    exit 77
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No .NET or HTML engine (their installers would ask); no menu entries on this host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -d "$prefix" ]; then
    timeout 20 wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
fi
gui=$prefix-windows
xvfb_pid=""
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    timeout 30 wineserver -k >/dev/null 2>&1
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ "$failures" -eq 0 ]; then
        rm -rf "$prefix" "$gui"
    else
        echo "the prefix is kept: $prefix (the windowed runs' folder: $gui)"
    fi
}
trap finish EXIT

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\AVIORA Monitors'
folder="$prefix/drive_c/Program Files/AVIORA Monitors"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/AVIORA Monitors"
work="$prefix/drive_c/users/Public/Documents/AVIORA Monitors"

# The first Wine process makes the prefix; the installer runs once it is ready.
timeout 240 "$wine" "$setup" /S >/dev/null 2>&1 || fail "the installer ended with status $?"
timeout 60 wineserver -w
[ -d "$folder" ] || { fail "nothing in $folder"; exit 1; }
echo "installed:"
(cd "$folder" && find . -type f | sort | sed 's/^\./    /')
echo "installed size: $(du -sk "$folder" | cut -f1) KiB"
for file in Avmoni.exe Avclnt.exe Uninstall.exe README.txt qt.conf Qt6Core.dll Qt6Widgets.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll plugins/platforms/qwindows.dll \
    plugins/styles/qwindowsvistastyle.dll; do
    [ -f "$folder/$file" ] || fail "$file is not installed"
done
[ ! -e "$folder/standin_window.exe" ] && [ ! -e "$folder/standin_console.exe" ] ||
    fail "the stand-in game is installed"

# From where they are installed, with nothing but their own folder to find their DLLs in.
for program in "Avmoni $avmoni_version" "Avclnt $avclnt_version"; do
    name=${program% *}
    said=$(timeout 60 "$wine" "C:\\Program Files\\AVIORA Monitors\\$name.exe" --version 2>/dev/null |
        tr -d '\r')
    [ "$said" = "$program" ] || fail "$name.exe --version said '$said', not '$program'"
done

# The windows, on a private X server: the platform and the style come from plugins\. Wine's
# session of the runs before, which had no display, ends first: a new one starts with it.
timeout 60 wineserver -w
rm -rf "$gui"
mkdir -p "$gui"
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$gui/display" >"$gui/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$gui/display" ] && break
        sleep 0.1
    done
    display=$(tr -d '\n' <"$gui/display")
    [ -n "$display" ] || fail "Xvfb did not start"
    for name in Avmoni Avclnt; do
        [ -n "$display" ] || break
        mkdir -p "$gui/$name"
        (cd "$gui/$name" && DISPLAY=":$display" WINEDEBUG=+loaddll timeout 60 "$wine" \
            "C:\\Program Files\\AVIORA Monitors\\$name.exe" --exit-after 2 >/dev/null \
            2>"$gui/$name.loaded") || fail "$name.exe with its window ended with status $?"
        # Wine's trace names each loaded DLL with its path, backslashes doubled.
        for plugin in platforms/qwindows styles/qwindowsvistastyle; do
            pattern=$(printf '%s' "AVIORA Monitors/plugins/$plugin.dll" | sed 's#/#[\\\\]\\{1,2\\}#g')
            grep -q "$pattern" "$gui/$name.loaded" ||
                fail "$name.exe did not load plugins/$plugin.dll from its folder"
        done
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
else
    echo "no Xvfb: the windows are not opened"
fi

for entry in Avmoni.lnk Avclnt.lnk README.lnk "Uninstall AVIORA Monitors.lnk"; do
    [ -f "$menu/$entry" ] || fail "no Start-menu entry $entry"
done
[ -d "$work/Avmoni" ] && [ -d "$work/Avclnt" ] || fail "no working folders in $work"
registered=$(timeout 60 "$wine" reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r')
case $registered in
*'C:\Program Files\AVIORA Monitors\Uninstall.exe'*) ;;
*) fail "Add/Remove Programs does not name the uninstaller: $registered" ;;
esac

# The uninstaller hands over to a copy of itself and ends; the copy's end is the prefix's.
timeout 120 "$wine" "C:\\Program Files\\AVIORA Monitors\\Uninstall.exe" /S >/dev/null 2>&1 ||
    fail "the uninstaller ended with status $?"
timeout 120 wineserver -w
[ ! -e "$folder" ] || fail "left in Program Files: $(cd "$folder" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "left in the Start menu: $(cd "$menu" && find . | tr '\n' ' ')"
[ ! -e "$work" ] || fail "left in the public documents: $(cd "$work" && find . | tr '\n' ' ')"
if timeout 60 "$wine" reg query "$key" >/dev/null 2>&1; then
    fail "the key $key is still there"
fi
timeout 60 wineserver -w
# Anything else of the two in the prefix (the uninstaller's copy lives in the temporary folder).
left=$(cd "$prefix/drive_c" && find . -ipath '*aviora*' -o -iname '*nsu*.tmp' -o -iname 'Au_.exe' |
    sort)
echo "left after the uninstall: ${left:-nothing}"
case $left in
*'Program Files'* | *ProgramData*) fail "the uninstall left: $left" ;;
esac
[ "$failures" -eq 0 ]
