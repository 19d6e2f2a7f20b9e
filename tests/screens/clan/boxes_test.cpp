// The clan dialog boxes on the pop-up layer: the notice and store boxes' texts and
// geometry, the invitation's call, and the countdowns' refresh and self-closing.
#include "../popupfixture.h"

#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "game/data/stateblock.h"
#include "gui/objxform.h"
#include "gui/style.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"

#include <cmath>
#include <string>

namespace {
using namespace popupfixture;
using namespace clanboxes;

constexpr int32_t kBoxPanel = 2041;
constexpr int32_t kCountdownBodies[] = {2368, 2396, 2404, 2346, 2676, 2467, 2691, 2364, 2362};
constexpr int32_t kNow = 1'700'000'001;  // past float precision: sums must stay whole
constexpr int32_t kBelowPrototype = 179, kReachedPrototype = 178;
constexpr uint32_t kBelowColour = 0xFF102030u, kReachedColour = 0xFF405060u;

std::vector<std::string> gTexts;
std::vector<const char*> gTextPtrs;

// nested: the later boxes stand under 2053 inside 2041, two panels deep.
void Configure(bool nested) {
  pfExtraStates = {{kBoxPanel, popuplayer::kInputLock}};
  if (nested) pfExtraStates.push_back({clanscreens::kBoxPanel2053, kBoxPanel});
  std::vector<HandlerDecl> boxes;
  ClanBoxes_Decls(boxes);
  for (const HandlerDecl& d : boxes) {
    if (d.id <= kBoxPanel || d.id > clanscreens::kLastBox || d.id == clanscreens::kBoxPanel2053) continue;
    pfExtraStates.push_back({d.id, nested && d.id > clanscreens::kBoxPanel2053 ? clanscreens::kBoxPanel2053 : kBoxPanel});
  }
  auto add = [](std::initializer_list<int32_t> ids, uint8_t type, int32_t parent = 0) {
    for (int32_t id : ids) pfExtraObjects.push_back({id, type, parent});
  };
  add({kRoot, kPanelShown}, kObjNode);
  add({kPanelBody}, kObjTransform);
  add({kTitleHolder, kSpare, kOneRow, kLeftRow, kRightRow}, kObjImage);
  add({37197}, kObjMaterial, kPanelBody);
  add({kFrame, kInnerPanel}, kObjImage);
  add({kTitle, kBody, kSpareText, kOneLabel, kLeftLabel, kRightLabel, kStripText, kBarText, kThirdLabel}, kObjText);
  add({kClose, kOneButton, kLeftButton, kRightButton, kThirdButton, kHelp}, kObjTouch);
  add({kStrip, kBar, kThirdRow, kBarFill, kBelowPrototype, kReachedPrototype}, kObjImage);
  pfExtraButtons = {kRoot, kClose, kOneButton, kLeftButton, kRightButton, kThirdButton, kHelp};
  std::sort(pfExtraStates.begin(), pfExtraStates.end(), [](const PfState& a, const PfState& b) { return a.id < b.id; });
  pfStandIns = boxes;
  int32_t n = 0;
  const HandlerDecl* inbox = ClanMessages_Decls(&n);
  pfStandIns.insert(pfStandIns.end(), inbox, inbox + n);
  for (auto decls : {Clan_Decls, ClanModel_Decls}) {
    const HandlerDecl* d = decls(&n);
    pfStandIns.insert(pfStandIns.end(), d, d + n);
  }
  pfStandIns.push_back({kProfilePopupId, nullptr, nullptr, 32 * 4});  // the player profile's refresh word
  pfStandIns.push_back({clanscreens::kMemberView, nullptr, nullptr, 48 * 4});  // the member view's words
  pfStandIns.push_back({matchoptions::kShopScreen, nullptr, nullptr, 32 * 4});
}

class ClanBoxesTest : public PopupFixture {
 protected:
  bool nested_ = false;
  void SetUp() override {
    Configure(nested_);
    PopupFixture::SetUp();
    gTexts.assign(3000, "");
    for (size_t i = 0; i < gTexts.size(); ++i) gTexts[i] = "t" + std::to_string(i);
    for (int32_t id : kCountdownBodies) gTexts[id] += " %s";
    gTexts[2398] += " %i";
    for (int32_t id : {2336, 2342, 2343, 2646}) gTexts[id] += " %s";
    for (int32_t id : {2347, 2348}) gTexts[id] += " %s/%s";
    gTextPtrs.clear();
    for (const std::string& t : gTexts) gTextPtrs.push_back(t.c_str());
    tvLocalizedTexts = {gTextPtrs.data(), static_cast<int32_t>(gTextPtrs.size())};
    ASSERT_TRUE(tvDoc_LoadText(0, "{\"ClanMessageTypes\":[{\"id\":12,\"LocalExpirySecs\":86400}],"
                                  "\"ClanRoles\":[{\"id\":1,\"KickCooldownSecs\":60,\"TextId\":2901,\"KickBan\":1},"
                                  "{\"id\":2,\"KickCooldownSecs\":600,\"TextId\":2902,\"KickBan\":1},"
                                  "{\"id\":3,\"TextId\":2903,\"KickBan\":0},"
                                  "{\"id\":4,\"TextId\":2904,\"KickBan\":2}]}"));
    LoadClanTables();
    tvDoc_Close(0);
    tvGameData.settings.rows.assign(70, SettingsRow{});
    tvGameData.settings.count = 70;
    tvGameData.settings.rows[50] = {50, 5.9f};
    tvGameData.settings.rows[53] = {53, 300.0f};
    tvGameData.settings.rows[69] = {69, 3600.0f};
    At(kNow);
  }
  void TearDown() override {
    if (ClanInboxState* st = ClanInbox()) {
      for (int32_t i = 0; i < st->requestCount; ++i) tvStr_Free(&ClanInboxRequests()[i].targetUserId);
      st->requestCount = 0;
      st->requests = 0;  // the pool goes with the fixture: no handle outlives it
    }
    ClearUserClanInfo();
    tvUserClan.memberDetails = 0;
    tvClientData.kickAt = tvClientData.CusMSent = 0;
    tvUserClan.ownRole = 0;
    tvGameData.settings = {};
    tvClanTables_Reset();
    tvLocalizedTexts = {nullptr, 0};
    tvServerClockOffset = 0;
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  // The server clock set to a second just before the frames run.
  void At(int32_t now, int32_t frames = 1) {
    tvServerClockOffset = now - static_cast<int32_t>(Plat_GetUnixTime());
    Step(frames);
  }
  static void Requests(std::initializer_list<std::pair<const char*, int32_t>> messages) {
    ClanInboxState* st = ClanInbox();
    ClanInboxMessage* rows = GrowList<ClanInboxMessage>(&st->requests, static_cast<int32_t>(messages.size()), "test");
    int32_t i = 0;
    for (auto [target, expires] : messages) {
      rows[i].kind = 12;
      rows[i].expiresAt = expires;
      tvStr_Assign(&rows[i++].targetUserId, target);
    }
    st->requestCount = i;
  }
  static void Members(int32_t count, int32_t tna) {
    OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, count, "test");
    for (int32_t i = 0; i < count; ++i) rows[i].tna = tna;
    tvUserClan.memberDetailCount = count;
  }
  static std::string Shown(int32_t object) { return tvObj_Text(tvGui_Object(object)); }
  static std::string Duration(int32_t seconds) { return FormatDurationText(seconds, 3); }
  void Open(int32_t box) {
    Word(popuplayer::kHost, kHostRequestedPanel) = box;
    At(kNow, 40);
  }
  static bool Open() { return Word(popuplayer::kHost, kHostOpenLevel) > 0; }
  static std::string Sent() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
};

TEST_F(ClanBoxesTest, EachBoxShowsItsTextsAndClosesOnEitherButton) {
  struct Case {
    int32_t box;
    std::string title, body, label;
  } cases[] = {
      {2042, "t2352", "t2393", "t265"},          {2043, "t2352", "t2355", "t265"},
      {2044, "t15", "t2754", "t926"},            {2045, "t15", "t2754", "t926"},
      {2055, "t2363", "t2364 %s%n\"", "t265"},  // the held name is an argument, never a format
      {2056, "t2365", "t2366", "t265"},          {2058, "t2329", "t2330", "t265"},
      {2059, "t2329", "t2332", "t265"},          {2061, "t2399", "t2394", "t265"},
      {2062, "t2333", "t2334", "t265"},          {2063, "t2327", "t2328", "t265"},
      {2064, "t2327", "t2331", "t265"},          {2066, "t2397", "t2398 5", "t265"},  // Settings 50, truncated
      {2067, "t2397", "t2400", "t265"},          {2068, "t2401", "t2402", "t265"},
      {2075, "t2337", "t2338", "t265"},          {2080, "t2406", "t2536", "t265"},
      {2085, "t2703", "t2704", "t265"},          {2065, "t2395", "t2396 " + Duration(100), "t265"},
      {2069, "t2403", "t2404 " + Duration(100), "t265"}, {2083, "t2395", "t2467 " + Duration(100), "t265"},
      {2078, "t2345", "t2346 " + Duration(600), "t265"}, {2079, "t1913", "t2676 " + Duration(300), "t265"},
      {2084, "t2690", "t2691 " + Duration(3600), "t265"},
  };
  Requests({{"u1", kNow + 100}});
  Members(1, kNow);
  tvUserClan.ownRole = 2;
  tvClientData.kickAt = tvClientData.CusMSent = kNow;
  tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(2055) + kHeldNameWord), "%s%n\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    if (c.box == 2065 || c.box == 2069 || c.box == 2083) Word(c.box, kIndexWord) = 0;
    Word(2084, kMemberIndexWord) = 0;
    Open(c.box);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(kTitle), c.title);
    EXPECT_EQ(Shown(kBody), c.body);
    EXPECT_EQ(Shown(kOneLabel), c.label);
    EXPECT_EQ(Word(kRoot, kBtnChanged), c.box == 2063 ? 1 : 0);
    Word(kRoot, kBtnChanged) = 0;
    // The store boxes' OK goes to the store instead; close works everywhere.
    Word(c.box == 2044 || c.box == 2045 ? kClose : kOneButton, kBtnClicked) = 1;
    At(kNow, 40);
    EXPECT_FALSE(Open());
  }
  tvStr_Free(reinterpret_cast<DynString*>(tvHandler_StateById(2055) + kHeldNameWord));
}

