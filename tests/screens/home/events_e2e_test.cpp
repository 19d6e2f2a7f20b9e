// End to end: the tournament fixture's player logs in against the local backend peer and
// reaches the home screen; a tap on the drawn events button opens the event cards screen,
// which shows a card per tournament type of the fixture (live ones first), and a tap on a
// tournament card opens that tournament's screen.
#include "coldstart/coldstart.h"

#include "HOST/application.h"
#include "backendpeer/replies_tournaments.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "gui/objxform.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "net/backend/tournaments.h"
#include "screens/home/eventcards.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using P = blockfix::Probes;

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;
// The home layer's large button (7745), placed by its node.
constexpr int32_t kEventsPlace = 7744;
constexpr float kWindowPointsAcross = 568;

// A finger on the window where the object's node is drawn: down for two frames, then up.
void Tap(coldstart::Rig& rig, int32_t node) {
  Vec3 at{};
  tvObj_GetWorldPos(&at, node);
  const float scale = tvAppState.pixelWidth / kWindowPointsAcross;
  const host::Touch touch{tvInput_FromCanvasX(at.x) / scale, tvInput_FromCanvasY(at.y) / scale};
  host::App_Touches(host::TouchPhase::Began, {touch});
  rig.Frame();
  rig.Frame();
  host::App_Touches(host::TouchPhase::Ended, {touch});
  rig.Frame();
}

TEST(EventsE2e, TheEventsButtonShowsTheCardsAndATournamentCardOpensItsScreen) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  // The pan view and its content are element blocks still to come.
  rig.extraDecls.push_back({12311, nullptr, nullptr, kButtonStateWords * 4});
  rig.extraDecls.push_back({12310, nullptr, nullptr, (3 + kScrollStateWords) * 4});
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  const auto now = static_cast<int64_t>(::time(nullptr));
  backendpeer::ServeTournamentFixture(rig.peer, now);
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0 && P::Word(kHomeScreenId, 2) == kPhaseUpdate; },
                           kBudgetMs));

  // Both channels' current instances at the fixture entry's start, as the schedule calls
  // them, and an entry paid as the entry pop-up pays it (the tournament end to end does the
  // same): its reply's user data makes both channels' entries current.
  const auto start = static_cast<int32_t>(now - backendpeer::kTournamentFixtureStartedAgo);
  for (int32_t t = 1; t < tvTours.types.count; ++t) tvTours.types.rows[static_cast<size_t>(t)].startTime = start;
  constexpr int32_t kFreeOpen = 4;  // the fixture's free tournament, on the second channel
  ASSERT_TRUE(SetCallData("\"Id\":%i", kFreeOpen));
  auto* entry = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  entry->callId = SendServiceCall("User", "EnterTournament", 1, 1);
  entry->kind = 1;
  ASSERT_TRUE(rig.RunUntil([&] { PollTournamentEntryReply(); return entry->callId == 0; }, kBudgetMs));
  for (int32_t channel : {0, 1}) ASSERT_EQ(tvUser.tournamentTypes[channel].state, 1) << channel;
  Tap(rig, kEventsPlace);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kEventCardsId); }, kBudgetMs))
      << coldstart::MissingStates({kEventCardsId});
  rig.Frame();
  // The fixture's two channels' types, both on offer.
  const int32_t cards = P::Word(kCardBuilderId, kBuilderCount);
  ASSERT_EQ(cards, P::Word(kEventCardsId, kHubCardCount));
  ASSERT_GE(cards, 1);
  EXPECT_TRUE(P::Shown(12303));
  const int32_t card = P::Word(kCardBuilderId, kBuilderCards);
  const int32_t button = P::Word(card, kCardButton);
  ASSERT_GT(button, 0);
  const int32_t type = P::Word(card, kCardType);
  EXPECT_EQ(type, P::Word(kEventCardsId, kHubCards));
  const TournamentCardStatus status = TournamentCardStatusOf(TournamentCardFactsOf(type));
  EXPECT_EQ(P::Text(P::Word(card, kCardStatusB)), tvGameText(status.text));

  // The card's tap: the tournament's screen by its state, opened by the screen host. The
  // countdowns settle first (no refresh of the standings or user data due or on its way,
  // which would move the entry under the tap); the sample has the standings and stages tabs.
  int32_t quiet = 0;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        const TournamentCountdownState* s = TournamentCountdownRecord();
        const CompactShots* shots = CompactShotsState();
        bool busy = !s || tvUserPoll.callId != 0 || (shots && shots->callId != 0);
        for (int32_t c = 0; s && c < kCountdownChannels; ++c) busy = busy || s->channels[c].refreshDelay > 0;
        quiet = busy ? 0 : quiet + 1;
        return quiet >= 60;
      },
      kBudgetMs));
  const bool introSeen = P::Word(kTournamentBannerId, kContextIntroSeen) != 0;
  const int32_t screen = TournamentScreenOf(TournamentCardFactsOf(type), introSeen);
  // The sample's tournament card panel stands beside the state tree; the tournament run
  // places it under the menu root, as here.
  if (!tvState_IsDescendant(1597, kMenuRootId)) tvState_AttachToParent(1597, kMenuRootId);
  ASSERT_TRUE(screen == 1599 || screen == 1601) << screen;
  ASSERT_TRUE(rig.Click(button));
  EXPECT_EQ(P::Word(kTournamentBannerId, kContextSelectedChannel), tvTours.types.Get(type)->channel);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(screen); }, kBudgetMs))
      << "screen " << screen << "; " << coldstart::MissingStates({screen});
}

}  // namespace
