// A realtime hole as a player sees it: the match rig (sample GUI and tables) with the match
// network (843) run by its group every frame and the slots serviced every frame, against the
// local relay's lobby in process running the sample's room script; the other seat is a kit
// client of the test that plays like the game does (event 80 statuses, aim words, the 48 shot
// words). The rig does what the match start would: a private room by name, matchmaking
// started (850), the match state word and the match container.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EGTime.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "LbTestSupport.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "game/sim/holerun.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "engine/str.h"
#include "gui/state.h"
#include "integrity.h"
#include "kitmember.h"
#include "lobby.h"
#include "matchrig/matchrig.h"
#include "roomscript.h"

using namespace LbTest;
using LocalRelay::Transport;
using matchrig::Rig;

namespace {

constexpr int32_t kMatchNetwork = 1031;
std::string g_token;

const char* Env(const char* tag) { return std::string(tag) == "PAID" ? "app1" : ""; }
const char* Token() { return g_token.empty() ? nullptr : g_token.c_str(); }
void Forget() { g_token.clear(); }

// The match network's group as the main state has it: 843 every frame, then its children.
void MatchNetworkGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseUpdate) tvHandler_CallById(realtime::kMatchUpdate);
  tvState_RunChildren(id);
}

std::string SampleScript() {
  std::ifstream in(TV_MATCH_SCRIPT);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Text(const std::vector<int32_t>& v) {
  std::string t;
  for (int32_t x : v) t += std::to_string(x) + " ";
  return t;
}

int32_t Status() { return static_cast<int32_t>(tvMatchNetValues.localStatus); }
int32_t ServerPhase() { return static_cast<int32_t>(tvMatchNetValues.serverPhase); }

using kitmember::IntegrityOf;
using kitmember::Member;
constexpr int kAimShownFrames = 40;

ScriptedShot Shot(int32_t slot, float power) {
  ScriptedShot s;
  s.slot = slot;
  s.power = power;
  return s;
}

bool Contains(const std::vector<int32_t>& walk, std::initializer_list<int32_t> order) {
  size_t at = 0;
  for (int32_t s : order) {
    while (at < walk.size() && walk[at] != s) ++at;
    if (at == walk.size()) return false;
  }
  return true;
}

class RealtimeHole : public ::testing::Test {
 protected:
  // edit: a line of the sample script and the line that takes its place.
  void Open(bool udp, int gameSeat, std::pair<std::string, std::string> edit = {}) {
    rig_.extraDecls.push_back(tvHandler_Decl(kMatchNetwork, MatchNetworkGroup, 64 * 4));
    ASSERT_TRUE(rig_.Start());
    std::string error;
    LocalRelay::LobbyOptions options;
    options.regions = {"eu"};
    options.backendKey = std::vector<std::uint8_t>(32, 'k');
    options.udp = udp;
    std::string script = SampleScript();
    if (const size_t at = edit.first.empty() ? std::string::npos : script.find(edit.first + "\n"); at != std::string::npos)
      script.replace(at, edit.first.size(), edit.second);
    else
      ASSERT_TRUE(edit.first.empty()) << edit.first;
    options.roomScript = LocalRelay::RoomScript::parse(script, error);
    ASSERT_TRUE(options.roomScript) << error;
    lobby_ = std::make_unique<LocalRelay::Lobby>(options);
    ASSERT_TRUE(lobby_->start());
    // Without UDP the game first tries UDP at the name server's TCP address, which fails.
    host::Settings_Set("relay.name_server", lobby_->nameServerAddress(udp ? Transport::UDP : Transport::TCP));
    RelayNetDoor door;
    door.environmentText = Env;
    door.lobbyToken = Token;
    door.forgetLobbyToken = Forget;
    tvRelayDoor_Install(door);
    g_token = lobby_->backendToken("ann", 600);
    member_ = std::make_unique<Member>(udp);
    member_->seat = 1 - gameSeat;
    member_->aimShownBefore = kAimShownFrames;
    // The member connects first; for the second seat the game joins after it.
    AuthenticationValues auth;
    auth.setType(AuthenticationType::CUSTOM)
        .setParameters(JString(("token=" + lobby_->backendToken("bob", 600)).c_str()));
    member_->client.setJoinLobbyAfterConnect(false);
    ASSERT_TRUE(member_->client.connect(auth, JString(L"bob"),
                                        JString(lobby_->nameServerAddress(udp ? Transport::UDP : Transport::TCP).c_str()),
                                        ServerType::NAME_SERVER));
    ASSERT_TRUE(Pump([&] { return member_->client.getState() == ClientState::MasterReady; }, 8000));
    if (gameSeat == 1) {
      ASSERT_TRUE(member_->client.opCreateRoom(JString(kRoom), RoomOptions().setMaxPlayers(2).setPlayerTtl(60000)));
      ASSERT_TRUE(Pump([&] { return member_->client.getState() == ClientState::InRoom; }, 8000));
    }
    // What the match start does: a private match by room name, the realtime hole of the
    // sample on the match container, matchmaking started.
    Rig::SetUpLocalMatch();
    tvMatch.realtimeMatch = 1;
    tvMatch.netPrivateMatch = 7;
    std::strcpy(tvMatch.netPrivateRoom, kRoom);
    tvMatch.netTier = 1;
    tvMatchPlayers[0].playerCount = 2;
    tvHandler_CallById(realtime::kStartMatchmakingOver);
  }

  void TearDown() override {
    if (member_) member_->client.disconnect();
    DisconnectConnectionSlot(0);
    for (int i = 0; i < 20 && lobby_; ++i) Service();
    host::Settings_Reset();
  }

  void Service() {
    ServiceConnections();
    member_->client.service();
    lobby_->service(1);
  }

  // A frame of the game, the slots and the member.
  void Frame() {
    const bool own = tvMatch.realtimeMatch && tvMatch.currentPlayer == tvMatch.localSeat;
    if (own && !armed_) {
      rig_.Script({gameShots_[std::min<size_t>(OwnLaunches().size(), gameShots_.size() - 1)]});
      armed_ = true;
    } else if (!own && armed_) {
      rig_.Script({});
      armed_ = false;
    }
    rig_.Frame();
    ++frames_;
    Service();
    member_->Step();
    member_->Send(getTimeMilliseconds());
    const bool aimShown = Status() == 106 && tvMatchNetValues.opponentStatus == 105.0f && tvState_IsActive(matchid::kTurn);
    member_->aimShownFrames = aimShown ? member_->aimShownFrames + 1 : 0;
    seenStatuses_.push_back(Status());
    seenOpponent_.push_back(static_cast<int32_t>(tvMatchNetValues.opponentStatus));
    if (seenPhases_.empty() || seenPhases_.back() != tvMatchNet_Phase()) seenPhases_.push_back(tvMatchNet_Phase());
  }

  bool Pump(const std::function<bool()>& done, int limitMs) {
    const int start = getTimeMilliseconds();
    while (!done()) {
      if (getTimeMilliseconds() - start > limitMs) return false;
      Service();
    }
    return true;
  }

  bool RunUntil(const std::function<bool()>& done, int frames) {
    for (int f = 0; f < frames && !done(); ++f) Frame();
    return done();
  }

  // The statuses the game went through, each change once.
  std::vector<int32_t> Walk() const {
    std::vector<int32_t> walk;
    for (int32_t s : seenStatuses_)
      if (walk.empty() || walk.back() != s) walk.push_back(s);
    return walk;
  }

  std::string Debug() const {
    std::string t = " member got80=" + std::to_string(member_->listener.counts[80]) +
                    " ignored=" + std::to_string(lobby_->ignoredEvents()) + " member status " + std::to_string(member_->status) + " sent " + std::to_string(member_->sent) + " state " + std::to_string(member_->client.getState()) + " opp " + std::to_string(tvMatchNetValues.opponentStatus);
    t += " member phase " + std::to_string(member_->Phase()) + " netPhase " + std::to_string(tvMatchNetValues.netPhase) + " slot " + std::to_string(GetConnectionState(0));
    t += "\n path " + Text(rig_.StatePath());
    t += "\n walk " + Text(Walk()) + " stage " + std::to_string(tvMatch.netOpponentStage) + " current " + std::to_string(tvMatch.currentPlayer) +
         " local " + std::to_string(tvMatch.localSeat) + " turnActive " + std::to_string(tvState_IsActive(matchid::kTurn)) + " hold " + std::to_string(tvMatch.netHoldWord);
    if (const MatchNetState* st = tvMatchNet_State())
      t += " received " + std::to_string(st->shotReceivedCount) + " owner " + std::to_string(st->turnOwner);
    const std::vector<std::string> log = rig_.Log();
    for (size_t i = log.size() > 40 ? log.size() - 40 : 0; i < log.size(); ++i) t += "\n  | " + log[i];
    if (const auto* run = lobby_->roomRun(kRoom)) {
      t += " run phase " + std::to_string(run->event().count(0) ? run->event().at(0).i : -1) + " finished " + std::to_string(run->finished());
      for (const std::string& l : run->log()) t += "\n  " + l;
    }
    return t;
  }

  std::vector<matchrig::Launch> LaunchesOf(int32_t player) const {
    std::vector<matchrig::Launch> out;
    for (const matchrig::Launch& l : rig_.Launches())
      if (tvShot_IsReal(l.kind) && l.player == player) out.push_back(l);
    return out;
  }
  std::vector<matchrig::Launch> OwnLaunches() const { return LaunchesOf(tvMatch.localSeat); }

  // The hole from the search to the result, as the player sees it.
  void PlayHole(int gameSeat);
  // From the set-up on, to the hole's result.
  // ballsKept: the balls lie where the hole left them (not after a rejoin that reloads it).
  void PlayOn(int gameSeat, bool ballsKept = true);
  int RemoteLines(const char* code) const {
    int n = 0;
    for (const std::string& c : host::RecordedCalls()) n += c.find(std::string("ErrorCode=") + code + " ") != std::string::npos;
    return n;
  }

  static constexpr const char* kRoom = "match-e2e";
  // The game's shots: to the fringe, then a putt that drops.
  std::vector<ScriptedShot> gameShots_ = {Shot(matchrig::kDriverSlot, 0.6f), Shot(matchrig::kPutterSlot, 3.0f)};
  bool armed_ = false;
  int frames_ = 0;
  Rig rig_;
  std::unique_ptr<LocalRelay::Lobby> lobby_;
  std::unique_ptr<Member> member_;
  std::vector<int32_t> seenStatuses_, seenOpponent_, seenPhases_;
};

void RealtimeHole::PlayHole(int gameSeat) {
  if (gameSeat == 0) {
    // The search makes the room; the member joins it.
    ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom; }, 600)) << Debug();
    ASSERT_TRUE(member_->client.opJoinRoom(JString(kRoom)));
  }
  ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom; }, 600)) << Debug();
  EXPECT_EQ(tvMatchNetValues.localPlayerIndex, static_cast<float>(gameSeat));
  // Set-up 201 fills both profiles: the names the match screens show.
  ASSERT_TRUE(RunUntil([] { return Status() >= 102; }, 600)) << Debug();
  EXPECT_EQ(tvMatch.localSeat, gameSeat);
  EXPECT_STREQ(tvMatchSetup.profiles[0].name, "Ann");
  EXPECT_STREQ(tvMatchSetup.profiles[1].name, "Bob");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Bob");

  PlayOn(gameSeat);
}

