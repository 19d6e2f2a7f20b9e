// End to end on the installed tables: the sample game logs in against the local backend
// peer serving the tournament run's board (30 rows, boundary 10, the player twelfth and
// tied with the eleventh), opens the weekly cup's standings and lets the list settle. The
// rows and markers it fills are the game's own, with the blocks the element tables give.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_tournaments.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "gui/gui.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/style.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "scripts/tournament/tourrecords.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <span>
#include <string>

namespace {

namespace rr = tourrecord::standings;

constexpr int kBudgetMs = 90'000;
constexpr int32_t kFirstRow = rr::kHubModule + rr::kFirstRow, kFirstMarker = rr::kHubModule + rr::kFirstMarker;
constexpr int32_t kPlayLabel = 18390, kOwnRowColours = 138, kRowColours = 132;

float PositionY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 21 * 4); }

TEST(HubEndToEnd, TheStandingsShowTheBoardThroughTheInstalledRows) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.extraSettings.push_back({"debug.tournament_run", "1"});
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  backendpeer::ServeTournamentRun(rig.peer, static_cast<int64_t>(::time(nullptr)));
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil(
      [&] { return log.Count("tournament run: standings settled") > 0 || log.Count("gave up") > 0; }, kBudgetMs))
      << "frames " << rig.Frames();
  ASSERT_EQ(log.Count("gave up"), 0);

  const int32_t* list = tvHandler_StateAtLeast(kStandingsList, kListWords);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list[kListRows], backendpeer::kTournamentRunRows);
  const int32_t own = backendpeer::kTournamentRunOwnRank - 1;
  ASSERT_EQ(list[kListOwnRow], own);

  ASSERT_NE(tvObj_GetImageColour(kOwnRowColours, 0), tvObj_GetImageColour(kRowColours, 0)) << "the tint shows";
  // Eight rows, each bound to its own entry, their parts named by the reset's records.
  std::set<int32_t> shown;
  int32_t ownRow = -1;
  for (int32_t k = 0; k < rr::kRows; ++k) {
    const int32_t row = kFirstRow + rr::kRowStride * k;
    SCOPED_TRACE(row);
    const int32_t* w = tvHandler_StateAtLeast(row, rr::kWords);
    ASSERT_NE(w, nullptr);
    for (const TplDefault& d : rr::kRowRecord) {
      if (d.word != rr::kShown) {
        EXPECT_EQ(w[d.word], row + d.value) << "word " << d.word;
      }
    }
    const int32_t l = w[rr::kShown];
    ASSERT_GE(l, 0);
    EXPECT_EQ(l % rr::kRows, k);
    EXPECT_NE(tvObj_IsVisible(row), 0.0f);
    EXPECT_EQ(coldstart::ObjectText(w[rr::kRank]), std::to_string(l + 1));
    shown.insert(l);
    if (l == own) ownRow = row;
    // The own row tinted, every other in the plain colours.
    const int32_t colours = l == own ? kOwnRowColours : kRowColours;
    for (int32_t c = 0; c < 4; ++c)
      EXPECT_EQ(tvObj_GetImageColour(w[rr::kBackground], c), tvObj_GetImageColour(colours, c)) << c;
    // Rows stand a pitch apart from the top margin, the cut's gap under the tenth.
    const float gap = l >= backendpeer::kTournamentRunBoundary ? 160.0f : 0.0f;
    EXPECT_EQ(PositionY(row + rr::kBodyPart), 32.0f + 160.0f * static_cast<float>(l) + 80.0f + gap) << l;
  }
  EXPECT_EQ(shown.size(), 8u);
  ASSERT_NE(ownRow, -1) << "the player's entry is in view";

  // The "=" between the eleventh and the player, and none between the tenth and eleventh.
  const int32_t tie = kFirstMarker + rr::kMarkerStride * (own % rr::kRows);
  EXPECT_NE(tvObj_IsVisible(tie), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(tie + rr::kMarkerText), "=");
  EXPECT_EQ(PositionY(tie), PositionY(ownRow + rr::kBodyPart) - 80.0f);
  if (shown.count(own - 1)) {
    const int32_t above = kFirstMarker + rr::kMarkerStride * ((own - 1) % rr::kRows);
    EXPECT_EQ(tvObj_IsVisible(above), 0.0f);
  }

  // The play label as the page formats it: the next match of the stage's.
  const std::string label = coldstart::ObjectText(kPlayLabel);
  const std::string prefix = std::string(tvGameText(1126)) + " ";
  EXPECT_EQ(label.rfind(prefix, 0), 0u) << label;
  EXPECT_EQ(label.back(), ' ') << "the format's trailing blank";
  EXPECT_NE(label.find('/'), std::string::npos) << label;
}

}  // namespace
