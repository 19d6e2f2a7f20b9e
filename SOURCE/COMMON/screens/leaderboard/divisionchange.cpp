// The division change screens: panels 1313 and 1315, the promotion celebration 1314, the
// division change screen 1316 and its ladder 1318. Both screens are timelines of time
// windows over one clock, driven in the update pass.
#include "screens/leaderboard/divisionchange.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/divisions.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "render/profilepic.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/results.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace divisionchange {
namespace {
using leagueresults::HideOverlayBars;
using leagueresults::ShowDivisionIcon;
using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Text;

// Plays two animated screens in turn: a celebration that swaps the old division's icon, name and
// ribbon for the new one's, then a ladder on which a marker travels from the old row to the new.
// Both take the divisions from league::PreviousLeague and league::CurrentLeague on enter and keep
// their clocks and time windows in their state blocks. An update pass works the windows out from
// the clock, poses the objects and steps the clock last. PromotionLeave leads to the division
// change screen, and ChangeContinue from there to home or to the prize. RunLadderList fills the
// ladder, and PlanMove works out where the marker and the scroll start and end.
constexpr int32_t kHomeScreen = 1118, kInterlude = 1337, kInterludePopup = 10, kInterludeScreen = 11;
constexpr int32_t kChestPopup = 1810, kRewardFlow = 1540, kRewardFlowWord = 3;
constexpr int32_t kLeagueCategory = 0;

void Play(const char* name, float volume, float pitch) {
  tvSound_PlayEx(tvSound_FindByName(name), 0, 0.0f, volume, pitch);
}

void ShowOwnPicture(int32_t object) {
  // An id shorter than three characters counts as none and gets the default picture.
  if (std::strlen(tvUser.facebookId) >= 3) ShowProfilePictureSlot(0, object);
  else ShowDefaultProfilePicture(object);
}

void ShowDivisionName(int32_t object, int32_t division) {
  // An unknown division leaves the object's old text in place.
  if (const DivisionRow* d = league::FindDivision(division)) Text(object, d->name);
}

// Decides both the continue button's caption in ChangeEnter and the way out in ChangeContinue, so
// the two agree. A missing league has no prize.
bool HasPrize(const LeagueRow* r) { return r && (r->divisionPrizeset > 0 || r->boxId > 0); }

void SetUniformScale(int32_t object, float s) { tvObj_SetScale(object, s, s, 1.0f); }

// ---- The ladder list ----
enum LadderWord : int32_t {
  // kLadderPicture holds the object id of the highlighted row's icon, or 0 while no such row has
  // been filled since the last rebuild.
  kLadderRows = 0, kLadderPoolCount = 6, kLadderFirst = 7, kLadderRebuild = 4, kLadderPicture = 12,
  kLadderPool = 16, kLadderWords = kLadderPool + cliplist::kMaxPoolRows,
};
enum LadderRowWord : int32_t {
  // Apart from kLrItem and kLrDirty, which the pool uses, the words that FillLadderRow reads are
  // the object ids of the row's parts.
  kLrItem = 0, kLrName = 2, kLrCaption = 3, kLrBonusText = 4, kLrRewardText = 5, kLrBonusGroup = 6, kLrBonus = 7,
  kLrIcon = 9, kLrConnector = 10, kLrButton = 11, kLrDirty = 12, kLrWords = 13,
};
constexpr int32_t kLadderCaptionText = 909;

cliplist::Pool LadderPool(int32_t* list) {
  return {list + kLadderPool, std::clamp(list[kLadderPoolCount], 0, cliplist::kMaxPoolRows), kLrItem, kLrDirty};
}

// Carries the list's block and the highlighted division through cliplist::Run's untyped pointer.
// It lives on RunLadderList's stack, so it must not be kept beyond that call.
struct LadderContext {
  int32_t* list;
  int32_t highlight;
};

// Fills a row only when the pool marks it dirty. A row shows either the bonus group with its text
// or the plain reward text; both branches set all three visibilities, because a pool row may have
// shown the other kind before.
void FillLadderRow(void* context, const cliplist::Row& row) {
  if (!row.dirty) return;
  const LadderContext& c = *static_cast<const LadderContext*>(context);
  int32_t* w = row.words;
  const int32_t division = league::LadderDivision(row.item);
  const DivisionRow* d = league::FindDivision(division);
  if (d) Text(w[kLrName], d->name);
  Text(w[kLrCaption], kLadderCaptionText);
  // A bonusCards of 1 means no bonus, so only the part above 1 is passed on: 1.25 passes 0.25. A
  // missing division gives 0, which also keeps it out of the else branch, where d is read without
  // a test.
  const int32_t bonus = d ? DivisionBonusCards(d->bonusCards - 1.0f, 100) : 0;
  if (bonus < 1) {
    if (d) Text(w[kLrRewardText], d->bonusRewardText);
    tvObj_Show(w[kLrBonusGroup], 0.0f);
    tvObj_Show(w[kLrBonusText], 0.0f);
    tvObj_Show(w[kLrRewardText], 1.0f);
  } else {
    Text(w[kLrBonusText], d->bonusRewardText);
    char text[32];
    tvStr_Format(std::span<char>(text), "+%i%%", bonus);
    tvObj_SetText(w[kLrBonus], text, 0);
    tvObj_Show(w[kLrBonusGroup], 1.0f);
    tvObj_Show(w[kLrBonusText], 1.0f);
    tvObj_Show(w[kLrRewardText], 0.0f);
  }
  if (row.item == 0) tvObj_Show(w[kLrConnector], 0.0f);
  ShowDivisionIcon(w[kLrIcon], division);
  // Remembered when the row is filled and cleared only by a rebuild. If the row comes back in
  // another pool slot, the refill stores that slot's icon.
  if (c.highlight != 0 && division == c.highlight) c.list[kLadderPicture] = w[kLrIcon];
}

// ---- The promotion celebration (1314) ----
enum PromotionWord : int32_t {
  kPrClock = 10, kPrTarget = 11, kPrLeaveClock = 12, kPrLeaving = 13, kPrOld = 14, kPrNew = 15, kPrBadgeRow = 16,
  kPrSpin = 17, kPrWindows = 20,  // six windows of 9 words, then the leave window
  // The leave window follows directly on the six: 20 + 6 * 9 = 74, and the block ends at 83.
  // PromotionEnter's loop relies on this.
  kPrLeaveWindow = kPrWindows + 6 * 9, kPrWords = kPrLeaveWindow + 9,
};
// Lies beyond the last window's end at 3.375, so all six run to completion before the clock stops.
constexpr float kPrEnd = 10.0f;
struct WindowTime {
  float start, duration;
};
// Windows overlap and are not sorted by start. Window 3 ends at 0.5 + 1.25 = 1.75, just where
// window 4 starts, so the new division is in place before the pulse begins.
constexpr WindowTime kPrTimes[6] = {{0.0f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.5f, 1.25f}, {1.75f, 1.0f},
                                    {3.0f, 0.375f}};
constexpr int32_t kPrButton = 19936, kPrContinue = 19989, kPrIcon = 19951, kPrName = 19957, kPrRibbon = 19978;
constexpr int32_t kPrPicture = 19974, kPrTrophies = 19979, kPrBadges = 19973, kPrGlow = 19940;
constexpr int32_t kPrFlyEmitters[2] = {19984, 19986};
constexpr int32_t kPrRevealEmitters[4] = {19958, 19960, 19953, 19955};

void ShowPromotionDivision(int32_t division) {
  ShowDivisionIcon(kPrIcon, division);
  ShowDivisionName(kPrName, division);
  SetDivisionRibbon(kPrRibbon, division);
}

// Sums in 64 bits and caps the result, so large counts cannot wrap. Negative counts add nothing:
// 3, -1 and 5 give 8.
int32_t TotalTrophies() {
  int64_t sum = 0;
  for (const TourTrophyRow& t : tvUser.tourTrophies) sum += std::max(t.count, 0);
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Sets the screen up with the old division; the new one is only stored, for window 3 to show at
// its end. A missing league is stored as division 0.
void PromotionEnter(int32_t* w) {
  tvObj_Show(kPrButton, 1.0f);
  HideOverlayBars(1);
  const LeagueRow* previous = league::PreviousLeague();
  const LeagueRow* current = league::CurrentLeague();
  w[kPrOld] = previous ? previous->divisionId : 0;
  w[kPrNew] = current ? current->divisionId : 0;
  ShowDivisionIcon(kPrIcon, w[kPrOld]);
  Text(19946, 916);
  Text(19996, 910);
  ShowDivisionName(kPrName, w[kPrOld]);
  ShowOwnPicture(kPrPicture);
  char text[24];
  tvStr_Format(std::span<char>(text), "%i", TotalTrophies());
  tvObj_SetText(kPrTrophies, text, 0);
  // The row is created here and owned by this screen: the id is kept so that PromotionExit can
  // delete it.
  w[kPrBadgeRow] = BuildUserBadgeRow(kPrBadges);
  SetDivisionRibbon(kPrRibbon, w[kPrOld]);
  SetF(w, kPrClock, 0.0f);
  SetF(w, kPrTarget, kPrEnd);
  // Runs to 6 inclusive, which takes in the leave window behind the six. Forcing them makes the
  // first update apply the starting poses even if the progress left from an earlier visit is the
  // same.
  for (int k = 0; k <= 6; ++k) stateblock::Window(w, kPrWindows + 9 * k)->force = 1;
  SetF(w, kPrLeaveClock, 0.0f);
  w[kPrLeaving] = 0;
  tvObj_Show(kPrGlow, 0.0f);
  tvObj_Show(kPrIcon, 1.0f);
  tvObj_Show(kPrName, 1.0f);
}

// Requests the next screen at once and plays the way out while this one is still being updated.
// The leave window has its own clock from 0, since the main clock may stand anywhere up to 10 when
// the button is clicked.
void PromotionLeave(int32_t* w) {
  stateblock::RequestScreen(kDivisionChange);
  stateblock::Window(w, kPrLeaveWindow)->force = 1;
  w[kPrLeaving] = 1;
  SetF(w, kPrLeaveClock, 0.0f);
  for (int32_t e : kPrFlyEmitters) tvObj_EmitterStart(e);
  tvObj_Show(kPrGlow, 1.0f);
  tvObj_EmitterStart(kPrRevealEmitters[0]);
  tvObj_EmitterStart(kPrRevealEmitters[1]);
  tvObj_Show(kPrIcon, 0.0f);
  tvObj_Show(kPrName, 0.0f);
  tvSound_Play(tvSound_FindByName("reveal01"));
  Play("revealEagle", 1.0f, 2.0f);
  Play("swoosh03", 1.0f, 0.4f);
}

// Updates the six windows first, then poses the objects of those that changed. Steps under p >= 1
// start sounds and emitters, so they count on a finished window no longer reporting a change.
void PromotionWindows(int32_t* w) {
  const float clock = F(w, kPrClock), halfCanvas = tvSettings.canvasWidth / 2.0f;
  TimeWindow* win[6];
  for (int k = 0; k < 6; ++k) {
    win[k] = stateblock::Window(w, kPrWindows + 9 * k);
    tvTween_UpdateWindow(win[k], clock, kPrTimes[k].start, kPrTimes[k].duration);
  }
  if (win[0]->changed) {
    const float p = win[0]->progress;
    SetUniformScale(19945, tvObj_EvalAnim(44, p));
    if (p >= 1.0f) {
      for (int32_t e : kPrFlyEmitters) tvObj_EmitterStart(e);
      Play("swoosh03", 1.0f, 0.75f);
      Play("upgrade", 0.375f, 0.5f);
    }
  }
  if (win[1]->changed) {
    const float p = win[1]->progress;
    SetUniformScale(19948, 0.125f + 0.875f * tvObj_EvalAnim(45, p));
    // The animated progress is Lerp's first argument: the badge drops from -1000 to 0, and the
    // glow moves with it.
    const float y = Lerp(tvObj_EvalAnim(39, p), -1000.0f, 0.0f);
    tvObj_SetPosY(19948, y);
    tvObj_SetPosY(kPrGlow, y);
    tvObj_Show(19948, p > 0.0f ? 1.0f : 0.0f);
  }
  if (win[2]->changed) {
    const float p = win[2]->progress;
    SetUniformScale(19963, tvObj_EvalAnim(43, p));
    tvObj_Show(19948, p > 0.0f ? 1.0f : 0.0f);
  }
  if (win[3]->changed) {
    const float p = win[3]->progress;
    // One and a quarter turns, from 90 to 540 degrees, while the two flying parts close in from
    // 1000 units on either side: at p = 0.25 they stand at 750 and -750.
    tvObj_SetRotZ(19982, Lerp(p, 90.0f, 540.0f));
    tvObj_SetPosX(19983, (1.0f - p) * 1000.0f);
    tvObj_SetPosX(19985, -(1.0f - p) * 1000.0f);
    tvObj_SetPosY(19982, Lerp(tvObj_EvalAnim(43, p), 0.0f, tvPlace_Y(19947)));
    // The reveal, at clock 1.75: the fly emitters give way to the reveal emitters and the glow,
    // and the old division is replaced in the same pass.
    if (p >= 1.0f) {
      tvSound_Play(tvSound_FindByName("reveal01"));
      tvSound_Play(tvSound_FindByName("reveal02"));
      for (int32_t e : kPrFlyEmitters) tvObj_EmitterStop(e);
      for (int32_t e : kPrRevealEmitters) tvObj_EmitterStart(e);
      tvObj_Show(kPrGlow, 1.0f);
      ShowPromotionDivision(w[kPrNew]);
    }
  }
  if (win[4]->changed) {
    const float p = win[4]->progress, c = tvObj_EvalAnim(50, p);
    const float s = 1.0f + 0.5f * c;
    SetUniformScale(19948, s);
    SetUniformScale(kPrGlow, s);
    for (auto set : {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC}) set(19949, 0, 2.0f * c + 1.0f);
    // At p = 0 the layers are left alone. After that they fade one and a half times as fast as the
    // window: p = 0.4 gives 0.4, and they reach 0 at two thirds.
    if (p > 0.0f)
      for (auto set : {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC})
        set(19976, 0, 1.0f - std::min(1.0f, 1.5f * p));
    SetUniformScale(19971, 1.0f + 0.25f * tvObj_EvalAnim(70, p));
  }
  if (win[5]->changed) SetUniformScale(19988, tvObj_EvalAnim(36, win[5]->progress));
  // Comes after the six windows because it moves the same objects as window 3, so its pose is the
  // one that stays.
  if (w[kPrLeaving] != 0) {
    SetF(w, kPrLeaveClock, F(w, kPrLeaveClock) + tvTween_ElapsedTime());
    TimeWindow* leave = stateblock::Window(w, kPrLeaveWindow);
    if (tvTween_UpdateWindow(leave, F(w, kPrLeaveClock), 0.0f, 1.25f)) {
      const float p = leave->progress;
      // Takes up the angle at 540, where window 3 left it, so the turn goes on without a jump. The
      // parts then fly out to half the canvas plus 100, beyond its edges.
      tvObj_SetRotZ(19982, Lerp(p, 540.0f, 990.0f));
      tvObj_SetPosX(19983, p * (100.0f + halfCanvas));
      tvObj_SetPosX(19985, -p * (100.0f + halfCanvas));
      tvObj_SetPosY(19982, Lerp(tvObj_EvalAnim(43, p), tvPlace_Y(19947), 0.0f));
      if (p >= 1.0f)
        for (int32_t e : kPrFlyEmitters) tvObj_EmitterStop(e);
    }
  }
}

void PromotionUpdate(int32_t* w) {
  // Handled before the windows, so the leave window takes its first step in the pass of the click.
  if (Clicked(kPrContinue)) PromotionLeave(w);
  PromotionWindows(w);
  // Wrapped to a cycle of 32. The three objects make 1, -1 and 10 whole turns in it, so the wrap
  // does not show: a spin of 8 gives 90, -90 and 900 degrees.
  const float spin = GetTimeInCycle(F(w, kPrSpin), 32.0f);
  SetF(w, kPrSpin, spin);
  tvObj_SetRotZ(19941, spin * 360.0f / 32.0f);
  tvObj_SetRotZ(19943, -spin * 360.0f / 32.0f);
  tvObj_SetRotZ(19952, 10.0f * spin * 360.0f / 32.0f);
  // Stepped last, so the first update still sees clock 0 and poses the start.
  SetF(w, kPrClock, StepToward(F(w, kPrClock), F(w, kPrTarget)));
}

void PromotionExit(int32_t* w) {
  if (w[kPrBadgeRow] > 0) tvObj_Delete(w[kPrBadgeRow]);
  // Marks the row as deleted, so another exit does not delete the same id again.
  w[kPrBadgeRow] = -1;
  // Takes back the 1 that PromotionEnter added to the bars.
  HideOverlayBars(-1);
  for (int32_t e : kPrFlyEmitters) tvObj_EmitterStop(e);
  for (int32_t e : kPrRevealEmitters) {
    tvObj_EmitterStop(e);
    tvObj_EmitterClear(e);
  }
  tvObj_Show(kPrButton, 0.0f);
}

void RunPromotion(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPrWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) PromotionEnter(w);
  else if (HandlerPhase == kPhaseUpdate) PromotionUpdate(w);
  else if (HandlerPhase == kPhaseExit) PromotionExit(w);
  tvState_RunChildren(id);
}

// ---- The division change screen (1316) ----
constexpr float kMoveStart = 0.5f, kMoveLength = 1.25f, kBadgeLength = 1.5f, kChangeEnd = 3.25f;
constexpr int32_t kChButton = 19997, kChContinue = 20224, kChPicture = 20193, kChBadge = 20206, kChReveal = 20212;
constexpr int32_t kChMarker = 20189, kChGlow = 20203, kChFly = 20217, kChLadderView = 20005, kChRoot = 20000;
constexpr int32_t kChFlyEmitters[2] = {20219, 20221};
constexpr int32_t kChRevealEmitters[2] = {20213, 20215};
constexpr LadderIds kChangeLadder{20038, 20007, kChLadderView};

// Keeps the player's drags off the ladder while ChangeMove sets its scroll. Lifted at the end of
// the move, or after a promotion at the end of the badge.
void BlockLadder(int32_t on) {
  if (int32_t* b = tvButton_Words(kChLadderView)) b[kBtnDisabled] = on;
}

int32_t* LadderBlock() { return tvHandler_StateAtLeast(kDivisionChangeLadder, kLadderWords); }

void RunChangeLadder(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kLadderWords);
  if (!list || HandlerPhase == kPhaseCreate) return;
  const LeagueRow* current = league::CurrentLeague();
  const int32_t division = current ? current->divisionId : 0;
  RunLadderList(kChangeLadder, list, division);
  // The new division's icon, at the size of its row's icon, for the reveal.
  const int32_t picture = LadderHighlightPicture(list);
  // The size is copied once, on enter, and only if the highlighted row was among those just
  // filled; otherwise the picture is 0.
  if (HandlerPhase == kPhaseEnter && picture > 0) {
    ShowDivisionIcon(kChReveal, division);
    tvPlace_SetWidth(kChReveal, tvPlace_Width(picture));
    tvPlace_SetHeight(kChReveal, tvPlace_Height(picture));
  }
}

