// The tournament introduction pages, their root and the side objects.
#include "screens/tournament/intro.h"

#include "engine/input.h"
#include "engine/log.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "net/backend/homecalls.h"
#include "screens/tournament/tournament.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// Runs a chain of tap-through pages as screen handlers. Each page is a row of kIntroPages, handed
// to the shared RunIntroPage through its params pointer. Enter fills the texts and resets the
// page's clock and done flag, update waits out the minimum, shows the tap hint and requests the
// next screen at a tap, and exit hides the page. The root handler keeps the screen to return to in
// its block, where the later pages read it. A separate handler keeps two side objects at the
// screen's edges.
constexpr int32_t kIntroObjects = 16588, kIntroPageTitle = 16600;
constexpr int32_t kIntroTitleLeft = 4, kIntroTitleRight = 5;  // inline icons: the title ornaments
constexpr int32_t kIntroSupportFaq = 543;

// The separator goes in only once some text is present, so an empty leading text leaves no blank
// lines at the top.
std::string IntroJoined(std::initializer_list<int32_t> texts) {
  std::string out;
  for (int32_t id : texts) {
    if (!out.empty()) out += "\n\n";
    out += tvGameText(id);
  }
  return out;
}
void IntroSetJoined(int32_t object, std::initializer_list<int32_t> texts) {
  tvObj_SetText(object, IntroJoined(texts).c_str(), 0);
}

void IntroSetTitle(int32_t textId) {
  const std::string title = std::string(InlineIconText(kIntroTitleLeft)) + tvGameText(textId) + InlineIconText(kIntroTitleRight);
  tvObj_SetText(kIntroPageTitle, title.c_str(), 0);
}

int32_t IntroReturnScreen() { return stateblock::Word(kIntroRoot, kIntroReturnWord); }

// ---- Pages ----
void IntroStagesTexts() {
  tvObj_SetText(16602, "", 0);
  stateblock::Text(16603, 1250);
  stateblock::Text(16610, 1153);
  stateblock::Text(16611, 1251);
  // The first three stage rows, by id: their names and games.
  for (int32_t i = 0; i < 3; ++i) {
    // Stage ids start at 1 and the row objects go in pairs: i = 2 reads stage 3 and fills 16616
    // and 16617. A missing stage gives an empty name and 0 games.
    const TournamentStageRow* stage = tvTours.stages.Get(i + 1);
    char games[16];
    std::snprintf(games, sizeof games, "%i", stage ? stage->numberOfGames : 0);
    tvObj_SetText(16612 + 2 * i, stage ? tvGameText(stage->textId) : "", 0);
    tvObj_SetText(16613 + 2 * i, games, 0);
  }
}
void IntroEntryTexts() {
  stateblock::Text(16620, 172);
  stateblock::Text(16621, 898);
  stateblock::Text(16622, 1124);
  stateblock::Text(16623, 1123);
  IntroSetJoined(16627, {1253, 1254});
  stateblock::Text(16626, 1255);
}
void IntroRoundsTexts() {
  IntroSetJoined(16631, {1257, 1258});
  stateblock::Text(16630, 1259);
}
void IntroTiesTexts() {
  stateblock::Text(16633, 1134);
  IntroSetJoined(16640, {1135, 1279, 1136, 1279, 1712});
  tvObj_SetText(16657, "?", 0);
}

int32_t IntroAfterStages() { return kIntroEntry; }
int32_t IntroAfterEntry() { return kIntroRounds; }
// Only from the stages tab do the tie rules follow.
int32_t IntroAfterRounds() { return IntroReturnScreen() == kStagesTab ? kIntroTies : IntroReturnScreen(); }

struct IntroPage {
  int32_t id, root, title;
  float minimum;
  void (*texts)();
  // Called at the tap, not when the table is built, because the return screen is known only at run
  // time.
  int32_t (*next)();
  // Set on the pages that can lead out of the introduction; after the others the next page's enter
  // phase hides the hint.
  bool hideHintAfter;
};
constexpr IntroPage kIntroPages[] = {
    {kIntroStages, 16601, 1153, 1.0f, IntroStagesTexts, IntroAfterStages, false},
    {kIntroEntry, 16618, 1252, 0.0f, IntroEntryTexts, IntroAfterEntry, false},
    {kIntroRounds, 16628, 1116, 0.0f, IntroRoundsTexts, IntroAfterRounds, true},
    {kIntroTies, 16632, 1278, 0.0f, IntroTiesTexts, IntroReturnScreen, true},
};