void RealtimeHole::PlayOn(int gameSeat, bool ballsKept) {
  const int memberSeat = 1 - gameSeat;
  // The hole: the turns alternate, each shot flies on the game's side.
  const int firstFrame = frames_, firstEvents = member_->listener.counts[80];
  const size_t theirsBefore = LaunchesOf(memberSeat).size();
  float memberFrom[3] = {}, memberTarget[3] = {};
  bool memberShotSeen = false;
  const auto done = [] { return Status() == 113; };
  int watchedTurns = 0;
  for (int f = 0; f < 60 * 240 && !done(); ++f) {
    // A watched turn, once the member's aim has arrived and eased in: the view stands behind
    // the member's ball toward its aim, as the game frames its own turn.
    if (member_->aimShownFrames == kAimShownFrames) {
      SCOPED_TRACE("watched turn " + std::to_string(watchedTurns));
      ++watchedTurns;
      EXPECT_EQ(tvMatch.currentPlayer, memberSeat);
      EXPECT_EQ(tvMatch.netOpponentStage, 3) << "opp " << tvMatchNetValues.opponentStatus << " aim " << member_->aimTicks;
      float ball[2], target[2];
      const float* at = tvMatchPlayers[memberSeat].position;
      ASSERT_TRUE(Rig::CanvasPoint(at, &ball[0], &ball[1])) << at[0] << " " << at[1] << " " << at[2];
      // The drive's aim stands as received (on the green the aim display re-aims at the
      // club's reach along it).
      if (member_->shots == 0) {
        for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(tvAimTarget.geometry.point[k], member_->aim[k]) << k;
      }
      ASSERT_TRUE(Rig::CanvasPoint(member_->aim, &target[0], &target[1]));
      // Behind the ball toward the aim: the aim stands above the ball on the screen's
      // upright through it.
      EXPECT_LT(target[1], ball[1] - 50.0f) << "ball " << ball[0] << "," << ball[1] << " aim " << target[0] << "," << target[1];
      EXPECT_NEAR(target[0], ball[0], 20.0f) << "ball " << ball[0] << "," << ball[1] << " aim " << target[0] << "," << target[1];
    }
    if (!memberShotSeen && member_->status == 107) {
      memberShotSeen = true;
      std::memcpy(memberFrom, member_->shot.ball, sizeof memberFrom);
      std::memcpy(memberTarget, member_->shot.target, sizeof memberTarget);
    }
    Frame();
  }
  ASSERT_TRUE(done()) << Debug();
  EXPECT_GE(watchedTurns, 1);
  const std::vector<int32_t> walk = Walk();
  SCOPED_TRACE(Text(walk));
  // The statuses: the shooter's turns 100 -> 113 and the watched ones 106 -> 109.
  EXPECT_TRUE(Contains(walk, {100, 101, 102, 103, 104, 105, 107, 110, 111, 112, 113}));
  EXPECT_TRUE(Contains(walk, {103, 104, 106, 109, 110, 111}));
  const std::vector<int32_t>& path = rig_.StatePath();
  EXPECT_NE(std::find(path.begin(), path.end(), matchid::kHoleFinished), path.end()) << Text(path);

  // Events left at 10 Hz of game time, each with its right field 255.
  const int events = member_->listener.counts[80] - firstEvents;
  const int expected = (frames_ - firstFrame) / 6;
  EXPECT_NEAR(events, expected, expected / 20 + 2);
  EXPECT_EQ(member_->listener.badIntegrity, 0);

  // The game's own first shot reached the member as the 48 words it launched.
  const std::vector<matchrig::Launch> own = LaunchesOf(gameSeat);
  ASSERT_GE(own.size(), 1u);
  const Params& words = member_->listener.shot107;
  ASSERT_GT(words.getSize(), 0u);
  int32_t launched[48];
  std::memcpy(launched, &own[0].input, sizeof launched);
  for (int k = 0; k < 48; ++k) {
    const Object* v = words.getValue(static_cast<nByte>(110 + k));
    ASSERT_TRUE(v) << k;
    EXPECT_EQ(ValueObject<int>(*v).getDataCopy(), launched[k]) << k;
  }

  // The member's next shot flew on the game's side from where its ball lay to where it
  // aimed: launched from its ball, toward its target, and the ball moved on.
  ASSERT_TRUE(memberShotSeen);
  const std::vector<matchrig::Launch> theirs = LaunchesOf(memberSeat);
  ASSERT_GT(theirs.size(), theirsBefore);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(theirs[theirsBefore].input.ball[k], memberFrom[k]) << k;
    EXPECT_FLOAT_EQ(theirs[theirsBefore].input.target[k], memberTarget[k]) << k;
  }
  // Its drive (a hole followed from the tee):
  if (theirsBefore == 0 && ballsKept) {
    EXPECT_EQ(theirs[0].input.clubId, matchrig::kDriverClub);
    // Where it landed on the game's side is where the member's next shot starts: on the sample
    // hole a drive aimed 60 % of the way runs on to the fringe some 13 m short of the pin, as
    // the game's own drive does.
    ASSERT_GE(theirs.size(), 2u);
    const float* pin = tvPinTarget.geometry.point;
    const float landedToPin = std::hypot(pin[0] - theirs[1].input.ball[0], pin[1] - theirs[1].input.ball[1]);
    EXPECT_GT(landedToPin, 8.0f);
    EXPECT_LT(landedToPin, 18.0f);
    EXPECT_NEAR(landedToPin, std::hypot(pin[0] - own[1].input.ball[0], pin[1] - own[1].input.ball[1]), 0.5f);
  }

  // The winner the room sends (key 194) is the one the strokes make: holed beats not holed,
  // then fewer strokes.
  const bool holed[2] = {Rig::Holed(0), Rig::Holed(1)};
  const int strokes[2] = {Rig::Strokes(0), Rig::Strokes(1)};
  const int byStrokes = holed[0] != holed[1] ? (holed[0] ? 0 : 1)
                        : !holed[0] || strokes[0] == strokes[1] ? -1
                                                                : (strokes[0] < strokes[1] ? 0 : 1);
  EXPECT_EQ(member_->listener.Int(64, 194), byStrokes) << strokes[0] << " " << strokes[1];
  EXPECT_TRUE(holed[gameSeat]);
  EXPECT_EQ(byStrokes, gameSeat);
}

