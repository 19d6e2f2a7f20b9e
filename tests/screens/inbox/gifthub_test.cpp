// The gift hub's decisions: the order of its sections (unread support first, waiting
// rewards next, equal priorities in table order), when the QR section shows, the gifts
// section's three states with their names summary, and at most three recent games.
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "HOST/analytics.h"
#include "screens/inbox/gifthub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace gifthub;

void SetTable(const std::vector<GiftHubRow>& rows) {
  tvAchievements.giftHub.rows = rows;
  tvAchievements.giftHub.count = static_cast<int32_t>(rows.size());
}

std::vector<int32_t> Kinds(bool support, bool rewards, bool qr) {
  int32_t order[kMaxSections] = {};
  const int32_t n = BuildSectionOrder(support, rewards, qr, order, kMaxSections);
  std::vector<int32_t> kinds;
  for (int32_t k = 0; k < n; ++k) kinds.push_back(tvAchievements.giftHub.rows[static_cast<size_t>(order[k])].id);
  return kinds;
}

class GiftHubOrder : public ::testing::Test {
 protected:
  void TearDown() override {
    tvAchievements.giftHub = {};
    tvGlobalValue_Clear();
    tvSettings.debugFlag = 0;
    host::Analytics::SetFetchedValue("QRBallGifting", "");
  }
};

