#!/usr/bin/env bash
# The run command: installs what is missing, builds, makes the sample bundle and plays the
# game headless against the local backend peer and CDN (127.0.0.1 only) for a fixed number
# of ticks, keeping its log and pictures in build/ (TV_BUILD_ROOT to put them elsewhere).
#
# Modes, TV_RUN=... (the last frame's picture after the colon):
#   (default)   the main road on a landscape 568 x 320 screen: the returning player starts
#               (the start-up frames, the loading bar, the login, the content packs
#               installing), walks home -> events -> tours, plays tour 1 in the match start
#               room against a second headless process (the opponent, scripted like the tour
#               run's second player) through the local relay, plays the hole, leaves the
#               result and comes home again: home.png, tours.png, room.png, hole.png,
#               result.png, home-again.png, screenshot.png (last); the opponent's log is
#               opponent.log. "menus" is the same run.
#   portrait    the returning player's start-up to the home screen on a portrait 320 x 568
#               screen: portrait.png
#   sample      the sample bundle's own screen (portrait) with the match HUD, the ball drawer
#               and a coin burst in flight, after replaying the stored golden shot: sample.png
#   hole        the scene hole framed from its tee, landscape: hole.png
#   swing       a shot played on that hole: swing.png (mid-pull), swing-end.png
#   match       a local match of two scripted players on that hole, from its content to the
#               result: match-flight.png (the first drive in the air), hud.png (the first
#               putt aimed: the HUD and its putting guide), match.png (5 s into the result),
#               match-end.png
#   club        the home, then a club's upgrade pop-up: club.png (mid-timeline), club-end.png
#   tournament  the menus, then the weekly cup's card on its standings tab: tournament.png
#   box         the home, then the sample's gem chest in the box purchase pop-up: box.png
#   chest       the home, then a won chest collected, dropped, tapped open and revealed:
#               chest.png (the second club card mid-flip), chest-end.png
#   equipment   the home, then the clubs, balls and bag screens in turn, 3 s each: clubs.png,
#               balls.png, bags.png (2 s into each), equipment.png
#   realtime    two game processes, Ann's and Bob's (each its own documents, settings and
#               log realtime-0.log, realtime-1.log), meet through the local relay (lobby and
#               room server, tools/relaypeer/match.script) in a private room and play the
#               sample hole with scripted swings: realtime-0.png, realtime-1.png (each
#               process's view of its opponent aiming), realtime-0-end.png, realtime-1-end.png;
#               a closing line per process, and the run's own, which says whether the two
#               logs agree on the winner
#               (TV_RELAY_UDP=0: the relay serves TCP only, and both processes fall back to it)
#   replay      the returning player replays a stored shot as a player does: from the home
#               screen the stored shots screen (its recent games, from the backend peer), a tap
#               on the shot's game and one on the shot's replay button, the shot's file
#               (tools/replaywriter) from the local CDN as replays/Id.json, the recorded drive
#               on the scene hole, then the screen the replay started from: replay.png (the
#               recorded shot in the air, 0.75 s after the flight camera turned to the ball)
#   tour        two returning players' processes (tour-0.log, tour-1.log), each walking home ->
#               events -> tours and playing tour 1, meet in the match start room through the
#               local relay and play the hole: tours-0.png, tours-1.png (each process's
#               tours screen as it plays tour 1), room-0.png (process 0's room, the opponent's
#               card in, during the pot's count), tour-0-end.png, tour-1-end.png; a closing
#               line per process with the last stage it reached (until the tours screens
#               land, the tours screen), and the run's own
#   clanchat    a returning player who is a member of the backend peer's fixture clan opens
#               the clan chat as a player does: from the home screen a tap on the clan tab,
#               the clan screen, a tap on its chat button (and on the chat consent's continue
#               when it shows), while the local relay's scripted member
#               (tools/relaypeer/clanchat.script) posts its history of every message kind and
#               then a line: clanchat.png (the chat 3 s after that line came, or after the
#               history when the line does not come), clanchat-end.png; what the member
#               received is clanchat-member.txt
# Every mode also writes, of the stages it passes: start.png (the first frame), startup.png
# (the loading bar at 55 %), home.png (the home screen 1.5 s after the menus start; in the
# club run, before its pop-up) and run-sheet.png, all of them labelled in one picture. The
# log (brassfell.log) ends with one line that says what the run reached ("run: reached ...
# in N frames, M calls answered, E errors"). TV_FRAMES=N changes the number of ticks;
# TV_PHYSICS_TEST=1 adds the physics test. TV_RUN_ARGS="..." adds options to the program's
# run (--profile-frames, --profile-startup).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mode="${TV_RUN:-road}"
case "$mode" in
  road|menus) mode=road;;
  portrait|sample|hole|swing|match|club|tournament|box|chest|equipment|realtime|tour|replay|clanchat) ;;
  *) echo "run: no mode \"$mode\" (menus or none, portrait, sample, hole, swing, match, club, tournament, box, chest, equipment, realtime, tour, replay, clanchat)"; exit 2;;
esac
bash tools/install-deps.sh
out="${TV_BUILD_ROOT:-$root/build}"
mkdir -p "$out"
# Only the program, the local peers, the sheet and probe tool and the writers of the sample
# bundle and the sample CDN and the local relay.
targets="brassfell backendpeer httpserve runsheet cdntree_sample tv_tcfpack guiwriter_sample datawriter_sample wavwriter_bank modelwriter_sample coursewriter_sample shotsaver imgfix_profilepic particlewriter_sample"
targets="$targets relaypeer"
[ "$mode" = replay ] && targets="$targets replaywriter"
# TV_RUN_CONFIGURE: the build's cmake options; set empty, a build of one's own linked in as
# $TV_BUILD_ROOT/main keeps its own.
TV_TARGETS="$targets" bash tools/build.sh "$out/main" ${TV_RUN_CONFIGURE--DTV_DEBUG_TOOLS=OFF}

