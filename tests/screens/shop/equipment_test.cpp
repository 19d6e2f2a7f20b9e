// The balls screen 1528 and the bag screen 1375 in the menu-screen rig: which ball sets are
// listed, their packs and bars, the recycled cells after a fast scroll, a cell's tap; the
// bag tabs, the bag choice and "SelectBag", the locked-bag tooltip, the clan notice, the
// next-bag hint and the bag change note.
#include "screenrig/screenrig.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "screens/shop/ballscreen.h"
#include "screens/shop/ballset.h"
#include "screens/shop/bagselect.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/balllist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

constexpr int32_t kCard = 9835, kCardStride = 31, kCards = 28;
constexpr int32_t kTab = 9761, kTabStride = 10, kTabs = 5;
constexpr int32_t kPack = 10;  // w: every ball set's pack in these tests

class Equipment : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    texts.assign(2500, "");
    texts[309] = "Ball";
    texts[943] = "1 pack";
    texts[944] = "%i packs";
    texts[975] = "Starter";
    texts[2372] = "Reach %s for bag %i";
    texts[2410] = "Bag %i unlocked";
    texts[2411] = "Bag %i lost: %s";
    texts[30] = "Bronze";
    texts[31] = "Silver";
    names.clear();
    for (int32_t b = 0; b < 60; ++b) names.push_back("ball " + std::to_string(b));
    for (int32_t b = 0; b < 60; ++b) texts[static_cast<size_t>(100 + b)] = names[static_cast<size_t>(b)].c_str();
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    tvGameData.balls = {};
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = tvUser.ownedBallCapacity = 0;
    tvUser.selectedLocker = 0;
    tvClientData.MaxBagLoad = 1;
    tvClientData.tFMB = tvClientData.SCI = 0;
    tvServiceNotices.clanDisabled = 0;
    tvDoc_Close(0);
    tvClanTables_Reset();
    tvLocalizedTexts = saved;
  }
  // Ball rows 1..n-1, each priced in coins with a pack of w; named by text 100 + id, all in
  // one tier and rarity (table order).
  void Balls(int32_t n) {
    tvGameData.balls.rows.assign(static_cast<size_t>(n), BallRow{});
    tvGameData.balls.count = n;
    for (int32_t b = 1; b < n; ++b) {
      BallRow& r = tvGameData.balls.rows[static_cast<size_t>(b)];
      r.enabled = 1;
      r.textId = 100 + b;
      r.ballPackQuantity = kPack;
      r.costSoftCurrency = 100;
    }
  }
  void Own(std::vector<OwnedBallList> owned) {
    ownedBalls = std::move(owned);
    tvUser.ownedBalls = ownedBalls.data();
    tvUser.ownedBallCount = tvUser.ownedBallCapacity = static_cast<int32_t>(ownedBalls.size());
  }
  void Open(int32_t screen) {
    stateblock::RequestScreen(screen);
    for (int32_t f = 0; f < 120 && !Rig::Active(screen); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(screen));
    rig.Frame();
  }
  // The cell showing list position t (the pool used as a ring).
  static int32_t CellOf(int32_t t) { return kCard + kCardStride * (kCards - 1 - t % kCards); }
  static PanZoomState* Pan() { return reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(kBallsScrollView, 3 + sizeof(PanZoomState) / 4) + 3); }
  // A tap on bag tab i as its bar reports it: the tab's button in the bar's clicked id.
  void TapBag(int32_t i) {
    Rig::SetWord(kTab + kTabStride * i + 2, kBtnClicked, 1);
    Rig::SetWord(bagselect::kTabBar, kBtnClickedId, kTab + kTabStride * i + 2);
    rig.Frame();
    Rig::SetWord(kTab + kTabStride * i + 2, kBtnClicked, 0);
    Rig::SetWord(bagselect::kTabBar, kBtnClickedId, 0);
    rig.Frames(2);
  }
  void Divisions() {
    ASSERT_EQ(tvDoc_LoadText(0, R"({"ClanDivisions": [
        {"id": 0, "TextIDName": 30, "DivisionOrder": 2, "Enabled": 1, "PerkGolfBags": 2},
        {"id": 1, "TextIDName": 31, "DivisionOrder": 5, "Enabled": 1, "PerkGolfBags": 3}]})"), 1);
    LoadClanTables();
    tvDoc_Close(0);
  }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  std::vector<std::string> names;
  std::vector<OwnedBallList> ownedBalls;
  Rig rig;
};

// ---- The balls screen ------------------------------------------------------------------

