/*
 * Sets up the render views from one constant table, in which each row picks a view's camera,
 * depth, viewport, extent, projection and draw lists. ViewSetup_Run turns a row into view calls;
 * ViewSetup_RunAll, SetupWorldView and the handlers all end there, the handlers after finding
 * their view number by id. Each set-up also owns a four-word state block: the view number, layer
 * and computed distance are stored in it first, and cameras, flags and distances are then read
 * back from it. A setting that a row leaves out is not touched, so the view keeps what it had.
 */
#include "game/sim/viewsetups.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "gui/ids.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "render/view.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <span>

namespace {

// Fixed takes the camera id from the row; Word1 and Word2 read it from the state block on each
// run, so a changed word takes effect the next time the set-up runs.
enum class VsCamera : uint8_t { None, Fixed, Word2, Word1 };
enum class VsViewport : uint8_t { None, Full, Square };
enum class VsExtent : uint8_t { None, Half, Canvas, Shadow };
// Word 1: a camera distance, or the orthographic flag of the world views.
enum class VsWord1 : uint8_t { None, CanvasDistance, ShadowDistance };
// The two modes read word 1 differently: ByWord1Scale takes it as the bits of a float scale and
// forces orthographic on, ByWord1ZOf31 takes it as the integer flag itself.
enum class VsOrtho : uint8_t { None, ByWord1Scale, ByWord1ZOf31 };

// Only the first count ids are used. A count of 0 still clears the root's lists and adds nothing.
struct VsList {
  int32_t root;
  int32_t ids[5];
  int32_t count;
};

// The id must be unique, since the first row that matches it wins. nearZ and farZ count only when
// depthMode is 0 or more, and side is read for the Square viewport and for the cameraNode
// distance.
struct VsRow {
  int32_t view, id, root;
  VsCamera camera;
  int32_t cameraId;  // VsCamera::Fixed
  int32_t depthMode;  // -1: not set
  float nearZ, farZ;
  VsViewport viewport;
  float side;  // VsViewport::Square
  VsExtent extent;
  int32_t layer;  // -1: not set; else word 3 and, with layerFilter, the filter
  bool layerFilter, word37, noCull;
  VsWord1 word1;
  VsOrtho ortho;
  int8_t clearColour, clearDepth;  // -1: not set
  int32_t cameraNode;  // views 0-3: moved back by its side, turned by the flip value
  std::span<const VsList> lists;
};

// The renderer turns target images the right way up itself (its viewport flips y
// against the target), so this platform's flip value is 0.
constexpr bool kVsTargetFlip = false;

constexpr VsList kVsLists4[] = {{38199, {38201, 38203, 38205}, 3}};
constexpr VsList kVsLists6[] = {{2624, {2604, 34, 2607, 2610}, 4}, {2662, {38267, 34, 38270, 38273}, 4}};
// The order matters: root 2977 appears twice, first empty and later with 2980 and 2982. Swapped,
// the empty entry would clear the filled one.
constexpr VsList kVsLists11[] = {{2888, {}, 0},
                                 {2977, {}, 0},
                                 {3092, {2604, 34, 2607, 2610}, 4},
                                 {2977, {2980, 2982}, 2},
                                 {3063, {38267, 34, 38270, 38273}, 4},
                                 {2960, {38267, 34, 38270, 38273}, 4}};
constexpr VsList kVsLists12[] = {{38110, {38124}, 1}};
constexpr VsList kVsLists13[] = {{3105, {3108, 3110, 3112}, 3}};
constexpr VsList kVsLists14[] = {
    {32870, {32917, 32919, 32921}, 3}, {7740, {7371, 7373, 7375, 7377, 7379}, 5}, {33043, {33094, 33096, 33098}, 3}};
constexpr VsList kVsLists17[] = {{37871, {37894, 37896}, 2}};
constexpr VsList kVsLists18[] = {{7334, {3108, 3110, 3112}, 3}};

using VsC = VsCamera;
using VsP = VsViewport;
using VsE = VsExtent;
using VsW = VsWord1;
using VsO = VsOrtho;
// One row per view, in the order SetupAllViews runs them.
constexpr VsRow kVsRows[] = {
    {0, 341, 38138, VsC::Fixed, 38152, -1, 0, 0, VsP::Square, 1024, VsE::Half, -1, false, false, false, VsW::None, VsO::None, 1, -1, 38151, {}},
    {1, 342, 38153, VsC::Fixed, 38183, -1, 0, 0, VsP::Square, 512, VsE::Half, -1, false, false, false, VsW::None, VsO::None, 1, -1, 38182, {}},
    {2, 343, 38184, VsC::Fixed, 38198, -1, 0, 0, VsP::Square, 1024, VsE::Half, -1, false, false, false, VsW::None, VsO::None, 1, -1, 38197, {}},
    {3, 345, 38213, VsC::Fixed, 38231, -1, 0, 0, VsP::Square, 4096, VsE::Half, -1, false, false, false, VsW::None, VsO::None, 1, -1, 38230, {}},
    {4, 344, 38199, VsC::Fixed, 38212, 1, 100, 10000, VsP::Square, 256, VsE::Shadow, -1, false, true, true, VsW::ShadowDistance, VsO::ByWord1Scale, 1, -1, 0, kVsLists4},
    {5, 329, 2612, VsC::Word2, 0, 1, 10, 10000, VsP::Full, 0, VsE::None, -1, false, false, false, VsW::None, VsO::ByWord1ZOf31, 0, 0, 0, {}},
    {6, 330, 2624, VsC::Word2, 0, 1, 0.5f, 1000, VsP::Full, 0, VsE::None, -1, false, false, false, VsW::None, VsO::ByWord1ZOf31, 0, 0, 0, kVsLists6},
    {10, 331, 2876, VsC::Word2, 0, 1, 0.55f, 1100, VsP::Full, 0, VsE::None, -1, false, false, false, VsW::None, VsO::ByWord1ZOf31, 0, 0, 0, {}},
    {11, 332, 2888, VsC::Word2, 0, 0, 0.55f, 1100, VsP::Full, 0, VsE::None, -1, false, false, false, VsW::None, VsO::ByWord1ZOf31, 0, 0, 0, kVsLists11},
    {12, 339, 38110, VsC::Word1, 0, 1, 0.01f, 100, VsP::Full, 0, VsE::Canvas, -1, false, false, false, VsW::None, VsO::None, -1, 1, 0, kVsLists12},
    {13, 333, 3105, VsC::Word2, 0, 0, 100, 10000, VsP::Full, 0, VsE::Canvas, 0, false, true, false, VsW::CanvasDistance, VsO::ByWord1Scale, -1, -1, 0, kVsLists13},
    {14, 335, 7366, VsC::Word2, 0, -1, 0, 0, VsP::None, 0, VsE::None, 0, true, true, false, VsW::None, VsO::None, -1, -1, 0, kVsLists14},
    {15, 336, 7366, VsC::Word2, 0, 1, 100, 10000, VsP::Full, 0, VsE::Canvas, 1, true, false, false, VsW::CanvasDistance, VsO::None, -1, -1, 0, {}},
    {16, 337, 7366, VsC::Word2, 0, -1, 0, 0, VsP::None, 0, VsE::None, 2, true, true, false, VsW::None, VsO::None, -1, -1, 0, {}},
    {17, 338, 7366, VsC::Word2, 0, 0, 100, 10000, VsP::Full, 0, VsE::Canvas, 3, true, false, false, VsW::CanvasDistance, VsO::None, -1, -1, 0, kVsLists17},
    {18, 334, 7334, VsC::Word2, 0, 1, 100, 10000, VsP::Full, 0, VsE::Canvas, 0, false, true, false, VsW::CanvasDistance, VsO::None, -1, -1, 0, kVsLists18},
    {19, 340, 0, VsC::None, 0, -1, 0, 0, VsP::None, 0, VsE::None, -1, false, false, false, VsW::None, VsO::None, -1, -1, 0, {}},
    {20, 328, 37911, VsC::None, 0, -1, 0, 0, VsP::None, 0, VsE::None, -1, false, true, false, VsW::None, VsO::None, -1, -1, 0, {}},
};

// Gives null for an id without a row, which both callers test before using the result.
const VsRow* VsRowForId(int32_t id) {
  for (const VsRow& r : kVsRows)
    if (r.id == id) return &r;
  return nullptr;
}

// A transform node's float at a record offset; 0 for any other object.
float VsTransformField(int32_t id, uint32_t offset) {
  // The type is compared before the field is read, because the same offset in another kind of
  // record would hold something else.
  GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjTransform ? tvObj_Field<float>(tvGui_Bytes(o), offset) : 0.0f;
}
// Byte offsets into a transform record.
constexpr uint32_t kVsScaleX = 68, kVsPosZ = 88;

// Clearing before adding makes a set-up repeatable: a second run replaces the root's lists instead
// of adding the same ids again.
void VsApplyList(const int32_t* ids, int32_t count, int32_t root) {
  tvObj_TreeClearLists(root);
  for (int32_t i = 0; i < count; ++i) tvObj_TreeAddToLists(root, ids[i]);
}

// Block defaults: the cameras of the set-ups that take theirs from the block.
void VsDefaults329(int32_t* b) { b[kVsCamera] = 2835; }
void VsDefaults339(int32_t* b) { b[kVsDistance] = 38112; }  // view 12 reads its camera from word 1
void VsDefaults333(int32_t* b) { b[kVsCamera] = 37892; }
void VsDefaults336(int32_t* b) { b[kVsCamera] = 37898; }
void VsDefaults334(int32_t* b) { b[kVsCamera] = 7365; }

// An id without a row is ignored.
void VsHandler(int32_t id, const void*) {
  // Called by id alone, the view number comes from the row.
  const VsRow* r = VsRowForId(id);
  if (r) ViewSetup_Run(id, r->view);
}

// Block sizes are in bytes: four words of 4 bytes make 16. An entry without a defaults function
// gets no camera from here, so a Word2 row among them uses whatever its block holds.
const HandlerDecl kVsDecls[] = {
    {341, VsHandler, nullptr, kViewSetupWords * 4}, {342, VsHandler, nullptr, kViewSetupWords * 4},
    {343, VsHandler, nullptr, kViewSetupWords * 4}, {345, VsHandler, nullptr, kViewSetupWords * 4},
    {344, VsHandler, nullptr, kViewSetupWords * 4}, {329, VsHandler, nullptr, kViewSetupWords * 4, VsDefaults329},
    {kWorldViewSetupId, VsHandler, nullptr, kViewSetupWords * 4}, {331, VsHandler, nullptr, kViewSetupWords * 4},
    {332, VsHandler, nullptr, kViewSetupWords * 4}, {339, VsHandler, nullptr, kViewSetupWords * 4, VsDefaults339},
    {333, VsHandler, nullptr, kViewSetupWords * 4, VsDefaults333}, {335, VsHandler, nullptr, kViewSetupWords * 4},
    {336, VsHandler, nullptr, kViewSetupWords * 4, VsDefaults336}, {337, VsHandler, nullptr, kViewSetupWords * 4},
    {338, VsHandler, nullptr, kViewSetupWords * 4}, {334, VsHandler, nullptr, kViewSetupWords * 4, VsDefaults334},
    {340, VsHandler, nullptr, kViewSetupWords * 4}, {328, VsHandler, nullptr, kViewSetupWords * 4},
};

}  // namespace

