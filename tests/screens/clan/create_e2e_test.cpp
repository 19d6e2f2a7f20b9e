// End to end: a player without a clan, started cold against the local backend peer, opens
// the clan area, takes the search screen's create tab, fills the form (written as the
// name and description editors leave it) and taps the drawn Create button: the peer reads
// the escaped texts, charges the price, the reply makes the player the clan's founder (the
// snapshot files emptied) and the welcome reveal is entered. A Create the peer refuses (its
// wallet, a name taken since the check) leaves the player without a clan and the screen idle.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clancreate.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/create.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace bp = backendpeer;
namespace cs = clanscreens;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kCreateTab = 22716;
constexpr int64_t kFixtureGems = 345;  // the peer's fixture player
constexpr int64_t kPrice = datawriter::kSampleClanPrice;

void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class CreateClanEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.WriteBundle(datawriter::ClanCreateLanguage()));
    store = bp::ServeClanCreate(rig.peer, kFixtureGems, kPrice);
    // The search screen's create tab, which the sample keeps plain, and the buttons of the
    // screen and the area, whose element blocks nothing generated declares yet.
    for (int32_t button : {kCreateTab, clancreate::kClanRootButton, 22738, 22748, 22759, 22777, 22792, 22801, 22815,
                           22824, clancreate::kCreateButton})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 0);
    ASSERT_EQ(tvUser.gems, kFixtureGems);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // The area's panel goes under the menu root as the game's tree has it; the search screen
  // is asked for, then its create tab taken.
  void OpenCreateScreen() {
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanSearch); }, kBudgetMs)) << "no search screen";
    ASSERT_TRUE(rig.Click(kCreateTab));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kCreateClan); }, kBudgetMs)) << "no create screen";
    // The area's first search and inbox calls come and go.
    ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  }
  // As the editors leave the form: the texts in it and in their fields, a new layout asked.
  static void Fill(const char* name, const char* description) {
    NewClanForm* f = NewClanFormBlock();
    ASSERT_NE(f, nullptr);
    std::strcpy(f->name, name);
    std::strcpy(f->description, description);
    for (const auto& [object, text] : {std::pair{22741, name}, std::pair{22780, description}}) {
      tvObj_SetText(object, text, 0);
      tvObj_SetTextColour(object, 0xFFFFFFFFu);
    }
    f->refresh = 1;
  }
  // Taps Create once the button is enabled and drawn.
  void TapCreate() {
    for (int i = 0; i < 10; ++i) rig.Frame();
    const int32_t* create = tvButton_Words(clancreate::kCreateButton);
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create[kBtnBlocked], 0);
    const size_t before = store->Bodies().size();
    ASSERT_TRUE(rig.Click(clancreate::kCreateButton));
    ASSERT_TRUE(rig.RunUntil([&] { return store->Bodies().size() > before; }, kBudgetMs)) << "no Create";
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanCreateStore> store;
};

TEST_F(CreateClanEndToEnd, TheFounderPaysAndEntersTheWelcomeReveal) {
  if (std::string m = coldstart::MissingStates({cs::kCreateClan}); !m.empty()) GTEST_SKIP() << "waits for " << m;
  OpenCreateScreen();
  const NewClanForm& f = *NewClanFormBlock();
  EXPECT_EQ(f.place, 4);
  EXPECT_EQ(f.placeKind, 0);
  EXPECT_EQ(coldstart::ObjectText(22790), "Open");
  EXPECT_EQ(coldstart::ObjectText(22783), "0/150") << "the sample's description maximum, Settings 64";
  Fill("Tee \"Time\" \\ Club", "Line one\nLine \"two\"");
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("clan_create.png"));
  TapCreate();
  // The texts escaped by hand; the look is the one the fresh form drew.
  const std::string look = "\"Foreground\":" + std::to_string(f.foreground) +
                           ",\"Middle\":0,\"Background\":" + std::to_string(f.background) +
                           ",\"ForegroundColour\":" + std::to_string(f.foregroundColour) +
                           ",\"BackgroundColour\":" + std::to_string(f.backgroundColour) +
                           ",\"Stroke\":" + std::to_string(f.stroke);
  EXPECT_EQ(store->Bodies()[0],
            "{\"Name\":\"Tee \\\"Time\\\" \\\\ Club\",\"Region\":4,\"Description\":\"Line one\\nLine \\\"two\\\"\","
            "\"JoinType\":1,\"MinimumRequiredPlayerLevel\":1," + look + "}");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kWelcomeReveal); }, kBudgetMs)) << "no reveal";
  EXPECT_EQ(store->Founded(), "Tee \"Time\" \\ Club");
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), bp::clancreatefix::kCreatedClanId);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "Tee \"Time\" \\ Club");
  EXPECT_EQ(tvUserClan.ownRole, 4) << "the founder";
  EXPECT_EQ(tvUser.gems, kFixtureGems - kPrice);
  EXPECT_EQ(rig.ReadDocument("clanLeagueSnapshots.txt"), "{}");
  EXPECT_EQ(rig.ReadDocument("clanMemberSnapshots.txt"), "{}");
  EXPECT_EQ(rig.peer.CallsOf("Clan/Create").size(), 1u);
}

// Refusals the client could not foresee: the server's wallet no longer pays (its text is
// shown), or another clan took the name since the check (the poller asks for the name
// box, no alert). Either leaves the player outside, the screen idle and the hold released.
TEST_F(CreateClanEndToEnd, RefusedCreatesLeaveThePlayerOutside) {
  if (std::string m = coldstart::MissingStates({cs::kCreateClan}); !m.empty()) GTEST_SKIP() << "waits for " << m;
  OpenCreateScreen();
  struct Case {
    const char* name;
    int64_t serverGems;
    const char* alert;  // null: none
  } cases[] = {{"Eagles", kPrice - 1, bp::clancreatefix::kNoFunds}, {"Taken Name", kFixtureGems, nullptr}};
  store->TakeName("taken name");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->SetGems(c.serverGems);  // the wallet the client knows still pays
    Fill(c.name, "");
    TapCreate();
    ASSERT_TRUE(rig.RunUntil(
        [] { return ClanReplies()->callId == 0 && NewClanFormBlock()->requestPhase == 0; }, kBudgetMs));
    for (int i = 0; i < 30; ++i) rig.Frame();
    EXPECT_EQ(tvUserClan.inClan, 0);
    EXPECT_EQ(ClanReplies()->failed, 0) << "taken by the screen";
    EXPECT_EQ(rig.AlertMessage(), c.alert ? c.alert : "");
    if (c.alert) rig.PressAlert();
    if (!c.alert) EXPECT_EQ(ClanReplies()->nameFree, 0) << "the name box's flag";
    EXPECT_TRUE(rig.StateActive(cs::kCreateClan));
    EXPECT_FALSE(rig.StateActive(cs::kWelcomeReveal));
    EXPECT_FALSE(rig.StateActive(clancreate::kNoGemsBox)) << "the client's check passed";
    const int32_t* root = tvButton_Words(clancreate::kClanRootButton);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root[kBtnDisabled], 0) << "the hold is released";
    EXPECT_EQ(store->Founded(), "");
    EXPECT_EQ(tvUser.gems, kFixtureGems);
  }
}

}  // namespace
