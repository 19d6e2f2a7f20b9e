// The gift hub's rewards section (1371) on the sample GUI, started cold against the local
// backend peer: what it lists (the current league interval never), what its rows show
// (ball rewards of 1 and 3, box 70 for a box out of range), and its five collects with
// exactly their bodies: a bundle collected from the middle leaves only once the reply is
// good, the last moving into its place; a failed chest collect keeps the chest; a reward
// cannot be collected again while its collect waits.
#include "coldstart/coldstart.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_wallet.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/trackedlist.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "gui/objxform.h"
#include "screens/inbox/gifthub.h"
#include "screens/inbox/rewards.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <ctime>
#include <string>
#include <vector>

namespace {

using P = blockfix::Probes;
namespace rs = rewardsection;
constexpr int kBudgetMs = 60'000;
constexpr float kTop = 120.0f;

int32_t Row(int32_t item) { return rs::kRewardFirstRow + item * rs::kRewardRowStride; }

// One pass of the section as the gift hub page runs it: top and refresh, then the call,
// with the page's content shown as the open hub shows it.
void Pass(int32_t phase, bool refresh) {
  tvObj_Show(gifthub::kHubClip, 1.0f);
  tvObj_Show(gifthub::kHubContent, 1.0f);
  P::SetWord(kRewardsSection, kRewardsTopWord, std::bit_cast<int32_t>(kTop));
  P::SetWord(kRewardsSection, kRewardsRefreshWord, refresh ? 1 : 0);
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  tvHandler_CallById(kRewardsSection);
  HandlerPhase = saved;
}

// One pass of the hub's sections page, which places the section and passes its refresh
// flag on as it finds it (raised by the replies).
void PagePass(int32_t phase) {
  tvObj_Show(gifthub::kHubClip, 1.0f);
  tvObj_Show(gifthub::kHubContent, 1.0f);
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  tvHandler_CallById(gifthub::kSectionsPage);
  HandlerPhase = saved;
}

// The player presses a row's collect button: its click read by the page's update.
void Collect(int32_t item) {
  int32_t* b = tvButton_Words(Row(item) + rs::kRowCollectPart);
  ASSERT_NE(b, nullptr);
  b[kBtnClicked] = 1;
  PagePass(kPhaseUpdate);
  b[kBtnClicked] = 0;
}

// A good reply raised the page's refresh flag; the next pass redraws the section by itself.
void RedrawAfterReply() {
  EXPECT_EQ(P::Word(gifthub::kSectionsPage, gifthub::kPageRefresh), 1);
  PagePass(kPhaseUpdate);
  EXPECT_EQ(P::Word(gifthub::kSectionsPage, gifthub::kPageRefresh), 0);
}

int32_t RowsShown() {
  int32_t n = 0;
  while (n < rs::kRewardRows && P::Shown(Row(n))) ++n;
  return n;
}

bool CollectLocked(int32_t item) {
  const int32_t* b = tvButton_Words(Row(item) + rs::kRowCollectPart);
  return b && b[kBtnBlocked] != 0;
}

std::string Value(int32_t item) { return P::Text(Row(item) + rs::kRowValuePart); }
std::string Sub(int32_t item) { return P::Text(Row(item) + rs::kRowSubPart); }

template <class Claim>
void SetClaims(Claim** rows, int32_t* capacity, int32_t* count, std::vector<Claim> claims) {
  int32_t n = static_cast<int32_t>(claims.size());
  ASSERT_TRUE(tvBackend_GrowList(rows, capacity, &n, "test claims"));
  std::copy(claims.begin(), claims.end(), *rows);
  *count = n;
}

const WalletReplyState* Wallet() { return PollerState<WalletReplyState>(kWalletReplyId); }
const RewardsReplyState* Rewards() { return PollerState<RewardsReplyState>(kRewardsReplyId); }

TEST(RewardsSectionE2e, ListsShowsAndCollectsWithExactlyTheirBodies) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  // Rewards: three of ball 3 (a plural text without "%i"), one of ball 2, 500 coins.
  rig.peer.SetAnswer("User/GetRewards", backendpeer::RewardListBuilder()
                                            .Reward(901, 0, 1, 3, 3, now)
                                            .Reward(902, 0, 1, 2, 1, now)
                                            .Reward(903, 0, 4, 0, 500, now)
                                            .Json());
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  // The loading screen fades out over a second after the menus come up, its bar with it.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kStateLoadingGroup); }, kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([] { return Rewards()->callId == 0 && Rewards()->rewardCount == 3; }, kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0 && Wallet()->callId == 0; }, kBudgetMs));

