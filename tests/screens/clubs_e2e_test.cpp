// End to end: the clubs fixture's player logs in against the local backend peer, which
// serves the clubs fixture's tables, and reaches the menus. Its cards fill from what the
// login brought; the shop's offers hold their price tiers; a card bought for an owned club
// goes out as {"Id":N} and the reply's user comes back; the club calls' answers reach
// their pollers; a club set selection reaches the peer and a 500 changes nothing. In the
// pop-ups: the overview's action opens the upgrade, which sends its call on enter, plays its
// timeline through taps and closes asking the club screens for a refresh; a boostable club
// sends the boost, and a 500 opens the error message.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clubs.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "game/data/equipment.h"
#include "game/data/payments.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "screens/shop/cardoffer.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/shoppanels.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <ctime>
#include <string>

namespace {

namespace fix = datawriter::clubfix;
using Card = std::array<int32_t, clubcard::kWords>;

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;

class Clubs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    backendpeer::ServeClubFixture(rig.peer, now);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    // The login's own user data call is read before a test sends one.
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  }
  static const OwnedClubList* Owned(int64_t club) {
    const int32_t i = FindOwnedClubIndex(static_cast<int32_t>(club));
    return i >= 0 ? &tvUser.ownedClubs[i] : nullptr;
  }
  static Card Fill(int64_t club) {
    Card c{};
    ClubStats s;
    GetClubStatsAtLevel(&s, static_cast<int32_t>(club));
    FillClubCard(c.data(), s, 1);
    return c;
  }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  // The opener's way: the club into word 10, then the pop-up layer asked for the pop-up.
  static void Open(int32_t popup, int64_t club) {
    Word(popup, 10) = static_cast<int32_t>(club);
    Word(kPopupContainerStateId, kHostRequestedPanel) = popup;
  }
  // A touch that begins (its frame run) and ends, anywhere on the screen.
  void TouchDown() {
    tvInput_RecordTouch(40, 40, 0);
    rig.Frame();
    tvInput_RecordTouch(40, 40, 2);
  }
  static float UpgradeTime() { return std::bit_cast<float>(Word(kClubUpgradeId, clubupgrade::kWTime)); }
  // The calls read; the boost's poller runs here, as its per-frame object (882) would.
  bool Settled() {
    return rig.RunUntil(
        [] {
          PollClubUpgradeReply();
          return tvUserPoll.callId == 0 && tvPollers.upgradeCallId == 0;
        },
        kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  int64_t now = 0;
};

TEST_F(Clubs, CardsFillFromTheLoginAndOffersHoldTheirTiers) {
  ASSERT_EQ(tvUser.ownedClubCount, static_cast<int32_t>(backendpeer::ClubFixtureClubs(now).size()));
  // The card of each kind of club, as the login's user and tables make it.
  constexpr int32_t kAny = INT32_MIN;
  struct Case {
    const char* name;
    int64_t club;
    bool owned;
    int32_t isDefault, level, needed, canUpgrade, canBoost, boosted, boostRow;  // boostRow: 1 has one
  } cases[] = {
      {"default", fix::kDefault, true, 1, 1, kAny, 0, 0, 0, kAny},
      {"upgradable", fix::kUpgradable, true, 0, 2, 4, 1, 0, 0, 1},
      {"short of cards", fix::kShort, true, 0, 1, 2, 0, 0, 0, 1},
      {"not owned", fix::kNotOwned, false, 0, 1, 2, 0, 0, 0, 1},
      {"maxed with a boost row", fix::kBoostable, true, 0, 4, 20, 0, 1, 0, 1},
      {"maxed without a boost row", fix::kMaxedNoBoost, true, 0, 4, -1, 0, 0, 0, 0},
      {"boosted", fix::kBoosted, true, 0, 5, 20, 0, 0, 1, 1},
      {"rarity 6 at its maximum", fix::kSpecial, true, 0, 4, 5, 0, 0, 0, 1},
      {"a level without club data", fix::kNoDataRow, true, 0, 3, 10, 0, 0, 0, 1},
      {"uncovered, not owned", fix::kFirstUncovered, false, 0, 1, 1, 0, 0, 0, 0},
      {"uncovered, not owned, last", fix::kLastUncovered, false, 0, 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Card card = Fill(c.club);
    EXPECT_EQ(card[clubcard::kClubId], c.club);
    EXPECT_EQ(card[clubcard::kOwnedIndex] >= 0, c.owned);
    EXPECT_EQ(card[clubcard::kDefault], c.isDefault);
    EXPECT_EQ(card[clubcard::kLevel], c.level);
    if (c.needed != kAny) EXPECT_EQ(card[clubcard::kNeeded], c.needed);
    EXPECT_EQ(card[clubcard::kCanUpgrade], c.canUpgrade);
    EXPECT_EQ(card[clubcard::kCanBoost], c.canBoost);
    EXPECT_EQ(card[clubcard::kBoosted], c.boosted);
    if (c.boostRow != kAny) EXPECT_EQ(card[clubcard::kBoostRow] >= 0, c.boostRow == 1);
    if (!c.isDefault) EXPECT_EQ(card[clubcard::kMaxLevel], fix::kMaxLevel);
  }
  // The boosted card counts down from the login's end time; the level in use has no row.
  const Card boosted = Fill(fix::kBoosted);
  EXPECT_GT(boosted[clubcard::kSecondsLeft], 1700);
  EXPECT_LE(boosted[clubcard::kSecondsLeft], 1800);
  ClubStats gap;
  GetClubStatsAtLevel(&gap, static_cast<int32_t>(fix::kNoDataRow));
  EXPECT_EQ(gap.dataRow, -1);
  EXPECT_GE(gap.nextDataRow, 0);

  // The shop's offers from the login, read against the price tiers of the peer's table.
  EXPECT_EQ(tvPayments.lastCommonId, fix::kCommonTiers);
  EXPECT_EQ(tvPayments.lastRareId, fix::kRareTiers);
  EXPECT_EQ(tvPayments.lastEpicId, fix::kEpicTiers);
  const OfferAvailability expected[] = {{OfferStock::kLeft, 3},    {OfferStock::kLast, 1},
                                        {OfferStock::kSoldOut, 0}, {OfferStock::kNotOwned, 0},
                                        {OfferStock::kLeft, 2},    {OfferStock::kLast, 1}};
  const auto offers = backendpeer::ClubFixtureOffers();
  ASSERT_EQ(tvPollers.offerCount, static_cast<int32_t>(offers.size()));
  for (size_t i = 0; i < offers.size(); ++i) {
    SCOPED_TRACE(i);
    const ShopClubCardOffer& o = tvPollers.offers[i];
    EXPECT_EQ(o.offerId, offers[i].clubId);
    EXPECT_EQ(o.price, offers[i].price);
    const OfferAvailability a = ClubOfferAvailability(o.rarityTypeId, o.priceTierId, Owned(o.offerId) != nullptr);
    EXPECT_EQ(a.stock, expected[i].stock);
    EXPECT_EQ(a.left, expected[i].left);
  }
}

TEST_F(Clubs, ACardBoughtForAnOwnedClubGoesOutAndTheUserComesBack) {
  ASSERT_NE(Owned(fix::kUpgradable), nullptr);
  const int32_t before = Owned(fix::kUpgradable)->quantity;
  ASSERT_GT(SendPurchaseClubCard(static_cast<int32_t>(fix::kUpgradable)), 0);
  ASSERT_NE(tvUserPoll.callId, 0);
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs)) << "the user data poller reads it";
  const auto calls = rig.peer.CallsOf("User/PurchaseClubCard");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{\"Id\":" + std::to_string(fix::kUpgradable) + "}");
  EXPECT_EQ(tvUserPoll.failed, 0);
  ASSERT_NE(Owned(fix::kUpgradable), nullptr);
  EXPECT_EQ(Owned(fix::kUpgradable)->quantity, before + 1);
  EXPECT_EQ(tvUser.gems, backendpeer::kClubFixtureGems - backendpeer::ClubFixtureOffers()[0].price);
}

