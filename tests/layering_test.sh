#!/bin/sh
# Fails when an include points the wrong way between the layers under SRC:
# core includes nothing of ours outside core/ and no Qt; storage includes
# only the core's progress port and no Qt; the window includes, of the core,
# exactly the headers MAP lists between its two markers (each listed one is
# used, and no other).
# usage: layering_test.sh SRC MAP
set -u
src=$1
map=$2
status=0
bad() {
    echo "FAIL: $*"
    status=1
}
for f in "$src"/core/*; do
    grep -Hn '#include *<Q' "$f" && bad "$f includes Qt"
    grep -Hn '#include *"' "$f" | grep -v '#include *"core/' && bad "$f includes outside core/"
done
for f in "$src"/storage/*; do
    grep -Hn '#include *<Q' "$f" && bad "$f includes Qt"
    grep -Hn '#include *"' "$f" | grep -v -e '#include *"storage/' -e '#include *"core/progress_port\.h"' \
        && bad "$f includes more of the core than its progress port"
done

begin='<!-- core headers the window includes: begin -->'
end='<!-- core headers the window includes: end -->'
if ! grep -qF "$begin" "$map" || ! grep -qF "$end" "$map"; then
    bad "$map has no list of the core headers the window includes"
    exit 1
fi
listed=$(sed -n "\\|$begin|,\\|$end|p" "$map" | grep -o 'core/[a-z_]*\.h' | sort -u)
included=$(cat "$src"/window/* | grep -o '#include *"core/[a-z_]*\.h"' | grep -o 'core/[a-z_]*\.h' | sort -u)
for header in $included; do
    echo "$listed" | grep -qx "$header" || bad "the window includes $header, which $map does not list"
done
for header in $listed; do
    echo "$included" | grep -qx "$header" || bad "$map lists $header, which the window does not include"
done
for f in "$src"/window/*; do
    grep -Hn '#include *"' "$f" | grep -v -e '#include *"\(window\|storage\|core\)/[a-z_]*\.h"' \
        && bad "$f includes from outside the three layers"
done
[ $status -eq 0 ] && echo "includes point one way, and the window's use of the core is as the map says"
exit $status
