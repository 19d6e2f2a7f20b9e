#include "game/match/spinbag.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/clantables.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchwords.h"
#include "game/match/spinpreview.h"
#include "game/sim/shotbag.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/pick.h"

#include <algorithm>
#include <cmath>

namespace {
using namespace spinbag;
// Named for this file: a batch of sources may hold another file's own F and SetF.
float SbF(const int32_t* w, int32_t word) { return stateblock::F(w, word); }
void SbSetF(int32_t* w, int32_t word, float v) { stateblock::SetF(w, word, v); }

// Objects of the spin panel.
constexpr int32_t kSbSpinButton = 5536, kSbPadArea = 5553, kSbPadHolder = 3639, kSbBallRim = 5545,
                  kSbDot = 5557, kSbTiltY = 5547, kSbTiltX = 5548, kSbPanelRoot = 3636, kSbPanelBody = 3637,
                  kSbGrowNode = 5533, kSbBallScaled = 5543, kSbButtonFace = 5537, kSbBallAnchor = 4553,
                  kSbSpinButtonNode = 5532, kSbDrawerButton = 3652, kSbCloseButton = 3644, kSbClubName = 4558,
                  kSbClubIcon = 4556, kSbUpperTrack = 4559, kSbLowerTrack = 4569, kSbSideTrack = 4578;
constexpr int32_t kSbPreviewTitle = 4615, kSbPreviewImage = 5552, kSbPlainImage = 5550, kSbPreviewMark = 38199;
// The attributes' tooltip: the icons' button group, the tooltip, its text, the frame its
// place is measured in, and its curve.
constexpr int32_t kSbAttributeButtons = 4596, kSbTip = 5569, kSbTipText = 5580, kSbTipFrame = 3121, kSbTipCurve = 36;
constexpr int32_t kSbAxisTexts[] = {4568, 4577, 4594}, kSbAxisGameTexts[] = {652, 653, 738};
constexpr int32_t kSbFills[] = {4574, 4565, 4584, 4591};
// The ball attributes: group, icon and name per attribute of the ball's row.
constexpr int32_t kSbAttributeGroups[] = {4597, 4603, 4609}, kSbAttributeIcons[] = {4601, 4607, 4613},
                  kSbAttributeNames[] = {4602, 4608, 4614};
constexpr const char* kSbClubIconFallback = "tex/cache/icons/clubs/ui_golfiron.tga";
constexpr const char* kSbBallIconFallback = "tex/cache/icons/balls/amateur.tga";
constexpr uint32_t kSbGreyAxis = 0x60FFFFFFu, kSbOpenAxis = 0xFFFFFFFFu;  // alpha 96 greys an axis
constexpr uint32_t kSbFillGreen = 0xFF00FF00u, kSbFillDimGreen = 0x4000FF00u;
constexpr float kSbSmallScale = 0.245f;

// Objects of the bag panel.
constexpr int32_t kSbBagButton = 3629, kSbBagRoot = 5205, kSbBagScaled = 5208, kSbBagTitle = 5215, kSbBagClose = 5217,
                  kSbBagArea = 5527, kSbBagMessage = 5530, kSbBagBubble = 5519, kSbBagDots = 5468, kSbBagHolder = 5207,
                  kSbBagNumber = 3635;
constexpr float kSbBagLowY = -680.0f, kSbBagHighY = -520.0f;
// The cards' parent (a card per bag slot), and where the club screens mark a club newly
// unlocked (word 853 of 1376) while a reward may still be pending (word 0 of 876).
constexpr int32_t kSbBagCards = 5229, kSbClubStore = 1376, kSbUnlockedClub = 853, kSbRewardPending = 876;

// Panels the bodies hold, and the words they write there.
constexpr int32_t kSbHoleBanner = 2257, kSbPrompt = 2277, kSbPromptB = 2278, kSbMarkers = 2290, kSbChatBar = 2350,
                  kSbChatButton = 2276, kSbClanChat = 2274, kSbDrawer = 2262, kSbGuide = 2291;
constexpr int32_t kSbDrawerRefresh = 29;  // of 2262: its texts again
constexpr int32_t kSbPanelHold = 31, kSbMarkersHold = 27, kSbMarkersDelay = 29, kSbPanelOpen = 30, kSbDrawerOpen = 27,
                  kSbGuidePathWord = 31;
constexpr float kSbMarkersDelaySeconds = 1.5f;
constexpr int32_t kSbShotGlobals = 459, kSbLayoutSwitch = 38, kSbPreviewWord = 54, kSbShotKindWord = 23;
constexpr int32_t kSbDotPitch = 130;

int32_t (*gSbOwnedBags)() = nullptr;
BagCardDoor gSbCards;

bool SbReplaying() { return tvMatchNetValues.localStatus == kReplayMode; }

float SbFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The ball's rim node: its x scale is the ball's radius, one unit of the dot.
float SbWidth(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  if (o && o->type == kObjTransform) return SbFinite(tvObj_Field<float>(o, objfield::kXformScale));
  return SbFinite(tvPlace_Width(id));
}

// Colours of the panel's images; an object the GUI does not draw as an image is left alone.
void SbImageColour(int32_t id, uint32_t colour) {
  const GuiObject* o = tvGui_Object(id);
  if (o && o->type == kObjImage) tvObj_SetImageColour(id, colour);
}

bool SbAreaPressed(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjTouch && tvObj_Field<int32_t>(o, touchfield::kPressed) != 0;
}
bool SbButtonTouched(int32_t id) {
  const int32_t* b = tvButton_Words(id);
  return b && b[kBtnTreeHits] != 0;
}
bool SbClicked(int32_t id) {
  const int32_t* b = tvButton_Words(id);
  return b && b[kBtnClicked] != 0;
}
void SbAddDisable(int32_t button, int32_t delta) {
  if (int32_t* b = tvButton_Words(button)) b[kBtnDisabled] += delta;
}
bool SbPopupPending() {
  const int32_t* h = tvHandler_StateAtLeast(kPopupContainerStateId, kHostReadyLevel + 1);
  return h && h[kHostReadyLevel] != 0;
}
bool SbTouchBegan() { return tvTouch.began != 0.0f; }
int32_t SbLayout() { return MatchWord(kSbShotGlobals, kSbLayoutSwitch); }
bool SbPreview() { return MatchWord(kSbShotGlobals, kSbPreviewWord) != 0; }

// The spin the selected club allows: back spin down to -lower, top spin up to upper, side
// within +-side. No club: nothing but 0.
struct SbSpinLimits {
  float lower = 0, upper = 0, side = 0;
  bool club = false;
};
SbSpinLimits SbCurrentLimits() {
  SbSpinLimits l;
  // The side-spin limit is what the equipment's effects leave for the shot (word 4 of the
  // modifiers' record, ApplyEquipmentModifiers).
  l.side = std::max(0.0f, SbFinite(tvEquipmentAttributes.word4));
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p || p->currentSlot < 0 || p->currentSlot >= kMatchBagSlots || p->clubCount < 1) return l;
  const ClubDataRow* d = tvGameData.clubData.Get(p->clubData[p->currentSlot]);
  if (!d) return l;
  l.lower = std::fabs(SbFinite(d->minSpin)) / 100.0f;
  l.upper = std::fabs(SbFinite(d->maxSpin)) / 100.0f;
  l.club = true;
  return l;
}

