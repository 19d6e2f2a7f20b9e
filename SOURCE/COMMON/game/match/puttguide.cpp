// The putting guide (2291) and its parts 2297-2309.
#include "game/match/puttguide.h"

#include "engine/frame.h"
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/meshbuild.h"
#include "game/match/matchclub.h"
#include "game/match/matchdecls.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/puttsettings.h"
#include "game/sim/cameras.h"
#include "game/sim/defaultclub.h"
#include "game/sim/flighttrail.h"
#include "game/sim/ground.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/texdim.h"
#include "gui/tween.h"
#include "render/dyntex.h"
#include "render/mdldraw.h"
#include "render/mesh.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
using namespace guideid;

// Colours are ARGB with the alpha in the top byte; PgAlpha swaps that byte and leaves the other
// three as they are.
constexpr uint32_t kPgCyan = 0xFF00FFFFu, kPgRed = 0xFFFF0000u, kPgWhite = 0xFFFFFFFFu;
constexpr float kPgDuration = 0.5f, kPgPulsePeriod = 2.0f;
constexpr int32_t kPgCurveArc = 39, kPgCurveRing = 42, kPgCurveBuild = 44,
                  kPgCurveBuildFade = 45, kPgCurveEnd = 48;
constexpr int32_t kPgGuideText = 781;
// The aim HUD's marker size (word 85 of 2180), the aiming state's nearest pass by the pin
// (word 83 of 2167) and the hole view's highlight target (word 11 of 2140).
constexpr int32_t kPgMarkerSizeWord = 85, kPgNearestWord = 83, kPgHighlightWord = 11;
// The two projector switches the guide sets: the grid's slot and the decal's slot.
constexpr int32_t kPgGridSlot = 2, kPgDecalSlot = 3;
constexpr float kPgDecalSwitch = 3.0f, kPgGridSwitch = 2.0f;
// Words of the small blocks.
constexpr int32_t kPgRestartWord = 0, kPgPhaseWord = 1, kPgFollowWord = 0, kPgTargetMadeWord = 10;
// Block sizes in words. The larger one must stay above kPgTargetMadeWord: word 10 is the last one
// used of the 12.
constexpr int32_t kPgSmallWords = 4, kPgStateWords = 12;

