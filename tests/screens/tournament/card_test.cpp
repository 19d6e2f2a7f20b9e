// The tournament carousel's placement and recycling, the card's tab blocking and pack
// requests, and the stages tab's way into the introduction pages.
#include "screens/tournament/card.h"

#include "blockfix/probes.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "scripts/tournament/tourblocks.h"
#include "screens/tournament/entry.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
using namespace tournamentcard;
using blockfix::Probes;

constexpr int32_t kPanel = 16665, kItems = 16666;
constexpr int32_t kStandings = 17386, kPrizes = 17401, kStagesButton = 17413, kInfo = 18392;
// The gui definition is filled up to this id, so that the objects the handlers address by number
// exist.
constexpr int32_t kLastObject = 18875;
constexpr float kView = 1000.0f, kCanvasHeight = 640.0f;
// Curve 43 here is 0, 0.1, 1 over 0..1: half-way gives 0.1, which a straight line would not.
constexpr float kCurveHalf = 0.1f;

// Fixture that runs the tournament handlers one pass at a time on a gui built in memory, without
// frames. Channel fills the tour tables, Enter adds the user's entry, Run and Click pass a phase
// to one handler, and the tests read the words and objects it leaves.
class Card : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    for (int32_t id : {kScreenHostId, kPopupContainerStateId, kTournamentBannerId, int32_t{kIntroRoot}})
      decls_.push_back({id, nullptr, nullptr, 32 * 4});
    // The scroller's block must hold the control's own words and the ScrollState behind them,
    // which is where Scroll looks.
    decls_.push_back({kPanel, nullptr, nullptr, (kCtlOwnWords + kScrollStateWords) * 4});
    for (int32_t b : {kStandings, kPrizes, kStagesButton, 18875, kInfo, kItemButtonA, kItemButtonB})
      decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    for (int32_t item : {kItemA, kItemB}) decls_.push_back({item, nullptr, nullptr, tourrecord::carousel::kWords * 4});
    // The catalogue is given by pointer and size, so the declarations must be complete by now;
    // they are kept in a member to stay alive for the whole test.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    // Two item objects under the carousel's container, each with its face first.
    guiwriter::Definition d;
    // An object's id is the number of objects added before it, so the loops pad until the next one
    // gets the wanted id.
    d.Add(1, -1);
    while (d.Count() < kItems) d.Add(1, 0);
    d.Add(1, 0);
    // The first item gets id 16667 and its face 16668, the second 16669 and 16670. The face's
    // parent is the id just handed out, Count() - 1.
    for (int32_t k = 0; k < 2; ++k) {
      d.Add(1, kItems);
      d.Add(2, d.Count() - 1);
    }
    while (d.Count() <= kLastObject) d.Add(1, 0);
    d.SetType(43, 13);
    d.SetSampledCurve(43, {0.0f, kCurveHalf, 1.0f});
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    for (auto [item, button] : {std::pair{kItemA, kItemButtonA}, std::pair{kItemB, kItemButtonB}}) {
      int32_t* w = tvHandler_StateAtLeast(item, tourrecord::carousel::kWords);
      // Every word starts at -1, so an item names no tournament until the carousel gives it one;
      // then its button is named.
      std::fill(w, w + tourrecord::carousel::kWords, -1);
      w[tourrecord::carousel::kButton] = button;
    }
    // Canvas height and the course table are globals changed by these tests, so both are kept for
    // TearDown.
    savedCanvas_ = tvSettings.canvasHeight;
    tvSettings.canvasHeight = kCanvasHeight;
    Scroll()->view[0] = kView;
    tvTour_Reset();
    savedCourses_ = tvGameData.courses;
    tvBundleDownload = {};
    Word(kTournamentBannerId, kContextSelectedChannel) = 0;
  }
  void TearDown() override {
    for (int32_t pack = 0; pack < 8; ++pack) tvUpdate_SetBundleWanted(pack, 0);
    tvUpdate_SetState(0);
    tvBundleDownload = {};
    tvGameData.courses = savedCourses_;
    tvSettings.canvasHeight = savedCanvas_;
    // The user's entry and slot pointers lead into this fixture's members and must be dropped
    // before those are destroyed.
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvTour_Reset();
    tvGui_Unload();
  }

  static constexpr int32_t kItemA = kItems + 1, kItemB = kItems + 3;  // faces follow each
  static constexpr int32_t kItemButtonA = 17000, kItemButtonB = 17001;

  // Asks for a block of at least word + 1 words, so the index lies inside it. The result is a
  // reference, which lets tests write words as well as read them.
  static int32_t& Word(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word]; }
  static ScrollState* Scroll() {
    return reinterpret_cast<ScrollState*>(tvHandler_StateAtLeast(kPanel, kCtlOwnWords + kScrollStateWords) + kCtlOwnWords);
  }
  static void Run(int32_t state, int32_t phase) {
    testkit::RunPass(state, phase);
  }
  // The click word is up for a single update pass and lowered afterwards, so a later pass does not
  // see a second press.
  static void Click(int32_t state, int32_t button) {
    Word(button, kBtnClicked) = 1;
    Run(state, kPhaseUpdate);
    Word(button, kBtnClicked) = 0;
  }
  // The object's own show flag: no frame runs here to work out what is on screen.
  static bool Visible(int32_t object) { return tvObj_IsVisible(object) != 0.0f; }
  static int32_t& RequestedScreen() { return Word(kScreenHostId, kHostRequestedPanel); }
  static int32_t& RequestedPopup() { return Word(kPopupContainerStateId, kHostRequestedPanel); }

  // Channel 0 with `count` tournaments 1.. on tour 1; a schedule record per channel.
  void Channel(int32_t count) {
    TournamentChannelRecord c{};
    for (int32_t i = 0; i < count; ++i) c.tournaments[i] = i + 1;
    c.slotCount = count;
    c.stageCount = 3;
    tvTours.channels.assign(1, c);
    tvTours.tournaments.rows.assign(8, TournamentRow{});
    tvTours.tournaments.count = 8;
    for (TournamentRow& t : tvTours.tournaments.rows) t.tour = 1;
    tvTours.tours.rows.assign(2, TourRow{});
    tvTours.tours.count = 2;
    // Comes after the channel table is filled, because the records are made one per channel.
    tvTour_AllocScheduleRecords();
  }
  // The user entered tournament 2 of channel 0, standing at stage and round.
  void Enter(int32_t stage, int32_t round, int32_t roundState) {
    entry_ = std::make_unique<TournamentEntry>();
    entry_->tournamentId = 2;
    // The clamp keeps this write inside the entry's 5 stages and 10 rounds, while the slot below
    // keeps the number as given. That lets a test hand the card stage 99 without writing out of
    // range here.
    entry_->stages[std::clamp(stage, 0, 4)].rounds[std::clamp(round, 0, 9)].roundState = roundState;
    tvUser.tournaments = entry_.get();
    tvUser.tournamentCount = 1;
    slot_ = {0, 1, stage, round, -1, -1};
    tvUser.tournamentTypes = &slot_;
    tvUser.tournamentTypeCount = 1;
  }

  std::vector<HandlerDecl> decls_;
  GameTable<CourseRow> savedCourses_;
  float savedCanvas_ = 0;
  std::unique_ptr<TournamentEntry> entry_;
  TournamentTypeSlot slot_{};
};

