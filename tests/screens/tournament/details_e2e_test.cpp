// End to end on the installed tables: the sample game logs in against the local backend
// peer serving the tournament run (the weekly channel's five cups, the player's entry in
// the coin cup, whose prize set has twenty rows at the final stage), opens the weekly cup's
// card as the run does, then the player taps the prizes tab and the page is scrolled a row
// at a time; then the details screen's carousel opens and is scrolled a page at a time. The
// sample's pan view and scroller run no motion of their own: a scroll is the applied offset
// a drag leaves in them. The rows and cards are the game's own, with the records the
// element tables give them.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_tournaments.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "screens/home/home.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "scripts/tournament/tourrecords.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace prow = tourrecord::prizerow;
namespace crd = tourrecord::carousel;
namespace fix = datawriter::tourfix;

constexpr int kBudgetMs = 90'000;
constexpr int32_t kPrizesTabButton = 17401, kMenuRoot = 1114;

float PositionY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 21 * 4); }
float PositionX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 20 * 4); }
const int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }

// The rows' shown positions, in row order.
std::vector<int32_t> PrizeRowPositions() {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < prow::kHubRows; ++k)
    out.push_back(Block(prow::kHubFirst + prow::kStride * k, prow::kWords)[prow::kShown]);
  return out;
}

class DetailsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.extraSettings.push_back({"debug.tournament_run", "1"});
    std::string why;
    ASSERT_TRUE(rig_.Up(&why)) << why;
    backendpeer::ServeTournamentRun(rig_.peer, static_cast<int64_t>(::time(nullptr)));
    rig_.Restart();
    ASSERT_TRUE(rig_.RunUntil(
        [&] { return log_.Count("tournament run: standings settled") > 0 || log_.Count("gave up") > 0; }, kBudgetMs))
        << "frames " << rig_.Frames();
    ASSERT_EQ(log_.Count("gave up"), 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rig_.Frame();
  }

  testkit::LogCapture log_;
  coldstart::Rig rig_;
};