struct PgVec {
  float x, y, z;
};
// Turns NaN and infinities into 0. Nearly every value from another block passes through here, so
// one bad number can't spread into positions, colours or a smoothed level that is kept between
// frames.
float PgFinite(float v) { return std::isfinite(v) ? v : 0.0f; }
PgVec PgV(const float* p) { return {PgFinite(p[0]), PgFinite(p[1]), PgFinite(p[2])}; }
float PgFlat(PgVec a, PgVec b) { return PgFinite(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y))); }
// The squared flat distance, for comparisons against a squared radius or another squared distance;
// the root is left to the caller.
float PgFlat2(PgVec a, PgVec b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
float PgLength(PgVec a, PgVec b) { return PgFinite(tvCalc_VecLength(a.x - b.x, a.y - b.y, a.z - b.z)); }
// A vector of no length, or of one that is not finite, gives the zero vector. In the ribbon this
// folds both vertices of a pair onto the path instead of dividing by 0. The negated test also
// catches NaN.
PgVec PgUnit(PgVec a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (!(l > 0.0f) || !std::isfinite(l)) return {};
  return {a.x / l, a.y / l, a.z / l};
}
// State blocks are arrays of int32_t; floats are kept in them as bit patterns, so a float word
// must be read here and written with PgPut, not by a numeric cast.
float PgGet(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void PgPut(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
float PgClamp01(float v) { return std::clamp(PgFinite(v), 0.0f, 1.0f); }
float PgCurve(int32_t curve, float t) { return PgFinite(tvObj_EvalAnim(curve, t)); }
// Replaces the colour's alpha instead of scaling it. The product is cut, not rounded: 0.5 gives
// 127.5, so 0x7F.
uint32_t PgAlpha(uint32_t colour, float alpha) {
  const auto a = static_cast<uint32_t>(PgClamp01(alpha) * 255.0f);
  return (colour & 0x00FFFFFFu) | a << 24;
}
// At least one step, so a short frame still moves the smoothed values; the upper limit bounds the
// loop in PgFollow after a long one.
int32_t PgSteps() { return std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps); }
// Repeats the smoothing once per step of the frame instead of scaling the factor, so a frame of
// three steps moves the value as far as three frames of one step with the same target.
float PgFollow(float value, float target, float factor, float band) {
  for (int32_t n = 0, steps = PgSteps(); n < steps; ++n) value = FollowWithDeadZone(value, target, factor, band);
  return PgFinite(value);
}

// Image and text objects have their own colour setters; every other type takes the general one. A
// missing object is skipped.
void PgColour(int32_t id, uint32_t colour) {
  GuiObject* o = tvGui_Object(id);
  if (!o) return;
  if (o->type == kObjImage) tvObj_SetImageColour(id, colour);
  else if (o->type == kObjText) tvObj_SetTextColour(id, colour);
  else SetObjectColourFromARGB(id, colour, 0);
}

// What every part reads of the aiming: the flight record (kept within its array), the ball,
// the aim and the club.
struct PgShot {
  int32_t frames = 0;
  PgVec ball{}, aim{}, aimDir{};
  float aimDistance = 0.0f;
  bool putter = false;
  MatchClub club;
};
PgShot PgRead() {
  PgShot s;
  s.frames = std::clamp(tvShotPhysics.frameCount, 0, kFlightMaxFrames);
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord()) s.ball = PgV(p->position);
  const TargetGeometry& g = tvAimTarget.geometry;
  s.aim = PgV(g.point);
  s.aimDir = PgV(g.flatDirection);
  s.aimDistance = PgFinite(g.flatDistance);
  s.club = CurrentMatchClub();
  s.putter = s.club.slot0Type;
  return s;
}
// No range check of its own: i must lie below the frame count that PgRead or the ribbon copy has
// clamped.
PgVec PgFrame(int32_t i) { return PgV(tvShotPhysics.frames[i].start); }
// Signed flat distance along the aim from the ball; a point behind the ball is negative. With the
// ball at (2, 3), the aim (0, 1) and a point at (5, 7) it is 4: the sideways 3 does not count.
float PgProjection(const PgShot& s, PgVec p) { return (p.x - s.ball.x) * s.aimDir.x + (p.y - s.ball.y) * s.aimDir.y; }
// The aim arrow's turn about z.
float PgArrowTurn() {
  // Byte offset 8 is the third float of the rotation, its z. A missing arrow, or one that is no
  // transform, counts as unturned.
  const GuiObject* o = tvGui_Object(kAimArrow);
  return o && o->type == kObjTransform ? PgFinite(tvObj_Field<float>(o, objfield::kXformRotation + 8)) : 0.0f;
}
const PuttSettingsRecord& PgSettings() {
  // Stands in while no settings are live. It is static because the function returns a reference
  // that must outlive the call.
  static const PuttSettingsRecord kNone{};
  const PuttSettingsRecord* r = LivePuttSettings();
  return r ? *r : kNone;
}
// The shared colour of the ring and meter parts. It reads the level that UpdatePowerWarning
// stored, so that call has to come first in the frame.
uint32_t PgWarningColour(float alpha) { return PgAlpha(tvCalc_ColourLerp(GuideWarningLevel(), kPgCyan, kPgRed), alpha); }

// ---- The ribbons ----

struct PgRibbonKind {
  int32_t id, mesh;
  bool projected;
  bool a;  // projection A's settings, else B's
};
constexpr PgRibbonKind kPgMainRibbon{kPathRibbon, kRibbonMesh, false, false};
constexpr PgRibbonKind kPgRibbonA{kProjectedA, kProjectionMeshA, true, true};
constexpr PgRibbonKind kPgRibbonB{kProjectedB, kProjectionMeshB, true, false};

PathRibbonBlock* PgRibbonBlock(int32_t id) {
  return reinterpret_cast<PathRibbonBlock*>(tvHandler_StateAtLeast(id, sizeof(PathRibbonBlock) / 4));
}

// The pairs a mesh has room for: a mesh sized smaller than the strip takes fewer frames.
int32_t PgRibbonRoom(int32_t mesh) {
  // Each path frame takes two vertices, one on either side, hence the half. An object that is
  // missing or no mesh has room for none, and PgBuildRibbon then leaves early.
  const GuiObject* o = tvGui_Object(mesh);
  if (!o || o->type != kObjMesh) return 0;
  return std::clamp(tvObj_Field<int32_t>(o, objfield::kMeshVertexCount) / 2, 0, kFlightMaxFrames);
}

// Copies the flight into the ribbon's own block, so the ribbon can be redrawn without a new copy.
// Needs at least one frame, since frame 0 is read before the loop.
void PgRibbonCopy(PathRibbonBlock& b, int32_t frames) {
  b.frameCount = frames;
  b.rimFrame = -1;
  b.largest = 0.0f;
  const PgVec first = PgFrame(0);
  for (int32_t i = 0; i < frames; ++i) {
    const PgVec p = PgFrame(i);
    b.position[i][0] = p.x, b.position[i][1] = p.y, b.position[i][2] = p.z;
    b.distance[i] = PgFinite(tvShotPhysics.frames[i].pathLength);
    // Only the first frame on the rim is kept; -1 means the path never touches it.
    if (b.rimFrame < 0 && tvShotPhysics.frames[i].state == kBallOnRim) b.rimFrame = i;
    b.largest = std::max(b.largest, PgFlat2(p, first));
  }
  // Up to here the value is a squared distance from the first frame; the root is taken once at the
  // end.
  b.largest = PgFinite(std::sqrt(b.largest));
}

PgVec PgRibbonAt(const PathRibbonBlock& b, int32_t i) { return {b.position[i][0], b.position[i][1], b.position[i][2]}; }

// The path's marks (its bounce frames) kept within the copied frames.
int32_t PgMarkCount() { return std::clamp(tvShotPhysics.bounceCount, 0, kFlightBounceSlots); }
// Needs frames to be at least 1, or the clamp's upper limit would fall below its lower one. A mark
// past the copied frames lands on the last of them.
int32_t PgMarkFrame(int32_t k, int32_t frames) { return std::clamp(tvShotPhysics.bounceList[k], 0, frames - 1); }

// d0 of the fade ring: the travelled distance where the path crosses the ring round the
// ball (mode 1) or the aim target (mode 2); none: the ring term stays whole.
float PgRingCrossing(const PathRibbonBlock& b, const PgShot& s, int32_t mode, float radius, bool* found) {
  // Looks for the first change between inside and outside, in either direction, so a path may
  // leave the ball's ring or enter the target's. The result is the travelled distance of the first
  // frame past the change, with no interpolation: radius 2 and frames at 1.5 and 2.4 from the
  // centre give the second frame's distance.
  const PgVec centre = mode == 2 ? s.aim : s.ball;
  *found = false;
  const float r2 = radius * radius;
  bool before = b.frameCount > 0 && PgFlat2(PgRibbonAt(b, 0), centre) < r2;
  for (int32_t i = 1; i < b.frameCount; ++i) {
    const bool after = PgFlat2(PgRibbonAt(b, i), centre) < r2;
    if (before != after) {
      *found = true;
      return b.distance[i];
    }
    before = after;
  }
  return 0.0f;
}

// One build's fade figures, all in travelled distance along the path: d1 is where the visible part
// ends, d2 where its fade-out starts, and buildFrom where the segment now being built begins. ring
// tells whether a crossing was found, since a ringFrom of 0 alone can't.
struct PgRibbonFade {
  float fadeIn, d1, d2, buildFrom, buildFrac;
  int32_t mode;
  float ringFrom, ringLength;
  bool ring;
  float buildTerm;
};

// Every frame's fade: the fade-in, ring and build terms, then the end curve, each curve
// read for all frames at once.
void PgFades(const PathRibbonBlock& b, const PgRibbonFade& f, int32_t n, float* out) {
  // Static to keep two flight-sized arrays off the stack; calls must therefore not overlap. Both
  // arrays serve twice, first for the ring curve and then for the end curve.
  static float args[kFlightMaxFrames], values[kFlightMaxFrames];
  const bool ringMode = f.mode == 1 || f.mode == 2;
  const bool ringAlong = ringMode && f.ring && f.ringLength != 0.0f;
  if (ringAlong) {
    for (int32_t i = 0; i < n; ++i) args[i] = 1.0f - PgClamp01((b.distance[i] - f.ringFrom) / f.ringLength);
    tvObj_EvalAnimMany(kPgCurveRing, args, values, n);
  }
  // A path that never crosses the ring keeps the ring curve's end; a fade of no length hides it.
  const float ringWhole = !ringMode ? 1.0f : f.ringLength == 0.0f ? 0.0f : PgCurve(kPgCurveRing, 1.0f);
  // The span is normally negative, as d2 lies before d1. With d1 = 30 and d2 = 20, a frame at 20
  // gives the end curve 0, one at 25 gives 0.5 and one at 30 or beyond gives 1. When both are
  // equal, 1 avoids the division by 0.
  const float span = f.d2 - f.d1 == 0.0f ? 1.0f : f.d2 - f.d1;
  for (int32_t i = 0; i < n; ++i) {
    const float d = b.distance[i];
    float v = f.fadeIn > 0.0f ? PgClamp01(d / f.fadeIn) : 1.0f;
    v *= ringAlong ? values[i] : ringWhole;
    // The segment being built fades in along its own curve.
    if (d > f.buildFrom) v *= f.buildTerm;
    // The ring value in values[i] has to be folded into out before the end curve overwrites that
    // array below.
    out[i] = v;
    args[i] = 1.0f - PgClamp01((d - f.d1) / span);
  }
  tvObj_EvalAnimMany(kPgCurveEnd, args, values, n);
  for (int32_t i = 0; i < n; ++i) out[i] = PgClamp01(out[i] * PgFinite(values[i]));
}

// Works out where the ribbon starts, ends and fades, and moves the block's build level on by one
// step per call. The block needs at least one copied frame, as its last distance is read.
PgRibbonFade PgRibbonFadeOf(PathRibbonBlock& b, const PgShot& s) {
  const PuttSettingsRecord& ps = PgSettings();
  PgRibbonFade f{};
  const int32_t n = b.frameCount, marks = PgMarkCount();
  f.fadeIn = s.putter ? 0.5f : 5.0f;
  // On a short path the fade-in must not run past the third mark, or the second if there are only
  // two.
  if (marks >= 2) f.fadeIn = std::min(f.fadeIn, b.distance[PgMarkFrame(std::min(2, marks - 1), n)]);
  const int32_t* guide = MatchWords(kGuide, kGuideWords);
  const float target = guide && guide[kGuideBuild] != 0 ? 1.0f : 0.0f;
  // The level lives in each ribbon's own block, so the main and the projected ribbons build up
  // separately, and clearing the guide's build word walks them back instead of cutting them off.
  b.build = PgClamp01(StepToward(PgFinite(b.build), target));
  const int32_t m = std::min(marks, s.putter ? kMaxMarkers : std::max(tvShotPhysics.previewBounceLimit, 0));
  // Without marks there is nothing to build through: the whole path shows, with no partial
  // segment.
  f.d1 = b.distance[n - 1];
  f.buildFrom = f.d1, f.buildFrac = 1.0f;
  if (m > 0) {
    // x runs from 1 to m, and its fraction tells how much of the segment after the current mark
    // shows. With m = 3 and a curve value of 0.75, x is 2.5, so mark is 2 and buildFrac 0.5: half
    // the stretch after the third mark is visible. A whole x gives the mark before it a fraction
    // of 1, so the visible end doesn't jump between segments.
    const float x = Lerp(PgClamp01(PgCurve(kPgCurveBuild, b.build)), 1.0f, static_cast<float>(m));
    const int32_t mark = std::clamp(static_cast<int32_t>(std::ceil(x)) - 1, 0, m - 1);
    const int32_t from = PgMarkFrame(mark, n), to = mark + 1 < marks ? PgMarkFrame(mark + 1, n) : n - 1;
    f.buildFrac = PgClamp01(x - static_cast<float>(mark));
    f.buildFrom = b.distance[from];
    // The larger frame is taken so that the visible end can't fall behind the segment's start when
    // marks were clamped together.
    f.d1 = Lerp(f.buildFrac, b.distance[from], b.distance[std::max(from, to)]);
  }
  // A putt fades over its whole visible length; other clubs fade over the last 10 units, so d1 =
  // 30 starts at 20 and d1 = 6 starts at 0.
  f.d2 = s.putter ? 0.0f : std::max(0.0f, f.d1 - 10.0f);
  f.buildTerm = PgCurve(kPgCurveBuildFade, f.buildFrac);
  // Kept in the block as well, so the figures outlast this call.
  b.fadeIn = f.fadeIn, b.visibleEnd = f.d1, b.fadeOutStart = f.d2;
  f.mode = ps.pathFadeMode;
  f.ringLength = PgFinite(ps.pathFadeLen);
  if (f.mode == 1 || f.mode == 2) f.ringFrom = PgRingCrossing(b, s, f.mode, PgFinite(ps.pathFadeRad), &f.ring);
  return f;
}

// The club's colour toward red by the warning level; a club levelled past its rarity's
// top cycles through the ramp along the path (the main ribbon only).
bool PgRamped(const PgShot& s, bool projected) { return !projected && s.club.boosted; }
uint32_t PgPathColour(const PgShot& s, float at, bool projected, float level) {
  const uint32_t own = s.club.row ? s.club.row->ballPathColour : kPgWhite;
  return tvCalc_ColourLerp(level, PgRamped(s, projected) ? PathColourRamp(at) : own, kPgRed);
}

// Shared by all three ribbons: copy the flight if asked, work out the fades, then write one vertex
// pair per frame and commit. Call it once per frame and ribbon, because each call also advances
// the build level and the scroll.
void PgBuildRibbon(const PgRibbonKind& k, int32_t rebuild, float width, float alpha) {
  PathRibbonBlock* b = PgRibbonBlock(k.id);
  const int32_t room = PgRibbonRoom(k.mesh);
  if (!b || room == 0) return;
  const PgShot s = PgRead();
  // No frames: the ribbon keeps what it shows (the path reset empties it).
  if (s.frames == 0) return;
  // A block emptied by the path reset is filled again even when no rebuild was asked for.
  if (rebuild != 0 || b->frameCount <= 0) PgRibbonCopy(*b, std::min(s.frames, room));
  // The copy may be older than the mesh's present size, so the count is cut to the room again
  // before any vertex is written.
  const int32_t n = std::clamp(b->frameCount, 0, room);
  if (n == 0) return;
  b->frameCount = n;
  width = PgFinite(width);
  if (s.putter) width *= 0.75f;
  const PgRibbonFade f = PgRibbonFadeOf(*b, s);
  const float level = GuideWarningLevel();
  const bool ramped = PgRamped(s, k.projected);
  const uint32_t plain = PgPathColour(s, 0.0f, k.projected, level);
  const PuttSettingsRecord& ps = PgSettings();
  // Texture repeats per unit of travelled distance: 0.125 on the main ribbon means one repeat
  // every 8 units.
  const float tiles = !k.projected ? 0.125f : PgFinite(k.a ? ps.ProjectionTilesPerMeterA : ps.ProjectionTilesPerMeterB);
  const float perMetre = PgFinite(k.a ? ps.ProjectionWidthPerMeterA : ps.ProjectionWidthPerMeterB);
  const float scroll = PgFinite(b->scroll);
  // Without a camera node the matrix stays zero and the ribbon turns toward the origin instead.
  Mat44 m{};
  if (tvGui_Object(GameCamera_Get().node)) tvObj_GetWorldMatrix(&m, GameCamera_Get().node);
  const PgVec camera{PgFinite(m.m[12]), PgFinite(m.m[13]), PgFinite(m.m[14])};
  // The aim turned a quarter to the left: (0, 1) becomes (-1, 0). It measures how far a point lies
  // off the aim line.
  const PgVec side{-s.aimDir.y, s.aimDir.x, 0.0f};
  static float fades[kFlightMaxFrames];
  PgFades(*b, f, n, fades);
  for (int32_t i = 0; i < n; ++i) {
    PgVec p = PgRibbonAt(*b, i);
    // The direction at a frame comes from its two neighbours, which smooths the corners; at either
    // end the frame itself takes the place of the missing one.
    const PgVec a = PgRibbonAt(*b, std::max(i - 1, 0)), c = PgRibbonAt(*b, std::min(i + 1, n - 1));
    const float fade = fades[i];
    PgVec half{};
    if (k.projected) {
      // Projected ribbons lie flat at height 0, whatever height the flight has there.
      p.z = 0.0f;
      const float lateral = std::fabs((p.x - s.ball.x) * side.x + (p.y - s.ball.y) * side.y);
      half = PgUnit({-(c.y - a.y), c.x - a.x, 0.0f});
      // The strip widens with the distance from the aim line. A width of 0.2, 2 units off the line
      // at 0.05 per metre and a full fade give a half width of 0.1 + 0.1 = 0.2.
      const float h = (width * 0.5f + lateral * perMetre) * fade;
      half = {half.x * h, half.y * h, 0.0f};
    } else {
      const PgVec g{c.x - a.x, c.y - a.y, c.z - a.z}, e{p.x - camera.x, p.y - camera.y, p.z - camera.z};
      // The cross product of the line of sight and the path's direction is at right angles to
      // both, so the main ribbon turns its flat side to the camera. The fade narrows it as well as
      // darkening it.
      half = PgUnit({e.y * g.z - e.z * g.y, e.z * g.x - e.x * g.z, e.x * g.y - e.y * g.x});
      const float h = width * 0.5f * fade;
      half = {half.x * h, half.y * h, half.z * h};
    }
    const float d = b->distance[i];
    // From black toward the path's colour: the colour scaled by the fade (its alpha is the guide's).
    const uint32_t colour =
        PgAlpha(tvCalc_ColourScale(ramped ? PgPathColour(s, scroll + d * 0.0075f, false, level) : plain, fade), alpha);
    const float v = PgFinite(scroll + d * tiles);
    // The pair for frame i sits at vertices 2i and 2i + 1, the order the strip's indices from
    // InitRibbonMesh rely on.
    tvObj_MeshSetPosColourUV(k.mesh, 2 * i, p.x + half.x, p.y + half.y, p.z + half.z, colour, 0.0f, v);
    tvObj_MeshSetPosColourUV(k.mesh, 2 * i + 1, p.x - half.x, p.y - half.y, p.z - half.z, colour, 1.0f, v);
  }
  // Each gap between neighbouring frames is a quad of two triangles, so 6 indices; a single frame
  // gives 0 and draws nothing.
  tvObj_MeshSetRange(k.mesh, 0, (n - 1) * 6);
  tvObj_MeshCommit(k.mesh);
  const float speed = !k.projected ? -0.25f : PgFinite(k.a ? ps.ProjectionScrollSpeedA : ps.ProjectionScrollSpeedB);
  // The scroll is added to v, and the texture repeats every 1, so wrapping it to 0..1 shows no
  // jump and keeps it from growing without end.
  b->scroll = WrapToRange(PgFinite(scroll + speed * MatchFrameTime()), 0.0f, 1.0f);
}

// The smoothed largest distance of the frames from the ball (2306's), and the largest
// projection on the aim (2307's).
float PgRingReach() {
  // This is used as a ring radius, hence never below 0. It is the value UpdatePathFadeRing stored,
  // so the rings depend on that having run.
  const int32_t* w = MatchWords(kPathFadeRing, kPgSmallWords);
  return w ? std::max(0.0f, PgFinite(PgGet(w, kPgFollowWord))) : 0.0f;
}
float PgMeterReach() {
  const int32_t* w = MatchWords(kPuttMeter, kPgSmallWords);
  return w ? PgFinite(PgGet(w, kPgFollowWord)) : 0.0f;
}

void PgPlaceMeterMarker(const PgShot& s) {
  tvObj_SetTransform(kMeterMarker, 0.0f, 0.0f, PgArrowTurn(), 1.0f, 1.0f, 1.0f, s.ball.x, s.ball.y, 0.0f);
}

// ---- The container ----

OpenCloseTween* PgGuideTween(int32_t* w) { return reinterpret_cast<OpenCloseTween*>(w + kGuideTween); }
// The tween and the window are laid over words of the guide's own block, so the pointers are valid
// just as long as that block is.
TimeWindow* PgGuideWindow(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kGuideWindow); }

