// The won boxes' row (1121): four slots, their unlock countdowns, arrivals and taps.
#include "screens/home/home.h"

#include "engine/log.h"
#include "engine/sound.h"
#include "game/data/boxes.h"
#include "game/data/colouranim.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

// A named namespace: the home screens are built as one unit.
namespace wonbox {
using namespace homeblock;

// ---- The row's block (1121) ----
enum WonBoxWord : int32_t {
  // Floats sit in these integer words by bit pattern, so they go through F and SetF. The spans
  // leave no gap: the window takes words 6 to 14 and the transform 15 to 23, just before
  // kRefreshRequest at 24. Widening either one means moving every word after it.
  kLastSecond = 0, kBounceClock = 1, kBouncePeriod = 2, kRingClock = 3, kWobbleClock = 4, kWobblePeriod = 5,
  kWobbleWindow = 6,      // TimeWindow, 9 words
  kWobbleTransform = 15,  // rotation, scale, position: 9 floats
  kRefreshRequest = 24, kArrivalClock = 25, kArrivalTarget = 26,
};
// One arrival word per slot is indexed from kWonBoxArrivalWord, so the block has to reach past all
// four or Arrive would write beyond its end.
static_assert(kWonBoxArrivalWord + 4 <= kWonBoxStateWords);

// ---- A slot element's block: its shown state, refresh flag and part ids ----
enum SlotWord : int32_t {
  // kSlotShown keeps the SlotState last drawn, which Update compares with the current one to
  // decide on a redraw. The part words hold object ids. The bounce window fills words 23 to 31,
  // which is why the block needs 32.
  kSlotShown = 1, kSlotRefresh = 2, kSlotButton = 3,
  kPartBox = 4, kPartBoxB = 5, kFrameEmpty = 6, kFrameWaiting = 7, kFrameReady = 8,
  kPlateLocked = 9, kPlateUnlocking = 10, kPlateReady = 11, kPartReady = 12, kPartIcon = 13, kPartLanded = 14,
  kPartBounce = 15, kPartUnlocking = 16, kPartLockedHint = 17, kPartName = 18, kPartTour = 19,
  kPartEmptyLabel = 20, kPartPrice = 21, kPartReadyText = 22,
  kSlotBounceWindow = 23,  // TimeWindow, 9 words
  kSlotWords = 32,
};
constexpr int32_t kButtonWords = 7;  // up to the clicked word
constexpr int32_t kButtonBlocked = 2, kButtonClicked = 6;

// The state is worked out from the user data on every update and not stored there; StateOf holds
// the rules.
enum SlotState : int32_t { kEmpty = 0, kLocked = 1, kUnlocking = 2, kReady = 3 };
// kArriving waits for its start time and kFlying is on its way. kLanded is kept, not cleared,
// because Arrive still counts it in the queue; the exit phase sets the words back to kArrivalNone.
enum Arrival : int32_t { kArrivalNone = 0, kArriving = 1, kFlying = 2, kLanded = 3 };
constexpr int32_t kSlots = 4;

constexpr int32_t kTwinParent = 7721, kRingMesh = 7595, kTargetRoot = 7395;
constexpr int32_t kWalletStateId = 883, kWalletNotifyWord = 103;
constexpr int32_t kPurchaseStateId = 1540, kPurchaseResultWord = 3;
constexpr int32_t kBoxOpenStateId = 1809, kBoxOpenPopup = 1810, kBoxDetailsPopup = 1867, kArgumentWord = 10;
constexpr int32_t kTutorialCards = 1088, kTutorialLockedStage = 1091, kTutorialUnlockingStage = 1093;
constexpr int32_t kTextReady = 86, kTextEmpty = 713, kTextTapToUnlock = 761;
constexpr int32_t kBoxSoundSlot = 90;  // "chestEnter"
constexpr const char* kDefaultBoxIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr int32_t kCurveBounce = 60, kCurveFlight = 44, kCurveHeight = 38;
constexpr float kArrivalFirst = 0.5f, kArrivalGap = 0.25f, kFlightSeconds = 1.0f, kFlightHeight = 500.0f;
constexpr float kBounceStart = 1.5f, kBounceLength = 1.0f, kBounceK = 48.0f;
constexpr float kRingPeriod = 8.0f;
constexpr int32_t kDurationParts = 2;
constexpr int32_t kMaxWalk = 64;  // ancestor and subtree walks

void WonBoxStateDefaults(int32_t* b) {
  // No server time in normal use equals -1, so the first update counts as a new second and writes
  // the countdown at once.
  b[kLastSecond] = -1;
  // The block is made of integer words, so a float default has to be stored by its bits; a plain 4
  // would be read back as a tiny float.
  b[kBouncePeriod] = std::bit_cast<int32_t>(4.0f);
  b[kWobblePeriod] = std::bit_cast<int32_t>(1.0f);
  b[kArrivalTarget] = std::bit_cast<int32_t>(5.0f);
}


void Show(int32_t id, bool on) {
  // Ids of 0 or below mean an absent part and are skipped, here and in the helpers below, so
  // callers can pass part words unchecked.
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void OnlySibling(int32_t id) {
  if (id > 0) tvObj_ShowOnlyAmongSiblings(id, 1);
}
void Text(int32_t id, const char* text) {
  if (id > 0) tvObj_SetTextCIfChanged(id, text ? text : "");
}
void NumberText(int32_t id, int32_t n) {
  // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are
  // enough.
  char line[16];
  std::snprintf(line, sizeof line, "%d", n);
  Text(id, line);
}
bool IsType(int32_t id, int32_t type) {
  // An id without an object gives false, so this check also guards the calls that need a certain
  // type of object.
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == type;
}

// The icon on an image, or on the first child of a node that holds one.
void SetBoxIcon(int32_t id, const char* path) {
  if (id <= 0) return;
  // Only one level is searched: an image deeper than the first child is not found, and the icon is
  // then left as it was.
  const int32_t image = IsType(id, kObjImage) ? id : tvObj_GetFirstChild(id);
  if (IsType(image, kObjImage)) SetObjectTextureByName(image, path, kDefaultBoxIcon, 0, 1.0f);
}

// The last text object of a subtree (ids of a subtree follow each other in file order).
int32_t LastTextIn(int32_t root) {
  if (root <= 0 || !tvGui_Object(root)) return 0;
  // The walk runs backwards from here, so the first text met is the last one. The cap bounds the
  // search: for root 100 and end 180 it starts at 164, and a text above that is not seen.
  const int32_t end = std::min(tvObj_GetSubtreeEnd(root), root + kMaxWalk);
  for (int32_t id = end; id >= root; --id)
    if (IsType(id, kObjText)) return id;
  return 0;
}

// The object's place below the target root: its own position and its ancestors'.
void TargetOf(int32_t id, float* x, float* y) {
  *x = *y = 0.0f;
  // Only positions are added up; a scale or rotation on an ancestor does not count. The step limit
  // ends the walk even if the parents never reach the root.
  for (int32_t k = 0; id > 0 && id != kTargetRoot && k < kMaxWalk; ++k, id = tvObj_GetParent(id)) {
    GuiObject* o = tvGui_Object(id);
    if (!o || o->type != kObjTransform) continue;
    float p[3];
    std::memcpy(p, tvGui_Bytes(o) + objfield::kXformPosition, sizeof p);
    // One coordinate that is not finite drops this object's whole offset, which keeps NaN out of
    // the sum and so out of the flying icon's position.
    if (std::isfinite(p[0]) && std::isfinite(p[1])) *x += p[0], *y += p[1];
  }
}

struct BoxLook {
  int32_t duration;
  const char* icon;
  const char* name;
  const char* tour;
};
BoxLook LookOf(int32_t boxId) {
  // These defaults stand when the box id has no row or no type, so Refresh can draw an unknown box
  // with the default icon and empty texts.
  BoxLook look{0, kDefaultBoxIcon, "", ""};
  if (const BoxRow* box = tvBox_Row(boxId)) look.tour = tvGameText(GetTourTextIdByTier(box->wageringTier));
  if (const BoxTypeRow* type = tvBox_TypeOf(boxId)) {
    look.duration = std::max(type->unlockTimeSeconds, 0);
    const char* icon = tvStr_Text(&type->iconId);
    if (icon && icon[0]) look.icon = icon;
    look.name = tvGameText(type->textId);
  }
  return look;
}

int32_t TimeLeft(const WonBoxSlot& row, int32_t now) { return tvBox_UnlockTimeLeft(row.boxId, row.unlockStartedAt, now); }

int32_t StateOf(const WonBoxSlot& row, int32_t now) {
  // The order matters: without a box the start time means nothing, and a start time of 0 means the
  // unlock has not begun, so the time left is asked only for a running one. Ready needs no event:
  // the box becomes ready on the first update where the time left is no longer above 0.
  if (row.boxId == 0) return kEmpty;
  if (row.unlockStartedAt == 0) return kLocked;
  return TimeLeft(row, now) > 0 ? kUnlocking : kReady;
}

struct Slot {
  // Ids and block pointer of one slot, collected anew on each update. Icon, emitter and twin are 0
  // when absent, and w can be null, so users test them first.
  int32_t element, twin, icon, emitter;
  int32_t* w;  // the element's block
};

// The twin's flying icon and emitter, by type.
void FindTwinParts(Slot& s) {
  s.icon = s.emitter = 0;
  int32_t child = s.twin > 0 ? tvObj_GetFirstChild(s.twin) : 0;
  for (int32_t k = 0; child > 0 && k < kMaxWalk; ++k, child = tvObj_GetNextSibling(child)) {
    if (IsType(child, kObjEmitter)) {
      // The first emitter and the first child of another type win; later ones are ignored.
      if (!s.emitter) s.emitter = child;
    } else if (!s.icon) {
      s.icon = child;
    }
  }
}

int32_t CollectSlots(int32_t row, Slot* slots) {
  int32_t n = 0;
  int32_t element = tvGui_Object(row) ? tvObj_GetFirstChild(row) : 0;
  int32_t twin = tvGui_Object(kTwinParent) ? tvObj_GetFirstChild(kTwinParent) : 0;
  // Elements and twins are paired by their order among their siblings, and the same index picks
  // the record in tvUser.wonBoxes and the arrival word. Reordering the objects therefore changes
  // which box they show. If the twins run out first, the remaining slots still work, only without
  // a flying icon.
  for (; n < kSlots && element > 0; ++n) {
    slots[n] = {element, twin > 0 ? twin : 0, 0, 0, tvHandler_StateAtLeast(element, kSlotWords)};
    FindTwinParts(slots[n]);
    element = tvObj_GetNextSibling(element);
    twin = twin > 0 ? tvObj_GetNextSibling(twin) : 0;
  }
  return n;
}

void TutorialEvent(const char* body) { SendAnalyticsEvent(-3, "desc", body); }

void RequestPopup(int32_t popup) { SetWord(kPopupContainerStateId, kHostRequestedPanel, popup); }

void Refresh(const Slot& s, const WonBoxSlot& row, int32_t state, bool arriving, bool anyUnlocking, int32_t marker,
             int32_t now) {
  const int32_t* w = s.w;
  // Hidden for every state, so a landed or collected box leaves no flying copy behind. Arrive runs
  // later in the same update and shows it again for a box still in flight.
  Show(s.icon, false);
  // An empty slot ends here, as there is no box id to look up texts and icons for.
  if (state == kEmpty) {
    Text(w[kPartEmptyLabel], tvGameText(kTextEmpty));
    Show(w[kPartEmptyLabel], true);
    Show(w[kPartBox], true);
    Show(w[kPartBoxB], false);
    OnlySibling(w[kFrameEmpty]);
    for (int32_t part : {kPartName, kPartTour, kPartLanded, kPartUnlocking, kPartLockedHint}) Show(w[part], false);
    return;
  }
  const BoxLook look = LookOf(row.boxId);
  for (int32_t part : {kPartBox, kPartBoxB, kPartName, kPartTour}) Show(w[part], true);
  // While the flying icon is on its way, the box in the slot stays hidden, or it would be seen
  // twice.
  Show(w[kPartLanded], !arriving);
  SetBoxIcon(w[kPartIcon], look.icon);
  SetBoxIcon(s.icon, look.icon);
  Text(w[kPartName], look.name);
  Text(w[kPartTour], look.tour);
  if (state == kReady) {
    // Frames and plates are two groups of siblings: naming the wanted one hides the others, so
    // each state names one of each.
    OnlySibling(w[kFrameReady]);
    OnlySibling(w[kPlateReady]);
    Show(w[kPartUnlocking], false);
    Show(w[kPartLockedHint], false);
    Show(w[kPartReady], true);
    Text(w[kPartReadyText], tvGameText(kTextReady));
  } else if (state == kUnlocking) {
    OnlySibling(w[kFrameWaiting]);
    OnlySibling(w[kPlateUnlocking]);
    Show(w[kPartUnlocking], true);
    Show(w[kPartReady], false);
    Show(w[kPartLockedHint], false);
    // Update writes this text only when the second changes; writing it here too fills it in at
    // once when a slot starts to unlock in between.
    Text(LastTextIn(marker), FormatDurationText(TimeLeft(row, now), kDurationParts));
  } else {
    OnlySibling(w[kFrameWaiting]);
    OnlySibling(w[kPlateLocked]);
    Show(w[kPartUnlocking], false);
    Show(w[kPartReady], false);
    // anyUnlocking comes from the states drawn before this update; Update sets the hint again
    // after the loop with the current answer.
    Show(w[kPartLockedHint], !anyUnlocking);
    // The hint's text sits two levels down, as the first child of its first child.
    const int32_t child = w[kPartLockedHint] > 0 ? tvObj_GetFirstChild(w[kPartLockedHint]) : 0;
    const int32_t grandchild = child > 0 ? tvObj_GetFirstChild(child) : 0;
    Text(grandchild, tvGameText(kTextTapToUnlock));
  }
}

// A tap on a slot button; the state the slot has afterwards.
int32_t Tap(int32_t index, int32_t state, bool anyUnlocking) {
  WonBoxSlot& row = tvUser.wonBoxes[index];
  const bool tutorial = tvUser.tutorialBoxStage > 0;
  if (state == kReady) {
    // The box opening shows the collect reply: without the call the box stays in its slot.
    const int32_t call = SetCallData("\"Id\":%i", row.slotId) ? SendServiceCall("User", "CollectWonBox", 1, 1) : -1;
    // Nothing has been changed up to here, so a call that could not be built or queued leaves the
    // slot as it was and the player can tap again.
    if (!tvBackend_CallQueued(call)) {
      tvLog_Printf("won boxes: collect of slot %i not queued; the box stays", row.slotId);
      return state;
    }
    SetWalletReplyCall(call);
    SetWord(kPurchaseStateId, kPurchaseResultWord, -1);
    // The box id has to be copied out before the record is cleared below.
    SetWord(kBoxOpenStateId, kArgumentWord, row.boxId);
    RequestPopup(kBoxOpenPopup);
    if (!anyUnlocking) SetWord(kWalletStateId, kWalletNotifyWord, 1);
    // Cleared without waiting for the reply: StateOf now gives kEmpty, so the same box cannot be
    // collected by another tap.
    row = {};
    if (tutorial) {
      TutorialEvent("{\"stage\":21,\"complete\":false,\"order\":20.0}");
      tvState_RequestSwitch(kTutorialCards, 0);
    }
    // Update compares this with the shown state and redraws the slot as empty in the same update.
    return kEmpty;
  }
  if (state == kLocked || state == kUnlocking) {
    // The details popup gets the slot index, while the box opening above gets the box id.
    SetWord(kBoxDetailsPopup, kArgumentWord, index);
    RequestPopup(kBoxDetailsPopup);
    if (tutorial && state == kLocked) {
      TutorialEvent("{\"stage\":17,\"complete\":false,\"order\":16.0}");
      tvState_RequestSwitch(kTutorialCards, kTutorialLockedStage);
    } else if (tutorial) {
      TutorialEvent("{\"stage\":19,\"complete\":false,\"order\":18.0}");
      tvState_RequestSwitch(kTutorialCards, kTutorialUnlockingStage);
    }
  }
  return state;
}

void SetUp(int32_t* b, Slot* slots, int32_t n, bool restart) {
  // Cleared first, so one request leads to one redraw and not one on each update.
  b[kRefreshRequest] = 0;
  for (int32_t i = 0; i < n; ++i)
    if (int32_t* w = slots[i].w) w[kSlotRefresh] = 1, Window(w, kSlotBounceWindow)->force = 1;
  // A plain refresh ends here and leaves the clocks running, so the animations do not jump and
  // arrivals keep their timing.
  if (!restart) return;
  SetF(b, kBouncePeriod, 4.0f);
  SetF(b, kBounceClock, 0.0f);
  SetF(b, kWobbleClock, 0.0f);
  SetF(b, kWobblePeriod, 1.0f);
  *Window(b, kWobbleWindow) = TimeWindow{};
  Window(b, kWobbleWindow)->force = 1;
  SetF(b, kArrivalClock, 0.0f);
  // The clock has to run long enough for a full queue: the fourth box starts at 0.5 + 3 * 0.25 =
  // 1.25 s and lands at 2.25 s, well before 5.
  SetF(b, kArrivalTarget, 5.0f);
  b[kLastSecond] = -1;
}

void Wobble(int32_t* b) {
  TimeWindow* win = Window(b, kWobbleWindow);
  // When the window has nothing new, the transform words keep their last values, which Update goes
  // on applying.
  if (!tvTween_UpdateWindow(win, F(b, kWobbleClock), 0.0f, 1.0f)) return;
  // The half-turn offset makes l negative in the first half of the window and positive in the
  // second, so the hint first moves and then squashes.
  const float l = std::sin((win->progress + 0.5f) * 2.0f * std::numbers::pi_v<float>);
  const float m = Lerp(std::max(l, 0.0f), 1.0f, 0.875f);
  // Rotation, scale, position. At progress 0.25 l is -1: y is -16 and the scale 1. At 0.75 l is 1
  // and m 0.875: the hint is 1.143 wide and 0.875 high, so its area stays the same.
  const float t[9] = {0, 0, 0, 1.0f / m, m, 1.0f, 0, std::min(l, 0.0f) * 16.0f, 0};
  for (int32_t k = 0; k < 9; ++k) SetF(b, kWobbleTransform + k, t[k]);
}

void Bounce(const int32_t* b, int32_t* w, bool ready) {
  TimeWindow* win = Window(w, kSlotBounceWindow);
  // All ready slots read the same clock and bounce together, from 1.5 to 2.5 s of each 4 s cycle.
  // A slot that is not ready is given time 0, before the window starts, which brings its part to
  // rest.
  if (!tvTween_UpdateWindow(win, ready ? F(b, kBounceClock) : 0.0f, kBounceStart, kBounceLength)) return;
  if (!IsType(w[kPartBounce], kObjTransform)) return;
  const float v = tvObj_EvalAnim(kCurveBounce, win->progress);
  // With v = 1 the part is 1.125 high, 0.889 wide and moved by -48 in y. The min stops a negative
  // v from moving it past its rest position, while the scale still follows the curve.
  tvObj_SetTransform(w[kPartBounce], 0, 0, 0, 1.0f / (1.0f + 0.125f * v), 1.0f + 0.125f * v, 1.0f, 0,
                     std::min(0.0f, -kBounceK * v), 0);
}

// Arrival of won boxes: each starts after the ones before it and flies in over 1 s.
void Arrive(int32_t* b, const Slot* slots, int32_t n) {
  const float clock = F(b, kArrivalClock);
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t& arrival = b[kWonBoxArrivalWord + i];
    // A box that landed keeps its place in the queue: the ones after it fly on undisturbed.
    if (arrival == kLanded) ++k;
    if (arrival != kArriving && arrival != kFlying) continue;
    // k counts boxes in the queue, not slots: if only slots 1 and 3 arrive, they start at 0.5 and
    // 0.75 s. It goes up before the wait below, so a waiting box still holds its place.
    const float start = kArrivalFirst + kArrivalGap * static_cast<float>(k++);
    const Slot& s = slots[i];
    if (arrival == kArriving) {
      if (clock < start) continue;
      const int32_t sound = SoundBank_Get(kBoxSoundSlot);
      if (sound >= 0) {
        tvSound_PlayEx(sound, 0, 0.3f, 1.0f, 1.0f);
        tvSound_PlayEx(sound, 0, 0.6f, 0.375f, 1.0f);
      }
      if (s.emitter) tvObj_EmitterStart(s.emitter);
      // Leaving kArriving is what limits the sounds and the emitter start to one time per box.
      arrival = kFlying;
    }
    Show(s.icon, true);  // a refresh on the way hides it
    const float p = std::clamp((clock - start) / kFlightSeconds, 0.0f, 1.0f);
    if (IsType(s.icon, kObjTransform) && s.w) {
      float x = 0, y = 0;
      // Worked out anew on each update, so the icon still meets its slot if the row moves during
      // the flight.
      TargetOf(s.w[kPartIcon], &x, &y);
      const float c = tvObj_EvalAnim(kCurveFlight, p);
      // Both ends of the x blend are equal, so the icon keeps the target's x and only covers the
      // 500 units in y while it grows with c.
      tvObj_SetPosition(s.icon, Lerp(c, x, x), Lerp(tvObj_EvalAnim(kCurveHeight, p), y - kFlightHeight, y), 0.0f);
      tvObj_SetScale(s.icon, c, c, 1.0f);
    }
    if (p >= 1.0f) {
      if (s.emitter) tvObj_EmitterStop(s.emitter);
      arrival = kLanded;
      // The redraw loop has already run in this update, so the next one hides the flying icon and
      // shows the box in its slot.
      if (s.w) s.w[kSlotRefresh] = 1;
    }
  }
}

// Runs one phase of the row. An update goes in a fixed order: states and taps, redraws, arrivals,
// transforms, and the clocks last, so every step of one update sees the same times.
void Update(int32_t row, int32_t marker) {
  HandlerScope scope(kWonBoxStateId);
  int32_t* b = tvHandler_StateAtLeast(kWonBoxStateId, kWonBoxStateWords);
  if (!b) return;
  Slot slots[kSlots]{};
  const int32_t n = CollectSlots(row, slots);

  if (HandlerPhase == kPhaseExit) {
    // All four words are reset even if fewer elements were found, so no arrival is carried over to
    // the next visit.
    for (int32_t i = 0; i < kSlots; ++i) b[kWonBoxArrivalWord + i] = kArrivalNone;
    for (int32_t i = 0; i < n; ++i)
      if (slots[i].emitter) tvObj_EmitterStop(slots[i].emitter), tvObj_EmitterClear(slots[i].emitter);
    return;
  }
  const bool entering = HandlerPhase == kPhaseEnter;
  // Written as a negated comparison so that NaN counts as no period too, as does a block filled
  // with zeros.
  const bool noPeriod = !(F(b, kBouncePeriod) > 0.0f);
  if (entering || b[kRefreshRequest] != 0 || noPeriod) SetUp(b, slots, n, entering || noPeriod);
  // Entering only sets up; the refresh flags stay set until the first update draws the slots.
  if (HandlerPhase != kPhaseUpdate) return;

  const int32_t now = GetServerTime();
  const bool secondChanged = now != b[kLastSecond];
  b[kLastSecond] = now;
  bool wasUnlocking = false;
  // Taken from the shown states before any tap, so all slots in the loop below get the same answer
  // whatever their order.
  for (int32_t i = 0; i < n; ++i) wasUnlocking = wasUnlocking || (slots[i].w && slots[i].w[kSlotShown] == kUnlocking);

  Wobble(b);

  bool unlocking = false;
  for (int32_t i = 0; i < n; ++i) {
    const Slot& s = slots[i];
    int32_t* w = s.w;
    if (!w) continue;
    // A reference, so a collection in Tap clears the very record that is used below.
    WonBoxSlot& data = tvUser.wonBoxes[i];
    int32_t state = StateOf(data, now);
    int32_t* button = tvHandler_StateAtLeast(w[kSlotButton], kButtonWords);
    // A ready box takes taps too: one that a user-data reply brings back into an empty
    // slot (after a failed collection) would otherwise stay out of reach.
    if (button) button[kButtonBlocked] = state == kEmpty ? 1 : 0;
    if (state == kUnlocking && secondChanged) {
      const int32_t left = TimeLeft(data, now);
      Text(LastTextIn(marker), FormatDurationText(left, kDurationParts));
      NumberText(w[kPartPrice], MapValueThroughGlobalCurve(left));
    }
    // Taps come before the comparison below, so their result is drawn without a frame of delay.
    if (button && button[kButtonClicked]) state = Tap(i, state, wasUnlocking);
    if (state != w[kSlotShown]) w[kSlotShown] = state, w[kSlotRefresh] = 1;
    if (w[kSlotRefresh]) {
      w[kSlotRefresh] = 0;
      const int32_t arrival = b[kWonBoxArrivalWord + i];
      Refresh(s, data, state, arrival == kArriving || arrival == kFlying, wasUnlocking, marker, now);
    }
    // Counts the states after taps, unlike wasUnlocking; the hint, the ring and the marker below
    // depend on this one.
    unlocking = unlocking || state == kUnlocking;
  }

  // Has to follow the loop above, because Refresh hides the flying icons that this shows again.
  Arrive(b, slots, n);
  for (int32_t i = 0; i < n; ++i) {
    if (int32_t* w = slots[i].w) {
      // The locked hint follows the row: it comes back once no slot unlocks any more.
      if (w[kSlotShown] == kLocked) Show(w[kPartLockedHint], !unlocking);
      Bounce(b, w, w[kSlotShown] == kReady);
      if (IsType(w[kPartLockedHint], kObjTransform)) {
        const int32_t t = kWobbleTransform;
        tvObj_SetTransform(w[kPartLockedHint], F(b, t), F(b, t + 1), F(b, t + 2), F(b, t + 3), F(b, t + 4),
                           F(b, t + 5), F(b, t + 6), F(b, t + 7), F(b, t + 8));
      }
    }
  }

  SetF(b, kBounceClock, GetTimeInCycle(F(b, kBounceClock), F(b, kBouncePeriod)));
  SetF(b, kWobbleClock, GetTimeInCycle(F(b, kWobbleClock), F(b, kWobblePeriod)));
  SetF(b, kArrivalClock, StepToward(F(b, kArrivalClock), F(b, kArrivalTarget)));
  if (unlocking) {
    float ring = GetTimeInCycle(F(b, kRingClock), kRingPeriod);
    // Snapping to a whole number when the server second changes keeps the ring in step with the
    // countdown text: 3.04 becomes 3.0, and drift cannot build up.
    if (secondChanged) ring = std::round(ring);
    SetF(b, kRingClock, ring);
    if (IsType(kRingMesh, kObjMesh)) BuildLeagueRing(kRingMesh, ring / 4.0f);
  }
  Show(marker, unlocking);
}
}  // namespace wonbox

void UpdateWonBoxRow(int32_t row, int32_t marker) { wonbox::Update(row, marker); }

void WonBoxes_Decls(std::vector<HandlerDecl>& out) {
  // The declaration takes the size in bytes, while the block itself is counted in words of 4
  // bytes.
  out.push_back({kWonBoxStateId, nullptr, nullptr, static_cast<uint32_t>(kWonBoxStateWords) * 4u,
                 wonbox::WonBoxStateDefaults});
}
