#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample bundle and runs the game headless
# for a fixed number of ticks, keeping its log and a screenshot of the last frame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
# Only the program, the local backend peer, the CDN server and the writers of the sample
# bundle and the sample CDN.
TV_TARGETS="brassfell backendpeer httpserve cdntree_sample tv_tcfpack guiwriter_sample datawriter_sample wavwriter_bank modelwriter_sample coursewriter_sample shotsaver imgfix_profilepic particlewriter_sample" \
  bash tools/build.sh "$out/main" -DTV_DEBUG_TOOLS=OFF

bundle="$out/sample-bundle"
docs="$out/sample-documents"
# The club run's bundle carries the clubs fixture's tables, as its player's data.
sample_clubs=0
[ "${TV_RUN:-}" = club ] && sample_clubs=1
# The tournament run's, the tournament fixture's tables, with the weekly instance (and the
# fixture player's entry in it) started an hour and a half ago.
tour_start=""
[ "${TV_RUN:-}" = tournament ] && tour_start=$(( $(date +%s) - 5400 ))
TV_SAMPLE_CLUBS="$sample_clubs" TV_SAMPLE_TOURNAMENT_START="$tour_start" \
  bash tools/make-sample-bundle.sh "$out/main" "$bundle"
# Every run is a first start on a fresh install: documents of an earlier run were made against
# an earlier bundle, whose manifest the data of this one may not match.
rm -rf "$docs"
mkdir -p "$docs"

# The local backend peer on a free port; the run's settings point the live game server at
# it and share its scrambling key.
settings="$out/run-settings.ini"
peer_out="$out/backendpeer.out"
# A key's first line wins, so the keys this run sets are left out of the copy.
drop=(-e "^backend.allow_loopback_http" -e "^update.cdn_primary" -e "^http.ca_file")
case "${TV_RUN:-}" in hole|swing|menus|club|tournament) drop+=(-e "^screen.width_points" -e "^screen.height_points" -e "^device.orientation");; esac
grep -v "${drop[@]}" SOURCE/PLATFORM/HOST/host-settings.ini > "$settings"
# TV_RUN=menus: a player who has played before, whom the login takes to the menus; the
# swing run's match plays under the match network that the menus run.
peer_args=()
case "${TV_RUN:-}" in menus|swing) peer_args+=(--returning);; esac
# TV_RUN=club: the clubs fixture's player, who owns a club with the cards and coins for its
# next level.
[ "${TV_RUN:-}" = club ] && peer_args+=(--clubs)
# TV_RUN=tournament: the tournament fixture's player, entered in the weekly cup's current
# instance, with a board of thirty rows.
[ "${TV_RUN:-}" = tournament ] && peer_args+=(--tournament-run "$tour_start")
"$out/main/tools/backendpeer/backendpeer" --settings "$settings" "${peer_args[@]}" > "$peer_out" &
peer_pid=$!
cdn_pid=""
trap 'kill "$peer_pid" $cdn_pid 2>/dev/null || true' EXIT
# Its URL comes once it listens: waited for while it runs (a loaded machine may take seconds
# to start it), at most a minute.
for _ in $(seq 1200); do [ -s "$peer_out" ] || ! kill -0 "$peer_pid" 2>/dev/null && break; sleep 0.05; done
peer_url="$(head -n 1 "$peer_out")"
case "$peer_url" in http://127.0.0.1:*/) ;; *) echo "backendpeer did not start"; exit 1;; esac
{
  echo "backend.env.GAMETARGET_LIVE.WEBG = $peer_url"
  echo "backend.allow_loopback_http = 1"
  if [ "${TV_RUN:-}" = hole ] || [ "${TV_RUN:-}" = swing ]; then
    # The hole run: the scene hole (Hole row 2) set up and framed from its tee, on a
    # landscape screen as in a match; no shot replay, which leaves the sky out.
    echo "debug.hole_scene = 2"
    echo "screen.width_points = 568"
    echo "screen.height_points = 320"
    echo "device.orientation = 3"
    # The swing run: two players, the turn banner, a scripted pull-back and release.
    if [ "${TV_RUN:-}" = swing ]; then echo "debug.swing_run = 1"; fi
  elif [ "${TV_RUN:-}" = menus ] || [ "${TV_RUN:-}" = club ] || [ "${TV_RUN:-}" = tournament ]; then
    # The club run: after the home, the overview of the upgradable club, its action, and
    # the upgrade pop-up's timeline.
    if [ "${TV_RUN:-}" = club ]; then echo "debug.club_run = 1"; fi
    # The tournament run: once the menus run, the weekly channel's card on its standings tab.
    if [ "${TV_RUN:-}" = tournament ]; then echo "debug.tournament_run = 1"; fi
    echo "screen.width_points = 568"
    echo "screen.height_points = 320"
    echo "device.orientation = 3"
  else
    # Replays the bundle's stored golden shot at start and logs whether it matched.
    echo "engine.shot_replay_test = 1"
  fi
  # The physics test: fixed shots on every hole once the tables are in; the log gives the
  # checksum of its text, its files go to tests/ in the documents folder.
  if [ "${TV_PHYSICS_TEST:-0}" = 1 ]; then echo "engine.physics_test = 1"; fi
} >> "$settings"
# The hole run shows the course environment: the terrain detail with the course's own
# grass, the colour map with the backdrop tint, and the overview map.
if [ "${TV_RUN:-}" = hole ] || [ "${TV_RUN:-}" = swing ]; then
  printf 'course_env.%s\n' "0 = 1" "2 = 1" "3 = 1" "5 = 1" >> "$settings"