// Asks the parts to start over. The sonar and the meter pulse go back to phase 0 on their next
// update; the power ring keeps no phase and just clears its flag.
void PgSetRestartFlags() {
  for (int32_t id : {kPowerRing, kPowerSonar, kMeterPulse}) MatchSetWord(id, kPgRestartWord, 1);
}

void PgHideMarkers() {
  const GuiObject* group = tvGui_Object(kMarkerGroup);
  int32_t marker = group ? group->firstChild : 0;
  // The step limit ends the walk even if the sibling links should form a loop.
  for (int32_t steps = tvGui_IdLimit(); marker > 0 && steps-- > 0;) {
    tvObj_Show(marker, 0.0f);
    const GuiObject* o = tvGui_Object(marker);
    marker = o ? o->nextSibling : 0;
  }
}

// Has to run before any ribbon is built: it lays out the strip meshes, sets the tween's duration
// and forces the window's first update.
void PgGuideEnter(int32_t* w) {
  PgGuideWindow(w)->force = 1;
  PgGuideTween(w)->duration = kPgDuration;
  for (int32_t mesh : {kRibbonMesh, kProjectionMeshA, kProjectionMeshB}) InitRibbonMesh(mesh);
  tvObj_SetTextCIfChanged(kGuideText, tvGameText(kPgGuideText));
}

