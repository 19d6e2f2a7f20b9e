// The golden-shot prize screen (1876) and the free-box countdown (1878) in the pop-up
// fixture: the layouts, the rings' growth and reveal with their notes, the pack prices,
// the purchase outcomes and the buttons.
#include "goldenfixture.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "HOST/store.h"
#include "screens/shop/goldenprizes.h"

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;
namespace gp = goldenprizes;

using goldenfixture::kRingBase;
using goldenfixture::kRingStride;
using goldenfixture::kNotes;

struct Play {
  float volume, pitch;
};
std::vector<Play> g_plays;

class GoldenPrizesTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    goldenfixture::AddObjects();
  }
  static void TearDownTestSuite() {
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfExtraStates.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 2000; ++i) texts_[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts_[657] = "%i credits";
    texts_[1431] = "%i left";
    texts_[1443] = "Hole %i";
    for (int32_t i = 0; i < 2000; ++i) pointers_[static_cast<size_t>(i)] = texts_[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers_.data(), 2000};
    g_plays.clear();
    tvSound_SetPlayObserver([](int32_t, int32_t, float, float volume, float pitch) { g_plays.push_back({volume, pitch}); });
    // GoldenShot rows 1..10: ring order j, box type 1 + j % 3; box types 1-3.
    tvGameData.goldenShotRings.rows.assign(11, GoldenShotRingRow{});
    tvGameData.goldenShotRings.count = 11;
    for (int32_t r = 1; r <= 10; ++r) tvGameData.goldenShotRings.rows[static_cast<size_t>(r)] = {r, 1, r - 1, 1 + (r - 1) % 3, 1.0f};
    tvBoxes.boxTypes.rows.assign(4, BoxTypeRow{});
    tvBoxes.boxTypes.count = 4;
    for (int32_t t = 1; t <= 3; ++t) tvBoxes.boxTypes.rows[static_cast<size_t>(t)].id = t;
    // Boxes: type 2 at tiers 1, 2, 2 (rows 1-3); type 1 at tier 1 (row 4).
    tvBoxes.boxes.rows.assign(5, BoxRow{});
    tvBoxes.boxes.count = 5;
    const int32_t boxes[5][2] = {{0, 0}, {2, 1}, {2, 2}, {2, 2}, {1, 1}};
    for (int32_t b = 1; b < 5; ++b) {
      tvBoxes.boxes.rows[static_cast<size_t>(b)].boxType = boxes[b][0];
      tvBoxes.boxes.rows[static_cast<size_t>(b)].wageringTier = boxes[b][1];
    }
    tvGameData.settings.rows.assign(16, SettingsRow{});
    tvGameData.settings.count = 16;
    // A server second far from the float globals' rounding.
    tvServerClockOffset = 1000 - static_cast<int64_t>(Plat_GetUnixTime());
    tvMatch = MatchValues{};
    tvMatch.difficulty = 1;
    tvMatch.shotType = 1;
    tvUser.goldenShotCredits = 2;
    Rings(kMaxRings, 0);
  }
  void TearDown() override {
    RequestPopup(0, 40);
    tvSound_SetPlayObserver(nullptr);
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvBoxes = BoxTables{};
    tvTours.tours = {};
    tvTours.offeredTours.clear();
    for (auto& t : tvUser.tourTrophies) t.unlocked = 0;
    tvMatch = MatchValues{};
    tvGoldenExcluded = {};
    tvMatchPlayers_Reset();
    tvUser.goldenShotCredits = tvUser.goldenShotFreePremiumCredits = 0;
    tvUser.freeBoxTimestamp = 0;
    tvServerClockOffset = 0;
    tvSettings.debugFlag = 0.0f;
    tvLocalizedTexts = {nullptr, 0};
    host::Store::Reset();
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }

  // The ladder: count rings on rows 1..count, the first `won` of them won (their prizes
  // left out at difficulty 1).
  static void Rings(int32_t count, int32_t won) {
    tvMatch.ringCount = count;
    for (int32_t j = 0; j < kMaxRings; ++j) tvMatch.ringPrizeRows[j] = j + 1;
    GoldenExcludedList& list = tvGoldenExcluded.lists[0];
    list.count = won;
    for (int32_t j = 0; j < won; ++j) list.ids[j] = j + 1;
  }
  void Open() { RequestPopup(kGoldenShotPrizesId, 2); }
  static bool Shown(int32_t id) { return tvGui_Object(id)->visible != 0; }
  // A button clicked for one frame (the screen declares its buttons' blocks).
  void Press(int32_t button, int32_t frames = 1) {
    Word(button, kBtnClicked) = 1;
    Step(1);
    Word(button, kBtnClicked) = 0;
    Step(frames - 1);
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static float F(int32_t id, int32_t word) { return std::bit_cast<float>(Word(id, word)); }
  static int32_t Marker(int32_t j) { return kRingBase + kRingStride * j; }
  static gp::Layout ShownLayout() {
    if (Shown(gp::kPlay)) return gp::kLayoutC;
    return Shown(gp::kBuyA) ? gp::kLayoutB : gp::kLayoutA;
  }

  std::array<std::string, 2000> texts_;
  std::array<const char*, 2000> pointers_{};
};