bundle="$out/sample-bundle"
docs="$out/sample-documents"
# The club and equipment runs' bundle carries the clubs fixture's tables, as its player's data.
sample_clubs=0
case "$mode" in club|equipment) sample_clubs=1;; esac
# The tournament run's, the tournament fixture's tables, with the weekly instance (and the
# fixture player's entry in it) started an hour and a half ago.
tour_start=""
[ "$mode" = tournament ] && tour_start=$(( $(date +%s) - 5400 ))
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
drop=(-e "^backend.allow_loopback_http" -e "^update.cdn_primary" -e "^http.ca_file" -e "^social.graph_url")
[ "$mode" != sample ] && drop+=(-e "^screen.width_points" -e "^screen.height_points" -e "^device.orientation")
grep -v "${drop[@]}" SOURCE/PLATFORM/HOST/host-settings.ini > "$settings"
# The road: a player who has played before, whom the login takes to the menus; the swing
# and match runs' matches play under the match network that the menus run.
peer_args=()
case "$mode" in road|portrait|swing|match|box|chest|realtime|tour|replay|clanchat) peer_args+=(--returning);; esac
# The clan chat run: the returning player in the fixture clan, the chat's calls answered.
[ "$mode" = clanchat ] && peer_args+=(--clan-chat)
# The replay run: one stored shot, a drive of the rival's on the scene hole (hole 2 of tour 1)
# recorded as its client sent it: aiming (shot 4, in the wind, at the aim point the shot
# flies to) from Sequence 10, the shot's words at 80 (keys 10-57, floats by their bits), its
# flight to 140. Its file goes to the CDN below; its row answers Shot/GetByUser. The drive is
# a perfect swing down the pin line, 115 m out with the wind behind it: it carries to the green,
# meets the flagstick and rolls back to rest on the fairway near 84 m. The launch flies to the
# recorded target, whatever the swing word says (its miss is already in the target); with the
# sample's driver and surfaces a zero-spin drive that misses the flagstick rolls off the
# course's far end at y 150.
replay_shot="run-Shot_1"
if [ "$mode" = replay ]; then
  desc="$out/replay-shot.txt"
  {
    echo "id $replay_shot"; echo "game run-game"; echo "tier 1"; echo "hole 2"; echo "taker 0"; echo "mode 1"
    echo "player 0 userid us-east-1:rival"; echo "player 0 name Rival"; echo "player 0 score 1"; echo "player 0 level 9"
    echo "player 1 userid us-east-1:someone"; echo "player 1 name Ann"; echo "player 1 score 1"; echo "player 1 level 7"
    echo "club Club=2 ClubUpgradeLevel=1 ClubPower=100 Accuracy=70 LoftAngle=14 Curve=140 DefaultArcAngle=30 OverpowerArcAngle=45 OverPowerMeters=20 NeedleSpeedMod=1"
    echo "ball_set 1"
    # Each aiming item carries the aim (key 40 on: 46-48 are the aim point's bits).
    for s in $(seq 10 79); do echo "item $s 1=105 49=4 35=0 36=1 40=0 46=f:0 47=f:110 48=f:0"; done
    # As the live launch fills them: target (0, 110, 0), the ball where the tee holds it
    # (0, -5, 0.25), lie 2, club 2, no spin angle (a perfect swing: swing 0), no chosen spin,
    # the spin scale 200, ball 1; then the driver's ClubData row (accuracy 70, spins 0, curve
    # 140, range 200, arc 30, marker 0, needle 1), ball 1's attributes (none), no path bounce,
    # the wind (0, 1), the frame rates 30/60/58 and bag number 2.
    words="f:0 f:110 f:0 f:0 f:-5 f:0.25 f:2 0 0 0 2 f:0 f:0 f:0 f:200 1 f:0 f:0"
    words="$words 70 0 0 140 200 30 0 f:1 $(printf '0 %.0s' $(seq 26 40)) f:0"
    words="$words f:0 f:1 f:30 f:60 f:58 2"
    line="item 80 1=107" k=10
    for w in $words; do line="$line $k=$w"; k=$(( k + 1 )); done
    echo "$line"
    for s in $(seq 81 140); do echo "item $s 1=109"; done
  } > "$desc"
  rm -rf "$out/replay-store"
  "$out/main/tools/replaywriter/replaywriter" "$desc" "$out/replay-store" "" replays "$out/replay-row.json" > /dev/null
  peer_args+=(--shots "$out/replay-row.json")