bool IntroFaqHeld() {
  const int32_t* b = tvButton_Words(kIntroFaqButton);
  return b && (b[kBtnPressed] != 0 || b[kBtnClicked] != 0);
}

// With a minimum of 0 the first test fails at once and the hint shows on the first update. Once
// the done flag is set this returns early, so one visit requests one screen.
void IntroPageUpdate(const IntroPage& page, int32_t* w) {
  if (page.id == kIntroTies && stateblock::Clicked(kIntroFaqButton)) OpenSupportFaq(kIntroSupportFaq, "tournaments", 1);
  const float clock = stateblock::F(w, kPageClock), minimum = stateblock::F(w, kPageMinimum);
  if (clock < minimum || w[kPageDone]) {
    stateblock::SetF(w, kPageClock, StepToward(clock, minimum));
    return;
  }
  tvObj_Show(kIntroTapHint, 1.0f);
  // On the tie page a touch that presses or clicks the FAQ button must not also count as the tap
  // that leaves.
  if (tvTouch.ended == 0.0f || (page.id == kIntroTies && IntroFaqHeld())) return;
  stateblock::RequestScreen(page.next());
  w[kPageDone] = 1;
  if (page.hideHintAfter) tvObj_Show(kIntroTapHint, 0.0f);
}

void RunIntroPage(int32_t id, const void* params) {
  HandlerScope scope(id);
  const IntroPage& page = *static_cast<const IntroPage*>(params);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    IntroSetTitle(page.title);
    page.texts();
    tvObj_Show(page.root, 1.0f);
    stateblock::SetF(w, kPageClock, 0.0f);
    stateblock::SetF(w, kPageMinimum, page.minimum);
    w[kPageDone] = 0;
    tvObj_Show(kIntroTapHint, 0.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    IntroPageUpdate(page, w);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(page.root, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- Root ----
void RunIntroRoot(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kIntroObjects, 1.0f);
    stateblock::Text(16597, 1249);
    stateblock::Text(kIntroTapHint, 182);
    // Only a zero is replaced, so an opener's own choice has to be written before the root is
    // entered.
    if (w[kIntroReturnWord] == 0) w[kIntroReturnWord] = kIntroDefaultReturn;
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kIntroObjects, 0.0f);
    stateblock::SetWord(kTournamentBannerId, kContextIntroSeen, 1);
  }
  tvState_RunChildren(id);
}

// ---- Side objects ----
constexpr int32_t kSideObjectLeft = 18872, kSideObjectRight = 18882;
constexpr int32_t kSideObjectsScreen = 10;  // its ScreenSizeRecord, three words

void RunSideObjects(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) return;
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kSideObjectsScreen);
  // This runs before the enter phase shows the objects, so a new size is applied first. x counts
  // from the screen's middle: a width of 1200 puts them at -600 and 600.
  if (tvGui_ScreenSizeChanged(screen)) {
    const float y = static_cast<float>(stateblock::Word(kSafeAreaId, kSafeInsetLeft)) - screen->height / 2.0f;
    tvObj_SetPosX(kSideObjectLeft, -screen->width / 2.0f);
    tvObj_SetPosX(kSideObjectRight, screen->width / 2.0f);
    tvObj_SetPosY(kSideObjectLeft, y);
    tvObj_SetPosY(kSideObjectRight, y);
  }
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kSideObjectLeft, 1.0f);
    tvObj_Show(kSideObjectRight, 1.0f);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kSideObjectLeft, 0.0f);
    tvObj_Show(kSideObjectRight, 0.0f);
  }
  tvState_RunChildren(id);
}

}  // namespace

void TournamentIntro_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kIntroRoot, RunIntroRoot, nullptr, 16 * 4});
  // The loop variable is a reference, so the pointer handed over leads into the static table and
  // stays valid after the loop.
  for (const IntroPage& page : kIntroPages) out.push_back({page.id, RunIntroPage, &page, 16 * 4});
  out.push_back({kSideObjects, RunSideObjects, nullptr, 16 * 4});
}