// The game on seat 0 shoots first, over UDP.
TEST_F(RealtimeHole, SeatZeroPlaysTheHoleOverUdp) {
  Open(true, 0);
  PlayHole(0);
}

// The member made the room: the game joins it as seat 1 and watches first.
TEST_F(RealtimeHole, SeatOneWatchesFirstAndPlaysTheHole) {
  Open(true, 1);
  PlayHole(1);
}

// A lobby without UDP: the first connect fails, the search starts over on TCP (the quiet
// line 84 of the fallback goes nowhere) and the hole is played over TCP.
TEST_F(RealtimeHole, WithoutUdpTheMatchRunsOverTcp) {
  Open(false, 0);
  ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom; }, 60 * 60)) << Debug();
  // The phases: connect, the failure, connect again (on TCP), the room request.
  EXPECT_TRUE(Contains(seenPhases_, {50, 51, 50, 51, 52})) << Text(seenPhases_);
  const MatchNetState* st = tvMatchNet_State();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->useTcp, 1);
  PlayHole(0);
}

// The room server takes records without field 255 here (loose), so they reach the game: it
// drops one without its field (two 720 lines) and the relay one with a wrong field; the
// opponent's status stays as it was.
TEST_F(RealtimeHole, AnEventWithoutItsIntegrityIsDropped) {
  Open(true, 0, {"integrity strict", "integrity loose"});
  ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom; }, 600)) << Debug();
  ASSERT_TRUE(member_->client.opJoinRoom(JString(kRoom)));
  ASSERT_TRUE(RunUntil([] { return ServerPhase() >= 205; }, 1200)) << Debug();
  host::ClearRecordedCalls();
  const int ignored = lobby_->ignoredEvents();
  // Each goes out at once in place of the member's next event.
  member_->statusOverride = 150;
  member_->omitIntegrityNext = member_->everSent = false;
  member_->omitIntegrityNext = true;
  Frame();
  member_->statusOverride = 151;
  member_->everSent = false;
  member_->tamperNext = true;
  Frame();
  member_->statusOverride = 0;
  for (int f = 0; f < 12; ++f) Frame();
  EXPECT_EQ(RemoteLines("720"), 2);
  EXPECT_EQ(lobby_->ignoredEvents(), ignored + 1);
  for (int32_t s : seenOpponent_) {
    EXPECT_NE(s, 150);
    EXPECT_NE(s, 151);
  }
  // The hole goes on.
  PlayOn(0);
}