fi
# The chest run's collect answers with the chest's rewards.
[ "$mode" = chest ] && peer_args+=(--chest)
# The backend signs lobby tokens with the key the local relay checks them with: made here
# for this run only. Every run has the relay, since the game joins its lobby once the menus
# run; the realtime run's first two logins get Ann and Bob.
relay_key="$out/realtime-relay.key"
rm -f "$relay_key"
(umask 077; head -c 32 /dev/urandom | base64 > "$relay_key")
peer_args+=(--key-file "$relay_key")
case "$mode" in road|realtime|tour) peer_args+=(--realtime-users);; esac
# The club run: the clubs fixture's player, who owns a club with the cards and coins for its
# next level.
case "$mode" in club|equipment) peer_args+=(--clubs);; esac
# The tournament run: the tournament fixture's player, entered in the weekly cup's current
# instance, with a board of thirty rows.
[ "$mode" = tournament ] && peer_args+=(--tournament-run "$tour_start")
"$out/main/tools/backendpeer/backendpeer" --settings "$settings" "${peer_args[@]}" > "$peer_out" &
peer_pid=$!
cdn_pid="" relay_pid=""
trap 'kill "$peer_pid" $cdn_pid $relay_pid 2>/dev/null || true' EXIT
# Its URL comes once it listens: waited for while it runs (a loaded machine may take seconds
# to start it), at most a minute.
for _ in $(seq 1200); do [ -s "$peer_out" ] || ! kill -0 "$peer_pid" 2>/dev/null && break; sleep 0.05; done
peer_url="$(head -n 1 "$peer_out")"
case "$peer_url" in http://127.0.0.1:*/) ;; *) echo "backendpeer did not start"; exit 1;; esac
{
  echo "backend.env.GAMETARGET_LIVE.WEBG = $peer_url"
  echo "backend.allow_loopback_http = 1"
  case "$mode" in
    portrait)
      echo "screen.width_points = 320"
      echo "screen.height_points = 568"
      echo "device.orientation = 1";;
    sample)
      # Replays the bundle's stored golden shot at start and logs whether it matched.
      echo "engine.shot_replay_test = 1";;
    *)
      echo "screen.width_points = 568"
      echo "screen.height_points = 320"
      echo "device.orientation = 3";;
  esac
  # The hole run: the scene hole (Hole row 2) set up and framed from its tee, as in a match;
  # no shot replay, which leaves the sky out. The swing run: two players, the turn banner, a
  # scripted pull-back and release.
  case "$mode" in hole|swing) echo "debug.hole_scene = 2";; esac
  [ "$mode" = swing ] && echo "debug.swing_run = 1"
  # The match run: two scripted players from the hole's content (2137) to the result.
  [ "$mode" = match ] && echo "debug.match_run = 1"
  # The club run: after the home, the overview of the upgradable club, its action, and the
  # upgrade pop-up's timeline. The tournament run: once the menus run, the weekly channel's
  # card on its standings tab.
  [ "$mode" = club ] && echo "debug.club_run = 1"
  [ "$mode" = tournament ] && echo "debug.tournament_run = 1"
  # The box run: after the home, the gem chest's purchase pop-up, left open.
  [ "$mode" = box ] && echo "debug.box_run = 1"
  # The chest run: after the home, a won chest opened and revealed up to its second club card.
  [ "$mode" = chest ] && echo "debug.chest_run = 1"
  # The equipment run: after the home, the clubs, balls and bag screens in turn.
  [ "$mode" = equipment ] && echo "debug.equipment_run = 1"
  # The replay run: after the home, the stored shot replayed.
  [ "$mode" = replay ] && printf 'debug.replay_run = 1\ndebug.replay_run_shot = %s\n' "$replay_shot"
  # The clan chat run: after the home, the clan tab, the clan screen and its chat.
  [ "$mode" = clanchat ] && echo "debug.clanchat_run = 1"
  # The physics test: fixed shots on every hole once the tables are in; the log gives the
  # checksum of its text, its files go to tests/ in the documents folder.
  if [ "${TV_PHYSICS_TEST:-0}" = 1 ]; then echo "engine.physics_test = 1"; fi
  # The help desk stand-in's inbox holds its sample messages (long UTF-8 bodies).
  echo "support_desk.sample_inbox = 1"
} >> "$settings"
# The hole run shows the course environment: the terrain detail with the course's own
# grass, the colour map with the backdrop tint, and the overview map.
case "$mode" in road|hole|swing|match|realtime|tour|replay) printf 'course_env.%s\n' "0 = 1" "2 = 1" "3 = 1" "5 = 1" >> "$settings";; esac
echo "backend peer: $peer_url (pid $peer_pid)"

# The local relay: a name server and one region's master and game server on free ports,
# whose rooms of two run the match script; the game finds it through its name server's
# address.
relay_out="$out/relaypeer.out"
rm -f "$relay_out"
relay_args=(--lobby --room-server tools/relaypeer/match.script --key-file "$relay_key")
# TV_RELAY_UDP=0: the relay serves TCP only, and the game falls back to it.
[ "${TV_RELAY_UDP:-1}" = 0 ] && relay_args+=(--udp-off)
# The clan chat run: the relay's chat too, with the fixture clan's scripted member.
[ "$mode" = clanchat ] && rm -f "$out/clanchat-member.txt" &&
  relay_args+=(--chat --chat-clan fixture-clan-0001 --chat-script tools/relaypeer/clanchat.script --chat-record "$out/clanchat-member.txt")
"$out/main/tools/relaypeer/relaypeer" "${relay_args[@]}" > "$relay_out" 2>&1 &
relay_pid=$!
for _ in $(seq 1200); do grep -q "^relaypeer: name server: " "$relay_out" 2>/dev/null || ! kill -0 "$relay_pid" 2>/dev/null && break; sleep 0.05; done
name_server="$(sed -n 's/^relaypeer: name server: udp \(127\.0\.0\.1:[0-9]*\) .*/\1/p' "$relay_out" | head -n 1)"
[ -n "$name_server" ] || name_server="$(sed -n 's/^relaypeer: name server: udp off tcp \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$relay_out" | head -n 1)"
[ -n "$name_server" ] || { echo "relaypeer did not start"; cat "$relay_out"; exit 1; }
echo "relay.name_server = $name_server" >> "$settings"
if [ "$mode" = clanchat ]; then
  chat_server="$(sed -n 's/^relaypeer: chat name server: udp \(127\.0\.0\.1:[0-9]*\) .*/\1/p' "$relay_out" | head -n 1)"
  [ -n "$chat_server" ] || { echo "relaypeer's chat did not start"; cat "$relay_out"; exit 1; }
  echo "chat.name_server = $chat_server" >> "$settings"
fi
echo "local relay: name server $name_server (pid $relay_pid)"

# The sample CDN (packs 1 and 20 over the bundle's content) served over https on a free
# port; the game trusts the CA that the server made, through its settings only.
cdn="$out/sample-cdn"
cdn_out="$out/httpserve.out"
cdn_ca="$out/sample-cdn-ca.pem"
rm -rf "$cdn" "$cdn_out"
"$out/main/tools/tcfwriter/cdntree_sample" "$cdn" "$bundle/data.tcf"
# The fixture players' profile pictures, which the game asks the social graph for by their
# ids: served by the CDN under graph/ (the peer's boards give every second rank an id,
# 100000 + rank, up to the tournament's thirty rows; the own player and friend "200" too).
for id in $(seq 100002 2 100030) 200 10000000000001; do
  mkdir -p "$cdn/graph/$id"
  "$out/main/tools/imgfix/imgfix_profilepic" "$cdn/graph/$id/picture" "$(printf '%02X%02X%02X' $(( 96 + id * 37 % 160 )) $(( 96 + id * 61 % 160 )) $(( 96 + id * 89 % 160 )))"