// A ball that costs nothing is listed only while owned; q = w is one full pack (P 0, a
// full bar), w + 1 starts the next at 1/w, 2w is one more full pack.
TEST_F(Equipment, BallsListFreeOnlyWhenOwnedAndCountPacksAndBars) {
  Balls(6);
  tvGameData.balls.rows[5].costSoftCurrency = 0;  // free
  Own({{1, kPack}, {2, kPack + 1}, {3, 2 * kPack}, {77, 5}});
  Open(kBallsScreenId);
  EXPECT_TRUE(Rig::Shown(kBallsPage));
  EXPECT_EQ(tvBallList.balls, (std::vector<int32_t>{1, 2, 3, 4}));
  struct Case {
    int32_t t;
    const char *packs, *bar;
  } cases[] = {{0, "0 packs", "10/10"}, {1, "1 pack", "1/10"}, {2, "1 pack", "10/10"}, {3, "0 packs", "0/10"}};
  for (const Case& c : cases) {
    const int32_t cell = CellOf(c.t);
    SCOPED_TRACE(c.t);
    EXPECT_TRUE(Rig::Shown(cell));
    EXPECT_EQ(Rig::Text(cell + 19), names[static_cast<size_t>(c.t + 1)]);
    EXPECT_EQ(Rig::Text(cell + 30), c.packs);
    EXPECT_EQ(Rig::Text(cell + 29), c.bar);
  }
  EXPECT_FALSE(Rig::Shown(CellOf(4))) << "slots past the list stay hidden";

  // Owned now: the free ball joins the list on the refresh, which waits for the user data.
  Own({{1, kPack}, {2, kPack + 1}, {3, 2 * kPack}, {5, 1}});
  Rig::SetWord(kBallsScreenId, ballsscreen::kRefreshRequest, 1);
  tvUserPoll.callId = 77;
  rig.Frames(2);
  EXPECT_EQ(tvBallList.balls.size(), 4u) << "a user-data call is pending";
  tvUserPoll.callId = 0;
  rig.Frames(2);
  EXPECT_EQ(tvBallList.balls, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Rig::Text(CellOf(4) + 29), "1/10");
}

// Past three rows in one frame: every shown cell holds the ball of its list position.
TEST_F(Equipment, AFastScrollKeepsTheRingOfCellsRight) {
  Balls(60);  // 59 sets, 15 rows
  Open(kBallsScreenId);
  PanZoomState* pan = Pan();
  ASSERT_NE(pan, nullptr);
  *pan = SetScrollPosition(*pan, 0.0f, -404.0f * 3 - 10.0f, 0.0f);
  rig.Frame();
  const int32_t first = 12;  // row 3
  for (int32_t t = first; t < first + kCards && t < 59; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(Rig::Shown(CellOf(t)));
    EXPECT_EQ(Rig::Text(CellOf(t) + 19), names[static_cast<size_t>(tvBallList.balls[static_cast<size_t>(t)])]);
  }
  EXPECT_EQ(Rig::Word(kUpdateBallGridId, ballgrid1530::kRows), 15);
}

// A tap on a cell asks for the ball set pop-up with its ball, select and purchase allowed.
TEST_F(Equipment, ACellTapOpensTheBallSetPopup) {
  Balls(4);
  Open(kBallsScreenId);
  Rig::SetWord(CellOf(2) + 2, kBtnClicked, 1);
  rig.Frame();
  Rig::SetWord(CellOf(2) + 2, kBtnClicked, 0);
  EXPECT_EQ(Rig::Word(kBallSetSelectId, ballsetselect::kBall), 3);
  EXPECT_EQ(Rig::Word(kBallSetSelectId, ballsetselect::kSelectAllowed), 1);
  EXPECT_EQ(Rig::Word(kBallSetSelectId, ballsetselect::kPurchaseAllowed), 1);
}

// ---- The bag screen ----------------------------------------------------------------------

// One bag: bag 1 is current and every other is locked; a tap on the current bag sends
// nothing; a locked one names the division that grants it.
TEST_F(Equipment, OneBagIsCurrentTheRestLockedAndTheCurrentTapSendsNothing) {
  Divisions();
  Open(kBagSelectId);
  EXPECT_TRUE(Rig::Shown(bagselect::kRoot));
  for (int32_t i = 0; i < kTabs; ++i) {
    SCOPED_TRACE(i);
    const int32_t tab = kTab + kTabStride * i;
    EXPECT_EQ(Rig::Shown(tab + 3), i == 0) << "the current-bag mark";
    EXPECT_EQ(Rig::Shown(tab + 9), i > 0) << "the lock";
    EXPECT_EQ(Rig::Word(tab + 2, kBtnBlocked), i > 0 ? 1 : 0);
    EXPECT_EQ(Rig::Text(tab + 8), std::to_string(i + 1));
  }
  rig.ClearCalls();
  TapBag(0);
  EXPECT_TRUE(rig.CallsOf("User/SelectBag").empty());
  TapBag(2);
  EXPECT_TRUE(rig.CallsOf("User/SelectBag").empty());
  EXPECT_EQ(Rig::Text(bagselect::kTipText), "Reach Silver for bag 3");
  EXPECT_TRUE(Rig::Shown(bagselect::kClanButton));
  rig.Frames(30);
  EXPECT_NEAR(Rig::Scale(bagselect::kTipNode), 1.0f, 1e-3f);
}