// Settings values are outside input: out of range they are bounded, not undefined.
TEST_F(ClanBoxesTest, SettingsNumbersOutOfRangeAreBounded) {
  for (auto [value, shown] : {std::pair{1e20f, "t2398 2147483647"}, std::pair{-1e20f, "t2398 -2147483648"},
                              std::pair{NAN, "t2398 0"}}) {
    tvGameData.settings.rows[50] = {50, value};
    Open(2066);
    EXPECT_EQ(Shown(kBody), shown);
    Word(kOneButton, kBtnClicked) = 1;
    At(kNow, 40);
  }
  // A cooldown that is no number leaves no time: shown as 0, closed on the next second.
  tvClientData.CusMSent = kNow;
  for (float value : {INFINITY, NAN}) {
    tvGameData.settings.rows[53] = {53, value};
    Open(2079);
    EXPECT_EQ(Shown(kBody), "t2676 " + Duration(0));
    At(kNow + 1, 40);
    EXPECT_FALSE(Open());
  }
}

TEST_F(ClanBoxesTest, StoreBoxesOpenTheGemPacksAndTheTallBoxShrinksBack) {
  for (auto [box, trigger] : {std::pair{2044, 49}, std::pair{2045, 48}}) {
    SCOPED_TRACE(box);
    Open(box);
    EXPECT_EQ(tvPlace_Height(kInnerPanel), box == 2044 ? 510.0f : 320.0f);
    EXPECT_EQ(tvPlace_Height(kFrame), box == 2044 ? 750.0f : 550.0f);
    EXPECT_EQ(tvPlace_Y(kOneRow), box == 2044 ? 440.0f : 240.0f);
    EXPECT_EQ(tvObj_IsVisible(kSpare) != 0.0f, box == 2044);
    Word(kOneButton, kBtnClicked) = 1;
    At(kNow, 40);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Word(matchoptions::kShopScreen, matchoptions::kShopJump), 1);
    EXPECT_EQ(Word(matchoptions::kShopScreen, matchoptions::kShopTrigger), trigger);
    EXPECT_EQ(Current(kScreenHostId), matchoptions::kShopScreen);
    EXPECT_EQ(tvPlace_Height(kInnerPanel), 320.0f);  // the next box starts at the normal size
  }
}