done
# The replay run's stored shot, where the replay storage settings below find it.
[ "$mode" = replay ] && cp -r "$out/replay-store/replays" "$cdn/"
"$out/main/tools/httpserver/httpserve" --root "$cdn" --ca-out "$cdn_ca" > "$cdn_out" &
cdn_pid=$!
for _ in $(seq 100); do [ -s "$cdn_out" ] && break; sleep 0.05; done
cdn_url="$(head -n 1 "$cdn_out")"
case "$cdn_url" in https://127.0.0.1:*) ;; *) echo "httpserve did not start"; exit 1;; esac
{
  echo "update.cdn_primary = $cdn_url/"
  echo "http.ca_file = $cdn_ca"
  echo "social.graph_url = $cdn_url/graph"
  # The replay files' storage: the local CDN, bucket "replays" (no prefix for this
  # environment).
  if [ "$mode" = replay ]; then echo "replay.host = $cdn_url/"; echo "replay.bucket = replays"; fi
} >> "$settings"
echo "CDN: $cdn_url/ (pid $cdn_pid)"

# Ten seconds at the display's rate, so that the peer's and the CDN's answers arrive while
# the start-up waits for them: the login, the data files, the packs installed, and then the
# match network group (state 1031) and the menus.
frames="${TV_FRAMES:-600}"
# The swing run plays the banners, the camera's flight and the swing after the login; the
# club run waits for the home, opens the pop-ups and plays the upgrade's timeline; the
# tournament run waits for the menus, opens the card and waits for the board; the match run
# plays two turns with their flights and 5 s of the result.
case "$mode" in swing) frames="${TV_FRAMES:-1200}";; replay) frames="${TV_FRAMES:-2400}";; clanchat) frames="${TV_FRAMES:-2400}";; club|tournament|box|chest) frames="${TV_FRAMES:-1500}";; equipment) frames="${TV_FRAMES:-1200}";; match) frames="${TV_FRAMES:-4200}";; realtime) frames="${TV_FRAMES:-6000}";; road) frames="${TV_FRAMES:-7200}";; tour) frames="${TV_FRAMES:-9000}";; esac
export ALSOFT_DRIVERS=null

# ---- The two-process runs (realtime, tour and the road) ----
pair_logs=() pair_docs=() pair_ends=() pair_marks0=() pair_shots=()
# The tick at which a log first marks a line ($1 the log, $2 the line); empty when never.
mark_tick_in() { sed -n "s/^run mark: \"$(printf '%s' "$2" | sed 's/[][\\.*^$/]/\\&/g')\" at tick \([0-9]*\)$/\1/p" "$1" | head -n 1; }
# A process's errors: its log's error lines ($1), and one more for a failed exit ($2).
pair_errors() {
  local errors
  errors="$(grep -Ei 'FAILED$|^HTTP .*: status ([45][0-9][0-9]|0)\b|error|failed|cannot|could not|gave up' "$1" |
    grep -vc 'error word 0$' || true)"
  [ "$2" = 0 ] || errors=$(( errors + 1 ))
  echo "$errors"
}
# Starts processes 0 and 1 of the run $1 (files $out/$1-*), each marking the goals' lines
# ("log line|name", after the first five arguments) and taking $out/$5-N.png $4 frames
# after its line $3; $2 prints process N's own settings. The second starts once the backend
# has logged the first in (so that the first is Ann), at most a minute later. Sets pids,
# and logs and ends (each process's log and last frame). A run may name its own files in
# pair_logs, pair_docs and pair_ends, give process 0 more marks in pair_marks0, and both
# processes more frames in pair_shots ("log line|ticks after it|name": $out/name-N.png).
launch_pair() {
  local name="$1" settings_of="$2" shot_line="$3" shot_delay="$4" shot_name="$5" n g docs_n settings_n
  shift 5
  local marks_n line after file
  pids=() logs=() ends=()
  for n in 0 1; do
    docs_n="${pair_docs[$n]:-$out/$name-documents-$n}"
    rm -rf "$docs_n" && mkdir -p "$docs_n"
    settings_n="$out/$name-settings-$n.ini"
    cp "$settings" "$settings_n"
    "$settings_of" "$n" >> "$settings_n"
    logs[n]="${pair_logs[$n]:-$out/$name-$n.log}" ends[n]="${pair_ends[$n]:-$out/$name-$n-end.png}"
    rm -f "$out/$shot_name-$n.png" "${ends[$n]}"
    marks_n=()
    for g in "$@"; do marks_n+=(--mark "${g%%|*}"); done
    [ -n "$shot_line" ] && marks_n+=(--shot-after "$shot_line" "$shot_delay:$out/$shot_name-$n.png")
    [ "$n" = 0 ] && marks_n+=("${pair_marks0[@]}")
    for g in "${pair_shots[@]}"; do
      IFS='|' read -r line after file <<< "$g"
      rm -f "$out/$file-$n.png"
      marks_n+=(--shot-after "$line" "$after:$out/$file-$n.png")
    done
    "$prog" "$bundle" --documents "$docs_n" --settings "$settings_n" --frames "$frames" --paced \
      --screenshot "${ends[$n]}" "${marks_n[@]}" ${TV_RUN_ARGS:-} > "${logs[$n]}" 2>&1 &
    pids+=($!)
    # The game processes end with the run, as its peers do (a stopped run leaves none behind).
    trap 'kill "$peer_pid" $cdn_pid $relay_pid '"${pids[*]}"' 2>/dev/null || true' EXIT
    if [ "$n" = 0 ]; then
      for _ in $(seq 1200); do grep -q "^backendpeer: User/Login" "$peer_out" && break; kill -0 "${pids[0]}" 2>/dev/null || break; sleep 0.05; done
    fi
  done
}
# Waits for both processes (their exit statuses in statuses), counts the backend's answered
# calls (calls) and stops the servers.
finish_pair() {
  local p s
  statuses=()
  for p in "${pids[@]}"; do s=0; wait "$p" || s=$?; statuses+=("$s"); done
  calls="$(grep -c "^backendpeer: " "$peer_out" || true)"
  kill "$peer_pid" "$cdn_pid" "$relay_pid" 2>/dev/null || true
  wait "$peer_pid" "$cdn_pid" "$relay_pid" 2>/dev/null || true
  trap - EXIT
}

