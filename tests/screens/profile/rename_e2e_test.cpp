// End to end: the fixture player logs in against the local backend peer and opens the
// rename entry as the own profile's button does; a new name typed and sent is checked,
// confirmed and renamed by the peer, becomes the user's name, and the peer's next user
// data carries it. A taken name comes back with its fragment in red.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "IPH/IOSClasses/EditWindowViewController.h"
#include "backendpeer/replies_rename.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "screens/profile/profile.h"
#include "screens/profile/rename.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using P = blockfix::Probes;
using namespace renamechain;
constexpr int kBudgetMs = shope2e::kBudgetMs;

class RenameE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t button : {kRoot, kField, kHelp, kOk, kCancel})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [](coldstart::Rig&) {}));
    // The name's limits (Settings 45 and 46), which the sample's table does not reach.
    GameTable<SettingsRow>& s = tvGameData.settings;
    if (s.rows.size() < 47) s.rows.resize(47);
    s.rows[45] = {45, 3.0f};
    s.rows[46] = {46, 16.0f};
    s.count = std::max<int32_t>(s.count, 47);
  }
  bool Reach(int32_t state) { return rig.RunUntil([state] { return P::Active(state); }, kBudgetMs); }
  // Opens the entry as the own profile's rename button does and types the name.
  void TypeName(const std::string& name) {
    tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kRenameEntry;
    ASSERT_TRUE(Reach(kRenameEntry)) << coldstart::MissingStates({kRenamePanel, kRenameEntry});
    ASSERT_TRUE(rig.RunUntil([this] { return rig.Type("", false); }, kBudgetMs)) << "no text entry";
    host::TextField& field = *TextEntry_Window()->newTextField;
    ASSERT_TRUE(field.DeleteBackward(field.text.size()));
    ASSERT_TRUE(rig.Type(name, true));
    ASSERT_TRUE(rig.RunUntil([] { return P::Word(kRenameEntry, kKeyboardWord) == 0; }, kBudgetMs));
  }
  // OK once the pop-up's frame has opened.
  void PressOk(int32_t state) {
    ASSERT_TRUE(Reach(state));
    ASSERT_TRUE(rig.RunUntil([] { return P::Word(kOk, kBtnDisabled) == 0; }, kBudgetMs));
    ASSERT_TRUE(rig.Click(kOk));
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(RenameE2e, CheckThenRenameSetsTheNameAndThePeerKeepsIt) {
  TypeName("Ace Putter 9");
  PressOk(kRenameEntry);
  PressOk(kRenameConfirm);
  ASSERT_TRUE(Reach(kRenameDone));
  const auto calls = rig.peer.CallsOf("User/Rename");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].data, "{\"Name\":\"Ace Putter 9\",\"CheckOnly\":1}");
  EXPECT_EQ(calls[1].data, "{\"Name\":\"Ace Putter 9\",\"CheckOnly\":0}");
  EXPECT_STREQ(tvStr_Text(&tvUser.name), "Ace Putter 9");
  EXPECT_EQ(P::Text(kNameBox), "[z1.25]Ace Putter 9");
  EXPECT_EQ(tvUser.profilePresent, 1);
  // The peer keeps the new name: its next user data carries it.
  EXPECT_NE(rig.peer.UserJson().find("\"Name\":\"Ace Putter 9\""), std::string::npos);
}

TEST_F(RenameE2e, ATakenNameIsRejectedWithItsFragmentInRed) {
  TypeName(backendpeer::kTakenRenameName);
  PressOk(kRenameEntry);
  ASSERT_TRUE(Reach(kRenameRejected));
  EXPECT_EQ(P::Text(kNameBox), "[#ffff0000]Taken[#ffffffff] Name");
  EXPECT_EQ(rig.peer.CallsOf("User/Rename").size(), 1u);
  EXPECT_EQ(rig.peer.UserJson().find(backendpeer::kTakenRenameName), std::string::npos);
}

}  // namespace
