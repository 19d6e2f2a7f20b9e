// The developer's hole starter (1287, its panel 1288) and the tour-and-hole picker (1289).
// A build option, not a server value: without TV_DEBUG_TOOLS none of it is declared, and
// with it the screens act only while the engine's debug flag is set.
#include "screens/home/home.h"

#ifdef TV_DEBUG_TOOLS
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/sim/holescene.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/clan/clanchat.h"
#include "screens/home/debugmenu.h"

#include <algorithm>
#include <cstdlib>
#include <span>

// Start resets and refills this before it requests the screen switch.
DebugMatchSetup tvDebugMatch;

namespace debugmenu {
using namespace homeblock;

constexpr int32_t kEventCardsScreen = 1124;
constexpr int32_t kGoldenHoleSelect = 2136, kHoleContent = 2137;
constexpr int32_t kModePassAndPlay = 4, kModeTournament = 5, kModeGolden = 6;
constexpr int32_t kTypeGolden = 11, kTypeTournament = 4, kTypePassAndPlay = 8;
constexpr int32_t kMatchModeState = 972, kTourMatchMode = 2, kShotGlobals = 459, kShotGlobalsTour = 3;
constexpr int32_t kShotGlobalsKind = 23, kMatchStartRoom = 1257;
constexpr int32_t kAlertTitle = 290, kStartText = 34, kPlayerNames = 134;
constexpr int32_t kPacks = 49, kPackDownloadKind = 2;
constexpr int32_t kCourseSlots = 6, kHoleSlots = 9, kFieldMaxLength = 60;
constexpr float kFieldFontSize = 16.0f;

// Both screens test this in their update phase only; entering and leaving still run with the flag
// off, so their objects are shown and hidden in pairs.
bool Acting() { return tvSettings.debugFlag != 0.0f; }
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
void SetText(int32_t object, const char* text) { tvObj_SetText(object, text, 0); }
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }

// The smaller of the stated count and the rows really held, so an index below it lies inside the
// vector.
template <class Row>
int32_t RowCount(const GameTable<Row>& t) {
  return std::min<int32_t>(t.count, static_cast<int32_t>(t.rows.size()));
}
bool Named(const DynString& s) { return tvStr_Text(&s)[0] != 0; }
// Row 0 is refused here and in the two lookups below, which leaves 0 free to mean all tours, all
// courses or no hole.
const TourRow* Tour(int32_t t) { return t >= 1 && t < RowCount(tvTours.tours) ? tvTours.tours.Get(t) : nullptr; }
const CourseRow* Course(int32_t c) { return c >= 1 && c < RowCount(tvGameData.courses) ? tvGameData.courses.Get(c) : nullptr; }
const HoleRow* Hole(int32_t h) { return h >= 1 && h < RowCount(tvGameData.holes) ? tvGameData.holes.Get(h) : nullptr; }
const char* TourName(int32_t t) { return Tour(t) ? tvStr_Text(&Tour(t)->name) : ""; }

// "%i: %s" through the checked formatter: a name is never a format.
void SetNumbered(int32_t object, int32_t number, const char* name) {
  char text[160];
  tvStr_Format(std::span<char>(text), "%i: %s", number, name);
  SetText(object, text);
}
void SetCounted(int32_t object, const char* format, int32_t n) {
  char text[32];
  tvStr_Format(std::span<char>(text), format, n);
  SetText(object, text);
}

// The hole counts for the mode: in golden-shot mode only with a ring set of the level.
bool HoleQualifies(const int32_t* w, int32_t hole) {
  const HoleRow* row = Hole(hole);
  if (!row || !Named(row->name)) return false;
  if (w[kDbgMode] != kModeGolden) return true;
  // The order follows the level: 0 free, 1 classic, 2 pro.
  const int32_t sets[] = {row->goldenShotFree, row->goldenShotClassicSet, row->goldenShotProSet};
  return sets[std::clamp(w[kDbgLevel], 0, 2)] > 0;
}