// The layout: all won -> A; grace with no credits -> A; within the maintenance window -> A;
// no credits with a shot type (and no free premium credit) -> B; otherwise C.
TEST_F(GoldenPrizesTest, LayoutTable) {
  struct Case {
    gp::LayoutInputs in;
    gp::Layout want;
    const char* why;
  };
  const Case cases[] = {
      {{10, 10, 0, 3, 0, 1, 0, 0}, gp::kLayoutA, "every ring won"},
      {{2, 10, 500, 0, 0, 1, 0, 0}, gp::kLayoutA, "grace period, no credits"},
      {{2, 10, 500, 1, 0, 1, 0, 0}, gp::kLayoutC, "grace period with a credit"},
      {{2, 10, 0, 1, 0, 1, 30, 60}, gp::kLayoutA, "maintenance in 30 s, window 60"},
      {{2, 10, 0, 1, 0, 1, 60, 60}, gp::kLayoutC, "maintenance in 60 s: outside the window"},
      {{2, 10, 0, 1, 0, 1, 0, 60}, gp::kLayoutC, "maintenance now (h 0) is not within"},
      {{2, 10, 0, 0, 0, 1, 0, 0}, gp::kLayoutB, "no credits, a shot type"},
      {{2, 10, 0, 0, 1, 1, 0, 0}, gp::kLayoutC, "a free premium credit plays"},
      {{2, 10, 0, 0, 0, 0, 0, 0}, gp::kLayoutC, "shot type 0 plays"},
      {{2, 10, 0, 4, 0, 1, 0, 0}, gp::kLayoutC, "credits"},
  };
  for (const Case& c : cases) EXPECT_EQ(gp::ChooseLayout(c.in), c.want) << c.why;

  // Through the screen: no credits with a shot type shows the buy buttons.
  tvUser.goldenShotCredits = 0;
  Open();
  EXPECT_EQ(ShownLayout(), gp::kLayoutB);
  EXPECT_EQ(tvPlace_Width(gp::kLeave), 310.0f);
  RequestPopup(0, 40);
  // Maintenance in 30 s with a 60 s window: only leave.
  tvUser.goldenShotCredits = 2;
  tvGlobalValue_Set(68, static_cast<float>(GetServerTime() + 30));
  tvGameData.settings.rows[9] = {9, 60.0f};
  Open();
  EXPECT_EQ(ShownLayout(), gp::kLayoutA);
  EXPECT_EQ(tvPlace_Width(gp::kLeave), 500.0f);
}

