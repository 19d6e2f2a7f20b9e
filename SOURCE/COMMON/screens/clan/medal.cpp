// The clan medal award (1675): the 3D ribbon and medal of the season's clan medal with its
// division, season, the clan's badge and name, and turning rings; the reveal (1676) flies
// the medal into the ribbon as the ribbon rolls down; the close (1677) shrinks it away.
#include "screens/clan/season.h"

#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/matchplayer.h"
#include "game/data/clantables.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/soundpath.h"
#include "game/data/stateblock.h"
#include "game/data/vecproj.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>

namespace clmedal {
namespace {
namespace cs = clanscreens;
namespace sb = stateblock;
using namespace clseason;

// Runs the clan medal award as three handlers over one scene. RunAward owns what lasts through the
// scene: on enter it requests the models, fills the texts, badge and colours, and on each update
// it turns the rings. RunReveal drives a clock through a table of time windows that scale the
// parts in and fly the medal onto the ribbon's "dummyIcon" node. The continue button switches to
// RunClose, which shrinks the same objects and reads the node index that the reveal left in its
// block. Objects keep their scale between handlers, so the reveal has to undo what the close did.
constexpr const char* kIconModel = "MDL/clanIcon/clanIcon.bdl";
constexpr const char* kRibbonModel = "MDL/clanRibbon/clanRibbon.bdl";
constexpr const char* kDivisionFallback = "tex/cache/icons/division/unranked.png";
constexpr int32_t kSidePanels = 2362, kHoldWord = 31, kChestScreen = 1809, kChestColourWord = 73;
constexpr int32_t kViewSetupMain = 336, kViewSetupEffects = 337, kViewLayerWord = 3;
constexpr int32_t kCurveScale = 36, kCurveGrow = 37, kCurveFade = 43;
constexpr float kRingCycle = 128.0f, kBaseDelay = 0.5f, kRevealEnd = 3.0f, kCloseSeconds = 0.375f;
constexpr uint32_t kGlow = 0xFFFFFF00u, kTint = 0xFF608080u, kTintClear = 0x00608080u, kWhite = 0xFFFFFFFFu;

enum Obj : int32_t {
  kBackdrop = 26591, kScreen = 26588, kAwardRoot = 27540, kRingsRoot = 37565, kRingsShown = 37566,
  kPanel = 27541, kSeasonHolder = 27543, kSeasonText = 27542, kDivisionIcon = 27545, kDivisionName = 27546,
  kFade = 27547, kSetHolder = 27548, kRibbon = 27551, kSetName = 27555, kMedal = 27557, kIcon = 27559,
  kListA = 27550, kListB = 27556, kListItemA = 27572, kListItemB = 27574, kContinueHolder = 27575,
  kContinue = 27576, kContinueText = 27583, kMedalHolder = 27584, kArcFill = 27585, kClanBadge = 27589,
  kClanBadgeGlow = 27590, kClanName = 27591, kRankHolder = 27592, kRankText = 27593,
  kSpinA = 37571, kSpinB = 37573, kRingA = 37569, kRingB = 37581, kArcA = 37583, kArcB = 37585, kArcC = 37587,
  kEmitter = 37592, kCamera = 37897,
};
constexpr int32_t kTinted[] = {37657, 37576, 37589};

// Progress is held to 0..1 before the curve is evaluated, so callers may pass a window's progress
// as it is.
float Curve(int32_t curve, float p) { return tvObj_EvalAnim(curve, std::clamp(p, 0.0f, 1.0f)); }
void Scale(int32_t object, float v) { tvObj_SetScale(object, v, v, 1.0f); }
void Scale3(int32_t object, float v) { tvObj_SetScale(object, v, v, v); }
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }
void Play(const char* name, float volume, float pitch) { tvSound_PlayEx(FindWavSound(name), 0, 0.0f, volume, pitch); }
// Replaces the top byte and keeps the colour: 0xFF608080 with alpha 192 becomes 0xC0608080.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }
// The scene's tinted parts are images in the game's definition; another object keeps its look.
void Tint(int32_t object, uint32_t colour) {
  if (tvObj_GetType(object) == kObjImage) tvObj_SetImageColour(object, colour);
}
bool Clicked(int32_t button) {
  const int32_t* b = tvButton_Words(button);
  return b && b[kBtnClicked] != 0;
}
// The game text serves as the format for one integer. If it is missing or empty, or formatting
// fails, the object gets an empty text, not a half-written buffer.
void SetFormattedInt(int32_t object, int32_t textId, int32_t value) {
  char text[128];
  const char* format = tvGameText(textId);
  if (!format || !format[0] || tvStr_Format(std::span<char>(text), format, value) < 0) text[0] = '\0';
  sb::SetTextIfText(object, text);
}

// The "dummyIcon" node's world transform (zeros, unit scale when the model has none).
ObjectTransform IconNode(int32_t node) {
  ObjectTransform t{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
  // A negative node index means the model has no such node; the medal then gets zero position and
  // rotation and unit scale.
  if (node < 0) return t;
  Mat44 m;
  tvModelNode_GetWorldMatrix(&m, kRibbon, node);
  // The result is written through a float pointer across the whole struct, so this depends on the
  // field order of ObjectTransform: changing that order would mix up rotation, scale and position.
  tvCalc_AxesToEuler(reinterpret_cast<float*>(&t), m);
  // Values that are not finite fall back one by one to the same defaults, so one bad component
  // does not spoil the others.
  for (float& v : t.rotation) v = std::isfinite(v) ? v : 0.0f;
  for (float& v : t.scale) v = std::isfinite(v) ? v : 1.0f;
  for (float& v : t.position) v = std::isfinite(v) ? v : 0.0f;
  return t;
}
// Sets position and rotation but leaves the scale alone: UpdateReveal sets the node's scale
// itself, and RunClose holds the medal at zero scale.
void PlaceAtNode(const ObjectTransform& n) {
  tvObj_SetPosition(kMedal, n.position[0], n.position[1], n.position[2]);
  tvObj_SetRotation(kMedal, n.rotation[0], n.rotation[1], n.rotation[2]);
}

// ---- 1675 ----

void EnterAward(int32_t* w) {
  // A counted hold, given back by the -1 in RunAward's exit pass. The two must stay paired, or the
  // word drifts with every award shown.
  sb::AddWord(kSidePanels, kHoldWord, 1);
  for (int32_t o : {kScreen, kAwardRoot, kRingsRoot}) Show(o, true);
  tvMdl_Request(kIconModel, 1);
  tvMdl_Request(kRibbonModel, 1);
  // Both lists are emptied before their item is added, so entering the award again does not add
  // the item a second time.
  tvObj_TreeClearLists(kListA);
  tvObj_TreeAddToLists(kListA, kListItemA);
  tvObj_TreeClearLists(kListB);
  tvObj_TreeAddToLists(kListB, kListItemB);
  tvObj_SetPosition(kCamera, 0.0f, -1950.0f, 500.0f);
  tvObj_SetRotation(kCamera, -90.0f, 0.0f, 0.0f);
  // The badge leads to a medal row, the medal row to a division id, and that id to the division's
  // name and icon. Every step is range checked, because any of them may find nothing.
  const int32_t badge = w[kABadge];
  SetFormattedInt(kSeasonText, 2601, w[kASeason]);
  // A badge no ClanMedals row carries has no division: its name stays empty and the icon
  // falls back to the unranked one.
  const int32_t medal = FindClanMedalByBadge(badge);
  const auto medals = ClanMedalRows();
  const int32_t divisionId =
      medal >= 0 && medal < static_cast<int32_t>(medals.size()) ? medals[static_cast<size_t>(medal)].clanDivision : -1;
  const auto divisions = ClanDivisionRows();
  // Division ids count from 1 here, so id 0 is treated like the -1 of an unknown medal and leaves
  // the division null.
  const ClanDivisionRow* d = divisionId >= 1 && divisionId < static_cast<int32_t>(divisions.size())
                                 ? &divisions[static_cast<size_t>(divisionId)]
                                 : nullptr;
  sb::SetTextIfText(kDivisionName, d ? tvGameText(d->textIdName) : "");
  SetObjectTextureByName(kDivisionIcon, d ? tvStr_Text(&d->iconPath) : nullptr, kDivisionFallback, 1, 1.0f);
  const BadgeSetRow* set = BadgeSetOf(badge);
  sb::SetTextIfText(kSetName, set ? tvGameText(set->textId) : "");
  ShowBadgeModel(kRibbon, kIcon, badge, 1);
  // The clan shown is the user's own, read from tvUserClan at the moment the award opens.
  const ClanLook look{tvUserClan.divisionId, tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc, tvUserClan.st};
  ShowClanBadge(kClanBadge, &look, 0.75f, 0);
  sb::SetTextIfText(kClanName, tvStr_Text(&tvUserClan.name));
  SetFormattedInt(kRankText, 2416, w[kARank]);
  sb::TextIfText(kContinueText, 910);
  w[kAGlow] = static_cast<int32_t>(kGlow);
  w[kATint] = static_cast<int32_t>(kTint);
  w[kATintClear] = static_cast<int32_t>(kTintClear);
  // The same three colours also go into words 73, 74 and 75 of the chest screen's block, in the
  // order glow, tint, clear tint.
  sb::SetWord(kChestScreen, kChestColourWord, static_cast<int32_t>(kGlow));
  sb::SetWord(kChestScreen, kChestColourWord + 1, static_cast<int32_t>(kTint));
  sb::SetWord(kChestScreen, kChestColourWord + 2, static_cast<int32_t>(kTintClear));
  for (int32_t o : kTinted) Tint(o, kTint);
  Tint(37572, WithAlpha(kTint, 192));
  Tint(37574, WithAlpha(kTint, 64));
  // The rings and the award take their layers from two different view setups, so the words of both
  // setups must be filled before this runs.
  tvObj_SetLayerTree(kRingsRoot, sb::Word(kViewSetupMain, kViewLayerWord));
  tvObj_SetLayerTree(kAwardRoot, sb::Word(kViewSetupEffects, kViewLayerWord));
  sb::SetF(w, kARingPhase, 0.0f);
  *sb::Window(w, kARingWindow) = {};
  sb::Window(w, kARingWindow)->force = 1;
  // RunAward checks the screen size before it calls this, so clearing the stored size here makes
  // the next update compare against zeros.
  w[kAScreenSize] = w[kAScreenSize + 1] = 0;
}

// Two rings and two arcs turn at twice the angle, one of each in either direction, and the third
// arc at the single angle. At progress 0.25 the angle is 90, so kSpinA stands at 180 and kSpinB at
// -180. At progress 1 all of them have made whole turns, so the wrap to the next cycle shows no
// jump.
void UpdateRings(int32_t* w) {
  const float phase = sb::F(w, kARingPhase);
  TimeWindow* ring = sb::Window(w, kARingWindow);
  if (tvTween_UpdateWindow(ring, phase, 0.0f, kRingCycle)) {
    const float a = ring->progress * 360.0f;
    tvObj_SetRotZ(kSpinA, 2.0f * a);
    tvObj_SetRotZ(kSpinB, -2.0f * a);
    BuildDashedArcMeshEx(kArcA, 90.0f, 180.0f, 11.25f, 3, 64.0f, 512.0f, 0.0f, -900.0f, kTint, kTint, 2.0f * a);
    BuildDashedArcMeshEx(kArcB, 90.0f, 180.0f, 11.25f, 3, 32.0f, 480.0f, 0.0f, -900.0f, kWhite, kTint, -2.0f * a);
    BuildDashedArcMeshEx(kArcC, 90.0f, 180.0f, 11.25f, 3, 0.0f, 512.0f, 0.0f, -900.0f, kGlow, kTintClear, a);
  }
  // The phase moves on after drawing and is wrapped into the cycle of 128, which keeps it small
  // however long the award stays open.
  sb::SetF(w, kARingPhase, GetTimeInCycle(phase + clansearch::FrameStep(), kRingCycle));
}

void RunAward(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kAwardWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  // The exit pass skips the size check, and the create pass has returned already. A canvas 1920
  // wide gives a backdrop of 4040.
  if (phase != kPhaseExit && tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kAScreenSize))) {
    tvPlace_SetWidth(kBackdrop, 2.0f * tvSettings.canvasWidth + 200.0f);
    tvPlace_SetHeight(kBackdrop, tvSettings.canvasHeight);
  }
  if (phase == kPhaseEnter) EnterAward(w);
  else if (phase == kPhaseUpdate) UpdateRings(w);
  else if (phase == kPhaseExit) {
    sb::AddWord(kSidePanels, kHoldWord, -1);
    tvMdl_Request(kIconModel, 0);
    tvMdl_Request(kRibbonModel, 0);
    for (int32_t o : {kScreen, kAwardRoot, kRingsRoot}) Show(o, false);
  }
  // The children run after the award's own work, so on enter the scene is filled before a child
  // handler such as the reveal sees it.
  tvState_RunChildren(id);
}