// The chosen spin (side, vertical) within the limits; a value that is not finite reads 0.
void SbClampSpin(const SbSpinLimits& l, float* side, float* vertical) {
  *side = std::clamp(SbFinite(*side), -l.side, l.side);
  *vertical = std::clamp(SbFinite(*vertical), -l.lower, l.upper);
}

// The dot (in ball radii, y down) within the limits and the rim's square.
void SbClampDot(const SbSpinLimits& l, float* x, float* y) {
  *y = std::clamp(std::clamp(SbFinite(*y), -l.upper, l.lower), -1.0f, 1.0f);
  *x = std::clamp(SbFinite(*x), -l.side, l.side);
}

int32_t* SbSpinContainer() { return tvHandler_StateAtLeast(kSpinContainer, kSpinContainerWords); }

// The chosen spin into the container and the dot that shows it.
void SbStoreSpin(int32_t* c, float side, float vertical) {
  ChooseSpin(side, vertical);
  SbSetF(c, kSpinDot, side);
  SbSetF(c, kSpinDot + 1, -vertical);
  SbSetF(c, kSpinDot + 2, 0.0f);
}

void SbAddHold(int32_t panel, int32_t word, int32_t delta) {
  if (delta != 0) MatchAddWord(panel, word, delta);
}

// The opponent's open request (game mode 106): taken while below 2, or while the mirrored
// step flags say so; a negative value is no request.
bool SbMirroredOpen(int32_t word, int32_t* open) {
  const int32_t v = MatchWord(kMirrorPanels, word);
  const bool steps = MatchWord(kMirrorSteps, kMirrorOn) != 0 && MatchWord(kMirrorSteps, kMirrorSpinDot) != 0;
  if (v < 0 || (v >= 2 && !steps)) return false;
  *open = v != 0 ? 1 : 0;
  return true;
}

// The opponent's spin (words 6-7 of 854), within this club's limits.
void SbMirroredSpin(const SbSpinLimits& l, float* side, float* vertical) {
  const int32_t* m = tvHandler_StateAtLeast(kMirrorSpin, kMirrorSide + 1);
  *side = m ? SbF(m, kMirrorSide) : 0.0f;
  *vertical = m ? SbF(m, kMirrorVertical) : 0.0f;
  SbClampSpin(l, side, vertical);
}

// ---- Spin body ----

