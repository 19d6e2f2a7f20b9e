// End to end on the sample definition: a started game shows the chat-ban box counting a
// suspension down, the share hub and the clan tournament member card, each drawn and each
// closed by its button. With TV_PICTURE_DIR set, each is written as a picture.
#include "coldstart/coldstart.h"

#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "gui/button.h"
#include "game/data/clansummary.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/share.h"
#include "screens/clan/boxes.h"
#include "screens/clan/share.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/membercard.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace cb = clanboxes;
namespace cs = clanshare;
namespace mc = membercard;
constexpr int kBudgetMs = 60'000;

class ChatBoxesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    // The boxes' buttons, whose element blocks nothing generated declares yet; the card's own
    // buttons and its round tabs are the scorecard table's.
    for (int32_t button : {cb::kRoot, cb::kClose, cb::kOneButton, cb::kHelp, cs::kHubRoot, cs::kHubClose,
                           cs::kRecordButton, cs::kChatButton})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.WriteBundle(datawriter::SampleLanguageWith({{2591, "Chat closed"},
                                                                 {2592, "You may not write in the clan chat."},
                                                                 {2593, "Chat paused"},
                                                                 {2594, "You can write again in %s."},
                                                                 {2718, "Why was I paused?"},
                                                                 {265, "OK"},
                                                                 {1002, "Share"},
                                                                 {2671, "Record a video"},
                                                                 {1300, "Rounds"}})));
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, "clan-000001");
    tvStr_Assign(&tvUserClan.name, "Birdies");
  }
  void TearDown() override { ClearUserClanInfo(); }
  bool Open(int32_t popup) {
    coldstart::Rig::OpenPopup(popup);
    if (!rig.RunUntil([&] { return rig.StateActive(popup); }, kBudgetMs)) return false;
    for (int i = 0; i < 40; ++i) rig.Frame();  // the panel scales in
    return true;
  }
  // The button's click as the player gives it (the roots' element blocks that would run
  // their trees' input passes are not generated yet).
  bool ClickClosed(int32_t button, int32_t popup) {
    return rig.Click(button) && rig.RunUntil([&] { return !rig.StateActive(popup); }, kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ChatBoxesEndToEnd, TheBanBoxCountsDownAndTheHubAndCardShowAndClose) {
  ClanReplies()->chatBanned = 0;
  ClanReplies()->chatSuspendedUntil = GetServerTime() + 3 * 3600 + 125;
  ASSERT_TRUE(Open(cb::kChatBanBox));
  EXPECT_EQ(coldstart::ObjectText(cb::kTitle), "Chat paused");
  const std::string body = coldstart::ObjectText(cb::kBody);
  EXPECT_EQ(body.rfind("You can write again in ", 0), 0u) << body;
  EXPECT_NE(body.find(FormatDurationText(ClanReplies()->chatSuspendedUntil - GetServerTime(), 3)), std::string::npos)
      << body;
  EXPECT_TRUE(coldstart::WritePicture("clan_chatban.png"));
  EXPECT_TRUE(ClickClosed(cb::kOneButton, cb::kChatBanBox));

  ClanReplies()->chatSuspendedUntil = 0;
  ASSERT_TRUE(Open(share::kShareHub));
  EXPECT_EQ(coldstart::ObjectText(cs::kChatLabel), "Share in clan chat");
  EXPECT_TRUE(coldstart::WritePicture("clan_sharehub.png"));
  EXPECT_TRUE(ClickClosed(cs::kHubClose, share::kShareHub));

  auto* row = reinterpret_cast<TournamentLeaderboardRow*>(tvHandler_StateById(mc::kCard) + kProfileRowWord);
  tvStr_Assign(&row->userId, "other-000002");
  tvStr_Assign(&row->name, "Ann Putts");
  tvStr_Assign(&row->clanId, "clan-000002");
  tvStr_Assign(&row->clanName, "Eagles");
  ASSERT_TRUE(Open(mc::kCard));
  EXPECT_EQ(coldstart::ObjectText(mc::kName), "Ann Putts");
  EXPECT_EQ(coldstart::ObjectText(mc::kClanName), "Eagles");
  EXPECT_EQ(coldstart::ObjectText(mc::kRoundsLabel), "Rounds");
  // The round tabs, where the scorecard's tables put them (28044 + 12k), are the group's
  // buttons in order, the chosen round's selected.
  const int32_t* group = tvButton_Words(mc::kTabs);
  ASSERT_NE(group, nullptr);
  const int32_t chosen = tvHandler_StateById(mc::kCard)[mc::kChosenWord];
  int32_t tab = group[kBtnFirstChild];
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(tab, 28044 + 12 * k);
    EXPECT_EQ(tvButton_Words(tab)[kBtnSelected], k == chosen ? 1 : 0);
    tab = tvButton_Words(tab)[kBtnNext];
  }
  EXPECT_EQ(tab, 0);
  EXPECT_TRUE(coldstart::WritePicture("clan_membercard.png"));
  EXPECT_TRUE(ClickClosed(mc::kClose, mc::kCard));
}

}  // namespace