// The outermost ring grows first and each inner one 0.125 s later, each with its swoosh;
// the reveals follow 0.5 s after each growth with the ring's note at 2^(s/12).
TEST_F(GoldenPrizesTest, RingsGrowFromTheOutsideAndRevealWithRisingNotes) {
  Open();
  std::array<float, kMaxRings> began{};
  began.fill(-1.0f);
  for (int32_t frame = 0; frame < 420; ++frame) {
    const float clock = F(kGoldenShotPrizesId, gp::kClock);
    Step();
    for (int32_t j = 0; j < kMaxRings; ++j)
      if (began[j] < 0.0f && F(kGoldenShotPrizesId, gp::kRadius + j) > 0.0f) began[j] = clock;
  }
  for (int32_t j = 0; j < kMaxRings; ++j) {
    const float start = 0.125f * static_cast<float>(kMaxRings - 1 - j);
    EXPECT_GE(began[j], start - 1e-4f) << "ring " << j;
    EXPECT_LE(began[j], start + kDt + 1e-4f) << "ring " << j;
  }
  // Full size: ring 0 to E, ring j to E + N j (N = 500 / 9.5).
  const float n = 500.0f / 9.5f;
  EXPECT_NEAR(F(kGoldenShotPrizesId, gp::kRadius + 0), 0.5f * n, 1e-3f);
  EXPECT_NEAR(F(kGoldenShotPrizesId, gp::kRadius + 9), 0.5f * n + 9 * n, 1e-2f);
  EXPECT_NEAR(F(kGoldenShotPrizesId, gp::kClock), 0.5f + 0.625f * 9 + 0.5f, 1e-4f) << "the clock stops at the end";

  int32_t swooshes = 0;
  std::vector<float> notes;
  for (const Play& p : g_plays) {
    if (p.volume == 0.5f && p.pitch == 0.75f) ++swooshes;
    else if (p.volume == 0.5f) notes.push_back(p.pitch);
  }
  EXPECT_EQ(swooshes, kMaxRings);
  ASSERT_EQ(notes.size(), static_cast<size_t>(kMaxRings));
  for (int32_t k = 0; k < kMaxRings; ++k)
    EXPECT_NEAR(notes[static_cast<size_t>(k)], std::exp2(kNotes[kMaxRings - 1 - k] / 12.0f), 1e-5f) << "note " << k;
  for (const Play& p : g_plays) EXPECT_NE(p.volume, 0.75f) << "no fanfare while rings remain";
  for (int32_t j = 0; j < kMaxRings; ++j) EXPECT_TRUE(Shown(Marker(j)));
}

// With every ring won: only leave, each won ring's "reveal01", ring 0's fanfare once, the
// won marks and the glow behind ring 0 shown, prize and name groups hidden.
TEST_F(GoldenPrizesTest, AllWonPlaysTheFanfareAndOnlyLeaveRemains) {
  Rings(kMaxRings, kMaxRings);
  Open();
  EXPECT_EQ(ShownLayout(), gp::kLayoutA);
  EXPECT_FALSE(Shown(gp::kCreditsGroup));
  EXPECT_EQ(TextOf(gp::kAllWonText), "T1460");
  Step(420);
  int32_t fanfares = 0, wonNotes = 0;
  for (const Play& p : g_plays) {
    fanfares += p.volume == 0.75f && p.pitch == 1.0f;
    wonNotes += p.volume == 0.25f && p.pitch == 1.0f;
  }
  EXPECT_EQ(fanfares, 1);
  EXPECT_EQ(wonNotes, kMaxRings);
  EXPECT_TRUE(Shown(gp::kAllWonGlow));
  EXPECT_TRUE(Shown(gp::kAllWonGlowB));
  for (int32_t j = 0; j < kMaxRings; ++j) {
    EXPECT_TRUE(Shown(Marker(j) + 13)) << "won mark " << j;
    EXPECT_FALSE(Shown(Marker(j) + 4)) << "prize group " << j;
  }
}

// Fewer than ten rings hide the other markers and meshes; a count above ten reads ten.
TEST_F(GoldenPrizesTest, RingCountHidesTheRestAndIsCappedAtTen) {
  for (const auto& [count, shown] : {std::pair{4, 4}, std::pair{14, 10}}) {
    Rings(count, 0);
    Open();
    Step(120);
    for (int32_t j = 0; j < kMaxRings; ++j) {
      EXPECT_EQ(Shown(Marker(j)), j < shown) << count << " rings, marker " << j;
      EXPECT_EQ(Shown(gp::kMeshParent + kMaxRings - j), j < shown) << count << " rings, mesh " << j;
    }
    EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kMeshes), gp::kMeshParent + kMaxRings) << "ring 0 draws with the tenth mesh";
    RequestPopup(0, 40);
  }
}