void SbSpinRefresh(int32_t* w) {
  int32_t* c = SbSpinContainer();
  const bool preview = SbPreview();
  tvObj_Show(kSbPadArea, 1.0f);
  tvObj_Show(kSbPanelRoot, 1.0f);
  tvObj_Show(kSbPreviewTitle, preview ? 1.0f : 0.0f);
  const bool layout = SbLayout() != 0;
  tvObj_Show(kSbDrawerButton, layout ? 1.0f : 0.0f);
  tvObj_Show(kSbCloseButton, layout ? 1.0f : 0.0f);
  w[kBodyDragging] = 0;
  const SbSpinLimits l = SbCurrentLimits();
  SbSetF(w, kBodyLower, l.lower);
  SbSetF(w, kBodyUpper, l.upper);
  SbSetF(w, kBodySide, l.side);
  // The dot from the spin chosen before, within this club's limits.
  float side = c ? SbF(c, kSpinSide) : 0.0f, vertical = c ? SbF(c, kSpinVertical) : 0.0f;
  SbClampSpin(l, &side, &vertical);
  if (c) SbStoreSpin(c, side, vertical);
  SbSetF(w, kBodyDot, side);
  SbSetF(w, kBodyDot + 1, -vertical);
  for (int32_t id : kSbFills) tvObj_Show(id, preview ? 0.0f : 1.0f);
  SbImageColour(kSbFills[0], kSbFillGreen);
  SbImageColour(kSbFills[1], kSbFillDimGreen);
  for (int32_t i = 0; i < 3; ++i) tvObj_SetTextCIfChanged(kSbAxisTexts[i], tvGameText(kSbAxisGameTexts[i]));
  // An axis the club cannot spin is greyed.
  SetChildLayerColourARGB(kSbUpperTrack, l.upper <= 0.0f ? kSbGreyAxis : kSbOpenAxis);
  SetChildLayerColourARGB(kSbLowerTrack, l.lower <= 0.0f ? kSbGreyAxis : kSbOpenAxis);
  SetChildLayerColourARGB(kSbSideTrack, l.side <= 0.0f ? kSbGreyAxis : kSbOpenAxis);
  const ClubRow* club = tvGameData.clubs.Get(w[kBodyClub]);
  tvObj_SetTextCIfChanged(kSbClubName, club ? tvGameText(club->textId) : "");
  SetObjectTextureByName(kSbClubIcon, club ? tvStr_Text(&club->icon) : "", kSbClubIconFallback, 0, 1.0f);
  const BallRow* ball = w[kBodyBall] > 0 ? tvGameData.balls.Get(w[kBodyBall]) : nullptr;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t id = ball ? ball->secondaryAttributes[i] : 0;
    const SecondaryAttributeRow* a = id != 0 ? tvGameData.secondaryAttributes.Get(id) : nullptr;
    tvObj_Show(kSbAttributeGroups[i], a ? 1.0f : 0.0f);
    if (!a) continue;
    tvObj_SetTextCIfChanged(kSbAttributeNames[i], tvGameText(a->textId));
    SetObjectTextureByName(kSbAttributeIcons[i], tvStr_Text(&a->icon), kSbBallIconFallback, 1, 0.9f);
  }
  // A mirrored spin starts from the opponent's dot.
  if (SbReplaying() && MatchWord(kMirrorSteps, kMirrorOn) != 0) {
    MatchSetWord(kMirrorSteps, kMirrorSpinDot, 1);
    if (int32_t* m = tvHandler_StateAtLeast(kMirrorSpin, kMirrorSide + 1)) m[kMirrorVertical] = m[kMirrorSide] = 0;
  }
  w[kBodyRefresh] = 0;
}

// The preview's title: the tour's hidden-spin text (1 or 2) with the tour's name as its
// argument, never as a format.
void SbSpinBodyEnter(int32_t* w) {
  SbAddDisable(kSbSpinButton, 1);
  SbAddHold(kSbPrompt, kSbPanelHold, 1);
  SbAddHold(kSbPromptB, kSbPanelHold, 1);
  SbAddHold(kSbMarkers, kSbMarkersHold, 1);
  if (tvMatch.localSeat == tvMatch.currentPlayer) MatchSetWord(kSbClanChat, kSbPanelOpen, 0);
  w[kBodyExtraHold] = SbLayout();
  SbAddHold(kSbChatBar, kSbPanelHold, w[kBodyExtraHold]);
  SbAddHold(kSbChatButton, kSbPanelHold, w[kBodyExtraHold]);
  // Preview mode's caption, targets, image slot and view; the record says what was made.
  SpinPreview_Enter(reinterpret_cast<SpinPreviewMade*>(w + kBodyPreviewMade));
  MatchSetWord(kSbGuide, kSbGuidePathWord, SbPreview() ? 0 : 1);
  SbSetF(w, kBodyTipDuration, 0.25f);
  SbSetF(w, kBodyTipPosition, 0.0f);
  stateblock::Window(w, kBodyTipWindow)->force = 1;
  SbSetF(w, kBodyPixelValue, 0.0f);
  SbSetF(w, kBodyPixelTarget, 1.25f);
  SbSetF(w, kBodyPreview56, 0.0f);
  SbSetF(w, kBodyPreview53, 0.0f);
  SbSetF(w, kBodyPreview54, 4.0f);
  SbSetF(w, kBodyPreview77, 0.0f);
  MatchSetWord(kSbDrawer, kSbDrawerRefresh, 1);
  SbSpinRefresh(w);
}

