/*
 * Builds two constant tables that tie element ids to a handler kind, a form and a record size: one
 * holds plain ids, the other holds offsets repeated for four slots 47 ids apart. SocialHomeTables
 * hands both out as a view. Several rows share one form, so editing a form changes each row that
 * points at it, sometimes in both tables. The debug button's row names its own handler, which runs
 * the button template first and then sets visibility from a build setting and a global value. The
 * formatters at the end fill game texts into the caller's buffer.
 */
#include "scripts/social/social.h"
#include "scripts/templates/tplforms.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/scroll.h"

#include <iterator>

// The home layer (7369-7841): the layer root and the menu and home containers, the won box
// row with its four slot copies, the top bar's player card, the pin chest, the free box,
// the large button, the pager and the other buttons, the sweeps and the speech bubbles.
// The home, won box and top bar states fill and move them by id; these rows only style,
// fit, press and scroll.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- This block's own forms ----------------------------------------------------------
constexpr TplPress kHomeSpringIn{TplPressKind::kSpringScale, 1.0f, 0.9f};
constexpr TplElement kHomeCounted = tplform::Styled(-1, 221);  // CountedText: colours once
// Shared by the time rows of the pin chest (7654) and the free box (7702), so both change
// together.
constexpr TplElement kHomeTime213 = tplform::Styled(-1, 213);
constexpr TplElement kHomeText230 = tplform::Styled(-1, 230);
// Used by the free box (7701) and by offset 42 in each won box slot, which the slot record keeps
// in word 22.
constexpr TplElement kHomeCaption = tplform::Styled(208, 220);
// Four units out on each side of the owner: a 100 by 40 owner gives 108 by 48, starting at -4, -4.
// The size must grow by twice the offset to stay centred. Won box slots use it too, at offsets 7,
// 11 and 15.
constexpr TplElement kHomeInner102 = tplform::Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kHomeOuter103 = tplform::Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
// Same margins as kHomeOuter103, 20 out on each side, with another style number. Only the slot
// rows at offsets 14 and 16 use it.
constexpr TplElement kHomeOuter91 = tplform::Framed(-1, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kHomeParentFit1 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2);
constexpr TplElement kHomeParentFit3 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6);
// Zero offsets and zero size changes make the clip match the parent's rectangle exactly, with no
// margin.
constexpr TplElement kHomeParentClip = tplform::Fitted(TplFit::kClip, TplRef::kParent, 0, 0, 0, 0);
// Measured from three levels up, so adding or removing a level between 7667 and that object
// changes what it fits to. The same holds for 7668 below.
constexpr TplElement kHomeBarFrameFit =
    tplform::Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
// 7668: the upper half of its great-grandparent, 6 in; no look copied at initialise.
constexpr TplElement kHomeBarShine = tplform::Fitted(TplFit::kRect, TplRef::kGreatGrandparent, 6, 6, -12, -2,
                                                     TplGate::kStandard, TplHeight::kHalfReference);
// Text box 8 in from each side of its parent: a 200 by 60 bubble leaves 184 by 44. Both the pin
// hint (7684) and the speech bubble (7841) use it.
constexpr TplElement kHomeBubbleText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
// The two zeros stand where kHomeClockSweep names a state and its clock word, so 7633 is not tied
// to the home state's clock.
constexpr TplMotion kHomeSweep{TplMotionKind::kCycleSweep, 0, 0, 1.0f, 1.0f, 1.5f, 8.0f};
// On the home state's cycle clock (its word 115), so the two run in step.
constexpr TplMotion kHomeClockSweep{TplMotionKind::kCycleSweep, kHomeStateId, kHomeClockWord, 1.0f,
                                    0.5f, 1.5f, 8.0f};
// The content width is fixed at 5000, which is ten pages of 500. Page width and content width come
// from the header, so keep one a whole multiple of the other when changing either.
constexpr TplScroll kHomePager{TplScrollKind::kKineticX, false, kHomePagerContent, 150.0f, kHomePageStrip,
                               kHomePageWidth};
// Record size for row 7757: three words on top of the scroll state. It follows kScrollStateWords,
// so a larger scroll state enlarges the record by itself.
constexpr uint16_t kHomePagerWords = 3 + kScrollStateWords;