// Steps 1-6 of the container: the target, the tween and what its change shows.
void PgGuideTweenStep(int32_t* w, const PgShot& s) {
  OpenCloseTween* t = PgGuideTween(w);
  // The hold word wins over the open word, so the guide can be kept shut without losing the
  // request to open.
  const int32_t target = w[kGuideOpen] != 0 && w[kGuideHold] == 0 ? 1 : 0;
  // Read before the tween call, which overwrites the state; it is needed below to tell an opening
  // from closed apart from a reversal halfway through closing.
  const int32_t before = t->state;
  tvTween_InitOpenClose(t, target, t->state, t->changed, t->position, t->duration, t->progress, t->force);
  if (t->changed) {
    const bool closed = t->state == kTweenClosed;
    if (closed) {
      tvModelDrawSwitches.projectors[kPgDecalSlot] = 0.0f;
      PgSetRestartFlags();
      // Clears the stored levels, so the next opening doesn't start with the last shot's red.
      if (auto* warn = reinterpret_cast<PowerWarningBlock*>(MatchWords(kPowerWarning, 4))) *warn = {};
      // The markers stop with the guide: none may stand on the course through the flight.
      PgHideMarkers();
    } else if (before == kTweenClosed && !s.putter) {
      tvModelDrawSwitches.projectors[kPgDecalSlot] = kPgDecalSwitch;
    }
    // Every state but closed counts as shown, so the parts stay visible while they fade out.
    for (int32_t id : kShownWithGuide) tvObj_Show(id, closed ? 0.0f : 1.0f);
  }
  // Must follow the tween call, since the window's progress is taken from the position just
  // updated.
  tvTween_UpdateWindow(PgGuideWindow(w), t->position, 0.0f, t->duration);
  w[kGuideClosing] = t->state == kTweenClosing ? 1 : 0;
}