  // The user's lists: the social reward, three bundles (90 gives box 3, 91 no box), a
  // chest of a box the table lacks, and two league intervals, the current one with a box.
  tvUser.socialRewardAvailable = 1;
  SetClaims(&tvUser.bundles, &tvUser.bundleCapacity, &tvUser.bundleCount,
            std::vector<BundleClaim>{{11, 90, 0}, {12, 91, 0}, {13, 90, 0}});
  SetClaims(&tvUser.chests, &tvUser.chestCapacity, &tvUser.chestCount, std::vector<ChestClaim>{{21, 999, 0}});
  SetClaims(&tvUser.leagues, &tvUser.leagueCapacity, &tvUser.leagueCount,
            std::vector<LeagueRow>{{41, 1, 0, 2, 1, 0, 4, 30, 0, 0}, {42, 2, 0, 3, 1, 0, 0, 30, 0, 0}});
  tvUser.currentLeague = 1;
  EXPECT_TRUE(RewardsWaiting());

  Pass(kPhaseEnter, true);
  Pass(kPhaseUpdate, false);
  // Items: social 0, bundles 1-3, chest 4, the ended interval 5, rewards 6-8; no ninth.
  for (int32_t item = 0; item < 9; ++item) {
    EXPECT_TRUE(P::Shown(Row(item))) << item;
    EXPECT_EQ(P::Text(Row(item) + rs::kRowTitlePart), "Reward") << item;
  }
  EXPECT_FALSE(P::Shown(Row(9)));
  EXPECT_FALSE(P::Shown(rs::kEmptyNote));
  EXPECT_FLOAT_EQ(P::Float(kRewardsSection, kRewardsBottomWord), kTop + 100.0f + 192.0f * 9);
  EXPECT_EQ(Sub(0), "For inviting your friends");
  // Box 70 stands in for the chest's unknown box and the bundle that gives none.
  ASSERT_NE(tvBox_TypeOf(70), nullptr);
  const std::string box70 = tvGameText(tvBox_TypeOf(70)->textId);
  EXPECT_EQ(Value(4), box70);
  EXPECT_EQ(Value(2), box70);
  EXPECT_EQ(Value(1), tvGameText(tvBox_TypeOf(3)->textId));
  const DivisionRow* division = tvDivisions.divisions.Get(1);
  ASSERT_NE(division, nullptr);
  EXPECT_EQ(Sub(5), std::string(tvGameText(division->name)) + " - 4");
  EXPECT_EQ(Sub(6), "A reward for you");
  EXPECT_EQ(Value(6), "3 Glide balls");
  EXPECT_EQ(Value(7), "Swift");
  EXPECT_EQ(Value(8), "500 coins");
  rig.Frame();  // drawn as the section left it
  EXPECT_TRUE(coldstart::WritePicture("rewards.png"));

  // From here the hub's page runs the section, as the open hub does: nothing forces a
  // redraw, the replies' refresh flag does.
  PagePass(kPhaseEnter);
  PagePass(kPhaseUpdate);
  ASSERT_EQ(RowsShown(), 9);
  const float pageTop = P::Float(kRewardsSection, kRewardsTopWord);
  EXPECT_FLOAT_EQ(P::Float(kRewardsSection, kRewardsBottomWord), pageTop + 100.0f + 192.0f * 9);
  const std::string box3 = tvGameText(tvBox_TypeOf(3)->textId);

  // The bundle in the middle: its collect goes out, the list holds until the reply.
  Collect(2);
  EXPECT_EQ(tvUser.bundleCount, 3);
  EXPECT_GT(Wallet()->callId, 0);
  EXPECT_EQ(P::Word(kPopupContainerStateId, kHostRequestedPanel), 1810);
  EXPECT_EQ(P::Word(1809, 10), 70);
  EXPECT_TRUE(CollectBlocked(5));
  Collect(3);  // blocked meanwhile: no second call
  ASSERT_EQ(RowsShown(), 9);
  ASSERT_TRUE(rig.RunUntil([] { return Wallet()->callId == 0; }, kBudgetMs));
  ASSERT_EQ(tvUser.bundleCount, 2);
  EXPECT_EQ(tvUser.bundles[0].claimId, 11);
  EXPECT_EQ(tvUser.bundles[1].claimId, 13);
  // The last bundle moved into the collected one's row, and every row below moved up.
  RedrawAfterReply();
  EXPECT_EQ(RowsShown(), 8);
  EXPECT_EQ(Value(1), box3);
  EXPECT_EQ(Value(2), box3);
  EXPECT_EQ(Value(3), box70);
  EXPECT_EQ(Sub(4), std::string(tvGameText(division->name)) + " - 4");
  EXPECT_EQ(Value(7), "500 coins");