// The answers the upgrade pop-up's calls get: an upgrade read as user data, a boost read
// by the boost poller, a 500 as its error word.
TEST_F(Clubs, UpgradeAndBoostAnswersReachTheirPollers) {
  ASSERT_TRUE(SetCallData("\"Id\":%i", static_cast<int32_t>(fix::kUpgradable)));
  tvUserPoll.callId = SendServiceCall("User", "UpgradeClubSet", 1, 1);
  ASSERT_GT(tvUserPoll.callId, 0);
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  ASSERT_NE(Owned(fix::kUpgradable), nullptr);
  EXPECT_EQ(Owned(fix::kUpgradable)->level, 3);
  EXPECT_EQ(Owned(fix::kUpgradable)->quantity, 6 - datawriter::ClubCardsToLevel(1, 3));
  EXPECT_EQ(tvUser.coins, backendpeer::kClubFixtureCoins - datawriter::ClubCoinsToLevel(3));

  struct Case {
    const char* name;
    int code;
    int32_t result, level;
  } cases[] = {{"500", 500, 2, static_cast<int32_t>(fix::kMaxLevel)},
               {"boosted", 200, 0, static_cast<int32_t>(fix::kMaxLevel) + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code != 200) rig.peer.PushFor("User/BoostClub", {backendpeer::Script::Kind::CallCode, c.code, "failed"});
    ASSERT_TRUE(SetCallData("\"Id\":%i", static_cast<int32_t>(fix::kBoostable)));
    tvPollers.upgradeCallId = SendServiceCall("User", "BoostClub", 1, 1);
    tvPollers.upgradeResult = -1;
    ASSERT_TRUE(rig.RunUntil(
        [] {
          PollClubUpgradeReply();
          return tvPollers.upgradeCallId == 0 && tvUserPoll.callId == 0;  // a failure's refresh read too
        },
        kBudgetMs));
    EXPECT_EQ(tvPollers.upgradeResult, c.result);
    EXPECT_EQ(rig.peer.CallsOf("User/BoostClub").back().data, "{\"Id\":" + std::to_string(fix::kBoostable) + "}");
    ASSERT_NE(Owned(fix::kBoostable), nullptr);
    EXPECT_EQ(Owned(fix::kBoostable)->level, c.level);
  }
  EXPECT_GT(Owned(fix::kBoostable)->boostEndsAt, now);
}

