// The events hub in the menu-screen rig: the golden-shot event's countdown and round end,
// its two cards (scale by distance, plays, downloads, event 274), and the feature match
// started against its opponent.
#include "screenrig/screenrig.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/home/eventshub.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// The tests here drive the golden-shot and feature match screens by writing state-block words,
// running rig frames, and reading back words, texts, recorded calls and events. The fixture fills
// global tables with two golden-shot courses and the feature hole's course, then starts the rig; a
// test may change those tables before it opens a screen. Open waits for the screen to become
// active, and Click holds a button's clicked word for one frame. Since the tables are globals,
// whatever a test fills beyond what TearDown resets must be cleared by that test.
constexpr int32_t kMediumHole = 3, kHardHole = 4, kMediumCourse = 1, kHardCourse = 2, kMissingPack = 7;

class EventsHub : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    // Ids not filled in below stay null. The global table takes a raw pointer into this vector, so
    // TearDown puts the saved table back before the fixture is destroyed.
    texts.assign(3000, nullptr);
    texts[829] = "Round ends in %s";
    texts[2854] = "Ace";
    texts[2855] = "Birdie";
    texts[2856] = "Condor";
    texts[2857] = "Divot";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Two courses of one hole each; course 45 holds the feature hole.
    tvGameData.courses.rows.assign(46, CourseRow{});
    tvGameData.courses.count = 46;
    Course(kMediumCourse, kMediumHole, 0);
    Course(kHardCourse, kHardHole, 0);
    Course(45, kFeatureHole, 0);
    tvUser.goldenShotHoles.count = 2;
    // The two entries differ only in their fourth value, 1 and 2, and in their hole: entry 0 has
    // the medium hole, entry 1 the hard one.
    tvUser.goldenShotHoles.entries[0] = {1, -1, 1, 1, kMediumHole, 0, 0};
    tvUser.goldenShotHoles.entries[1] = {1, -1, 1, 2, kHardHole, 0, 0};
    tvBundleDownload.packCount = 0;
    tvBundleDownload.ownedCount = 0;
    tvGlobalValue_Set(68, 0.0f);
    // The tables above are in place before the first frame runs. If this assertion fails,
    // GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    tvGameData.courses = {};
    tvUser.goldenShotHoles = {};
    tvBundleDownload.packCount = 0;
    tvGlobalValue_Clear();
    tvLocalizedTexts = saved;
  }
  // Rows are indexed by course id, so the table must already be sized past id. Tests call this
  // again to give a course a pack: with pack 0 a play goes straight through, with a pack not owned
  // it has to download first.
  static void Course(int32_t id, int32_t hole, int32_t pack) {
    CourseRow& c = tvGameData.courses.rows[static_cast<size_t>(id)];
    c.id = id;
    c.holes[0] = hole;
    c.bundleId = pack;
  }
  void Open(int32_t screen) {
    stateblock::RequestScreen(screen);
    for (int32_t f = 0; f < 120 && !Rig::Active(screen); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(screen));
    rig.Frame();
  }
  // The word is cleared after one frame, so the next Click counts as a new press.
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  static int32_t Play(int32_t card) { return kGoldenCardBase[card] + kGoldenCardPlay; }
  // The pop-up the last tap opened (the pop-up layer takes the request at once).
  bool PopupOpened(int32_t popup) {
    rig.Frame();
    return Rig::Current(kPopupContainerStateId) == popup || Rig::Active(popup);
  }
  // Request 0 asks for no pop-up; the frames let the old one leave, so that a later PopupOpened
  // can't be satisfied by it.
  void ClosePopup() {
    stateblock::RequestPopup(0);
    rig.Frames(40);
  }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(EventsHub, TheCountdownShowsOnlyWithARoundEndAndClosesTheFrontEndWhenItPasses) {
  const struct {
    const char* name;
    int32_t in;          // seconds from now to the round end; 0: no round end set
    int32_t matchMode;   // state 972 word 0
    bool text, stays;
  } cases[] = {
      {"no round end", 0, 0, false, true},
      {"an hour and a bit", 3725, 0, true, true},
      {"passed", -5, 0, true, false},
      {"passed during a tour match", -5, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig::SetWord(972, 0, c.matchMode);
    tvGlobalValue_SetExact(68, c.in == 0 ? 0.0 : static_cast<double>(Rig::Now() + c.in));
    Open(kGoldenEventScreen);
    // A passed round end counts as zero seconds left, so the tour match row expects the text for
    // 0, not for -5.
    const int32_t left = c.in > 0 ? c.in : 0;
    // A screen that closed has cleared its countdown on the way out.
    EXPECT_EQ(Rig::Text(27849), c.text && c.stays ? "Round ends in " + std::string(FormatDurationText(left, 3)) : "");
    rig.Frames(3);
    EXPECT_EQ(Rig::Active(kGoldenEventScreen), c.stays);
    if (c.stays && c.in > 0) {
      // The clock moves by exactly a minute: 3725 seconds left become 3665.
      rig.AdvanceSeconds(60);
      rig.Frame();
      EXPECT_EQ(Rig::Text(27849), "Round ends in " + std::string(FormatDurationText(left - 60, 3)));
    }
    tvGlobalValue_SetExact(68, 0.0);
    // Leaving for the home screen makes the next row's Open a fresh entry; with the screen still
    // active, its wait would end at once.
    stateblock::RequestScreen(kHomeScreenId);
    rig.Frames(30);
  }
}

TEST_F(EventsHub, CardsScaleFromThreeQuartersToFullByTheirDistanceFromTheMiddle) {
  Open(kGoldenEventScreen);
  // The scroll state starts three words into the scroller's block. The pointer reaches the live
  // state, so writing applied moves the row without a drag.
  ScrollState* s = reinterpret_cast<ScrollState*>(tvHandler_StateAtLeast(kGoldenScroller, 39) + 3);
  ASSERT_EQ(Rig::Word(kGoldenEventCards, kCardsFirst), 0) << "no history and tier 0: the medium card";
  // The cards stand 700 apart, and a card's scale is 0.75 + 0.25 * (1 - distance / 700), never
  // below 0.75. At -175 the first card is 175 from the middle, giving 0.9375, and the second 525,
  // giving 0.8125. At 300 the second is 1000 away and stays at 0.75.
  const struct {
    float applied, first, second;
  } cases[] = {{0, 1.0f, 0.75f}, {-350, 0.875f, 0.875f}, {-175, 0.9375f, 0.8125f}, {-700, 0.75f, 1.0f}, {300, 0.75f + 0.25f * (4.0f / 7), 0.75f}};
  for (const auto& c : cases) {
    s->applied[0] = c.applied;
    rig.Frame();
    EXPECT_NEAR(Rig::Scale(kGoldenCardBase[0] + kGoldenCardMoved), c.first, 1e-4) << c.applied;
    EXPECT_NEAR(Rig::Scale(kGoldenCardBase[1] + kGoldenCardMoved), c.second, 1e-4) << c.applied;
    float x0 = 0, x1 = 0, y = 0;
    Rig::Position(kGoldenCardBase[0] + kGoldenCardMoved, &x0, &y);
    Rig::Position(kGoldenCardBase[1] + kGoldenCardMoved, &x1, &y);
    // Scaling must not shift the cards: their spacing holds at each scroll offset.
    EXPECT_FLOAT_EQ(x1 - x0, 700.0f);
  }
}

TEST_F(EventsHub, EventSeenGoesOncePerDifficultyPerVisitWhilePlaysRepeat) {
  Open(kGoldenEventScreen);
  ASSERT_EQ(rig.Events(275).size(), 1u);
  EXPECT_EQ(rig.Events(275)[0], "{\"triggerTypeCode\":36,\"roundEndTimeUtc\":0}");
  // Repeats are mixed in on purpose: five presses make five calls, but only the first press of
  // each card sends event 274.
  for (int32_t card : {0, 0, 1, 0, 1}) Click(Play(card));
  const std::vector<screenrig::Call> calls = rig.CallsOf("User/GetGoldenShotHole");
  ASSERT_EQ(calls.size(), 5u) << "every press asks for the hole";
  // Index 2 is the third press, the first one on card 1, hence difficulty 2.
  EXPECT_EQ(calls[2].data, "\"ShotType\":1,\"Difficulty\":2");
  const std::vector<std::string> seen = rig.Events(274);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "{\"menuType\":2,\"menuTier\":2,\"roundEndTimeUtc\":0}");
  EXPECT_EQ(seen[1], "{\"menuType\":3,\"menuTier\":2,\"roundEndTimeUtc\":0}");
  // A new visit may send them again; one opened from a push reports trigger 37.
  stateblock::RequestScreen(kHomeScreenId);
  rig.Frames(30);
  // Dropping the first visit's records lets the checks below count the second visit alone.
  rig.ClearCalls();
  Rig::SetWord(kGoldenEventScreen, kGoldenEntryFlag, 1);
  Open(kGoldenEventScreen);
  EXPECT_EQ(rig.Events(275).at(0), "{\"triggerTypeCode\":37,\"roundEndTimeUtc\":0}");
  Click(Play(1));
  EXPECT_EQ(rig.Events(274).size(), 1u);
}