TEST_F(ClanBoxesTest, InviteSendsOnlyOnConfirmWithTheIdEscaped) {
  auto* w = tvHandler_StateById(clanscreens::kInviteConfirm);
  tvStr_Assign(reinterpret_cast<DynString*>(w + kInviteUserWord), "u\"1\\");
  tvStr_Assign(reinterpret_cast<DynString*>(w + kInviteNameWord), "Bo %s");
  w[kInviteTriggerWord] = 53;
  for (int32_t cancel : {kClose, kLeftButton}) {
    Open(clanscreens::kInviteConfirm);
    EXPECT_EQ(Shown(kBody), "t2362 Bo %s");
    EXPECT_NE(tvObj_IsVisible(kRightRow), 0.0f);
    EXPECT_EQ(tvObj_IsVisible(kOneRow), 0.0f);
    Word(cancel, kBtnClicked) = 1;
    At(kNow, 40);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Sent(), "");
  }
  // An id that does not fit the call data sends no empty invitation.
  tvStr_Assign(reinterpret_cast<DynString*>(w + kInviteUserWord), std::string(kCallDataBytes, 'u').c_str());
  Open(clanscreens::kInviteConfirm);
  Word(kRightButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(ClanInbox()->announceInvite, 0);
  tvStr_Assign(reinterpret_cast<DynString*>(w + kInviteUserWord), "u\"1\\");
  Open(clanscreens::kInviteConfirm);
  Word(kRightButton, kBtnClicked) = 1;
  At(kNow, 40);
  EXPECT_FALSE(Open());
  EXPECT_NE(Sent().find("\"InvitedUserId\":\"u\\\"1\\\\\",\"TriggerTypeCode\":53"), std::string::npos) << Sent();
  EXPECT_GT(ClanInbox()->callId, 0);
  EXPECT_EQ(ClanInbox()->announceInvite, 1);
  EXPECT_STREQ(tvStr_Text(&ClanMessages()->otherId), "u\"1\\");
  EXPECT_STREQ(tvStr_Text(&ClanMessages()->otherName), "Bo %s");
  EXPECT_STREQ(tvStr_Text(reinterpret_cast<DynString*>(tvHandler_StateById(kUnbanBox) + 10)), "u\"1\\");
  for (int32_t word : {kInviteUserWord, kInviteNameWord}) tvStr_Free(reinterpret_cast<DynString*>(w + word));
  tvStr_Free(reinterpret_cast<DynString*>(tvHandler_StateById(kUnbanBox) + 10));
  tvStr_Free(&ClanMessages()->otherId);
  tvStr_Free(&ClanMessages()->otherName);
}