TEST_F(Clubs, AClubSetSelectionReachesThePeerAndA500ChangesNothing) {
  const int32_t index = FindOwnedClubIndex(static_cast<int32_t>(fix::kUpgradable));
  ASSERT_GE(index, 0);
  const int32_t slotBefore = tvUser.lockers[tvUser.selectedLocker].clubSetIds[0];
  ASSERT_NE(slotBefore, fix::kUpgradable);
  const std::string body = "{\"ClubSetId\":" + std::to_string(fix::kUpgradable) + ",\"BagId\":1}";
  auto settle = [&] { return rig.RunUntil([] { return tvPollers.equipmentCount == 0; }, kBudgetMs); };

  rig.peer.PushFor("User/SelectClubSet", {backendpeer::Script::Kind::CallCode, 500, "failed"});
  SendSelectClubSet(index, 0);
  ASSERT_EQ(tvPollers.equipmentCount, 1);
  ASSERT_TRUE(settle());
  ASSERT_EQ(rig.peer.CallsOf("User/SelectClubSet").size(), 1u);
  EXPECT_EQ(rig.peer.CallsOf("User/SelectClubSet")[0].data, body);
  EXPECT_EQ(tvUser.lockers[tvUser.selectedLocker].clubSetIds[0], slotBefore) << "a failure changes no bag";
  EXPECT_EQ(rig.AlertMessage(), "");

  SendSelectClubSet(index, 0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(tvUser.lockers[tvUser.selectedLocker].clubSetIds[0], fix::kUpgradable);
  SendSelectClubSet(index, 0);
  EXPECT_EQ(tvPollers.equipmentCount, 0) << "the set already in its slot sends nothing";
  EXPECT_EQ(rig.peer.CallsOf("User/SelectClubSet").size(), 2u);
}

// The overview of an upgradable club: its action opens the upgrade, which sends the club id
// alone; taps skip the timeline's steps, and the tap after the last one closes it and asks
// the overview, the card offer and the details for a refresh.
TEST_F(Clubs, TheOverviewsActionUpgradesAndTapsPlayTheTimelineThrough) {
  const int64_t club = fix::kUpgradable;
  for (int32_t details : {1863, 1872}) Word(details, 12) = 0;
  Open(kClubOverviewId, club);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubOverviewId) && tvPanel_Transition(1844).state == kTweenOpen; },
                           kBudgetMs));
  EXPECT_TRUE(rig.peer.CallsOf("User/UpgradeClubSet").empty()) << "the overview sends nothing";
  // Its card is the installed table's record, its parts where the reset put them.
  EXPECT_EQ(Word(32565, clubcard::kClubId), club);
  EXPECT_EQ(Word(32565, clubcard::kButton), 32565 + 3);
  EXPECT_EQ(Word(32565, clubcard::kName), 32565 + 20);
  EXPECT_EQ(Word(32565, clubcard::kRefresh), 0);
  // The action is a button of the installed tables: the player's tap presses it.
  ASSERT_TRUE(rig.Tap(clubview::kActionButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubUpgradeId); }, kBudgetMs));
  ASSERT_TRUE(Settled());
  const auto calls = rig.peer.CallsOf("User/UpgradeClubSet");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{\"Id\":" + std::to_string(club) + "}");
  EXPECT_TRUE(rig.peer.CallsOf("User/BoostClub").empty());
  ASSERT_NE(Owned(club), nullptr);
  EXPECT_EQ(Owned(club)->level, 3);
  EXPECT_FALSE(rig.StateActive(1797));

  // The six bars (the upgrade screen's tables) start from the old level.
  constexpr int32_t kBars[] = {34203, 34220, 34237, 34254, 34271, 34288};
  float from[6] = {}, sumFrom = 0;
  for (int k = 0; k < 6; ++k) sumFrom += from[k] = std::bit_cast<float>(Word(kBars[k], 4));

  // Untouched, the six rows count until well past 10 s; each tap ends the step it falls in,
  // and the tap after the last one closes.
  const float start = UpgradeTime();
  int taps = 0;
  float before = 0;
  while (rig.StateActive(kClubUpgradeId) && Word(1863, 12) == 0 && taps < 40) {
    before = UpgradeTime();
    TouchDown();
    ++taps;
    // The overview reads its refresh word on its next update.
    if (Word(1863, 12) == 0) rig.Frame();
  }
  ASSERT_EQ(Word(1863, 12), 1) << "no close after " << taps << " taps";
  const float last = reinterpret_cast<const TimeWindow*>(tvHandler_StateById(kPromptStepId))->start;
  EXPECT_GE(before, last) << "it closed before its last step";
  EXPECT_LT(2.0f * static_cast<float>(taps) / 60.0f, 0.25f * (last - start)) << taps << " taps from " << start;
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWRefresh), 1);
  EXPECT_EQ(Word(1872, 12), 1);
  // Each bar counted up to the new level: none went down, and the level raised some.
  float sumTo = 0;
  for (int k = 0; k < 6; ++k) {
    const float to = std::bit_cast<float>(Word(kBars[k], 4));
    EXPECT_GE(to, from[k]) << k;
    EXPECT_LE(to, 1.0f) << k;
    sumTo += to;
  }
  EXPECT_GT(sumTo, sumFrom);
  // The overview rebuilds from the new level.
  ASSERT_TRUE(rig.RunUntil([&] { return Word(kClubOverviewId, clubview::kWRefresh) == 0; }, kBudgetMs));
  EXPECT_EQ(reinterpret_cast<const ClubStats*>(tvHandler_StateById(kClubOverviewId) + clubview::kWStats)->level, 3);
}