// Pack prices: the credit text alone while the store knows no price; with one, the price
// after a space, a long store text cut at a whole character.
TEST_F(GoldenPrizesTest, UnknownPackPriceLeavesTheCreditText) {
  tvGlobalValue_Set(148, 3.0f);
  tvGlobalValue_Set(149, 10.0f);
  tvPayments.payments.rows.assign(44, PaymentRow{});
  tvPayments.payments.count = 44;
  tvStr_Assign(&tvPayments.payments.rows[42].productId, "gs.pack.small");
  tvStr_Assign(&tvPayments.payments.rows[43].productId, "gs.pack.large");
  Open();
  EXPECT_EQ(TextOf(gp::kPriceA), "3 credits");
  EXPECT_EQ(TextOf(gp::kPriceB), "10 credits");
  RequestPopup(0, 40);

  Plat_StoreInit(nullptr);
  Plat_StoreAddProduct(nullptr, "gs.pack.small");
  Plat_StoreAddProduct(nullptr, "gs.pack.large");
  Plat_StoreRequestProducts(nullptr);
  host::Store::Product small, large;
  small.identifier = "gs.pack.small";
  small.price = "$1.99";
  large.identifier = "gs.pack.large";
  for (int32_t i = 0; i < 40; ++i) large.price += "\xE2\x82\xAC";  // 40 euro signs, 120 bytes
  host::Store::AnswerProducts({small, large});
  tvGlobalValue_Set(148, 1.0f);
  Open();
  EXPECT_EQ(TextOf(gp::kPriceA), "T1433 $1.99") << "one credit: text 1433";
  const std::string b = TextOf(gp::kPriceB);
  ASSERT_EQ(b.rfind("10 credits \xE2\x82\xAC", 0), 0u);
  const std::string cut = b.substr(std::string("10 credits ").size());
  EXPECT_EQ(cut.size() % 3, 0u) << "whole euro signs only";
  EXPECT_LT(cut.size(), large.price.size());
  for (PaymentRow& r : tvPayments.payments.rows) tvStr_Free(&r.productId);
  tvPayments.payments = {};
}

// A failed purchase (-1: the store never took it, 1 cancelled, 4 failed) frees the buy
// buttons; an outcome left from an earlier purchase does not play; 3 plays the attempt.
TEST_F(GoldenPrizesTest, PurchaseOutcomes) {
  tvUser.goldenShotCredits = 0;
  Open();
  ASSERT_EQ(ShownLayout(), gp::kLayoutB);
  Word(kPurchaseStateId, kPurchaseResultWord) = 3;  // an earlier purchase's
  Press(gp::kBuyA, 1);
  EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kPending), 1);
  EXPECT_EQ(Word(gp::kBuyA, kButtonBlockWord), 1);
  EXPECT_EQ(Word(gp::kBuyB, kButtonBlockWord), 1);
  Step(1);
  EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kPending), 0) << "the store refused it: -1";
  EXPECT_EQ(Word(gp::kBuyA, kButtonBlockWord), 0);
  EXPECT_EQ(Word(gp::kBuyB, kButtonBlockWord), 0);
  EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), 0) << "nothing paid, nothing played";

  for (const auto& [outcome, next] : {std::pair{1, 0}, std::pair{4, 0}, std::pair{0, 0}, std::pair{3, 2151}}) {
    Word(kGoldenShotPrizesId, gp::kPending) = 1;
    Word(gp::kBuyA, kButtonBlockWord) = Word(gp::kBuyB, kButtonBlockWord) = 1;
    Word(kPurchaseStateId, kPurchaseResultWord) = outcome;
    Step(1);
    EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kPending), outcome == 0 ? 1 : 0) << outcome;
    if (outcome == 1 || outcome == 4) EXPECT_EQ(Word(gp::kBuyA, kButtonBlockWord), 0) << outcome;
    EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), next) << outcome;
  }
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), 0) << "validated: the pop-up closes";
}

#ifdef TV_DEBUG_TOOLS
// The developer buy that plays without paying: only with the debug flag, and only the
// first pack's button.
TEST_F(GoldenPrizesTest, DebugBuyPlaysOnlyWithTheDebugFlag) {
  tvUser.goldenShotCredits = 0;
  tvSettings.debugFlag = 1.0f;
  Open();
  Press(gp::kBuyB, 1);
  EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kPending), 1) << "the second pack buys as ever";
  Word(kGoldenShotPrizesId, gp::kPending) = 0;
  Press(gp::kBuyA, 1);
  EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), matchid::kGoldenBanner);
  EXPECT_EQ(Word(kGoldenShotPrizesId, gp::kPending), 0);
}
#endif

