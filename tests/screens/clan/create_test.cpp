// The create clan screen in the menu rig: a fresh form's look and place, the steppers,
// the description counter, Create's guards, its exact bodies, and what a reply leaves.
#include "screens/clan/create.h"

#include "HOST/alerts.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "gui/button.h"
#include "blockfix/minigui.h"
#include "game/data/rootstate.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace {
using namespace clancreate;
namespace cs = clanscreens;
using screenrig::Rig;

constexpr int32_t kHost = 1112, kHostRequested = 13, kPopupHost = 1732, kPopupRequested = 13;
constexpr int32_t kJoinDown = 22792, kJoinUp = 22801, kLevelDown = 22815, kLevelUp = 22824;
constexpr int32_t kJoinText = 22790, kLevelText = 22813, kCounter = 22783, kNamePlaceholder = 22743;
constexpr int32_t kPrice = static_cast<int32_t>(datawriter::clanfix::kClanPrice);
constexpr int32_t kMaxDescription = 140;

// Two standard icons of each component type (ids 1-8), and a third of type 2 that is not
// standard (never drawn).
constexpr const char* kIcons = R"({"ClanIcons": [
 {"id": 1, "Order": 1, "Standard": 1, "ComponentType": 1}, {"id": 2, "Order": 2, "Standard": 1, "ComponentType": 1},
 {"id": 3, "Order": 1, "Standard": 1, "ComponentType": 2}, {"id": 4, "Order": 2, "Standard": 1, "ComponentType": 2},
 {"id": 5, "Order": 1, "Standard": 1, "ComponentType": 3}, {"id": 6, "Order": 2, "Standard": 1, "ComponentType": 3},
 {"id": 7, "Order": 1, "Standard": 1, "ComponentType": 4}, {"id": 8, "Order": 2, "Standard": 1, "ComponentType": 4},
 {"id": 9, "Order": 3, "Standard": 0, "ComponentType": 2}
]})";

std::string Game(int32_t text) {
  const char* t = tvGameText(text);
  return t ? t : "";
}
bool In(std::span<const int32_t> ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class CreateClanScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // The main state hangs the clan overlay, whose reveal a founding enters, beside the
    // pop-up layer (the rig's id order cannot).
    tvState_AttachToParent(cs::kClanOverlay, 1031);
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    LoadDivisionTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    ASSERT_TRUE(tvDoc_LoadText(0, kIcons));
    LoadClanTables();
    tvDoc_Close(0);
    tvGameData.settings.rows[64] = {64, static_cast<float>(kMaxDescription)};
    tvUser.gems = 10'000;
    tvUserClan.inClan = 0;
  }
  void TearDown() override {
    tvClanTables_Reset();
    ResetClanScreenWords();
    tvStr_Assign(&tvUserClan.clanId, "");
    tvUserClan.inClan = 0;
  }

  void Open() {
    rig_.SetWord(kHost, kHostRequested, cs::kCreateClan);
    for (int32_t i = 0; i < 30 && !rig_.Active(cs::kCreateClan); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(cs::kCreateClan));
    rig_.Frame();
  }
  void Leave() {
    rig_.SetWord(kHost, kHostRequested, cs::kClanSearch);
    for (int32_t i = 0; i < 30 && rig_.Active(cs::kCreateClan); ++i) rig_.Frame();
    ASSERT_FALSE(rig_.Active(cs::kCreateClan));
  }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  static NewClanForm& Form() { return *NewClanFormBlock(); }
  static void Name(const char* name, const char* description = "") {
    std::strcpy(Form().name, name);
    std::strcpy(Form().description, description);
  }
  std::vector<std::string> Creates() {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig_.CallsOf("Clan/Create")) out.push_back(c.data);
    return out;
  }
  int32_t Hold() { return rig_.Word(kClanRootButton, kBtnDisabled) + rig_.Word(kClanRootButton, kBtnBlocked); }
  // Create pressed with a sendable form; the call is left out.
  void SendOne() {
    Name("Eagles");
    rig_.ClearCalls();
    Click(kCreateButton);
    ASSERT_EQ(Creates().size(), 1u);
    ASSERT_EQ(Form().requestPhase, 1);
  }

  Rig rig_;
};

