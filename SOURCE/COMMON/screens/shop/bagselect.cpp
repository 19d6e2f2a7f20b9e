/*
 * Drives the bag screen: choosing a bag, showing its club cards, and a tooltip that explains
 * locked bags and gained or lost ones. Entering resets the screen and may open the tooltip with a
 * stored bag change note or a one-time hint; updates then handle layout, buttons, bag choice and
 * the tooltip's animation. These steps share the handler's state words, where they leave requests
 * such as the card refill and the wanted tooltip, which are carried out later in the same call or
 * over the following updates. The tab strip runs before them, and the cards and child states after
 * them.
 */
#include "screens/shop/bagselect.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/clantables.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/sim/shotbag.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "render/pick.h"
#include "screens/shop/bagdrivers.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/clubcard.h"
#include "scripts/social/social.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

int32_t tvBagScreenOpen = 0;

namespace bagselect {
namespace {
using stateblock::F;
using stateblock::SetF;

constexpr uint32_t kPanWords = 3 + sizeof(PanZoomState) / 4;

void BsShow(int32_t id, bool on) {
  if (tvGui_Object(id)) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void BsSetText(int32_t id, const char* text) {
  if (tvGui_Object(id)) tvObj_SetText(id, text, 0);
}

bool ClansOff() { return tvServiceNotices.clanDisabled != 0; }
bool ClanDivisionReached() {
  return tvSetting(kSettingClanDivision) <= static_cast<float>(tvUser.maxAchievedDivisionId);
}
int32_t Lockers() { return static_cast<int32_t>(std::size(tvUser.lockers)); }

// The tooltip over bag `bag` with its text, its frame's height and the clan button.
void OpenTip(int32_t* w, int32_t bag, const char* text, float frameHeight, bool clanButton) {
  BsSetText(kTipText, text);
  if (tvGui_Object(kTipFrame)) tvPlace_SetHeight(kTipFrame, frameHeight);
  BsShow(kClanButton, clanButton);
  // The count is held to at least 1 because std::clamp needs its upper bound to be no lower than
  // its lower one. A bag past the last tab gets its tooltip over that tab: with 4 tabs, bag 5
  // stands at tab 3.
  const int32_t n = std::max(1, stateblock::Word(kBagStripStateId, kStripCount));
  if (tvGui_Object(kTipNode)) tvObj_SetPosX(kTipNode, BagTabs_X(std::clamp(bag, 0, n - 1), n));
  w[kTipBag] = bag;
  w[kTipWanted] = 1;
  SetF(w, kTipTime, 0.0f);
}

// Only withdraws the request. The tooltip stays on screen while Update steps its time back to
// zero.
void CloseTip(int32_t* w) {
  w[kTipWanted] = 0;
  w[kNoteShown] = 0;
}

// The early return avoids a save when there is no note, since ChooseBag calls this for every tab
// choice.
void ClearNote() {
  if (tvClientData.tFMB == 0) return;
  tvClientData.tFMB = 0;
  SaveClientData();
}

// A locked bag: the division that grants it, or the clan notice.
void ShowLockedBag(int32_t* w, int32_t bag) {
  char text[1024];
  const bool named = FormatLockedBagText(std::span<char>(text), bag);
  if (!named && !ClansOff()) tvLog_Printf("bag screen: no division grants %d bags", bag + 1);
  OpenTip(w, bag, text, named ? kHintFrameHeight : kNoteFrameHeight, named);
}

// The bag's club slot cards by their ids; slot k shows the active bag's club k.
int32_t SlotCard(int32_t k) { return kClubSlotCardBase + kClubSlotCardStride * k; }

void FillSlotCards() {
  for (int32_t k = 0; k < kClubSlotCards; ++k) {
    if (!tvGui_Object(SlotCard(k))) continue;
    // Cards past the match bag's slots count as empty, so they are hidden without reading beyond
    // the club array.
    const int32_t club = k < kMatchBagSlots ? tvActiveBag.clubs[k] : -1;
    BsShow(SlotCard(k), club > 0);
    if (club <= 0) continue;
    ClubStats stats{};
    GetClubStatsAtLevel(&stats, club);
    BagSlotCard_Fill(SlotCard(k), stats);
  }
}

void UpdateSlotCards() {
  for (int32_t k = 0; k < kClubSlotCards; ++k)
    if (int32_t* r = tvGui_Object(SlotCard(k)) ? tvTpl_Words(SlotCard(k), clubcard::kWords) : nullptr)
      UpdateClubCard(r);
}

void Enter(int32_t* w) {
  BsShow(kRoot, true);
  BsShow(kClubsPage, true);
  BsShow(kBallsPage, false);
  tvBagScreenOpen = 1;
  if (int32_t* v = tvHandler_StateAtLeast(kPanView, kPanWords)) {
    auto* pan = reinterpret_cast<PanZoomState*>(v + 3);
    *pan = SetScrollPosition(*pan, 0.0f, 0.0f, 0.0f);
  }
  stateblock::TextIfText(kTitle, ClanDivisionReached() ? kTextTitle : kTextTitleLow);
  stateblock::TextIfText(kClubsLabel, kTextClubs);
  stateblock::TextIfText(kBallsLabel, kTextBalls);
  stateblock::TextIfText(kClanCaption, kTextClans);
  UpdatePulseAnimation(1);
  IndexDivisionsByGolfBagPerk();
  // These three words are the record that Layout passes to tvGui_ScreenSizeChanged; zeroing them
  // drops the size kept from an earlier visit.
  w[kScreen + 2] = 0;
  SetF(w, kScreen, 0.0f);
  SetF(w, kScreen + 1, 0.0f);
  // The tooltip closed at once.
  CloseTip(w);
  w[kTipBag] = -1;
  SetF(w, kTipTime, 0.0f);
  SetF(w, kTipLength, kTipSeconds);
  stateblock::Window(w, kTipWindow)->force = 1;
  // CloseTip alone would let the tooltip shrink over later updates, so the node is also scaled to
  // nothing and hidden here.
  if (tvGui_Object(kTipNode)) tvObj_SetScale(kTipNode, 0.0f, 0.0f, 1.0f);
  BsShow(kTipNode, false);
  BuildBagClubSlots();
  // BagSelect picks this flag up at the end of the same call, after the club slots have been
  // built.
  w[kRefillSlots] = 1;
  const int32_t note = tvClientData.tFMB;
  // A note beyond the lockers names no bag there is: dropped, clans on or off.
  if (note != 0 && (note > Lockers() || note < -Lockers())) {
    tvLog_Printf("bag screen: bag change note %d beyond the %d lockers, cleared", note, Lockers());
    ClearNote();
  }
  // With clans off, a note within range stays stored and the hint stays due for a later visit.
  if (ClansOff()) return;
  // Tests the field and not the local copy: ClearNote may just have zeroed the field, while the
  // copy still holds the rejected number. A note held back by the division check stays stored, and
  // the hint below gets its turn.
  if (tvClientData.tFMB != 0 && ClanDivisionReached()) {
    char text[1024];
    FormatBagChangeNote(std::span<char>(text), note);
    // A note counts bags from 1 and its sign tells gained from lost, so both 3 and -3 point at bag
    // index 2.
    OpenTip(w, std::abs(note) - 1, text, kNoteFrameHeight, false);
    w[kNoteShown] = 1;
    return;
  }
  const int32_t unlocked = BagStrip_OwnedBags();
  if (tvClientData.SCI == kHintDue && unlocked <= kHintMaxBags) {
    // Saved as shown before the tooltip opens, so the hint does not come back on the next visit.
    // The owned count doubles as the index of the first locked bag: with 2 owned, bag index 2 is
    // the third one.
    tvClientData.SCI = kHintShown;
    SaveClientData();
    ShowLockedBag(w, unlocked);
  }
}

void Layout(int32_t* w) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kScreen);
  if (!tvGui_ScreenSizeChanged(screen)) return;
  const float sw = screen->width, sh = screen->height, top = 0.0f;
  if (tvGui_Object(kCorner)) tvObj_SetPosition(kCorner, -sw / 2.0f, -sh / 2.0f, 0.0f);
  if (tvGui_Object(kClip)) {
    tvPlace_SetWidth(kClip, sw);
    tvPlace_SetHeight(kClip, sh);
  }
  if (tvGui_Object(kDragArea)) {
    tvPlace_SetWidth(kDragArea, sw);
    tvPlace_SetHeight(kDragArea, sh);
  }
  if (tvGui_Object(kHead)) tvObj_SetPosition(kHead, sw / 2.0f, top + 340.0f, 0.0f);
  if (tvGui_Object(kBallsNode)) tvObj_SetPosition(kBallsNode, sw / 2.0f, top + 526.0f, 0.0f);
  if (tvGui_Object(kBagBarNode)) tvObj_SetPosY(kBagBarNode, top + 390.0f);
  if (tvGui_Object(kSlotsNode)) tvObj_SetPosY(kSlotsNode, top + 820.0f);
  if (tvGui_Object(kClubRowsNode)) tvObj_SetPosY(kClubRowsNode, top + 1260.0f);
}

void ChooseBag(int32_t* w) {
  int32_t button = -1;
  const int32_t b = BagStrip_ChosenBag(kTabBar, &button);
  if (b < 0) return;
  // Any tab choice dismisses the note, even one of a locked bag or of the bag already selected.
  // Closing has to come before ShowLockedBag, or it would cancel the tooltip just opened.
  ClearNote();
  // The note's text goes with it.
  if (w[kNoteShown]) CloseTip(w);
  if (b >= BagStrip_OwnedBags()) {
    ShowLockedBag(w, b);
    return;
  }
  if (b == tvUser.selectedLocker) return;
  tvUser.selectedLocker = b;
  BuildBagClubSlots();
  // The request counts bags from 1, while the locker index counts from 0.
  SendSelectBag(b + 1);
  stateblock::SetWord(kBagStripStateId, kStripLayout, 1);
  w[kRefillSlots] = 1;
}

void Update(int32_t* w) {
  Layout(w);
  if (stateblock::Clicked(kBack)) stateblock::RequestScreen(kHomeScreen);
  if (stateblock::Clicked(kClubsTab)) stateblock::RequestScreen(kClubsScreen);
  if (stateblock::Clicked(kBallsTab)) stateblock::RequestScreen(kBallsScreen);
  if (stateblock::Clicked(kClanButton)) RequestClanSnapshots();
  UpdatePulseAnimation(0);
  // A note stays until its frame is tapped or a bag is chosen. Any other tooltip closes when a
  // touch begins outside it; the clan button is exempt so that pressing it does not dismiss the
  // tooltip.
  if (w[kNoteShown]) {
    if (stateblock::Clicked(kTipFrame)) {
      ClearNote();
      CloseTip(w);
    }
  } else if (w[kTipWanted] && tvTouch.began != 0.0f && IsTouchOffObject(kTipFrame) && IsTouchOffObject(kClanButton)) {
    CloseTip(w);
  }
  // Runs after the dismissal test, so a tooltip opened by this choice cannot be closed by the same
  // update's touch.
  ChooseBag(w);
  TimeWindow* tip = stateblock::Window(w, kTipWindow);
  if (tvTween_UpdateWindow(tip, F(w, kTipTime), 0.0f, F(w, kTipLength)) && tvGui_Object(kTipNode)) {
    const float v = tvObj_EvalAnim(kTipCurve, tip->progress);
    tvObj_SetScale(kTipNode, v, v, 1.0f);
    BsShow(kTipNode, v != 0.0f);
  }
  // The time runs up to the full length while the tooltip is wanted and back to zero otherwise, so
  // closing plays the opening curve in reverse.
  SetF(w, kTipTime, StepToward(F(w, kTipTime), w[kTipWanted] ? F(w, kTipLength) : 0.0f));
}

void BagSelect(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // First: the tooltip stands over a tab by the strip's count, which its enter takes.
  UpdateBagSelectorStrip(kTabBar);
  if (HandlerPhase == kPhaseEnter) Enter(w);
  else if (HandlerPhase == kPhaseUpdate) Update(w);
  if (HandlerPhase == kPhaseExit) {
    BsShow(kRoot, false);
    BsShow(kClubsPage, false);
    tvBagScreenOpen = 0;
  }
  // Enter and ChooseBag both only raise this flag, so the cards are filled at most once a call and
  // before their update below.
  if (w[kRefillSlots]) {
    w[kRefillSlots] = 0;
    FillSlotCards();
  }
  UpdateSlotCards();
  tvState_RunChildren(id);
}
}  // namespace
}  // namespace bagselect

