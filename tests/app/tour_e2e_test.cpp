// The tours road on the whole game started cold (the sample bundle's tables and GUI, the
// local backend peer's tours-road player) against the local relay's lobby in process
// running a room script: a search nobody joins ends in its pop-up and a fresh look at the
// user; cancel in the room goes back to the tours at the same tour; a connection lost after
// the join opens the reconnect pop-up, which retries and then fails, or restarts after a
// cold start; and a whole tour match against a kit client of the test as the second player,
// from the tours screen through the room's pot to the hole's result and home. Another room
// script turns the first rejoins away: the reconnect pop-up's retries get back in. A clan
// member's match, against the local relay's chat with a clan mate too, chats from the HUD.
#include "coldstart/coldstart.h"

#include "HOST/alerts.h"
#include "LbTestSupport.h"
#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "backendpeer/replies_clanchat.h"
#include "backendpeer/replies_clans.h"
#include "backendpeer/replies_wallet.h"
#include "chat.h"
#include "chatmember.h"
#include "engine/frame.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/sys.h"
#include "game/data/aim.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/match/hudpanels.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/sim/holerun.h"
#include "game/sim/realtimerun.h"
#include "game/sim/shotinput.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "integrity.h"
#include "kitmember.h"
#include "lobby.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "roomscript.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "screens/account/messages.h"
#include "screens/clan/hudchat.h"
#include "screens/tours/room.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace LbTest;
using LocalRelay::Transport;