TEST_F(DetailsEndToEnd, ThePrizePageRebindsOneRowPerScrolledRowAndTheCarouselFillsItsCardsAsItScrolls) {
  // ---- The prize page, opened by the player's tap on its tab.
  ASSERT_TRUE(rig_.Tap(kPrizesTabButton));
  ASSERT_TRUE(rig_.RunUntil([&] { return rig_.StateActive(kPrizesTab); }, kBudgetMs));
  Frames(2);
  const int32_t* list = Block(kPrizesTabList, kListWords);
  ASSERT_NE(list, nullptr);
  // The entry's coin cup is in its first stage: the page lists its prize set's rows.
  ASSERT_EQ(list[kListRows], fix::kLongPrizeRows);
  EXPECT_TRUE(Shown(17661));
  auto* pan = reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(prow::kHubPan, tourrecord::kPanWords) +
                                              tourrecord::kPanWord);
  ASSERT_NE(pan, nullptr);
  // Position p shows prize row p + 1 (twenty positions, twenty rows), whose clan points are
  // 100 - 5 (p + 1); p = f .. f + 9 sit on rows p mod 10, at 32 + 140 p + 70.
  std::vector<int32_t> before;
  for (int32_t f = 0; f <= fix::kLongPrizeRows - prow::kHubRows; ++f) {
    SCOPED_TRACE(f);
    // The pan view's offset with row f at the top: f = floor((-y - 32) / 140).
    pan->applied[1] = -(32.0f + 140.0f * static_cast<float>(f));
    rig_.Frame();
    const std::vector<int32_t> shown = PrizeRowPositions();
    std::set<int32_t> positions(shown.begin(), shown.end());
    EXPECT_EQ(positions.size(), 10u);
    EXPECT_EQ(*positions.begin(), f);
    EXPECT_EQ(*positions.rbegin(), f + 9);
    int32_t rebound = 0;
    for (int32_t k = 0; k < prow::kHubRows; ++k) {
      const int32_t r = prow::kHubFirst + prow::kStride * k;
      const int32_t* w = Block(r, prow::kWords);
      const int32_t p = w[prow::kShown];
      EXPECT_EQ(p % prow::kHubRows, k);
      EXPECT_TRUE(Shown(r)) << k;
      EXPECT_EQ(w[prow::kRefill], 0);
      EXPECT_EQ(coldstart::ObjectText(w[prow::kPosition]), std::to_string(p + 1)) << k;
      EXPECT_EQ(coldstart::ObjectText(w[prow::kClanPoints]), std::to_string(100 - 5 * (p + 1))) << k;
      EXPECT_EQ(PositionY(r + 1), 32.0f + 140.0f * static_cast<float>(p) + 70.0f) << k;
      if (!before.empty() && before[static_cast<size_t>(k)] != p) {
        ++rebound;
        EXPECT_EQ(p, f + 9) << "the row that scrolled off comes back at the bottom";
      }
    }
    if (f > 0) EXPECT_EQ(rebound, 1);
    before = shown;
  }

  // ---- The details screen with its carousel, asked for as the screens ask (the sample
  // keeps its panel at the top level: it goes under the menu root, as the card's does).
  const TournamentChannelRecord* channel = tvTour_Channel(0);
  ASSERT_NE(channel, nullptr);
  ASSERT_EQ(channel->slotCount, 5) << "the weekly channel's five cups";
  // The screen leaves when its channel's entry has closed, which it reads from the channel's
  // schedule record. The home's tournament banner counts the records down; the sample runs
  // none, so the channel's record is brought up to the clock as the banner would.
  {
    TournamentCountdownState* countdown = TournamentCountdownRecord();
    const TournamentRow* shown = tvTours.tournaments.Get(channel->tournaments[0]);
    const TournamentTypeRow* type = shown ? tvTours.types.Get(shown->tournamentType) : nullptr;
    ASSERT_TRUE(countdown && type);
    TournamentStatusRecord& status = countdown->channels[0];
    const int64_t offset = static_cast<int64_t>(GetServerTime()) - type->startTime;
    TournamentStageAndRound(0, static_cast<int32_t>(offset), &status.stageComputed, &status.roundComputed);
    UpdateTournamentScheduleRecord(channel->tournaments[0], 0);
    const TournamentScheduleRecord* schedule = tvTour_ScheduleRecord(0);
    ASSERT_NE(schedule, nullptr);
    ASSERT_GE(schedule->toClose, 1) << "the weekly cup's entry is open";
  }
  tvState_AttachToParent(kTournamentScreenPanel, kMenuRoot);
  stateblock::RequestScreen(kTournamentCarousel);
  ASSERT_TRUE(rig_.RunUntil([&] { return rig_.StateActive(kTournamentCarousel); }, kBudgetMs));
  Frames(2);
  EXPECT_TRUE(Shown(16659));
  ScrollState* scroll = tvScroll_OfPanel(crd::kScroller);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->page[0], 752.0f);
  const float half = 0.5f * (std::isfinite(scroll->view[0]) ? scroll->view[0] : 0.0f);
  // The fee each cup's card shows, abbreviated as a player reads it.
  const std::string thousands = std::string("100") + tvGameText(176);
  const std::map<int32_t, std::string> fees = {{fix::kCoinCup, "100"},         {fix::kGemCup, "5"},
                                               {fix::kDearCup, thousands},     {fix::kMasterCup, "5"},
                                               {fix::kLegendCup, thousands}};
  // Card object c shows list position i when i mod 4 = c, filled from that position's cup.
  auto expectCard = [&](int32_t index) {
    SCOPED_TRACE(index);
    const int32_t card = crd::kFirstCard + crd::kCardStride * (index % crd::kCards);
    const int32_t* w = Block(card, crd::kWords);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[crd::kIndex], index);
    EXPECT_EQ(w[crd::kRefill], 0);
    EXPECT_TRUE(Shown(card));
    const TournamentRow* t = tvTours.tournaments.Get(channel->tournaments[index]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(coldstart::ObjectText(w[crd::kName]), tvGameText(t->textId));
    EXPECT_EQ(coldstart::ObjectText(w[crd::kFirstCaption]), tvGameText(1157));
    EXPECT_EQ(coldstart::ObjectText(w[crd::kSecondCaption]), tvGameText(1158));
    const std::string cost = coldstart::ObjectText(w[crd::kCost]);
    EXPECT_EQ(cost.rfind(tvGameText(48), 0), 0u) << cost;
    EXPECT_NE(cost.find(fees.at(channel->tournaments[index]), std::string(tvGameText(48)).size()), std::string::npos)
        << cost;
    // The holder a page apart per position, half a view in.
    EXPECT_EQ(PositionX(card + 1), half + 752.0f * static_cast<float>(index));
  };
  // At the start the four cards show the first four cups, each its own.
  std::set<int32_t> cups;
  for (int32_t i = 0; i < crd::kCards; ++i) {
    expectCard(i);
    cups.insert(channel->tournaments[i]);
  }
  EXPECT_EQ(cups.size(), 4u);
  // A page along: the first card comes round to the fifth cup, the others keep theirs.
  auto costText = [](int32_t card) {
    return coldstart::ObjectText(Block(crd::kFirstCard + crd::kCardStride * card, crd::kWords)[crd::kCost]);
  };
  std::string kept[3];
  for (int32_t i = 1; i < crd::kCards; ++i) kept[i - 1] = costText(i);
  scroll->applied[0] = -(half + 752.0f + 10.0f);
  rig_.Frame();
  for (int32_t i = 1; i <= crd::kCards; ++i) expectCard(i);
  for (int32_t i = 1; i < crd::kCards; ++i) EXPECT_EQ(costText(i), kept[i - 1]) << "card " << i << " kept its texts";
  // Two pages along: position 5 is past the list, so its card hides.
  scroll->applied[0] = -(half + 2 * 752.0f + 10.0f);
  rig_.Frame();
  ASSERT_TRUE(rig_.StateActive(kTournamentCarousel));
  for (int32_t i = 2; i <= crd::kCards; ++i) expectCard(i);
  EXPECT_FALSE(Shown(crd::kFirstCard + crd::kCardStride * 1));
}

}  // namespace