# ---- The realtime run: two processes, one match ----
if [ "$mode" = realtime ]; then
  room="run$(date +%s)"
  prog="$out/main/SOURCE/COMMON/app/brassfell"
  # The stages each process reaches, furthest last ("log line|how the closing line names it").
  rt_goals=("realtime run: in the room|the room" "realtime run: set-up read|the set-up read"
            "realtime run: first turn|the first turn" "realtime run: opponent aiming|the opponent aiming"
            "realtime run: hole over|the hole's end" "realtime run: winner|the winner")
  # Process 0 makes the room (Ann, the first login); process 1 joins it by name (Bob).
  rt_settings() {
    echo "debug.realtime_run = $room"
    if [ "$1" = 0 ]; then echo "debug.realtime_create = 1"; fi
  }
  # The opponent aiming: 8 s after its turn shows here, the turn's banner and camera are
  # over and the opponent stands aimed (its drive lingers 10 s).
  launch_pair realtime rt_settings "realtime run: opponent aiming" 480 realtime "${rt_goals[@]}"
  echo "realtime run: room \"$room\", processes ${pids[*]}, $frames frames each; logs $out/realtime-0.log, $out/realtime-1.log"
  finish_pair
  failed=0 winners=() reached_n=() sheet=()
  for n in 0 1; do
    log_n="$out/realtime-$n.log"
    sed -i 's/\r$//' "$log_n"
    reached="" reached_at="" count=0
    for g in "${rt_goals[@]}"; do
      t="$(mark_tick_in "$log_n" "${g%%|*}")"
      [ -n "$t" ] && reached="${g#*|}" reached_at="$t" && count=$(( count + 1 ))
    done
    reached_n+=("$count")
    errors="$(pair_errors "$log_n" "${statuses[$n]}")"
    [ -f "$out/realtime-$n-end.png" ] && probe_out="$("$out/main/tools/runsheet/runsheet" probe bands "$out/realtime-$n-end.png" || true)" &&
      echo "$probe_out" | tee -a "$log_n" && case "$probe_out" in *FAILED) errors=$(( errors + 1 ));; esac
    name="$(sed -n 's/^realtime run: set-up read: \(.*\) (seat 0) and \(.*\) (seat 1)$/\1 \2/p' "$log_n" | head -n 1)"
    seat="$(sed -n 's/^realtime run: in the room ".*" as seat \(-\{0,1\}[0-9]*\)$/\1/p' "$log_n" | head -n 1)"
    who="process $n"
    [ -n "$seat" ] && [ -n "$name" ] && who="process $n ($(echo "$name" | cut -d' ' -f$(( seat + 1 ))), seat $seat)"
    winners+=("$(sed -n 's/^realtime run: winner \(-\{0,1\}[0-9]*\) .*/\1/p' "$log_n" | head -n 1)")
    last="$(grep '^realtime run: netPhase ' "$log_n" | tail -n 1 | sed 's/^realtime run: //')" || last=""
    if [ -n "$reached" ]; then
      line="run: $who reached $reached in $reached_at frames${last:+ (last: $last)}, $errors errors"
    else
      line="run: $who reached nothing it looks for in $frames frames${last:+ (last: $last)}, $errors errors"
    fi
    [ -n "$reached" ] && [ "$errors" = 0 ] || failed=1
    echo "$line" | tee -a "$log_n"
    closing+=("$line")
    [ -f "$out/realtime-$n.png" ] && sheet+=("process $n: the opponent aiming ($(t="$(mark_tick_in "$log_n" "realtime run: opponent aiming")"; [ -n "$t" ] && echo "tick $(( t + 480 ))" || echo "tick ?"))=$out/realtime-$n.png")
    [ -f "$out/realtime-$n-end.png" ] && sheet+=("process $n: last frame (tick $frames)=$out/realtime-$n-end.png")
  done
  grep "^backendpeer: " "$peer_out" > "$out/realtime-backend.log" || true
  room_winner="$(sed -n "s/.*room $room winner \(-\{0,1\}[0-9]*\).*/\1/p" "$relay_out" | head -n 1)"
  if [ -n "${winners[0]}" ] && [ "${winners[0]}" = "${winners[1]}" ]; then
    verdict="the two logs agree on the winner, seat ${winners[0]}${room_winner:+ (the room server: $room_winner)}"
    [ -n "$room_winner" ] && [ "$room_winner" != "${winners[0]}" ] && verdict="$verdict FAILED" && failed=1
  elif [ -n "${winners[0]}${winners[1]}" ]; then
    verdict="the logs disagree on the winner (${winners[0]:-none} and ${winners[1]:-none}) FAILED"
    failed=1
  else
    # The furthest both reached.
    least=$(( reached_n[0] < reached_n[1] ? reached_n[0] : reached_n[1] ))
    furthest="nothing it looks for"
    [ "$least" -gt 0 ] && g="${rt_goals[$(( least - 1 ))]}" && furthest="${g#*|}"
    verdict="no winner: both processes reached $furthest FAILED"
    failed=1
  fi
  summary="run: realtime, room \"$room\", $calls calls answered: $verdict"
  "$out/main/tools/runsheet/runsheet" sheet "$out/run-sheet.png" "$summary" "${sheet[@]}" || true
  for line in "${closing[@]}"; do echo "$line"; done
  echo "logs: $out/realtime-0.log, $out/realtime-1.log, $relay_out"
  echo "pictures: $out/run-sheet.png, $out/realtime-0.png, $out/realtime-1.png"
  for n in 0 1; do echo "$summary" >> "$out/realtime-$n.log"; done
  echo "$summary"
  [ "$failed" = 0 ]
  exit