// The next qualifying hole from the current one in a direction (wrapping), 0 when none.
void StepHole(int32_t* w, int32_t direction) {
  // With a course chosen the search goes through its nine slots, otherwise through the whole hole
  // table. Either way the last try is the current position itself, so a lone qualifying hole is
  // found again.
  const CourseRow* course = Course(w[kDbgCourse]);
  if (course) {
    for (int32_t i = 1; i <= kHoleSlots; ++i) {
      // The remainder is made positive for backward steps: from slot 0 with direction -1 it is -1,
      // then 8, the last slot.
      const int32_t slot = ((w[kDbgHoleSlot] + direction * i) % kHoleSlots + kHoleSlots) % kHoleSlots;
      if (HoleQualifies(w, course->holes[slot])) {
        w[kDbgHoleSlot] = slot;
        w[kDbgHole] = course->holes[slot];
        return;
      }
    }
  } else {
    // An empty table gives n = 0 and the loop body never runs, so there is no division by zero.
    const int32_t n = RowCount(tvGameData.holes);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t hole = ((w[kDbgHole] + direction * i) % n + n) % n;
      if (HoleQualifies(w, hole)) {
        w[kDbgHole] = hole;
        return;
      }
    }
  }
  // Only the hole is cleared; the slot stays, and a later search goes on from it.
  w[kDbgHole] = 0;
}

// The hole when it still counts (and, with a course, is its slot's), else the first that
// does from the start of the course or from the hole on.
void KeepHole(int32_t* w) {
  const CourseRow* c = Course(w[kDbgCourse]);
  const int32_t slot = std::clamp(w[kDbgHoleSlot], 0, kHoleSlots - 1);
  if (HoleQualifies(w, w[kDbgHole]) && (!c || c->holes[slot] == w[kDbgHole])) return;
  // Starting from the last slot makes the forward step below try slot 0 first.
  if (c) w[kDbgHoleSlot] = kHoleSlots - 1;
  StepHole(w, 1);
}

// The two start buttons are hidden along with the hole, so an empty search leaves nothing to
// start.
void ShowHole(const int32_t* w) {
  const HoleRow* row = Hole(w[kDbgHole]);
  const bool found = row && HoleQualifies(w, w[kDbgHole]);
  SetText(kDbgHoleText, found ? tvStr_Text(&row->name) : "no hole found");
  Show(kDbgStart, found);
  Show(kDbgTeeOnly, found);
}

void ShowTour(const int32_t* w) {
  if (w[kDbgTour] == 0) SetText(kDbgTourText, "All Tours");
  else SetNumbered(kDbgTourText, w[kDbgTour], TourName(w[kDbgTour]));
}
void ShowCourse(const int32_t* w) {
  const CourseRow* c = Course(w[kDbgCourse]);
  if (!c) SetText(kDbgCourseText, "All Courses");
  else SetNumbered(kDbgCourseText, w[kDbgCourse], tvStr_Text(&c->name));
}

void StepTour(int32_t* w, int32_t direction) {
  // At least 1, so that the remainder below never divides by zero when no tours are loaded.
  const int32_t n = std::max(RowCount(tvTours.tours), 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t t = ((w[kDbgTour] + direction * i) % n + n) % n;
    // Tour 0 is accepted as a stop of its own: with tours 1 to 4, next from 4 gives all tours and
    // next again gives 1. Unnamed rows are passed over.
    if (t == 0 || (Tour(t) && Named(Tour(t)->name))) {
      w[kDbgTour] = t;
      break;
    }
  }
  // The course belonged to the tour left behind, so the choice goes back to all courses.
  w[kDbgCourse] = 0;
  w[kDbgCourseSlot] = 0;
}

void StepCourse(int32_t* w, int32_t direction) {
  // Inside a tour the step goes through its six course slots and skips those without a valid
  // course. Without a tour it goes through the course table, where 0 is the stop for all courses.
  if (const TourRow* tour = Tour(w[kDbgTour])) {
    for (int32_t i = 1; i <= kCourseSlots; ++i) {
      const int32_t slot = ((w[kDbgCourseSlot] + direction * i) % kCourseSlots + kCourseSlots) % kCourseSlots;
      if (Course(tour->courses[slot])) {
        w[kDbgCourseSlot] = slot;
        w[kDbgCourse] = tour->courses[slot];
        break;
      }
    }
  } else {
    const int32_t n = std::max(RowCount(tvGameData.courses), 1);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t c = ((w[kDbgCourse] + direction * i) % n + n) % n;
      if (c == 0 || (Course(c) && Named(Course(c)->name))) {
        w[kDbgCourse] = c;
        break;
      }
    }
  }
  // The old slot means nothing in the new course. Update calls KeepHole afterwards, which finds a
  // hole that fits.
  w[kDbgHoleSlot] = 0;
}