// ---- 1676 ----

// The reveal's windows: start after the base delay, duration.
enum RevealWindow : int32_t {
  kWPanel, kWSeason, kWArc, kWClan, kWRank, kWSet, kWContinue, kWMedal, kWRings, kWindowCount
};
struct WindowRow {
  float start, duration;
  bool delayed;  // start counts from the base delay
};
constexpr WindowRow kWindows[kWindowCount] = {
    {0.0f, 0.375f, true}, {0.25f, 0.375f, true}, {0.25f, 0.5f, true},  {0.5f, 0.375f, true},
    {0.625f, 0.375f, true}, {0.75f, 0.375f, true}, {2.0f, 0.375f, true}, {1.0f, 1.0f, true},
    {0.0f, 0.375f, false},
};
// The window table and the space reserved in the reveal's block must agree, since window k is
// stored at kVWindows + 9 * k.
static_assert(kWindowCount == kVWindowCount);
float WindowStart(int32_t k) { return (kWindows[k].delayed ? kBaseDelay : 0.0f) + kWindows[k].start; }

// Clears the clock together with the two once-only flags, so the opening sound and the ribbon's
// roll play again on the next run.
void RestartReveal(int32_t* w) {
  sb::SetF(w, kVTime, 0.0f);
  tvAnim_StopAll(kRibbon);
  w[kVRollDown] = 0;
  w[kVStartSounds] = 0;
}

