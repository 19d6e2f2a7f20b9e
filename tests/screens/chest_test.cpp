// The chest screen: the chest lands, waits closed for a tap, opens and reveals a badge,
// coins, gems, clan points and each club card, passing over what it does not hold, before
// the won balls.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/place.h"
#include "gui/objxform.h"
#include "gui/style.h"
#include "net/backend/wallet.h"
#include "testkit/logcapture.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;
using namespace chest;

constexpr int32_t kCountText = 30577, kLabel = 30603, kLabelB = 30604, kSecondText = 30609, kLeftText = 30614,
                  kQuantity = 30668, kNote = 30696, kBarFill = 30572, kBarFrame = 30569;
constexpr int32_t kWonBalls = 1819;

// Club 1: common tier 1, 4 cards to level 2; club 3: tier 3, no next level; club 4 a
// second tier-1 club. Box 1 is a chest of type 2, box 2 of type 1.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":3,"ClubType":1,"Rarity":1,"WageringTier":3,"TextId":13},
          {"id":4,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":14}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100}],
  "Ball":[{"id":1,"TextId":20,"BallPackQuantity":5}],
  "Box":[{"id":1,"BoxType":2},{"id":2,"BoxType":1}],
  "BoxType":[{"id":1,"TextId":31},{"id":2,"TextId":30}]})";

struct Reward {
  int32_t coins = 0, gems = 0, clanPoints = 0;
  std::vector<std::array<int32_t, 2>> clubs = {};  // id, rise
  int32_t balls = 0;                          // of ball 1, one each
  int32_t badge = -1;
  int32_t failed = 0;
};