// The drag: the dot follows the finger from the ball's centre, one ball radius at most.
void SbSpinDrag(int32_t* w) {
  if (!w[kBodyDragging] && SbTouchBegan() && SbAreaPressed(kSbPadArea)) {
    w[kBodyDragging] = 1;
    MatchSetWord(kSbDrawer, kSbDrawerOpen, 0);
  }
  if (!w[kBodyDragging]) return;
  if (tvTouch.down == 0.0f) {
    w[kBodyDragging] = 0;
    return;
  }
  // The finger from the ball's centre (the pad's), in the pad's frame.
  float dx = 0, dy = 0;
  if (!tvPick_AreaPoint(tvTouch.x, tvTouch.y, kSbPadArea, tvPick_ViewOf(kSbPadArea), &dx, &dy)) return;
  const float distance = std::sqrt(dx * dx + dy * dy), radius = SbWidth(kSbBallRim);
  if (distance <= 0.0f || radius <= 0.0f) {
    SbSetF(w, kBodyDot, 0.0f);
    SbSetF(w, kBodyDot + 1, 0.0f);
    return;
  }
  const float reach = std::min(distance / radius, 1.0f);
  SbSetF(w, kBodyDot, dx / distance * reach);
  SbSetF(w, kBodyDot + 1, dy / distance * reach);
}

// A transform's place summed over it and its parents up to (not with) `until`.
Vec3 SbOffsetUpTo(int32_t id, int32_t until) {
  Vec3 sum{};
  int32_t budget = 64;  // deeper than any HUD panel: a broken parent chain cannot loop
  for (int32_t at = id; at > 0 && at != until && budget-- > 0;) {
    const GuiObject* o = tvGui_Object(at);
    if (!o) break;
    if (o->type == kObjTransform) {
      sum.x += tvObj_Field<float>(o, objfield::kXformPosition);
      sum.y += tvObj_Field<float>(o, objfield::kXformPosition + 4);
      sum.z += tvObj_Field<float>(o, objfield::kXformPosition + 8);
    }
    at = o->parent;
  }
  return sum;
}

// The ball attribute's tooltip: a tapped icon names its attribute; a touch elsewhere hides
// it; it grows in and out along curve 36.
void SbSpinTooltip(int32_t* w) {
  const int32_t tapped = MatchWord(kSbAttributeButtons, kBtnClickedValue);
  const BallRow* ball = w[kBodyBall] > 0 ? tvGameData.balls.Get(w[kBodyBall]) : nullptr;
  const int32_t id = ball && tapped >= 0 && tapped < 3 ? ball->secondaryAttributes[tapped] : 0;
  const SecondaryAttributeRow* a = id != 0 ? tvGameData.secondaryAttributes.Get(id) : nullptr;
  if (a) {
    tvObj_SetTextCIfChanged(kSbTipText, tvGameText(a->descriptionTextId));
    const Vec3 at = SbOffsetUpTo(kSbAttributeGroups[tapped], kSbTipFrame);
    tvObj_SetPosition(kSbTip, at.x, at.y, at.z);
    SbSetF(w, kBodyTipPosition, 0.0f);
    w[kBodyTipShown] = 1;
  } else if (SbTouchBegan() && MatchWord(kSbAttributeButtons, kBtnTreeArmed) == 0) {
    w[kBodyTipShown] = 0;
  }
  TimeWindow* window = stateblock::Window(w, kBodyTipWindow);
  const float duration = SbF(w, kBodyTipDuration);
  SbSetF(w, kBodyTipPosition, StepToward(SbF(w, kBodyTipPosition), duration * static_cast<float>(w[kBodyTipShown] != 0)));
  if (tvTween_UpdateWindow(window, SbF(w, kBodyTipPosition), 0.0f, duration)) {
    const float v = tvObj_EvalAnim(kSbTipCurve, window->progress);
    tvObj_SetScale(kSbTip, v, v, 1.0f);
    tvObj_Show(kSbTip, window->progress > 0.0f ? 1.0f : 0.0f);
  }
}

void SbSpinBodyUpdate(int32_t* w) {
  int32_t* c = SbSpinContainer();
  const bool replay = SbReplaying();
  // The drawer's buttons: only outside a replay, and the drawer only for an ordinary shot.
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const bool drawer = !replay && p && p->ballInPlay == -1 && MatchWord(kSbShotGlobals, kSbShotKindWord) != 6;
  if (int32_t* b = tvButton_Words(kSbDrawerButton)) b[kBtnDisabled] = b[kBtnBlocked] = drawer ? 0 : 1;
  if (replay)
    if (int32_t* b = tvButton_Words(kSbCloseButton)) b[kBtnDisabled] = b[kBtnBlocked] = 1;
  if (!replay && SbClicked(kSbDrawerButton)) MatchSetWord(kSbDrawer, kSbDrawerOpen, MatchWord(kSbDrawer, kSbDrawerOpen) ? 0 : 1);
  if (!replay && SbClicked(kSbCloseButton)) {
    MatchSetWord(kSbDrawer, kSbDrawerOpen, 0);
    MatchSetWord(kSpinContainer, kSbPanelOpen, 0);
  }
  const SbSpinLimits l = SbCurrentLimits();
  float x = SbF(w, kBodyDot), y = SbF(w, kBodyDot + 1);
  if (replay) {
    float side = 0, vertical = 0;
    SbMirroredSpin(l, &side, &vertical);
    x = side, y = -vertical;
    // Mirroring the opponent's dot ends once it stands on their goal.
    const int32_t* goal = tvHandler_StateAtLeast(kMirrorPanels, kMirrorDotGoalX + 1);
    if (goal && MatchWord(kMirrorSteps, kMirrorOn) != 0 && MatchWord(kMirrorSteps, kMirrorSpinDot) != 0 &&
        std::fabs(x - SbF(goal, kMirrorDotGoalX)) <= 0.01f && std::fabs(y + SbF(goal, kMirrorDotGoalY)) <= 0.01f)
      MatchSetWord(kMirrorSteps, kMirrorSpinDot, 0);
  } else {
    SbSpinDrag(w);
    x = SbF(w, kBodyDot), y = SbF(w, kBodyDot + 1);
  }
  SbSpinTooltip(w);
  SbClampDot(l, &x, &y);
  SbSetF(w, kBodyDot, x);
  SbSetF(w, kBodyDot + 1, y);
  if (!c) return;
  float side = x, vertical = -y;
  SbClampSpin(l, &side, &vertical);
  const bool changed = side != SbF(c, kSpinSide) || vertical != SbF(c, kSpinVertical);
  SbSetF(c, kSpinDot, x);
  SbSetF(c, kSpinDot + 1, y);
  SbSetF(c, kSpinDot + 2, 0.0f);
  if (!changed) return;
  ChooseSpin(side, vertical);
  // The preview of the shot follows the new spin.
  if (p) {
    HandlerScope caller(kSpinContainer);
    const float* aim = tvAimTarget.geometry.point;
    LaunchShot(aim[0], aim[1], aim[2], kShotPreview);
  }
}