// A countdown renders once a server second, and at 0 closes on the first new second.
TEST_F(ClanBoxesTest, CountdownsRefreshOncePerSecondAndCloseAtZero) {
  struct Case {
    int32_t box, left;  // seconds left on enter
  } cases[] = {{2057, 1}, {2065, 0}, {2069, 2}, {2083, 1}, {2078, 0}, {2079, 1}, {2084, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Requests({{"u1", kNow + c.left}});
    Members(1, kNow - 3600 + c.left);
    tvUserClan.ownRole = 1;
    tvClientData.kickAt = kNow - 60 + c.left;
    tvClientData.CusMSent = kNow - 300 + c.left;
    Word(c.box, kIndexWord) = 0;
    Word(2084, kMemberIndexWord) = 0;
    tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(2057) + kTargetUserWord), "u1");
    Word(kProfilePopupId, 2) = kPhaseUpdate;
    Open(c.box);
    ASSERT_TRUE(Open());
    const std::string body = Shown(kBody);
    EXPECT_NE(body.find(Duration(c.left)), std::string::npos) << body;
    tvObj_SetText(kBody, "stale", 0);
    At(kNow, 5);  // the same second: nothing is rendered again
    EXPECT_EQ(Shown(kBody), "stale");
    for (int32_t s = 1; s <= c.left; ++s) {
      At(kNow + s, 2);
      EXPECT_EQ(Shown(kBody).find("stale"), std::string::npos);
      EXPECT_EQ(Open(), s < c.left) << s;
      tvObj_SetText(kBody, "stale", 0);
    }
    if (c.left == 0) {
      EXPECT_TRUE(Open());
      At(kNow + 1);
    }
    At(kNow + c.left + 1, 40);
    EXPECT_FALSE(Open());
    if (c.box == 2057) {
      EXPECT_EQ(Word(2057, kIndexWord), -1);
      EXPECT_EQ(Word(kProfilePopupId, kProfileRefreshWord), 1);
    }
  }
  tvStr_Free(reinterpret_cast<DynString*>(tvHandler_StateById(2057) + kTargetUserWord));
}