fi
echo "backend peer: $peer_url (pid $peer_pid)"

# The sample CDN (packs 1 and 20 over the bundle's content) served over https on a free
# port; the game trusts the CA that the server made, through its settings only.
cdn="$out/sample-cdn"
cdn_out="$out/httpserve.out"
cdn_ca="$out/sample-cdn-ca.pem"
rm -rf "$cdn" "$cdn_out"
"$out/main/tools/tcfwriter/cdntree_sample" "$cdn" "$bundle/data.tcf"
"$out/main/tools/httpserver/httpserve" --root "$cdn" --ca-out "$cdn_ca" > "$cdn_out" &
cdn_pid=$!
for _ in $(seq 100); do [ -s "$cdn_out" ] && break; sleep 0.05; done
cdn_url="$(head -n 1 "$cdn_out")"
case "$cdn_url" in https://127.0.0.1:*) ;; *) echo "httpserve did not start"; exit 1;; esac
{
  echo "update.cdn_primary = $cdn_url/"
  echo "http.ca_file = $cdn_ca"
} >> "$settings"
echo "CDN: $cdn_url/ (pid $cdn_pid)"

# Ten seconds at the display's rate, so that the peer's and the CDN's answers arrive while
# the start-up waits for them: the login, the data files, the packs installed, and then the
# match network group (state 1031).
frames="${TV_FRAMES:-600}"
# The swing run plays the banners, the camera's flight and the swing after the login.
[ "${TV_RUN:-}" = swing ] && frames="${TV_FRAMES:-1200}"
# The club run waits for the home, opens the pop-ups and plays the upgrade's timeline.
[ "${TV_RUN:-}" = club ] && frames="${TV_FRAMES:-1500}"
# The tournament run waits for the menus, opens the card and waits for the board.
[ "${TV_RUN:-}" = tournament ] && frames="${TV_FRAMES:-1500}"
export ALSOFT_DRIVERS=null
shot="$out/screenshot.png"
[ "${TV_RUN:-}" = hole ] && shot="$out/hole.png"
[ "${TV_RUN:-}" = swing ] && shot="$out/swing-end.png"
[ "${TV_RUN:-}" = club ] && shot="$out/club-end.png"
[ "${TV_RUN:-}" = tournament ] && shot="$out/tournament.png"
# The start-up layer during login: a frame of each early tick, of which the one drawn right
# after the tick that set the loading bar to 55 % is kept as startup.png (a tick draws
# before its update pass).
early="$out/startup-frames"
rm -rf "$early" "$out/startup.png"
mkdir -p "$early"
early_shots=()
case "${TV_RUN:-}" in
  hole|tournament) ;;
  # Every eighth tick: the first one after the run logs its mid-pull becomes swing.png.
  swing) for f in $(seq 200 8 $((frames - 8))); do early_shots+=(--screenshot-at "$f:$early/$f.png"); done;;
  # Every fourth tick: the first one after the run logs its mid-timeline becomes club.png.
  club) for f in $(seq 300 4 $((frames - 4))); do early_shots+=(--screenshot-at "$f:$early/$f.png"); done;;
  *) for f in $(seq 2 60); do early_shots+=(--screenshot-at "$f:$early/$f.png"); done;;
esac
"$out/main/SOURCE/COMMON/app/brassfell" "$bundle" --documents "$docs" --settings "$settings" \
  --frames "$frames" --paced --screenshot "$shot" "${early_shots[@]}" | tee "$out/brassfell.log"
startup="$(awk -v dir="$early/" '{sub(/\r$/, "")} /^loading bar [0-9]+: 55%$/ {seen = 1; next}
  seen && index($0, "screenshot: " dir) == 1 && ++n == 2 {print $2; exit}' "$out/brassfell.log")"
