// The clan chat's boxes and what opens them: the chat-ban box's countdown, the share
// hub's refusals, the clan tournament member card's tabs, clan and share button, and the
// match group's play-stop countdown.
#include "../popupfixture.h"

#include "HOST/settings.h"
#include "engine/frame.h"
#include "engine/plat.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/share.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/share.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/membercard.h"
#include "screens/tournament/scorecards.h"
#include "screens/tournament/tournament.h"

#include <string>

namespace {
using namespace popupfixture;
namespace cb = clanboxes;
namespace cs = clanshare;
namespace mc = membercard;

constexpr int32_t kNow = 1'700'000'001;
// The three round tabs under the group 28042, where the scorecard's tables put them: 12 ids
// a tab, its label at + 10, the group's first object (28043) no tab.
constexpr int32_t Tab(int32_t k) { return kScorecardTabBase + kScorecardTabStride * k; }
static_assert(Tab(0) == 28044 && Tab(2) == 28068 && mc::TabTitle(1) == Tab(1) + 10);
std::vector<std::string> gTexts;
std::vector<const char*> gTextPtrs;

void Configure() {
  pfExtraStates = {{mc::kBodyPanel, popuplayer::kInputLock},
                   {mc::kCard, mc::kBodyPanel},
                   {clanscreens::kBoxPanel, popuplayer::kInputLock},
                   {clanscreens::kBoxPanel2053, clanscreens::kBoxPanel},
                   {cb::kChatBanBox, clanscreens::kBoxPanel2053},
                   {cs::kShareBoxPanel, popuplayer::kInputLock},
                   {cs::kShareBox, cs::kShareBoxPanel},
                   {cs::kHubPanel, popuplayer::kInputLock},
                   {share::kShareHub, cs::kHubPanel},
                   {clanscreens::kBoxPanel2090, popuplayer::kInputLock},
                   {cb::kRecordingNotice, clanscreens::kBoxPanel2090}};
  auto add = [](std::initializer_list<int32_t> ids, uint8_t type, int32_t parent = 0) {
    for (int32_t id : ids) pfExtraObjects.push_back({id, type, parent});
  };
  add({cb::kRoot, cb::kPanelShown}, kObjNode);
  add({cb::kPanelBody}, kObjTransform);
  add({37197}, kObjMaterial, cb::kPanelBody);
  add({cb::kTitleHolder, cb::kSpare, cb::kOneRow, cb::kLeftRow, cb::kRightRow, cb::kFrame, cb::kInnerPanel, cb::kStrip},
      kObjImage);
  add({cb::kTitle, cb::kBody, cb::kOneLabel, cb::kStripText}, kObjText);
  add({cb::kClose, cb::kOneButton, cb::kHelp}, kObjTouch);
  add({cs::kHubRoot}, kObjNode);
  add({cs::kHubBody}, kObjTransform);
  add({cs::kHubBody + 1}, kObjMaterial, cs::kHubBody);
  add({cs::kHubTitle, cs::kRecordLabel, cs::kChatLabel}, kObjText);
  add({cs::kHubClose, cs::kRecordButton, cs::kChatButton}, kObjTouch);
  add({cs::kShareBoxRoot}, kObjNode);
  add({cs::kShareBoxBody}, kObjTransform);
  add({mc::kCardShown, mc::kScorecardParent, mc::kShareRow, mc::kHiddenOnExit}, kObjNode);
  add({mc::kBody}, kObjTransform);
  add({mc::kBody + 1}, kObjMaterial, mc::kBody);
  add({mc::kClanBadge}, kObjTransform);
  add({mc::kName, mc::kClanName, mc::kRoundsLabel, mc::kShareLabel, 3622}, kObjText);
  add({mc::kPicture, mc::kShareArea}, kObjImage);
  add({mc::kClanButton, mc::kClose, mc::kProfileButton, mc::kTabs, mc::kShareButton}, kObjTouch);
  add({mc::kTabs + 1}, kObjNode, mc::kTabs);
  for (int32_t k = 0; k < 3; ++k) {
    add({Tab(k)}, kObjTouch, mc::kTabs);
    for (int32_t id = Tab(k) + 1; id < mc::TabTitle(k); ++id) add({id}, kObjNode, Tab(k));
    add({mc::TabTitle(k)}, kObjText, Tab(k));
    if (k < 2) add({mc::TabTitle(k) + 1}, kObjNode, Tab(k));
  }
  pfExtraButtons = {mc::kCardShown, cb::kRoot,     cb::kClose,      cb::kOneButton, cb::kHelp,       cs::kHubRoot,
                    cs::kHubClose, cs::kRecordButton, cs::kChatButton, cs::kShareBoxRoot, mc::kClanButton,
                    mc::kClose,    mc::kProfileButton, mc::kTabs,    mc::kShareButton, Tab(0),
                    Tab(1),        Tab(2)};
  std::vector<HandlerDecl> own;
  ClanBoxes_Decls(own);
  ClanShare_Decls(own);
  TournamentMemberCard_Decls(own);
  pfStandIns.clear();
  for (const HandlerDecl& d : own)
    for (const PfState& s : pfExtraStates)
      if (d.id == s.id) pfStandIns.push_back(d);
  int32_t n = 0;
  for (auto decls : {ClanMessages_Decls, Clan_Decls, ClanModel_Decls, Tournament_Decls}) {
    const HandlerDecl* d = decls(&n);
    pfStandIns.insert(pfStandIns.end(), d, d + n);
  }
  pfStandIns.push_back({cs::kShareBox, tvState_RunCurrentChildren, nullptr, 80 * 4});
  for (int32_t popup : {2021, 1757, 2004, 2251}) pfStandIns.push_back({popup, nullptr, nullptr, 32 * 4});
  // The blocks a recording from the hub writes: the turn set-up's, the share screen's and its panel's.
  for (int32_t block : {matchid::kTurnSetUp, share::kScreen, share::kSidePanel})
    pfStandIns.push_back({block, nullptr, nullptr, 40 * 4});
}

class ChatBoxesTest : public PopupFixture {
 protected:
  void SetUp() override {
    Configure();
    PopupFixture::SetUp();
    gTexts.assign(3000, "");
    for (size_t i = 0; i < gTexts.size(); ++i) gTexts[i] = "t" + std::to_string(i);
    gTexts[2594] += " %s";
    gTexts[829] += " %s";
    gTextPtrs.clear();
    for (const std::string& t : gTexts) gTextPtrs.push_back(t.c_str());
    tvLocalizedTexts = {gTextPtrs.data(), static_cast<int32_t>(gTextPtrs.size())};
    tvStr_Assign(&tvUserClan.clanId, "clan\"42");
    tvUserClan.inClan = 1;
    At(kNow);
  }
  void TearDown() override {
    ClearUserClanInfo();
    tvServiceNotices = {};
    tvClanTournamentScoreViews.clear();
    tvLocalizedTexts = {nullptr, 0};
    tvServerClockOffset = 0;
    tvFrame.playStopFlag = 0;
    tvGlobalValue_Clear();
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  void At(int32_t now, int32_t frames = 1) {
    tvServerClockOffset = now - static_cast<int32_t>(Plat_GetUnixTime());
    Step(frames);
  }
  static void Ban(int32_t banned, int32_t until) {
    ClanReplies()->chatBanned = banned;
    ClanReplies()->chatSuspendedUntil = until;
  }
  static std::string Shown(int32_t object) { return tvObj_Text(tvGui_Object(object)); }
  static bool Showing(int32_t state) { return Active(state); }
  static int32_t Count(const std::string& all, const char* what) {
    int32_t n = 0;
    for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    return n;
  }
  void Open(int32_t popup) {
    Word(popuplayer::kHost, kHostRequestedPanel) = popup;
    At(kNow, 40);
  }
};

TEST_F(ChatBoxesTest, BanBoxClosesWithoutBanShowsABanAndCountsASuspensionDown) {
  Ban(0, 0);
  Open(cb::kChatBanBox);
  EXPECT_FALSE(Showing(cb::kChatBanBox));
  EXPECT_EQ(tvObj_IsVisible(cb::kRoot), 0.0f);

  Ban(1, 0);
  Open(cb::kChatBanBox);
  ASSERT_TRUE(Showing(cb::kChatBanBox));
  EXPECT_EQ(Shown(cb::kTitle), "t2591");
  EXPECT_EQ(Shown(cb::kBody), "t2592");
  EXPECT_EQ(Shown(cb::kStripText), "t2718");
  EXPECT_EQ(tvPlace_Height(cb::kFrame), 650.0f);
  EXPECT_EQ(tvPlace_Y(cb::kOneRow), 340.0f);
  // Close and OK in one pass lower the layer once: the hub below would close too.
  Word(cb::kClose, kBtnClicked) = Word(cb::kOneButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(cb::kChatBanBox));
  EXPECT_EQ(tvPlace_Height(cb::kBody), 260.0f);
  EXPECT_EQ(tvObj_IsVisible(cb::kStrip), 0.0f);

  Ban(0, kNow + 2);
  Open(cb::kChatBanBox);
  EXPECT_EQ(Shown(cb::kTitle), "t2593");
  EXPECT_EQ(Shown(cb::kBody), std::string("t2594 ") + FormatDurationText(2, 3));
  At(kNow + 1, 1);
  EXPECT_EQ(Shown(cb::kBody), std::string("t2594 ") + FormatDurationText(1, 3));
  EXPECT_EQ(Count(Calls(), "GetProfile"), 0);
  At(kNow + 2, 1);
  At(kNow + 3, 40);
  EXPECT_FALSE(Showing(cb::kChatBanBox));
  // The profile is asked once, its clan id escaped.
  EXPECT_EQ(Count(Calls(), "GetProfile"), 1);
  EXPECT_NE(Calls().find("clan\\\"42"), std::string::npos);
}

TEST_F(ChatBoxesTest, HubRefusesASecondShareAndExplainsOnlyAHoldingBan) {
  Open(share::kShareHub);
  ASSERT_TRUE(Showing(share::kShareHub));
  EXPECT_EQ(Count(Calls(), "IsUserEligibleForChat"), 1);
  EXPECT_EQ(Shown(cs::kChatLabel), "t2387");
  EXPECT_EQ(Word(cs::kChatButton, kBtnDisabled), 0);
  // A replay went into the chat: the button is spent and says so; a tap opens nothing.
  Word(share::kShareHub, share::kHubSharedWord) = share::kHubShared;
  At(kNow, 2);
  EXPECT_EQ(Word(cs::kChatButton, kBtnDisabled), 1);
  EXPECT_EQ(Shown(cs::kChatLabel), "t2577");
  Word(cs::kChatButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(cb::kChatBanBox));
  EXPECT_FALSE(Showing(cs::kShareBox));
  EXPECT_TRUE(Showing(share::kShareHub));

  // Not shared, but suspended: the ban box while the suspension runs, nothing after it.
  Word(share::kShareHub, share::kHubSharedWord) = 0;
  Ban(0, kNow + 100);
  At(kNow, 1);
  Word(cs::kChatButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_TRUE(Showing(cb::kChatBanBox));
  Word(cb::kOneButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_TRUE(Showing(share::kShareHub));
  Ban(0, kNow - 1);
  At(kNow, 1);
  Word(cs::kChatButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_TRUE(Showing(cs::kShareBox));
  EXPECT_EQ(Word(cs::kShareBox, cs::kShareKindWord), cs::kShareReplay);
}

// The platform's answers as its stand-in gives them: recording available, signed in.
void PlatformAnswers(bool recording, bool signedIn) {
  host::Settings_Set("recorder.available", recording ? "1" : "0");
  host::Settings_Set("game_center.authenticated", signedIn ? "1" : "0");
  ASSERT_EQ(Plat_IsScreenRecordingAvailable(), recording ? 1 : 0);
  ASSERT_EQ(Plat_IsGameCenterLoggedIn(), signedIn ? 1 : 0);
}

TEST_F(ChatBoxesTest, HubRecordingWaitsForThePlatformAndTheSignIn) {
  // No recording on this device: the button is off, and a press explains why.
  PlatformAnswers(false, true);
  Open(share::kShareHub);
  EXPECT_EQ(Word(cs::kRecordButton, kBtnDisabled), 1);
  Word(cs::kRecordButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_TRUE(Showing(cb::kRecordingNotice));
  Word(cb::kClose, kBtnClicked) = Word(cb::kOneButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(cb::kRecordingNotice));
  EXPECT_EQ(stateblock::Word(matchid::kTurnSetUp, cs::kRecordRequestWord), 0);
  // Recording, but not signed in: the sign-in prompt, and no recording asked for.
  PlatformAnswers(true, false);
  Open(share::kShareHub);
  EXPECT_EQ(Word(cs::kRecordButton, kBtnDisabled), 0);
  Word(cs::kRecordButton, kBtnClicked) = 1;
  At(kNow, 1);
  EXPECT_EQ(Word(popuplayer::kHost, kHostRequestedPanel), cs::kSignInPrompt);
  EXPECT_EQ(stateblock::Word(matchid::kTurnSetUp, cs::kRecordRequestWord), 0);
  Open(share::kShareHub);
  ASSERT_TRUE(Showing(share::kShareHub));
  // Signed in: the recording goes through the share screen on to the replay, the hub closes.
  PlatformAnswers(true, true);
  stateblock::SetWord(share::kScreen, share::kShareVideo, 1);
  stateblock::SetWord(share::kSidePanel, share::kPanelOpen, 1);
  Word(cs::kRecordButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_EQ(stateblock::Word(matchid::kTurnSetUp, cs::kRecordRequestWord), 1);
  EXPECT_EQ(stateblock::Word(share::kScreen, share::kShareVideo), 0);
  EXPECT_EQ(stateblock::Word(share::kSidePanel, share::kPanelOpen), 0);
  EXPECT_EQ(stateblock::Word(share::kScreen, share::kNext), share::kReplay);
  EXPECT_FALSE(Showing(share::kShareHub));
  stateblock::SetWord(matchid::kTurnSetUp, cs::kRecordRequestWord, 0);
  PlatformAnswers(true, false);
  Open(share::kShareHub);
  Word(cs::kHubClose, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(share::kShareHub));
  EXPECT_EQ(tvObj_IsVisible(cs::kHubRoot), 0.0f);
  EXPECT_EQ(tvState_Record(cs::kShareBoxPanel)->parent, popuplayer::kInputLock);
}

class MemberCardTest : public ChatBoxesTest {
 protected:
  void SetUp() override {
    ChatBoxesTest::SetUp();
    // The tabs linked as the card's button tree links them: the group's child buttons, past
    // its first object (the fixture's objects carry no script class of their own).
    for (int32_t id : {mc::kTabs, Tab(0), Tab(1), Tab(2)}) tvGui_Object(id)->scriptClass = kScriptClassButton;
    for (int32_t k = 0; k < 3; ++k) tvButton_LinkToParent(Tab(k), mc::kTabs);
    tvClanTournamentScoreViews = {{-1, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
    tvClanTournamentSelected = 0;
  }
  void TearDown() override {
    auto* row = reinterpret_cast<TournamentLeaderboardRow*>(tvHandler_StateById(mc::kCard) + kProfileRowWord);
    for (DynString* s : {&row->userId, &row->name, &row->facebookId, &row->clanId, &row->clanName}) tvStr_Free(s);
    ChatBoxesTest::TearDown();
  }
  static void Player(const char* id, const char* clanId) {
    auto* row = reinterpret_cast<TournamentLeaderboardRow*>(tvHandler_StateById(mc::kCard) + kProfileRowWord);
    tvStr_Assign(&row->userId, id);
    tvStr_Assign(&row->name, "Ann");
    tvStr_Assign(&row->clanId, clanId);
    tvStr_Assign(&row->clanName, "Pars");
  }
  static OtherTournamentsPollState* Other() {
    return reinterpret_cast<OtherTournamentsPollState*>(tvHandler_StateById(kOtherTournamentsPollerId));
  }
  static bool TabBlocked(int32_t i) { return Word(Tab(i), kBtnDisabled) != 0; }
};

TEST_F(MemberCardTest, AnotherPlayersTabsWaitForTheirRecordsAndAFailureClosesTheCard) {
  Player("other-user", "clan-12345");
  Open(mc::kCard);
  ASSERT_TRUE(Showing(mc::kCard));
  EXPECT_EQ(Count(Calls(), "GetUserData"), 1);
  ASSERT_NE(Other()->callId, 0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(TabBlocked(i)) << i;
  EXPECT_EQ(Word(mc::kCard, mc::kScorecardWord), -1);
  // The reply is in: the rounds up to the current one open, its scorecard shows.
  ReleaseCallSlot(Other()->callId);
  Other()->callId = 0;
  At(kNow, 2);
  EXPECT_FALSE(TabBlocked(0));
  EXPECT_FALSE(TabBlocked(1));
  EXPECT_TRUE(TabBlocked(2));
  EXPECT_EQ(Word(mc::kCard, mc::kShownWord), 1);
  Word(mc::kClose, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(mc::kCard));

  Open(mc::kCard);
  ASSERT_TRUE(Showing(mc::kCard));
  ReleaseCallSlot(Other()->callId);
  Other()->callId = 0;
  Other()->failed = 1;
  At(kNow, 40);
  EXPECT_FALSE(Showing(mc::kCard));
  EXPECT_EQ(Other()->failed, 0);
  // An id the call cannot carry fetches nothing: the card closes rather than show no rounds.
  Player(std::string(kCallDataBytes, 'u').c_str(), "");
  Open(mc::kCard);
  EXPECT_FALSE(Showing(mc::kCard));
  EXPECT_EQ(Count(Calls(), "GetUserData"), 2);
}

TEST_F(MemberCardTest, ClanShowsOnlyForALongIdAndTheBanBoxOnlyWhileTheBanHolds) {
  for (auto [clan, shown] : {std::pair{"12345", false}, std::pair{"123456", true}}) {
    Player("other-user", clan);
    Open(mc::kCard);
    EXPECT_EQ(tvObj_IsVisible(mc::kClanButton) != 0.0f, shown) << clan;
    Word(mc::kClose, kBtnClicked) = 1;
    At(kNow, 40);
  }
  // The own card in a clan: the share row, its eligibility ask, and the ban.
  Player(Startup_UserId(), "");
  Ban(0, kNow + 100);
  Open(mc::kCard);
  EXPECT_EQ(Word(mc::kCard, mc::kOwnWord), 1);
  EXPECT_NE(tvObj_IsVisible(mc::kShareRow), 0.0f);
  EXPECT_EQ(Word(mc::kShareButton, kBtnBlocked), 1);
  // The suspension ran out while the card stayed: the tap explains nothing.
  At(kNow + 200, 1);
  Word(mc::kShareButton, kBtnClicked) = 1;
  At(kNow + 200, 40);
  EXPECT_TRUE(Showing(mc::kCard));
  EXPECT_FALSE(Showing(cb::kChatBanBox));
  EXPECT_FALSE(Showing(cs::kShareBox));
  // Banned for good: the tap explains the ban.
  Ban(1, 0);
  Word(mc::kShareButton, kBtnClicked) = 1;
  At(kNow + 200, 40);
  EXPECT_TRUE(Showing(cb::kChatBanBox));
  EXPECT_EQ(Shown(cb::kTitle), "t2591");
}

// The match group's countdown to the play stop, driven as the tree drives it.
class MatchGroupTest : public ChatBoxesTest {
 protected:
  HandlerFn group_ = nullptr;
  void SetUp() override {
    ChatBoxesTest::SetUp();
    std::vector<HandlerDecl> match;
    MatchStubStates_Decls(match);
    for (const HandlerDecl& d : match)
      if (d.id == matchid::kMatchGroup) group_ = d.fn;
    ASSERT_NE(group_, nullptr);
  }
  // The fixture's 2133 is a bare record: the group runs on a stand-in block of its size.
  static constexpr int32_t kGroupBlock = 2021;
  void Pass(int32_t phase) {
    HandlerPhase = phase;
    group_(kGroupBlock, nullptr);
  }
  // The match container in a pass with a match state as its sub-state, or idle in the menus.
  static void MatchRuns(bool on) {
    StateRecord* r = reinterpret_cast<StateRecord*>(
        tvHandler_StateAtLeast(matchid::kMatchContainer, sizeof(StateRecord) / 4));
    ASSERT_NE(r, nullptr);
    r->active = on ? 2 : 0;
    r->current = on ? matchid::kRoundPrompt : 0;
    ASSERT_EQ(tvMatch_Running(), on);
  }
  void TearDown() override {
    MatchRuns(false);
    ChatBoxesTest::TearDown();
  }
};

TEST_F(MatchGroupTest, APastStopShowsZeroOnceAndTheFlagActsOnce) {
  MatchRuns(false);
  tvGlobalValue_SetExact(68, kNow - 30);
  Pass(kPhaseEnter);
  EXPECT_EQ(Shown(3622), "");
  // In the menus the group runs too: the stop shows, but there is no match to leave; a
  // flag raised there is taken without a switch.
  Pass(kPhaseUpdate);
  EXPECT_EQ(Shown(3622), std::string("t829 ") + FormatDurationText(0, 3));
  EXPECT_EQ(tvFrame.playStopFlag, 0.0f);
  tvFrame.playStopFlag = 1.0f;
  Pass(kPhaseUpdate);
  EXPECT_EQ(tvFrame.playStopFlag, 0.0f);
  EXPECT_EQ(stateblock::Word(matchid::kLeaveMatch, 12), 0);
  // Shown once: a text put over it stays.
  tvObj_SetText(3622, "x", 0);
  // A match runs past the stop: the flag is up, then taken once.
  MatchRuns(true);
  Pass(kPhaseUpdate);
  EXPECT_NE(tvFrame.playStopFlag, 0.0f);
  Pass(kPhaseUpdate);
  EXPECT_EQ(tvFrame.playStopFlag, 0.0f);
  EXPECT_EQ(stateblock::Word(matchid::kLeaveMatch, 12), 1116);
  stateblock::SetWord(matchid::kLeaveMatch, 12, 0);
  Pass(kPhaseUpdate);
  EXPECT_EQ(stateblock::Word(matchid::kLeaveMatch, 12), 0);
  EXPECT_EQ(Shown(3622), "x");
}

TEST_F(MatchGroupTest, AComingStopCountsDownWithoutTheFlag) {
  MatchRuns(true);
  tvGlobalValue_SetExact(68, kNow + 90);
  Pass(kPhaseEnter);
  Pass(kPhaseUpdate);
  EXPECT_EQ(Shown(3622), std::string("t829 ") + FormatDurationText(90, 3));
  EXPECT_EQ(tvFrame.playStopFlag, 0.0f);
  tvServerClockOffset += 100;
  Pass(kPhaseUpdate);
  EXPECT_EQ(Shown(3622), std::string("t829 ") + FormatDurationText(0, 3));
  EXPECT_NE(tvFrame.playStopFlag, 0.0f);
}

}  // namespace