// Leaves an empty string and returns false for note 0. Note 2 formats the gained text with 2; note
// -2 formats the lost text with 2 and the name of the division tied to that bag count.
bool FormatBagChangeNote(std::span<char> out, int32_t note) {
  if (out.empty()) return false;
  out[0] = '\0';
  if (note == 0) return false;
  if (note > 0) {
    tvStr_Format(out, tvGameText(bagselect::kTextGained), note);
    return true;
  }
  // The division's name is an argument, never a format.
  const int32_t division = GolfBagPerkDivision(-note);
  const std::span<const ClanDivisionRow> rows = ClanDivisionRows();
  // A negative division means none was found, so the rows are not indexed and the name is left
  // blank.
  const char* name = division >= 0 ? tvGameText(rows[static_cast<size_t>(division)].textIdName) : "";
  tvStr_Format(out, tvGameText(bagselect::kTextLost), -note, name);
  return true;
}

void BagSelect_Decls(std::vector<HandlerDecl>& out) {
  // State sizes are passed in bytes, hence four for each word.
  out.push_back({kBagSelectId, bagselect::BagSelect, nullptr, bagselect::kWords * 4u});
  // The tooltip's frame reports the tap that dismisses a note; no element table declares it.
  out.push_back({bagselect::kTipFrame, nullptr, nullptr, kButtonStateWords * 4u});
}
