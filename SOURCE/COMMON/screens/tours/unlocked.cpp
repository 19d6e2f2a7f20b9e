// The tour unlocked screen (1320 in its panel 1319), a tutorial stage: tour 1's chest and
// prize; after two seconds a tap sets up tour 1's match and opens the match start room.
#include "screens/tours/tours.h"
#include "screens/tours/toursscreen.h"
#include "screens/tours/unlocked.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/match/matchdoor.h"
#include "game/match/matchwords.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"

#include <cmath>

namespace tourunlocked {
namespace {
constexpr int32_t kTutorialStage = 2348, kTutorialHoldWord = 27;
constexpr int32_t kRoomSetUp = 2215, kRoomSetUpWord = 43, kRoomSetUpValue = 10, kRoomResumeWord = 46;
constexpr int32_t kFirstTour = 1, kFirstBoxType = 1, kTutorialStageTour1 = 11;
constexpr int32_t kCoveredBars[] = {kSlidePanelA, kTabBarId, kCurrencyBarId};

// Adds to each bar's count instead of setting it, so whatever else the word has counted is kept.
// The 1 added on entry has to be matched by the -1 on exit, or the bars' counts stay off after the
// screen closes.
void Cover(int32_t delta) {
  for (int32_t bar : kCoveredBars) stateblock::AddWord(bar, kBarCovered, delta);
}

void Enter(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  stateblock::SetWord(kTutorialStage, kTutorialHoldWord, 0);
  Cover(1);
  stateblock::TextIfText(22058, 775);
  stateblock::TextIfText(22060, 776);
  stateblock::TextIfText(22048, 650);
  const BoxTypeRow* box = tvBoxes.boxTypes.Get(kFirstBoxType);
  // A missing box row gives text id 0 and is not logged, unlike a missing tour row below.
  stateblock::TextIfText(kChestName, box ? box->textId : 0);
  const TourRow* tour = tvTours.tours.Get(kFirstTour);
  if (!tour) tvLog_Printf("tour unlocked: tour %d is not in the table", kFirstTour);
  char prize[256];
  // The prize number goes on the first line, game text 14 and an exclamation mark on the second.
  // Without a tour row the number is 0.
  tvStr_Format(std::span<char>(prize), "%i\n%s!", tour ? tour->prize : 0, tvGameText(14));
  stateblock::SetTextIfText(kPrize, prize);
  stateblock::TextIfText(kTapPrompt, 632);
  // The prompt has its text from the start but stays hidden until Update finds the wait over.
  tvObj_Show(kTapPrompt, 0.0f);
  stateblock::SetF(w, kWaitWord, kWaitSeconds);
  // Back to zero on each entry, so a later visit waits the full two seconds again.
  stateblock::SetF(w, kTimerWord, 0.0f);
}

// The match and the room's words are written before the room is requested, so they are in place
// whenever it opens.
void StartTourOne() {
  SetUpTourMatch(kFirstTour);
  stateblock::SetWord(kRoomSetUp, kRoomSetUpWord, kRoomSetUpValue);
  stateblock::SetWord(kMatchStartRoom, kRoomResumeWord, 0);
  stateblock::RequestScreen(kMatchStartRoom);
  tvMatch_SendTutorialEvent(kTutorialStageTour1);
}

void Update(int32_t* w) {
  tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord));
  const float wait = stateblock::F(w, kWaitWord);
  const float timer = stateblock::F(w, kTimerWord);
  // A tap during the wait does nothing, as touches are only looked at in here.
  if (timer >= wait) {
    tvObj_Show(kTapPrompt, 1.0f);
    if (tvTouch.began != 0.0f) StartTourOne();
  }
  // Stepped after the test and capped at the wait: 1.99 + 0.03 is stored as 2.0, and the next
  // update passes the test and shows the prompt.
  if (const float step = MatchFrameTime(); step > 0.0f) stateblock::SetF(w, kTimerWord, std::min(timer + step, wait));
}

void RunUnlocked(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kWords);
  if (w && HandlerPhase == kPhaseEnter) Enter(w);
  if (w && HandlerPhase == kPhaseUpdate) Update(w);
  if (HandlerPhase == kPhaseExit) {
    Cover(-1);
    tvObj_Show(kRoot, 0.0f);
  }
  // Children run after the screen's own work, so on entry they find the root shown and the texts
  // set.
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

constexpr PanelRow kPanels[] = {
    {kPanel, kScreenHostId, 0.5f, 0.0f, PanelMotion::kScale, kPanelCurveScale, {kScaled}, 0, 0, 0, PanelDim::kLayer0,
     kScaled, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords, nullptr, true},
};
}  // namespace
}  // namespace tourunlocked

void TourUnlocked_Decls(std::vector<HandlerDecl>& out) {
  using namespace tourunlocked;
  // The declaration takes bytes: 15 words make 60.
  out.push_back({kState, RunUnlocked, nullptr, kWords * 4});
  if (!tvPanel_BuildDecls("tour unlocked panel", kPanels, out)) tvLog_Printf("tours: tour unlocked panel refused");
}