// An owned other bag becomes the selected one and is sent once as its number.
TEST_F(Equipment, AnOwnedBagIsSelectedAndSentOnce) {
  tvClientData.MaxBagLoad = 3;
  Open(kBagSelectId);
  rig.ClearCalls();
  TapBag(1);
  EXPECT_EQ(tvUser.selectedLocker, 1);
  const auto calls = rig.CallsOf("User/SelectBag");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"BagId\":2");
  EXPECT_TRUE(Rig::Shown(kTab + kTabStride + 3));
  EXPECT_FALSE(Rig::Shown(kTab + 3));
  TapBag(1);
  EXPECT_EQ(rig.CallsOf("User/SelectBag").size(), 1u);
}

// Clans off: no hint nor note on entering, and a locked bag shows the clan notice.
TEST_F(Equipment, ClansDisabledShowTheClanNotice) {
  Divisions();
  tvServiceNotices.clanDisabled = 1;
  tvClientData.SCI = bagselect::kHintDue;
  tvClientData.tFMB = 2;
  Open(kBagSelectId);
  EXPECT_FALSE(Rig::Shown(bagselect::kTipNode));
  EXPECT_EQ(tvClientData.SCI, bagselect::kHintDue);
  TapBag(3);
  rig.Frames(20);
  EXPECT_EQ(Rig::Text(bagselect::kTipText), FormatClanNoticeText());
  EXPECT_FALSE(Rig::Shown(bagselect::kClanButton));
  EXPECT_TRUE(Rig::Shown(bagselect::kTipNode));
}

// The next-bag hint is shown once (state 1 -> 2) and only while at most 4 bags are unlocked.
TEST_F(Equipment, TheNextBagHintIsShownOnceAndOnlyUpToFourBags) {
  Divisions();
  struct Case {
    int32_t bags, hint;
    bool shown;
  } cases[] = {{2, 1, true}, {2, 2, false}, {4, 1, true}, {5, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bags * 10 + c.hint);
    tvClientData.MaxBagLoad = c.bags;
    tvClientData.SCI = c.hint;
    Open(kBagSelectId);
    rig.Frames(20);
    EXPECT_EQ(Rig::Shown(bagselect::kTipNode), c.shown);
    EXPECT_EQ(tvClientData.SCI, c.shown ? bagselect::kHintShown : c.hint);
    if (c.bags == 2 && c.shown) EXPECT_EQ(Rig::Text(bagselect::kTipText), "Reach Silver for bag 3");
    stateblock::RequestScreen(1118);
    rig.Frames(5);
  }
}

// A lost bag's note names the division whose perk granted it; a tap on the note clears it;
// a note beyond the lockers is cleared unseen, clans on or off.
TEST_F(Equipment, ALostBagNoteNamesItsDivisionAndATapClearsIt) {
  Divisions();
  tvClientData.tFMB = -2;
  Open(kBagSelectId);
  rig.Frames(20);
  EXPECT_EQ(Rig::Text(bagselect::kTipText), "Bag 2 lost: Bronze");
  EXPECT_TRUE(Rig::Shown(bagselect::kTipNode));
  Rig::SetWord(bagselect::kTipFrame, kBtnClicked, 1);
  rig.Frame();
  Rig::SetWord(bagselect::kTipFrame, kBtnClicked, 0);
  EXPECT_EQ(tvClientData.tFMB, 0);
  rig.Frames(30);
  EXPECT_FALSE(Rig::Shown(bagselect::kTipNode));
  stateblock::RequestScreen(1118);
  rig.Frames(5);
  tvClientData.tFMB = 9;
  tvServiceNotices.clanDisabled = 1;  // cleared with clans off too
  Open(kBagSelectId);
  EXPECT_EQ(tvClientData.tFMB, 0);
  EXPECT_FALSE(Rig::Shown(bagselect::kTipNode));
}

}  // namespace