// The work of one frame while the guide is not closed. The order matters: the warning level first,
// as all colours read it; then the fade ring, whose stored reach the power ring and sonar use; and
// the meter before its pulse, which reads the meter's reach.
void PgGuideOpenWork(int32_t* w, const PgShot& s) {
  const GuiObject* node = tvGui_Object(kWidthNode);
  // The node's x scale serves as a blend factor, not as a size: 0 gives the ball's diameter as the
  // ribbon's width, 1 gives 5 units.
  const float t = node && node->type == kObjTransform ? PgFinite(tvObj_Field<float>(node, objfield::kXformScale)) : 0.0f;
  const float r = PgFinite(tvShotPhysics.ballRadius);
  const float width = Lerp(t, 2.0f * r, 5.0f);
  const float progress = PgClamp01(PgGuideWindow(w)->progress);
  const float alpha = progress * PgFinite(PgGet(w, kGuideFade));
  SetChildLayerColourARGB(2877, PgAlpha(kPgWhite, alpha));
  // These objects follow the opening alone; the guide's fade word, part of alpha, doesn't dim
  // them.
  const uint32_t white = PgAlpha(kPgWhite, progress);
  for (int32_t id : {2890, 2895, 3085, 6125}) PgColour(id, white);
  tvObj_SetPosition(6125, PgFinite(tvSettings.canvasWidth) * 0.5f, PgFinite(tvSettings.canvasHeight) * 0.5f - 460.0f, 0.0f);
  UpdatePowerWarning(w[kGuideWarning]);
  UpdatePathFadeRing(alpha);
  BuildPathRibbon(kRibbonMesh, 1, width);
  if (s.putter) {
    const PuttSettingsRecord& ps = PgSettings();
    tvObj_Show(2885, ps.enablePath ? 1.0f : 0.0f);
    UpdatePuttMeter(alpha);
    UpdatePuttMeterPulse(alpha);
    if (ps.enablePathProjection) {
      BuildProjectedPath(kProjectedA, width);
      BuildProjectedPath(kProjectedB, width);
    }
    if (ps.enablePowerRing) UpdatePowerRing(alpha);
    if (ps.enablePowerSonar) UpdatePowerSonar(alpha);
  }
  // Scales the marker word from 126 to 128: a word of 63 gives a projector size of 64.
  const float size = PgFinite(static_cast<float>(MatchWord(aimhud::kStateId, kPgMarkerSizeWord)) / 126.0f) * 128.0f;
  tvView_SetProjector(kPgDecalSlot, s.aim.x, s.aim.y, size, tvObj_GetImage(kDecalImage), alpha, 1.0f, 1.0f);
}

// Drives the whole guide: each update moves the tween, then does the frame's work unless it is
// closed. The work goes on while it is closing, or nothing would be seen fading. The child states
// run in every phase but create, open or not.
void PgGuideContainer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kGuideWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) PgGuideEnter(w);
  if (HandlerPhase == kPhaseUpdate) {
    const PgShot s = PgRead();
    PgGuideTweenStep(w, s);
    if (PgGuideTween(w)->state != kTweenClosed) {
      PgGuideOpenWork(w, s);
      // These two states are run from here and not by themselves, so they stop when the guide
      // closes; that is why closing also hides the markers.
      tvState_Run(kDistanceMarkers);
      tvState_Run(kGridProjector);
    }
  }
  tvState_RunChildren(id);
}

// ---- The states under the container ----