void ChangeEnter(int32_t* w) {
  tvObj_Show(kChButton, 1.0f);
  HideOverlayBars(1);
  ShowOwnPicture(kChPicture);
  const LeagueRow* previous = league::PreviousLeague();
  const LeagueRow* current = league::CurrentLeague();
  const int32_t from = previous ? previous->divisionId : 0, to = current ? current->divisionId : 0;
  // The same test as in ChangeContinue, so the caption fits where the button leads.
  Text(20231, HasPrize(previous) ? 1379 : 910);
  Text(20202, 915);
  // The ladder's extents, as its build (which ran first in this pass) set them.
  const float view = std::max(0.0f, tvPlace_Height(kChangeLadder.view));
  // Has to match the content height in RunLadderList, or the planned scroll ends would not fit the
  // ladder's real range.
  const float content = std::max(view, 2.0f * kLadderMargin + kLadderRowHeight * static_cast<float>(league::LadderSize()));
  const Move m = PlanMove(from, to, view, content);
  w[kChangeDirection] = m.direction;
  w[kChangeOldIndex] = m.oldIndex;
  w[kChangeNewIndex] = m.newIndex;
  const struct {
    int32_t text, prototype;
  } looks[3] = {{917, 227}, {918, 229}, {916, 228}};
  // Direction -1, 0 or 1 picks entry 0, 1 or 2: down, unchanged, up.
  Text(20205, looks[m.direction + 1].text);
  tvObj_CopyTextColours(20205, looks[m.direction + 1].prototype);
  for (int32_t e : kChFlyEmitters) {
    tvObj_EmitterStop(e);
    tvObj_EmitterClear(e);
  }
  tvObj_Show(kChBadge, 0.0f);
  w[kChangeReveal] = 0;
  SetF(w, kChangeScrollStart, m.scrollStart);
  SetF(w, kChangeScrollEnd, m.scrollEnd);
  SetF(w, kChangeMarkerStart, m.markerStart);
  SetF(w, kChangeMarkerEnd, m.markerEnd);
  SetF(w, kChangeClock, 0.0f);
  // Forced so that the first update, at clock 0, puts the marker and the scroll at their start
  // even after an earlier visit.
  stateblock::Window(w, kChangeMoveWindow)->force = 1;
  stateblock::Window(w, kChangeBadgeWindow)->force = 1;
  BlockLadder(1);
  tvObj_Show(kChReveal, 0.0f);
  tvObj_Show(kChGlow, 0.0f);
}