// A box whose index names no message or member closes before its frame changes.
TEST_F(ClanBoxesTest, IndexNamingNothingClosesAtOnce) {
  Requests({{"u1", kNow + 100}});
  Members(1, kNow);
  struct Case {
    int32_t box, word, index;
  } cases[] = {{2065, kIndexWord, -1}, {2065, kIndexWord, 1}, {2069, kIndexWord, -1}, {2069, kIndexWord, 7},
               {2083, kIndexWord, -1}, {2084, kMemberIndexWord, 1}, {2084, kMemberIndexWord, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " " << c.index);
    tvPlace_SetHeight(kFrame, 123.0f);
    tvObj_SetText(kBody, "before", 0);
    Word(c.box, c.word) = c.index;
    Open(c.box);
    EXPECT_FALSE(Open());
    EXPECT_EQ(tvPlace_Height(kFrame), 123.0f);
    EXPECT_EQ(Shown(kBody), "before");
  }
}

// 2057 without its message shows the whole invite cooldown while the inbox is asked,
// else 0, and never refreshes or closes by itself.
TEST_F(ClanBoxesTest, InviteCooldownWithoutItsMessage) {
  tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(2057) + kTargetUserWord), "nobody");
  for (int32_t pending : {1, 0}) {
    SCOPED_TRACE(pending);
    ClanInbox()->callId = pending ? 77 : 0;
    Open(2057);
    EXPECT_EQ(Shown(kBody), "t2368 " + Duration(pending ? 86400 : 0));
    tvObj_SetText(kBody, "stale", 0);
    At(kNow + 2, 2);
    EXPECT_EQ(Shown(kBody), "stale");
    EXPECT_TRUE(Open());
    Word(kClose, kBtnClicked) = 1;
    At(kNow, 40);
  }
  ClanInbox()->callId = 0;
  tvStr_Free(reinterpret_cast<DynString*>(tvHandler_StateById(2057) + kTargetUserWord));
}

// ---- The member-action boxes ----

class MemberActionBoxTest : public ClanBoxesTest {
 protected:
  void SetUp() override {
    ClanBoxesTest::SetUp();
    tvObj_SetImageColour(kBelowPrototype, kBelowColour);
    tvObj_SetImageColour(kReachedPrototype, kReachedColour);
  }
  void TearDown() override {
    for (int32_t box : {2060, 2070, 2071, 2072, 2073, 2074, 2076, 2077, 2082})
      for (int32_t word : {kActionUserWord, kActionNameWord})
        tvStr_Free(reinterpret_cast<DynString*>(tvHandler_StateById(box) + word));
    if (ClanMessageContext* ctx = ClanMessages()) {
      tvStr_Free(&ctx->otherId);
      tvStr_Free(&ctx->otherName);
    }
    if (ClanModelState* m = ClanModel()) m->requestCount = 0;
    if (ClanReplyState* r = ClanReplies()) *r = {};
    tvClanScreens.unbanRequested = 0;
    tvUser.retainedClanPoints = 0;
    ClanBoxesTest::TearDown();
  }
  // Opens a box as the member view does, over a member of the member details.
  void OpenAction(int32_t box, const char* user, const char* name, int32_t role) {
    OpenMemberActionBox(box, user, name, role);
    At(kNow, 40);
  }
  void Tap(int32_t button) {
    Word(button, kBtnClicked) = 1;
    At(kNow, 40);
  }
  static const ClanModelRequest* Queued() {
    const ClanModelState* m = ClanModel();
    return m && m->requestCount > 0 ? &m->requests[m->requestCount - 1] : nullptr;
  }
  static bool Visible(int32_t object) { return tvObj_IsVisible(object) != 0.0f; }
};

