#!/usr/bin/env bash
# Builds the sample bundle from the fixture writers: tools/make-sample-bundle.sh BUILD_DIR BUNDLE_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
bundle="$2"
rm -rf "$bundle"
mkdir -p "$bundle"
cp "$root/SOURCE/PLATFORM/HOST/host-settings.ini" "$bundle/host-settings.ini"
# The shader templates, as the bundle's text resources "vert" and "frag".
cp "$root/SOURCE/COMMON/render/shd/vert.txt" "$root/SOURCE/COMMON/render/shd/frag.txt" "$bundle/"

# data.tcf: the configuration files, the sound bank's tones and a small GUI definition.
tcfpack="$build/tools/tcfwriter/tv_tcfpack"
guisample="$build/tools/guiwriter/guiwriter_sample"
datasample="$build/tools/datawriter/datawriter_sample"
wavbank="$build/tools/wavwriter/wavwriter_bank"
modelsample="$build/tools/modelwriter/modelwriter_sample"
coursesample="$build/tools/coursewriter/coursewriter_sample"
shotsaver="$build/tools/shotsaver/shotsaver"
cdntree="$build/tools/tcfwriter/cdntree_sample"
for tool in "$tcfpack" "$guisample" "$datasample" "$wavbank" "$modelsample" "$coursesample" "$shotsaver" "$cdntree"; do
  if [ ! -x "$tool" ]; then
    echo "make-sample-bundle: $tool is missing; build the tree first" >&2
    exit 1
  fi
done
files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
"$datasample" "$files"
mkdir -p "$files/files/wav"
"$wavbank" "$files/files/wav" > /dev/null
"$guisample" "$files/sample.t3g" > /dev/null
# Models below "files/": the coin (skinned, animated, with levels of detail).
"$modelsample" "$files/files"
# The playable hole that the Hole table's first row names (mdl/hole1/...).
"$coursesample" "$files/files" --bundle
# Fonts: the free DejaVu and Noto Color Emoji faces of the system, with the description
# that the sample GUI's text element names. A missing font leaves the text undrawn.
fonts="$(mktemp -d)"
trap 'rm -rf "$files" "$fonts"' EXIT
fontargs=()
cat > "$fonts/main.t3t" <<'JSON'
{"size": 40, "linespacing": 44, "baselinefrac": 0.8, "strength": 0,
 "font": "DejaVuSans.ttf", "special0": "NotoColorEmoji.ttf"}
JSON
fontargs+=("files/fnt/main.t3t=$fonts/main.t3t")
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf; do
  if [ -f "$font" ]; then
    fontargs+=("files/fnt/$(basename "$font")=$font")
  else
    echo "make-sample-bundle: $font is missing (tools/install-deps.sh installs it)" >&2
  fi
done
"$tcfpack" -o "$bundle/data.tcf" --dir "$files" "${fontargs[@]}"
# The build's own manifest: data.tcf's files with their container checksums (data version
# 100; the sample CDN of cdntree_sample carries 101).
"$cdntree" --bundle-manifest "$bundle/data.tcf" "$bundle/origmanifest.xml"
# The sample hole's golden shot, simulated with the game's own steps over the bundle just
# made: the stored shot that the run's shot-replay test replays and compares.
"$shotsaver" "$bundle"
