// End to end: a player with 31 friends, started cold against the local backend peer, opens
// the gifting screen on the sample GUI: without the social network on the connect prompt,
// connected on the received tab, which lists the two social rewards and
// the four requests waiting (the cooling one with its button off); the send tab's picker offers the
// 26 friends who may be asked (its search narrows them, an emptied search lists them again), and a tap on the drawn send button sends them coins in two
// calls (15 and 11) that reach the peer as written; the peer's accept answers mark the
// request answered, a refused one leaves it waiting; the invite tab's button unlocks its
// achievement.
#include "coldstart/coldstart.h"
#include "HOST/keyboard.h"  // host::TextField
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "../shop/shope2e.h"

#include "backendpeer/replies_gifting.h"
#include "engine/plat.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/purchases.h"
#include "net/backend/startup.h"
#include "screens/inbox/coinrequests.h"
#include "screens/inbox/gifting.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
namespace bp = backendpeer;
namespace gf = gifting;

std::string Ids(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) out += (i > first ? "\",\"" : "") + bp::GiftFriendId(i);
  return out;
}

// The analytics events of a code that reached the peer.
int AnalyticsEvents(coldstart::Rig& rig, int code) {
  int n = 0;
  for (const bp::Call& c : rig.peer.CallsOf("Analytics/Event"))
    n += c.data.find("\"EventCode\":" + std::to_string(code) + ",") != std::string::npos;
  return n;
}

int32_t ReceivedRow(int64_t id) {
  for (int32_t i = 0; i < tvUser.receivedRequestCount; ++i)
    if (tvUser.receivedRequests[i].requestId == id) return i;
  return -1;
}