namespace {

namespace mc = matchconn;
using runwatch::Active;

constexpr int32_t kHome = 1118, kTours = 1231, kTourStarter = 1235, kRoom = 1257, kMatch = 2137, kResult = 2215,
                  kLeaveFlash = 2251, kResultLeave = 2246;
constexpr int32_t kNoOpponent = 1783;
constexpr int32_t kShotGlobals = shotglobals::kBlock, kSelectedTourWord = shotglobals::kTour, kToursTourWord = 15;
constexpr int32_t kCancelButton = 27697;
constexpr int32_t kTour = 1;
constexpr int32_t kReconnecting = 56;
constexpr int32_t kPlayerTtlGlobal = 81;
// Real time for a stage in an instrumented build on two loaded cores; a wait that passes
// returns at once.
constexpr int kBudgetMs = 60'000;
// The states the player walks through, each entry noted.
// The screens after a match and where each one's continue button leads (0: the chooser's answer).
// The screens after a match and their drawn continue buttons.
constexpr std::pair<int32_t, int32_t> kRankScreens[] = {{1327, 22427}, {1329, 22574}, {1331, 22388}, {1333, 22388}};
constexpr int32_t kConnectPrompt = 1366;
constexpr int32_t kWatched[] = {kHome, kTours, kRoom, kNoOpponent, mc::kReconnect, kMatch, kResult, kLeaveFlash};

std::string Script(const std::string& name) {
  std::ifstream in(std::string(TV_RELAY_SCRIPTS) + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The second player: the end-to-end tests' kit seat (its turn: the driver 60 % of the way
// to the pin, then the putter short of it).
using kitmember::Member;

class TourRoad : public ::testing::Test {
 protected:
  // The rig and the relay running the room script (edit: a line of it and the line that
  // takes its place); the game walks to the home screen.
  void Open(const std::string& scriptName, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    LocalRelay::LobbyOptions options;
    options.regions = {"eu"};
    options.backendKey = std::vector<std::uint8_t>(32, 0x5A);  // the key the rig's peer signs with
    std::string script = Script(scriptName);
    ASSERT_FALSE(script.empty()) << scriptName;
    for (const auto& [line, replacement] : edits) {
      const size_t at = script.find(line + "\n");
      ASSERT_NE(at, std::string::npos) << line;
      script.replace(at, line.size(), replacement);
    }
    std::string error;
    options.roomScript = LocalRelay::RoomScript::parse(script, error);
    ASSERT_TRUE(options.roomScript) << error;
    lobby_ = std::make_unique<LocalRelay::Lobby>(options);
    ASSERT_TRUE(lobby_->start());

    rig.sceneHole = true;  // the tour's match plays the sample's scene hole
    std::vector<std::pair<std::string, std::string>> settings = {
        {"relay.name_server", lobby_->nameServerAddress(Transport::UDP)}, {"http.max_timeout_ms", "3000"}};
    if (clanChat_) {
      rig.bundleFonts = true;  // the chat's texts are read in its picture
      LocalRelay::ChatOptions chat;
      chat.backendKey = options.backendKey;
      chat_ = std::make_unique<LocalRelay::Chat>(chat);
      ASSERT_TRUE(chat_->start());
      settings.push_back({"chat.name_server", chat_->nameServerAddress(Transport::UDP)});
    }
    if (up_) {
      rig.Reset();  // a case after another: the game starts afresh, the rig's services stay
      rig.extraSettings = settings;
    } else {
      rig.extraSettings = settings;
      std::string why;
      ASSERT_TRUE(rig.Up(&why)) << why;
      up_ = true;
    }
    // The tours road's player: trophies in tours 1-4, past the tutorial.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::string user = backendpeer::TourRoadUser(now, now - 2 * 86400);
    if (clanChat_) {
      // A returning member of the peer's fixture clan, who gave the chat's consent before.
      chatAnswers_ = backendpeer::ServeClanChat(rig.peer, now);
      rig.peer.SetUserJson(backendpeer::ReturningClanMember(user));
    } else {
      rig.peer.SetUserJson(user);
    }
    // The cold start's loading takes the longest of the road.
    ASSERT_TRUE(RunUntil([] { return Active(kHome) && runwatch::NetPhase() == 0 && Active(matchid::kMatchContainer); },
                         3 * kBudgetMs))
        << Debug();
    for (int f = 0; f < 60; ++f) Frame();  // the home screen stands a second
    ASSERT_EQ(rig.AlertMessage(), "") << Debug();
  }

  void TearDown() override { Close(); }
  // The relay and the second player gone, the game's slot closed.
  void Close() {
    if (member_) member_->client.disconnect();
    DisconnectConnectionSlot(0);
    for (int i = 0; i < 20 && lobby_; ++i) Service();
    host::Alerts_Dismiss(false);
    member_.reset();
    lobby_.reset();
    if (chat_) {
      Plat_CloseTextEntry();
      DisconnectClanChat();
      ClearClanChatList();
      clanMate_.reset();
      chat_.reset();
      tvStr_Free(&tvUserClan.clanId);
      tvUserClan.inClan = 0;
    }
    roomName_.clear();
    entered_.clear();
    netPhases_.clear();
    retries_.clear();
    trace_.clear();
    active_.clear();
    playing_ = false;
  }

  void Service() {
    if (lobby_) lobby_->service(0);
    if (member_) member_->client.service();
    if (chat_) chat_->service(0);
    if (clanMate_) clanMate_->service();
  }

  // The clan mate on the clan's channel, its history posted before the game connects.
  void ClanMateJoins() {
    LocalRelay::ChatMemberOptions m;
    m.clanId = backendpeer::FixtureClan().id;
    clanMate_ = std::make_unique<LocalRelay::ChatMember>(*chat_, m, std::vector<LocalRelay::ChatMemberStep>{});
    ASSERT_TRUE(clanMate_->start());
    ASSERT_TRUE(RunUntil([&] { return clanMate_->finished(); })) << "the clan mate never finished its history";
  }

  // A frame of the game, the relay and the second player; the watched states' entries and
  // exits, the match network's phases.
  void Frame() {
    rig.Frame();
    Service();
    if (member_) {
      member_->Step();
      member_->Send(static_cast<int>(tvSys_Clock() / 1000));
    }
    if (playing_) PlayLocalTurns();
    if (netPhases_.empty() || netPhases_.back() != runwatch::NetPhase()) {
      if (runwatch::NetPhase() == kReconnecting) retries_.push_back(tvSys_Clock());
      netPhases_.push_back(runwatch::NetPhase());
      trace_ += " np" + std::to_string(runwatch::NetPhase()) + "@" + std::to_string(rig.Frames());
    }
    for (int32_t id : kWatched) {
      const bool now = Active(id);
      if (now && !active_[id]) entered_.push_back(id);
      if (!now && active_[id]) entered_.push_back(-id);
      active_[id] = now;
    }
  }

  bool RunUntil(const std::function<bool()>& done, int budgetMs = kBudgetMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      Frame();
    }
    return true;
  }

  // The game's own turns, as the tours run plays them.
  void PlayLocalTurns() {
    if (Active(matchid::kTurn) && (tvMatch.currentPlayer != runwatch::LocalSeat() || runwatch::Status() != 105)) return;
    players_.Step();
  }

  int Entries(int32_t id) const { return static_cast<int>(std::count(entered_.begin(), entered_.end(), id)); }
  // The entries in this order (others may come between).
  bool EnteredInOrder(std::initializer_list<int32_t> order) const {
    size_t at = 0;
    for (int32_t s : order) {
      while (at < entered_.size() && entered_[at] != s) ++at;
      if (at == entered_.size()) return false;
      ++at;
    }
    return true;
  }

  // The tours screen, then tour 1's play button: the tour selected, its starter.
  void PlayTour() {
    stateblock::RequestScreen(kTours);
    ASSERT_TRUE(RunUntil([] { return Active(kTours); })) << Debug();
    for (int f = 0; f < 30; ++f) Frame();
    if (int32_t* shot = tvHandler_StateAtLeast(kShotGlobals, kSelectedTourWord + 1)) shot[kSelectedTourWord] = kTour;
    tvHandler_CallById(kTourStarter);
    ASSERT_TRUE(RunUntil([] { return Active(kRoom); })) << Debug();
  }

  // The second player connects to the lobby and joins the room the game's search made.
  void MemberJoins() {
    member_ = std::make_unique<Member>();
    AuthenticationValues auth;
    auth.setType(AuthenticationType::CUSTOM)
        .setParameters(JString(("token=" + lobby_->backendToken("bob", 600)).c_str()));
    member_->client.setJoinLobbyAfterConnect(false);
    ASSERT_TRUE(member_->client.connect(auth, JString(L"bob"),
                                        JString(lobby_->nameServerAddress(Transport::UDP).c_str()),
                                        ServerType::NAME_SERVER));
    ASSERT_TRUE(RunUntil([&] { return member_->client.getState() == ClientState::MasterReady; })) << Debug();
    ASSERT_TRUE(RunUntil([] { return GetConnectionState(0) == kSlotInRoom && runwatch::NetPhase() == 57; }))
        << Debug();
    char room[256] = {};
    GetConnectionRoomName(0, room, sizeof room);
    ASSERT_NE(room[0], 0);
    roomName_ = room;
    ASSERT_TRUE(member_->client.opJoinRoom(JString(room)));
    ASSERT_TRUE(RunUntil([&] { return member_->client.getState() == ClientState::InRoom; })) << Debug();
  }

  std::string Debug() const {
    std::string t = std::to_string(rig.Frames()) + " frames; entered:";
    for (int32_t id : entered_) t += " " + std::to_string(id);
    t += "; match network phases:" + trace_;
    t += "\nnetPhase " + std::to_string(runwatch::NetPhase()) + " status " + std::to_string(runwatch::Status()) +
         " server " + std::to_string(runwatch::ServerPhase()) + " slot " + std::to_string(GetConnectionState(0)) +
         " alert \"" + rig.AlertMessage() + "\" reconnect " + std::to_string(Active(mc::kReconnect)) + " attempts " +
         std::to_string(stateblock::Word(mc::kReconnect, mc::kAttemptsWord)) + " timer " +
         std::to_string(stateblock::F(tvHandler_StateAtLeast(mc::kReconnect, mc::kStateWords), mc::kTimerWord));
    if (member_)
      t += " member state " + std::to_string(member_->client.getState()) + " phase " +
           std::to_string(member_->Phase()) + " status " + std::to_string(member_->status);
    if (lobby_ && !roomName_.empty())
      if (const auto* run = lobby_->roomRun(roomName_))
        for (const std::string& l : run->log()) t += "\n  room: " + l;
    const std::vector<std::string> lines = log.Lines();
    t += "\nlog:\n";
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) t += lines[i] + "\n";
    return t;
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
  std::unique_ptr<LocalRelay::Lobby> lobby_;
  std::unique_ptr<Member> member_;
  std::string roomName_;
  std::map<int32_t, bool> active_;
  std::vector<int32_t> entered_;  // the watched states' entries, and their exits as negative ids
  std::vector<int32_t> netPhases_;
  std::vector<int64_t> retries_;  // engine time of each reconnect attempt (status 56)
  std::string trace_;
  ScriptedPlayers players_;
  bool playing_ = false;
  bool up_ = false;
  // A clan member's game: the chat's relay with the clan mate, the peer's clan chat answers.
  bool clanChat_ = false;
  std::unique_ptr<LocalRelay::Chat> chat_;
  std::unique_ptr<LocalRelay::ChatMember> clanMate_;
  std::shared_ptr<backendpeer::ClanChatStore> chatAnswers_;
};

// Nobody joins: the room server ends the search with 101; the room opens its pop-up once and
// asks the backend for the user again.
TEST_F(TourRoad, ASearchNobodyJoinsOpensItsPopupAndAsksForTheUser) {
  ASSERT_NO_FATAL_FAILURE(Open("search_nobody.script"));
  ASSERT_NO_FATAL_FAILURE(PlayTour());
  const size_t usersBefore = rig.peer.CallsOf("User/Get").size();
  ASSERT_TRUE(RunUntil([] { return Active(kNoOpponent); })) << Debug();
  for (int f = 0; f < 120; ++f) Frame();
  EXPECT_EQ(Entries(kNoOpponent), 1) << Debug();
  EXPECT_EQ(rig.peer.CallsOf("User/Get").size(), usersBefore + 1);
  EXPECT_EQ(Entries(kMatch), 0);
}

// Cancel while searching: back to the tours screen at the same tour, the search left and
// event 253 sent.
TEST_F(TourRoad, CancelInTheRoomReturnsToTheToursAtTheTour) {
  ASSERT_NO_FATAL_FAILURE(Open("search_nobody.script"));
  ASSERT_NO_FATAL_FAILURE(PlayTour());
  for (int f = 0; f < 60; ++f) Frame();
  ASSERT_TRUE(Active(kRoom)) << Debug();
  entered_.clear();
  ASSERT_TRUE(rig.Click(kCancelButton));
  Frame();
  ASSERT_TRUE(RunUntil([] { return Active(kTours) && !Active(kRoom); })) << Debug();
  EXPECT_EQ(stateblock::Word(kTours, kToursTourWord), kTour);
  EXPECT_EQ(stateblock::Word(kShotGlobals, kSelectedTourWord), kTour);
  ASSERT_TRUE(RunUntil([&] {
    for (const backendpeer::Call& c : rig.peer.CallsOf("Analytics/Event"))
      if (c.data.find("\"EventCode\":253") != std::string::npos) return true;
    return false;
  })) << Debug();
  // The search is left: the room server's verdict (4 s of its real time after the search
  // began) never reaches a room.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5'000);
  while (std::chrono::steady_clock::now() < until) Frame();
  EXPECT_EQ(Entries(kNoOpponent), 0) << Debug();
  EXPECT_EQ(Entries(kRoom), 0);
}

// The connection drops once both have read the set-up, while the room counts the pot (the
// game made the room: seat 0); the room turns every rejoin away. The reconnect pop-up opens,
// retries 14 times 2 s apart on the engine clock, then shows its failure view; after a cold
// start (the resume flag the rejoin sets) it asks for the restart instead, without the
// alert. The room never starts the match without its connection.
TEST_F(TourRoad, ADropAfterTheJoinRetriesThenFailsOrRestarts) {
  for (const bool cold : {false, true}) {
    SCOPED_TRACE(cold ? "cold start" : "running game");
    ASSERT_NO_FATAL_FAILURE(
        Open("drop_after_join.script", {{"drop seat1", "drop seat0"}, {"rejoin refuse 3", "rejoin refuse 15"}}));
    ASSERT_NO_FATAL_FAILURE(PlayTour());
    ASSERT_NO_FATAL_FAILURE(MemberJoins());
    if (cold) tvMatchNet_State()->resumeFlag = 1;
    ASSERT_TRUE(RunUntil([] { return Active(mc::kReconnect); })) << Debug();
    bool restarted = false, alert = false;
    ASSERT_TRUE(RunUntil([&] {
      alert = alert || !rig.AlertMessage().empty();
      restarted = restarted || tvFrame.reloadPending != 0.0f || tvFrame.reloadRequest != 0.0f;
      return cold ? restarted : Active(mc::kReconnect) && tvObj_IsShown(mc::kFailureText) > 0.0f;
    }, 120'000)) << retries_.size() << " retries\n" << Debug();
    // Each retry sets the status to 56, 2 s apart on the engine clock.
    EXPECT_EQ(retries_.size(), 14u) << Debug();
    for (size_t i = 1; i < retries_.size(); ++i)
      EXPECT_GE(retries_[i] - retries_[i - 1], 2'000'000 - coldstart::kTickMicros) << i;
    EXPECT_FALSE(alert) << rig.AlertMessage();
    if (!cold) {
      EXPECT_EQ(coldstart::ObjectText(mc::kTitle), tvGameText(824));
      EXPECT_EQ(tvObj_IsShown(mc::kMessage), 0.0f);
      // The timer holds the failure view: no more retries.
      for (int f = 0; f < 300; ++f) Frame();
      EXPECT_EQ(retries_.size(), 14u);
      EXPECT_TRUE(Active(mc::kReconnect));
    }
    EXPECT_EQ(Entries(kMatch), 0) << Debug();
    Close();
  }
}

// The room as the script ships it turns the first three rejoins away: the pop-up's fourth
// retry gets back in (the same seat, kept for the player's time to live), the pop-up closes
// and the match starts.
TEST_F(TourRoad, ADropAfterTheJoinIsBackOnTheFourthRetry) {
  ASSERT_NO_FATAL_FAILURE(Open("drop_after_join.script", {{"drop seat1", "drop seat0"}}));
  tvGlobalValue_Set(kPlayerTtlGlobal, 60'000.0f);  // the room keeps a dropped player a minute
  ASSERT_NO_FATAL_FAILURE(PlayTour());
  ASSERT_NO_FATAL_FAILURE(MemberJoins());
  ASSERT_TRUE(RunUntil([] { return Active(mc::kReconnect); })) << Debug();
  ASSERT_TRUE(RunUntil([&] { return !Active(mc::kReconnect) && Entries(kMatch) > 0; })) << Debug();
  EXPECT_EQ(retries_.size(), 4u) << Debug();
  EXPECT_EQ(runwatch::NetPhase(), 57);
  EXPECT_EQ(runwatch::LocalSeat(), 0);
  EXPECT_EQ(rig.AlertMessage(), "");
}

// The whole tour match against a second player: the tours screen, the room with the
// opponent's card, the pot from 0 to the prize, the match, the hole to its result, the
// leave flash and home.
TEST_F(TourRoad, TwoPlayersPlayATourMatchAndTheGameGoesHome) {
  ASSERT_NO_FATAL_FAILURE(Open("match.script"));
  ASSERT_NO_FATAL_FAILURE(PlayTour());
  const TourRow* tour = tvTours.tours.Get(kTour);
  ASSERT_NE(tour, nullptr);
  const int64_t coins = tvUser.coins, fee = tour->entryFee, prize = tour->prize;
  ASSERT_GT(prize, 0);
  ASSERT_NO_FATAL_FAILURE(MemberJoins());
  EXPECT_EQ(runwatch::LocalSeat(), 0);
  players_.SetScript([] {
    std::vector<ScriptedShot> script = RealtimeRun_SeatScript(0);
    for (ScriptedShot& shot : script) shot.linger = 0;
    return script;
  }());
  playing_ = true;
  // The opponent's card: the name the room's set-up gives seat 1, the pot still at 0.
  ASSERT_TRUE(RunUntil([] { return stateblock::Word(kRoom, matchroom::kOpponentShown) != 0; })) << Debug();
  EXPECT_EQ(stateblock::Word(kRoom, matchroom::kPotCounter), 0);
  EXPECT_EQ(coldstart::ObjectText(19090), "Bob");
  // The pot counts up to the prize, then the match starts; the fee is taken once.
  int32_t potMax = 0;
  ASSERT_TRUE(RunUntil([&] {
    potMax = std::max(potMax, stateblock::Word(kRoom, matchroom::kPotCounter));
    return Active(kMatch);
  })) << Debug();
  EXPECT_EQ(potMax, prize);
  EXPECT_EQ(tvUser.coins, coins - fee);
  // The hole to its result.
  ASSERT_TRUE(RunUntil([] { return runwatch::Status() == 113 && Active(kResult); }, 240'000)) << Debug();
  for (int f = 0; f < 180; ++f) Frame();
  tvState_RequestSwitch(0, kResultLeave);
  ASSERT_TRUE(RunUntil([&] { return Entries(kLeaveFlash) > 0; })) << Debug();
  EXPECT_TRUE(EnteredInOrder({kTours, kRoom, kMatch, kResult, kLeaveFlash})) << Debug();
  // The screens after the match, each left by a tap on its drawn continue button (again a
  // second later: the first tap may only end the rows' move), then the first match's
  // connect prompt, a screen not built yet, which the player closes for home as its close
  // button does.
  int32_t rankShown = 0, rankFrames = 0, promptFrames = 0;
  const bool home = RunUntil([&] {
    int32_t shown = 0, button = 0;
    for (const auto& [state, continueButton] : kRankScreens)
      if (Active(state)) shown = state, button = continueButton;
    rankFrames = shown == rankShown ? rankFrames + 1 : 0;
    rankShown = shown;
    if (shown && rankFrames > 0 && rankFrames % 60 == 0) {
      EXPECT_TRUE(rig.Tap(button)) << "continue " << button << " of " << shown << " is not drawn";
    }
    if (Active(kConnectPrompt) && ++promptFrames == 60) stateblock::RequestScreen(kHome);
    return Active(kHome);
  }, kBudgetMs);
  ASSERT_TRUE(home) << Debug();
  EXPECT_GT(promptFrames, 0) << "a fresh install's first match ends at the connect prompt";
  EXPECT_TRUE(Active(kHome)) << Debug();
}

// A clan member's match: once the player's tee shot is played the opponent aims, and the
// HUD's clan-chat button slides in. A tap on it opens the chat, which asks the server
// whether the player may chat; the field opens after the reply, and a typed line reaches
// the clan mate as a kind-0 message that parses back to it.
TEST_F(TourRoad, TheHudClanChatSendsALineWhileTheOpponentAims) {
  clanChat_ = true;
  ASSERT_NO_FATAL_FAILURE(Open("match.script"));
  ASSERT_EQ(tvUserClan.inClan, 1);
  ASSERT_NO_FATAL_FAILURE(ClanMateJoins());
  ASSERT_NO_FATAL_FAILURE(PlayTour());
  ASSERT_NO_FATAL_FAILURE(MemberJoins());
  member_->aimShownBefore = std::numeric_limits<int>::max();  // aims on while the player chats
  players_.SetScript([] {
    std::vector<ScriptedShot> script = RealtimeRun_SeatScript(0);
    for (ScriptedShot& shot : script) shot.linger = 0;
    return script;
  }());
  playing_ = true;
  ASSERT_TRUE(RunUntil([] { return Active(kMatch); })) << Debug();
  // The button stays away while the player aims, and slides in on the opponent's turn.
  ASSERT_TRUE(RunUntil([] {
    return tvMatch.currentPlayer != runwatch::LocalSeat() && tvObj_IsShown(hudpanel::kChatButton) != 0.0f;
  }, 120'000)) << Debug();
  for (int f = 0; f < 40; ++f) Frame();  // its slide
  EXPECT_TRUE(coldstart::WritePicture("hudchat_button.png"));
  const size_t asked = rig.peer.CallsOf("Clan/IsUserEligibleForChat").size();
  ASSERT_TRUE(rig.Tap(hudpanel::kChatButton)) << "the chat button is not drawn";
  ASSERT_TRUE(RunUntil([] { return Active(hudchat::kHudChat); })) << Debug();
  ASSERT_TRUE(RunUntil([&] { return rig.peer.CallsOf("Clan/IsUserEligibleForChat").size() > asked; })) << Debug();
  ASSERT_TRUE(RunUntil([] { return stateblock::Word(hudchat::kHudChat, hudchat::kEntryState) == hudchat::kOpen; }))
      << "the field never opened; " << Debug();
  // The round connected the chat: the clan's history is in the window's list.
  ASSERT_TRUE(RunUntil([] { return GetChatClientState() == 3 && ClanChat()->entryCount > 0; }))
      << "chat state " << GetChatClientState() << "; " << Debug();
  ASSERT_TRUE(rig.Type("Nice shot", true));
  ASSERT_TRUE(RunUntil([&] { return !clanMate_->received().empty(); })) << Debug();
  const LocalRelay::ChatMember::Received got = clanMate_->received().back();
  EXPECT_EQ(got.sender, Startup_UserId());
  ASSERT_EQ(tvDoc_LoadText(0, got.text.c_str()), 1) << got.text;
  DynString msg{};
  tvDoc_ChildTextInto(0, 0, "msg", &msg);
  EXPECT_EQ(std::string(tvStr_Text(&msg)), "Nice shot");
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "mType"), 0);
  tvStr_Free(&msg);
  tvDoc_Close(0);
  // The relay's echo ends the window's list with the line.
  ASSERT_TRUE(RunUntil([] {
    return std::string(tvStr_Text(&ClanChat()->entries[kClanChatEntries - 1].msg)) == "Nice shot";
  })) << Debug();
  for (int f = 0; f < 60; ++f) Frame();
  EXPECT_TRUE(tvMatch_Running());
  EXPECT_TRUE(Active(hudchat::kHudChat));
  EXPECT_TRUE(coldstart::WritePicture("hudchat.png"));
  member_->aimShownBefore = -1;
}

}  // namespace