// A ring's tap opens its box at the chosen tour's tier (the last matching Box row); with
// no unlocked tour of TrophiesMax 1 or more, the first tour's tier; with no tour, nothing.
TEST_F(GoldenPrizesTest, RingTapOpensTheBoxOfTheChosenTier) {
  tvTours.tours.rows.assign(3, TourRow{});
  tvTours.tours.count = 3;
  tvTours.tours.rows[1].wageringTier = 1;
  tvTours.tours.rows[2].wageringTier = 2;
  tvTours.offeredTours = {1, 2};
  auto tapRing = [this](int32_t j) {
    Word(gp::kMarkers, kBtnClickedValue) = j;
    Word(gp::kMarkers, kBtnClicked) = 1;
    Step(1);
    Word(gp::kMarkers, kBtnClicked) = 0;
  };
  struct Case {
    int32_t trophiesMax1, trophiesMax2, unlocked2, want;
    const char* why;
  };
  // Ring 1's prize is box type 2: rows 1 (tier 1), 2 and 3 (tier 2).
  const Case cases[] = {{1, 5, 1, 3, "tour 2 has the most trophies: tier 2, the last row"},
                        {3, 5, 0, 1, "tour 2 locked: tour 1, tier 1"},
                        {0, 0, 1, 1, "no tour of TrophiesMax 1 or more: the first tour's tier 1"}};
  for (const Case& c : cases) {
    tvTours.tours.rows[1].trophiesMax = c.trophiesMax1;
    tvTours.tours.rows[2].trophiesMax = c.trophiesMax2;
    tvUser.tourTrophies[1].unlocked = 1;
    tvUser.tourTrophies[2].unlocked = c.unlocked2;
    Open();
    tapRing(1);
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), 1854) << c.why;
    EXPECT_EQ(Word(1854, 10), c.want) << c.why;
    RequestPopup(0, 40);
  }
  tvTours.offeredTours.clear();
  Open();
  Word(1854, 10) = 77;
  tapRing(1);
  EXPECT_NE(Word(kHost, kHostRequestedPanel), 1854) << "no tour at all: the tap does nothing";
  EXPECT_EQ(Word(1854, 10), 77);
}

// Leave: the player record's word 0 is 2, the match leaves through 2251 for 1341 and the
// pop-up closes; play goes to 2151; the information button opens 1880.
TEST_F(GoldenPrizesTest, LeavePlayAndInformation) {
  Open();
  Press(gp::kLeave, 1);
  EXPECT_EQ(tvMatchPlayers[0].playerCount, 2);
  EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), matchid::kLeaveMatch);
  EXPECT_EQ(Word(matchid::kLeaveMatch, leaveword::kScreen), 1341);
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), 0);
  Step(40);
  // A waiting friend match that cannot start leaves the same way.
  Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext) = -1;
  Word(2363, 16) = 1;
  Open();
  Press(gp::kLeave, 1);
  EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), matchid::kLeaveMatch);
  Step(40);
  Open();
  Press(gp::kPlay, 1);
  EXPECT_EQ(Word(matchid::kGoldenTitle, matchword::kGoldenTitleNext), matchid::kGoldenBanner);
  Step(40);
  Open();
  Press(gp::kInfo, 1);
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), 1880);
}

// The countdown shows the time to the next free box and closes itself when it has come;
// its play button closes it too.
TEST_F(GoldenPrizesTest, FreeBoxCountdownClosesItself) {
  tvGlobalValue_Set(19, 100.0f);
  tvUser.freeBoxTimestamp = GetServerTime() - 90;  // 10 s left
  RequestPopup(kFreeBoxCountdownId, 2);
  ASSERT_TRUE(Active(kFreeBoxCountdownId));
  EXPECT_EQ(TextOf(freebox::kTitle), "T1428");
  const std::string shown = TextOf(freebox::kTimer);
  EXPECT_NE(shown.find("T1427"), std::string::npos);
  EXPECT_NE(shown.find(FormatDurationText(10, 2)), std::string::npos) << shown;
  tvServerClockOffset += 10;
  Step(40);
  EXPECT_FALSE(Active(kFreeBoxCountdownId)) << "the free box has come";
}

// The countdown's enter, with a box long to wait for, stays until the close button.
TEST_F(GoldenPrizesTest, FreeBoxCountdownCloseButton) {
  tvGlobalValue_Set(19, 3600.0f);
  tvUser.freeBoxTimestamp = GetServerTime();
  RequestPopup(kFreeBoxCountdownId, 2);
  Step(30);
  ASSERT_TRUE(Active(kFreeBoxCountdownId));
  Press(freebox::kClose, 40);
  EXPECT_FALSE(Active(kFreeBoxCountdownId));
}
}  // namespace