// The kick box offers kick and ban only to a role whose "KickBan" is 1 (a table value of
// 2 is no permission); either kick closes the box and the member view below it.
TEST_F(MemberActionBoxTest, KickOffersTheBanByKickBanAndClosesTwoPanels) {
  struct Case {
    int32_t ownRole;
    bool banOffered;
    int32_t button;
    const char* method;
  } cases[] = {{1, true, kThirdButton, "Kick"}, {2, true, kRightButton, "KickAndBan"}, {3, false, kOneButton, "Kick"},
               {4, false, kOneButton, "Kick"}, {9, false, kOneButton, "Kick"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownRole);
    tvUserClan.ownRole = c.ownRole;
    tvBackend.server.NumMessages = 0;
    tvBackend.server.OpenBatch[0] = '\0';
    OpenAction(2072, "u\"7\\", "Al %s", 3);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(kTitle), "t2343 Al %s");
    EXPECT_EQ(Shown(kBody), "t2647");
    EXPECT_EQ(Visible(kOneRow), !c.banOffered);
    EXPECT_EQ(Visible(kThirdRow), c.banOffered);
    EXPECT_EQ(Visible(kRightRow), c.banOffered);
    EXPECT_EQ(tvPlace_Height(kFrame), 650.0f);
    // The box and its panel stand for the box and the member view below it.
    const int32_t level = Word(popuplayer::kHost, kHostOpenLevel);
    ASSERT_GE(level, 2);
    Tap(c.button);
    EXPECT_EQ(Word(popuplayer::kHost, kHostOpenLevel), level - 2);
    const std::string sent = Sent();
    EXPECT_NE(sent.find("Clan/" + std::string(c.method) + "\""), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("ToBeKickedUserId":"u\"7\\")"), std::string::npos) << sent;
    const ClanModelRequest* r = Queued();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->actionCode, kMemberKick);
    EXPECT_EQ(r->detailFlag, 1);
    EXPECT_STREQ(tvStr_Text(&ClanMessages()->otherId), "u\"7\\");
    ClanModel()->requestCount = 0;
    Word(popuplayer::kHost, kHostRequestedPanel) = 0;
    At(kNow, 40);
  }
}

// The two-button boxes: their bodies name the role above (promote) or below (demote, step
// down); the left button only closes; the right sends the call and names the other party
// with its new role.
TEST_F(MemberActionBoxTest, TwoButtonBodiesNameTheNeighbouringRoles) {
  struct Case {
    int32_t box, role;
    std::string title, body, call;
    int32_t action, newRole;
  } cases[] = {
      {2070, 3, "t1905", "t2347 Bo/t2902", "Clan/Promote", kMemberPromote, 2},
      {2071, 2, "t1907", "t2348 Bo/t2903", "Clan/Demote", kMemberDemote, 3},
      {2073, 2, "t2337", "t2342 t2903", "Clan/SelfDemote", kMemberSelfDemote, 3},
      {2077, 2, "t1905", "t2336 Bo", "Clan/Promote", kMemberHandOver, 1},
      {2071, 4, "t1907", "t2348 Bo/", "Clan/Demote", kMemberDemote, 5},  // no role below: no name
  };
  tvUserClan.ownRole = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    tvBackend.server.NumMessages = 0;
    tvBackend.server.OpenBatch[0] = '\0';
    OpenAction(c.box, "m1", "Bo", c.role);
    EXPECT_EQ(Shown(kTitle), c.title);
    EXPECT_EQ(Shown(kBody), c.body);
    EXPECT_EQ(Shown(kLeftLabel), "t1881");
    EXPECT_EQ(Shown(kRightLabel), "t1880");
    EXPECT_TRUE(Visible(kLeftRow) && Visible(kRightRow) && !Visible(kOneRow));
    Tap(kLeftButton);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Queued(), nullptr);
    OpenAction(c.box, "m1", "Bo", c.role);
    Tap(kRightButton);
    EXPECT_FALSE(Open());
    const std::string sent = Sent();
    EXPECT_NE(sent.find(c.call), std::string::npos) << sent;
    EXPECT_EQ(sent.find("ToBe") != std::string::npos, c.box != 2073) << sent;
    const ClanModelRequest* r = Queued();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->actionCode, c.action);
    EXPECT_EQ(ClanMessages()->outcome, c.newRole);
    EXPECT_STREQ(tvStr_Text(&ClanMessages()->otherName), "Bo");
    ClanModel()->requestCount = 0;
  }
}

