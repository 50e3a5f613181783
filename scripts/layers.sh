#!/usr/bin/env bash
# Checks that includes run downward: no file includes a header of a higher layer than its own, by
# the table in cmake/layers.txt. Prints each include that breaks the order and exits with 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
table=cmake/layers.txt
folders=$(awk '!/^#/ && NF == 2 { split($2, p, "/"); print p[1] }' "$table" | sort -u)
# shellcheck disable=SC2086
files=$(find $folders -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) | sort)
# shellcheck disable=SC2086
printf '%s\n' $files | awk -v table="$table" '
    BEGIN {
        while ((getline line < table) > 0) {
            if (line ~ /^#/ || split(line, f, " ") != 2) continue
            layer[f[2]] = f[1] + 0
        }
    }
    function layerOf(path,    best, len, p) {
        best = -1; len = 0
        for (p in layer)
            if ((path == p || index(path, p "/") == 1 || (index(path, p) == 1 && p ~ /[^\/]$/ && substr(path, length(p) + 1, 1) ~ /[._]/)) && length(p) > len) {
                best = layer[p]; len = length(p)
            }
        return best
    }
    FILENAME == "-" { known[$0] = 1; list[++n] = $0; next }
    END {
        bad = 0
        for (i = 1; i <= n; i++) {
            file = list[i]
            from = layerOf(file)
            while ((getline line < file) > 0) {
                if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
                inc = line; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
                if (!(inc in known)) continue
                to = layerOf(inc)
                if (to > from) {
                    printf "%s (layer %d) includes %s (layer %d)\n", file, from, inc, to
                    bad = 1
                }
            }
            close(file)
        }
        exit bad
    }' - && echo "layers: every include runs downward"
