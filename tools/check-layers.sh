#!/usr/bin/env bash
# Lists every #include in SOURCE that goes up or sideways across the layers of
# SOURCE/layers.txt, and fails on any that SOURCE/layers-allow.txt does not name.
# Prints the count of upward includes, allowed and not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/SOURCE"
files="$(mktemp)"
trap 'rm -f "$files"' EXIT
find COMMON PLATFORM -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) | sort > "$files"

# Every quoted include as FILE<TAB>INCLUDED, then one awk pass: resolve the include
# against the file's folder, then the include roots (COMMON, PLATFORM); find the layer of
# both ends (the longest layers.txt folder holding each) and compare.
xargs grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' < "$files" |
  sed 's/^\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1\t\2/' |
  awk -F'\t' -v order=layers.txt -v allow=layers-allow.txt -v list="$files" '
    function layer(p,   f, best) {
      best = ""
      for (f in rank) if (index(p, f "/") == 1 && length(f) > length(best)) best = f
      return best
    }
    function norm(p,   n, i, parts, out, k) {
      n = split(p, parts, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0) { k--; continue }
        out[++k] = parts[i]
      }
      p = out[1]; for (i = 2; i <= k; i++) p = p "/" out[i]
      return p
    }
    BEGIN {
      n = 0
      while ((getline line < order) > 0) {
        sub(/#.*/, "", line)
        if (split(line, w, " ") == 0) continue
        for (i in w) rank[w[i]] = n
        n++
      }
      while ((getline line < allow) > 0) {
        sub(/#.*/, "", line)
        if (split(line, w, " ") < 3) continue
        allowed[w[1] " " w[3]] = 1
      }
      while ((getline line < list) > 0) exists[line] = 1
    }
    {
      file = $1; inc = $2
      dir = file; sub(/\/[^\/]*$/, "", dir)
      t = norm(dir "/" inc)
      if (!(t in exists)) { t = "COMMON/" inc; if (!(t in exists)) { t = "PLATFORM/" inc; if (!(t in exists)) next } }
      from = layer(file); to = layer(t)
      if (from == "" || to == "" || from == to || rank[to] < rank[from]) next
      up++
      if ((file " " inc) in allowed) { used++; print "allowed: " file " -> " inc }
      else { bad++; print "UPWARD: " file " -> " inc " (" from " includes " to ")" }
    }
    END {
      printf "check-layers: %d upward includes, %d allowed, %d not allowed\n", up, used, bad
      exit bad > 0
    }'