void SbSpinBodyExit(int32_t* w) {
  if (int32_t* m = MatchWords(kSbMarkers, kSbMarkersDelay + 1)) SbSetF(m, kSbMarkersDelay, kSbMarkersDelaySeconds);
  SbAddDisable(kSbSpinButton, -1);
  SbAddHold(kSbPrompt, kSbPanelHold, -1);
  SbAddHold(kSbPromptB, kSbPanelHold, -1);
  SbAddHold(kSbMarkers, kSbMarkersHold, -1);
  SbAddHold(kSbChatBar, kSbPanelHold, -w[kBodyExtraHold]);
  SbAddHold(kSbChatButton, kSbPanelHold, -w[kBodyExtraHold]);
  w[kBodyExtraHold] = 0;
  tvObj_Show(kSbPadArea, 0.0f);
  tvObj_Show(kSbPanelRoot, 0.0f);
  MatchSetWord(kSbDrawer, kSbDrawerOpen, 0);
  SpinPreview_Exit(reinterpret_cast<SpinPreviewMade*>(w + kBodyPreviewMade));
}

// ---- Bag body ----

int32_t SbOwnedBags() {
  const int32_t n = gSbOwnedBags ? gSbOwnedBags() : 1;
  return std::clamp(n, 1, static_cast<int32_t>(std::size(tvUser.lockers)));
}

// The dots' selection and count: the user's (or, in a replay, the opponent's mirrored
// values, checked against the dots there are).
void SbBagDots(int32_t* selected, int32_t* count) {
  const int32_t dots = tvObj_CountChildren(kSbBagDots);
  if (SbReplaying()) {
    const int32_t n = MatchWord(kMirrorPanels, kMirrorBagCount), s = MatchWord(kMirrorPanels, kMirrorBagSelected);
    *count = std::clamp(n, 0, std::min(dots, static_cast<int32_t>(std::size(tvUser.lockers))));
    *selected = s >= 0 && s < *count ? s : -1;
    return;
  }
  *count = std::min(SbOwnedBags(), dots);
  *selected = tvUser.selectedLocker;
}

void SbBagBodyEnter(int32_t* w) {
  SbAddHold(kSbHoleBanner, kSbPanelHold, 1);
  SbAddHold(kSbPrompt, kSbPanelHold, 1);
  SbAddHold(kSbPromptB, kSbPanelHold, 1);
  SbAddHold(kSbMarkers, kSbMarkersHold, 1);
  SbAddDisable(kSbBagButton, 1);
  if (tvMatch.localSeat == tvMatch.currentPlayer) MatchSetWord(kSbClanChat, kSbPanelOpen, 0);
  tvObj_SetPosY(kSbBagScaled, SbLayout() == 0 ? kSbBagLowY : kSbBagHighY);
  tvObj_SetTextCIfChanged(kSbBagTitle, tvGameText(2924));
  w[kBagExtraHold] = SbLayout();
  SbAddHold(kSbChatBar, kSbPanelHold, w[kBagExtraHold]);
  SbAddHold(kSbChatButton, kSbPanelHold, w[kBagExtraHold]);
  SbSetF(w, kBagMessagePosition, 0.0f);
  SbSetF(w, kBagMessageDuration, 0.25f);
  stateblock::Window(w, kBagMessageWindow)->force = 1;
  w[kBagMessageShown] = 0;
  IndexDivisionsByGolfBagPerk();
  int32_t selected = 0, count = 0;
  SbBagDots(&selected, &count);
  UpdateStepDots(kSbBagDots, selected, count);
  w[kBagRefreshCards] = 1;
  tvObj_Show(kSbBagRoot, 1.0f);
}

