#!/bin/sh
# Installs a built tree into a temporary prefix, checks that exactly the
# files the game ships are there, validates the desktop entry, the AppStream
# metainfo and the man page with whatever tools this machine has, then moves
# the installed tree and starts the game through a link to its launcher.
#
# usage: install_test.sh CMAKE BUILD_DIR BINDIR PROGRAM_DIR DATADIR MANDIR DOCDIR
# (the directories as the build's install rules name them, relative to the prefix)
set -u

if [ $# -ne 7 ]; then
    echo "usage: $0 CMAKE BUILD_DIR BINDIR PROGRAM_DIR DATADIR MANDIR DOCDIR" >&2
    exit 2
fi
cmake=$1 build=$2 bindir=$3 programdir=$4 datadir=$5 mandir=$6 docdir=$7
app_id=jp.rukimo.Rukimo

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
have() {
    command -v "$1" >/dev/null 2>&1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-install-test.XXXXXX") || exit 1
# Without links in it, so that it compares equal to what /proc reports.
work=$(cd -P "$work" && pwd) || exit 1
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install did not succeed"
    exit 1
fi

# The whole tree, not just a part of it: nothing from the build (libraries,
# tests, tools) may land in the player's prefix.
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/tree"
LC_ALL=C sort >"$work/expected" <<EOF
$bindir/rukimo
$programdir/rukimo
$programdir/Rukimo.html
$datadir/applications/$app_id.desktop
$datadir/metainfo/$app_id.metainfo.xml
$datadir/icons/hicolor/16x16/apps/$app_id.png
$datadir/icons/hicolor/22x22/apps/$app_id.png
$datadir/icons/hicolor/24x24/apps/$app_id.png
$datadir/icons/hicolor/32x32/apps/$app_id.png
$datadir/icons/hicolor/48x48/apps/$app_id.png
$datadir/icons/hicolor/64x64/apps/$app_id.png
$datadir/icons/hicolor/128x128/apps/$app_id.png
$datadir/icons/hicolor/scalable/apps/$app_id.svg
$mandir/man6/rukimo.6
$docdir/LICENSE
$docdir/OFL.txt
EOF
echo "Installed tree:"
sed 's/^/  /' "$work/tree"
if ! cmp -s "$work/tree" "$work/expected"; then
    fail "the installed tree differs from the expected one (- expected, + installed):"
    diff "$work/expected" "$work/tree" | grep '^[<>]' | sed 's/^</  -/; s/^>/  +/'
fi

for program in "$programdir/rukimo" "$bindir/rukimo"; do
    if ! { [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ]; }; then
        fail "$program is not an executable file"
    fi
done

launcher=$prefix/$bindir/rukimo
if [ -f "$launcher" ]; then
    [ "$(head -n 1 "$launcher")" = "#!/bin/sh" ] || fail "the launcher does not start with #!/bin/sh"
    sh -n "$launcher" || fail "the launcher is not valid sh"
    # A baked-in path would break the tree once it is moved.
    if grep -F -e "$prefix" -e "$build" "$launcher" >/dev/null; then
        fail "the launcher names the install prefix or the build directory"
    fi
fi

# Each icon is a PNG of the size its directory names.
for size in 16 22 24 32 48 64 128; do
    icon=$prefix/$datadir/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || continue
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "${size}x${size} icon is not a PNG"
    # Width and height are big-endian 32-bit numbers at bytes 16 and 20.
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
    [ "$dimensions" = "${size}x${size}" ] || fail "${size}x${size} icon is $dimensions"
done

svg=$prefix/$datadir/icons/hicolor/scalable/apps/$app_id.svg
if [ -f "$svg" ]; then
    # Letters set as text would look different wherever the font differs.
    grep -q '<text' "$svg" && fail "the scalable icon depends on a font (<text>)"
    if have xmllint; then
        xmllint --noout "$svg" || fail "the scalable icon is not well-formed XML"
    fi
fi

desktop=$prefix/$datadir/applications/$app_id.desktop
if [ -f "$desktop" ]; then
    for line in Type=Application Exec=rukimo Icon=$app_id Terminal=false; do
        grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    grep -q '^Categories=\(.*;\)\{0,1\}Game;' "$desktop" || fail "the desktop entry is not in Categories=Game;"
    grep -qx 'Exec=rukimo --no-time-limit' "$desktop" || fail "the desktop entry has no action without a time limit"
    if have desktop-file-validate; then
        echo "desktop-file-validate:"
        if ! desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1; then
            fail "desktop-file-validate rejects the desktop entry"
        fi
        if [ -s "$work/desktop.log" ]; then sed 's/^/  /' "$work/desktop.log"; else echo "  (no complaints)"; fi
        grep -q 'warning\|error' "$work/desktop.log" && fail "desktop-file-validate reports problems"
    else
        echo "desktop-file-validate not found: desktop entry not validated"
    fi
fi

metainfo=$prefix/$datadir/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
    if have appstreamcli; then
        echo "appstreamcli validate --no-net:"
        appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1
        status=$?
        sed 's/^/  /' "$work/metainfo.log"
        [ $status -eq 0 ] || fail "appstreamcli validate exited with $status"
        # Infos and pedantic notes are fine; warnings and errors are not.
        grep -q '^[EW]: ' "$work/metainfo.log" && fail "appstreamcli reports errors or warnings"
    else
        echo "appstreamcli not found: metainfo not validated"
    fi
fi

page=$prefix/$mandir/man6/rukimo.6
if [ -f "$page" ] && have man; then
    echo "man --warnings:"
    if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
        >/dev/null 2>"$work/man.log"; then
        fail "man could not format the man page"
    fi
    if [ -s "$work/man.log" ]; then
        sed 's/^/  /' "$work/man.log"
        fail "the man page formats with warnings"
    else
        echo "  (no warnings)"
    fi
fi

# The tree must work wherever it lies, and through a link to the launcher as
# a user might put in a directory on PATH.
moved=$work/moved
mv "$prefix" "$moved"
mkdir "$work/links"
ln -s "$moved/$bindir/rukimo" "$work/links/rukimo"
(cd "$moved" && find . | LC_ALL=C sort) >"$work/before-run"

runtime=$work/runtime
mkdir -m 700 "$runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime \
    "$work/links/rukimo" -platform offscreen >"$work/game.log" 2>&1 &
game_pid=$!

# The game waits for the player, so it must still be running after a while.
# By then the launcher has replaced itself with the real executable, which
# must be the moved one, started by its plain absolute path (as ps shows
# it) and given the arguments the launcher was given.
sleep 3
if kill -0 "$game_pid" 2>/dev/null; then
    if [ -r "/proc/$game_pid/exe" ]; then
        exe=$(readlink "/proc/$game_pid/exe")
        [ "$exe" = "$moved/$programdir/rukimo" ] ||
            fail "the launcher started $exe instead of $moved/$programdir/rukimo"
        argv0=$(tr '\0' '\n' <"/proc/$game_pid/cmdline" | head -n 1)
        [ "$argv0" = "$moved/$programdir/rukimo" ] || fail "the launcher started the game as $argv0"
        args=$(tr '\0' '\n' <"/proc/$game_pid/cmdline" | tail -n +2 | tr '\n' ' ')
        [ "$args" = "-platform offscreen " ] || fail "the game was given the arguments: $args"
    fi
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
else
    wait "$game_pid"
    status=$?
    game_pid=
    fail "the installed game ended by itself within 3 seconds (exit status $status)"
fi
echo "Output of the game:"
sed 's/^/  /' "$work/game.log"

# Starting alone writes nothing: no record.dat, nor anything else.
[ -e "$moved/$programdir/record.dat" ] && fail "starting the game created record.dat"
(cd "$moved" && find . | LC_ALL=C sort) >"$work/after-run"
if ! cmp -s "$work/before-run" "$work/after-run"; then
    fail "starting the game changed the installed tree:"
    diff "$work/before-run" "$work/after-run" | grep '^[<>]' | sed 's/^/  /'
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install test passed"