int32_t TourOfCourse(int32_t course) { return tvTour_OfCourse(course); }

// An unknown course, or one with a bundle number below 1, needs no pack and counts as present.
bool PackMissing(int32_t course) {
  const CourseRow* c = Course(course);
  return c && c->bundleId >= 1 && !BundleOwned(c->bundleId);
}

// The alert of a missing pack: the tour's name, and with a course number the picker's form.
void AlertMissingPack(const char* tour, int32_t course) {
  char text[256];
  if (course < 0) tvStr_Format(std::span<char>(text), "Data not downloaded - please download tour '%s'", tour);
  else tvStr_Format(std::span<char>(text), "Data not downloaded - please download tour '%s' %i", tour, course);
  Plat_ShowAlert(tvGameText(kAlertTitle), text, "OK", nullptr);
}

// Turns the choices in the block into a match: the debug setup, the shared match values and the
// players are filled first, and the screen switch comes last so that the next screen finds them
// complete.
void Start(int32_t* w, bool teeOnly) {
  const int32_t hole = w[kDbgHole];
  // With all courses or all tours chosen, the missing number is worked out from the hole, then
  // from its course.
  const int32_t course = Course(w[kDbgCourse]) ? w[kDbgCourse] : FindCourseOfHole(hole);
  const int32_t tour = Tour(w[kDbgTour]) ? w[kDbgTour] : TourOfCourse(course);
  // A missing pack stops the start only while the update state is 0; in other states the match
  // goes ahead.
  if (PackMissing(course) && tvUpdate_GetState() == 0) {
    AlertMissingPack(TourName(tour), -1);
    return;
  }
  OpenClanChatIfAllowed();
  DebugMatchSetup& s = tvDebugMatch;
  // Clears what an earlier start left, such as the level and shot type, which are set in golden
  // mode only.
  s = {};
  s.debugMatch = 1;
  s.mode = w[kDbgMode];
  s.tour = tour;
  s.hole = hole;
  s.pin = w[kDbgPin];
  s.tee = w[kDbgTee];
  s.teeOnly = teeOnly ? 1 : 0;
  MatchValues& m = tvMatch;
  m.holeId = hole;
  // The list is emptied before the append, so it holds just this one hole.
  m.holeListCount = 0;
  tvMatch_AppendHole(m, hole);
  m.holesPlayed = 0;
  m.tour = tour;
  m.realtimeMatch = 0;
  for (int32_t p = 0; p < 2; ++p) {
    // Texts 134 and 135 name the two players.
    tvStr_Assign(&tvMatchPlayers[p].name, tvGameText(kPlayerNames + p));
    tvMatchPlayers[p].look = {-1, -1, -1, -1, -1, -1};
  }
  SetWord(kShotGlobals, kShotGlobalsTour, tour);
  int32_t target = kHoleContent;
  if (s.mode == kModeGolden) {
    s.gameType = kTypeGolden;
    // The free level becomes level 1 with shot type 0. Classic is level 1 and pro is level 2, both
    // with shot type 1, so the shot type is what tells free from classic.
    s.level = std::max(1, w[kDbgLevel]);
    s.shotType = w[kDbgLevel] > 0 ? 1 : 0;
    m.difficulty = s.level;
    m.shotType = s.shotType;
    target = kGoldenHoleSelect;
  } else if (s.mode == kModeTournament) {
    s.gameType = kTypeTournament;
  } else {
    s.gameType = kTypePassAndPlay;
  }
  m.matchMode = s.gameType;
  SetWord(kMatchModeState, 0, s.gameType);
  tvState_RequestSwitch(0, target);
}

