#!/bin/sh
# Fails when an include points the wrong way between the layers under SRC:
# core includes nothing of ours outside core/ and no Qt; storage includes
# only the core's progress port and no Qt.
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
[ $status -eq 0 ] && echo "includes point one way"
exit $status