fi
# ---- The tours run and the main road: two processes walk to tour 1 and meet in its room ----
# The road is the tours run seen as a player sees it: process 0 is the player, whose log is
# brassfell.log and whose frames make the run sheet; process 1 is the headless opponent.
if [ "$mode" = tour ] || [ "$mode" = road ]; then
  prog="$out/main/SOURCE/COMMON/app/brassfell"
  # The stages each process reaches, in order ("log line|how the closing line names it").
  tr_goals=("tour run: home|home" "tour run: events|the events screen" "tour run: tours|the tours screen"
            "tour run: play tour|tour 1's play button" "tour run: match start room|the match start room"
            "tour run: in the room|the room" "tour run: in the match|the match" "tour run: hole over|the hole's end"
            "tour run: home again after the match|home again after the match")
  # Process 1 plays 5 s after process 0 (debug.tour_run = 2), so that it joins its room,
  # and starts once the first is logged in (Ann first, Bob second).
  tr_settings() { echo "debug.tour_run = $(( $1 + 1 ))"; }
  # The road's frames of the player ("log line|ticks after it|file|how the sheet names it"):
  # a tick draws before its update pass, so the frame after a line's tick shows what it says.
  road_shots=("loading bar 38064: 55%|1|startup.png|loading bar at 55%"
              "tour run: home|1|home.png|home screen"
              "tour run: tours|0|tours.png|tours screen, as the run plays tour 1"
              "match room: the opponent's card is in|75|room.png|match start room, the pot counting"
              "plays shot 1|150|hole.png|the hole, the first drive in the air"
              "state 2215: the result|120|result.png|the match result"
              "tour run: home again after the match|60|home-again.png|home again after the match")
  if [ "$mode" = road ]; then
    pair_logs=("$out/brassfell.log" "$out/opponent.log")
    pair_docs=("$docs" "$out/opponent-documents")
    pair_ends=("$out/screenshot.png" "$out/opponent-end.png")
    rm -f "$out/start.png" "$out/run-sheet.png"
    pair_marks0=(--screenshot-at "1:$out/start.png")
    for r in "${road_shots[@]}"; do
      IFS='|' read -r line after file _ <<< "$r"
      rm -f "$out/$file"
      pair_marks0+=(--shot-after "$line" "$after:$out/$file")
    done
    launch_pair road tr_settings "" 0 "" "${tr_goals[@]}"
  else
    # The tours screen as it stands when the run plays tour 1 (it asks for the room in that
    # tick); the room 1.25 s after the opponent's card comes in: the fees fly and the pot
    # counts. The room's own line, not the run's: the second process's run notices the room only
    # after the room has stood a second, when its pot may have counted out already.
    pair_shots=("tour run: tours|0|tours")
    launch_pair tour tr_settings "match room: the opponent's card is in" 75 room "${tr_goals[@]}"
  fi
  echo "$mode run: processes ${pids[*]}, $frames frames each; logs ${logs[*]}"
  finish_pair
  for n in 0 1; do sed -i 's/\r$//' "${logs[$n]}"; done
  # The road's probes, on the player's frames, as the home road's were.
  probes_failed=0
  if [ "$mode" = road ]; then
    grep "^backendpeer: " "$peer_out" >> "${logs[0]}" || true
    road_probe() { "$out/main/tools/runsheet/runsheet" probe "$@" | tee -a "${logs[0]}" || probes_failed=1; }
    [ -f "$out/startup.png" ] && road_probe loading-bar "$out/startup.png"
    for frame in "$out/home.png" "$out/home-again.png" "${ends[0]}"; do
      [ -f "$frame" ] || continue
      road_probe bands "$frame"
      road_probe tab-bar "$frame"
      road_probe won-box "$frame"
    done
  fi
  failed=0 closing=() sheet=() least=${#tr_goals[@]} total_errors=0
  [ "$mode" = road ] && sheet+=("start-up, first frame (tick 1)=$out/start.png")
  for n in 0 1; do
    log_n="${logs[$n]}"
    reached="" reached_at="" count=0
    for g in "${tr_goals[@]}"; do
      t="$(mark_tick_in "$log_n" "${g%%|*}")"
      [ -n "$t" ] || break
      reached="${g#*|}" reached_at="$t" count=$(( count + 1 ))
    done
    [ "$count" -lt "$least" ] && least=$count
    errors="$(pair_errors "$log_n" "${statuses[$n]}")"
    total_errors=$(( total_errors + errors ))
    last="$(grep '^tour run: ' "$log_n" | grep -v '^tour run: netPhase ' | tail -n 1 | sed 's/^tour run: //')" || last=""
    who="process $n"
    if [ "$mode" = road ]; then who="the opponent"; [ "$n" = 0 ] && who="the player"; fi
    line="run: $who reached ${reached:-nothing it looks for} in ${reached_at:-$frames} frames${last:+ (last: $last)}, $errors errors"
    [ "$count" = "${#tr_goals[@]}" ] && [ "$errors" = 0 ] || failed=1
    echo "$line" | tee -a "$log_n"
    closing+=("$line")
    if [ "$mode" = tour ]; then
      [ -f "$out/tours-$n.png" ] && sheet+=("process $n: the tours screen=$out/tours-$n.png")
      [ -f "$out/room-$n.png" ] && sheet+=("process $n: the match start room=$out/room-$n.png")
      [ -f "${ends[$n]}" ] && sheet+=("process $n: last frame (tick $frames)=${ends[$n]}")
    elif [ "$n" = 0 ]; then
      for r in "${road_shots[@]}"; do
        IFS='|' read -r line after file label <<< "$r"
        t="$(mark_tick_in "$log_n" "$line")"
        [ -f "$out/$file" ] && sheet+=("$label (tick $(( ${t:-0} + after )))=$out/$file")
      done
      [ -f "${ends[0]}" ] && sheet+=("last frame, default run (tick $frames)=${ends[0]}")
    fi
  done
  grep "^backendpeer: " "$peer_out" > "$out/$mode-backend.log" || true
  winner="$(sed -n 's/.*room .* winner \(-\{0,1\}[0-9]*\).*/\1/p' "$relay_out" | head -n 1)"
  furthest="nothing it looks for"
  [ "$least" -gt 0 ] && g="${tr_goals[$(( least - 1 ))]}" && furthest="${g#*|}"
  if [ "$mode" = road ]; then
    # As the home road's line: the furthest stage both processes reached, when the player did.
    [ "$probes_failed" = 0 ] || failed=1
    at=""
    [ "$least" -gt 0 ] && at="$(mark_tick_in "${logs[0]}" "${g%%|*}")"
    summary="run: reached $furthest in ${at:-$frames} frames${winner:+ (seat $winner won the hole)}, $calls calls answered, $total_errors errors"
  else
    summary="run: tour, $calls calls answered: both processes reached $furthest${winner:+, seat $winner winning in the room}"
  fi
  [ "$failed" = 0 ] || summary="$summary FAILED"
  "$out/main/tools/runsheet/runsheet" sheet "$out/run-sheet.png" "$summary" "${sheet[@]}" || true
  for line in "${closing[@]}"; do echo "$line"; done
  echo "logs: ${logs[*]}, $relay_out"
  if [ "$mode" = road ]; then
    echo "pictures: $out/run-sheet.png (all stages), ${ends[0]} (last frame)"
  else
    echo "pictures: $out/run-sheet.png$([ -f "$out/room-0.png" ] && echo ", $out/room-0.png")"
  fi
  for n in 0 1; do echo "$summary" >> "${logs[$n]}"; done
  echo "$summary"
  [ "$failed" = 0 ]
  exit
fi
case "$mode" in
  swing) shot="$out/swing-end.png";;
  match) shot="$out/match-end.png";;
  club) shot="$out/club-end.png";;
  chest) shot="$out/chest-end.png";;
  replay) shot="$out/replay-end.png";;
  clanchat) shot="$out/clanchat-end.png";;
  *) shot="$out/$mode.png";;