void PgPlaceMarker(int32_t marker, int32_t n, PgVec at, const PgShot& s) {
  Mat44 m{};
  // The matrix rows are the marker's axes: x is the aim turned to the right, y the aim itself and
  // z straight up. An aim of (0, 1) gives an x of (1, 0), so the marker is unturned.
  const PgVec x{s.aimDir.y, -s.aimDir.x, 0.0f};
  m.m[0] = x.x, m.m[1] = x.y, m.m[2] = x.z;
  m.m[4] = s.aimDir.x, m.m[5] = s.aimDir.y, m.m[6] = 0.0f;
  m.m[10] = 1.0f, m.m[15] = 1.0f;
  float e[9];
  tvCalc_AxesToEuler(e, m);
  tvObj_SetTransform(marker, e[0], e[1], e[2], 1.0f, 1.0f, 1.0f, at.x, at.y, at.z);
  const GuiObject* o = tvGui_Object(marker);
  const GuiObject* child = o ? tvGui_Object(o->firstChild) : nullptr;
  const int32_t grandchild = child ? child->firstChild : 0;
  if (grandchild > 0) {
    // Picks the number's cell, one sixteenth of the image wide and starting half a cell in: n = 1
    // spans 0.03125 to 0.09375, n = 5 spans 0.28125 to 0.34375.
    const float left = (static_cast<float>(n - 1) + 0.5f) * 0.0625f;
    tvObj_SetImageTexRect(grandchild, left, 0.0f, left + 0.0625f, 1.0f);
  }
}

// Finds the object that carries the marker's picture, its first grandchild; a marker without one
// is coloured itself.
int32_t PgMarkerLook(int32_t marker) {
  const GuiObject* o = tvGui_Object(marker);
  const GuiObject* child = o ? tvGui_Object(o->firstChild) : nullptr;
  return child && child->firstChild > 0 ? child->firstChild : marker;
}

// Stands markers where the path passes each fifth of the aim distance, then fades the farthest. An
// aim distance of 8 puts them at 1.6, 3.2, 4.8 and 6.4.
void PgDistanceMarkers(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase != kPhaseUpdate) return;
  const PgShot s = PgRead();
  const float spacing = s.aimDistance / 5.0f;
  float reach = 0.0f;
  for (int32_t i = 0; i < s.frames; ++i) reach = std::max(reach, PgProjection(s, PgFrame(i)));
  const GuiObject* group = tvGui_Object(kMarkerGroup);
  int32_t placed = 0;
  int32_t visible[kMaxMarkers] = {};
  int32_t marker = group ? group->firstChild : 0;
  for (int32_t n = 0, steps = tvGui_IdLimit(); marker > 0 && steps-- > 0; ++n) {
    bool shown = false;
    // placed == n holds only while each earlier marker found its place, so after the first
    // distance the path doesn't reach, the remaining markers are just hidden.
    if (n < kMaxMarkers && spacing > 0.0f && placed == n) {
      const float at = spacing * static_cast<float>(n + 1);
      for (int32_t i = 1; i < s.frames; ++i) {
        const PgVec a = PgFrame(i - 1), b = PgFrame(i);
        const float pa = PgProjection(s, a), pb = PgProjection(s, b);
        // Accepts the step that passes the distance going outward. As pb is then strictly above
        // pa, the division below can't be by 0.
        if (!(pa <= at && pb > at)) continue;
        const float t = PgClamp01((at - pa) / (pb - pa));
        float ground[3];
        // The interpolated point may be in the air, so it is dropped to the ground before the
        // marker is set there.
        DropPointToGround(ground, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 0.0f);
        PgPlaceMarker(marker, n + 1, PgV(ground), s);
        ++placed;
        // The fifth stands at the aim distance itself, where the aim marker is.
        shown = n + 1 != 5;
        break;
      }
    }
    tvObj_Show(marker, shown ? 1.0f : 0.0f);
    if (shown) visible[n] = marker;
    const GuiObject* o = tvGui_Object(marker);
    marker = o ? o->nextSibling : 0;
  }
  // Counts down to find the last marker placed, which alone gets a partial alpha. With five placed
  // the fifth is hidden, the count stops at 1 and the four visible ones stay full.
  int32_t counter = placed;
  for (int32_t k = 0; k < kMaxMarkers; ++k) {
    if (visible[k] == 0) continue;
    --counter;
    float alpha = 1.0f;
    if (counter == 0) {
      const float N = static_cast<float>(placed);
      // The last marker brightens as the path runs on toward the next distance: spacing 2, three
      // placed and a reach of 7 give (7 - 6) / 2 = 0.5.
      alpha = PgClamp01(InverseLerp(reach, spacing * N, spacing * (N + 1.0f)));
    }
    PgColour(PgMarkerLook(visible[k]), PgAlpha(kPgCyan, alpha));
  }
}

// Renders the grid from above the ball into a texture and projects that texture back onto the
// ground round the ball.
void PgGridProjector(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPgStateWords);
  if (!w || HandlerPhase != kPhaseUpdate) return;
  if (MatchWord(puttid::kShotGlobals, kGridSwitchWord) == 0) return;
  // The target is made once, on the first update with the grid switched on; the flag in the block
  // keeps later frames from creating it again.
  if (w[kPgTargetMadeWord] == 0) {
    tvTex_CreateTarget(kGridTarget, kGridSide, kGridSide, 0);
    w[kPgTargetMadeWord] = 1;
  }
  const PgShot s = PgRead();
  tvObj_SetPosition(kGridPlace, s.ball.x, s.ball.y, 0.0f);
  tvPlace_SetWidth(kGridBox, static_cast<float>(kGridSide));
  tvPlace_SetHeight(kGridBox, static_cast<float>(kGridSide));
  tvObj_SetPosition(kGridCamera, s.ball.x, s.ball.y, 64.0f);
  tvObj_SetScaleX(kGridCamera, -1.0f);
  tvObj_SetPosZ(kGridLight, 64.0f);
  const int32_t view = MatchWord(kGridViewSetup, 0);
  // The view number is read from another state's block, so it is held to 0..31 before the cast to
  // unsigned.
  if (view >= 0 && view < 32) tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kGridTarget);
  tvObj_SetImage(kGridImage, kGridTarget);
  tvModelDrawSwitches.projectors[kPgGridSlot] = kPgGridSwitch;
  tvView_SetProjector(kPgGridSlot, s.ball.x, s.ball.y, 32.0f, kGridTarget, 1.0f, 1.0f, 1.0f);
}

// A one-shot: it empties the ribbon on its enter and leaves on its first update, so that
// the next request resets again.
void PgPathReset(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RequestSwitch(kGuide, 0);
  if (HandlerPhase != kPhaseEnter) return;
  // With the count at 0 the next build copies the flight afresh even if it isn't asked to rebuild.
  // The empty mesh range hides the old path until then.
  if (PathRibbonBlock* b = PgRibbonBlock(kPathRibbon)) b->frameCount = 0;
  tvObj_MeshSetRange(kRibbonMesh, 0, 0);
  tvObj_MeshCommit(kRibbonMesh);
}

}  // namespace

