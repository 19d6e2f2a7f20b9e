// Practice: the screen 1281 in its panel 1280, the tour pager 1283 and the hole starter 1285.
#include "screens/tours/practice.h"
#include "screens/tours/tours.h"

#include "engine/log.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/achievements.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"
#ifdef TV_DEBUG_TOOLS
#include "screens/home/debugmenu.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace practice {
using stateblock::Clicked;
using stateblock::F;
using stateblock::RequestPopup;
using stateblock::RequestScreen;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Show;
using stateblock::Text;
using stateblock::Word;

constexpr int32_t kEventCardsScreen = 1124;
constexpr int32_t kToursScreen = 1231, kToursDownloadFailed = 10;
constexpr int32_t kHoleContent = 2137;
constexpr int32_t kMatchModeState = 972;
constexpr int32_t kPracticeMatchMode = 8;
constexpr int32_t kPlayerNameText = 134;  // 135 the second player
constexpr int32_t kLockedText = 697, kLabelText = 592;
constexpr int32_t kTrophyIcon = 2;  // the inline trophy icon
constexpr int32_t kTourAchievementGroup = 2;
// Tours 0, 1 and 2 need no achievement; see PracticeTourOpen.
constexpr int32_t kAlwaysOpenTours = 3;
constexpr int32_t kPackDownloadKind = 2;
constexpr int32_t kCardCurve = 43;
constexpr int32_t kFirstCourses = 3, kHoleSlots = 9, kPracticeMinPar = 4;
constexpr int32_t kProgressValueWord = 4;

template <class Row>
int32_t RowCount(const GameTable<Row>& t) {
  // The smaller of the stated count and the rows really held, never below 0: a count of 40 over 32
  // rows gives 32. An index under this result is therefore inside the vector too.
  return std::clamp<int32_t>(t.count, 0, static_cast<int32_t>(t.rows.size()));
}
// Tour 0 is a valid tour, while the course and hole lookups below begin at 1, so a 0 in a course
// or hole slot comes back as null and is passed over.
const TourRow* Tour(int32_t t) { return t >= 0 && t < RowCount(tvTours.tours) ? tvTours.tours.Get(t) : nullptr; }
const CourseRow* Course(int32_t c) {
  return c >= 1 && c < RowCount(tvGameData.courses) ? tvGameData.courses.Get(c) : nullptr;
}
const HoleRow* Hole(int32_t h) { return h >= 1 && h < RowCount(tvGameData.holes) ? tvGameData.holes.Get(h) : nullptr; }

void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}
bool UpdaterDone(int32_t s) { return s == kUpdateNothing || s == kUpdateStaged; }

int32_t* List() { return tvHandler_StateAtLeast(kPracticeListId, kPrListWords); }
int32_t* RowBlock(int32_t row) { return row > 0 ? tvHandler_StateAtLeast(row, kPrRowWords) : nullptr; }
// A card's progress bar keeps its value in word 4 of its own (shorter) block.
int32_t* BarBlock(int32_t bar) { return bar > 0 ? tvHandler_StateAtLeast(bar, kProgressValueWord + 1) : nullptr; }
// Gives 0 when the pager has no block, so the layout falls back to an unscrolled view of no width.
float PagerFloat(int32_t word) {
  const int32_t* p = tvHandler_StateAtLeast(kPracticePager, kPagerWords);
  return p ? F(p, word) : 0.0f;
}

// ---- Which tours are open and which holes a tour offers ----

bool HoleQualifies(int32_t hole) {
  const HoleRow* row = Hole(hole);
  return row && row->par >= kPracticeMinPar;
}

// The course ids among the tour's first three that hold a hole of Par above 3 (a course
// named twice counts twice, as the pick weighs it).
int32_t PlayableCourses(const TourRow& tour, int32_t* out) {
  // The caller's array needs room for kFirstCourses ids. With courses 4, 9, 4 where 9 has no
  // fitting hole, out becomes 4, 4 and the result is 2.
  int32_t n = 0;
  for (int32_t k = 0; k < kFirstCourses; ++k) {
    const CourseRow* course = Course(tour.courses[k]);
    if (course && std::any_of(course->holes, course->holes + kHoleSlots, HoleQualifies)) out[n++] = tour.courses[k];
  }
  return n;
}

