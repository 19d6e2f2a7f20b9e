// End to end: a player without a clan, started cold against the local backend peer, founds
// a clan the way a player does it: the create screen's name field opens the name editor, the
// typed name goes to Clan/ValidateName and is accepted; the badge button opens the composer,
// a tapped foreground colour is applied to the form; the description field opens its editor;
// the drawn Create button sends the typed texts escaped with the composed look; the reply
// makes the player the founder, the welcome reveal plays and, 3.125 s after its first update
// and the exit's 0.375 s, the overlay is closed with the members screen asked for.
#include "coldstart/coldstart.h"

#include "IPH/IOSClasses/EditWindowViewController.h"
#include "backendpeer/replies_clancreate.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/composer.h"
#include "screens/clan/create.h"
#include "screens/clan/editors.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace bp = backendpeer;
namespace cs = clanscreens;
namespace cc = clancomposer;
namespace cn = clannames;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kCreateTab = 22716;
constexpr int32_t kNameField = 22738, kBadgeButton = 22748, kDescriptionField = 22777;
constexpr int32_t kMembersScreen = 1683;
constexpr int64_t kFixtureGems = 345;  // the peer's fixture player

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : -999;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}
// The row of a composer list showing a position, 0 when none.
int32_t RowShowing(const cc::ListSpec& s, int32_t position) {
  for (int32_t r = 0; r < s.rows; ++r) {
    const int32_t row = s.firstRow + r * s.parts->stride;
    if (Word(row, cc::kRowPosition) == position && tvObj_IsVisible(row) != 0.0f) return row;
  }
  return 0;
}

class FoundClanEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.WriteBundle(datawriter::ClanCreateLanguage()));
    store = bp::ServeClanCreate(rig.peer, kFixtureGems, datawriter::kSampleClanPrice);
    // Buttons the sample draws as plain objects, whose element blocks no table declares yet.
    for (int32_t button : {kCreateTab, clancreate::kClanRootButton, kNameField, kBadgeButton, 22759, kDescriptionField,
                           22792, 22801, 22815, 22824, clancreate::kCreateButton, cn::kNameRoot, cn::kField, cn::kOk,
                           cn::kCancel, cn::kHelp, cn::kDescRoot, cn::kDescClose, cn::kDescOk, cn::kDescField})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 0);
    // The editors' panels under the input lock, as the game's tree has them.
    tvState_AttachToParent(cs::kNameEditorPanel, cs::kPopupHolder);
    tvState_AttachToParent(cs::kDescriptionPanel, cs::kPopupHolder);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  bool Reach(int32_t state) { return rig.RunUntil([&] { return rig.StateActive(state); }, kBudgetMs); }
  // Waits for the open text entry, types over it and sends it.
  void Type(const std::string& text) {
    ASSERT_TRUE(rig.RunUntil([this] { return rig.Type("", false); }, kBudgetMs)) << "no text entry";
    host::TextField& field = *TextEntry_Window()->newTextField;
    ASSERT_TRUE(field.DeleteBackward(field.text.size()));
    ASSERT_TRUE(rig.Type(text, true));
  }
  void CloseLayer() {
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(cs::kNameEditorPanel) &&
                                          !rig.StateActive(cs::kDescriptionPanel) &&
                                          !rig.StateActive(cs::kComposerPanel); },
                             kBudgetMs));
    for (int i = 0; i < 20; ++i) rig.Frame();
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanCreateStore> store;
};