void InitRibbonMesh(int32_t mesh) {
  HandlerScope scope(kInitRibbonMesh);
  // Repeating texture, drawn additively.
  InitQuadStripMesh(mesh, 0, 2);
}

// The caller may name a mesh other than the guide's, but the ribbon's block is the same one. The
// alpha is the guide's opening progress times its fade word, and 0 without a guide block.
void BuildPathRibbon(int32_t mesh, int32_t rebuild, float width) {
  HandlerScope scope(kPathRibbon);
  PgRibbonKind k = kPgMainRibbon;
  k.mesh = mesh;
  const int32_t* guide = MatchWords(kGuide, kGuideWords);
  const float alpha = guide ? PgClamp01(PgGuideWindow(const_cast<int32_t*>(guide))->progress) * PgFinite(PgGet(guide, kGuideFade)) : 0.0f;
  PgBuildRibbon(k, rebuild, width, alpha);
}

void BuildProjectedPath(int32_t id, float width) {
  HandlerScope scope(id);
  const int32_t* guide = MatchWords(kGuide, kGuideWords);
  const float alpha = guide ? PgClamp01(PgGuideWindow(const_cast<int32_t*>(guide))->progress) * PgFinite(PgGet(guide, kGuideFade)) : 0.0f;
  // Any id but kProjectedB builds ribbon A. The frames are copied on every call, so no reset of
  // these two is needed.
  PgBuildRibbon(id == kProjectedB ? kPgRibbonB : kPgRibbonA, 1, width, alpha);
}

// Hands out the smoothed near level, not its target, so every part turns red at the same pace; 0
// when there is no block.
float GuideWarningLevel() {
  const auto* w = reinterpret_cast<const PowerWarningBlock*>(MatchWords(kPowerWarning, 4));
  return w ? PgClamp01(w->nearLevel) : 0.0f;
}

void UpdatePowerWarning(int32_t on) {
  HandlerScope scope(kPowerWarning);
  auto* w = reinterpret_cast<PowerWarningBlock*>(MatchWords(kPowerWarning, 4));
  if (!w) return;
  const PgShot s = PgRead();
  // The warning is for putts only. Other clubs clear the block, so their path colours carry no red
  // from an earlier putt.
  if (!s.putter) {
    *w = {};
    tvObj_Show(kWarningGlow, 0.0f);
    return;
  }
  float nearTarget = 0.0f, farTarget = 0.0f;
  if (s.frames > 0) {
    const PgVec first = PgFrame(0), last = PgFrame(s.frames - 1);
    const float d = PgLength(first, s.aim);
    // e is how much farther the path's end lies from its start than the aim point does, both in a
    // straight line; a putt that falls short gives 0.
    const float e = std::max(0.0f, PgLength(first, last) - d);
    const int32_t* view = MatchWords(matchid::kHoleView, kPgHighlightWord + 1);
    const float highlight = view ? PgFinite(PgGet(view, kPgHighlightWord)) : 0.0f;
    // The cast means an overshoot below 1 unit gives no warning, and the limit of 1e9 keeps the
    // cast within int32_t. If any condition fails both targets stay 0, so the levels ease back
    // instead of snapping off.
    if (on != 0 && PgSettings().enablePowerWarning != 0 && highlight <= 0.0f && static_cast<int32_t>(std::min(e, 1e9f)) > 0) {
      const int32_t* aiming = MatchWords(matchid::kAiming, kPgNearestWord + 1);
      const float p = aiming ? PgFinite(PgGet(aiming, kPgNearestWord)) : 0.0f;
      // With d = 10 the near level's target grows from 0 to 1 as e goes from 0 to 6.5, so e = 3.25
      // gives 0.5.
      nearTarget = PgClamp01(InverseLerp(e, 0.0f, 0.65f * d));
      // Takes over where the near target is full: with d = 10, from e = 6.5 to 11.6. The second
      // factor is 0 from p = 0.3 up and whole from 0.2 down, so p = 0.25 halves it.
      farTarget = PgClamp01(InverseLerp(e, 0.65f * d, 1.16f * d)) * PgClamp01(InverseLerp(p, 0.3f, 0.2f));
    }
  }
  w->nearTarget = nearTarget, w->farTarget = farTarget;
  w->nearLevel = PgClamp01(PgFollow(PgFinite(w->nearLevel), nearTarget, 0.025f, 0.01f));
  w->farLevel = PgClamp01(PgFollow(PgFinite(w->farLevel), farTarget, 0.05f, 0.01f));
  SetChildLayerColourARGB(kWarningGlow, PgAlpha(kPgWhite, w->farLevel));
  tvObj_Show(kWarningGlow, 1.0f);
}

void UpdatePathFadeRing(float alpha) {
  HandlerScope scope(kPathFadeRing);
  int32_t* w = MatchWords(kPathFadeRing, kPgSmallWords);
  const PgShot s = PgRead();
  const PuttSettingsRecord& ps = PgSettings();
  const float radius = PgFinite(ps.pathFadeRad);
  tvObj_SetScale(kFadeRing, radius, radius, 1.0f);
  tvObj_SetRotation(kFadeRing, 0.0f, 0.0f, 0.0f);
  if (ps.pathFadeMode == 2) tvObj_SetPosition(kFadeRing, s.aim.x, s.aim.y, 0.0f);
  else if (ps.pathFadeMode == 1) tvObj_SetPosition(kFadeRing, s.ball.x, s.ball.y, 0.0f);
  PgColour(kFadeRingColour, PgWarningColour(alpha));
  // The ring is already placed and coloured by now; without a block only the stored reach is
  // skipped.
  if (!w) return;
  float largest = 0.0f;
  for (int32_t i = 0; i < s.frames; ++i) largest = std::max(largest, PgFlat(PgFrame(i), s.ball));
  // Smooths the path's largest flat distance from the ball and stores it for PgRingReach.
  PgPut(w, kPgFollowWord, PgFollow(PgFinite(PgGet(w, kPgFollowWord)), largest, 1.0f, 0.001f));
}