// ---- The match set-up ----

void SetUpPracticeMatch(int32_t tour, int32_t hole) {
  // The same tour, hole, kind and mode are written twice, to the shared state blocks and to
  // tvMatch, and the two must agree; a change to one needs the same change in the other.
  SetWord(shotglobals::kBlock, shotglobals::kSetUp, 1);
  SetWord(shotglobals::kBlock, shotglobals::kHole, hole);
  SetWord(kMatchModeState, 0, kPracticeMatchMode);
  tvMatchPlayers[0].playerCount = 2;
  SetWord(shotglobals::kBlock, shotglobals::kPracticeClear, 0);
  for (int32_t p = 0; p < 2; ++p) {
    tvStr_Assign(&tvMatchPlayers[p].name, tvGameText(kPlayerNameText + p));
    // Both seats get the id "0" and the user's own trophy total, as there is no second account
    // behind a practice match.
    tvStr_SafeCopy(std::span<char>(tvMatchSync.playerIds[p]), "0");
    tvMatchSync.trophies[p] = tvUser.totalTrophies;
  }
  SetWord(shotglobals::kBlock, shotglobals::kKind, shotglobals::kPracticeKind);
  SetWord(shotglobals::kBlock, shotglobals::kTour, tour);
  // The match flow reads the same set-up from the match values.
  MatchValues& m = tvMatch;
  m.localSeat = 0;
  m.realtimeMatch = 0;
  m.replayActive = 0;
  m.holeId = hole;
  // Cleared before the append, so the list holds this one hole and none from an earlier match.
  m.holeListCount = 0;
  tvMatch_AppendHole(m, hole);
  m.holesPlayed = 0;
  m.tour = tour;
  m.matchType = shotglobals::kPracticeKind;
  m.matchMode = kPracticeMatchMode;
}

// ---- The list (1283) ----

void MarkRow(int32_t row) {
  // The card is not redrawn here: LayOutRows sees the flag when it next reaches the row and calls
  // FillCard, which clears it. Row 0, meaning no row, is ignored.
  if (int32_t* r = RowBlock(row)) r[kPrRowRefresh] = 1;
}

// The row that shows the position, 0 none.
int32_t RowShowing(const int32_t* list, int32_t position) {
  // Relies on the position FillCard last stored in each row. A tour scrolled out of the window has
  // no row of its own, hence the 0.
  for (int32_t k = 0; k < list[kPrListRowCount]; ++k)
    if (const int32_t* r = RowBlock(list[kPrListRows + k]); r && r[kPrRowShown] == position) return list[kPrListRows + k];
  return 0;
}
int32_t PositionOf(const int32_t* list, int32_t tour) {
  for (int32_t q = 0; q < list[kPrListCount]; ++q)
    if (list[kPrListTours + q] == tour) return q;
  return -1;
}

// Run on entering. It collects the card objects under the holder and the tours on offer as two
// separate lists; LayOutRows pairs them up as the pager scrolls, so there may be far more tours
// than cards. The first three words record where each array begins within the block.
void BuildList(int32_t* list) {
  list[kPrListRowsAt] = kPrListRows;
  list[kPrListToursAt] = kPrListTours;
  list[kPrListOpenAt] = kPrListOpen;
  list[kPrListRowCount] = 0;
  const GuiObject* holder = tvGui_Object(kPracticeCards);
  // The guard ends the walk after 256 steps, so a sibling chain that loops back on itself cannot
  // hang the screen.
  for (int32_t c = holder ? holder->firstChild : -1, guard = 0; c >= 0 && guard < 256; ++guard) {
    if (list[kPrListRowCount] >= kPrListMaxRows) {
      tvLog_Printf("practice: more than %d card rows, the rest left out", kPrListMaxRows);
      break;
    }
    list[kPrListRows + list[kPrListRowCount]++] = c;
    // Marked even if the row already shows the right position, since the trophies or the lock may
    // have changed since the last visit.
    MarkRow(c);
    const GuiObject* o = tvGui_Object(c);
    c = o ? o->nextSibling : -1;
  }
  list[kPrListCount] = 0;
  // Tours without a table row are skipped and leave no gap, so a position in this list is not a
  // tour id. The open flag is worked out once here and holds until the list is built again.
  for (int32_t tour : tvTours.offeredTours) {
    if (!Tour(tour)) continue;
    if (list[kPrListCount] >= kPrListMaxTours) {
      tvLog_Printf("practice: more than %d tours, the rest left out", kPrListMaxTours);
      break;
    }
    list[kPrListTours + list[kPrListCount]] = tour;
    list[kPrListOpen + list[kPrListCount]] = PracticeTourOpen(tour) ? 1 : 0;
    ++list[kPrListCount];
  }
  // While the updater is still at work the pending tour is kept, so a download begun on an earlier
  // visit can still lead to its hole. With the updater idle or staged, a leftover is dropped and
  // no hole starts unasked.
  if (UpdaterDone(tvUpdate_GetState())) list[kPrListPending] = 0;
}