TEST_F(EventsHub, AMissingCourseDownloadsAndASecondPressMeanwhileOpensTheBusyPopUp) {
  // The two courses get different packs, so a wrongly accepted press on the other card would show
  // as a second queued pack.
  Course(kMediumCourse, kMediumHole, kMissingPack);
  Course(kHardCourse, kHardHole, kMissingPack + 1);
  Open(kGoldenEventScreen);
  Click(Play(0));
  EXPECT_EQ(Rig::Word(kGoldenEventScreen, kGoldenDownloading), 1);
  EXPECT_EQ(Rig::Word(kDownloadWatchId, kWatchThird), 1) << "the difficulty in the watch's third request";
  ASSERT_EQ(tvBundleDownload.packCount, 1);
  EXPECT_EQ(tvBundleDownload.packIds[0], kMissingPack);
  EXPECT_TRUE(rig.CallsOf("User/GetGoldenShotHole").empty());
  rig.Frame();
  EXPECT_TRUE(Rig::Shown(kGoldenCardBase[0] + kGoldenCardProgress));
  EXPECT_FALSE(Rig::Shown(kGoldenCardBase[0] + kGoldenCardLabel)) << "the progress takes the label's place";
  EXPECT_EQ(Rig::Word(kGoldenCardRow, 2), 1) << "the cards take no touches meanwhile";
  // Click writes the button's word directly, so the press arrives although the row takes no
  // touches. Both the other card and the one already downloading must be refused.
  for (int32_t card : {1, 0}) {
    Click(Play(card));
    EXPECT_TRUE(PopupOpened(1795)) << card;
    ClosePopup();
  }
  EXPECT_EQ(tvBundleDownload.packCount, 1) << "nothing more queued";
  EXPECT_EQ(Rig::Word(kGoldenEventScreen, kGoldenDownloading), 1);
  EXPECT_TRUE(rig.CallsOf("User/GetGoldenShotHole").empty());
  EXPECT_TRUE(rig.Events(274).empty());
}