// The offer and the details fill the cards the element tables' reset gave their part ids:
// each card shows its club, keeps its parts and has its refresh flag taken.
TEST_F(Clubs, TheOfferAndTheDetailsFillTheirCardsFromTheResetRecords) {
  const struct {
    int32_t card, button;
  } records[] = {{33304, 33307}, {33703, 33706}, {33789, 33792}};
  for (const auto& r : records) {
    SCOPED_TRACE(r.card);
    EXPECT_EQ(Word(r.card, 0), -1);
    EXPECT_EQ(Word(r.card, clubcard::kButton), r.button);
    EXPECT_EQ(Word(r.card, clubcard::kRefresh), 1);
  }
  auto close = [&](int32_t popup) {
    return rig.RunUntil(
        [&] {
          Word(kPopupContainerStateId, kHostRequestedPanel) = 0;
          return !rig.StateActive(popup);
        },
        kBudgetMs);
  };
  const int64_t club = backendpeer::ClubFixtureOffers()[0].clubId;
  Word(kClubCardOfferId, cardoffer::kOffer) = 0;
  Open(kClubCardOfferId, club);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubCardOfferId); }, kBudgetMs));
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(Word(33304, clubcard::kClubId), club);
  EXPECT_EQ(Word(33304, clubcard::kButton), 33307);
  EXPECT_EQ(Word(33304, clubcard::kName), 33324);
  EXPECT_EQ(Word(33304, clubcard::kRefresh), 0);
  ASSERT_TRUE(close(kClubCardOfferId));

  // The details show the club beside the bag's club of its type: one owned club there.
  ClubStats shown;
  GetClubStatsAtLevel(&shown, static_cast<int32_t>(fix::kUpgradable));
  ASSERT_GE(shown.bagSlot, 0);
  tvUser.lockers[tvUser.selectedLocker].clubSetIds[shown.bagSlot] = static_cast<int32_t>(fix::kShort);
  Open(kClubDetailsId, fix::kUpgradable);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubDetailsId); }, kBudgetMs));
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(Word(33789, clubcard::kClubId), fix::kUpgradable) << "the shown club";
  EXPECT_EQ(Word(33703, clubcard::kClubId), fix::kShort) << "the bag's club of its type";
  for (const auto& r : records) {
    SCOPED_TRACE(r.card);
    EXPECT_EQ(Word(r.card, clubcard::kButton), r.button);
    EXPECT_EQ(Word(r.card, clubcard::kTypeName), r.card + 12) << "the text box stays the card's";
    EXPECT_EQ(Word(r.card, clubcard::kRefresh), 0);
  }
  ASSERT_TRUE(close(kClubDetailsId));
}