// The tour must have a row in the table, as it is used unchecked; LayOutRows tests that first.
// Cards are reused for other tours, so each part is set both ways here, shown or hidden, filled or
// emptied, or the previous tour's look would remain.
void FillCard(int32_t* r, int32_t position, int32_t tour, bool open, bool pending) {
  const TourRow& t = *Tour(tour);
  r[kPrRowRefresh] = 0;
  r[kPrRowShown] = position;
  // The button's radio value is the position in the list, not the tour id.
  if (int32_t* button = r[kPrRowButton] > 0 ? tvButton_Words(r[kPrRowButton]) : nullptr) button[kBtnRadioValue] = position;
  Text(r[kPrRowTitle], t.textId);
  const char* icon = tvStr_Text(&t.icon);
  const int32_t texture = std::strlen(icon) >= 4 ? tvTex_FindByName(icon) : -1;
  if (texture >= 0 && r[kPrRowImage] > 0) {
    tvObj_SetImage(r[kPrRowImage], texture);
    // The image takes the texture's own size, because the tour shown before may have had an icon
    // of other dimensions.
    tvPlace_SetWidth(r[kPrRowImage], static_cast<float>(GetTextureDimension(texture, 0)));
    tvPlace_SetHeight(r[kPrRowImage], static_cast<float>(GetTextureDimension(texture, 1)));
    Show(r[kPrRowImage], true);
    Show(r[kPrRowName], false);
  } else {
    SetText(r[kPrRowName], tvStr_Text(&t.name));
    Show(r[kPrRowName], true);
    Show(r[kPrRowImage], false);
  }
  for (int32_t word : {kPrRowTextA, kPrRowTextB, kPrRowTextC}) SetText(r[word], "");
  if (open) SetText(r[kPrRowLock], "");
  else Text(r[kPrRowLock], kLockedText);
  char trophies[256];
  const int32_t count = tvUser_TourTrophies(tour);
  tvStr_Format(std::span<char>(trophies), "%s%i/%i", InlineIconText(kTrophyIcon), count, std::max(t.trophiesMax, 0));
  SetText(r[kPrRowTrophies], trophies);
  Text(r[kPrRowLabel], kLabelText);
  Show(r[kPrRowProgress], pending);
}

// The card's press: the tour's missing packs start downloading, or with none the hole starts.
void CardPressed(int32_t* list, int32_t* r, int32_t tour) {
  SetWord(shotglobals::kBlock, shotglobals::kTour, tour);
  if (BundleDownloadRunning()) return;  // another download runs: the press only selects the tour
  int32_t missing = 0;
  for (int32_t pack : TourMissingPacks(*Tour(tour), false)) {
    // A pack already requested is neither requested again nor counted as missing.
    if (BundleRequested(pack)) continue;
    WantBundle(pack);
    ++missing;
  }
  if (missing == 0) {
    StartPracticeHole(tour);
    return;
  }
  StartBundleDownload(kPackDownloadKind, 0);
  // LayOutRows tests this flag right after the press, and the pending tour is set by then, so the
  // card is refilled in the same pass with its progress bar showing.
  r[kPrRowRefresh] = 1;
  if (int32_t* bar = BarBlock(r[kPrRowProgress])) SetF(bar, kProgressValueWord, 0.0f);
  list[kPrListPending] = tour;
}