// A locked bag: the bubble at the tapped dot names the clan division whose perk first
// grants that many bags, or the clan notice while one is active.
void SbShowLockedBag(int32_t* w, int32_t bag) {
  char text[512];
  if (!FormatLockedBagText(std::span<char>(text), bag) && !tvServiceNotices.clanDisabled)
    tvLog_Printf("bag panel: no division grants %d bags", bag + 1);
  tvObj_SetTextC(kSbBagMessage, text);
  int32_t dot = tvObj_GetFirstChild(kSbBagDots);
  for (int32_t i = 0; i < bag && dot > 0; ++i) dot = tvObj_GetNextSibling(dot);
  Vec3 at{};
  if (dot > 0) tvObj_GetWorldPos(&at, dot);
  Vec3 parent{};
  tvObj_GetWorldPos(&parent, tvObj_GetParent(kSbBagBubble));
  tvObj_SetPosX(kSbBagBubble, at.x - parent.x);
  w[kBagMessageShown] = 1;
  SbSetF(w, kBagMessagePosition, 0.0f);
}

// An unlocked bag: it becomes the user's bag and the current player's clubs.
void SbChooseBag(int32_t bag) {
  tvUser.selectedLocker = bag;
  BuildBagClubSlots();
  char number[16];
  tvStr_Format(std::span<char>(number), "%i", bag + 1);
  tvObj_SetTextCIfChanged(kSbBagNumber, number);
  const int32_t local = tvMatch.localSeat & 1;
  MatchPlayerRecord& p = tvMatchPlayers[local];
  p.clubCount = 0;
  for (int32_t s = 0; s < kMatchBagSlots; ++s) {
    p.clubCount += tvActiveBag.clubs[s] >= 0 ? 1 : 0;
    p.clubs[s] = tvActiveBag.clubs[s];
    // A club without a card plays at level 1.
    const int32_t owned = tvActiveBag.owned[s];
    p.levels[s] = owned >= 0 && owned < tvUser.ownedClubCount ? std::max(1, tvUser.ownedClubs[owned].level) : 1;
  }
  RefreshClubDataIndices(local);
}

// The bag's club cards: filled when the bag changes or the club screens mark a card's
// club newly unlocked (once no reward is pending), and animated every update.
void SbBagCards(int32_t* w) {
  int32_t slot = 0;
  for (int32_t card = tvObj_GetFirstChild(kSbBagCards); card > 0 && slot < kMatchBagSlots;
       card = tvObj_GetNextSibling(card), ++slot) {
    int32_t* r = tvHandler_StateAtLeast(card, kBagCardWords);
    if (!r) continue;
    const int32_t club = tvActiveBag.clubs[slot];
    bool marked = false;
    if (club > 0 && club == MatchWord(kSbClubStore, kSbUnlockedClub) && MatchWord(kSbRewardPending, 0) == 0) {
      marked = true;
      MatchSetWord(kSbClubStore, kSbUnlockedClub, -1);
    }
    if ((w[kBagRefreshCards] || marked) && club > 0 && gSbCards.fill) {
      ClubStats stats{};
      GetClubStatsAtLevel(&stats, club);
      gSbCards.fill(r, stats);
    }
    if (gSbCards.update) gSbCards.update(r);
  }
  w[kBagRefreshCards] = 0;
}

void SbBagBodyUpdate(int32_t* w) {
  int32_t selected = 0, count = 0;
  SbBagDots(&selected, &count);
  if (SbReplaying()) {
    if (int32_t* b = tvButton_Words(kSbBagDots)) b[kBtnDisabled] = 1;
    UpdateStepDots(kSbBagDots, selected, count);
  } else {
    if (int32_t* b = tvButton_Words(kSbBagDots)) b[kBtnDisabled] = 0;
    if (SbTouchBegan() && !SbAreaPressed(kSbBagArea)) w[kBagMessageShown] = 0;
    if (SbClicked(kSbBagClose)) MatchSetWord(kBagContainer, kSbPanelOpen, 0);
    const int32_t tapped = MatchWord(kSbBagDots, kBtnClickedValue);
    const int32_t dots = tvObj_CountChildren(kSbBagDots);
    if (tapped >= 0 && tapped < dots) {
      if (tapped < count && tapped != selected) {
        SbChooseBag(tapped);
        selected = tapped;
        w[kBagRefreshCards] = 1;
      } else if (tapped >= count) {
        SbShowLockedBag(w, tapped);
      }
    }
    UpdateStepDots(kSbBagDots, selected, count);
  }
  SbBagCards(w);
  // The message bubble grows in and out.
  TimeWindow* window = stateblock::Window(w, kBagMessageWindow);
  const float duration = SbF(w, kBagMessageDuration);
  SbSetF(w, kBagMessagePosition, StepToward(SbF(w, kBagMessagePosition), duration * static_cast<float>(w[kBagMessageShown])));
  if (tvTween_UpdateWindow(window, SbF(w, kBagMessagePosition), 0.0f, duration)) {
    const float v = tvObj_EvalAnim(36, window->progress);
    tvObj_SetScale(kSbBagBubble, v, v, 1.0f);
    tvObj_Show(kSbBagBubble, window->progress > 0.0f ? 1.0f : 0.0f);
  }
}

void SbBagBodyExit(int32_t* w) {
  SbAddDisable(kSbBagButton, -1);
  if (int32_t* m = MatchWords(kSbMarkers, kSbMarkersDelay + 1)) SbSetF(m, kSbMarkersDelay, kSbMarkersDelaySeconds);
  SbAddHold(kSbHoleBanner, kSbPanelHold, -1);
  SbAddHold(kSbPrompt, kSbPanelHold, -1);
  SbAddHold(kSbPromptB, kSbPanelHold, -1);
  SbAddHold(kSbMarkers, kSbMarkersHold, -1);
  SbAddHold(kSbChatBar, kSbPanelHold, -w[kBagExtraHold]);
  SbAddHold(kSbChatButton, kSbPanelHold, -w[kBagExtraHold]);
  w[kBagExtraHold] = 0;
  tvObj_Show(kSbBagRoot, 0.0f);
}