// The upgrade pop-up opened for a club: the call it sends by the club's state, and the
// error message when the peer answers 500.
TEST_F(Clubs, TheUpgradeSendsItsCallAndA500OpensTheErrorMessage) {
  struct Case {
    const char* name;
    int64_t club;
    const char* service;
    int code;
  } cases[] = {{"boostable", fix::kBoostable, "User/BoostClub", 200},
               {"upgrade, 500", fix::kUpgradable, "User/UpgradeClubSet", 500},
               {"boost, 500", fix::kBoostable, "User/BoostClub", 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t sent = rig.peer.CallsOf(c.service).size();
    if (c.code != 200) rig.peer.PushFor(c.service, {backendpeer::Script::Kind::CallCode, c.code, "failed"});
    Open(kClubUpgradeId, c.club);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubUpgradeId); }, kBudgetMs));
    ASSERT_TRUE(Settled());
    const auto calls = rig.peer.CallsOf(c.service);
    ASSERT_EQ(calls.size(), sent + 1);
    EXPECT_EQ(calls.back().data, "{\"Id\":" + std::to_string(c.club) + "}");
    const bool failed = c.code != 200;
    rig.RunUntil([&] { return rig.StateActive(1797); }, failed ? kBudgetMs : 500);
    EXPECT_EQ(rig.StateActive(1797), failed);
    // Closed again: the error words spent, then the pop-ups.
    tvUserPoll.failed = 0;
    tvPollers.upgradeResult = 0;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          Word(kPopupContainerStateId, kHostRequestedPanel) = 0;
          return !rig.StateActive(kClubUpgradeId) && !rig.StateActive(1797);
        },
        kBudgetMs));
  }
}

}  // namespace