// Without a prize it goes straight home. With one it goes through the interlude, whose words are
// set before the request and name the chest popup to open and home as the screen to follow.
void ChangeContinue() {
  const LeagueRow* previous = league::PreviousLeague();
  if (!HasPrize(previous)) {
    stateblock::RequestScreen(kHomeScreen);
    return;
  }
  SetWord(kRewardFlow, kRewardFlowWord, -1);
  SetWord(kInterlude, kInterludePopup, kChestPopup);
  SetWord(kInterlude, kInterludeScreen, kHomeScreen);
  stateblock::RequestScreen(kInterlude);
  UpdateRequestBadges();
}

// Moves the marker, the ladder's scroll and the flying parts together over one window. The list
// was filled earlier in the pass, so its rows take up the scroll set here on the next one.
void ChangeMove(int32_t* w, int32_t picture) {
  TimeWindow* move = stateblock::Window(w, kChangeMoveWindow);
  const float clock = F(w, kChangeClock);
  if (!tvTween_UpdateWindow(move, clock, kMoveStart, kMoveLength)) return;
  const bool promoted = w[kChangeDirection] > 0;
  const float p = move->progress, m = tvObj_EvalAnim(43, p);
  // The forced first update comes at clock 0, before the move; the clock test keeps it from
  // starting the effects, and the flag lets them start once.
  if (w[kChangeReveal] == 0 && clock >= kMoveStart) {
    w[kChangeReveal] = 1;
    if (promoted) {
      for (int32_t e : kChFlyEmitters) tvObj_EmitterStart(e);
      Play("swoosh03", 1.0f, 0.75f);
    }
    tvObj_Show(kChGlow, 1.0f);
  }
  tvObj_SetPosY(kChMarker, Lerp(m, F(w, kChangeMarkerStart), F(w, kChangeMarkerEnd)));
  tvObj_SetLayerD(20204, 0, m);
  Vec3 target{};
  if (picture > 0) SumAncestorOffsets(&target, picture, kChRoot);
  // Scaling the icon's offset by m leads the parts from the root's origin to the icon. The offset
  // is summed again at each step because the icon scrolls with the ladder; without an icon it is
  // zero and the parts stay at the origin.
  tvObj_SetPosition(kChFly, target.x * m, target.y * m, target.z * m);
  if (ScrollState* s = tvScroll_OfPanel(kChangeLadder.scrollPanel))
    tvScroll_Init(s, 0.0f, Lerp(m, F(w, kChangeScrollStart), F(w, kChangeScrollEnd)), 0.0f);
  SetUniformScale(kChMarker, 1.0f + tvObj_EvalAnim(50, p));
  SetUniformScale(kChGlow, Lerp(tvObj_EvalAnim(65, p), 3.0f, 1.0f));
  tvObj_SetRotZ(kChFly, Lerp(p, 90.0f, 540.0f));
  // Both parts start beyond the canvas edges and meet at p = 1: on a canvas 1000 wide, p = 0.25
  // gives 0.75 * 600 = 450.
  const float reach = (1.0f - p) * (100.0f + tvSettings.canvasWidth / 2.0f);
  tvObj_SetPosX(20218, reach);
  tvObj_SetPosX(20220, -reach);
  if (p < 1.0f) return;
  // After a promotion the ladder stays blocked, because the badge still plays over it; ChangeBadge
  // frees it. Otherwise no badge follows, so it is freed here.
  if (promoted) {
    tvObj_Show(kChReveal, 1.0f);
    Play("reveal00", 1.0f, 2.0f);
    for (int32_t e : kChFlyEmitters) tvObj_EmitterStop(e);
    for (int32_t e : kChRevealEmitters) tvObj_EmitterStart(e);
  } else {
    BlockLadder(0);
  }
}