// Mode, level and number fields start afresh on each visit, while tour, course, tee and pin are
// taken as the block holds them.
void Enter(int32_t* w) {
  tvObj_Show(kDbgInput, 1.0f);
  const char* arrows[] = {"<", ">"};
  for (size_t i = 0; i < std::size(kDbgArrowTexts); ++i) SetText(kDbgArrowTexts[i], arrows[i % 2]);
  // Mode and level must be set before KeepHole, because HoleQualifies reads them.
  w[kDbgMode] = kModePassAndPlay;
  w[kDbgLevel] = 0;
  KeepHole(w);
  ShowHole(w);
  ShowTour(w);
  ShowCourse(w);
  Text(kDbgStartText, kStartText);
  SetText(kDbgTeeOnlyText, "Play Tee Only");
  SetCounted(kDbgTeeText, "Tee %i", w[kDbgTee]);
  SetCounted(kDbgPinText, "Pin %i", w[kDbgPin]);
  SetText(kDbgModeText, "Pass And Play");
  SetText(kDbgLevelText, "Free");
  SetText(kDbgDownloadText, "Download All");
  SetText(kDbgArtText, "Art test");
  for (int32_t id : {kDbgDownload, kDbgArtTest, kDbgModeButton}) Show(id, true);
  Show(kDbgLevelButton, false);
  for (int32_t id : {kDbgFieldA, kDbgFieldB}) Show(id, Acting());
  SetText(kDbgFieldAText, "");
  SetText(kDbgFieldBText, "");
  // The numbers stay at -1 until a field has been read, which keeps an entered 0 apart from no
  // entry.
  w[kDbgNumberA] = w[kDbgNumberB] = -1;
  w[kDbgField] = 0;
}

void FollowDownload(int32_t* w) {
  if (!w[kDbgDownloadOpen]) return;
  if (FollowPackDownload(&w[kDbgDownloadFailed])) {
    w[kDbgDownloadOpen] = 0;
    SetText(kDbgDownloadText, "Done!");
  }
}

// A click opens the platform's text entry for one field, and kDbgField remembers which (1 or 2, 0
// for none) until a later update finds the entry finished.
void FollowField(int32_t* w) {
  if (Clicked(kDbgFieldAButton) || Clicked(kDbgFieldBButton)) {
    w[kDbgField] = Clicked(kDbgFieldAButton) ? 1 : 2;
    char number[16];
    tvStr_Format(std::span<char>(number), "%i", w[kDbgField]);
    Plat_OpenTextEntry(number, kFieldMaxLength, w[kDbgField] == 1 ? kDbgFieldAText : kDbgFieldBText, 0, 0,
                       kFieldFontSize, 0, "");
  }
  if (!w[kDbgField]) return;
  char text[kFieldMaxLength + 4] = {};
  // A hidden keyboard ends the entry as well, so a dismissed one does not leave the field open.
  const bool done = Plat_ReadTextEntry(text, sizeof text) != 0 || Plat_IsKeyboardHidden();
  const int32_t object = w[kDbgField] == 1 ? kDbgFieldAText : kDbgFieldBText;
  if (!done) return;
  SetText(object, text);
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
  // Text without a leading number is stored as 0, and "12x" as 12.
  w[w[kDbgField] == 1 ? kDbgNumberA : kDbgNumberB] = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  w[kDbgField] = 0;
}

