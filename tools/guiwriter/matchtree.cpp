// The match tree and the objects the match states address, for the sample definition and
// the match rig: the states as script objects (their parents are named at run time from
// game/match/matchtree.h), the course-space aiming objects under the aim views' roots
// 2876 and 2888, the screen objects of the banners, prompts, clocks and panels, and the
// ease curves the states evaluate.
#include "guiwriter/guiwriter.h"

#include "game/match/matchtree.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace guiwriter {
namespace {
using namespace matchtree;
using holesceneobjects::kWorldRoot;
constexpr int32_t kWorldFirst = 2632, kWorldLast = 2699;

constexpr uint8_t kMtPlain = 1, kMtXform = 2, kMtImage = 3, kMtText = 4, kMtTouch = 5, kMtScript = 7, kMtParticles = 9,
                  kMtEmitter = 10, kMtMesh = 11, kMtCurve = 13, kMtPath = 14, kMtModel = 16, kMtMaterial = 19;
constexpr uint8_t kMtStateClass = 1;

// Ids first..last under parent as type; later rows win, so a group's row gives its
// subtree's default and the rows after it single out its parts.
struct MtRow {
  int32_t first, last, parent;
  uint8_t type;
};
// The player markers' root (a child per player).
constexpr int32_t kMtMarkers = 2946;

constexpr MtRow kMtRows[] = {
    // The world view's objects after the pin's chain, up to the trail (depth first, so the
    // plain ones between stay in its tree too).
    {kWorldFirst, kWorldLast, kWorldRoot, kMtPlain},
    // Curves.
    {38, 38, 0, kMtCurve}, {40, 42, 0, kMtCurve}, {44, 45, 0, kMtCurve}, {48, 48, 0, kMtCurve}, {73, 73, 0, kMtCurve},
    {kSlowMotionCurve, kSlowMotionCurve, 0, kMtCurve},
    // The replay camera's path and the holder of its keys.
    {kReplayPath, kReplayPath, 0, kMtPath}, {kReplayKeys, kReplayKeys, 0, kMtXform},
    // The aim marker's view (10): the aim marker with its scale node and touch area.
    {kAimMarker, kAimMarker, kAimRoot, kMtXform}, {2878, 2884, kAimMarker, kMtXform},
    {kAimMarkerArea, kAimMarkerArea, kAimMarker, kMtTouch},
    // The ball's view (11): rings, arcs and reticle parts, then the ball marker with what
    // moves with the ball.
    {2889, 3104, kBallRoot, kMtXform}, {2890, 2890, kBallRoot, kMtPlain},
    {kInnerArc, kInnerArc, kInnerArcMarker, kMtMesh}, {kOuterArc, kOuterArc, kOuterArcMarker, kMtMesh},
    {2903, 2903, 2902, kMtImage}, {2918, 2918, kBallRoot, kMtImage}, {2923, 2923, kBallRoot, kMtImage},
    {2931, 2931, kBallRoot, kMtImage}, {2933, 2934, 2932, kMtXform}, {kBonusText, kBonusText, 2932, kMtText},
    {2960, 3072, kBallMarker, kMtXform},
    // The view's light lists stay plain objects.
    {2960, 2960, kBallMarker, kMtPlain}, {2977, 2977, kBallMarker, kMtPlain}, {3063, 3063, kBallMarker, kMtPlain},
    {3092, 3092, kBallRoot, kMtPlain},
    {2961, 2961, kBallMarker, kMtImage}, {kBallArea, kBallArea, kBallMarker, kMtTouch},
    {2987, 2987, kBallMarker, kMtImage}, {2997, 2997, kBallMarker, kMtImage}, {3008, 3008, kBallMarker, kMtImage},
    {3012, 3012, kBallMarker, kMtImage}, {3016, 3016, kBallMarker, kMtImage}, {kSwingArea, kSwingArea, kBallMarker, kMtTouch},
    {3033, 3033, kBallMarker, kMtImage}, {3059, 3059, kBallMarker, kMtEmitter}, {3061, 3061, kBallMarker, kMtEmitter},
    {3066, 3066, kBallMarker, kMtMesh}, {3068, 3068, kBallMarker, kMtMesh},
    // The current ball's model on the ball marker, under the silhouette that scales it to
    // the ball's size (a ball model has unit radius), and in the ball view.
    {kMarkerBallModel, kMarkerBallModel, kBallSilhouette, kMtModel}, {kViewBallModel, kViewBallModel, kBallRoot, kMtModel},
    // The players' balls in the world: a ball object each, its two turning nodes, the node
    // below them and the ball's model. They, their shadows and what flies with them hang in
    // the world view's tree: the definition's root is drawn by no view.
    {kBalls, kBalls, kWorldRoot, kMtXform},
    {kBalls + 1, kBalls + 1, kBalls, kMtXform}, {kBalls + 2, kBalls + 2, kBalls + 1, kMtXform},
    {kBalls + 3, kBalls + 3, kBalls + 2, kMtXform}, {kBalls + 4, kBalls + 4, kBalls + 3, kMtXform},
    {kBalls + 5, kBalls + 5, kBalls + 4, kMtModel},
    {kBalls + 6, kBalls + 6, kBalls, kMtXform}, {kBalls + 7, kBalls + 7, kBalls + 6, kMtXform},
    {kBalls + 8, kBalls + 8, kBalls + 7, kMtXform}, {kBalls + 9, kBalls + 9, kBalls + 8, kMtXform},
    {kBalls + 10, kBalls + 10, kBalls + 9, kMtModel},
    // The wind read-out: its text, the ball's wind icon and the cut it gives.
    {kWindText, kWindText, 0, kMtText}, {kWindIcon, kWindIcon, 0, kMtImage}, {kWindCut, kWindCut, 0, kMtText},
    {kFlutterFlag, kArrowCopy, 0, kMtXform}, {kArrowTurn, kArrowTurn, 0, kMtXform},
    // Golden-shot rings: the ring centre, the particles and emitter, the bar, and the per-ring
    // slot lists (outlines, icon holders with their inner node, icons with their image).
    {2700, 2700, 0, kMtXform}, {2702, 2702, 0, kMtParticles}, {2703, 2703, 0, kMtEmitter},
    {kRingOutlines, kRingOutlines, 0, kMtXform}, {kRingOutlines + 1, kRingOutlines + kRingSlots, kRingOutlines, kMtMesh},
    {2725, 2725, 0, kMtXform}, {2726, 2726, 0, kMtParticles},
    {kRingIcons, kRingIcons, 0, kMtXform}, {kRingBoards, kRingBoards, 0, kMtXform},
    {2811, 2811, 0, kMtParticles},
    // The green view's box, its touch area and markers.
    {2827, 2827, 0, kMtXform}, {kGreenArea, kGreenArea, 2827, kMtTouch}, {2829, 2829, 0, kMtXform}, {2831, 2831, 0, kMtXform},
    {11308, 11308, 0, kMtXform}, {11312, 11312, 0, kMtXform}, {11320, 11320, 0, kMtXform}, {11332, 11332, 0, kMtXform},
    {37909, 37909, 0, kMtXform},
    // Screen objects: the aiming prompt, the rating, the shot panel, the view buttons, the
    // turn panel, the clocks' texts in the players' bars and the stroke texts.
    {3113, 3113, 0, kMtXform}, {3114, 3114, 3113, kMtXform}, {3115, 3117, 3114, kMtPlain}, {3118, 3118, 3114, kMtImage},
    {3169, 3169, 0, kMtXform}, {3170, 3170, 3169, kMtPlain}, {3171, 3171, 3169, kMtText},
    {2845, 2845, 0, kMtXform}, {5710, 5710, 0, kMtXform}, {32930, 32930, 0, kMtXform},
    {3566, 3566, 0, kMtXform}, {3568, 3568, 0, kMtMesh}, {3569, 3569, 0, kMtXform}, {3581, 3581, 0, kMtText},
    {3594, 3594, 0, kMtXform}, {3596, 3596, 0, kMtMesh}, {3597, 3597, 0, kMtXform}, {3609, 3609, 0, kMtText},
    // The hole view's compass, near-ball highlight and horizon band.
    {2634, 2634, kWorldRoot, kMtXform}, {2636, 2636, kWorldRoot, kMtXform}, {38114, 38114, 0, kMtXform},
    // The players' panels: names and clan names.
    {3578, 3578, 0, kMtText}, {3580, 3580, 0, kMtText}, {3606, 3606, 0, kMtText}, {3608, 3608, 0, kMtText},
    // The opponent's level, picture and name; the golden-shot title panel.
    {19088, 19088, 0, kMtImage}, {19090, 19090, 0, kMtText}, {19099, 19099, 0, kMtText},
    {30711, 30711, 0, kMtXform}, {30712, 30720, 30711, kMtXform}, {30714, 30715, 30711, kMtText},
    {30717, 30717, 30711, kMtImage},
    // The view control's guide and tuning panel.
    {5708, 5708, 0, kMtXform}, {5734, 5734, 0, kMtXform}, {5746, 5746, 0, kMtXform}, {5747, 5747, 0, kMtXform},
    {5748, 5748, 0, kMtXform}, {5794, 5794, 0, kMtXform}, {5799, 5799, 0, kMtXform}, {5850, 5850, 0, kMtText},
    {5856, 5856, 0, kMtXform}, {5904, 5904, 0, kMtXform}, {5922, 5922, 0, kMtXform}, {6037, 6037, 0, kMtText},
    {6042, 6042, 0, kMtText}, {6043, 6043, 0, kMtXform}, {38216, 38216, 0, kMtXform}, {38217, 38217, 0, kMtImage},
    {38219, 38219, 0, kMtImage},
    // The putting guide: its ribbon and the ground decal's image in the aim marker's view,
    // the projected paths, the fade ring, the power ring and sonar with their arcs, the meter
    // with its pulse, the warning glow and the guide's text (the distance markers under 2845
    // are MtGuideMarkerRow's).
    {2880, 2880, kAimMarker, kMtImage}, {2885, 2885, kAimRoot, kMtXform}, {2886, 2886, 2885, kMtPlain},
    {kGuideRibbon, kGuideRibbon, kAimRoot, kMtMesh}, {38218, 38218, 0, kMtMesh}, {38220, 38220, 0, kMtMesh},
    {38221, 38221, 0, kMtXform}, {38222, 38222, 38221, kMtPlain}, {38223, 38223, 38221, kMtMesh},
    {38224, 38224, 0, kMtXform}, {38225, 38225, 38224, kMtPlain}, {38226, 38226, 38224, kMtMesh},
    {38227, 38227, 0, kMtXform}, {38228, 38228, 38227, kMtPlain}, {38229, 38229, 38227, kMtImage},
    {38234, 38234, 0, kMtXform}, {38235, 38235, 38234, kMtXform}, {38236, 38236, 38235, kMtImage},
    {38237, 38237, 38234, kMtXform}, {38238, 38238, 38237, kMtImage},
    {kGuideScreen, kGuideScreen, 0, kMtXform}, {6126, 6126, kGuideScreen, kMtImage}, {kGuideGlow, kGuideGlow, kGuideScreen, kMtXform},
    {6128, 6128, kGuideGlow, kMtMaterial}, {6129, 6129, kGuideScreen, kMtText},
    // The ball in flight: the trail's tint and its two meshes, the distance marker (group,
    // marker, turn and scale nodes, text), the impact anchor and the splash, hole-in and
    // firework emitters (those among the ball view's ids stay under its root: the
    // definition's order is depth-first).
    {2697, 2697, kWorldRoot, kMtMaterial}, {2698, 2699, 2697, kMtMesh},
    {3100, 3100, kBallRoot, kMtXform}, {3101, 3101, 3100, kMtXform}, {3102, 3102, 3101, kMtXform},
    {3103, 3103, 3102, kMtXform}, {3104, 3104, 3103, kMtText}, {2682, 2682, kWorldRoot, kMtXform},
    {2684, 2684, kWorldRoot, kMtEmitter}, {2686, 2686, kWorldRoot, kMtEmitter}, {2688, 2688, kWorldRoot, kMtEmitter},
    {2645, 2645, kWorldRoot, kMtEmitter}, {2647, 2647, kWorldRoot, kMtEmitter}, {2941, 2941, kBallRoot, kMtEmitter},
    {2943, 2943, kBallRoot, kMtEmitter}, {2945, 2945, kBallRoot, kMtEmitter},
    // The HUD's panels: each root, its moving node and its text (flat under the HUD's root
    // button where they lie in its range); the shot-view panel's indicators; the
    // screen-recording prompt; the power panel on the ball marker; the player markers in
    // the ball's view (two markers, each a node with its facing image); the announcements'
    // centre and the reward pop-ups' root.
    {3122, 3122, 0, kMtXform}, {3124, 3124, 3122, kMtXform}, {3131, 3131, 3124, kMtText},
    {3132, 3132, 0, kMtXform}, {3134, 3134, 3132, kMtXform}, {3141, 3141, 3134, kMtText},
    {3142, 3142, 0, kMtXform}, {3144, 3144, 3142, kMtXform}, {3148, 3150, 3144, kMtImage},
    {3152, 3153, 3144, kMtText},
    {3154, 3154, 0, kMtXform}, {3156, 3156, 3154, kMtXform}, {3164, 3164, 3156, kMtText},
    {3165, 3165, 0, kMtXform}, {3167, 3167, 3165, kMtXform}, {3168, 3168, 3167, kMtText},
    {2973, 2974, kBallMarker, kMtXform}, {4617, 4617, 0, kMtXform}, {5205, 5205, 0, kMtXform}, {5208, 5208, 5205, kMtXform},
    {38110, 38110, 0, kMtXform}, {38125, 38125, 0, kMtText},
    {kMtMarkers, kMtMarkers, kBallRoot, kMtXform}, {kMtMarkers + 1, kMtMarkers + 1, kMtMarkers, kMtXform},
    {kMtMarkers + 2, kMtMarkers + 2, kMtMarkers + 1, kMtImage}, {kMtMarkers + 3, kMtMarkers + 3, kMtMarkers, kMtXform},
    {kMtMarkers + 4, kMtMarkers + 4, kMtMarkers + 3, kMtImage},
    {6121, 6122, 0, kMtXform},
    // The share screen (its flash is the result panel's root 3172, whose first child takes
    // the white), in the HUD's button tree: the side panel's root at the canvas centre, the
    // screen's root, the scaled body with the tour's pictures and the texts, and the button
    // row (buttons are touch areas).
    {3396, 3396, matchhud::kRootButton, kMtXform}, {3397, 3397, 3396, kMtXform}, {3398, 3398, 3397, kMtXform},
    {3399, 3429, 3398, kMtPlain}, {3401, 3401, 3398, kMtImage}, {3405, 3405, 3398, kMtImage},
    {3407, 3407, 3398, kMtImage}, {3409, 3409, 3398, kMtImage}, {3412, 3412, 3398, kMtText},
    {3413, 3413, 3398, kMtXform}, {3414, 3414, 3398, kMtText}, {3419, 3419, 3398, kMtText},
    {3427, 3427, 3398, kMtText}, {3429, 3429, 3398, kMtText},
    {3430, 3430, 3397, kMtXform}, {3431, 3438, 3430, kMtPlain}, {3431, 3431, 3430, kMtTouch},
    {3432, 3432, 3431, kMtImage}, {3438, 3438, 3430, kMtText}, {3439, 3439, 3430, kMtXform},
    {3440, 3450, 3439, kMtPlain}, {3440, 3440, 3439, kMtTouch}, {3441, 3441, 3440, kMtImage},
    {3450, 3450, 3439, kMtText},
    {3451, 3451, 3397, kMtXform}, {3452, 3459, 3451, kMtPlain}, {3452, 3452, 3451, kMtTouch},
    {3453, 3453, 3452, kMtImage}, {3459, 3459, 3451, kMtText},
    // The ball basket in its view (root 7334): the flying ball and its model; the basket
    // model the slots are placed from, unturned at the root; the basket's node, its turning
    // node with the basket's look and the slots' holder (ten slots, a model each, below).
    {7335, 7335, 7334, kMtXform}, {7336, 7336, 7335, kMtModel}, {7337, 7337, 7334, kMtXform},
    {7338, 7338, 7337, kMtModel}, {7339, 7339, 7334, kMtPlain}, {7340, 7340, 7334, kMtXform},
    {7341, 7341, 7340, kMtXform}, {7342, 7342, 7341, kMtModel}, {7343, 7343, 7341, kMtXform},
};
// The share screen's objects, which the HUD's rows would otherwise hang flat under its root,
// and its buttons: replay, share and close.
constexpr int32_t kMtShareFirst = 3396, kMtShareLast = 3459;
constexpr int32_t kMtShareButtons[] = {3431, 3440, 3452};
constexpr uint8_t kMtButtonClass = 2;

// The basket's ten slots after its holder: a node and its ball's model each.
constexpr int32_t kMtBasketSlots = 7343, kMtBasketSlotCount = 10, kMtBasketModel = 7338, kMtBasketLook = 7342,
                  kMtBasketFlyer = 7335;

// The flight's emitters, which start from the sample's one particle definition.
constexpr int32_t kMtFlightEmitters[] = {2684, 2686, 2688, 2645, 2647, 2941, 2943, 2945};

bool MtInTree(int32_t id) { return MatchTreeParent(id) != 0; }

// The ring slots: icon holders (a holder and its inner node a slot) and icon boards (a
// board, its first child, and its second child holding the icon image).
bool MtRingSlotRow(int32_t id, MtRow* out) {
  if (id > kRingIcons && id <= kRingIcons + 2 * kRingSlots) {
    const bool holder = (id - kRingIcons - 1) % 2 == 0;
    *out = {id, id, holder ? kRingIcons : id - 1, kMtXform};
    return true;
  }
  if (id > kRingBoards && id <= kRingBoards + 4 * kRingSlots) {
    const int32_t part = (id - kRingBoards - 1) % 4, board = id - part;
    *out = {id, id, part == 0 ? kRingBoards : part == 3 ? board + 2 : board, part == 3 ? kMtImage : kMtXform};
    return true;
  }
  return false;
}

// The guide's distance markers under 2845: a turn node, its scale node and the digit image.
bool MtGuideMarkerRow(int32_t id, MtRow* out) {
  if (id <= kGuideMarkers || id > kGuideMarkers + 3 * kGuideMarkerCount) return false;
  const int32_t part = (id - kGuideMarkers - 1) % 3;
  *out = {id, id, part == 0 ? kGuideMarkers : id - 1, part == 2 ? kMtImage : kMtXform};
  return true;
}

bool MtBasketSlotRow(int32_t id, MtRow* out) {
  if (id <= kMtBasketSlots || id > kMtBasketSlots + 2 * kMtBasketSlotCount) return false;
  const bool slot = (id - kMtBasketSlots - 1) % 2 == 0;
  *out = {id, id, slot ? kMtBasketSlots : id - 1, slot ? kMtXform : kMtModel};
  return true;
}

bool MtRowOf(int32_t id, MtRow* out) {
  if (MtRingSlotRow(id, out) || MtGuideMarkerRow(id, out) || MtBasketSlotRow(id, out)) return true;
  const MtRow* found = nullptr;
  for (const MtRow& r : kMtRows)
    if (id >= r.first && id <= r.last) found = &r;
  if (found) *out = *found;
  return found != nullptr;
}

// An ease 0 -> 1 over 0..1 (the curves' sample count).
constexpr int32_t kMtEaseSamples = 21;
std::vector<float> MtEase() {
  std::vector<float> v;
  for (int32_t i = 0; i < kMtEaseSamples; ++i) {
    const float t = static_cast<float>(i) / (kMtEaseSamples - 1);
    v.push_back(t * t * (3 - 2 * t));
  }
  return v;
}

}  // namespace