// The first entry starts a fresh form: a look from the standard lists of its component
// types, region 4, open to all from level 1, the counter at 0 of the maximum, one
// analytics event; the second entry keeps the form and sends the event again.
TEST_F(CreateClanScreen, AFreshFormDrawsItsLookFromTheListsAndStartsAtRegionFour) {
  rig_.ClearCalls();
  Open();
  const NewClanForm& f = Form();
  EXPECT_EQ(f.reset, 0);
  EXPECT_TRUE(In(ClanIconComponents(2), f.foreground)) << f.foreground;
  EXPECT_NE(f.foreground, 9);
  EXPECT_TRUE(In(ClanIconComponents(1), f.background)) << f.background;
  EXPECT_TRUE(In(ClanIconComponents(3), f.foregroundColour)) << f.foregroundColour;
  EXPECT_TRUE(In(ClanIconComponents(4), f.backgroundColour)) << f.backgroundColour;
  EXPECT_GE(f.stroke, 0);
  EXPECT_LE(f.stroke, 2);
  EXPECT_EQ(f.place, 4);
  EXPECT_EQ(f.placeKind, 0);
  EXPECT_EQ(f.joinType, 1);
  EXPECT_EQ(f.minimumLevel, 1);
  EXPECT_EQ(rig_.Text(kCounter), "0/" + std::to_string(kMaxDescription));
  EXPECT_EQ(rig_.Text(kJoinText), Game(2274));
  EXPECT_EQ(rig_.Text(kLevelText), Game(tvDivisions.divisions.Get(1)->name));
  EXPECT_TRUE(rig_.Shown(kNamePlaceholder));
  EXPECT_EQ(rig_.Word(22716, kBtnSelected), 1);
  EXPECT_EQ(rig_.Word(kCreateButton, kBtnBlocked), 1) << "no name yet";
  EXPECT_EQ(rig_.Events(286).size(), 1u);

  Name("Kept", "Still here");
  Form().joinType = 3;
  Leave();
  Open();
  EXPECT_STREQ(Form().name, "Kept");
  EXPECT_EQ(Form().joinType, 3);
  EXPECT_EQ(rig_.Text(kCounter), "10/" + std::to_string(kMaxDescription));
  EXPECT_FALSE(rig_.Shown(kNamePlaceholder));
  EXPECT_EQ(rig_.Word(kCreateButton, kBtnBlocked), 0);
  EXPECT_EQ(rig_.Events(286).size(), 2u);
}

// The price reads Settings 52 with the gem icon, in the warning prototype's colours
// (227) one gem short and in the plain one's (220) at exactly the price.
TEST_F(CreateClanScreen, ThePriceTakesTheWarningColoursWhenTheWalletFallsShort) {
  constexpr int32_t kPriceText = 22840;
  Open();
  const std::string want = Game(2373) + " " + std::to_string(kPrice) + GemIconMarkup();
  for (const auto& [gems, prototype] : {std::pair{int64_t{kPrice} - 1, 227}, std::pair{int64_t{kPrice}, 220}}) {
    SCOPED_TRACE(gems);
    tvUser.gems = gems;
    Form().refresh = 1;
    rig_.Frame();
    EXPECT_EQ(rig_.Text(kPriceText), want);
    const GuiObject* o = tvGui_Object(kPriceText);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(tvObj_Field<uint32_t>(o, objfield::kTextColour), blockfix::PrototypeTextColour(prototype, 0));
  }
}

// Join type and level step cyclically both ways and show their texts.
TEST_F(CreateClanScreen, JoinTypeAndLevelWrapBothWays) {
  Open();
  const int32_t levels = static_cast<int32_t>(datawriter::clanfix::kDivisions);
  struct Case {
    int32_t button;
    int32_t* value;
    int32_t from, to;
  } cases[] = {
      {kJoinDown, &Form().joinType, 1, 3},    {kJoinUp, &Form().joinType, 3, 1},
      {kJoinUp, &Form().joinType, 1, 2},      {kJoinDown, &Form().joinType, 2, 1},
      {kLevelDown, &Form().minimumLevel, 1, levels}, {kLevelUp, &Form().minimumLevel, levels, 1},
      {kLevelUp, &Form().minimumLevel, 2, 3}, {kLevelDown, &Form().minimumLevel, 0, levels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " from " << c.from);
    *c.value = c.from;
    Click(c.button);
    EXPECT_EQ(*c.value, c.to);
    if (c.value == &Form().joinType) EXPECT_EQ(rig_.Text(kJoinText), Game(2273 + c.to));
    else EXPECT_EQ(rig_.Text(kLevelText), Game(tvDivisions.divisions.Get(c.to)->name));
  }
}