void SbRunBody(int32_t id, uint32_t words, void (*enter)(int32_t*), void (*update)(int32_t*), void (*exit)(int32_t*),
             void (*every)(int32_t*)) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, words);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (every) every(w);
  if (HandlerPhase == kPhaseEnter) enter(w);
  else if (HandlerPhase == kPhaseUpdate) update(w);
  else if (HandlerPhase == kPhaseExit) exit(w);
}

// Every phase: the body follows the current ball and club; a new club refreshes it.
void SbSpinBodyFollow(int32_t* w) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  w[kBodyBall] = p ? p->selectedBall : 0;
  const int32_t club = p && p->currentSlot >= 0 && p->currentSlot < kMatchBagSlots ? p->clubs[p->currentSlot] : -1;
  if (club != w[kBodyClub]) {
    w[kBodyClub] = club;
    w[kBodyRefresh] = 1;
  }
  if (HandlerPhase == kPhaseUpdate && w[kBodyRefresh]) SbSpinRefresh(w);
}

}  // namespace

void SpinBody(int32_t id, const void*) { SbRunBody(id, kBodyWords, SbSpinBodyEnter, SbSpinBodyUpdate, SbSpinBodyExit, SbSpinBodyFollow); }
void BagBody(int32_t id, const void*) { SbRunBody(id, kBagBodyWords, SbBagBodyEnter, SbBagBodyUpdate, SbBagBodyExit, nullptr); }

void UpdateStepDots(int32_t parent, int32_t selected, int32_t count) {
  HandlerScope scope(kStepDots);
  int32_t* s = tvHandler_StateAtLeast(kStepDots, kStepDotsWords);
  if (!s) return;
  const bool entering = HandlerPhase == kPhaseEnter;
  const int32_t dots = tvObj_CountChildren(parent);
  if (entering) {
    int32_t i = 0;
    for (int32_t child = tvObj_GetFirstChild(parent); child > 0 && i < dots; child = tvObj_GetNextSibling(child), ++i) {
      const int32_t* r = tvHandler_StateAtLeast(child, 7);
      if (!r) continue;
      char text[16];
      tvStr_Format(std::span<char>(text), "%i", i + 1);
      tvObj_SetTextCIfChanged(r[3], text);
    }
    s[kDotsNumber] = dots;
  }
  if (!entering && selected == s[kDotsSelected] && count == s[kDotsCount] && s[kDotsNumber] == dots) return;
  s[kDotsSelected] = selected;
  s[kDotsCount] = count;
  s[kDotsNumber] = dots;
  int32_t i = 0;
  for (int32_t child = tvObj_GetFirstChild(parent); child > 0 && i < dots; child = tvObj_GetNextSibling(child), ++i) {
    const int32_t* r = tvHandler_StateAtLeast(child, 7);
    if (!r) continue;
    const bool current = i == selected, open = !current && i < count, locked = !current && !open;
    if (tvGui_Object(r[4])) tvObj_CopyImageColours(r[4], open ? 141 : 138);
    if (!locked && tvGui_Object(r[3])) tvObj_CopyTextColours(r[3], current ? 220 : 221);
    tvObj_Show(r[5], locked ? 1.0f : 0.0f);
    tvObj_Show(r[3], locked ? 0.0f : 1.0f);
    tvObj_Show(r[6], current ? 1.0f : 0.0f);
    if (int32_t* b = tvButton_Words(r[2])) b[kBtnBlocked] = locked ? 1 : 0;
    tvObj_SetPosX(r[1], static_cast<float>(i * kSbDotPitch) - static_cast<float>((dots - 1) * kSbDotPitch) * 0.5f);
  }
}

// ---- The containers' own steps ----

void SpinContainer_Enter(int32_t* w) {
  for (int32_t i = 0; i < 16; ++i) SbSetF(w, kSpinMatrix + i, i % 5 == 0 ? 1.0f : 0.0f);
  SbSetF(w, kSpinSmallScale, kSbSmallScale);
  tvObj_SetScale(5562, 1.0f / kSbSmallScale, 1.0f / kSbSmallScale, 1.0f);
}

void SpinContainer_BeforeChildren(int32_t* w) {
  w[kSpinPreview] = SbPreview() ? 1 : 0;
  tvObj_Show(5558, w[kSpinPreview] ? 0.0f : 1.0f);
  tvObj_Show(5561, 0.0f);
}