bool MatchTreeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  // Objects that other shapes give a type of their own keep it (the shot camera, the hole
  // model, the HUD's texts); plain ones take the match's type, and their parent when no
  // other shape placed them.
  if (*type != kMtPlain || *scriptClass != 0) return false;
  if (MtInTree(id)) {
    *type = kMtScript;
    *scriptClass = kMtStateClass;
    return true;
  }
  MtRow r{};
  if (!MtRowOf(id, &r)) return false;
  if (*parent == 0 || (id >= kMtShareFirst && id <= kMtShareLast)) *parent = r.parent;
  *type = r.type;
  for (int32_t button : kMtShareButtons)
    if (id == button) *scriptClass = kMtButtonClass;
  // Flashes, the prompt, the rating and the panels open when their states show them.
  for (int32_t hidden : {kMtBasketFlyer, 3016, 3113, 3169, 5746, 5734, 30711, 32930, 3059, 3061, kBallSilhouette,
                         kViewBallModel, 3100, 3122, 3132, 3142, 3154, 3165, 2974, 5205, 38110, kMtMarkers + 1,
                         kMtMarkers + 3, 3397})
    if (id == hidden) *visible = false;
  // The guide's distance markers show once it places them.
  if (id > kGuideMarkers && id <= kGuideMarkers + 3 * kGuideMarkerCount && (id - kGuideMarkers - 1) % 3 == 0)
    *visible = false;
  return true;
}