// A won box slot's frames and plates.
constexpr TplElement kSlotEmptyLabel = tplform::FittedText(208, 230, TplRef::kOwner, 20, 10, -40, -20);
// Its row at offset 13 takes 4 words, against 13 for the sweep rows, so the record size goes with
// the motion kind.
constexpr TplMotion kSlotScroll{TplMotionKind::kCycleScroll, 0, 0, 1.0f, 0, 0, 4.0f};
// The wait, unlock and ready plates sit at offsets 26, 31 and 39, and the slot record keeps their
// ids in words 9, 10 and 11. Moving a plate means changing both its row and its record entry.
constexpr TplElement kSlotWaitPlate = tplform::Framed(134, 102, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kSlotWaitGlow = tplform::Framed(135, 103, TplRef::kGrandparent, -20, -20, 40, 40);
constexpr TplElement kSlotUnlockPlate = tplform::Framed(139, 102, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kSlotUnlockGlow = tplform::Framed(140, 103, TplRef::kGrandparent, -20, -20, 40, 40);
constexpr TplElement kSlotReadyPlate = tplform::Framed(136, 102, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kSlotReadyGlow = tplform::Framed(137, 103, TplRef::kGrandparent, -20, -20, 40, 40);
// One form for all three plates, at offsets 28, 33 and 41. With a grandparent 100 high it comes to
// about 50 + 20 = 70, starting 4 above the top.
constexpr TplElement kSlotPlateShine =
    tplform::Framed(147, 105, TplRef::kGrandparent, -4, -4, 8, 20, TplHeight::kHalfReference);

// ---- Won box slot record -------------------------------------------------------------
// WonBoxSlotRecord (32 words): the won box state's own words 1, 2 and 23-31 are cleared;
// words 3-22 hold the slot's part ids, each the slot root + offset.
constexpr TplDefault kWonBoxSlotRecord[] = {
    {3, true, 2},   {4, true, 6},   {5, true, 24},  {6, true, 7},   {7, true, 11},
    {8, true, 15},  {9, true, 26},  {10, true, 31}, {11, true, 39}, {12, true, 20},
    {13, true, 22}, {14, true, 19}, {15, true, 21}, {16, true, 12}, {17, true, 44},
    {18, true, 17}, {19, true, 18}, {20, true, 10}, {21, true, 38}, {22, true, 42},
};
// Checks the count only, not that each word appears once. Slot 1 has root 7402 + 47 = 7449, so its
// word 3 starts as 7449 + 2 = 7451, the id of its push button.
static_assert(std::size(kWonBoxSlotRecord) == 20, "words 3 to 22");

// The debug menu button takes its button words like any button.
constexpr TplDefault kHomeNewButton[] = {{10, false, 1}};

// ---- Tables ----------------------------------------------------------------------------
constexpr TplRow kHomeRows[] = {
    {7369, TplKind::kButton, &tplform::kGroup, kButtonWords},  // layer root
    {7380, TplKind::kButton, &tplform::kGroup, kButtonWords},  // menu containers
    {7391, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {7394, TplKind::kButton, &tplform::kGroup, kButtonWords},  // home container
    {7401, TplKind::kButton, &tplform::kGroup, kButtonWords},  // won box row
    {7597, TplKind::kElement, &kHomeCounted, kElementWords},   // timer bubble text
    {7598, TplKind::kButton, &tplform::kGroup, kButtonWords},
    // Player card.
    {7602, TplKind::kButton, &tplform::kPush, kButtonWords},
    {7603, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7604, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7615, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7618, TplKind::kSizer, &tplform::kSizer, 4},  // achievements badge
    // Debug menu button: shown only where the debug menu may open.
    {7628, TplKind::kPlain, &tplform::kPush, kButtonWords, kHomeNewButton, 1, HomeDebugButton, kButtonWords},
    {7629, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7630, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7632, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7633, TplKind::kMotion, &kHomeSweep, 13},
    // Pin chest.
    {7646, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {7647, TplKind::kPress, &kHomeSpringIn, kSpringWords},
    {7648, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7650, TplKind::kElement, &kHomeInner102, kElementWords},
    {7651, TplKind::kElement, &kHomeOuter103, kElementWords},
    {7652, TplKind::kElement, &tplform::kShine, kElementWords},
    {7653, TplKind::kElement, &tplform::kText208, kElementWords},
    {7654, TplKind::kElement, &kHomeTime213, kElementWords},
    {7664, TplKind::kElement, &kHomeParentFit1, kElementWords},
    {7666, TplKind::kElement, &kHomeParentClip, kElementWords},
    {7667, TplKind::kElement, &kHomeBarFrameFit, kElementWords},
    {7668, TplKind::kElement, &kHomeBarShine, kElementWords},
    {7669, TplKind::kElement, &kHomeParentFit3, kElementWords},
    {7670, TplKind::kElement, &tplform::kText208, kElementWords},
    {7682, TplKind::kElement, &tplform::kFrameParent4, kElementWords},  // pin hint bubble
    {7683, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {7684, TplKind::kElement, &kHomeBubbleText, kElementWords},
    // Free box.
    {7686, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {7687, TplKind::kPress, &kHomeSpringIn, kSpringWords},
    {7688, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7690, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {7691, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {7692, TplKind::kElement, &tplform::kShine, kElementWords},
    {7694, TplKind::kElement, &kHomeInner102, kElementWords},
    {7696, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {7697, TplKind::kElement, &kHomeOuter103, kElementWords},
    {7699, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {7700, TplKind::kElement, &tplform::kShine, kElementWords},
    {7701, TplKind::kElement, &kHomeCaption, kElementWords},
    {7702, TplKind::kElement, &kHomeTime213, kElementWords},
    {7703, TplKind::kElement, &kHomeText230, kElementWords},
    // Large button.
    {7745, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {7746, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7747, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7749, TplKind::kElement, &tplform::kContinueInner, kElementWords},
    {7750, TplKind::kElement, &tplform::kContinueOuter, kElementWords},
    {7751, TplKind::kElement, &tplform::kLargeShine, kElementWords},
    {7752, TplKind::kElement, &tplform::kContinueLabel, kElementWords},
    // Swipe area, pager and page strip.
    {7756, TplKind::kButton, &tplform::kPush, kButtonWords},
    {7757, TplKind::kScroll, &kHomePager, kHomePagerWords},
    {kHomePageStrip, TplKind::kButton, &tplform::kGroup, kButtonWords},
    // Help button and its badge, the other button.
    {7801, TplKind::kButton, &tplform::kPush, kButtonWords},
    {7802, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7803, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7805, TplKind::kSizer, &tplform::kSizer, 4},
    {7811, TplKind::kButton, &tplform::kPush, kButtonWords},
    {7812, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {7813, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7822, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7823, TplKind::kMotion, &kHomeClockSweep, 13},
    {7826, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {7827, TplKind::kMotion, &kHomeClockSweep, 13},
    // Speech bubble.
    {7839, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {7840, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {7841, TplKind::kElement, &kHomeBubbleText, kElementWords},
};
// Ids 7402 to 7589 are absent on purpose of the layout: the slot table covers them, and a row here
// in that range would name an id belonging to a slot.
static_assert(std::size(kHomeRows) == 72, "the layer's 72 single handlers");

// A won box slot, by offset from its root: the record and 25 handlers.
constexpr TplRow kWonBoxSlotRows[] = {
    {0, TplKind::kPlain, nullptr, kWonBoxSlotWords, kWonBoxSlotRecord,
     static_cast<int32_t>(std::size(kWonBoxSlotRecord))},
    {2, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {3, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {4, TplKind::kPress, &tplform::kFace, kFaceWords},
    {7, TplKind::kElement, &kHomeInner102, kElementWords},
    {9, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {10, TplKind::kElement, &kSlotEmptyLabel, kElementWords},
    {11, TplKind::kElement, &kHomeInner102, kElementWords},
    {13, TplKind::kMotion, &kSlotScroll, 4},
    {14, TplKind::kElement, &kHomeOuter91, kElementWords},
    {15, TplKind::kElement, &kHomeInner102, kElementWords},
    {16, TplKind::kElement, &kHomeOuter91, kElementWords},
    {17, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {18, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {26, TplKind::kElement, &kSlotWaitPlate, kElementWords},
    {27, TplKind::kElement, &kSlotWaitGlow, kElementWords},
    {28, TplKind::kElement, &kSlotPlateShine, kElementWords},
    {31, TplKind::kElement, &kSlotUnlockPlate, kElementWords},
    {32, TplKind::kElement, &kSlotUnlockGlow, kElementWords},
    {33, TplKind::kElement, &kSlotPlateShine, kElementWords},
    {38, TplKind::kElement, &kHomeCounted, kElementWords},
    {39, TplKind::kElement, &kSlotReadyPlate, kElementWords},
    {40, TplKind::kElement, &kSlotReadyGlow, kElementWords},
    {41, TplKind::kElement, &kSlotPlateShine, kElementWords},
    {42, TplKind::kElement, &kHomeCaption, kElementWords},
    {46, TplKind::kElement, &tplform::kEmpty, kElementWords},
};
// Offsets must stay below the stride of 47, or a row would land in the next slot. The last one,
// 46, gives 7543 + 46 = 7589 in slot 3.
static_assert(std::size(kWonBoxSlotRows) == 1 + 25, "the record and 25 handlers a slot");

// The first table's empty placement goes with rows that carry full ids. The second places its 26
// rows at four roots, 7402, 7449, 7496 and 7543, for 104 rows in all.
constexpr TplTable kHomeTables[] = {
    {"home layer", {}, kHomeRows, static_cast<int32_t>(std::size(kHomeRows))},
    {"won box slots", {kWonBoxSlotBase, kWonBoxSlotStride, kWonBoxSlots}, kWonBoxSlotRows,
     static_cast<int32_t>(std::size(kWonBoxSlotRows))},
};

constexpr int32_t kHomeDebugGlobal = 55;
}  // namespace

// The view points at constant data that lasts for the whole run, so callers own nothing and may
// keep it.
std::span<const TplTable> SocialHomeTables() { return kHomeTables; }

bool Home_DebugMenuAllowed() {
  float allowed = 0;
  // The flag is tested first, so with it off the global value is not looked up. The value is
  // compared only after the lookup succeeds.
  return tvSettings.debugFlag != 0 && tvGlobalValue_Find(kHomeDebugGlobal, &allowed) && allowed == 1.0f;
}

// The row is of the plain kind with this handler named in it, so the normal button work happens
// only because it is called here. Visibility is set after that work, within the same call.
void HomeDebugButton(int32_t id, const void* params) {
  tvTpl_Button(id, params);
  // Pairs with the leave call at the end. The current id is read between the two, so keep that
  // order.
  tvHandler_Enter(id);
  int32_t self = tvHandler_CurrentId();
  // Hidden (so it takes no touch) wherever a click could not open the debug menu.
  if (ElementEvent == -1 || ElementEvent == 1) {
    // Asked again on each of these two events, so a changed flag or global value takes effect at
    // the next one without any stored copy.
    bool shown = Home_DebugMenuAllowed();
    // An id without a GUI object is skipped, since there is nothing to show or hide.
    if (tvGui_Object(self)) tvObj_Show(self, shown ? 1.0f : 0.0f);  // stores only a change
  }
  // Every path reaches this line. An early return added above would leave the enter call
  // unmatched.
  tvHandler_Leave();
}

// Null text or time is replaced by an empty string before formatting. With "Ready in %s" and "3h",
// the buffer receives "Ready in 3h".
int32_t Home_FormatTimeText(std::span<char> out, const char* text706, const char* time) {
  return tvStr_Format(out, text706 ? text706 : "", time ? time : "");
}
// The text takes two integers, the number still needed first and the total second: "%d of %d" with
// 3 and 10 gives "3 of 10". Swapping the arguments would still match the conversions, so the
// formatter could not catch it.
int32_t Home_FormatPinHint(std::span<char> out, const char* text100, int32_t stillNeeded, int32_t needed) {
  return tvStr_Format(out, text100 ? text100 : "", stillNeeded, needed);
}
// Takes one string argument, the division, and guards both pointers against null as the time text
// does.
int32_t Home_FormatClansOpen(std::span<char> out, const char* text2371, const char* division) {
  return tvStr_Format(out, text2371 ? text2371 : "", division ? division : "");
}