// An empty name opens 2042, a gem short of the price 2044, and neither sends; exactly the
// price sends; nothing goes while another clan call is out.
TEST_F(CreateClanScreen, CreateIsGuardedByNameGemsAndTheCallOut) {
  Open();
  struct Case {
    const char* name;
    int64_t gems;
    int32_t callOut;
    int32_t popup;  // 0: sent
  } cases[] = {
      {"", 10'000, 0, cs::kFirstBox},
      {"Eagles", kPrice - 1, 0, kNoGemsBox},
      {"Eagles", kPrice, 77, -1},  // another clan call: nothing at all
      {"Eagles", kPrice, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.name << "' gems " << c.gems << " call " << c.callOut);
    Name(c.name);
    tvUser.gems = c.gems;
    ClanReplies()->callId = c.callOut;
    rig_.SetWord(kPopupHost, kPopupRequested, 0);
    rig_.Frames(2);
    rig_.ClearCalls();
    Click(kCreateButton);
    EXPECT_EQ(Creates().size(), c.popup == 0 ? 1u : 0u);
    EXPECT_EQ(Form().requestPhase, c.popup == 0 ? 1 : 0);
    EXPECT_EQ(Hold(), c.popup == 0 ? 2 : 0);
    if (c.popup > 0) {
      rig_.Frame();
      EXPECT_TRUE(rig_.Active(c.popup));
    }
  }
  EXPECT_EQ(ClanReplies()->createPrice, kPrice);
  EXPECT_EQ(ClanReplies()->kind, kClanCreate);
}

// The bodies as the service reads them, escaped by hand: a quote, a backslash and a line
// break in both texts; a location sends its row's region. Each parses back.
TEST_F(CreateClanScreen, CreateSendsTheExactBodiesForARegionAndALocation) {
  Open();
  struct Case {
    int32_t place, kind;
    const char* want;
  } cases[] = {
      {2, 0,
       "\"Name\":\"Cl\\\"an\\\\1\\nX\",\"Region\":2,\"Description\":\"We \\\"putt\\\"\\\\\\nhere\","
       "\"JoinType\":2,\"MinimumRequiredPlayerLevel\":3,\"Foreground\":4,\"Middle\":0,\"Background\":1,"
       "\"ForegroundColour\":6,\"BackgroundColour\":7,\"Stroke\":2"},
      {226, 1,
       "\"Name\":\"Cl\\\"an\\\\1\\nX\",\"Location\":226,\"Region\":2,\"Description\":\"We \\\"putt\\\"\\\\\\nhere\","
       "\"JoinType\":2,\"MinimumRequiredPlayerLevel\":3,\"Foreground\":4,\"Middle\":0,\"Background\":1,"
       "\"ForegroundColour\":6,\"BackgroundColour\":7,\"Stroke\":2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Name("Cl\"an\\1\nX", "We \"putt\"\\\nhere");
    NewClanForm& f = Form();
    f.place = c.place, f.placeKind = c.kind, f.joinType = 2, f.minimumLevel = 3;
    f.foreground = 4, f.background = 1, f.foregroundColour = 6, f.backgroundColour = 7, f.stroke = 2;
    ClanReplies()->callId = 0;
    f.requestPhase = 0;
    rig_.ClearCalls();
    Click(kCreateButton);
    const std::vector<std::string> sent = Creates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.want);
    ASSERT_EQ(tvDoc_LoadText(0, ("{" + sent[0] + "}").c_str()), 1);
    tvDoc_Close(0);
    EXPECT_STREQ(tvStr_Text(&tvClanScreens.form.name), "Cl\"an\\1\nX");
    EXPECT_EQ(tvClanScreens.form.region, 2);
    EXPECT_EQ(tvClanScreens.form.location, c.kind == 1 ? 226 : 0);
    ReleaseCallSlot(ClanReplies()->callId);
    ClanReplies()->callId = 0;
    rig_.Frame();
    EXPECT_EQ(f.requestPhase, 0);
  }
}

