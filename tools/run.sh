#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample bundle and runs the game headless
# for a fixed number of ticks, keeping its log and a screenshot of the last frame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
# Only the program, the local backend peer and the writers of the sample bundle.
TV_TARGETS="brassfell backendpeer tv_tcfpack guiwriter_sample datawriter_sample wavwriter_bank modelwriter_sample coursewriter_sample shotsaver imgfix_profilepic" \
  bash tools/build.sh "$out/main"

bundle="$out/sample-bundle"
docs="$out/sample-documents"
bash tools/make-sample-bundle.sh "$out/main" "$bundle"
mkdir -p "$docs"

# The local backend peer on a free port; the run's settings point the live game server at
# it and share its scrambling key.
settings="$out/run-settings.ini"
peer_out="$out/backendpeer.out"
grep -v "^backend.allow_loopback_http" SOURCE/PLATFORM/HOST/host-settings.ini > "$settings"
"$out/main/tools/backendpeer/backendpeer" --settings "$settings" > "$peer_out" &
peer_pid=$!
trap 'kill "$peer_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$peer_out" ] && break; sleep 0.05; done
peer_url="$(head -n 1 "$peer_out")"
case "$peer_url" in http://127.0.0.1:*/) ;; *) echo "backendpeer did not start"; exit 1;; esac
{
  echo "backend.env.GAMETARGET_LIVE.WEBG = $peer_url"
  echo "backend.allow_loopback_http = 1"
  # Replays the bundle's stored golden shot at start and logs whether it matched.
  echo "engine.shot_replay_test = 1"
} >> "$settings"
echo "backend peer: $peer_url (pid $peer_pid)"

frames="${TV_FRAMES:-120}"
export ALSOFT_DRIVERS=null
"$out/main/SOURCE/COMMON/app/brassfell" "$bundle" --documents "$docs" --settings "$settings" \
  --frames "$frames" --screenshot "$out/screenshot.png" | tee "$out/brassfell.log"
kill "$peer_pid" 2>/dev/null || true
wait "$peer_pid" 2>/dev/null || true
trap - EXIT
echo "log: $out/brassfell.log"
echo "screenshot: $out/screenshot.png"