TEST_F(EventsHub, LateInTheRoundAPlayOpensTheTimePopUpAndTheInfoButtonTheCardsBox) {
  tvGameData.settings.rows.assign(10, SettingsRow{});
  tvGameData.settings.count = 10;
  // Setting 9 is the limit in seconds: with 300 left of the round and a limit of 600, a play is
  // refused.
  tvGameData.settings.rows[9] = {9, 600.0f};
  tvGlobalValue_SetExact(68, static_cast<double>(Rig::Now() + 300));
  // The hard card's prize: its hole's first ring of the pro set names box type 2, whose box
  // of the user's tier (0, no tour unlocked) is box 5.
  tvGameData.holes.rows.assign(5, HoleRow{});
  tvGameData.holes.count = 5;
  tvGameData.holes.rows[kHardHole].goldenShotProSet = 3;
  // The ring wanted is the last row, with set 3, ring 1 and box type 2. Ring 2 of the same set
  // comes before it with type 9, so taking the first row of the set would give the wrong box.
  tvGameData.goldenShotRings.rows = {GoldenShotRingRow{}, {1, 3, 2, 9, 1.0f}, {2, 3, 1, 2, 2.0f}};
  tvGameData.goldenShotRings.count = 3;
  tvBoxes.boxes.rows.assign(6, BoxRow{});
  tvBoxes.boxes.count = 6;
  // Both boxes are of type 2 and differ in tier: box 4 has tier 1, box 5 tier 0. The lookup must
  // match the tier as well, as box 4 comes first.
  for (int32_t id : {4, 5}) {
    BoxRow& box = tvBoxes.boxes.rows[static_cast<size_t>(id)];
    box.id = id;
    box.boxType = 2;
    box.wageringTier = id == 4 ? 1 : 0;
  }
  Open(kGoldenEventScreen);
  Click(Play(0));
  EXPECT_TRUE(PopupOpened(1792));
  EXPECT_TRUE(rig.CallsOf("User/GetGoldenShotHole").empty());
  ClosePopup();
  Click(kGoldenCardBase[1] + kGoldenCardPrizeButton);
  rig.Frame();
  EXPECT_TRUE(Rig::Active(1854)) << "the box's card inside the purchase frame";
  EXPECT_EQ(Rig::Word(1854, 10), 5) << "the card's box, for the box pop-up";
  // TearDown doesn't reset these tables, so they are emptied here to keep them out of later tests.
  tvGameData.settings = {};
  tvGameData.holes = {};
  tvGameData.goldenShotRings = {};
  tvBox_Reset();
}