esac
# The stages' frames, each taken when the log first shows its line (a tick draws before its
# update pass, so the frame after the line's tick shows what the line says): the first
# frame, the loading bar at 55 %, the home screen once its panels are in, and the modes'
# own moments. Marks log their tick ("run mark: ... at tick N").
home_line="menu root: entered"
bar_line="loading bar 38064: 55%"
rm -f "$out/start.png" "$out/startup.png" "$out/home.png" "$out/swing.png" "$out/match-flight.png" "$out/match.png" "$out/hud.png" \
  "$out/replay.png" "$out/club.png" "$out/chest.png" "$out/clubs.png" "$out/balls.png" "$out/bags.png" "$out/run-sheet.png" \
  "$out/clanchat.png"
marks=(--screenshot-at "1:$out/start.png" --shot-after "$bar_line" "1:$out/startup.png")
# The home: once its panels are in; in the club run, the frame drawn before the run opens
# its pop-up over it. (The swing and tournament runs enter the menus too, but their home
# layer does not show: the match, or the sample screen until the card opens.)
home_at="$home_line" home_after=90
[ "$mode" = club ] && home_at="club run: opening the overview" home_after=0
[ "$mode" = clanchat ] && home_at="clan chat run: tapping the clan tab" home_after=0
case "$mode" in portrait|club|equipment|replay|clanchat) marks+=(--shot-after "$home_at" "$home_after:$out/home.png");; esac
# What each mode reaches, furthest last: the log line, and how the final line names it.
goals=()
case "$mode" in
  portrait) goals=("$home_line|the home screen");;
  sample) goals=("sample screen: ball drawer opened|the sample screen's ball drawer"
                 "sample screen: coin burst of|the sample screen's coin burst");;
  hole) goals=("hole run: hole|the hole framed from its tee");;
  swing) goals=("swing run: launch kind|the swing's launch" "state 2191: the flight ends|the flight's end");;
  match) goals=("match run: turn 1:|the first turn" "match run: launch of turn|the first launch"
                "match run: turn passes|the turn passing" "match run: enter 2215|the match result"
                "match run: winner|the hole's winner");;
  club) goals=("$home_line|the home screen" "club run: mid-timeline|the club upgrade's timeline");;
  tournament) goals=("$home_line|the home screen" "tournament run: standings settled|the weekly cup's standings");;
  box) goals=("$home_line|the home screen" "box run: purchase pop-up open|the box purchase pop-up");;
  chest) goals=("$home_line|the home screen" "chest run: chest screen open|the chest screen"
                "chest run: second club card|the second club card");;
  replay) goals=("$home_line|the home screen" "replay run: asking for the stored shots|the stored shots"
              "replay run: opening game|the stored shot's game" "replay run: replaying shot|the stored shot's replay file"
              "replay run: the replay plays|the replay on its hole" "replay run: the recorded shot flies|the recorded shot in the air"
              "replay run: the camera follows|the flight camera on the recorded shot" "replay run: the replay ended|the replay's end"
              "replay run: back on screen|the screen after the replay");;
  clanchat) goals=("$home_line|the home screen" "clan chat run: tapping the clan tab|the clan tab"
                "clan chat run: the clan screen|the clan screen" "clan chat run: tapping the chat button|the chat button"
                "clan chat run: the chat screen|the chat screen" "clan chat run: the history arrived|the member's history"
                "clan chat run: a new line arrived|the member's line in the chat"
                "clan chat run: picture of the chat|the chat watched");;
  equipment) goals=("$home_line|the home screen" "equipment run: clubs screen open|the clubs screen"
                    "equipment run: balls screen open|the balls screen" "equipment run: bags screen open|the bag screen");;
esac
for g in "${goals[@]}"; do marks+=(--mark "${g%%|*}"); done
[ "$mode" = swing ] && marks+=(--shot-after "swing run: mid-pull" "1:$out/swing.png")
# The match: the first drive in the air (2.5 s after its launch), then the result.
flight_line="match run: launch of turn 1 rests"
[ "$mode" = match ] && marks+=(--shot-after "$flight_line" "150:$out/match-flight.png")
[ "$mode" = match ] && marks+=(--shot-after "match run: aiming the first putt" "90:$out/hud.png")
[ "$mode" = match ] && marks+=(--shot-after "match run: enter 2215" "300:$out/match.png")
[ "$mode" = club ] && marks+=(--shot-after "club run: mid-timeline" "1:$out/club.png")
# The replay: the recorded drive in the air, TV_REPLAY_SHOT_AFTER ticks after the flight
# camera has turned from the launch to the ball.
replay_line="replay run: the camera follows"
[ "$mode" = replay ] && marks+=(--shot-after "$replay_line" "${TV_REPLAY_SHOT_AFTER:-45}:$out/replay.png")
# The clan chat as the player watches it.
chat_line="clan chat run: picture of the chat"
[ "$mode" = clanchat ] && marks+=(--shot-after "$chat_line" "1:$out/clanchat.png")
# The second card turns over from 0.5 s into its flight for 0.5 s: mid-flip 0.75 s in.
[ "$mode" = chest ] && marks+=(--shot-after "chest run: second club card" "45:$out/chest.png")
# Each equipment screen 2 s after the run turns to it.
if [ "$mode" = equipment ]; then
  for screen in clubs balls bags; do marks+=(--shot-after "equipment run: $screen picture" "120:$out/$screen.png"); done