// Back and the start buttons return at once, so no other click changes the choices in the same
// update. The remaining buttons are independent tests.
void Update(int32_t* w) {
  if (Clicked(kDbgBack) && w[kDbgBackBlocked] == 0) {
    RequestScreen(kEventCardsScreen);
    return;
  }
  if (Clicked(kDbgStart) || Clicked(kDbgTeeOnly)) {
    // The choice is tested again before it is used, and both buttons share this path with only the
    // tee flag differing.
    if (HoleQualifies(w, w[kDbgHole])) Start(w, Clicked(kDbgTeeOnly));
    return;
  }
  // The tee runs 0, 1, 2 and back to 0; the pin below runs 0 to 3.
  if (Clicked(kDbgTeeButton)) SetCounted(kDbgTeeText, "Tee %i", w[kDbgTee] = (w[kDbgTee] + 1) % 3);
  if (Clicked(kDbgPinButton)) SetCounted(kDbgPinText, "Pin %i", w[kDbgPin] = (w[kDbgPin] + 1) % 4);
  // Set by changes that can make the current hole unfit. KeepHole then runs once, after all of
  // them are in place.
  bool holes = false;
  if (Clicked(kDbgModeButton)) {
    static constexpr const char* kNames[] = {"Pass And Play", "Tournament", "Golden Shot"};
    // Modes run 4, 5, 6 and back to 4. A value outside that range also becomes 4, so the name
    // index below stays within 0 to 2.
    w[kDbgMode] = w[kDbgMode] >= kModeGolden || w[kDbgMode] < kModePassAndPlay ? kModePassAndPlay : w[kDbgMode] + 1;
    SetText(kDbgModeText, kNames[w[kDbgMode] - kModePassAndPlay]);
    Show(kDbgLevelButton, w[kDbgMode] == kModeGolden);
    holes = true;
  }
  if (Clicked(kDbgLevelButton)) {
    static constexpr const char* kLevels[] = {"Free", "Premium Classic", "Premium Pro"};
    // Clamped before the step, so a stray level still gives a valid index: 7 counts as 2 and
    // becomes 0.
    w[kDbgLevel] = (std::clamp(w[kDbgLevel], 0, 2) + 1) % 3;
    SetText(kDbgLevelText, kLevels[w[kDbgLevel]]);
    holes = true;
  }
  for (const auto& [button, direction] : {std::pair{kDbgTourNext, 1}, std::pair{kDbgTourPrev, -1}})
    if (Clicked(button)) StepTour(w, direction), ShowTour(w), ShowCourse(w), holes = true;
  for (const auto& [button, direction] : {std::pair{kDbgCourseNext, 1}, std::pair{kDbgCoursePrev, -1}})
    if (Clicked(button)) StepCourse(w, direction), ShowCourse(w), holes = true;
  // StepHole already lands on a qualifying hole or on 0, so the check through KeepHole is not
  // asked for.
  for (const auto& [button, direction] : {std::pair{kDbgHoleNext, 1}, std::pair{kDbgHolePrev, -1}})
    if (Clicked(button)) StepHole(w, direction), ShowHole(w);
  if (Clicked(kDbgArtTest)) {
    // The hole is set without touching the course or slot. If a course is chosen that doesn't hold
    // it there, the next KeepHole replaces it.
    w[kDbgHole] = kDbgArtHole;
    ShowHole(w);
  }
  if (holes) {
    KeepHole(w);
    ShowHole(w);
  }
  FollowDownload(w);
  // A new download waits until the menu's own is finished and no other packs are counted as
  // downloading.
  if (Clicked(kDbgDownload) && !w[kDbgDownloadOpen] && tvBundleDownload.packCount <= 0) {
    for (int32_t pack = 1; pack <= kPacks; ++pack) {
      // Every pack from 1 to 49 is marked in both places before the single start call that follows
      // the loop.
      tvUpdate_SetBundleWanted(pack, 1);
      WantBundle(pack);
    }
    StartBundleDownload(kPackDownloadKind, 0);
    w[kDbgDownloadOpen] = 1;
    w[kDbgDownloadFailed] = 0;
    SetText(kDbgDownloadText, "GETTING!!");
  }
  FollowField(w);
}