class ChestTest : public PopupFixture {
 protected:
  void SetUp() override {
    pfChestStates = true;
    pfExtraObjects = {{30568, kObjImage, 0}, {30573, kObjImage, 0}, {30599, kObjText, 0}, {30601, kObjText, 0},
                      {30604, kObjText, 0},  {30607, kObjText, 0},  {30608, kObjTransform, 0},
                      {30609, kObjText, 0},  {30610, kObjTransform, 0}, {30614, kObjText, 0},
                      {30665, kObjTransform, 0}, {30668, kObjText, 0}, {30678, kObjTransform, 0},
                      {30696, kObjText, 0},  {30697, kObjTransform, 0}, {30708, kObjText, 0}};
    pfExtraButtons = {30679};
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 3000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[1695] = "+%i%%";
    texts[2478] = "%s%s%n";  // a text whose conversions do not match shows as it stands
    for (int32_t i = 0; i < 3000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 3000};
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    LoadBoxTables();
    tvState_AttachToParent(kWonBalls, kScreenId);
    for (int32_t id = kBadgeId; id <= kClubsId; ++id) tvState_AttachToParent(id, kIdleId);
    tvPlace_SetWidth(kBarFrame, 100.0f);
    for (int32_t p : {178, 179, 180}) tvObj_SetImageColour(p, 0xFF000000u | static_cast<uint32_t>(p));
    tvUser.stats.totalGames = 10;
    tvClientData.FTUEDone = 1;
  }
  void TearDown() override {
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvBox_Reset();
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.badges = nullptr;
    tvUser.badgeCount = 0;
    tvUser.stats.totalGames = 0;
    tvUserClan.ownPoints = 0;
    tvUserClan.inClan = 0;
    tvUserClan.divisionBonus = 0.0f;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
    pfChestStates = false;
    pfExtraObjects.clear();
    pfExtraButtons.clear();
  }
  static WalletReplyState& Wallet() { return *reinterpret_cast<WalletReplyState*>(tvHandler_StateById(kWalletReplyId)); }
  void Give(const Reward& r) {
    WalletReplyState& g = Wallet();
    g = {};
    g.coinGain = r.coins;
    g.gemGain = r.gems;
    g.clanPointsToShow = r.clanPoints;
    g.failed = r.failed;
    g.firstNewBadge = r.badge;
    for (const auto& c : r.clubs) {
      g.gainedClubIds[g.gainedClubCount] = c[0];
      g.gainedClubCards[g.gainedClubCount] = c[1];
      ++g.gainedClubCount;
    }
    balls.assign(1, {1, r.balls});
    for (int32_t i = 0; i < r.balls; ++i) {
      g.gainedBallIds[i] = 1;
      g.gainedBallQuantities[i] = 1;
      g.gainedBallRows[i] = 0;
    }
    g.gainedBallCount = r.balls;
    tvUser.ownedBalls = balls.data();
    tvUser.ownedBallCount = 1;
  }
  // The chest lands (1 s) and waits closed.
  void Open(const Reward& r, int32_t frames = 70) {
    Give(r);
    Word(kScreenId, kSEntry) = 1;
    RequestPopup(kLandId, frames);
  }
  // Tap to open; the opening runs its 0.75 s out.
  void OpenLid() {
    Tap(1);
    Step(50);
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static float Float(int32_t state, int32_t word) { return std::bit_cast<float>(Word(state, word)); }
  static int32_t Left() { return Word(kScreenId, kSLeft); }
  static int32_t OnShow() { return Active(kIdleId) ? Current(kIdleId) : Current(kScreenId); }

  std::array<std::string, 3000> texts;
  std::array<const char*, 3000> pointers{};
  std::vector<OwnedBallList> balls;
  std::vector<OwnedClubList> clubs;
  std::vector<UserBadge> badges;
};

TEST_F(ChestTest, AFailedWalletShowsText322AndRevealsNothing) {
  Open({.coins = 10, .failed = 1});
  EXPECT_EQ(TextOf(kSecondText), "T322");
  EXPECT_EQ(Word(kScreenId, kSSecondShow), 1);
  EXPECT_EQ(Word(kScreenId, kSEntry), -1);
  EXPECT_FALSE(Active(kClosedId));
  Tap(60);
  for (int32_t id = kOpeningId; id <= kClubsId; ++id) EXPECT_FALSE(Active(id)) << id;
}

// The chest waits for its reply, and the validation of a purchase, before it closes in.
TEST_F(ChestTest, TheChestWaitsForTheReply) {
  Give({.coins = 10});
  Wallet().callId = 7;
  Word(kScreenId, kSEntry) = 1;
  RequestPopup(kLandId, 90);
  EXPECT_TRUE(Active(kLandId));
  Wallet().callId = 0;
  Step(2);
  EXPECT_TRUE(Active(kClosedId));
}

// Rewards left: balls and clubs one each, every other kind once however much of it.
TEST_F(ChestTest, RewardsLeftCountsAKindOnceAndBallsAndClubsEach) {
  badges = {{5, 0, 1, 0, 0, 0}};
  tvUser.badges = badges.data();
  tvUser.badgeCount = 1;
  struct Case {
    Reward reward;
    int32_t left;
  } cases[] = {
      {{.coins = 500}, 1},
      {{.coins = 5, .gems = 9, .clanPoints = 3}, 3},
      {{.clubs = {{1, 3}, {3, 1}}, .balls = 3}, 5},
      {{.coins = 1, .gems = 1, .clanPoints = 1, .clubs = {{1, 1}}, .balls = 2, .badge = 0}, 7},
      {{.gems = 4, .badge = 4}, 1},  // a badge index past the user's badges is none
      {{.clanPoints = -3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    Open(c.reward);
    ASSERT_TRUE(Active(kClosedId));
    EXPECT_EQ(Left(), c.left);
    EXPECT_EQ(TextOf(kLeftText), std::to_string(c.left));
    RequestPopup(0, 60);
  }
}

// Ball-gift mode skips the drop and the tap: the given ball replaces the reply.
TEST_F(ChestTest, GiftModeOpensAtOnceWithTheGivenBall) {
  Give({.coins = 50, .gems = 3});
  Word(kScreenId, kSGiftMode) = 1;
  Word(kScreenId, kSGiftBall) = 1;
  Word(kScreenId, kSGiftQuantity) = 6;
  RequestPopup(kLandId, 40);  // 0.5 s: no tap needed
  EXPECT_FALSE(Active(kLandId));
  EXPECT_EQ(Wallet().coinGain, 0);
  EXPECT_EQ(Wallet().gainedBallCount, 1);
  EXPECT_EQ(Wallet().gainedBallQuantities[0], 6);
  Step(60);
  EXPECT_TRUE(Active(kWonBalls));  // nothing but the ball to show
  EXPECT_EQ(Left(), 0);
}

// Gems alone: the badge, coins and clan points pass in the same pass, one card shows.
TEST_F(ChestTest, GemsOnlyPassesTheOtherKindsAndShowsOneCard) {
  Open({.gems = 7});
  OpenLid();
  EXPECT_EQ(OnShow(), kGemsId);
  EXPECT_EQ(Word(kBadgeId, kBShowing), 0);
  EXPECT_EQ(Word(kCoinsId, kRShowing), 0);
  EXPECT_EQ(Left(), 0);
  EXPECT_EQ(TextOf(kQuantity), "+7");
  Step(60);
  Tap(2);
  // Clan points and clubs pass; the won balls have none and close the screen.
  EXPECT_FALSE(Active(kGemsId));
  EXPECT_EQ(Word(kClanPointsId, kRShowing), 0);
  EXPECT_EQ(Word(kClubsId, kRShowing), 0);
  EXPECT_EQ(Word(kScreenId, kSEntry), -1);
}

// The club card's count, bar and labels by its level record; the bonus note goes through
// the checked formatter with the percent as an integer.
struct CardCase {
  const char* name;
  OwnedClubList owned;  // club 0: not owned
  int32_t club, rise;
  const char *first, *last, *label, *labelB;
  int32_t bar;  // the bar's colour prototype at the end
};
TEST_F(ChestTest, ClubCardsCountByTheLevelRecord) {
  const CardCase cases[] = {
      {"not owned", {0, 0, 0, 0}, 1, 1, "0/4", "0/4", "", "", 180},
      {"owned, reaching the next step", {1, 1, 5, 0}, 1, 2, "3/4", "5/4", "T661", "", 179},
      {"owned, below the step", {1, 1, 2, 0}, 1, 1, "1/4", "2/4", "", "", 180},
      {"no next step", {3, 1, 2, 0}, 3, 1, "1", "2", "T691", "", 178},
      {"a timed level", {1, 4, 3, 0x7FFFFFFF}, 1, 1, "2", "3", "T2896", "T2896", 178},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.name);
    clubs.assign(1, c.owned);
    tvUser.ownedClubs = clubs.data();
    tvUser.ownedClubCount = c.owned.clubId ? 1 : 0;
    Open({.clubs = {{c.club, c.rise}}});
    OpenLid();
    ASSERT_EQ(OnShow(), kClubsId);
    EXPECT_EQ(TextOf(kCountText), c.first);
    EXPECT_EQ(TextOf(kNote), "+0%");
    Step(150);
    EXPECT_EQ(TextOf(kCountText), c.last);
    if (c.label[0]) {
      EXPECT_EQ(TextOf(kLabel), c.label);
    }
    EXPECT_EQ(tvObj_IsVisible(kLabel) != 0.0f, c.label[0] != 0);
    EXPECT_EQ(tvObj_IsVisible(kLabelB) != 0.0f, c.labelB[0] != 0);
    if (c.labelB[0]) {
      EXPECT_EQ(TextOf(kLabelB), c.labelB);
    }
    EXPECT_EQ(tvObj_GetImageColour(kBarFill, 0), 0xFF000000u | static_cast<uint32_t>(c.bar));
    EXPECT_LE(tvPlace_Width(kBarFill), 100.0f);
    RequestPopup(0, 60);
  }
}

// The gem card's note: the clan division's bonus on a won chest (types 2 and 3), its text
// through the checked formatter with the percent rounded half up as an integer.
TEST_F(ChestTest, TheGemNoteShowsTheClanBonusThroughTheCheckedFormatter) {
  struct Case {
    const char* text;
    float bonus;
    int32_t box;
    const char* note;
    int32_t flag;
  } cases[] = {
      {"+%i%% gems", 0.125f, 1, "+13% gems", 1},
      {"%s%n", 0.5f, 1, "%s%n", 1},  // conversions that do not match: the text as it stands
      {"+%i%% gems", 0.5f, 2, "", 0},  // a chest of type 1
      {"+%i%% gems", 0.0f, 1, "", 0},  // no bonus
  };
  tvUserClan.inClan = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    texts[2478] = c.text;
    pointers[2478] = texts[2478].c_str();
    tvUserClan.divisionBonus = c.bonus;
    tvObj_SetTextC(kNote, "");
    Give({.gems = 5});
    Word(kScreenId, kSEntry) = c.box;
    RequestPopup(kLandId, 70);
    OpenLid();
    ASSERT_EQ(OnShow(), kGemsId);
    EXPECT_EQ(Word(kGemsId, kNoteFlag), c.flag);
    EXPECT_EQ(TextOf(kNote), c.note);
    RequestPopup(0, 60);
  }
}

// A new club's card plays out whole; another card's tap jumps to its end.
TEST_F(ChestTest, ATapCannotShortenANewClubsCard) {
  clubs.assign(1, {4, 1, 3, 0});
  tvUser.ownedClubs = clubs.data();
  tvUser.ownedClubCount = 1;
  Open({.clubs = {{1, 1}, {4, 2}}});
  OpenLid();
  ASSERT_EQ(OnShow(), kClubsId);
  EXPECT_EQ(Word(kClubsId, kCNew), 1);
  EXPECT_EQ(Word(kScreenId, kSFlash), 1);
  Tap(1);
  EXPECT_LT(Float(kClubsId, kRTime), 1.0f);
  EXPECT_EQ(Word(kClubsId, kCShown), 0);
  Step(150);
  Tap(2);  // at the end: the next card
  EXPECT_EQ(Word(kClubsId, kCShown), 1);
  EXPECT_EQ(Word(kClubsId, kCNew), 0);
  EXPECT_EQ(Word(kScreenId, kSFlash), 0);
  Tap(1);
  EXPECT_EQ(Float(kClubsId, kRTime), 2.5f);
  EXPECT_EQ(Word(kClubsId, kRActor), -1);
}

// Unknown clubs are passed over with a log line; counts past the reply's words are cut.
TEST_F(ChestTest, UnknownClubsArePassedOver) {
  testkit::LogCapture log;
  Open({.clubs = {{9999, 2}, {1, 1}, {-1, 1}}});
  EXPECT_EQ(Left(), 1);
  OpenLid();
  ASSERT_EQ(OnShow(), kClubsId);
  EXPECT_EQ(Word(kClubsId, kCShown), 1);
  EXPECT_TRUE(log.Contains("not in the Club table"));
  Step(150);
  Tap(2);
  EXPECT_FALSE(Active(kClubsId));
  RequestPopup(0, 60);
  Give({});
  Wallet().gainedClubCount = 5000;
  Wallet().gainedBallCount = -7;
  Word(kScreenId, kSEntry) = 1;
  RequestPopup(kLandId, 70);
  EXPECT_EQ(Wallet().gainedClubCount, kMaxGained);
  EXPECT_EQ(Wallet().gainedBallCount, 0);
}

// Clan points count from where the last reveal left (0 after start-up) toward
// max(total - amount, 0) + amount.
TEST_F(ChestTest, ClanPointsCountFromTheLastShownValue) {
  struct Case {
    int32_t total, amount, first;
    const char* last;
  } cases[] = {{4, 10, 0, "10"}, {100, 10, 10, "100"}, {3, 5, 100, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    tvUserClan.ownPoints = c.total;
    Open({.clanPoints = c.amount});
    Tap(1);
    for (int32_t i = 0; i < 60 && OnShow() != kClanPointsId; ++i) Step(1);
    ASSERT_EQ(OnShow(), kClanPointsId);
    EXPECT_NEAR(std::stoi(TextOf(kCountText)), c.first, 14);  // a step or two of 5 % from there
    Step(400);
    EXPECT_EQ(TextOf(kCountText), c.last);
    Tap(2);
    EXPECT_EQ(Wallet().clanPointsToShow, 0);
    RequestPopup(0, 60);
  }
}

// A tournament's chest (word 31 of 1810) reveals the user's last badge of that tournament,
// or keeps one already named there.
TEST_F(ChestTest, TheTournamentBadgeIsSearchedFromTheEnd) {
  badges = {{5, 0, 1, 0, 77, 0}, {6, 0, 1, 0, 88, 0}, {7, 0, 1, 0, 77, 0}};
  tvUser.badges = badges.data();
  tvUser.badgeCount = 3;
  struct Case {
    int32_t named, tournament, found;
  } cases[] = {{1, 77, 2}, {0, 77, 0}, {-1, 88, 1}, {2, 99, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    Give({.coins = 1, .badge = c.named});
    Word(kLandId, kLTournament) = c.tournament;
    Word(kScreenId, kSEntry) = 1;
    RequestPopup(kLandId, 70);
    EXPECT_EQ(Wallet().firstNewBadge, c.found);
    EXPECT_EQ(Word(kLandId, kLTournament), 0);
    RequestPopup(0, 60);
  }
}

// A new badge shows first, for at least 5 s: a tap before jumps there, the next goes on.
TEST_F(ChestTest, ANewBadgeShowsFirst) {
  badges = {{5, 0, 1, 0, 77, 0}};
  tvUser.badges = badges.data();
  tvUser.badgeCount = 1;
  Open({.coins = 2, .badge = 0});
  EXPECT_EQ(Left(), 2);
  OpenLid();
  ASSERT_EQ(OnShow(), kBadgeId);
  EXPECT_EQ(Left(), 1);
  EXPECT_EQ(Word(kScreenId, kSFlash), 1);
  Tap(1);
  EXPECT_EQ(Float(kBadgeId, kBClock), 5.0f);
  EXPECT_EQ(OnShow(), kBadgeId);
  Tap(2);
  EXPECT_EQ(OnShow(), kCoinsId);
  EXPECT_EQ(Word(kScreenId, kSFlash), 0);
  EXPECT_EQ(Left(), 0);
}

// The whole chain, by taps: 1810 → 1811 → tap → 1813 → 1814 passed → 1815 → 1816 →
// 1817 passed → 1818 (two cards) → 1819.
TEST_F(ChestTest, TheChainRunsByTaps) {
  Open({.coins = 20, .gems = 3, .clubs = {{1, 1}, {4, 1}}, .balls = 1});
  EXPECT_TRUE(Active(kClosedId));
  EXPECT_EQ(Left(), 5);
  Step(30);
  EXPECT_TRUE(Active(kClosedId));  // waits for a tap
  Tap(2);                          // a tapped switch comes on the next pass
  EXPECT_TRUE(Active(kOpeningId));
  Tap(2);
  EXPECT_EQ(OnShow(), kCoinsId);
  EXPECT_TRUE(Active(kIdleId));
  EXPECT_EQ(Left(), 4);
  Tap(1);  // before its end: the card jumps to the end
  EXPECT_EQ(OnShow(), kCoinsId);
  EXPECT_EQ(Float(kCoinsId, kRTime), 1.0f);
  Tap(2);
  EXPECT_EQ(OnShow(), kGemsId);
  EXPECT_EQ(Word(kScreenId, kSBadgeShow), 1);
  Step(60);
  Tap(2);
  EXPECT_EQ(OnShow(), kClubsId);  // clan points passed
  EXPECT_EQ(Word(kClubsId, kCShown), 0);
  EXPECT_EQ(Left(), 2);
  Step(150);
  Tap(2);
  EXPECT_EQ(Word(kClubsId, kCShown), 1);
  Step(150);
  Tap(2);
  EXPECT_EQ(OnShow(), kWonBalls);
  EXPECT_EQ(Left(), 0);
  EXPECT_FALSE(Active(kIdleId));
  Step(200);
  Tap(60);
  EXPECT_FALSE(Active(kWonBalls));
  EXPECT_EQ(Word(kScreenId, kSEntry), -1);
}
}  // namespace