// The leave boxes' bar: the member view's member while it runs, else the user's own row;
// "rcpoe" against the member's points, fill clamped, 0 for 0 points, colours by the limit.
TEST_F(MemberActionBoxTest, LeaveBarShowsTheMemberItOpenedOver) {
  OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 3, "test");
  rows[0].member.points = 200;
  rows[1].member.points = 0;
  rows[2].member.points = 40;
  tvUserClan.memberDetailCount = 3;
  ClanModel()->ownPosition = 2;
  struct Case {
    bool viewRunning;
    int32_t viewIndex, rcpoe;
    std::string text;
    float fill;
    uint32_t colour;
  } cases[] = {
      {true, 0, 50, "50/200", 0.25f, kBelowColour},   {false, 0, 50, "50/40", 1.0f, kReachedColour},
      {true, 1, 0, "0/0", 0.0f, kReachedColour},      {true, 1, -5, "-5/0", 0.0f, kBelowColour},
      {true, 0, 300, "300/200", 1.0f, kReachedColour},
  };
  for (int32_t box : {2074, 2076}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << box << " " << c.text);
      Word(clanscreens::kMemberView, 2) = c.viewRunning ? kPhaseUpdate : 0;
      Word(clanscreens::kMemberView, memberview::kMemberIndexWord) = c.viewIndex;
      tvUser.retainedClanPoints = c.rcpoe;
      tvObj_SetText(kBarText, "none", 0);
      OpenAction(box, "me", "Me", 4);
      EXPECT_EQ(Shown(kBarText), c.text);
      EXPECT_EQ(stateblock::F(tvHandler_StateById(kBar), 0), c.fill);
      EXPECT_EQ(tvObj_GetImageColour(kBarFill, 0), c.colour);
      EXPECT_TRUE(Visible(kStrip) && Visible(kBar));
      Tap(kClose);
      EXPECT_FALSE(Open());
      EXPECT_FALSE(Visible(kStrip));
    }
  }
  // An index past the members shows nothing.
  Word(clanscreens::kMemberView, 2) = 0;
  ClanModel()->ownPosition = 3;
  tvObj_SetText(kBarText, "none", 0);
  OpenAction(2074, "me", "Me", 4);
  EXPECT_EQ(Shown(kBarText), "none");
  // The confirm leaves: no data, the leave flag set, no other party named.
  tvStr_Assign(&tvUserClan.name, "Our %s clan");
  OpenAction(2076, "me", "Me", 1);
  EXPECT_EQ(Shown(kBody), "t2646 Our %s clan");
  Tap(kOneButton);
  EXPECT_NE(Sent().find("Clan/Leave\""), std::string::npos) << Sent();
  ASSERT_NE(Queued(), nullptr);
  EXPECT_EQ(Queued()->actionCode, kMemberLeaderLeaves);
  EXPECT_EQ(Queued()->detailFlag, 0);
  EXPECT_EQ(ClanModel()->leaveFlag, 1);
  ClanModel()->leaveFlag = 0;
  Word(clanscreens::kMemberView, 2) = 0;
}