void ChangeBadge(int32_t* w) {
  // Only a promotion has a badge, so the other directions leave its window untouched.
  if (w[kChangeDirection] <= 0) return;
  TimeWindow* badge = stateblock::Window(w, kChangeBadgeWindow);
  if (!tvTween_UpdateWindow(badge, F(w, kChangeClock), kMoveStart + kMoveLength, kBadgeLength)) return;
  const float p = badge->progress, fade = tvObj_EvalAnim(45, p);
  SetUniformScale(kChBadge, tvObj_EvalAnim(50, p) + 0.75f);
  tvObj_Show(kChBadge, p > 0.0f ? 1.0f : 0.0f);
  tvObj_SetRotZ(20207, 45.0f * p);
  tvObj_SetRotZ(20209, -45.0f * p);
  SetUniformScale(20207, 1.0f - fade);
  SetUniformScale(20209, 1.0f - fade);
  for (auto set : {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC}) set(20211, 0, 2.0f * (1.0f - fade) + 1.0f);
  if (p >= 1.0f) {
    // The badge is done: the ladder can be dragged again, and the enlarged copy of the icon gives
    // way to the one in the row.
    BlockLadder(0);
    tvObj_Show(kChReveal, 0.0f);
  }
}

// Puts the badge on the highlighted icon anew in each pass, since the ladder may have scrolled,
// then runs the move and the badge on the same clock value before stepping it.
void ChangeUpdate(int32_t* w) {
  const int32_t picture = LadderHighlightPicture(LadderBlock());
  if (picture > 0) {
    Vec3 at{};
    SumAncestorOffsets(&at, picture, kChRoot);
    tvObj_SetPosition(kChBadge, at.x, at.y, at.z);
  }
  ChangeMove(w, picture);
  ChangeBadge(w);
  SetF(w, kChangeClock, StepToward(F(w, kChangeClock), kChangeEnd));
}

