// End to end: the fixture player, logged in against the local backend peer, confirms the
// entry of the free open in the entry pop-up; the peer accepts the call, the entry screen
// (1339) comes up with its captions, and its continue button opens the standings tab
// (1599). The entry screen's objects are the game's own element blocks.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_tournaments.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "screens/tournament/entry.h"
#include "screens/tournament/tournament.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"
#include "testkit/handlerpass.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

namespace fix = datawriter::tourfix;
constexpr int kBudgetMs = 60'000;
// The entry pop-up's confirm button, whose block its own element table will give.
constexpr int32_t kEntryConfirm = 34604, kStandingsTab = 1599, kCardPanel = 1597, kMenuRoot = 1114;

class EntryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    const int64_t now = static_cast<int64_t>(::time(nullptr));
    start = now - backendpeer::kTournamentFixtureStartedAgo;
    backendpeer::ServeTournamentFixture(rig.peer, now);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  }
  static int32_t& W(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word]; }
  testkit::LogCapture log;
  coldstart::Rig rig;
  int64_t start = 0;
};

TEST_F(EntryEndToEnd, AnAcceptedEntryShowsTheEntryScreenWhoseContinueOpensTheStandings) {
  // The continue button is the game's: its block and handler come from the element tables.
  const HandlerCatalogue& catalogue = tvHandler_Catalogue();
  bool declared = false;
  for (int32_t i = 0; i < catalogue.count; ++i)
    if (catalogue.decls[i].id == rdcrecord::kEntryContinue) declared = catalogue.decls[i].fn != nullptr;
  EXPECT_TRUE(declared);

  // The sample definition keeps the entry screen's and the card's panels at its top level;
  // the game's definition has them under the menu root, where the screen host reaches them.
  for (int32_t panel : {kEntryConfirmPanel, kCardPanel})
    if (!tvState_IsDescendant(panel, kMenuRoot)) tvState_AttachToParent(panel, kMenuRoot);

  for (int32_t t = 1; t < tvTours.types.count; ++t)
    tvTours.types.rows[static_cast<size_t>(t)].startTime = static_cast<int32_t>(start);
  W(kTournamentBannerId, kContextSelectedChannel) = 1;
  W(kTournamentEntryPopup, kEntryTournament) = static_cast<int32_t>(fix::kFreeOpen);
  testkit::RunPass(kTournamentEntryPopup, kPhaseEnter);
  W(kEntryConfirm, kBtnClicked) = 1;
  testkit::RunPass(kTournamentEntryPopup, kPhaseUpdate);
  W(kEntryConfirm, kBtnClicked) = 0;
  ASSERT_EQ(W(kTournamentEntryPopup, kEntrySent), 1) << "the entry went out";
  // The pop-up waits for the reply in its updates, as it does while it is up.
  ASSERT_TRUE(rig.RunUntil(
      [] {
        testkit::RunPass(kTournamentEntryPopup, kPhaseUpdate);
        return W(kTournamentEntryPopup, kEntrySent) == 0;
      },
      kBudgetMs));
  EXPECT_EQ(rig.peer.CallsOf("User/EnterTournament").size(), 1u);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kEntryConfirmScreen); }, kBudgetMs)) << "no entry screen";
  rig.Frame();
  EXPECT_NE(tvObj_IsVisible(rdcrecord::kEntryRoot), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(22664), tvGameText(910));
  EXPECT_EQ(coldstart::ObjectText(22647), tvGameText(1226));
  EXPECT_EQ(W(rdcrecord::kEntryContinue, kBtnBehaviour), 2433) << "its tree was built with the table's behaviour";

  ASSERT_TRUE(rig.Click(rdcrecord::kEntryContinue));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kStandingsTab); }, kBudgetMs)) << "no standings tab";
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kEntryConfirmScreen); }, kBudgetMs));
  EXPECT_EQ(tvObj_IsVisible(rdcrecord::kEntryRoot), 0.0f);
}

}  // namespace