// While its leave (or any clan call) is out and while its steps run, the switch box's
// buttons are disabled and taps on them do nothing.
TEST_F(MemberActionBoxTest, SwitchIgnoresTapsWhileItsCallsArePending) {
  tvUserClan.inClan = 1;
  tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(2060) + kJoinClanWord), "clan\"2");
  Open(2060);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(kOneLabel), "t2677");
  EXPECT_EQ(tvPlace_Width(kOneButton), 326.0f);
  Tap(kOneButton);
  EXPECT_NE(Sent().find(R"("ClanToBeJoined":"clan\"2")"), std::string::npos) << Sent();
  ASSERT_GT(ClanReplies()->callId, 0);
  EXPECT_EQ(ClanReplies()->kind, kClanLeave);
  EXPECT_EQ(Word(kClose, kBtnDisabled), 1);
  EXPECT_EQ(Word(kOneButton, kBtnDisabled), 1);
  const std::string before = Sent();
  for (int32_t button : {kOneButton, kClose}) {
    Tap(button);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Sent(), before);
  }
  // The leave taken with the farewell still waiting for a chat that is gone: the farewell
  // is dropped rather than posted later in the new clan, and the join goes out.
  ClanReplies()->callId = 0;
  Word(2060, kSwitchStepWord) = 1;
  At(kNow);
  EXPECT_EQ(Word(2060, kSwitchStepWord), 2);
  EXPECT_EQ(QueuedClanMessageCount(), 1);
  At(kNow);
  EXPECT_EQ(QueuedClanMessageCount(), 0);
  EXPECT_EQ(Word(2060, kSwitchStepWord), 3);
  EXPECT_NE(Sent().find(R"("ClanId":"clan\"2")"), std::string::npos) << Sent();
  EXPECT_EQ(ClanReplies()->kind, kClanJoin);
  ClanReplies()->callId = 0;  // a refused join: nothing to take on
  At(kNow);
  EXPECT_EQ(Word(2060, kSwitchStepWord), 0);
  EXPECT_EQ(tvUserClan.inClan, 0);
  Tap(kClose);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Word(kClose, kBtnDisabled), 0);
  EXPECT_EQ(tvPlace_Width(kOneButton), 286.0f);
}

// The unban box sends only for a role that may ban and only with a user to unban; the
// empty field of a failed approve, or a role without "KickBan", only informs.
TEST_F(MemberActionBoxTest, UnbanSendsOnlyWithAUserAndThePermission) {
  struct Case {
    int32_t ownRole;
    const char* user;
    std::string title;
    bool sends;
  } cases[] = {{1, "b\"1", "t2675", true}, {1, "", "t2705", false}, {3, "b1", "t2705", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + c.user);
    tvUserClan.ownRole = c.ownRole;
    tvBackend.server.NumMessages = 0;
    tvBackend.server.OpenBatch[0] = '\0';
    tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(kUnbanBox) + kActionUserWord), c.user);
    Open(kUnbanBox);
    EXPECT_EQ(Shown(kTitle), c.title);
    EXPECT_EQ(Shown(kOneLabel), c.sends ? "t2617" : "t265");
    Tap(kOneButton);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Sent().find(R"("ToUnbanUserId":"b\"1")") != std::string::npos, c.sends) << Sent();
    EXPECT_EQ(ClanReplies()->kind == kClanUnban && ClanReplies()->callId > 0, c.sends);
    *ClanReplies() = {};
  }
}

// Two panels deep, a box lowers the layer once per close: a countdown that closed itself
// stays closed while it fades, though a new second comes; close and OK in one pass lower
// it twice, as they always have.
class ClanBoxesNestedTest : public ClanBoxesTest {
 protected:
  void SetUp() override {
    nested_ = true;
    ClanBoxesTest::SetUp();
  }
  static int32_t Level() { return Word(popuplayer::kHost, kHostOpenLevel); }
};

TEST_F(ClanBoxesNestedTest, EachCloseLowersTheLayerOnce) {
  Requests({{"u1", kNow}});
  Word(2065, kIndexWord) = 0;
  Open(2065);
  const int32_t open = Level();
  At(kNow + 1);
  EXPECT_EQ(Level(), open - 1);
  At(kNow + 2, 2);
  EXPECT_EQ(Level(), open - 1);
  Word(popuplayer::kHost, kHostRequestedPanel) = 0;
  At(kNow, 40);
  Open(2056);
  ASSERT_EQ(Level(), open);
  Word(kClose, kBtnClicked) = Word(kOneButton, kBtnClicked) = 1;
  At(kNow);
  EXPECT_EQ(Level(), open - 2);
}
}  // namespace
