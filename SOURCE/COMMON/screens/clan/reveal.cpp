// The clan welcome reveal (2110): the new clan's badge assembled from its layers, bursting
// in with rings, rays, a star and sparks, and its name; then the exit (2111) opens the
// shutters onto the members screen. The steps 2114-2127 are rows of one table.
#include "engine/handler.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/colouranim.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/data/soundpath.h"
#include "game/data/stateblock.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/layercolour.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/clan/clanpollers.h"
#include "render/element.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/overlaysteps.h"
#include "screens/clan/timeline.h"

#include <cstddef>
#include <iterator>

namespace clanreveal {
namespace {
namespace cs = clanscreens;
namespace sb = stateblock;
using cltimeline::Step;
using cltimeline::StepCall;

constexpr int32_t kMembersScreen = 1683, kClanScreenPanel = 1678;
constexpr int32_t kTweenStateWord = 10 + static_cast<int32_t>(offsetof(ChildTransition, state) / 4);
constexpr int32_t kLeaderRole = 1;
constexpr int32_t kTitleText = 2460, kLeaderSubtitle = 2462, kMemberSubtitle = 2463;
constexpr float kExitSeconds = 0.375f, kFirstEndTime = 5.0f, kAfterLastStep = 1.0f;
constexpr int32_t kMaxRays = 64;  // a bound on the walk over 37508's children
constexpr int32_t kRingFadeCurve = 42;

enum Obj : int32_t {
  kRing2 = 37503, kSpinMark = 37504, kRing = 37505, kRays = 37508, kOverlayLayer = 37464,
  kRevealLayer = 37542, kBadgeGroup = 37543, kSweepHolder = 37544, kSweep = 37545,
  kBgStroke = 37546, kFgStroke = 37547, kHalfA = 37548, kBgColour = 37549, kBgElement = 37550, kHalfB = 37551,
  kFgColour = 37552, kFgElement = 37553, kFgDetail = 37554, kPopA = 37555, kTitle = 37556, kPopB = 37557,
  kSubtitle = 37558, kFlare = 37559, kName = 37560, kStar = 37561, kStarImage = 37562, kGlowHolder = 37563,
  kGlowImage = 37564, kEmitter = 37507,
  // The overlay's entrance banner and the holder of the reveal's objects.
  kEntranceRoot = 37487, kRevealHolder = 37502,
};

constexpr const char* kBgStrokeFallback = "tex/cache/icons/clanicons/background/BGS_1.tga";
constexpr const char* kBgElementFallback = "tex/cache/icons/clanicons/background/BG_1.tga";
constexpr const char* kFgStrokeFallback = "tex/cache/icons/clanicons/foreground/FGS_1.tga";
constexpr const char* kFgElementFallback = "tex/cache/icons/clanicons/foreground/FG_1.tga";
constexpr const char* kFgDetailFallback = "tex/cache/icons/clanicons/foreground/FGD_1.tga";

// ClanWelcomeState after the StateRecord; the exit's time and duration.
enum WelcomeWord : int32_t { kTime = 10, kEndTime, kStarted, kWelcomeWords };
enum ExitWord : int32_t { kExitTime = 10, kExitDuration, kExitWords };

// What a step does with its window; objects and curves come from its row.
enum class Fx : uint8_t {
  kHalves,  // 2114: the two badge halves fly in and untwist; the group at 1.5
  kShake,   // 2117: the group shakes, dying out
  kRing,    // 2115: the dashed ring widens and fades; the mark spins
  kRays,    // 2116: the rays under `object` turn, stretch and scroll
  kStar,    // 2125: a sound once; the star shrinks and fades
  kGlow,    // 2126: the glow fades
  kGrow,    // 2118: once the time reaches k, the group at 1.5 + 0.5 x curve
  kSettle,  // 2119: once the time reaches k, the group at 2 - 0.75 x curve
  kSweep,   // 2123: a sound once; the sweep arc fills half a turn from 180 degrees
  kBurst,   // 2124: emitter and two sounds once; the second ring widens and fades
  kPop,     // 2120, 2121: an element scaled by the curve, shown while p > 0
  kName,    // 2122: the flare shrinks in; the name fades in
  kFade,    // 2127: the reveal layer fades out
};

void Effect(const Step& s, const StepCall& c);
// id, window, effect, curves, objects, and the time the group's scales wait for.
constexpr Step Row(int32_t id, float start, float duration, Fx fx, int32_t curve, int32_t curve2, int32_t object,
                   int32_t object2 = 0, float k = 0.0f) {
  return {id, Effect, start, duration, static_cast<int32_t>(fx), curve, curve2, object, object2, 0, k, 0, 0, 0.0f,
          false};
}

// In the order 2110 runs them (after the overlay's 2129 and 2131); 2127 is the exit's.
// Windows: 2114 from 0; 2117, 2115, 2125, 2126 and 2118 from its end (0.375); 2116 from
// 2115's start + 0.025; 2119 from 2118's end (1.375).
constexpr Step kSteps[] = {
    Row(2114, 0.0f, 0.375f, Fx::kHalves, 45, 42, kHalfA, kHalfB),
    Row(2117, 0.375f, 0.375f, Fx::kShake, 0, 0, kBadgeGroup),
    Row(2115, 0.375f, 0.5f, Fx::kRing, 43, 44, kRing, kSpinMark),
    Row(2116, 0.4f, 0.5f, Fx::kRays, 42, 0, kRays),
    Row(2125, 0.375f, 0.5f, Fx::kStar, 43, 0, kStar, kStarImage),
    Row(2126, 0.375f, 1.0f, Fx::kGlow, 43, 0, kGlowHolder, kGlowImage),
    Row(2118, 0.375f, 1.0f, Fx::kGrow, 43, 0, kBadgeGroup, 0, 0.375f),
    Row(2119, 1.375f, 0.375f, Fx::kSettle, 67, 0, kBadgeGroup, 0, 1.125f),
    Row(2123, 0.5f, 1.0f, Fx::kSweep, 0, 0, kSweep, kSweepHolder),
    Row(2124, 1.6f, 0.5f, Fx::kBurst, 39, 42, kRing2, kEmitter),
    Row(2120, 1.25f, 0.25f, Fx::kPop, 36, 0, kPopA),
    Row(2121, 1.375f, 0.25f, Fx::kPop, 36, 0, kPopB),
    Row(2122, 1.625f, 0.5f, Fx::kName, 68, 39, kFlare, kName),
    Row(2127, 0.0f, 0.2f, Fx::kFade, 0, 0, kRevealLayer),
};
static_assert(std::size(kSteps) == cs::kRevealLastStep - cs::kRevealFirstStep + 1);
constexpr size_t kRevealSteps = std::size(kSteps) - 1;  // all but 2127
constexpr int32_t kNameStep = 2122;

float Curve(int32_t curve, float p) { return curve ? tvObj_EvalAnim(curve, p) : p; }
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }
void Scale(int32_t object, float v) { tvObj_SetScale(object, v, v, 1.0f); }

// The bank's files are "wav/<name>.wav".
void PlayOnce(const char* sound, float delay, float volume, float pitch) {
  tvSound_PlayEx(FindWavSound(sound), 0, delay, volume, pitch);
}
// A once-flag: cleared while the time lies before the step's start, set on the first call
// at or after it; true in that call.
bool FirstStartedCall(const StepCall& c) {
  if (c.before) {
    c.flags[0] = 0;
    return false;
  }
  if (c.flags[0]) return false;
  c.flags[0] = 1;
  return true;
}

// Every colour word of an image with the alpha (0..255, clamped).
void SetImageAlpha(int32_t image, float alpha) {
  uint32_t q[4];
  GetImageColours(q, image);
  SetImageColours(image, tvCalc_ColourSetAlpha(q[0], alpha), tvCalc_ColourSetAlpha(q[1], alpha),
                  tvCalc_ColourSetAlpha(q[2], alpha), tvCalc_ColourSetAlpha(q[3], alpha));
}

// A ring of the burst: a full dashed circle between two radii, pale yellow at the alpha.
void Ring(int32_t mesh, float r0, float r1, float alpha) {
  const uint32_t c = tvCalc_ColourSetAlpha(0x00FFFFC8u, alpha);
  BuildDashedArcMesh(mesh, 0.0f, 360.0f, 5.625f, 1, r0, r1, c, c);
}

// The vertical texture range of an image; another object is left alone.
void SetImageV(int32_t image, float v0, float v1) {
  GuiObject* o = image > 0 ? tvGui_Object(image) : nullptr;
  if (!o || o->type != kObjImage) return;
  tvObj_SetField<float>(o, imgfield::kUv + 4, v0);
  tvObj_SetField<float>(o, imgfield::kUv + 12, v1);
  tvObj_MarkChanged(image);
}

// Rays: each child of 37508 turned by 45 degrees more than the last, its first child D
// pushed out and stretched, D's first child U and U's next sibling V scrolling.
void Rays(int32_t parent, float p, float c42) {
  const float a = 255.0f - 127.0f * c42;
  const float push = 500.0f * c42;
  int32_t g = tvObj_GetFirstChild(parent);
  for (int32_t i = 0; g > 0 && i < kMaxRays; ++i, g = tvObj_GetNextSibling(g)) {
    tvObj_SetRotZ(g, static_cast<float>(i) * 45.0f);
    const int32_t d = tvObj_GetFirstChild(g);
    if (d <= 0) continue;
    const float s = (i % 2 == 0 ? 1.5f : 1.0f) * p;
    tvObj_SetPosY(d, push);
    tvObj_SetScale(d, 1.0f, s, 1.0f);
    const int32_t u = tvObj_GetFirstChild(d);
    if (u <= 0) continue;
    const float base = push / 512.0f * 0.25f + static_cast<float>(i) * 0.3f;
    SetImageV(u, base, base + 0.25f * s);
    uint32_t uq[4];
    GetImageColours(uq, u);
    SetImageColours(u, uq[0], uq[1], tvCalc_ColourSetAlpha(uq[2], a), tvCalc_ColourSetAlpha(uq[3], a));
    const int32_t v = tvObj_GetNextSibling(u);
    if (v <= 0) continue;
    SetImageV(v, base + 0.25f * s, base + 0.5f * s);
    uint32_t vq[4];
    GetImageColours(vq, v);
    SetImageColours(v, tvCalc_ColourSetAlpha(uq[0], a), tvCalc_ColourSetAlpha(uq[1], a), vq[2], vq[3]);
  }
}

void Effect(const Step& s, const StepCall& c) {
  const Fx fx = static_cast<Fx>(s.fx);
  // Sounds and the emitter go once per start, whether or not the window moved.
  if (fx == Fx::kStar || fx == Fx::kSweep || fx == Fx::kBurst) {
    if (FirstStartedCall(c)) {
      if (fx == Fx::kStar) PlayOnce("clanStab00", 0.0f, 1.0f, 1.0f);
      if (fx == Fx::kSweep) PlayOnce("upgrade", 0.0f, 0.25f, 0.75f);
      if (fx == Fx::kBurst) {
        tvObj_EmitterStart(s.object2);
        const float pitch = ScalePitchBySemitones(1.0f, 0.0f);
        PlayOnce("clanStab01", 0.0f, 1.0f, pitch);
        PlayOnce("clanStab01", 0.375f, 0.5f, pitch);
      }
    }
  }
  if (!c.changed) return;
  const float p = c.p;
  const float v = Curve(s.curve, p);
  switch (fx) {
    case Fx::kHalves: {
      for (int32_t half : {s.object, s.object2}) tvObj_SetScale(half, v, v, 1.0f);
      tvObj_SetPosX(s.object, (1.0f - v) * 350.0f);
      tvObj_SetPosX(s.object2, -(1.0f - v) * 350.0f);
      const float r = (1.0f - tvObj_EvalAnim(s.curve2, p)) * 20.0f;
      tvObj_SetRotZ(s.object2, r);
      tvObj_SetRotZ(s.object, -r);
      Show(s.object, p > 0.0f);
      Scale(kBadgeGroup, 1.5f);
      break;
    }
    case Fx::kShake:
      if (c.before) {
        tvObj_SetPosition(s.object, 0.0f, 0.0f, 0.0f);
      } else {
        const float amp = (1.0f - p) * 5.0f;
        tvObj_SetPosition(s.object, amp * tvCalc_SinTurns(10.0f * c.local), amp * tvCalc_CosTurns(10.0f * c.local),
                          0.0f);
      }
      break;
    case Fx::kRing: {
      const float alpha = (1.0f - tvObj_EvalAnim(kRingFadeCurve, p)) * 255.0f;
      const uint32_t colour = tvCalc_ColourSetAlpha(0x00FFFFC8u, alpha);
      BuildDashedArcMesh(s.object, 0.0f, 360.0f, 5.625f, 1, 500.0f * v, 200.0f + 300.0f * tvObj_EvalAnim(s.curve2, p),
                         colour, colour);
      tvObj_SetRotZ(s.object2, p * 720.0f);
      Show(s.object2, p > 0.0f && p < 1.0f);
      break;
    }
    case Fx::kRays: Rays(s.object, p, v); break;
    case Fx::kStar:
      Scale(s.object, 1.0f - v);
      Show(s.object, !c.before && p < 1.0f);
      SetImageAlpha(s.object2, c.before ? 0.0f : (1.0f - v) * 128.0f);
      break;
    case Fx::kGlow:
      SetImageAlpha(s.object2, c.before ? 0.0f : (1.0f - v) * 32.0f);
      Show(s.object, !c.before && p < 1.0f);
      break;
    case Fx::kGrow:
      if (c.time >= s.k) Scale(s.object, 1.5f + 0.5f * v);
      break;
    case Fx::kSettle:
      if (c.time >= s.k) Scale(s.object, 2.0f - 0.75f * v);
      break;
    case Fx::kSweep: {
      BuildDashedArcMesh(s.object, 180.0f, p * 360.0f, 45.0f, 1, 0.0f, 1000.0f, 0xFFFFFFFFu, 0xFFFFFFFFu);
      Show(s.object2, p > 0.0f);
      break;
    }
    case Fx::kBurst:
      Ring(s.object, 75.0f + 175.0f * v, 150.0f + 100.0f * v, (1.0f - tvObj_EvalAnim(s.curve2, p)) * 128.0f);
      Show(s.object, p > 0.0f && p < 1.0f);
      break;
    case Fx::kPop:
      Scale(s.object, v);
      Show(s.object, p > 0.0f);
      break;
    case Fx::kName: {
      Scale(s.object, 6.0f - 5.0f * v);
      Show(s.object, p > 0.0f);
      GuiObject* o = tvGui_Object(s.object2);
      if (o && o->type == kObjText) {
        const float alpha = tvObj_EvalAnim(s.curve2, p) * 255.0f;
        for (uint32_t word : {objfield::kTextColour, objfield::kTextColour + 4})
          tvObj_SetField<uint32_t>(o, word, tvCalc_ColourSetAlpha(tvObj_Field<uint32_t>(o, word), alpha));
        tvObj_MarkChanged(s.object2);
      }
      break;
    }
    case Fx::kFade: tvObj_SetLayerD(s.object, 0, 1.0f - p); break;
  }
}

const Step& StepRow(int32_t id) {
  for (const Step& s : kSteps)
    if (s.id == id) return s;
  return kSteps[0];
}

bool IconInRange(int32_t id) { return id >= 1 && id < ClanIconRowCount(); }
const ClanIconRow* Icon(int32_t id) { return IconInRange(id) ? &ClanIconRows()[static_cast<size_t>(id)] : nullptr; }

// An image shown with the named texture (the fallback when the row's name is empty), at
// its texture's size.
void ShowPart(int32_t image, const DynString& name, const char* fallback) {
  tvObj_Show(image, 1.0f);
  SetObjectTextureByName(image, tvStr_Text(&name), fallback, 1, 1.0f);
}
// The first colour word of an image (the outline's tint).
void SetFirstColour(int32_t image, uint32_t colour) {
  uint32_t q[4];
  GetImageColours(q, image);
  SetImageColours(image, colour, q[1], q[2], q[3]);
}
// Layer 0 of a colour holder takes a colour row's swatch; a colour outside the table leaves it.
void SetSwatch(int32_t holder, int32_t colourRow) {
  if (const ClanIconRow* r = Icon(colourRow)) SetObjectColourFromARGB(holder, r->colourSwatch, 0);
}

void ShowBadge(const UserClanInfo& c) {
  const uint32_t stroke = GetClanBadgeStrokeColour(c.bgc, c.fgc, c.st);
  if (const ClanIconRow* bg = Icon(c.bg)) {
    ShowPart(kBgStroke, bg->stroke, kBgStrokeFallback);
    ShowPart(kBgElement, bg->element, kBgElementFallback);
    SetSwatch(kBgColour, c.bgc);
    SetFirstColour(kBgStroke, stroke);
  } else {
    Show(kBgStroke, false);
    Show(kBgElement, false);
  }
  if (const ClanIconRow* fg = Icon(c.fg)) {
    ShowPart(kFgStroke, fg->stroke, kFgStrokeFallback);
    ShowPart(kFgElement, fg->element, kFgElementFallback);
    ShowPart(kFgDetail, fg->detail, kFgDetailFallback);
    SetSwatch(kFgColour, c.fgc);
    SetFirstColour(kFgStroke, stroke);
  } else {
    // The detail keeps its state.
    Show(kFgStroke, false);
    Show(kFgElement, false);
  }
}

void Enter(int32_t* w) {
  const UserClanInfo& c = tvUserClan;
  // The reveal's holder in the overlay the backdrop shows, without the entrance's banner.
  Show(kRevealHolder, true);
  Show(kEntranceRoot, false);
  sb::Text(kTitle, kTitleText);
  sb::Text(kSubtitle, c.ownRole == kLeaderRole ? kLeaderSubtitle : kMemberSubtitle);
  tvObj_SetText(kName, tvStr_Text(&c.name), 0);
  ShowBadge(c);
  sb::SetF(w, kEndTime, kFirstEndTime);
  w[kStarted] = 0;
  sb::SetF(w, kTime, 0.0f);
  for (const Step& s : kSteps) cltimeline::ForceStep(s.id);
  for (int32_t id : {cs::kShuttersClose, cs::kFlash}) cltimeline::ForceStep(id);
  tvObj_SetLayerD(kRevealLayer, 0, 1.0f);
}

void Update(int32_t* w) {
  const float time = sb::F(w, kTime);
  if (time == 0.0f) PlayOnce("clanSweep00", 0.0f, 1.0f, 1.0f);
  w[kStarted] = 1;
  const float flashStart = cltimeline::RunStep(OverlayStep(cs::kShuttersClose), time, 0.0f, 0.375f);
  cltimeline::RunStep(OverlayStep(cs::kFlash), time, flashStart, 0.5f);
  float nameEnd = 0.0f;
  for (size_t i = 0; i < kRevealSteps; ++i) {
    const float end = cltimeline::RunStep(kSteps[i], time);
    if (kSteps[i].id == kNameStep) nameEnd = end;
  }
  const float endTime = nameEnd + kAfterLastStep;
  sb::SetF(w, kEndTime, endTime);
  if (time >= endTime) {
    tvState_RequestSwitch(cs::kClanOverlay, cs::kRevealExit);
    sb::SetWord(kClanScreenPanel, kTweenStateWord, kTweenOpen);
    tvState_RequestSwitch(0, kMembersScreen);
  } else {
    sb::SetF(w, kTime, StepToward(time, endTime));
  }
}

void ExitEnter(int32_t* w) {
  cltimeline::ForceStep(cs::kRevealLastStep);
  cltimeline::ForceStep(cs::kShuttersOpen);
  tvObj_SetLayerD(kOverlayLayer, 0, 1.0f);
  sb::SetF(w, kExitTime, 0.0f);
  sb::SetF(w, kExitDuration, kExitSeconds);
}

void ExitUpdate(int32_t* w) {
  const float time = sb::F(w, kExitTime), duration = sb::F(w, kExitDuration);
  cltimeline::RunStep(OverlayStep(cs::kShuttersOpen), time, 0.0f, duration);
  cltimeline::RunStep(StepRow(cs::kRevealLastStep), time);
  if (time >= duration) {
    tvState_RequestSwitch(cs::kClanOverlay, 0);
    Show(kRevealHolder, false);
  }
  sb::SetF(w, kExitTime, StepToward(time, duration));
}

void RunClanWelcome(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWelcomeWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter(w);
  if (HandlerPhase == kPhaseUpdate) Update(w);
  tvState_RunChildren(id);
}

void RunClanRevealExit(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kExitWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  PollClanLeagueHistory();
  if (HandlerPhase == kPhaseEnter) ExitEnter(w);
  if (HandlerPhase == kPhaseUpdate) ExitUpdate(w);
}

}  // namespace
}  // namespace clanreveal

void ClanReveal_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanreveal;
  out.push_back({cs::kWelcomeReveal, RunClanWelcome, nullptr, kWelcomeWords * 4});
  out.push_back({cs::kRevealExit, RunClanRevealExit, nullptr, kExitWords * 4});
  out.push_back({cs::kRevealEmpty, tvState_EmptyHandler, nullptr, 0});
  cltimeline::StepDecls(kSteps, out);
}
