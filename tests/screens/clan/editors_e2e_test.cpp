// End to end: a player without a clan, started cold against the local backend peer, opens
// the clan name editor in the clan area and types names: the peer's Clan/ValidateName
// accepts one into the new clan's form, refuses a taken one and a profane one with their
// reasons; the description editor puts a typed description into the form.
#include "coldstart/coldstart.h"

#include "IPH/IOSClasses/EditWindowViewController.h"
#include "backendpeer/replies_clannames.h"
#include "backendpeer/replies_clansearch.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "render/view.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/editors.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
namespace bp = backendpeer;
namespace cs = clanscreens;
using P = blockfix::Probes;
using namespace clannames;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kMenusView = 15;
constexpr uint32_t kHeaderBytes = sizeof(StateRecord);

class ClanEditorsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    store = bp::ServeClanSearchFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
    // The new clan's form, while the create screen does not declare it.
    rig.extraDecls.push_back({cs::kCreateClan, nullptr, nullptr, kHeaderBytes + sizeof(NewClanForm)});
    // The editors' buttons and roots, and the search screen's (the sample draws them plainly).
    for (int32_t button : {kNameRoot, kField, kOk, kCancel, kHelp, kDescRoot, kDescClose, kDescOk, kDescField, 22716,
                           23062, 23053, 22845, 22851, 22857, 27597, 22687})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    // Landscape, as the menus are laid out.
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 0);
    // The name and description limits (Settings 60, 61, 64), where the sample has none.
    GameTable<SettingsRow>& s = tvGameData.settings;
    if (s.rows.size() < 65) s.rows.resize(65);
    s.rows[60] = {60, 3.0f};
    s.rows[61] = {61, 20.0f};
    s.rows[64] = {64, 150.0f};
    s.count = std::max<int32_t>(s.count, 65);
    // The editors' panels under the input lock, as the game's tree has them.
    tvState_AttachToParent(cs::kNameEditorPanel, cs::kPopupHolder);
    tvState_AttachToParent(cs::kDescriptionPanel, cs::kPopupHolder);
    // The frames stand outside the menus' tree in the sample (its ids run depth first), so
    // the menus' view takes them as roots of their own to draw them.
    tvView_SetRoot(kMenusView, 6, kNameRoot);
    tvView_SetRoot(kMenusView, 7, kDescRoot);
    // In the clan area, whose root runs the clan pollers.
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = cs::kClanSearch;
    ASSERT_TRUE(Reach(cs::kClanSearch));
    ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  }
  bool Reach(int32_t state) { return rig.RunUntil([state] { return P::Active(state); }, kBudgetMs); }
  void Open(int32_t popup) {
    coldstart::Rig::OpenPopup(popup);
    ASSERT_TRUE(Reach(popup)) << coldstart::MissingStates({popup});
    ASSERT_TRUE(rig.RunUntil([this] { return rig.Type("", false); }, kBudgetMs)) << "no text entry";
  }
  // Types over whatever the field holds and sends it.
  void Type(const std::string& text) {
    host::TextField& field = *TextEntry_Window()->newTextField;
    ASSERT_TRUE(field.DeleteBackward(field.text.size()));
    ASSERT_TRUE(rig.Type(text, true));
  }
  void CheckName(const std::string& name) {
    Open(cs::kNameEditor);
    Type(name);
    ASSERT_TRUE(rig.RunUntil([] { return P::Word(cs::kNameEditor, kEditing) == 0; }, kBudgetMs));
    ASSERT_TRUE(rig.RunUntil([] { return P::Word(kOk, kBtnBlocked) == 0; }, kBudgetMs)) << name;
    ASSERT_TRUE(rig.Click(kOk));
    ASSERT_TRUE(Reach(cs::kNameCheck));
  }
  // Frames enough for the textures and the font to come in before a picture.
  void Settle() {
    for (int i = 0; i < 240; ++i) rig.Frame();
  }
  void CloseLayer() {
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([] { return !P::Active(cs::kNameEditorPanel) && !P::Active(cs::kDescriptionPanel); },
                             kBudgetMs));
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanSearchStore> store;
};

TEST_F(ClanEditorsE2e, ANameThePeerAcceptsBecomesTheNewClansName) {
  // The entry takes neither quotes nor backslashes (the rig test sends those).
  const std::string name = "Birdie Cr\xc3\xa9w";
  CheckName(name);
  ASSERT_TRUE(Reach(cs::kNameAccepted));
  Settle();
  EXPECT_TRUE(coldstart::WritePicture("clan_name_accepted.png"));
  const auto calls = rig.peer.CallsOf("Clan/ValidateName");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{\"Name\":\"" + name + "\"}");
  ASSERT_NE(NewClanFormBlock(), nullptr);
  EXPECT_EQ(std::string(NewClanFormBlock()->name), name);
  EXPECT_EQ(P::Text(kBody), tvGameText(2356));
  CloseLayer();
}

TEST_F(ClanEditorsE2e, TakenAndProfaneNamesAreRefusedWithTheirReasons) {
  struct Case {
    const char* name;
    int32_t body;
  } cases[] = {{bp::kTakenClanName, 2354}, {bp::kProfaneClanName, 2355}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckName(c.name);
    ASSERT_TRUE(Reach(cs::kNameRejected));
    for (int i = 0; i < 30; ++i) rig.Frame();
    EXPECT_EQ(P::Text(kBody), tvGameText(c.body));
    EXPECT_EQ(P::Text(kNameBox), c.name);
    EXPECT_STREQ(NewClanFormBlock()->name, "");
    if (c.body == 2355) {
      Settle();
      EXPECT_TRUE(coldstart::WritePicture("clan_name_profane.png"));
    }
    CloseLayer();
  }
}

TEST_F(ClanEditorsE2e, ATypedDescriptionGoesIntoTheNewClansForm) {
  Open(cs::kDescriptionEditor);
  Type("Early tee times, \xc3\xa9t\xc3\xa9 too");
  Settle();
  EXPECT_EQ(P::Text(kDescCounter), "24/150");
  EXPECT_TRUE(coldstart::WritePicture("clan_description_editor.png"));
  ASSERT_TRUE(rig.Click(kDescOk));
  ASSERT_TRUE(rig.RunUntil([] { return !P::Active(cs::kDescriptionEditor); }, kBudgetMs));
  EXPECT_STREQ(NewClanFormBlock()->description, "Early tee times, \xc3\xa9t\xc3\xa9 too");
}
}  // namespace
