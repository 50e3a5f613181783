#!/usr/bin/env bash
# Checks that includes and links run downward.
#
# Includes: no file includes a header of a higher layer than its own, by the table in
# cmake/layers.txt, which names folders only (an entry that is not a folder fails): a file's layer
# is that of the longest folder of the table its path begins with. Every include that names a file
# of the project counts, however it is written: "folder/file.h" from the root, "file.h" or
# "../folder/file.h" from the including file's folder, <folder/file.h> through the include path;
# each is resolved to the file it names.
#
# Links: the project's CMake library targets must not link each other round in a cycle. The link
# graph comes from `cmake --graphviz` on a tree configured as the Wine build (no build needed),
# kept in build-layers/ (ZUVO_LAYERS_BUILD names another). Any cycle fails.
#
# Prints each include that breaks the order and each cycle, and exits with 1 when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
table=cmake/layers.txt
status=0

# Every entry of the table is a folder: a file's layer comes from the folder it lies in.
entries=$(awk '!/^#/ && NF >= 2 { for (i = 2; i <= NF; i++) print $i }' "$table")
for entry in $entries; do
  if [ ! -d "$entry" ]; then
    echo "layers: $table names $entry, which is not a folder (the table names folders only)"
    status=1
  fi
done
# shellcheck disable=SC2086
for entry in $(printf '%s\n' $entries | sort | uniq -d); do
  echo "layers: $table names $entry more than once (a folder belongs to one layer)"
  status=1
done
[ $status -eq 0 ] || exit 1
# shellcheck disable=SC2086
folders=$(printf '%s\n' $entries | awk '{ split($0, p, "/"); print p[1] }' | sort -u)
# shellcheck disable=SC2086
files=$(find $folders -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) | sort)
# shellcheck disable=SC2086
printf '%s\n' $files | awk -v table="$table" '
    BEGIN {
        while ((getline line < table) > 0) {
            if (line ~ /^#/ || (count = split(line, f, " ")) < 2) continue
            for (k = 2; k <= count; k++) layer[f[k]] = f[1] + 0
        }
    }
    function layerOf(path,    best, len, p) {
        best = -1; len = 0
        for (p in layer)
            if ((path == p || index(path, p "/") == 1) && length(p) > len) {
                best = layer[p]; len = length(p)
            }
        return best
    }
    # The path without "." and ".." parts; "" when it climbs out of the root.
    function normal(path,    n, i, part, out, k) {
        n = split(path, part, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (part[i] == "" || part[i] == ".") continue
            if (part[i] == "..") { if (k == 0) return ""; k--; continue }
            out[++k] = part[i]
        }
        path = ""
        for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
        return path
    }
    function dirOf(path) { return sub(/\/[^\/]*$/, "", path) ? path : "" }
    FILENAME == "-" { known[$0] = 1; list[++n] = $0; next }
    END {
        bad = 0
        for (i = 1; i <= n; i++) {
            file = list[i]
            from = layerOf(file)
            dir = dirOf(file)
            while ((getline line < file) > 0) {
                if (line !~ /^[ \t]*#[ \t]*include[ \t]*["<]/) continue
                inc = line; sub(/^[^"<]*["<]/, "", inc); sub(/[">].*$/, "", inc)
                # A quoted name is looked for beside the including file first, then from the root
                # (the include path); an angle-bracket name only through the include path.
                target = ""
                if (line ~ /include[ \t]*"/) {
                    near = normal(dir == "" ? inc : dir "/" inc)
                    if (near in known) target = near
                }
                if (target == "") {
                    rooted = normal(inc)
                    if (rooted in known) target = rooted
                }
                if (target == "") continue
                to = layerOf(target)
                if (to > from) {
                    shown = (line ~ /include[ \t]*</ ? "<" inc ">" : "\"" inc "\"") (target == inc ? "" : " = " target)
                    printf "%s (layer %d) includes %s (layer %d)\n", file, from, shown, to
                    bad = 1
                }
            }
            close(file)
        }
        exit bad
    }' - && echo "layers: every include runs downward" || status=1

graph_dir=${ZUVO_LAYERS_BUILD:-build-layers}
if ! cmake -S . -B "$graph_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVO_WINE=ON -DZUVO_NATIVE_TESTS=OFF \
    --graphviz="$graph_dir/links.dot" >"$graph_dir.log" 2>&1; then
    echo "layers: the link graph could not be made (cmake failed, see $graph_dir.log)"
    exit 1
fi
rm -f "$graph_dir.log"
python3 - "$graph_dir/links.dot" <<'PY' || status=1
import re
import sys

names, kinds, links = {}, {}, {}
for line in open(sys.argv[1]):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+)', line)
    if m:
        names[m[1]] = m[2]
        kinds[m[2]] = m[3]
        continue
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if m:
        links.setdefault(names[m[1]], set()).add(names[m[2]])
# The libraries (static, shared, module, interface, object); programs and outside targets left out.
libs = {n for n, k in kinds.items() if k in ("octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon")}
graph = {n: sorted(d for d in links.get(n, ()) if d in libs) for n in sorted(libs)}

# Strongly connected sets (Tarjan), without recursion.
index, low, stack, on_stack, sets = {}, {}, [], set(), []
for start in graph:
    if start in index:
        continue
    work = [(start, 0)]
    while work:
        v, i = work.pop()
        if i == 0:
            index[v] = low[v] = len(index)
            stack.append(v)
            on_stack.add(v)
        if i < len(graph[v]):
            work.append((v, i + 1))
            w = graph[v][i]
            if w not in index:
                work.append((w, 0))
            elif w in on_stack:
                low[v] = min(low[v], index[w])
            continue
        if low[v] == index[v]:
            members = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                members.append(w)
                if w == v:
                    break
            if len(members) > 1 or v in graph[v]:
                sets.append(sorted(members))
        if work:
            parent = work[-1][0]
            low[parent] = min(low[parent], low[v])


def cycle_in(members):
    """One cycle through the set's first member, as a chain of links."""
    inside = set(members)
    first = members[0]
    seen, todo = {first: None}, [first]
    while todo:
        v = todo.pop(0)
        for w in graph[v]:
            if w == first:
                path = [v]
                while seen[path[-1]] is not None:
                    path.append(seen[path[-1]])
                return path[::-1] + [first]
            if w in inside and w not in seen:
                seen[w] = v
                todo.append(w)
    return members


# Each strongly connected set of targets (every target of a set reaches every other through links).
for members in sets:
    chain = " -> ".join(cycle_in(members))
    print("layers: link cycle: %s (e.g. %s)" % (" ".join(members), chain))
if sets:
    print("layers: %d link cycle(s)" % len(sets))
    sys.exit(1)
print("layers: no link cycle")
PY
exit $status