struct ItemShown {
  int32_t object;  // the item object expected to show the index
  int32_t index;
  float scale;
};

TEST_F(Card, CarouselItemsScaleByTheirDistanceFromTheMiddleAndAreRecycled) {
  // Scales run from 0.75 a whole item away to 1 in the middle. Half-way the curve gives 0.1, so
  // the scale is 0.75 + 0.25 * 0.1 = 0.775; a straight line would give 0.875.
  const float mid = 0.75f + 0.25f * kCurveHalf;
  // Items are 752 apart and the content is the view plus 752 for each item after the first: 1000 +
  // 2 * 752 = 2504 for three. A scroll of -376 is half an item and -1504 two items. With two item
  // objects, index 2 comes round to the first.
  const struct {
    const char* name;
    int32_t count;
    float scroll;
    float content;
    std::vector<ItemShown> shown;
    std::vector<int32_t> hidden;
  } cases[] = {
      // One tournament: exactly one view wide, the item full size in the middle.
      {"one", 1, 0.0f, kView, {{kItemA, 0, 1.0f}}, {kItemB}},
      // Half an item along: the first two are half-way to the middle.
      {"half along", 3, -376.0f, kView + 2 * 752.0f, {{kItemA, 0, mid}, {kItemB, 1, mid}}, {}},
      // The third centred: the first item object comes round to show it.
      {"third", 3, -1504.0f, kView + 2 * 752.0f, {{kItemB, 1, 0.75f}, {kItemA, 2, 1.0f}}, {}},
      {"none", 0, 0.0f, kView, {}, {kItemA, kItemB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Channel(c.count);
    // Entering starts from the left edge, so the scroll of the previous case does not decide what
    // is filled first.
    Scroll()->applied[0] = 0.0f;
    Run(kTournamentCarousel, kPhaseEnter);
    EXPECT_EQ(Scroll()->content[0], c.content);
    EXPECT_EQ(Scroll()->content[1], kCanvasHeight);
    Scroll()->applied[0] = c.scroll;
    Run(kTournamentCarousel, kPhaseUpdate);
    EXPECT_EQ(Scroll()->page[0], 752.0f);
    for (const ItemShown& s : c.shown) {
      EXPECT_TRUE(Visible(s.object)) << s.index;
      EXPECT_EQ(Word(s.object, tourrecord::carousel::kIndex), s.index);
      EXPECT_NEAR(Probes::Scale(s.object + 1), s.scale, 1e-5f) << s.index;
      float x = 0, y = 0;
      Probes::Position(s.object + 1, &x, &y);
      // Positions are in the content, before scrolling: index 2 lies at 500 + 1504 = 2004, and the
      // scroll of -1504 brings it to the view's middle at 500.
      EXPECT_NEAR(x, kView / 2 + 752.0f * static_cast<float>(s.index), 1e-3f) << s.index;
    }
    for (int32_t object : c.hidden) EXPECT_FALSE(Visible(object));
  }
  // A press on the item showing the third tournament opens its entry pop-up.
  Channel(3);
  Run(kTournamentCarousel, kPhaseEnter);
  Scroll()->applied[0] = -1504.0f;
  Run(kTournamentCarousel, kPhaseUpdate);
  Click(kTournamentCarousel, kItemButtonA);
  EXPECT_EQ(RequestedPopup(), kTournamentEntryPopup);
  // The first item now shows index 2, and tournaments are numbered from 1, so the pop-up gets 3.
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntryTournament), 3);
}