void AddMatchTreeLooks(Definition& d, int32_t font) {
  auto is = [&d](int32_t id, uint8_t type) { return id < d.Count() && d.Type(id) == type; };
  for (int32_t id : {38, 40, 41, 42, 44, 45, 73})
    if (is(id, kMtCurve)) d.SetSampledCurve(id, MtEase());
  // The guide's path fades out along curve 48: 1 at its start, 0 at its end.
  if (is(48, kMtCurve)) {
    std::vector<float> fall = MtEase();
    for (float& v : fall) v = 1.0f - v;
    d.SetSampledCurve(48, fall);
  }
  if (is(kSlowMotionCurve, kMtCurve)) {
    std::vector<float> slow = MtEase();
    for (float& v : slow) v = 1.0f - (1.0f - kSlowMotionLow) * v;
    d.SetSampledCurve(kSlowMotionCurve, slow);
  }
  // The replay path: a sweep past the sample hole's tee, 10 up.
  if (is(kReplayPath, kMtPath)) d.SetPath(kReplayPath, {{-20, 0, 10, 0}, {0, 20, 10, 0}, {20, 40, 10, 0}});
  auto area = [&](int32_t id, float x, float y, float w, float h) {
    if (!is(id, kMtTouch)) return;
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  // Ground rectangles round the markers' origins (world units, centred): the ball, the
  // swing area behind the ball towards the camera of the aiming view (the sample holes
  // play from the tee up +y), the aim marker and the green box.
  area(kBallArea, 0, 0, kBallAreaSide, kBallAreaSide);
  area(kSwingArea, 0, kSwingAreaY, kSwingAreaW, kSwingAreaH);
  area(kAimMarkerArea, 0, 0, kAimMarkerAreaSide, kAimMarkerAreaSide);
  area(kGreenArea, 0, 0, 1, 1);
  // Images stay small in the course views (one unit a metre).
  for (const MtRow& r : kMtRows)
    for (int32_t id = r.first; id <= r.last; ++id)
      if (r.type == kMtImage && is(id, kMtImage) && id < 10000 && r.parent != 0) {
        d.Set(id, "width", 0.25f);
        d.Set(id, "height", 0.25f);
      }
  // The share screen's buttons in canvas units round the screen's centre: replay and share
  // side by side, close below them; each one's first child is its look (the one its press
  // spring moves), drawn over its touch area so that a tap goes where a button is seen.
  for (const auto& [button, x, y, w, h, colour] :
       {std::tuple{3431, -160.0f, 300.0f, 300.0f, 100.0f, 0xFF2E5E86u},
        std::tuple{3440, 160.0f, 300.0f, 300.0f, 100.0f, 0xFF2E9E44u}, std::tuple{3452, 0.0f, 420.0f, 200.0f, 80.0f, 0xFFB0C8E0u}}) {
    area(button, x, y, w, h);
    if (is(button + 1, kMtImage)) SampleRect(d, button + 1, x, y, w, h, colour);
  }
  for (const MtRow& r : kMtRows)
    for (int32_t id = r.first; id <= r.last; ++id)
      if (r.type == kMtText && is(id, kMtText)) d.SetInt(id, "font", font);
  if (is(3059, kMtEmitter) && is(2702, kMtParticles)) d.SetInt(3059, "particleDef", 2702);
  if (is(3061, kMtEmitter) && is(2702, kMtParticles)) d.SetInt(3061, "particleDef", 2702);
  if (is(2703, kMtEmitter) && is(2702, kMtParticles)) d.SetInt(2703, "particleDef", 2702);
  for (int32_t id : kMtFlightEmitters)
    if (is(id, kMtEmitter) && is(2702, kMtParticles)) d.SetInt(id, "particleDef", 2702);
}

void AddBallBasketLooks(Definition& d) {
  const int32_t model = d.AddModel(ballbasketlook::kModelPath);
  for (int32_t id : {kMtBasketModel, kMtBasketLook})
    if (id < d.Count() && d.Type(id) == kMtModel) d.SetInt(id, "model", model);
  // The reference model only gives the slots their places.
  if (kMtBasketModel < d.Count()) d.SetVisible(kMtBasketModel, false);
}

}  // namespace guiwriter