TEST_F(FoundClanEndToEnd, NameCheckComposerAndCreateLeadThroughTheRevealToTheMembersScreen) {
  if (std::string m = coldstart::MissingStates({cs::kCreateClan, cs::kNameEditor, cs::kBadgeComposer,
                                               cs::kClanOverlay, cs::kWelcomeReveal});
      !m.empty())
    GTEST_SKIP() << "waits for " << m;
  tvState_AttachToParent(kAreaPanel, kMenuRoot);
  SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
  ASSERT_TRUE(Reach(cs::kClanSearch));
  ASSERT_TRUE(rig.Click(kCreateTab));
  ASSERT_TRUE(Reach(cs::kCreateClan));
  ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  for (int i = 0; i < 10; ++i) rig.Frame();

  // The name: typed, checked by the peer, accepted into the form.
  const std::string name = "Birdie Cr\xc3\xa9w";
  ASSERT_TRUE(rig.Click(kNameField));
  ASSERT_TRUE(Reach(cs::kNameEditor));
  Type(name);
  ASSERT_TRUE(rig.RunUntil([] { return Word(cn::kOk, kBtnBlocked) == 0 && Word(cs::kNameEditor, cn::kEditing) == 0; },
                           kBudgetMs));
  ASSERT_TRUE(rig.Click(cn::kOk));
  ASSERT_TRUE(Reach(cs::kNameAccepted)) << "the peer's answer";
  ASSERT_EQ(rig.peer.CallsOf("Clan/ValidateName").size(), 1u);
  EXPECT_EQ(rig.peer.CallsOf("Clan/ValidateName")[0].data, "{\"Name\":\"" + name + "\"}");
  EXPECT_EQ(std::string(NewClanFormBlock()->name), name);
  CloseLayer();

  // The badge: the composer opens on the form's look; a tapped foreground colour applies.
  ASSERT_TRUE(rig.Click(kBadgeButton));
  ASSERT_TRUE(Reach(cs::kBadgeComposer));
  for (int i = 0; i < 40; ++i) rig.Frame();
  const int32_t before = NewClanFormBlock()->foregroundColour;
  int32_t chosen = 0, cell = 0;
  for (int32_t p = 0; p < 4 && !cell; ++p) {
    const int32_t row = RowShowing(cc::kLists[1], p);
    if (row && ClanIconComponents(3)[p] != before) cell = row, chosen = ClanIconComponents(3)[p];
  }
  ASSERT_NE(cell, 0) << "no other foreground colour shown";
  ASSERT_TRUE(rig.Click(Word(cell, cc::kRowButton)));
  ASSERT_TRUE(rig.RunUntil([] { return Word(cc::kApply, kBtnBlocked) == 0; }, kBudgetMs)) << "apply stays blocked";
  ASSERT_TRUE(rig.Click(cc::kApply));
  ASSERT_TRUE(rig.RunUntil([&] { return NewClanFormBlock()->foregroundColour == chosen; }, kBudgetMs));
  CloseLayer();

  // The description, typed in its editor.
  const std::string description = "Early tee times, \xc3\xa9t\xc3\xa9 too";
  ASSERT_TRUE(rig.Click(kDescriptionField));
  ASSERT_TRUE(Reach(cs::kDescriptionEditor));
  Type(description);
  for (int i = 0; i < 10; ++i) rig.Frame();
  ASSERT_TRUE(rig.Click(cn::kDescOk));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(cs::kDescriptionEditor); }, kBudgetMs));
  EXPECT_EQ(std::string(NewClanFormBlock()->description), description);
  CloseLayer();
  EXPECT_TRUE(coldstart::WritePicture("clan_found_form.png"));

  // Create: the typed texts and the composed look go out.
  for (int i = 0; i < 10; ++i) rig.Frame();
  const NewClanForm& f = *NewClanFormBlock();
  ASSERT_EQ(Word(clancreate::kCreateButton, kBtnBlocked), 0);
  ASSERT_TRUE(rig.Click(clancreate::kCreateButton));
  ASSERT_TRUE(rig.RunUntil([&] { return !store->Bodies().empty(); }, kBudgetMs)) << "no Create";
  const std::string body = store->Bodies()[0];
  EXPECT_NE(body.find("\"Name\":\"" + name + "\""), std::string::npos) << body;
  EXPECT_NE(body.find("\"Description\":\"" + description + "\""), std::string::npos) << body;
  EXPECT_NE(body.find("\"ForegroundColour\":" + std::to_string(chosen) + ","), std::string::npos) << body;
  EXPECT_NE(body.find("\"Foreground\":" + std::to_string(f.foreground) + ","), std::string::npos) << body;

  // The founder's reveal, then its exit, then the overlay closed with the members screen asked.
  ASSERT_TRUE(Reach(cs::kWelcomeReveal)) << "no reveal";
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), name.c_str());
  EXPECT_EQ(rig.ReadDocument("clanMemberSnapshots.txt"), "{}");
  int32_t frames = 0;
  while (rig.StateActive(cs::kWelcomeReveal) && frames < 600) {
    rig.Frame();
    ++frames;
    if (frames == 40 || frames == 100) EXPECT_TRUE(coldstart::WritePicture(frames == 40 ? "clan_found_reveal_burst.png" : "clan_found_reveal.png"));
  }
  // 3.125 s at 60 frames a second: the update at 188/60 asks for the exit.
  EXPECT_EQ(frames, 189);
  EXPECT_TRUE(rig.StateActive(cs::kRevealExit));
  int32_t exitFrames = 0;
  while (rig.StateActive(cs::kRevealExit) && exitFrames < 200) {
    rig.Frame();
    ++exitFrames;
  }
  EXPECT_NEAR(exitFrames, 24, 1) << "0.375 s of shutters opening";
  const StateRecord* overlay = tvState_Record(cs::kClanOverlay);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->current, 0) << "the overlay closed";
  if (coldstart::MissingStates({kMembersScreen}).empty()) EXPECT_TRUE(rig.StateActive(kMembersScreen));
}

}  // namespace