TEST_F(EventsHub, TheFeatureCardStartsHole137AgainstItsOpponent) {
  Open(kFeatureMatchScreen);
  for (int32_t k = 0; k < kOpponents; ++k)
    EXPECT_EQ(Rig::Text(kOpponentButton0 + kOpponentStride * k + kOpponentTitleOffset), texts[2854 + k]);
  // Values as an earlier match could leave them. The start must overwrite them all: the look
  // fields checked below become -1, the hole list shrinks from 5 to 1 and the realtime flag drops
  // to 0.
  tvMatchPlayers[0].look = {3, 3, 3, 3, 3, 3};
  tvMatch.holeListCount = 5;
  tvMatch.realtimeMatch = 1;
  Click(kOpponentButton0 + kOpponentStride * 2);
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Condor");
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[1].name), "Tee");
  EXPECT_EQ(tvMatchPlayers[0].playerCount, 1) << "a local match";
  EXPECT_EQ(tvMatch.realtimeMatch, 0);
  EXPECT_EQ(tvMatch.holeId, 137);
  ASSERT_EQ(tvMatch.holeListCount, 1);
  EXPECT_EQ(tvMatch.holeList[0], 137);
  EXPECT_EQ(tvMatch.matchType, 7);
  EXPECT_EQ(tvMatch.tour, 10);
  // The match type 7 must also reach these two state blocks, not just tvMatch.
  EXPECT_EQ(Rig::Word(972, 0), 7);
  EXPECT_EQ(Rig::Word(459, 23), 7);
  for (int32_t p = 0; p < 2; ++p) {
    EXPECT_EQ(tvMatchPlayers[p].look.divisionId, -1) << p;
    EXPECT_EQ(tvMatchPlayers[p].look.style, -1) << p;
    EXPECT_STREQ(tvMatchSync.playerIds[p], "0") << p;
    EXPECT_STREQ(tvMatchSetup.profiles[p].pictureUrl, "") << p;
  }
  EXPECT_EQ(Rig::Word(kFeatureMatchCards, kFeatureChosen), 2) << "the next visit shows this card";
}

TEST_F(EventsHub, TheFeatureMatchWaitsForItsPackOrRefusesWhileAnotherDownloads) {
  Course(45, kFeatureHole, kMissingPack);
  Open(kFeatureMatchScreen);
  // A marker name: it survives if the refused start returns before touching the players.
  tvStr_Assign(&tvMatchPlayers[0].name, "before");
  // Another pack downloading: the busy pop-up, nothing set up.
  tvBundleDownload.packCount = 1;
  tvBundleDownload.packIds[0] = 99;
  // Called directly rather than through Click, so no frame runs and the pop-up request can still
  // be read from the layer's word.
  EXPECT_FALSE(StartFeatureMatch(0));
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 1795) << "asked; the layer takes it next frame";
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "before");
  // None downloading: the pack is queued and the match set up; the hole load waits for it.
  tvBundleDownload.packCount = 0;
  // True means that the match is set up, not that its hole is loaded: the pack has only been
  // queued.
  EXPECT_TRUE(StartFeatureMatch(1));
  ASSERT_EQ(tvBundleDownload.packCount, 1);
  EXPECT_EQ(tvBundleDownload.packIds[0], kMissingPack);
  EXPECT_STREQ(tvStr_Text(&tvMatchPlayers[0].name), "Birdie");
  EXPECT_FALSE(StartFeatureMatch(4)) << "no fifth opponent";
}

}  // namespace
