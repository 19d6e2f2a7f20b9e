// End to end: a clan member, started cold against the local backend peer over the sample
// GUI, opens the clan chat: the panel shows with its status line while the chat connects
// and the field is open; the keyboard raises the drawn panel and a short tap on the screen
// puts it down again.
#include "coldstart/coldstart.h"

#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "backendpeer/replies_clans.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "screens/clan/chatscreen.h"
#include "screens/clan/clanscreens.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace cs = clanscreens;
namespace bp = backendpeer;
constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class ClanChatEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rig.bundleFonts = true;
    ASSERT_TRUE(rig.Up(&why)) << why;
    std::string user = rig.peer.UserJson();
    const bp::ClanFacts clan = bp::FixtureClan();
    const std::string data = "\"UserData\":{";
    const size_t at = user.find(data);
    ASSERT_NE(at, std::string::npos) << user;
    user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clan.id + "\",\"n\":\"Fixture\",\"r\":2,\"jt\":1,\"p\":500},");
    rig.peer.SetUserJson(user);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
  }
  void TearDown() override {
    host::Keyboard_Hide();
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ClanChatEndToEnd, ThePanelShowsItsStatusAndRisesAboveTheKeyboard) {
  tvState_AttachToParent(kAreaPanel, kMenuRoot);
  SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanChatScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanChatScreen); }, kBudgetMs)) << "no chat screen";
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_TRUE(blockfix::Probes::Shown(chatscreen::kScreenRoot));
  EXPECT_TRUE(blockfix::Probes::Shown(chatscreen::kStatus));
  EXPECT_TRUE(blockfix::Probes::Shown(chatscreen::kListView));
  EXPECT_EQ(Word(cs::kClanChatScreen, chatscreen::kEntryState), chatscreen::kOpen);
  ASSERT_NE(TextEntry_Window(), nullptr);
  EXPECT_TRUE(coldstart::WritePicture("clan_chat.png"));

  // The player touches the field: the keyboard rises and the panel with it.
  TextEntry_Window()->newTextField->BecomeFirstResponder();
  host::Keyboard_Show(100.0f);  // a low one: on the rig's tall canvas a taller one lifts the whole list off the top
  for (int i = 0; i < 60; ++i) rig.Frame();
  float x = 0, y = 0;
  blockfix::Probes::Position(chatscreen::kPanel, &x, &y);
  EXPECT_LT(y, 0.0f);
  EXPECT_EQ(Word(cs::kClanChatScreen, chatscreen::kKeyboardShown), 1);
  EXPECT_TRUE(coldstart::WritePicture("clan_chat_keyboard.png"));
  ASSERT_TRUE(rig.Tap(chatscreen::kListView));  // a short tap on the list, whose view takes the touches
  for (int i = 0; i < 60; ++i) rig.Frame();
  EXPECT_EQ(Plat_IsKeyboardVisible(), 0);
  EXPECT_EQ(Word(cs::kClanChatScreen, chatscreen::kKeyboardShown), 0);
  blockfix::Probes::Position(chatscreen::kPanel, &x, &y);
  EXPECT_EQ(y, 0.0f);
}
}  // namespace