  // The social reward and the league prize.
  Collect(0);
  ASSERT_TRUE(rig.RunUntil([] { return Wallet()->callId == 0; }, kBudgetMs));
  EXPECT_EQ(tvUser.socialRewardAvailable, 0);
  RedrawAfterReply();
  ASSERT_EQ(RowsShown(), 7);  // bundles 0-1, the chest 2, the interval 3, rewards 4-6
  EXPECT_EQ(Value(0), box3);
  EXPECT_EQ(Sub(3), std::string(tvGameText(division->name)) + " - 4");
  Collect(3);
  ASSERT_TRUE(rig.RunUntil([] { return Wallet()->callId == 0; }, kBudgetMs));
  EXPECT_EQ(tvUser.leagues[0].collectedAt, 10);

  // A failed chest collect keeps the chest (the user data asked for again may bring other
  // league rows: they are left out of the rest).
  rig.peer.PushFor("User/CollectChest", {backendpeer::Script::Kind::CallCode, 500, "down", {}, ""});
  RedrawAfterReply();
  ASSERT_EQ(Value(2), box70);
  Collect(2);
  ASSERT_TRUE(rig.RunUntil([] { return Wallet()->callId == 0; }, kBudgetMs));
  ASSERT_EQ(tvUser.chestCount, 1);
  EXPECT_EQ(tvUser.chests[0].claimId, 21);
  PagePass(kPhaseUpdate);
  ASSERT_EQ(Value(2), box70);
  Collect(2);  // and succeeds the next time
  ASSERT_TRUE(rig.RunUntil([] { return Wallet()->callId == 0 && tvUserPoll.callId == 0; }, kBudgetMs));
  EXPECT_EQ(tvUser.chestCount, 0);
  tvUser.leagueCount = 0;

  // A reward: once, however often pressed while its collect waits.
  RedrawAfterReply();
  ASSERT_EQ(RowsShown(), 5);  // bundles 0-1, rewards 2-4
  EXPECT_EQ(Value(2), "3 Glide balls");
  Collect(2);
  EXPECT_EQ(Rewards()->mode, 1);
  EXPECT_TRUE(CollectBlocked(7));
  Collect(2);
  Collect(3);
  ASSERT_TRUE(rig.RunUntil([] { return Rewards()->callId == 0; }, kBudgetMs));
  // A reward the list marks collected since the rows were built cannot be collected from
  // its old row.
  PagePass(kPhaseUpdate);
  ASSERT_EQ(P::Word(gifthub::kSectionsPage, gifthub::kPageRefresh), 0);
  ASSERT_EQ(Value(3), "Swift");
  EXPECT_FALSE(CollectLocked(3));
  RewardRow* rewards = ListRows<RewardRow>(Rewards()->rewards);
  ASSERT_NE(rewards, nullptr);
  ASSERT_EQ(rewards[1].rewardId, 902);
  rewards[1].collectedAt = 1;
  PagePass(kPhaseUpdate);
  EXPECT_TRUE(CollectLocked(3));

  // Exactly these bodies went out, one call each (the chest's twice).
  struct Sent {
    const char* service;
    std::vector<std::string> bodies;
  };
  const Sent sent[] = {
      {"User/CollectBundle", {"{\"Id\":12}"}},
      {"User/CollectChest", {"{\"Id\":21}", "{\"Id\":21}"}},
      {"User/CollectSocialReward", {""}},
      {"User/CollectLeaguePrize", {"{\"Interval\":41}"}},
      {"User/CollectReward", {"{\"Id\":901}"}},
  };
  for (const Sent& s : sent) {
    const std::vector<backendpeer::Call> calls = rig.peer.CallsOf(s.service);
    ASSERT_EQ(calls.size(), s.bodies.size()) << s.service;
    for (size_t k = 0; k < calls.size(); ++k)
      EXPECT_TRUE(calls[k].data == s.bodies[k] || (s.bodies[k].empty() && calls[k].data == "{}"))
          << s.service << ": " << calls[k].data;
  }
}

// With nothing waiting: the empty note, no rows, the panel 256 high.
TEST(RewardsSectionE2e, NothingWaitingShowsTheEmptyNote) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  rig.peer.SetAnswer("User/GetRewards", backendpeer::RewardListBuilder().Json());
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([] { return Rewards()->callId == 0 && tvUserPoll.callId == 0; }, kBudgetMs));
  tvUser.socialRewardAvailable = 0;
  tvUser.bundleCount = tvUser.chestCount = 0;
  for (int32_t k = 0; k < tvUser.leagueCount; ++k) tvUser.leagues[k].collectedAt = 1;
  EXPECT_FALSE(RewardsWaiting());
  Pass(kPhaseEnter, true);
  EXPECT_TRUE(P::Shown(rs::kEmptyNote));
  EXPECT_EQ(P::Text(rs::kEmptyText), "Nothing here yet");
  EXPECT_FALSE(P::Shown(rs::kList));
  EXPECT_FLOAT_EQ(P::Float(kRewardsSection, kRewardsBottomWord), kTop + 256.0f);
}

}  // namespace