fi
log="$out/brassfell.log"
program_status=0
"$out/main/SOURCE/COMMON/app/brassfell" "$bundle" --documents "$docs" --settings "$settings" \
  --frames "$frames" --paced --screenshot "$shot" "${marks[@]}" ${TV_RUN_ARGS:-} | tee "$log" || program_status=$?
sed -i 's/\r$//' "$log"
mark_tick() { mark_tick_in "$log" "$1"; }

# The peer's side: the calls it answered, in order.
grep "^backendpeer: " "$peer_out" | tee -a "$log" || true
calls="$(grep -c "^backendpeer: " "$peer_out" || true)"
kill "$peer_pid" "$cdn_pid" "$relay_pid" 2>/dev/null || true
wait "$peer_pid" "$cdn_pid" "$relay_pid" 2>/dev/null || true
trap - EXIT

# Probes, from the pixels alone: the loading bar's fill at 55 %; in every last frame and home
# frame, no band left undrawn; on the portrait road's home frame and last frame (the home)
# the tab bar inside the frame and the won box row where it belongs. The club
# and tournament runs cover the home with their pop-ups soon after it shows.
probe() { "$out/main/tools/runsheet/runsheet" probe "$@" | tee -a "$log" || true; }
[ -f "$out/startup.png" ] && probe loading-bar "$out/startup.png"
[ -f "$shot" ] && probe bands "$shot"
[ -f "$out/home.png" ] && probe bands "$out/home.png"
if [ "$mode" = portrait ]; then
  for frame in "$out/home.png" "$shot"; do
    [ -f "$frame" ] || continue
    probe tab-bar "$frame"
    probe won-box "$frame"
  done
fi
# The sample's coin burst is in flight in the last frame: started less than its shortest
# flight (1.5 s of the game clock, which runs two steps of 1/60 s a tick outside a match)
# before it.
if [ "$mode" = sample ]; then
  burst="$(mark_tick "sample screen: coin burst of")"
  if [ -z "$burst" ]; then
    echo "coin burst probe: the burst never started FAILED" | tee -a "$log"
  else
    age=$(( (frames - burst) * 2 ))
    verdict=FAILED
    [ "$age" -gt 0 ] && [ "$age" -lt 90 ] && verdict=ok
    echo "coin burst probe: started at tick $burst, $(awk -v t="$age" 'BEGIN {printf "%.2f", t / 60}') s of the game clock before the last frame $verdict" | tee -a "$log"
  fi
fi

# The run sheet: the stages this run passed, labelled, in order.
tick_of() { local t; t="$(mark_tick "$1")"; [ -n "$t" ] && echo "tick $(( t + $2 ))" || echo "tick ?"; }
sheet=("start-up, first frame (tick 1)=$out/start.png"
       "loading bar at 55% ($(tick_of "$bar_line" 1))=$out/startup.png")
[ -f "$out/home.png" ] && sheet+=("home screen ($(tick_of "$home_at" "$home_after"))=$out/home.png")
[ -f "$out/swing.png" ] && sheet+=("swing, mid-pull ($(tick_of "swing run: mid-pull" 1))=$out/swing.png")
[ -f "$out/match-flight.png" ] && sheet+=("turn 1 in flight ($(tick_of "$flight_line" 150))=$out/match-flight.png")
[ -f "$out/hud.png" ] && sheet+=("the first putt, aimed ($(tick_of "match run: aiming the first putt" 90))=$out/hud.png")
[ -f "$out/match.png" ] && sheet+=("match result, 5 s in ($(tick_of "match run: enter 2215" 300))=$out/match.png")
[ -f "$out/club.png" ] && sheet+=("club upgrade, mid-timeline ($(tick_of "club run: mid-timeline" 1))=$out/club.png")
[ -f "$out/replay.png" ] && sheet+=("the replayed drive in the air ($(tick_of "$replay_line" "${TV_REPLAY_SHOT_AFTER:-45}"))=$out/replay.png")
[ -f "$out/clanchat.png" ] && sheet+=("the clan chat, watched ($(tick_of "$chat_line" 1))=$out/clanchat.png")
[ -f "$out/chest.png" ] && sheet+=("second club card, mid-flip ($(tick_of "chest run: second club card" 45))=$out/chest.png")
for screen in clubs balls bags; do
  [ -f "$out/$screen.png" ] && sheet+=("$screen screen ($(tick_of "equipment run: $screen picture" 120))=$out/$screen.png")
done
name="TV_RUN=$mode"
sheet+=("last frame, $name (tick $frames)=$shot")

# The closing line. Errors, by this rule: a probe line that ends "FAILED"; an HTTP line whose
# status is 4xx, 5xx or 0 (no answer); a line that says "error", "failed", "cannot", "could
# not" or "gave up" (any case), but for a run's report of an error word of 0 (none); and the
# program ending with a status other than 0.
reached="" reached_at=""
for g in "${goals[@]}"; do
  t="$(mark_tick "${g%%|*}")"
  [ -n "$t" ] && reached="${g#*|}" && reached_at="$t"
done
errors="$(grep -Ei 'FAILED$|^HTTP .*: status ([45][0-9][0-9]|0)\b|error|failed|cannot|could not|gave up' "$log" |
  grep -vc 'error word 0$' || true)"
[ "$program_status" = 0 ] || errors=$(( errors + 1 ))
if [ -n "$reached" ]; then
  summary="run: reached $reached in $reached_at frames, $calls calls answered, $errors errors"
else
  summary="run: reached nothing it looks for in $frames frames, $calls calls answered, $errors errors"
fi
"$out/main/tools/runsheet/runsheet" sheet "$out/run-sheet.png" "$summary" "${sheet[@]}" || true
echo "log: $log"
echo "pictures: $out/run-sheet.png (all stages), $shot (last frame)"
echo "$summary" | tee -a "$log"
[ -n "$reached" ] && [ "$errors" = 0 ]