// A place of no kind, or a location outside its table, sends nothing (log line) and the
// screen stays idle.
TEST_F(CreateClanScreen, APlaceOfNoKindSendsNothing) {
  Open();
  struct Case {
    int32_t place, kind;
  } cases[] = {{0, 2}, {3, 7}, {9999, 1}, {-1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place << " kind " << c.kind);
    Name("Eagles");
    Form().place = c.place;
    Form().placeKind = c.kind;
    rig_.ClearCalls();
    Click(kCreateButton);
    EXPECT_TRUE(Creates().empty());
    EXPECT_EQ(Form().requestPhase, 0);
    EXPECT_EQ(Hold(), 0);
    const NewClanForm& f = Form();
    EXPECT_FALSE(CreateRequest(f).has_value());
  }
}

// Success: the reply's user is in the created clan; the screen adopts it, switches to the
// welcome reveal and releases the root button's hold as it leaves. Failure: back to idle,
// the hold released; leaving with the call still out releases it too.
TEST_F(CreateClanScreen, ARepliedCreateSwitchesToTheRevealOrReturnsToIdle) {
  Open();
  SendOne();
  EXPECT_EQ(Hold(), 2);
  // Refusals: the server's text is shown unless the poller showed a taken name itself; the
  // failure is taken either way, so that the next name check does not read it.
  struct Refusal {
    const char* text;
    bool alert;
  } refusals[] = {{"Not enough gems to create a clan.", true}, {"clan with name Eagles already exists.", false}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.text);
    if (Form().requestPhase != 1) SendOne();
    std::strcpy(tvBackend.server.Error.message, r.text);
    ClanReplies()->failed = 1;
    ReleaseCallSlot(ClanReplies()->callId);
    ClanReplies()->callId = 0;
    rig_.Frame();
    EXPECT_EQ(Form().requestPhase, 0);
    EXPECT_EQ(Hold(), 0);
    EXPECT_EQ(tvUserClan.inClan, 0);
    EXPECT_EQ(ClanReplies()->failed, 0);
    EXPECT_EQ(host::Alerts_Showing(), r.alert);
    if (r.alert) {
      EXPECT_EQ(host::Alerts_Current().message, r.text);
      host::Alerts_Dismiss(false);
    }
  }

  SendOne();
  Leave();
  EXPECT_EQ(Hold(), 0) << "left with the call out";
  ReleaseCallSlot(ClanReplies()->callId);
  ClanReplies()->callId = 0;

  Open();
  SendOne();
  // The founder's clan comes in the reply's user data.
  testkit::AnswerCall(ClanReplies()->callId, 200,
                      R"({"User":{"UserData":{"Name":"P","Clan":{"id":"clan-000777","n":"Eagles","r":4}}}})");
  PollClanReplies();
  ASSERT_EQ(tvUserClan.inClan, 1);
  EXPECT_EQ(tvClanScreens.created, 1);
  // The reply asks for the new clan's profile: the screen waits for it too.
  ASSERT_NE(ClanReplies()->callId, 0);
  rig_.Frame();
  EXPECT_EQ(Form().requestPhase, 1);
  testkit::AnswerCall(ClanReplies()->callId, 500, "{}");
  PollClanReplies();
  for (int32_t i = 0; i < 10 && !rig_.Active(cs::kWelcomeReveal); ++i) rig_.Frame();
  EXPECT_TRUE(rig_.Active(cs::kWelcomeReveal));
  EXPECT_EQ(tvUserClan.ownRole, 4) << "the founder";
  Leave();
  EXPECT_EQ(Hold(), 0);
  EXPECT_EQ(Form().requestPhase, 0);
  // The next form starts afresh.
  tvUserClan.inClan = 0;
  Name("Old");
  Open();
  EXPECT_STREQ(Form().name, "");
  EXPECT_EQ(tvClanScreens.created, 0);
}

}  // namespace