TEST(GiftingE2e, TheReceivedTabListsWhatWaitsAndTheDrawnSendButtonSends) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [](coldstart::Rig& r) {
    shope2e::ServeShop(r);
    r.peer.SetUserJson(bp::GiftingUserJson(r.peer.UserJson()));
    bp::GiftingAnswers(r.peer, static_cast<int64_t>(::time(nullptr)));
  }));
  // The loading screen fades out over a second after the menus come up, its bar with it.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kStateLoadingGroup); }, shope2e::kBudgetMs));
  tvGlobalValue_Set(33, 3600.0f);
  tvGlobalValue_Set(37, 3600.0f);
  ASSERT_TRUE(rig.RunUntil([] { return tvUser.receivedRequestCount == 5 && tvUser.sentRequestCount == 1; },
                           shope2e::kBudgetMs))
      << "the login's coin request lists";
  ASSERT_EQ(tvUser.friendCount, bp::kGiftFriends);
  // Without the social network the screen opens on the connect prompt, whose buttons ask
  // for the connection.
  stateblock::RequestScreen(gf::kScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(gf::kConnect); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({gf::kPanel, gf::kScreen, gf::kConnect});
  for (int32_t f = 0; f < 40; ++f) rig.Frame();  // the panel's opening: its buttons wait for it
  EXPECT_TRUE(coldstart::WritePicture("giftingconnect.png"));
  ASSERT_TRUE(rig.Tap(gf::kConnectButtonA));
  ASSERT_TRUE(rig.RunUntil([&] { return AnalyticsEvents(rig, 245) == 1; }, shope2e::kBudgetMs));
  stateblock::RequestScreen(1118);
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(gf::kScreen); }, shope2e::kBudgetMs));

  // Connected, the next visit opens on the received tab, as the prompt was the last.
  coldstart::Rig::ScriptSocialLogin("gift-token", "Gift Player", "fb-4242");
  Plat_LoginFacebook(nullptr);
  stateblock::RequestScreen(gf::kScreen);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(gf::kReceived); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_EQ(stateblock::Word(gf::kReceivedList, gf::kItemCountWord), 6) << "two rewards, four waiting requests";
  EXPECT_EQ(coldstart::ObjectText(gf::kReceivedRowFirst + 6).rfind("Friend 30 - ", 0), 0u)
      << coldstart::ObjectText(gf::kReceivedRowFirst + 6);
  EXPECT_EQ(coldstart::ObjectText(gf::kReceivedRowFirst + 2 * gf::kReceivedRowStride + 6), "Friend 01");
  EXPECT_TRUE(coldstart::WritePicture("gifting.png"));

  // A refused accept leaves the request waiting; a good one marks it answered.
  const int32_t row = ReceivedRow(701);
  ASSERT_GE(row, 0);
  bp::FailNextGiftCall(rig.peer, "CoinRequest/AcceptAndReply");
  ASSERT_TRUE(coinrequests::AcceptAndReply(row, 1));
  ASSERT_TRUE(rig.RunUntil([] { return !CoinAcceptPending(701); }, shope2e::kBudgetMs));
  const int32_t again = ReceivedRow(701);
  ASSERT_GE(again, 0);
  EXPECT_EQ(tvUser.receivedRequests[again].requestStatus, 1);
  ASSERT_TRUE(coinrequests::AcceptAndReply(again, 1));
  ASSERT_TRUE(rig.RunUntil([] { return !CoinAcceptPending(701); }, shope2e::kBudgetMs));
  EXPECT_EQ(tvUser.receivedRequests[ReceivedRow(701)].requestStatus, 2);

  ASSERT_TRUE(rig.Tap(gf::kSendTabButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(gf::kSend); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_EQ(stateblock::Word(gf::kPicker, gf::kItemCountWord), 26) << "friends 1-4 and 6 cool down";
  EXPECT_EQ(coldstart::ObjectText(gf::kPickerCellFirst + 6), "Friend 05");
  EXPECT_TRUE(coldstart::WritePicture("giftingsend.png"));

  // The search: a typed name narrows the picker, and emptying the field lists everyone again
  // while it is still open.
  auto pickerCount = [] { return stateblock::Word(gf::kPicker, gf::kItemCountWord); };
  ASSERT_TRUE(rig.Tap(gf::kSearchField));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Type("", false); }, shope2e::kBudgetMs)) << "no text entry";
  EXPECT_EQ(TextEntry_Window()->newTextField->text, "") << "the placeholder is no search";
  ASSERT_TRUE(rig.Type("Friend 05", false));
  ASSERT_TRUE(rig.RunUntil([&] { return pickerCount() == 1; }, shope2e::kBudgetMs))
      << pickerCount() << " for \"" << coldstart::ObjectText(gf::kSearchText) << "\"";
  host::TextField& field = *TextEntry_Window()->newTextField;
  ASSERT_TRUE(field.DeleteBackward(field.text.size()));
  ASSERT_TRUE(rig.RunUntil([&] { return pickerCount() == 26; }, shope2e::kBudgetMs)) << pickerCount();
  ASSERT_NE(TextEntry_Window(), nullptr);
  ASSERT_TRUE(rig.Type("", true));
  for (int32_t f = 0; f < 10; ++f) rig.Frame();
  EXPECT_EQ(pickerCount(), 26);
  ASSERT_TRUE(rig.Tap(gf::kSendButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("CoinRequest/Send").size() >= 2; }, shope2e::kBudgetMs));
  const auto sends = rig.peer.CallsOf("CoinRequest/Send");
  ASSERT_EQ(sends.size(), 2u);
  const std::string tail = "],\"TriggerTypeCode\":4,\"TriggerTypeDescription\":\"GiftingScreenSend\"}";
  EXPECT_EQ(sends[0].data, "{\"ForUserIds\":[\"gift-05\",\"" + Ids(7, 20) + "\"" + tail);
  EXPECT_EQ(sends[1].data, "{\"ForUserIds\":[\"" + Ids(21, 31) + "\"" + tail);

  // The invite tab: its button unlocks achievement 35 and counts an invitation.
  ASSERT_TRUE(rig.Tap(gf::kInviteTabButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(gf::kInvite); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 20; ++f) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("giftinginvite.png"));
  ASSERT_TRUE(rig.Tap(gf::kInviteButton));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/UnlockAchievement").empty(); }, shope2e::kBudgetMs));
  EXPECT_EQ(rig.peer.CallsOf("User/UnlockAchievement")[0].data, "{\"Id\":35}");
}

}  // namespace
