#!/bin/sh
# Fails when an include points the wrong way between the layers under SRC:
# core includes nothing of ours outside core/ and no Qt; storage includes
# only the core's progress port and no Qt; the window enters the core only
# through its front door (handlers.h), the model it paints (form.h,
# game.h) and the read-only views of it (board_relations.h,
# keyboard_placement.h: what stands where, where the keys' focus is;
# announcement.h: what a screen reader is told of it), the ports it stands
# for (ports.h) and the one text helper it shows file names with
# (display_text.h).
# usage: layering_test.sh SRC
set -u
src=$1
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
window_may_include='#include *"\(window/[a-z_]*\.h\|storage/[a-z_]*\.h\|core/\(handlers\|form\|game\|announcement\|board_relations\|keyboard_placement\|ports\|display_text\)\.h\)"'
for f in "$src"/window/*; do
    grep -Hn '#include *"' "$f" | grep -v -e "$window_may_include" \
        && bad "$f reaches into the core past its front door, its model and its ports"
done
[ $status -eq 0 ] && echo "includes point one way"
exit $status