void DebugMenu(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kDbgWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter(w);
  if (HandlerPhase == kPhaseUpdate && Acting()) Update(w);
  if (HandlerPhase == kPhaseExit) {
    // An entry still open is closed on the way out, so that it does not stay over the next screen.
    if (w[kDbgField]) Plat_CloseTextEntry();
    w[kDbgField] = 0;
    tvObj_Show(kDbgInput, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- Picker 1289 ----

void PickerList(int32_t* w) {
  // The list is rebuilt flat, course by course in the tour's order. Empty hole entries are
  // skipped, a hole found in two courses appears twice, and holes past kPickerMaxHoles are left
  // out.
  w[kPickerCount] = 0;
  w[kPickerCursor] = 0;
  if (const TourRow* tour = Tour(w[kPickerTour]))
    for (int32_t c : tour->courses)
      if (const CourseRow* course = Course(c))
        for (int32_t hole : course->holes)
          if (hole != 0 && w[kPickerCount] < kPickerMaxHoles) w[kPickerHoles + w[kPickerCount]++] = hole;
  // The first hole is chosen, or 0 for an empty list, which also leaves the name blank.
  w[kPickerHole] = w[kPickerCount] > 0 ? w[kPickerHoles] : 0;
  SetText(18960, TourName(w[kPickerTour]));
  const HoleRow* hole = Hole(w[kPickerHole]);
  SetText(kDbgHoleText, hole ? tvStr_Text(&hole->name) : "");
}

void PickerStepTour(int32_t* w, int32_t direction) {
  const int32_t n = RowCount(tvTours.tours) - 1;  // named tours run 1..n
  if (n < 1) return;
  for (int32_t i = 1; i <= n; ++i) {
    // Tours count from 1, so the number is shifted to 0-based for the wrap and back: with five
    // tours, going back from 1 gives -1, then 4, then tour 5.
    const int32_t t = ((w[kPickerTour] - 1 + direction * i) % n + n) % n + 1;
    if (Tour(t) && Named(Tour(t)->name)) {
      w[kPickerTour] = t;
      break;
    }
  }
  // The holes are listed again even when no other named tour was found, which puts the cursor back
  // at the first.
  PickerList(w);
}

void Picker(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kPickerWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kDbgInput, 1.0f);
    w[kPickerTour] = 1;
    PickerList(w);
    Text(kDbgStartText, kStartText);
    SetText(kDbgTeeOnlyText, "Not Used");
    SetText(kDbgPinText, "prev Tour");
    // The picker shares its objects with the debug menu, so the buttons it has no use for are
    // hidden on entry.
    for (int32_t hidden : {kDbgLevelButton, kDbgModeButton, kDbgDownload, kDbgArtTest, kDbgFieldA, kDbgFieldB})
      Show(hidden, false);
    Show(kDbgStart, true);
    w[kPickerFlag] = 1;
  }
  if (HandlerPhase == kPhaseUpdate && Acting()) {
    // The block on the back button is read from the debug menu's own block, so one word governs
    // both screens.
    if (Clicked(kDbgBack) && Word(kDebugMenu, kDbgBackBlocked) == 0) {
      RequestScreen(kEventCardsScreen);
    } else if (Clicked(kDbgStart)) {
      const int32_t course = FindCourseOfHole(w[kPickerHole]);
      // The same rule as in Start: a missing pack is refused only while the update state is 0.
      if (!PackMissing(course) || tvUpdate_GetState() != 0) {
        // The tour match of the tours screen.
        SetWord(kShotGlobals, kShotGlobalsTour, w[kPickerTour]);
        SetWord(kMatchModeState, 0, kTourMatchMode);
        SetWord(kShotGlobals, kShotGlobalsKind, kTourMatchMode);
        tvMatch.tour = w[kPickerTour];
        tvMatch.holeId = w[kPickerHole];
        RequestScreen(kMatchStartRoom);
      } else {
        AlertMissingPack(TourName(w[kPickerTour]), course);
      }
    } else if (Clicked(kDbgHolePrev)) {
      // This button steps to the next tour here, and the pin button, relabelled on entry, steps to
      // the previous one.
      PickerStepTour(w, 1);
    } else if (Clicked(kDbgPinButton)) {
      PickerStepTour(w, -1);
    } else if (Clicked(kDbgHoleNext) && w[kPickerCount] > 0) {
      // Wraps from the last hole to the first; the count test above also keeps the remainder from
      // dividing by zero.
      w[kPickerCursor] = (w[kPickerCursor] + 1) % w[kPickerCount];
      w[kPickerHole] = w[kPickerHoles + w[kPickerCursor]];
      const HoleRow* hole = Hole(w[kPickerHole]);
      SetText(kDbgHoleText, hole ? tvStr_Text(&hole->name) : "");
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kDbgInput, 0.0f);
    w[kPickerFlag] = 0;
  }
  tvState_RunChildren(id);
}

constexpr PanelRow kPanel[] = {
    {kDebugPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kDbgRoot}, 0, 0, 0,
     PanelDim::kLayer0, kDbgRoot, {{kDbgInput, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
}  // namespace debugmenu

// Block sizes are given in bytes, four to a word. The two handlers are added before the panel, so
// they stay declared even if the panel is refused.
void DebugMenu_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(kDebugMenu, debugmenu::DebugMenu, kDbgWords * 4));
  out.push_back(tvHandler_Decl(kDebugPicker, debugmenu::Picker, kPickerWords * 4));
  if (!tvPanel_BuildDecls("debug panel", debugmenu::kPanel, out)) tvLog_Printf("debug menu: panel refused");
}
#else
// An empty version lets callers declare the menu without testing the build option themselves.
void DebugMenu_Decls(std::vector<HandlerDecl>&) {}
#endif