TEST_F(GiftHubOrder, WaitingSectionsLeadAndEqualPrioritiesKeepTableOrder) {
  // Shots (4) and support (5) tie; a row that is not live and an unknown kind are left out.
  SetTable({{1, 2, 1}, {2, 5, 1}, {3, 3, 1}, {4, 4, 1}, {5, 4, 1}, {3, 0, 0}, {9, 0, 1}});
  struct Case {
    bool support, rewards, qr;
    std::vector<int32_t> kinds;
  } cases[] = {
      {false, false, true, {1, 3, 4, 5, 2}},
      {true, false, true, {5, 1, 3, 4, 2}},   // whatever its priority
      {false, true, true, {3, 1, 4, 5, 2}},
      {true, true, true, {5, 3, 1, 4, 2}},
      {false, false, false, {1, 3, 4, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kinds(c.support, c.rewards, c.qr), c.kinds) << c.support << c.rewards << c.qr;
  // The tie the other way round in the table stays that way, also after a swap moved the
  // first row out of its place.
  SetTable({{5, 4, 1}, {4, 4, 1}, {1, 9, 1}, {3, 1, 1}});
  EXPECT_EQ(Kinds(false, false, true), (std::vector<int32_t>{3, 5, 4, 1}));
  EXPECT_EQ(Kinds(false, true, true), (std::vector<int32_t>{3, 5, 4, 1}));
  SetTable({{1, 9, 1}, {5, 4, 1}, {4, 4, 1}, {3, 1, 1}});
  EXPECT_EQ(Kinds(true, false, true), (std::vector<int32_t>{5, 3, 4, 1}));
}

TEST_F(GiftHubOrder, ACountPastTheRowsReadsOnlyTheRows) {
  SetTable({{1, 1, 1}});
  tvAchievements.giftHub.count = 40;
  EXPECT_EQ(Kinds(true, true, true), (std::vector<int32_t>{1}));
}

TEST_F(GiftHubOrder, TheQrSectionNeedsTheRemoteValueUnlessDebug) {
  struct Case {
    const char* remote;
    float global164;
    bool debug, shown;
  } cases[] = {
      {"", 1, false, false},   {"0", 1, false, false}, {"zero", 1, false, false}, {"1", 1, false, true},
      {"", 1, true, true},     {"0", 1, true, true},   {"1", 0, false, false},    {"1", 0, true, false},
  };
  SetTable({{1, 1, 1}, {2, 2, 1}});
  for (const Case& c : cases) {
    host::Analytics::SetFetchedValue("QRBallGifting", c.remote);
    tvGlobalValue_Set(164, c.global164);
    tvSettings.debugFlag = c.debug ? 1.0f : 0.0f;
    EXPECT_EQ(QrSectionAllowed(), c.shown) << "\"" << c.remote << "\" " << c.global164 << c.debug;
    EXPECT_EQ(Kinds(false, false, QrSectionAllowed()).size(), c.shown ? 2u : 1u);
  }
}

// ---- The gifts section's lists ----

class GiftHubGifts : public ::testing::Test {
 protected:
  void SetUp() override {
    now = GetServerTime();
    savedTexts = tvLocalizedTexts;
    texts.assign(2000, nullptr);
    texts[711] = "Someone";
    texts[1520] = "From %s";
    texts[1469] = "From %s and %i more";
    texts[1507] = "Send to %s";
    texts[1518] = "Send to %s and %i more";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    saved = tvUser;
    for (const char* name : {"Ann", "Bob", "Cy", "Di", "Ed"}) {
      FriendRow f{};
      f.name = name;
      f.id = name;
      friends.push_back(f);
    }
    tvUser.friends = friends.data();
    tvUser.friendCount = tvUser.friendCapacity = static_cast<int32_t>(friends.size());
    tvUser.receivedRequests = nullptr;
    tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 0;
    tvUser.sentRequests = nullptr;
    tvUser.sentRequestCount = tvUser.sentRequestCapacity = 0;
    tvUser.receivedSocialRewards = nullptr;
    tvUser.receivedSocialRewardCount = tvUser.receivedSocialRewardCapacity = 0;
    tvGlobalValue_Set(33, 3600);
    tvGlobalValue_Set(37, 86400);
    tvGlobalValue_Set(75, 100);
  }
  void TearDown() override {
    tvUser = saved;
    tvLocalizedTexts = savedTexts;
    tvGlobalValue_Clear();
  }
  void Received(std::vector<CoinRequestRow> rows) {
    received = std::move(rows);
    tvUser.receivedRequests = received.data();
    tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = static_cast<int32_t>(received.size());
  }
  void Sent(std::vector<CoinRequestRow> rows) {
    sent = std::move(rows);
    tvUser.sentRequests = sent.data();
    tvUser.sentRequestCount = tvUser.sentRequestCapacity = static_cast<int32_t>(sent.size());
  }
  void SocialRewards(std::vector<int32_t> list) {
    social = std::move(list);
    tvUser.receivedSocialRewards = social.data();
    tvUser.receivedSocialRewardCount = tvUser.receivedSocialRewardCapacity = static_cast<int32_t>(social.size());
  }
  static CoinRequestRow Row(int32_t friendIndex, int32_t status, int32_t timestamp, int32_t amount) {
    CoinRequestRow r{};
    r.friendIndex = friendIndex, r.requestStatus = status, r.timestamp = timestamp, r.amount = amount;
    return r;
  }
  std::vector<const char*> texts;
  LocalizedTextTable savedTexts{};
  UserAccount saved{};
  std::vector<FriendRow> friends;
  std::vector<CoinRequestRow> received, sent;
  std::vector<int32_t> social;
  GiftsState s;
  int32_t now = 0;
};

TEST_F(GiftHubGifts, ReceivedItemsNameTheirSendersAndCountTheirCoins) {
  // A social reward of a friend the table has and one it does not; pending requests from
  // Bob (cooling: his other request was accepted a minute ago), Cy, Di and Ed; an answered one.
  SocialRewards({0, 17});
  Received({Row(1, 1, now - 7200, 10), Row(1, 2, now - 60, 10), Row(2, 1, now - 10, 25), Row(3, 1, now, 5),
            Row(4, 1, now, 1)});
  BuildGiftsState(&s);
  ASSERT_EQ(s.received.size(), 5u);
  EXPECT_EQ(s.received[0].kind, 1);
  EXPECT_EQ(s.received[1].kind, 2);
  EXPECT_TRUE(s.received[1].cooling);
  EXPECT_FALSE(s.received[2].cooling);
  EXPECT_EQ(s.coins, 100 + 10 + 25 + 5 + 1);
  EXPECT_EQ(s.names, "From Ann, Bob, Cy and 2 more");
  // Three or fewer: the short form.
  SocialRewards({});
  Received({Row(2, 1, now, 25), Row(0, 1, now, 5)});
  BuildGiftsState(&s);
  EXPECT_EQ(s.names, "From Cy, Ann");
  EXPECT_EQ(s.coins, 30);
}

TEST_F(GiftHubGifts, WithNothingReceivedOnlyOpenFriendsAreOffered) {
  // Ann was sent coins within the cool-down, Bob has a request of ours answered long ago,
  // Cy's request to us was answered recently; Di and Ed are open.
  Sent({Row(0, 1, now - 100, 10), Row(1, 2, now - 200000, 10)});
  Received({Row(2, 2, now - 50, 10)});
  BuildGiftsState(&s);
  EXPECT_TRUE(s.received.empty());
  EXPECT_EQ(s.sendable, (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(s.names, "Send to Bob, Di, Ed");
  Sent({});
  Received({});
  BuildGiftsState(&s);
  EXPECT_EQ(s.names, "Send to Ann, Bob, Cy and 2 more");
}

TEST_F(GiftHubGifts, NoFriendsLeavesTheInvitation) {
  tvUser.friendCount = 0;
  SocialRewards({0, 1});  // indexes the empty table does not hold
  BuildGiftsState(&s);
  EXPECT_TRUE(s.received.empty());
  EXPECT_TRUE(s.sendable.empty());
  EXPECT_EQ(s.names, "");
  EXPECT_EQ(s.coins, 0);
}

// The section lists what the recent games tab lists (a row opens its game there): games
// whose Id is longer than 6 characters, starting below global 45, at most three.
TEST(GiftHubShots, ListsAtMostThreeGamesTheRecentTabLists) {
  const UserAccount saved = tvUser;
  std::vector<ShotRow> rows(9);
  std::vector<int32_t> numbers = {1, 1, 2, 3, 3, 3, 4, 5, 5};
  for (size_t r = 0; r < rows.size(); ++r) tvStr_Assign(&rows[r].shotId, numbers[r] == 2 ? "short" : "a-long-id");
  tvUser.shots = rows.data();
  tvUser.shotCount = tvUser.shotCapacity = 9;
  tvUser.shotGameNumbers = numbers.data();
  tvUser.shotGameNumberCapacity = 9;
  struct Case {
    float listedRows;
    int32_t gameNumbers;  // numbers kept
    int32_t shotCount;
    std::vector<int32_t> first;
  };
  const Case cases[] = {
      {45, 9, 9, {0, 3, 6}},  // game 2's short Id is skipped
      {6, 9, 9, {0, 3}},      // game 4 starts at row 6: past the listed rows
      {45, 2, 9, {0}},        // a count past the numbers kept reads only those
      {45, 9, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listedRows);
    tvGlobalValue_Set(45, c.listedRows);
    tvUser.shotGameNumberCapacity = c.gameNumbers;
    tvUser.shotCount = c.shotCount;
    int32_t first[3] = {-1, -1, -1};
    const int32_t n = RecentShotGames(first, 3);
    EXPECT_EQ(std::vector<int32_t>(first, first + n), c.first);
  }
  tvGlobalValue_Clear();
  for (ShotRow& r : rows) tvStr_Free(&r.shotId);
  tvUser = saved;
}

}  // namespace