// The pending tour's download: progress on its card; once in, the hole starts by itself.
void FollowPending(int32_t* list) {
  const int32_t tour = list[kPrListPending];
  if (tour == 0) return;
  // Row 0 means the card is scrolled out of sight. The download is followed all the same; just the
  // bar and the redraw are left out.
  const int32_t row = RowShowing(list, PositionOf(list, tour));
  if (BundleDownloadRunning()) {
    const int32_t s = tvUpdate_GetState();
    // A negative state is a failure. The word in the tours screen's block marks it as reported: if
    // it is already set, FailBundleDownload is not called again, and without a block the failure
    // is reported directly.
    if (s < 0) {
      int32_t* tours = tvHandler_StateAtLeast(kToursScreen, kToursDownloadFailed + 1);
      if (!tours || tours[kToursDownloadFailed] == 0) {
        if (tours) tours[kToursDownloadFailed] = 1;
        FailBundleDownload(s);
      }
      list[kPrListPending] = 0;  // a failed download starts nothing
      if (row) MarkRow(row);
      return;
    }
    if (!UpdaterDone(s)) {
      ReportBundleDownloadStart();
      if (const int32_t* r = RowBlock(row))
        if (int32_t* bar = BarBlock(r[kPrRowProgress])) SetF(bar, kProgressValueWord, tvUpdate_Progress().progress.load());
      return;
    }
    // Reached with the updater done but the download still marked as running: it is closed off
    // before the hole starts. If it was no longer running and did not fail, control falls through
    // to the same start below.
    CompleteBundleDownload();
  } else if (tvUpdate_GetState() < 0) {
    list[kPrListPending] = 0;  // failed elsewhere: nothing to start
    return;
  }
  // Cleared before the start, otherwise the next update would start another hole for the same
  // tour.
  list[kPrListPending] = 0;
  if (row) MarkRow(row);
  StartPracticeHole(tour);
}

// Places a few card rows over a longer list of tours. For a view of 1000 and, say, a pitch of 400,
// a scroll of -900 gives a left edge of 900 - 500 = 400 and a first position of 1. At scroll 0 the
// edge is -500, the floor is -2, and the first position is held at 0.
void LayOutRows(int32_t* list) {
  const float view = PagerFloat(kPagerViewWidth);
  const float scroll = PagerFloat(kPagerScrollX);
  const float half = view * 0.5f;
  const int32_t listed = std::clamp(list[kPrListCount], 0, kPrListMaxTours);
  SetF(list, kPrListPitch, kPracticePitch);
  SetF(list, kPrListHalfView, half);
  // One view plus a pitch for each tour after the first lets the last card scroll to the middle:
  // three tours at that pitch give 1000 + 800 = 1800. An empty list would come out narrower than
  // the view, hence the max.
  if (int32_t* pager = tvHandler_StateAtLeast(kPracticePager, kPagerWords))
    SetF(pager, kPagerContentWidth, std::max(view, view + kPracticePitch * static_cast<float>(listed - 1)));
  const float edge = -scroll - half;
  SetF(list, kPrListLeftEdge, edge);
  const float first = std::floor(edge / kPracticePitch);
  list[kPrListFirst] = first > 0.0f ? static_cast<int32_t>(std::min(first, static_cast<float>(kPrListMaxTours))) : 0;
  // Comes before the rows are drawn, so a card it marks is refilled in this same pass.
  FollowPending(list);
  const int32_t rows = std::clamp(list[kPrListRowCount], 0, kPrListMaxRows);
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t q = list[kPrListFirst] + k;
    // The rows form a ring. With 5 rows and first position 3, positions 3 to 7 use slots 3, 4, 0,
    // 1, 2; moving on to first position 4 gives slot 3 the new position 8, and the other four keep
    // their cards unfilled. With no rows the loop does not run, so the remainder never divides by
    // 0.
    const int32_t row = list[kPrListRows + q % rows];
    int32_t* r = RowBlock(row);
    if (!r) continue;
    if (r[kPrRowShown] != q) r[kPrRowRefresh] = 1;
    if (q >= listed) {
      Show(row, false);
      continue;
    }
    const int32_t tour = list[kPrListTours + q];
    if (!Tour(tour)) {  // the tables changed under the list
      Show(row, false);
      continue;
    }
    const bool open = list[kPrListOpen + q] != 0;
    // A press on a locked card starts nothing. It is handled before the refill, so the card's new
    // state shows at once.
    if (r[kPrRowButton] > 0 && Clicked(r[kPrRowButton]) && open) CardPressed(list, r, tour);
    if (r[kPrRowRefresh] != 0) FillCard(r, q, tour, open, list[kPrListPending] == tour);
    Show(r[kPrRowTextA], r[kPrRowProgress] <= 0 || tvObj_IsVisible(r[kPrRowProgress]) == 0.0f);
    // Card q sits half a view plus q pitches along, so a scroll of -q pitches brings it to the
    // middle, where its distance is 0.
    const float x = half + kPracticePitch * static_cast<float>(q);
    const float s = PracticeCardScale(std::fabs(x + scroll - view * 0.5f));
    const GuiObject* o = tvGui_Object(row);
    if (o && o->firstChild >= 0) {
      tvPlace_SetX(o->firstChild, x);
      tvObj_SetScale(o->firstChild, s, s, 1.0f);
    }
    Show(row, true);
  }
}