// The game's connection drops mid-hole: 851 rejoins the room it keeps as the same actor and
// the hole goes on to its result.
TEST_F(RealtimeHole, ARejoinKeepsTheActorAndTheHoleGoesOn) {
  // The room keeps a dropped player for a minute (global 81, the player's time to live).
  tvGlobalValue_Set(81, 60000.0f);
  Open(true, 0);
  ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom; }, 600)) << Debug();
  ASSERT_TRUE(member_->client.opJoinRoom(JString(kRoom)));
  // Past the game's first shot, while the member aims.
  ASSERT_TRUE(RunUntil([&] { return member_->status == 105; }, 60 * 60)) << Debug();
  // As after a restart: the match network's buffers are empty, so the room's set-up reads
  // as new and reloads the hole.
  DisconnectConnectionSlot(0);
  for (int f = 0; f < 30; ++f) Frame();
  tvHandler_CallById(realtime::kResetMatchBuffers);
  tvHandler_CallById(realtime::kResetMatchNetPhase);
  ASSERT_TRUE(RunUntil([] { return tvMatchNet_Phase() == 57 && GetConnectionState(0) == kSlotInRoom; }, 60 * 20)) << Debug();
  // The rejoin's phases (53 reconnects and moves to 54 in one step); seat 0 is actor 1 again.
  EXPECT_TRUE(Contains(seenPhases_, {57, 0, 54, 55, 57})) << Text(seenPhases_);
  EXPECT_EQ(tvMatchNetValues.localPlayerIndex, 0.0f);
  // The reloaded hole stands the balls on the tee again: the room's set-up carries no ball
  // positions yet.
  PlayOn(0, false);
  // The set-up read again as new (50, 51 and on in one step), the hole loaded again, the
  // resume (52) into the member's turn.
  EXPECT_TRUE(Contains(Walk(), {104, 50, 52, 106, 109, 110, 111, 112, 113})) << Text(Walk());
  const std::vector<int32_t>& path = rig_.StatePath();
  EXPECT_EQ(std::count(path.begin(), path.end(), matchid::kPlayerSetUp), 2) << Text(path);
}

}  // namespace