void UpdatePuttMeter(float alpha) {
  HandlerScope scope(kPuttMeter);
  int32_t* w = MatchWords(kPuttMeter, kPgSmallWords);
  const PgShot s = PgRead();
  PgPlaceMeterMarker(s);
  float reach = 0.0f;
  for (int32_t i = 0; i < s.frames; ++i) reach = std::max(reach, PgProjection(s, PgFrame(i)));
  if (w) PgPut(w, kPgFollowWord, PgFollow(PgFinite(PgGet(w, kPgFollowWord)), reach, 1.0f, 0.001f));
  // Reads back the value stored just above, so the meter's end and the pulse use the same smoothed
  // reach.
  tvObj_SetPosY(kMeterEnd, PgMeterReach());
  PgColour(kMeterLine, PgWarningColour(alpha));
  tvPlace_SetWidth(kMeterLine, 10.0f);
  tvPlace_SetHeight(kMeterLine, 1.0f / 6.0f);
  tvObj_SetImageTexRect(kMeterLine, -30.0f, 0.0f, 30.0f, 1.0f);
}

void UpdatePuttMeterPulse(float alpha) {
  HandlerScope scope(kMeterPulse);
  int32_t* w = MatchWords(kMeterPulse, kPgSmallWords);
  if (!w) return;
  // Takes the restart request once and clears it, so the pulse starts at the ball when the guide
  // opens again.
  if (w[kPgRestartWord] != 0) {
    w[kPgRestartWord] = 0;
    PgPut(w, kPgPhaseWord, 0.0f);
  }
  const float phase = std::clamp(PgFinite(PgGet(w, kPgPhaseWord)), 0.0f, kPgPulsePeriod);
  // The pulse runs from the ball to the meter's end in one period while it fades. With a reach of
  // 6 and a phase of 0.5 out of 2 it is at 1.5, with 0.75 of the alpha left.
  const float pulse = PgMeterReach() * phase / kPgPulsePeriod;
  PgPlaceMeterMarker(PgRead());
  tvObj_SetPosY(kPulseMarker, pulse);
  tvPlace_SetWidth(kPulseLine, pulse);
  PgColour(kPulseLine, PgWarningColour((1.0f - phase / kPgPulsePeriod) * alpha));
  // The next phase is stored after drawing, so a restarted pulse is seen at phase 0 first.
  PgPut(w, kPgPhaseWord, GetTimeInCycle(phase, kPgPulsePeriod));
}

namespace {
// The arc both rings draw: its span follows how far the putt reaches against the aim.
float PgRingSpan(const PgShot& s, float r) {
  // Without an aim distance the ratio is 0 instead of a division by 0. The curve's value then
  // blends the span from 180 down to 40: 0.5 gives 110.
  const float t = s.aimDistance > 0.0f ? PgFinite(r / s.aimDistance) : 0.0f;
  return std::clamp(PgFinite(Lerp(PgCurve(kPgCurveArc, t), 180.0f, 40.0f)), 40.0f, 180.0f);
}
void PgPlaceRing(int32_t node, const PgShot& s) {
  tvObj_SetTransform(node, 0.0f, 0.0f, PgArrowTurn(), 1.0f, 1.0f, 1.0f, s.ball.x, s.ball.y, 0.0f);
}
}  // namespace

void UpdatePowerRing(float alpha) {
  HandlerScope scope(kPowerRing);
  MatchSetWord(kPowerRing, kPgRestartWord, 0);
  const PgShot s = PgRead();
  PgPlaceRing(kPowerRingNode, s);
  const float r = PgRingReach(), span = PgRingSpan(s, r);
  const uint32_t colour = PgWarningColour(alpha);
  // Starting at minus half the span centres the arc on the aim: a span of 110 starts at -55. The
  // band is 2 units wide, and a reach below 2 makes the inner radius 0 instead of negative.
  BuildDashedArcMesh(kRingMesh, -span * 0.5f, span, 5.0f, 1, std::max(0.0f, r - 2.0f), r, colour, colour);
}

void UpdatePowerSonar(float alpha) {
  HandlerScope scope(kPowerSonar);
  int32_t* w = MatchWords(kPowerSonar, kPgSmallWords);
  if (!w) return;
  if (w[kPgRestartWord] != 0) {
    w[kPgRestartWord] = 0;
    PgPut(w, kPgPhaseWord, 0.0f);
  }
  const float phase = std::clamp(PgFinite(PgGet(w, kPgPhaseWord)), 0.0f, kPgPulsePeriod);
  const PgShot s = PgRead();
  PgPlaceRing(kSonarNode, s);
  const float r = PgRingReach(), span = PgRingSpan(s, r);
  // The sonar keeps the power ring's radius; it is the alpha, not the size, that changes with the
  // phase.
  const uint32_t outer = PgWarningColour((1.0f - PgCurve(kPgCurveRing, phase / kPgPulsePeriod)) * alpha);
  // The inner edge has the same colour with no alpha, so the band fades toward the ball.
  BuildDashedArcMesh(kSonarMesh, -span * 0.5f, span, 5.0f, 1, std::max(0.0f, r - 2.0f), r, outer & 0x00FFFFFFu, outer);
  PgPut(w, kPgPhaseWord, GetTimeInCycle(phase, kPgPulsePeriod));
}

// Declares each state with its block size in bytes, hence the factor 4 on word counts. Sizes must
// cover the words the code above asks for. States with no handler are there for their block or
// their id: the guide's functions call their work directly under a HandlerScope.
void PuttGuideStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kGuide, PgGuideContainer, nullptr, kGuideWords * 4});
  out.push_back({kInitRibbonMesh, nullptr, nullptr, 0});
  for (int32_t id : {kPathRibbon, kProjectedA, kProjectedB})
    out.push_back({id, nullptr, nullptr, static_cast<uint32_t>(sizeof(PathRibbonBlock))});
  out.push_back({kPowerWarning, nullptr, nullptr, sizeof(PowerWarningBlock)});
  for (int32_t id : {kPowerRing, kPowerSonar, kPathFadeRing, kPuttMeter, kMeterPulse})
    out.push_back({id, nullptr, nullptr, kPgSmallWords * 4});
  out.push_back({kDistanceMarkers, PgDistanceMarkers, nullptr, kPgStateWords * 4});
  out.push_back({kGridProjector, PgGridProjector, nullptr, kPgStateWords * 4});
  out.push_back({kPathReset, PgPathReset, nullptr, kPgStateWords * 4});
}