void SpinContainer_OpenRequest(int32_t* w) {
  const SbSpinLimits l = SbCurrentLimits();
  if (SbReplaying()) {
    int32_t open = w[kSbPanelOpen];
    if (SbMirroredOpen(kMirrorSpinOpen, &open)) w[kSbPanelOpen] = open;
    if (!w[kSbPanelOpen]) {
      float side = 0, vertical = 0;
      SbMirroredSpin(l, &side, &vertical);
      SbStoreSpin(w, side, vertical);
    }
    return;
  }
  if (SbTouchBegan() && !SbAreaPressed(kSbPadArea) && !SbButtonTouched(kSbPadHolder) && !SbPopupPending()) {
    if (!w[kSbPanelOpen]) return;
    w[kSbPanelOpen] = 0;
    if (int32_t* body = tvHandler_StateAtLeast(kSpinBody, kBodyWords)) body[kBodyTipShown] = 0;
    float side = SbF(w, kSpinSide), vertical = SbF(w, kSpinVertical);
    if (l.club) SbClampSpin(l, &side, &vertical);
    SbStoreSpin(w, side, vertical);
  } else if (SbClicked(kSbSpinButton)) {
    w[kSbPanelOpen] = 1;
  }
}

void SpinContainer_Place(int32_t* w, float width, float height, float bottom) {
  tvObj_SetPosition(kSbPanelRoot, width * 0.5f, height - bottom, 0.0f);
  SpinContainer_GrowOffset(w);
}

void SpinContainer_GrowOffset(int32_t* w) {
  Vec3 panel{}, button{};
  tvObj_GetWorldPos(&panel, kSbBallAnchor);
  tvObj_GetWorldPos(&button, kSbSpinButtonNode);
  SbSetF(w, kSpinOffset, panel.x - button.x);
  SbSetF(w, kSpinOffset + 1, panel.y - button.y);
  SbSetF(w, kSpinOffset + 2, panel.z - button.z);
}

void SpinContainer_Look(int32_t* w, int32_t tweenState, bool tweenChanged, float v, float progress) {
  if (tweenChanged) {
    const float open = tweenState != kTweenClosed ? 1.0f : 0.0f;
    tvObj_Show(5559, open);
    tvObj_Show(5565, open);
    tvObj_Show(5560, 1.0f - open);
    tvObj_Show(5562, 1.0f - open);
  }
  v = SbFinite(v);
  tvObj_SetPosition(kSbGrowNode, SbF(w, kSpinOffset) * v, SbF(w, kSpinOffset + 1) * v, SbF(w, kSpinOffset + 2) * v);
  const float ball = Lerp(v, kSbSmallScale, 1.0f);
  tvObj_SetScale(kSbBallScaled, ball, ball, ball);
  tvObj_SetScale(kSbPanelBody, v, v, 1.0f);
  tvObj_SetScale(kSbButtonFace, 1.0f - v, 1.0f - v, 1.0f - v);
  // The dot on the ball (at the centre in preview mode) and the ball turned towards it.
  const bool preview = w[kSpinPreview] != 0;
  const float x = preview ? 0.0f : SbF(w, kSpinDot), y = preview ? 0.0f : SbF(w, kSpinDot + 1);
  // The dot stands beside the rim's node, not on it: its place is in canvas units.
  const float rim = SbWidth(kSbBallRim);
  tvObj_SetPosX(kSbDot, x * rim);
  tvObj_SetPosY(kSbDot, y * rim);
  tvObj_SetRotY(kSbTiltY, preview ? 0.0f : tvCalc_Atan2Deg(x, tvCalc_SinDeg((x * 0.25f + 0.25f) * 360.0f)));
  tvObj_SetRotX(kSbTiltX, preview ? 0.0f : -tvCalc_Atan2Deg(y, tvCalc_SinDeg((y * 0.25f + 0.25f) * 360.0f)));
  if (!preview) {
    tvObj_Show(kSbPreviewImage, 0.0f);
    tvObj_Show(kSbPlainImage, 1.0f);
    SbImageColour(kSbPreviewImage, 0xFFFFFFFFu);
    SbImageColour(kSbPlainImage, 0xFFFFFFFFu);
  } else {
    const uint32_t a = static_cast<uint32_t>(std::clamp(SbFinite(progress), 0.0f, 1.0f) * 255.0f);
    tvObj_Show(kSbPreviewImage, 1.0f);
    SbImageColour(kSbPreviewImage, a << 24 | 0xFFFFFFu);
    SbImageColour(kSbPlainImage, (255u - a) << 24 | 0xFFFFFFu);
    tvObj_Show(kSbPreviewMark, progress > 0.0f ? 1.0f : 0.0f);
  }
}

void BagContainer_OpenRequest(int32_t* w) {
  if (SbReplaying()) {
    int32_t open = w[kSbPanelOpen];
    if (SbMirroredOpen(kMirrorBagOpen, &open)) w[kSbPanelOpen] = open;
    return;
  }
  if (SbTouchBegan() && !SbButtonTouched(kSbBagHolder) && !SbPopupPending()) {
    w[kSbPanelOpen] = 0;
    if (int32_t* b = tvHandler_StateAtLeast(kBagBody, kBagBodyWords)) b[kBagMessageShown] = 0;
  } else if (SbClicked(kSbBagButton)) {
    w[kSbPanelOpen] = 1;
  }
}

void tvSpinBag_SetOwnedBagsQuery(int32_t (*query)()) { gSbOwnedBags = query; }
void tvSpinBag_SetCardDoor(const BagCardDoor& door) { gSbCards = door; }

void SpinBagStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kSpinBody, SpinBody, nullptr, kBodyWords * 4});
  out.push_back({kBagBody, BagBody, nullptr, kBagBodyWords * 4});
  out.push_back({kStepDots, nullptr, nullptr, kStepDotsWords * 4});
}