// ---- The screen (1281) ----

void Screen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPracticeScreenWords);
  // Read once, so all the tests below go by the same phase.
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  // The record laid over these words has the width as its first float. The pager's view width is
  // set here, ahead of UpdatePracticeTourList, so the cards are laid out for the new size in the
  // same pass.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kPracticeScreenSize))) {
    const float width = F(w, kPracticeScreenSize);
    tvPlace_SetX(kPracticeOffset, -width * 0.5f);
    tvPlace_SetWidth(kPracticeTouch, width);
    if (int32_t* pager = tvHandler_StateAtLeast(kPracticePager, kPagerWords)) SetF(pager, kPagerViewWidth, width);
  }
  if (phase == kPhaseEnter) {
    tvObj_Show(kPracticeRoot, 1.0f);
    w[kPracticeFailReported] = 0;
  }
  if (phase == kPhaseUpdate) {
    // The card group's selection; a list without a button block has none.
    const int32_t* cards = tvHandler_StateAtLeast(kPracticeCards, kCardGroupSelection + 1);
    // Back goes first. The notice's close button counts only while the card group has no
    // selection, a negative value, and it also resets the flag that FollowPackDownload is given
    // below.
    if (Clicked(kPracticeBack)) {
      RequestScreen(kEventCardsScreen);
    } else if ((!cards || cards[kCardGroupSelection] < 0) && Clicked(kPracticeNoticeClose)) {
      RequestPopup(0);
      w[kPracticeFailReported] = 0;
    }
  }
  if (phase == kPhaseExit) tvObj_Show(kPracticeRoot, 0.0f);
  // The list is declared without a handler function of its own, so it does its work through this
  // call, in each phase after creation.
  UpdatePracticeTourList();
  if (phase != kPhaseExit) FollowPackDownload(&w[kPracticeFailReported]);
  tvState_RunChildren(id);
}

// ---- Panels ----