if [ -n "$startup" ]; then cp "$startup" "$out/startup.png"; echo "start-up frame: $startup"; fi
if [ "${TV_RUN:-}" = swing ]; then
  rm -f "$out/swing.png"
  mid="$(awk -v dir="$early/" '{sub(/\r$/, "")} /^swing run: mid-pull$/ {seen = 1; next}
    seen && index($0, "screenshot: " dir) == 1 {print $2; exit}' "$out/brassfell.log")"
  if [ -n "$mid" ]; then cp "$mid" "$out/swing.png"; echo "mid-pull frame: $mid"; else echo "swing run: no mid-pull frame"; fi
fi
if [ "${TV_RUN:-}" = club ]; then
  rm -f "$out/club.png"
  mid="$(awk -v dir="$early/" '{sub(/\r$/, "")} /^club run: mid-timeline/ {seen = 1; next}
    seen && index($0, "screenshot: " dir) == 1 {print $2; exit}' "$out/brassfell.log")"
  if [ -n "$mid" ]; then cp "$mid" "$out/club.png"; echo "mid-timeline frame: $mid"; else echo "club run: no mid-timeline frame"; fi
fi
# Probes: in startup.png the bar's row, whose green fill should end 55 % of the way along
# the drawn bar; in the menus run's last frame the home layer's won box row, four slots.
probe() {
  python3 - "$@" <<'PROBE' || true
import struct, sys, zlib
mode = sys.argv[2]
data = open(sys.argv[1], "rb").read()
pos, idat, w, h = 8, b"", 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR": w, h, depth, colour = struct.unpack(">IIBB", body[:10])
    if kind == b"IDAT": idat += body
    pos += 12 + n
bpp = 4 if colour == 6 else 3
raw, rows, prev = zlib.decompress(idat), [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (w * bpp + 1)], bytearray(raw[y * (w * bpp + 1) + 1:(y + 1) * (w * bpp + 1)])
    for i in range(len(line)):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        p = a + b - c
        pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
        line[i] = (line[i] + (0, a, b, (a + b) // 2, pr)[f]) & 255
    rows.append(line)
    prev = line
def px(x, y): return tuple(rows[y][x * bpp:x * bpp + 3])
if mode == "home":
    # The slots' plates (0x2E5E86) on the light backdrop: a row crossing four runs of them.
    def slot(p): return abs(p[0] - 0x2E) < 12 and abs(p[1] - 0x5E) < 12 and abs(p[2] - 0x86) < 12
    found = None
    for y in range(h):
        runs, x = [], 0
        while x < w:
            if slot(px(x, y)):
                start = x
                while x < w and slot(px(x, y)): x += 1
                if x - start > 10: runs.append((start, x - 1))
            x += 1
        if len(runs) == 4: found = (y, runs); break
    if found: print("home probe: won box row at row %d, slots %s ok" % (found[0], " ".join("%d..%d" % r for r in found[1])))
    else: print("home probe: no won box row found")
    sys.exit(0)
def green(p): return p[1] > p[0] + 60 and p[1] > p[2] + 60
def grey(p): return all(225 <= v <= 240 for v in p)
best = None
for y in range(h):
    for x in range(w - 1):
        if green(px(x, y)) and grey(px(x + 1, y)):
            left, right = x, x + 1
            while left > 0 and green(px(left - 1, y)): left -= 1
            while right < w - 1 and grey(px(right + 1, y)): right += 1
            if x - left > 20 and right - x > 20: best = (y, left, x, right)
    if best: break
if not best:
    print("start-up probe: no loading bar fill found")
else:
    y, left, edge, right = best
    share = (edge + 1 - left) / (right + 1 - left)
    print("start-up probe: row %d, fill %d..%d of %d..%d, %.0f%% %s" % (y, left, edge, left, right, share * 100,
          "ok" if abs(share - 0.55) < 0.02 else "NOT 55%"))
PROBE
}
if [ -f "$out/startup.png" ]; then probe "$out/startup.png" startup; fi
if [ "${TV_RUN:-}" = menus ] && [ -f "$shot" ]; then probe "$shot" home; fi
rm -rf "$early"
# The peer's side: the calls it answered, in order.
grep "^backendpeer: " "$peer_out" | tee -a "$out/brassfell.log" || true
kill "$peer_pid" "$cdn_pid" 2>/dev/null || true
wait "$peer_pid" "$cdn_pid" 2>/dev/null || true
trap - EXIT
echo "log: $out/brassfell.log"
echo "screenshot: $shot"
if [ -f "$out/startup.png" ]; then echo "start-up screenshot: $out/startup.png"; fi
# Only this run's own frames: an earlier run's swing.png or club.png is not this one's.
if [ "${TV_RUN:-}" = swing ] && [ -f "$out/swing.png" ]; then echo "mid-pull screenshot: $out/swing.png"; fi
if [ "${TV_RUN:-}" = club ] && [ -f "$out/club.png" ]; then echo "mid-timeline screenshot: $out/club.png"; fi
