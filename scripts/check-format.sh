#!/usr/bin/env bash
# Checks every C++ file git tracks against .clang-format, changing none.
# Lists the files clang-format would change and exits 1 when there is
# any; exits 2 when the check cannot run. CLANG_FORMAT names another
# clang-format than the one on PATH (the configuration is tuned to
# Debian's clang-format 14).
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" > /dev/null; then
    echo "check-format: $clang_format is not installed" >&2
    exit 2
fi
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "check-format: not a git checkout, so there is no list of tracked files" >&2
    exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
    if ! "$clang_format" --style=file --dry-run -Werror -- "$file" > /dev/null 2>&1; then
        # A configuration clang-format cannot read fails every file alike.
        if ! "$clang_format" --style=file --dump-config > /dev/null 2>&1; then
            echo "check-format: $clang_format cannot read .clang-format:" >&2
            "$clang_format" --style=file --dump-config 2>&1 > /dev/null | sed 's/^/  /' >&2 || true
            exit 2
        fi
        unformatted+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#unformatted[@]} > 0)); then
    echo "Not formatted with .clang-format (${#unformatted[@]} files):"
    printf '  %s\n' "${unformatted[@]}"
    echo "Format them with: $clang_format -i --style=file FILE..."
    exit 1
fi
echo "Every tracked C++ file is formatted with .clang-format."
