// The clan introduction (1639): a 15-second timeline of 27 timed windows (1640-1666) on
// the sample members, bubbles and panels of the search screen, as one table.
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "gui/scalar.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/tween.h"
#include "render/profilepic.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/search.h"
#include "screens/clan/timeline.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace clanintro {
namespace {

constexpr float kPeriod = 15.0f;
constexpr int32_t kSizeObject = 25230;  // W and H
enum DriverWord : int32_t { kTime = 0, kPeriodWord = 1, kRestart = 2 };

// What a script does with its curve values (v, c2) and the window's progress p.
enum class Fx : uint8_t {
  kScale,        // scale of object = v
  kX,            // object x = v x k (x W when dim)
  kY,            // object y = v x k (x H when dim)
  kScaleAndY,    // scale of object = v; object2 y = v x k
  kSpin,         // child: scale v, rotation z = lerp(v, -90, 0)
  kChildScale,   // child: scale v
  kDrop,         // 1653: e = 1 - v: object y = min(0, e x -300), squash; object2's layer 0 tint by c2
  kChildDrop,    // 1652: child: g = 1 - v: its first child y = min(0, g x -200), that one's first child squashed
  kScaleTint,    // 1654: scale of object = v; object2's layer 0 tint by c2
  kSlideFade,    // 1656: object x = lerp(v, -300, 0); alpha of object2's layer 0 = v
  kBubble,       // 1657: object x = v x 60; object2 x = v x -70; object3 and object shown while p > 0
  kChildYScale,  // child: y scale = v
  kChildPop,     // 1660: e = the child's second child: scale lerp(v, 4, 1); alpha of e's first child's layer 0 = c2
  kZoomFade,     // 1664: scale of object = lerp(p, 6, 1); alpha of object2's layer 0 = c2
};
enum class Dim : uint8_t { kNone, kW, kH };

using cltimeline::Step;
using cltimeline::StepCall;
void Effect(const Step& s, const StepCall& c);
constexpr int32_t kWDim = static_cast<int32_t>(Dim::kW), kHDim = static_cast<int32_t>(Dim::kH);
// A script row as the table spells it: id, window, curves, effect, objects, factor, size,
// children with their stagger.
constexpr Step Script(int32_t id, float start, float duration, int32_t curve, int32_t curve2, Fx fx, int32_t object,
                      int32_t object2, int32_t object3, float k, Dim dim, int32_t children, float step,
                      bool countDown) {
  return {id,     Effect,  start, duration, static_cast<int32_t>(fx), curve, curve2, object, object2, object3, k,
          static_cast<int32_t>(dim), children, step, countDown};
}

constexpr Step kScripts[] = {
    Script(1640, 0.0f, 0.5f, 36, 0, Fx::kScale, 23081, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1641, 1.75f, 0.25f, 43, 0, Fx::kX, 23080, 0, 0, 1, Dim::kW, 0, 0, false),
    Script(1642, 2.0f, 0.375f, 43, 0, Fx::kScale, 23085, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1643, 2.25f, 0.25f, 43, 0, Fx::kScale, 23090, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1644, 2.625f, 0.375f, 43, 0, Fx::kScaleAndY, 23109, 23084, 0, -70, Dim::kNone, 0, 0, false),
    Script(1645, 2.875f, 0.25f, 43, 0, Fx::kScale, 23114, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1646, 2.5f, 0.5f, 43, 0, Fx::kScale, 23132, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1647, 4.0f, 0.25f, 43, 0, Fx::kX, 23083, 0, 0, -1, Dim::kW, 0, 0, false),
    Script(1649, 4.25f, 0.375f, 37, 0, Fx::kSpin, 23135, 0, 0, 0, Dim::kNone, 4, 0.125f, false),
    Script(1648, 4.5f, 0.375f, 43, 0, Fx::kScale, 23148, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1650, 5.875f, 0.25f, 43, 0, Fx::kY, 23134, 0, 0, 1, Dim::kH, 0, 0, false),
    Script(1651, 6.125f, 0.375f, 36, 0, Fx::kChildScale, 23152, 0, 0, 0, Dim::kNone, 6, 0.1f, true),
    Script(1653, 7.0f, 0.5f, 36, 39, Fx::kDrop, 23172, 23152, 0, 0, Dim::kNone, 0, 0, false),
    Script(1652, 6.5f, 0.5f, 36, 0, Fx::kChildDrop, 23177, 0, 0, 0, Dim::kNone, 6, 0.1f, true),
    Script(1654, 7.25f, 0.375f, 36, 39, Fx::kScaleTint, 23203, 23177, 0, 0, Dim::kNone, 0, 0, false),
    Script(1655, 6.625f, 0.375f, 36, 0, Fx::kScale, 23207, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1656, 6.875f, 0.375f, 43, 0, Fx::kSlideFade, 23211, 23210, 0, 0, Dim::kNone, 0, 0, false),
    Script(1657, 7.125f, 0.375f, 43, 0, Fx::kBubble, 23212, 23220, 23216, 0, Dim::kNone, 0, 0, false),
    Script(1658, 8.5f, 0.25f, 43, 0, Fx::kY, 23150, 0, 0, -1, Dim::kH, 0, 0, false),
    Script(1659, 8.625f, 0.375f, 36, 0, Fx::kChildYScale, 23224, 0, 0, 0, Dim::kNone, 3, 0.1875f, false),
    Script(1660, 9.0f, 0.25f, 68, 39, Fx::kChildPop, 23224, 0, 0, 0, Dim::kNone, 3, 0.1875f, false),
    Script(1661, 9.0f, 0.375f, 43, 0, Fx::kScale, 23249, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1662, 10.75f, 0.25f, 43, 0, Fx::kY, 23223, 0, 0, -1, Dim::kH, 0, 0, false),
    Script(1663, 10.875f, 0.375f, 43, 0, Fx::kScale, 23252, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1664, 11.125f, 0.25f, 0, 44, Fx::kZoomFade, 23266, 23267, 0, 0, Dim::kNone, 0, 0, false),
    Script(1665, 11.375f, 0.375f, 37, 0, Fx::kScale, 23269, 0, 0, 0, Dim::kNone, 0, 0, false),
    Script(1666, 14.75f, 0.25f, 43, 0, Fx::kX, 23251, 0, 0, 1, Dim::kW, 0, 0, false),
};
static_assert(std::size(kScripts) == clanscreens::kClanIntroLastScript - clanscreens::kClanIntroFirstScript + 1);

struct TextRow {
  int32_t object, text;
};
constexpr TextRow kRestartTexts[] = {{23082, 2595}, {23133, 2596}, {23149, 2597}, {23208, 2598},
                                     {23250, 2599}, {23268, 2600}, {23104, 2650}, {23128, 2652},
                                     {23106, 2477}, {23130, 2576}, {23105, 1852}, {23129, 1855}};

void Scale(int32_t object, float v) { tvObj_SetScale(object, v, v, 1.0f); }
void Squash(int32_t object, float e) { tvObj_SetScale(object, 1.0f / (e + 1.0f), e + 1.0f, 1.0f); }
void Tint(int32_t object, float c) {
  const float f = Lerp(c, 1.0f, 0.5f);
  tvObj_SetLayerA(object, 0, f);
  tvObj_SetLayerB(object, 0, f);
  tvObj_SetLayerC(object, 0, f);
}
// The n-th child (0-based) of an object, -1 when it has fewer.
int32_t Child(int32_t parent, int32_t n) {
  int32_t c = tvObj_GetFirstChild(parent);
  for (int32_t k = 0; k < n && c > 0; ++k) c = tvObj_GetNextSibling(c);
  return c > 0 ? c : -1;
}

// The effect of a script on one element (its object, or child `element` of it).
void Apply(const Step& s, int32_t element, float p) {
  const float v = s.curve ? tvObj_EvalAnim(s.curve, p) : p;
  const float c2 = s.curve2 ? tvObj_EvalAnim(s.curve2, p) : 0.0f;
  const float dim = s.dim == kWDim ? tvPlace_Width(kSizeObject) : s.dim == kHDim ? tvPlace_Height(kSizeObject) : 1.0f;
  const int32_t child = s.children ? Child(s.object, element) : -1;
  switch (static_cast<Fx>(s.fx)) {
    case Fx::kScale: Scale(s.object, v); break;
    case Fx::kX: tvObj_SetPosX(s.object, v * s.k * dim); break;
    case Fx::kY: tvObj_SetPosY(s.object, v * s.k * dim); break;
    case Fx::kScaleAndY:
      Scale(s.object, v);
      tvObj_SetPosY(s.object2, v * s.k);
      break;
    case Fx::kSpin:
      Scale(child, v);
      tvObj_SetRotZ(child, Lerp(v, -90.0f, 0.0f));
      break;
    case Fx::kChildScale: Scale(child, v); break;
    case Fx::kDrop: {
      const float e = 1.0f - v;
      tvObj_SetPosY(s.object, std::min(0.0f, e * -300.0f));
      Squash(s.object, e);
      Tint(s.object2, c2);
      break;
    }
    case Fx::kChildDrop: {
      const float g = 1.0f - v;
      const int32_t body = tvObj_GetFirstChild(child);
      tvObj_SetPosY(body, std::min(0.0f, g * -200.0f));
      Squash(tvObj_GetFirstChild(body), g);
      break;
    }
    case Fx::kScaleTint:
      Scale(s.object, v);
      Tint(s.object2, c2);
      break;
    case Fx::kSlideFade:
      tvObj_SetPosX(s.object, Lerp(v, -300.0f, 0.0f));
      tvObj_SetLayerD(s.object2, 0, v);
      break;
    case Fx::kBubble:
      tvObj_SetPosX(s.object, v * 60.0f);
      tvObj_SetPosX(s.object2, v * -70.0f);
      tvObj_Show(s.object3, p > 0 ? 1.0f : 0.0f);
      tvObj_Show(s.object, p > 0 ? 1.0f : 0.0f);
      break;
    case Fx::kChildYScale: tvObj_SetScaleY(child, v); break;
    case Fx::kChildPop: {
      const int32_t e = Child(child, 1);
      Scale(e, Lerp(v, 4.0f, 1.0f));
      tvObj_SetLayerD(tvObj_GetFirstChild(e), 0, c2);
      break;
    }
    case Fx::kZoomFade:
      Scale(s.object, Lerp(p, 6.0f, 1.0f));
      tvObj_SetLayerD(s.object2, 0, c2);
      break;
  }
}

// A script redraws only the elements whose window changed.
void Effect(const Step& s, const StepCall& c) {
  if (c.changed) Apply(s, c.element, c.p);
}

void Restart(int32_t* w) {
  stateblock::SetF(w, kTime, 0.0f);
  for (const TextRow& t : kRestartTexts) stateblock::Text(t.object, t.text);
  tvObj_SetText(23107, FormatTimeLeftShort(60), 0);
  tvObj_SetText(23131, FormatTimeLeftShort(1), 0);
  LoadProfilePicture(1, tvGameText(2651), 23088);
  LoadProfilePicture(2, tvGameText(2653), 23112);
}

}  // namespace
}  // namespace clanintro

void clansearch::RunClanIntroAnimation() {
  using namespace clanintro;
  HandlerScope scope(clanscreens::kClanIntro);
  int32_t* w = tvHandler_StateAtLeast(clanscreens::kClanIntro, kRestart + 1);
  if (!w) return;
  if (tvSettings.debugFlag != 0.0f && tvTouch.furtherRaised != 0.0f) w[kRestart] = 1;
  if (w[kRestart]) Restart(w);
  stateblock::SetF(w, kPeriodWord, kPeriod);
  const float time = stateblock::F(w, kTime);
  cltimeline::RunSteps(kScripts, time, w[kRestart]);
  stateblock::SetF(w, kTime, GetTimeInCycle(time + FrameStep(), kPeriod));
  w[kRestart] = 0;
}

void ClanIntro_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({clanscreens::kClanIntro, nullptr, nullptr, 4 * 4});
  cltimeline::StepDecls(clanintro::kScripts, out);
}
