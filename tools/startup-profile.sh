#!/usr/bin/env bash
# Runs the program N times on a bundle with --profile-startup and prints the median of each
# stage and of the first frame after EGL, with the lowest and highest beside it:
#   tools/startup-profile.sh PROGRAM BUNDLE [N] [extra program options...]
# (the sample bundle: tools/make-sample-bundle.sh BUILD_DIR BUNDLE). Each run starts on fresh
# documents, as a first start does. TV_PROFILE_CORE=c pins the runs to core c.
# --profile-floor as an extra option measures the floor: a GL context and one empty frame.
set -euo pipefail
prog="$1"
bundle="$2"
runs="${3:-15}"
shift $(( $# < 3 ? $# : 3 ))
mode=(--profile-startup)
for a in "$@"; do [ "$a" = --profile-floor ] && mode=(); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
[ -n "${TV_PROFILE_CORE:-}" ] && pin=(taskset -c "$TV_PROFILE_CORE")
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
for i in $(seq "$runs"); do
  rm -rf "$work/docs"
  mkdir -p "$work/docs"
  "${pin[@]}" "$prog" "$bundle" --documents "$work/docs" --frames 3 "${mode[@]}" "$@" > "$work/log" 2>&1 || true
  if ! tr -d '\r' < "$work/log" | grep "^startup profile:" > "$work/run$i"; then
    echo "startup-profile: run $i logged no profile" >&2
    tail -5 "$work/log" >&2
    exit 1
  fi
done
# One line per figure: its name and its values over the runs, sorted; the median is the middle one.
cat "$work"/run* | sed -n \
  -e 's/^startup profile: first frame drawn \([0-9.]*\) ms after the start$/total|\1/p' \
  -e 's/^startup profile: first frame drawn \([0-9.]*\) ms after EGL was up$/after EGL|\1/p' \
  -e 's/^startup profile:   \([A-Za-z][A-Za-z -]*[a-z]\) *\([0-9.]\{1,\}\) ms$/\1|\2/p' |
  awk -F'|' '
    { name=$1; if (!(name in n)) order[++k]=name; v[name, ++n[name]]=$2+0 }
    END {
      printf "%-16s %10s %10s %10s  (%d runs)\n", "stage", "median ms", "low", "high", n[order[1]]
      for (i = 1; i <= k; ++i) {
        name = order[i]; c = n[name]
        for (a = 1; a <= c; ++a) s[a] = v[name, a]
        for (a = 1; a <= c; ++a) for (b = a + 1; b <= c; ++b) if (s[b] < s[a]) { t = s[a]; s[a] = s[b]; s[b] = t }
        med = c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
        printf "%-16s %10.2f %10.2f %10.2f\n", name, med, s[1], s[c]
      }
    }'