constexpr PanelRow kPanels[] = {
    // Opens from closed on every visit; no cover time, so it never greys.
    {kPracticePanelId, kScreenHostId, 0.5f, 0.0f, PanelMotion::kScale, kPanelCurveScale, {kPracticeBody}, 0, 0, 0,
     PanelDim::kFirstChild, kPracticeBody, {{kPracticeInput, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords, nullptr, true},
#ifdef TV_DEBUG_TOOLS
    // The debug menu's second panel, as its first (1288).
    {kDebugPanelB, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kDbgRoot}, 0, 0, 0,
     PanelDim::kLayer0, kDbgRoot, {{kDbgInput, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
#endif
};

}  // namespace practice

// Beyond the always open tours, one opens through an achievement of group 2 whose tierId is the
// tour's number, once the user's status for it is above 1: tour 5 needs such a row with tierId 5
// and status 2 or more. A negative id is never open.
bool PracticeTourOpen(int32_t tour) {
  if (tour < 0) return false;
  if (tour < practice::kAlwaysOpenTours) return true;
  const auto& rows = tvAchievements.achievements;
  // The same id indexes the achievement table and the user's own list, so the loop stays within
  // the smaller of the two bounds.
  const int32_t n = std::min(practice::RowCount(rows), kAchievementRows);
  for (int32_t id = 1; id < n; ++id) {
    const AchievementRow& a = rows.rows[static_cast<size_t>(id)];
    if (a.groupId == practice::kTourAchievementGroup && a.tierId == tour && tvUser.achievements[id].status > 1)
      return true;
  }
  return false;
}

// The closeness t is 1 in the middle of the view, 0.5 at half a pitch and 0 from one full pitch
// outwards. The curve reshapes it, and its 0 to 1 then maps to a scale of 0.75 to 1.
float PracticeCardScale(float distance) {
  const float t = std::clamp(InverseLerp(distance, kPracticePitch, 0.0f), 0.0f, 1.0f);
  return Lerp(tvObj_EvalAnim(practice::kCardCurve, t), 0.75f, 1.0f);
}

void UpdatePracticeTourList() {
  using namespace practice;
  HandlerScope scope(kPracticeListId);
  int32_t* list = List();
  if (!list) return;
  if (HandlerPhase == kPhaseEnter) BuildList(list);
  if (HandlerPhase == kPhaseUpdate) LayOutRows(list);
}

// Picks a course at random among the playable ones, then a hole among that course's fitting holes.
// Nothing is written until both picks are made, so a false result leaves the previous match set-up
// untouched.
bool StartPracticeHole(int32_t tour) {
  using namespace practice;
  HandlerScope scope(kPracticeHoleId);
  int32_t* w = tvHandler_StateAtLeast(kPracticeHoleId, kPrHoleWords);
  const TourRow* t = Tour(tour);
  if (!w || !t) {
    tvLog_Printf("practice: no tour %d to play", tour);
    return false;
  }
  int32_t courses[kFirstCourses];
  const int32_t n = PlayableCourses(*t, courses);
  if (n == 0) {
    // Never hole 0: a tour without a playable hole starts nothing.
    tvLog_Printf("practice: tour %d has no hole of par above 3 in its first three courses", tour);
    return false;
  }
  // The clamp keeps the index inside the array whatever the random call returns. PlayableCourses
  // looked each id up, so the row fetched next is not null.
  const int32_t course = courses[std::clamp(tvCalc_RandomInt(n), 0, n - 1)];
  const CourseRow& c = *Course(course);
  int32_t holes[kHoleSlots];
  int32_t m = 0;
  for (int32_t hole : c.holes)
    if (HoleQualifies(hole)) holes[m++] = hole;
  // m is at least 1, because PlayableCourses kept this course by the same HoleQualifies test; with
  // m at 0 the clamp's bounds would cross.
  const int32_t hole = holes[std::clamp(tvCalc_RandomInt(m), 0, m - 1)];
  w[kPrHoleTour] = tour;
  w[kPrHoleCourse] = course;
  w[kPrHoleHole] = hole;
  // The set-up is written before the switch is requested, so the hole and tour are in place when
  // the match content comes up.
  SetUpPracticeMatch(tour, hole);
  tvState_RequestSwitch(kMatchRootStateId, kHoleContent);
  return true;
}

void Practice_Decls(std::vector<HandlerDecl>& out) {
  using namespace practice;
  out.push_back(tvHandler_Decl(kPracticeScreenId, Screen, kPracticeScreenWords * 4u));
  // The list and the hole starter have no handler function. They are declared so that their blocks
  // exist with the full size in bytes, and the functions above work on them by id.
  out.push_back(tvHandler_Decl(kPracticeListId, nullptr, kPrListWords * 4u));
  out.push_back(tvHandler_Decl(kPracticeHoleId, nullptr, kPrHoleWords * 4u));
  if (!tvPanel_BuildDecls("practice panels", kPanels, out)) tvLog_Printf("practice: panels refused");
}