void EnterReveal(int32_t* w) {
  // The node is looked up once and kept in the block; UpdateReveal and RunClose both use this
  // index.
  w[kVNode] = tvModel_FindNode(kRibbon, "dummyIcon");
  // RunClose shrinks this holder and no reveal window scales it back, so without this line a
  // second award would keep its medal holder shrunk.
  Scale(kMedalHolder, 1.0f);
  tvObj_EmitterStart(kEmitter);
  RestartReveal(w);
  sb::SetF(w, kVTarget, kRevealEnd);
  for (int32_t k = 0; k < kWindowCount; ++k) {
    *sb::Window(w, kVWindows + 9 * k) = {};
    sb::Window(w, kVWindows + 9 * k)->force = 1;
  }
  w[kVStage] = 1;
}

// A stage moves on once the time is past its window's start.
void Advance(int32_t* w, int32_t from, int32_t k, float t) {
  // The test for the exact stage keeps the stages in order and lets each step happen once. As the
  // windows are visited in table order, one long frame can pass several stages in a single loop.
  if (w[kVStage] == from && t > WindowStart(k)) w[kVStage] = from + 1;
}

// One pass reads the clock, updates every window, applies those that changed and steps the clock
// last, so the first pass draws time 0. Parts are scaled only when their window reports a change,
// while the medal is placed on every pass.
void UpdateReveal(int32_t id, int32_t* w) {
  const float t = sb::F(w, kVTime);
  if (w[kVStartSounds] == 0) {
    Play("reveal00", 1.0f, 1.2f);
    w[kVStartSounds] = 1;
  }
  // Read again on every pass, because the ribbon is animated and the medal has to stay on the node
  // as it moves.
  const ObjectTransform node = IconNode(w[kVNode]);
  tvObj_SetScale(kMedal, node.scale[0], node.scale[1], node.scale[2]);
  bool medalFlying = false;
  for (int32_t k = 0; k < kWindowCount; ++k) {
    TimeWindow* win = sb::Window(w, kVWindows + 9 * k);
    const float start = WindowStart(k);
    const bool changed = tvTween_UpdateWindow(win, t, start, kWindows[k].duration) != 0;
    const float p = win->progress, v = Curve(kCurveGrow, p);
    switch (k) {
      case kWPanel:
        if (changed) Scale(kPanel, v);
        Advance(w, 1, k, t);
        break;
      case kWSeason:
        if (changed) Scale(kSeasonHolder, v);
        Advance(w, 2, k, t);
        break;
      case kWArc:
        if (changed) tvObj_SetLayerD(kArcFill, 0, Curve(kCurveFade, p));
        Advance(w, 3, k, t);
        break;
      case kWClan:
        if (changed) {
          Scale(kClanBadge, v);
          Scale(kClanBadgeGlow, v);
        }
        break;
      case kWRank:
        if (changed) Scale(kRankHolder, v);
        break;
      case kWSet:
        if (changed) Scale(kSetHolder, v);
        // The flag makes the roll start once, at 1.25 on the clock; line by line the idle check
        // further down depends on it too.
        if (t >= start && !w[kVRollDown]) {
          PlayElementAnimation(kRibbon, "rollDown", 0, 0);
          w[kVRollDown] = 1;
        }
        break;
      case kWContinue:
        if (changed) Scale(kContinueHolder, Curve(kCurveScale, p));
        break;
      case kWMedal: {
        Advance(w, 5, k, t);
        // Before the flight and after it the case ends here with medalFlying false, and the code
        // after the loop puts the medal on the node.
        if (t < start || p >= 1.0f) break;
        medalFlying = true;
        // The curve value blends from the start pose to the node's pose. With m at 0.5 and a node
        // at the origin the medal is at (0, 250, -1000), turned 90 degrees about its first axis.
        const float m = Curve(kCurveFade, p);
        // The fade follows the raw progress, not the curve: halfway through the flight it is 64,
        // and as p stays below 1 here it stays below 128.
        tvObj_SetLayerD(kFade, 0, std::clamp(p * 128.0f, 0.0f, 255.0f));
        constexpr float kFrom[3] = {0.0f, 500.0f, -2000.0f}, kTurn[3] = {180.0f, 0.0f, 0.0f};
        tvObj_SetPosition(kMedal, Lerp(m, kFrom[0], node.position[0]), Lerp(m, kFrom[1], node.position[1]),
                          Lerp(m, kFrom[2], node.position[2]));
        tvObj_SetRotation(kMedal, Lerp(m, kTurn[0], node.rotation[0]), Lerp(m, kTurn[1], node.rotation[1]),
                          Lerp(m, kTurn[2], node.rotation[2]));
        Show(kMedal, m > 0.0f);
        break;
      }
      case kWRings:
        if (changed) {
          const float s = Curve(kCurveFade, p);
          Scale3(kRingA, s);
          Scale3(kRingB, s);
          Show(kRingsShown, s > 0.0f);
        }
        break;
      default: break;
    }
    // The medal lands: once, as its window reports the end.
    if (k == kWMedal && changed && p >= 1.0f && t >= start) Play("reveal01", 0.25f, 1.0f);
  }
  // Stage 4 is entered after 0.75, when the arc's window starts; the sweep waits until the panel's
  // window has ended at 0.875. The medal's own step from stage 5 sits inside the loop above, so it
  // comes one pass later at the earliest.
  if (w[kVStage] == 4 && t > kBaseDelay + 0.375f) {
    Play("clanSweep00", 1.0f, 1.0f);
    w[kVStage] = 5;
  }
  if (!medalFlying) {
    PlaceAtNode(node);
    // Until its window has made progress the medal stays hidden, although it is already placed on
    // the node.
    Show(kMedal, sb::Window(w, kVWindows + 9 * kWMedal)->progress > 0.0f);
  }
  // The idle animation starts when nothing plays on the ribbon any more, and the flag stops it
  // from starting before the roll.
  if (w[kVRollDown] && tvAnim_CountPlaying(kRibbon) == 0) PlayElementAnimation(kRibbon, "idle", 1, 0);
  if (Clicked(kContinue)) {
    tvState_RequestSwitch(cs::kMedalAward, cs::kMedalClose);
    // The cover's target is written before the cover is requested, so the season result screen is
    // known by the time the cover runs.
    sb::SetWord(cs::kEntranceCover, clentrance::kCoverTarget, cs::kSeasonResultScreen);
    tvState_RequestSwitch(cs::kClanOverlay, cs::kEntranceCover);
  }
  sb::SetF(w, kVTime, StepToward(t, sb::F(w, kVTarget)));
  (void)id;
}

