#!/bin/sh
# SPDX-License-Identifier: MIT
# Puts the licence's SPDX line at the top of every tracked source file that
# lacks it (after a #! line, which must stay first).
#   scripts/spdx.sh           add the line where it is missing
#   scripts/spdx.sh --check   list the files without it; exit 1 if any
# Exits 77 outside a git checkout (a source tarball), where nothing is tracked.
set -eu
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "spdx: not a git checkout"; exit 77; }

readonly ID="SPDX-License-Identifier: MIT"

# The comment that starts a line in each kind of source file; empty for others.
comment_for() {
    case "$1" in
        *.cpp|*.hpp|*.h|*.hpp.in|*.rc.in) echo "//" ;;
        CMakeLists.txt|*/CMakeLists.txt|*.cmake|*.sh|*.py) echo "#" ;;
        *) echo "" ;;
    esac
}

has_line() {
    # First line, or second after a #! line.
    head -n 2 "$1" | awk -v id="$ID" 'NR == 1 && /^#!/ { next } { print (index($0, id) ? "yes" : "no"); exit }' | grep -q yes
}

check=false
[ "${1:-}" = "--check" ] && check=true
missing=0
# Tracked file names hold no newline; a name with blanks is read whole.
files=$(git ls-files)
while IFS= read -r file; do
    [ -f "$file" ] || continue
    mark=$(comment_for "$file")
    [ -n "$mark" ] || continue
    has_line "$file" && continue
    if $check; then
        echo "no SPDX line: $file"
        missing=1
        continue
    fi
    tmp=$(mktemp)
    if head -n 1 "$file" | grep -q '^#!'; then
        { head -n 1 "$file"; echo "$mark $ID"; tail -n +2 "$file"; } >"$tmp"
    else
        { echo "$mark $ID"; cat "$file"; } >"$tmp"
    fi
    # Writing through the old file keeps its mode: scripts stay executable.
    cat "$tmp" >"$file"
    rm -f "$tmp"
    echo "added: $file"
done <<EOF_FILES
$files
EOF_FILES
exit $missing