int32_t ViewSetup_Id(int32_t view) {
  for (const VsRow& r : kVsRows)
    if (r.view == view) return r.id;
  return 0;
}

// Follows the table order, so rows must stay sorted by view. Handler ids don't follow that order:
// view 3 is 345 and view 4 is 344.
void ViewSetup_RunAll() {
  for (const VsRow& r : kVsRows) ViewSetup_Run(r.id, r.view);
}

// Another view number may be passed: the settings still come from the row of the world view's id,
// but are applied to the given view, whose number goes into word 0.
void SetupWorldView(int32_t view) { ViewSetup_Run(kWorldViewSetupId, view); }

void ViewSetup_Run(int32_t id, int32_t view) {
  HandlerScope scope(id);
  const VsRow* r = VsRowForId(id);
  // The state table is tested first, so a call made before it exists ends at the next line without
  // any effect.
  int32_t* w = tvStateTable ? tvHandler_StateById(id) : nullptr;
  if (!r || !w) return;
  const uint32_t v = static_cast<uint32_t>(view);
  w[kVsView] = view;
  const float cw = tvSettings.canvasWidth, ch = tvSettings.canvasHeight;
  // t is the vertical extent, about 0.4142 * 0.75 = 0.3107. ex widens it by the canvas ratio: a
  // 1600 by 1200 canvas gives 0.3107 * 1600 / 1200 = 0.4142.
  const float t = tvCalc_TanDeg(22.5f) * 0.75f;
  // Canvas x runs across the screen: the Parts' formulas with the canvas sides' roles
  // swapped (their x spans the canvas height), so the views keep their vertical extent t.
  const float ex = ch != 0.0f ? cw * t / ch : 0.0f;
  // The extent for a 256-unit square, scaled by the canvas width: at 1600 it is 0.3107 * 256 /
  // 1600 = 0.0497. A zero width gives 0 instead of dividing.
  const float shadowE = cw != 0.0f ? t * 256.0f / cw : 0.0f;
  // Must come before the layer filter below, which reads this word back. Views 13 and 18 store the
  // layer without setting a filter.
  if (r->layer >= 0) w[kVsLayer] = r->layer;
  // The distance at which the extent spans half the canvas: with 1600 by 1200, 800 / 0.4142 is
  // about 1931. For the shadow, 128 / 0.0497 is about 2575. A zero extent leaves the word as it
  // was, which avoids a division by zero.
  if (r->word1 == VsWord1::CanvasDistance && ex != 0.0f)
    w[kVsDistance] = std::bit_cast<int32_t>(cw * 0.5f / ex);
  else if (r->word1 == VsWord1::ShadowDistance && shadowE != 0.0f)
    w[kVsDistance] = std::bit_cast<int32_t>(128.0f / shadowE);
  // Word 1 is a float only in some rows; for view 12 it is a camera id. The value is used only by
  // the rows of views 4, 13 and 17, which all store a distance.
  const float distance = std::bit_cast<float>(w[kVsDistance]);

  if (r->root != 0) tvView_SetRoot(v, 0, r->root);
  if (r->layerFilter) tvView_SetLayerFilter(v, 1, w[kVsLayer]);
  switch (r->camera) {
    case VsCamera::Fixed: tvView_SetCamera(v, r->cameraId); break;
    case VsCamera::Word2: tvView_SetCamera(v, w[kVsCamera]); break;
    case VsCamera::Word1: tvView_SetCamera(v, w[kVsDistance]); break;
    case VsCamera::None: break;
  }
  // Mode 0 is a real setting and takes its range too; only -1 skips both calls.
  if (r->depthMode >= 0) {
    tvView_SetDepthMode(v, r->depthMode);
    tvView_SetDepthRange(v, r->nearZ, r->farZ);
  }
  if (r->viewport == VsViewport::Full)
    tvView_SetViewport(v, 0, 0, tvView_ScreenWidth(), tvView_ScreenHeight());
  else if (r->viewport == VsViewport::Square)
    tvView_SetViewport(v, 0, 0, r->side, r->side);
  switch (r->extent) {
    case VsExtent::Half: tvView_SetExtent(v, 0.5f, 0.5f); break;
    case VsExtent::Canvas: tvView_SetExtent(v, ex, t); break;
    case VsExtent::Shadow: tvView_SetExtent(v, shadowE, shadowE); break;
    case VsExtent::None: break;
  }
  // View 4 alone: one object is placed at minus the shadow distance, and another gets half the x
  // scale of 5545 on all axes, so 3 becomes 1.5. If 5545 is no transform, the scale becomes 0.
  if (r->view == 4) {
    tvObj_SetPosZ(38211, -distance);
    const float s = VsTransformField(5545, kVsScaleX) * 0.5f;
    tvObj_SetScale(38206, s, s, s);
  }
  if (r->ortho == VsOrtho::ByWord1Scale) {
    tvView_SetOrtho(v, 1);
    tvView_SetOrthoScale(v, distance);
  } else if (r->ortho == VsOrtho::ByWord1ZOf31) {
    // The scale is set whether or not the flag is on. fabs is needed because a node's z may be
    // negative: -1200 gives a scale of 1200.
    tvView_SetOrtho(v, w[kVsDistance]);
    tvView_SetOrthoScale(v, std::fabs(VsTransformField(31, kVsPosZ)));
  }
  if (r->clearColour >= 0) tvView_SetClearColour(v, r->clearColour);
  if (r->clearDepth >= 0) tvView_SetClearDepth(v, r->clearDepth);
  if (r->word37) tvView_SetWord37(v, 1);
  if (r->noCull) tvView_SetNoCull(v, 1);
  // The camera node goes back by the side of its square. For view 0 that is 1024, where the extent
  // of 0.5 gives a half width of 512, half the viewport's side.
  if (r->cameraNode != 0) {
    tvObj_SetPosZ(r->cameraNode, -r->side);
    tvObj_SetScaleY(r->cameraNode, kVsTargetFlip ? -1.0f : 1.0f);
  }
  // Centres the node on the canvas at the computed distance: (800, 600, -1931) for 1600 by 1200.
  if (r->view == 17) tvObj_SetPosition(37891, cw * 0.5f, ch * 0.5f, -distance);
  for (const VsList& l : r->lists) VsApplyList(l.ids, l.count, l.root);
}

// count must not be null. The returned array is static, so the caller must not free it.
const HandlerDecl* ViewSetup_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kVsDecls));
  return kVsDecls;
}