TEST_F(Card, TabsAreBlockedByTheEntryAndTheUsersStanding) {
  // Without an entry the card shows the channel's first tournament, with one the entered
  // tournament 2. One stage behind the schedule still leaves the prizes open; two behind, or a
  // round state of -1, blocks them. Stage 99 is outside the entry's stages and blocks nothing.
  const struct {
    const char* name;
    bool entered;
    int32_t stage, scheduleStage, roundState;
    int32_t tournament, standingsBlocked, prizesBlocked;
  } cases[] = {
      {"no entry", false, 0, 0, 0, 1, 1, 1},
      {"on track", true, 1, 2, 1, 2, 0, 0},
      {"eliminated", true, 0, 2, 1, 2, 0, 1},
      {"round not to go on", true, 2, 2, -1, 2, 0, 1},
      {"bad stage index", true, 99, 0, 0, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Channel(3);
    if (c.entered) Enter(c.stage, 1, c.roundState);
    tvTour_ScheduleRecord(0)->stageIndex = c.scheduleStage;
    Run(kTournamentCard, kPhaseEnter);
    EXPECT_EQ(Word(kTournamentCard, kCardTournament), c.tournament);
    for (int32_t word : {kBtnDisabled, kBtnBlocked}) {
      EXPECT_EQ(Word(kStandings, word), c.standingsBlocked);
      EXPECT_EQ(Word(kPrizes, word), c.prizesBlocked);
    }
    // The stages tab opens whatever the standing.
    RequestedScreen() = -1;
    Click(kTournamentCard, kStagesButton);
    EXPECT_EQ(RequestedScreen(), kStagesTab);
    Run(kTournamentCard, kPhaseExit);
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = tvUser.tournamentTypeCount = 0;
  }
}

TEST_F(Card, TheStagesInfoButtonOpensTheIntroductionReturningToTheTab) {
  Run(kStagesTab, kPhaseEnter);
  EXPECT_EQ(Word(kStagesButton, kBtnSelected), 1);
  // Zeroed first, so the tab id found afterwards was written by the press; it tells the
  // introduction where to return.
  Word(kIntroRoot, 10) = 0;
  Click(kStagesTab, kInfo);
  EXPECT_EQ(Word(kIntroRoot, 10), kStagesTab);
  EXPECT_EQ(RequestedScreen(), kIntroStages);
}

TEST_F(Card, TheCardAsksForExactlyTheMissingCoursePacks) {
  // Courses 1-6 in packs 1, 2, 3, 3 (shared), none and one past the pack range; packs 1 and 2
  // installed.
  const int32_t bundles[6] = {1, 2, 3, 3, 0, 256};
  // With equal times the tour is unchanged and just pack 3 is missing. A local copy older than the
  // change asks for the installed packs 1 and 2 as well and marks the download as an update. If
  // such a tour also needs data, pop-up 1969 is requested in place of a download; needing data
  // does not matter while the times agree.
  const struct {
    const char* name;
    bool entered;
    int32_t localCopy, changedAt, needsData;
    std::vector<int32_t> asked;
    int32_t popup, started, updating;
  } cases[] = {
      {"missing only", true, 100, 100, 1, {3}, -1, 1, 0},
      {"changed tour takes all", true, 99, 100, 0, {1, 2, 3}, -1, 1, 1},
      {"changed tour needing data", true, 99, 100, 1, {}, 1969, 0, 0},
      {"no entry", false, 99, 100, 0, {}, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Channel(1);
    tvTours.tours.rows[1].localDataTime = c.localCopy;
    tvTours.tours.rows[1].contentChangedAt = c.changedAt;
    tvTours.tours.rows[1].needsData = c.needsData;
    tvGameData.courses.rows.assign(7, CourseRow{});
    tvGameData.courses.count = 7;
    for (int32_t k = 0; k < 6; ++k) {
      tvTours.tours.rows[1].courses[k] = k + 1;
      tvGameData.courses.rows[static_cast<size_t>(k + 1)].bundleId = bundles[k];
    }
    tvBundleDownload = {};
    tvBundleDownload.ownedCount = 2;
    tvBundleDownload.owned[0] = 1;
    tvBundleDownload.owned[1] = 2;
    // Wanted flags and the update state outlive a case, and a download still marked as running
    // would change what the card asks for.
    for (int32_t pack = 0; pack < 8; ++pack) tvUpdate_SetBundleWanted(pack, 0);
    tvUpdate_SetState(0);
    if (c.entered) Enter(0, 0, 1);
    RequestedPopup() = -1;
    Run(kTournamentCard, kPhaseEnter);
    // Only the first packCount entries are meaningful; the comparison covers their order too.
    EXPECT_EQ(std::vector<int32_t>(tvBundleDownload.packIds, tvBundleDownload.packIds + tvBundleDownload.packCount),
              c.asked);
    // The flag of each pack must agree with the list, in both directions.
    for (int32_t pack = 1; pack <= 3; ++pack)
      EXPECT_EQ(tvUpdate_BundleWanted(pack) != 0, std::count(c.asked.begin(), c.asked.end(), pack) > 0) << pack;
    EXPECT_EQ(RequestedPopup(), c.popup);
    EXPECT_EQ(tvUpdate_GetState() == 11, c.started == 1);
    if (c.started) {
      EXPECT_EQ(tvBundleDownload.downloadType, 2);
      EXPECT_EQ(tvBundleDownload.updatingExistingPackages, c.updating);
    }
    // Opening the card again while the download runs asks nothing twice.
    Run(kTournamentCard, kPhaseEnter);
    EXPECT_EQ(tvBundleDownload.packCount, static_cast<int32_t>(c.asked.size()));
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = tvUser.tournamentTypeCount = 0;
  }
}

}  // namespace

namespace {
// The carousel on the installed tables: the four cards of 49 ids under the card list with
// their records as the reset leaves them, the scroller's block as its table declares it.
class InstalledCarousel : public Card {
 protected:
  // Replaces the base fixture's SetUp without calling it, but the inherited TearDown still runs,
  // so the canvas height and courses must be saved here too.
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    for (int32_t id : {kScreenHostId, kPopupContainerStateId, kTournamentBannerId, int32_t{kIntroRoot}})
      decls_.push_back({id, nullptr, nullptr, 32 * 4});
    // The blocks are added before the catalogue takes the array's address and size; growing it
    // later could move it.
    ASSERT_EQ(tvTpl_BuildBlocks(TournamentBlocks(), decls_), 0);
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    // Runs on the installed tables and fills the card records, including the ids of each card's
    // name text and button.
    tvGlobals_Reset();
    // Each card: its holder first, the rest of its ids under the holder, its name a text.
    guiwriter::Definition d;
    d.Add(1, -1);
    while (d.Count() < kItems) d.Add(1, 0);
    d.Add(1, 0);
    for (int32_t k = 0; k < kCards; ++k) {
      const int32_t card = d.Count();
      d.Add(1, kItems);
      d.Add(2, card);
      // The holder and its face take the first two ids, so this adds the other 47 of the 49 under
      // the face. Offset 43 in a card is its name and gets the text type; it has nothing to do
      // with object 43, the curve set further down.
      for (int32_t o = 2; o < tourrecord::carousel::kCardStride; ++o) d.Add(o == 43 ? 4 : 1, card + 1);
    }
    while (d.Count() <= kLastObject) d.Add(1, 0);
    d.SetType(43, 13);
    d.SetSampledCurve(43, {0.0f, kCurveHalf, 1.0f});
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    savedCanvas_ = tvSettings.canvasHeight;
    tvSettings.canvasHeight = kCanvasHeight;
    Scroll()->view[0] = kView;
    tvTour_Reset();
    savedCourses_ = tvGameData.courses;
    tvBundleDownload = {};
    Word(kTournamentBannerId, kContextSelectedChannel) = 0;
  }
  static constexpr int32_t kCards = tourrecord::carousel::kCards;
  static int32_t CardObject(int32_t k) {
    return tourrecord::carousel::kFirstCard + tourrecord::carousel::kCardStride * k;
  }
  // Goes through the card's record and not a computed id, so the tests follow whatever text the
  // record names.
  static int32_t NameOf(int32_t k) { return Word(CardObject(k), tourrecord::carousel::kName); }
};

// Scrolling two pages on brings the fifth tournament round to the first card, which alone
// is filled again; the other three keep what they show.
TEST_F(InstalledCarousel, TheFourCardsFillAsTheViewScrolls) {
  Channel(6);
  Run(kTournamentCarousel, kPhaseEnter);
  Run(kTournamentCarousel, kPhaseUpdate);
  for (int32_t k = 0; k < kCards; ++k) {
    EXPECT_EQ(Word(CardObject(k), tourrecord::carousel::kIndex), k);
    EXPECT_EQ(Word(CardObject(k), tourrecord::carousel::kRefill), 0);
    EXPECT_EQ(NameOf(k), CardObject(k) + 43) << "the reset named the card's own name text";
    EXPECT_TRUE(Visible(CardObject(k)));
    // A marker that disappears when a card is filled again, so the check after the scroll can tell
    // which cards were touched.
    tvObj_SetText(NameOf(k), "kept", 0);
  }
  Scroll()->applied[0] = -1504.0f;
  Run(kTournamentCarousel, kPhaseUpdate);
  // Two pages of 752 bring index 4 into reach. A card shows the indices that leave its own number
  // when divided by 4, so index 4 goes to card 0, which had held index 0, and cards 1 to 3 stay as
  // they are.
  const int32_t want[kCards] = {4, 1, 2, 3};
  for (int32_t k = 0; k < kCards; ++k) {
    EXPECT_EQ(Word(CardObject(k), tourrecord::carousel::kIndex), want[k]) << k;
    EXPECT_EQ(Probes::Text(NameOf(k)) == "kept", k != 0) << k;
  }
  // The card button the record names opens the entry of the tournament it shows.
  Click(kTournamentCarousel, Word(CardObject(0), tourrecord::carousel::kButton));
  EXPECT_EQ(RequestedPopup(), kTournamentEntryPopup);
  // Index 4 is the fifth tournament, numbered 5; card 0 would have opened 1 before the scroll.
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntryTournament), 5);
}
}  // namespace