void RunChange(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kChangeWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseUpdate && Clicked(kChContinue)) ChangeContinue();
  // Runs ahead of ChangeEnter and ChangeUpdate, which use the view, scroll state and highlighted
  // icon that the ladder leaves behind.
  RunChangeLadder(kDivisionChangeLadder, nullptr);
  if (HandlerPhase == kPhaseEnter) ChangeEnter(w);
  else if (HandlerPhase == kPhaseUpdate) ChangeUpdate(w);
  else if (HandlerPhase == kPhaseExit) {
    // Asks for the board of the current league's interval on the way out; without a current league
    // nothing is requested.
    if (const LeagueRow* current = league::CurrentLeague()) RequestLeaderboard(kLeagueCategory, current->interval);
    tvObj_Show(kChButton, 0.0f);
    HideOverlayBars(-1);
  }
  tvState_RunChildren(id);
}

// ---- Panels ----
void PromotionPanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase != kPhaseUpdate) return;
  const TimeWindow* open = stateblock::Window(w, kPanelOpenWindow);
  // Ties the layer's value to the opening progress and writes it only when that has changed.
  if (open->changed) tvObj_SetLayerD(19938, 0, open->progress);
}

constexpr PanelRow kPanels[] = {
    {kPromotionPanel, kScreenHostId, 1.25f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {19987}, 0, 0, 0,
     PanelDim::kNone, 0, {{kPrButton, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, PromotionPanelStep, kPanelWords},
    {kDivisionChangePanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {20000, 20223}, 0, 0, 0,
     PanelDim::kLayer0, 20000, {{kChButton, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace

// Builds and fills a ladder for whichever object ids it is given. Enter or a set rebuild word
// collects the row objects, marks them dirty and sets the scroll extents; enter and update passes
// then place and fill the rows in view.
void RunLadderList(const LadderIds& ids, int32_t* list, int32_t highlight) {
  const int32_t n = league::LadderSize();
  const float view = std::max(0.0f, tvPlace_Height(ids.view));
  const cliplist::Layout layout{0.0f, kLadderRowHeight, 0.0f, kLadderMargin + kLadderRowHeight / 2.0f, 1};
  ScrollState* s = tvScroll_OfPanel(ids.scrollPanel);
  if (HandlerPhase == kPhaseEnter || list[kLadderRebuild] != 0) {
    list[kLadderRebuild] = 0;
    list[kLadderPoolCount] = cliplist::CollectRows(ids.container, list + kLadderPool, cliplist::kMaxPoolRows, kLrWords);
    cliplist::MarkDirty(LadderPool(list));
    list[kLadderRows] = n;
    // The rows are filled anew, so the old icon may no longer belong to the highlighted division.
    list[kLadderPicture] = 0;
    if (s) {
      s->view[1] = view;
      s->content[1] = std::max(view, 2.0f * kLadderMargin + kLadderRowHeight * static_cast<float>(n));
    }
  }
  if (HandlerPhase != kPhaseUpdate && HandlerPhase != kPhaseEnter) return;
  // A missing scroll state or a position that is not finite counts as the top of the list.
  const float position = s && std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  list[kLadderFirst] = cliplist::FirstVisible(-position - kLadderMargin, kLadderRowHeight, 1);
  LadderContext context{list, highlight};
  // If the ladder has shrunk since the build, the smaller size holds, so no row past its end is
  // asked for; a longer one shows its new rows after a rebuild.
  cliplist::Run(LadderPool(list), layout, list[kLadderFirst], std::min(list[kLadderRows], n), FillLadderRow, &context);
}

int32_t LadderHighlightPicture(const int32_t* list) { return list ? list[kLadderPicture] : 0; }

// Works out both ends of the move from the ladder indices alone and touches no object or state
// block. Index 0 is the top, so going from 5 to 3 is a promotion, direction 1.
Move PlanMove(int32_t previousDivision, int32_t currentDivision, float view, float content) {
  Move m{};
  m.oldIndex = league::FindDivision(previousDivision) ? league::LadderIndex(previousDivision) : -1;
  m.newIndex = league::FindDivision(currentDivision) ? league::LadderIndex(currentDivision) : -1;
  // A division the ladder does not list moves nowhere: both ends at the other one.
  if (m.oldIndex < 0) m.oldIndex = std::max(m.newIndex, 0);
  if (m.newIndex < 0) m.newIndex = m.oldIndex;
  m.direction = m.newIndex < m.oldIndex ? 1 : m.newIndex > m.oldIndex ? -1 : 0;
  const float low = -std::max(content - view, 0.0f);
  auto rowY = [](int32_t index) { return kLadderMargin + kLadderRowHeight * static_cast<float>(index); };
  // Brings the row's middle to the middle of the view, within the scroll range. If rows were 100
  // high with no margin, view 300 and content 1000, index 3 would give -50 + 150 - 300 = -200,
  // while index 9 would give -800 and be held at -700.
  auto scroll = [&](float y) { return std::clamp(-kLadderRowHeight / 2.0f + view / 2.0f - y, low, 0.0f); };
  m.scrollStart = scroll(rowY(m.oldIndex));
  m.scrollEnd = scroll(rowY(m.newIndex));
  m.markerStart = rowY(m.oldIndex) + 64.0f;
  m.markerEnd = rowY(m.newIndex) + 64.0f;
  return m;
}

}  // namespace divisionchange

void DivisionChange_Decls(std::vector<HandlerDecl>& out) {
  tvPanel_BuildDecls("division change", divisionchange::kPanels, out);
  // Block sizes are in bytes, four to a word, and must cover the word counts that the handlers ask
  // tvHandler_StateAtLeast for.
  out.push_back({kPromotion, divisionchange::RunPromotion, nullptr, divisionchange::kPrWords * 4});
  out.push_back({kDivisionChange, divisionchange::RunChange, nullptr, divisionchange::kChangeWords * 4});
  out.push_back({kDivisionChangeLadder, divisionchange::RunChangeLadder, nullptr, divisionchange::kLadderWords * 4});
}