void RunReveal(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRevealWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) EnterReveal(w);
  else if (phase == kPhaseUpdate) UpdateReveal(id, w);
  else if (phase == kPhaseExit) tvObj_EmitterStop(kEmitter);
}

// ---- 1677 ----

void RunClose(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCloseWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    sb::SetF(w, kCDuration, kCloseSeconds);
    sb::SetF(w, kCTime, 0.0f);
    *sb::Window(w, kCWindow) = {};
    sb::Window(w, kCWindow)->force = 1;
  } else if (phase == kPhaseUpdate) {
    const float t = sb::F(w, kCTime), duration = sb::F(w, kCDuration);
    TimeWindow* win = sb::Window(w, kCWindow);
    if (tvTween_UpdateWindow(win, t, 0.0f, duration)) {
      // The curve is turned around, so the parts go from full size towards nothing as progress
      // grows.
      const float d = 1.0f - Curve(kCurveFade, win->progress);
      for (int32_t o : {kPanel, kSeasonHolder, kMedalHolder, kSetHolder, kContinueHolder}) Scale(o, d);
      Scale3(kRingA, d);
      Scale3(kRingB, d);
      tvObj_SetScale(kMedal, 0.0f, 0.0f, 0.0f);
      // The node index lives in the reveal's block. If that block is not available, -1 makes
      // IconNode return its defaults.
      const int32_t* reveal = tvHandler_StateAtLeast(cs::kMedalReveal, kRevealWords);
      PlaceAtNode(IconNode(reveal ? reveal[kVNode] : -1));
    }
    sb::SetF(w, kCTime, StepToward(t, duration));
  } else if (phase == kPhaseExit) {
    // The close ends with the rings hidden; the reveal's ring window shows them again once its
    // scale is above zero.
    Show(kRingsShown, false);
  }
}

}  // namespace
}  // namespace clmedal

void ClanMedal_Decls(std::vector<HandlerDecl>& out) {
  using namespace clmedal;
  namespace cs = clanscreens;
  // The sizes are in bytes, four for each word of the block.
  out.push_back({cs::kMedalAward, RunAward, nullptr, kAwardWords * 4});
  out.push_back({cs::kMedalReveal, RunReveal, nullptr, kRevealWords * 4});
  out.push_back({cs::kMedalClose, RunClose, nullptr, kCloseWords * 4});
  // Until the award's element tables declare it: the continue button, pushed by a touch.
  out.push_back({kContinue, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
}
