/*
 * Turns the views' configured fields into matrices and culling planes, then draws the object trees
 * of each enabled view into the screen or a render target. The setters only store into tvViews, so
 * a change of camera, extent or depth range takes effect at the next tvView_UpdateAll. That pass
 * must run before drawing or picking, because both read the matrices and effective extents it
 * leaves in the record. While either pass runs, tvViewCurrent names the view in hand. After-draw
 * operations and read-backs wait until the last view has been drawn.
 */
#include "render/view.h"
#include "render/terrain.h"
#include "render/snow.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/qr.h"
#include "render/softimage.h"
#include "render/render.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/tex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

ViewRecord tvViews[kViewCount];
int32_t tvViewCurrent = -1;
// Starts as identities so that a reader gets usable matrices before a view has been drawn.
CameraFacingMatrices tvCameraFacing = [] {
  CameraFacingMatrices c{};
  tvMat44_Identity(&c.camera);
  tvMat44_Identity(&c.inverse);
  tvMat44_Identity(&c.heading);
  c.view = -1;
  return c;
}();
ViewSwitches tvViewSwitches;
Projector tvProjectors[4] = {{0, 0, 0, {0, 0, 0}, -1}, {0, 0, 0, {0, 0, 0}, -1}, {0, 0, 0, {0, 0, 0}, -1},
                             {0, 0, 0, {0, 0, 0}, -1}};
FocusPoint tvFocusPoint;
int32_t RendererHoldWord = 0;

namespace {
constexpr float kViewDefaultNear = 1.0f, kViewDefaultFar = 50000.0f;
constexpr float kViewFocal = 0.0009765625f;  // 1 / 1024: a focal length of 1,024 pixels

// The number is unsigned, so a negative one passed by a handler becomes huge and fails the same
// comparison. A caller that gets null returns without storing anything.
ViewRecord* ViewChecked(uint32_t view, RuntimeError code = RuntimeError::BadSlot) {
  if (view >= static_cast<uint32_t>(kViewCount)) {
    tvCheck_Raise(code);
    return nullptr;
  }
  return &tvViews[view];
}

// Id 0 marks an empty root slot, so it counts as not shown.
bool ViewObjectShown(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->shown;
}
}  // namespace

// Reads the settings directly rather than through tvView_CanvasWidth, which falls back to this
// function; calling each other would never end.
float tvView_ScreenWidth() {
  return tvGlScreen.width > 0 ? tvGlScreen.width : tvSettings.canvasWidth;
}
float tvView_ScreenHeight() {
  return tvGlScreen.height > 0 ? tvGlScreen.height : tvSettings.canvasHeight;
}

float tvView_CanvasWidth() { return tvSettings.canvasWidth > 0 ? tvSettings.canvasWidth : tvView_ScreenWidth(); }
float tvView_CanvasHeight() { return tvSettings.canvasHeight > 0 ? tvSettings.canvasHeight : tvView_ScreenHeight(); }

// ---- Built-ins ----

void tvView_ResetAll() { memset(tvViews, 0, sizeof tvViews); }

// The whole record goes across, with its target, roots, enabled flag and computed matrices, so the
// copy can be drawn without another update.
void tvView_Copy(uint32_t destination, uint32_t source) {
  ViewRecord* d = ViewChecked(destination);
  if (!d) return;
  ViewRecord* s = ViewChecked(source, RuntimeError::BadValue);
  if (!s) return;
  *d = *s;
}

void tvView_SetRenderTarget(uint32_t view, int32_t on, int32_t targetId) {
  ViewRecord* v = ViewChecked(view, RuntimeError::Domain);
  if (!v) return;
  // Cleared before the checks, so a refused target leaves the view drawing to the screen.
  v->toTarget = 0;
  if (!on) {
    v->targetId = 0;
    return;
  }
  if (!tvTex_CheckTargetId(targetId)) return;
  const DynTexture& d = tvDynTextures[targetId & ~kDynTexIdBase];
  // Only a slot made as a target (counted apart) has a framebuffer to draw into.
  if (!d.live || !d.tex.framebuffer) {
    tvCheck_Raise(RuntimeError::Domain);
    return;
  }
  v->toTarget = 1;
  v->targetId = targetId;
}

void tvView_SetRoot(uint32_t view, uint32_t slot, int32_t id) {
  ViewRecord* v = ViewChecked(view);
  if (!v) return;
  if (slot >= static_cast<uint32_t>(kViewRoots)) {
    tvCheck_Raise(RuntimeError::BadValue);
    return;
  }
  const GuiDefinition* g = tvGuiDefinition;
  if (id < 0 || !g || id >= g->objectCount) {
    tvCheck_Raise(RuntimeError::BadThird);
    return;
  }
  v->roots[slot] = id;
  // The latest call alone decides this: storing 0 in any slot turns the view off, even when other
  // slots hold roots. Clear slots first and set a real root last.
  v->enabled = id != 0;
}

void tvView_SetCamera(uint32_t view, int32_t cameraId) {
  // 0 skips the type check because it selects the default 2D camera.
  if (cameraId != 0 && !tvObj_CheckTypeAllowRoot(cameraId, kObjCamera)) return;
  if (ViewRecord* v = ViewChecked(view)) v->camera = cameraId;
}

// Values are stored as given, without a range check; a bad view number raises the error and
// changes nothing.
#define TV_VIEW_INT_SETTER(name, field)                 \
  void name(uint32_t view, int32_t value) {             \
    if (ViewRecord* v = ViewChecked(view)) v->field = value; \
  }
TV_VIEW_INT_SETTER(tvView_SetDepthMode, depthMode)
TV_VIEW_INT_SETTER(tvView_SetClearDepth, clearDepth)
TV_VIEW_INT_SETTER(tvView_SetClearColour, clearColour)
TV_VIEW_INT_SETTER(tvView_SetWord36, word36)
TV_VIEW_INT_SETTER(tvView_SetWord37, word37)
TV_VIEW_INT_SETTER(tvView_SetAfterDraw, afterDraw)
TV_VIEW_INT_SETTER(tvView_SetReadbackSlot, readbackSlot)
TV_VIEW_INT_SETTER(tvView_SetOrtho, ortho)
TV_VIEW_INT_SETTER(tvView_SetNoCull, noCull)
#undef TV_VIEW_INT_SETTER

void tvView_SetOrthoScale(uint32_t view, float value) {
  if (ViewRecord* v = ViewChecked(view)) v->orthoScale = value;
}
void tvView_SetDepthRange(uint32_t view, float nearZ, float farZ) {
  if (ViewRecord* v = ViewChecked(view)) v->nearZ = nearZ, v->farZ = farZ;
}
void tvView_SetExtent(uint32_t view, float x, float y) {
  if (ViewRecord* v = ViewChecked(view)) v->extentX = x, v->extentY = y;
}
void tvView_SetLensShift(uint32_t view, float x, float y) {
  if (ViewRecord* v = ViewChecked(view)) v->lensShiftX = x, v->lensShiftY = y;
}
void tvView_SetLayerFilter(uint32_t view, int32_t on, int32_t layer) {
  if (ViewRecord* v = ViewChecked(view)) v->layerFilter = on, v->layer = layer;
}
void tvView_SetViewport(uint32_t view, float x, float y, float width, float height) {
  if (ViewRecord* v = ViewChecked(view)) {
    v->viewport[0] = x, v->viewport[1] = y, v->viewport[2] = width, v->viewport[3] = height;
  }
}

void tvView_SetProjector(uint32_t n, float centreX, float centreY, float size, int32_t textureId, float f1, float f2,
                         float f3) {
  // The number is not checked by the handlers' contract; only 0..3 exist here.
  if (n >= 4) return;
  Projector& p = tvProjectors[n];
  p.centreX = centreX, p.centreY = centreY, p.size = size;
  p.factors[0] = f1, p.factors[1] = f2, p.factors[2] = f3;
  p.textureSlot = tvTex_GuiTextureSlotUnchecked(textureId);
}

void tvRender_SetFocusPoint(float x, float y, float z) { tvFocusPoint = FocusPoint{x, y, z, 0.059f}; }

// ---- Render targets ----

void tvTex_FreeTarget(int32_t targetId) {
  if (!tvTex_CheckTargetId(targetId)) return;
  int32_t n = targetId & ~kDynTexIdBase;
  if (tvDynTextures[n].live) tvDynTex_Destroy(n);
}

namespace {
// Indexed by texture slot, not by view, so views that share a target share its operation.
TargetAfterDrawFn g_viewAfterDrawOps[kDynTextures] = {};
// Subtracts the base instead of masking it off, so an id below the base turns negative and fails
// the range check.
bool ViewTargetSlot(int32_t targetId, int32_t* slot) {
  *slot = targetId - kDynTexIdBase;
  return *slot >= 0 && *slot < kDynTextures;
}
}  // namespace

void tvTex_SetTargetAfterDraw(int32_t targetId, TargetAfterDrawFn op) {
  int32_t slot;
  if (ViewTargetSlot(targetId, &slot)) g_viewAfterDrawOps[slot] = op;
}

void tvTex_GetTargetSize(float* out, int32_t targetId) {
  if (!out) return;
  // Zeroed first, so a refused id reports 0 x 0 and not whatever the caller's array held.
  out[0] = out[1] = 0.0f;
  if (!tvTex_CheckTargetId(targetId)) return;
  const DynTexture& d = tvDynTextures[targetId & ~kDynTexIdBase];
  out[0] = d.live ? d.tex.width : 0.0f;
  out[1] = d.live ? d.tex.height : 0.0f;
}

int32_t tvQR_MakeImage(const char* text, int32_t targetId, int32_t moduleSize) {
  tvFrame_RequestRedraw();
  if (!tvTex_CheckTargetId(targetId)) return 0;
  if (moduleSize < 1) moduleSize = 1;
  uint8_t* modules = nullptr;
  int32_t n = tvQr_EncodeText(text ? text : "", &modules);
  if (n <= 0 || !modules) {
    tvCheck_Raise(RuntimeError::Domain);
    return 0;
  }
  // Computed in 64 bits so that a huge module size cannot overflow and pass the size test. A code
  // of 25 modules at 4 pixels needs 100, and the loop below settles on a side of 128.
  int64_t need = static_cast<int64_t>(n) * moduleSize;
  int32_t side = 1;
  while (side < need && side < 4096) side <<= 1;
  if (need > side) {  // the code does not fit the largest texture
    free(modules);
    tvCheck_Raise(RuntimeError::Domain);
    return 0;
  }
  int32_t slot = targetId & ~kDynTexIdBase;
  // The slot's old texture goes only after the text has been encoded and found to fit, so those
  // failures leave it as it was.
  tvDynTex_Destroy(slot);
  if (!tvDynTex_Create(slot, side, side, 32, 0)) {
    free(modules);
    return 0;
  }
  // Pool memory, given back with tvMem_Free, while the encoder's modules go back with free; the
  // two must not be swapped. At the largest side, 4,096, the size is 64 MiB, which still fits 32
  // bits.
  auto* pixels = static_cast<uint32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(side) * side * 4));
  if (!pixels) {
    free(modules);
    return 0;
  }
  memset(pixels, 0xFF, static_cast<size_t>(side) * side * 4);
  for (int32_t r = 0; r < n; ++r)
    for (int32_t k = 0; k < n; ++k) {
      // Only the lowest bit of a module byte tells dark from light; the other bits are ignored.
      uint32_t colour = (modules[r * n + k] & 1) ? 0xFF000000u : 0xFFFFFFFFu;
      // Each module becomes a square block. With 4-pixel modules and a side of 128, row 1, column
      // 2 starts at pixel 4 * 128 + 8 = 520.
      for (int32_t y = 0; y < moduleSize; ++y)
        for (int32_t x = 0; x < moduleSize; ++x) pixels[(r * moduleSize + y) * side + k * moduleSize + x] = colour;
    }
  tvGL_UpdateTextureRect(&tvGlDevice, slot, 0, 0, reinterpret_cast<const uint8_t*>(pixels), side, side);
  tvMem_Free(pixels);
  free(modules);
  return n;
}

// ---- Set-up ----

void tvView_UpdateProjection(int32_t index) {
  if (index < 0 || index >= kViewCount) return;
  ViewRecord& v = tvViews[index];
  // One zero replaces both distances and is written back to the record: near 0 with far 100
  // becomes 1 and 50,000. This also keeps the near distance from being 0 in the formulas below.
  if (v.nearZ == 0.0f || v.farZ == 0.0f) v.nearZ = kViewDefaultNear, v.farZ = kViewDefaultFar;
  const float n = v.nearZ, f = v.farZ;
  float hx = v.extentX, hy = v.extentY;
  // An extent is the half-width of the picture at distance 1. A canvas 1,280 wide gives 640 /
  // 1,024 = 0.625. If either extent is zero, both are replaced.
  if ((hx == 0.0f || hy == 0.0f) && v.camera == 0) {
    // The default 2D view shows the whole canvas over its viewport.
    hx = tvView_CanvasWidth() * 0.5f * kViewFocal;
    hy = tvView_CanvasHeight() * 0.5f * kViewFocal;
  } else if (hx == 0.0f || hy == 0.0f) {
    // Views with a camera object take their default from the screen size instead of the canvas.
    hx = tvView_ScreenWidth() * 0.5f * kViewFocal;
    hy = tvView_ScreenHeight() * 0.5f * kViewFocal;
  }
  bool doubled = tvViewSwitches.doubleExtent != 0.0f && v.camera != 0;
  if (doubled) hx *= 2.0f, hy *= 2.0f;
  // Kept apart from the configured extents, so zeros there go on following the canvas or screen
  // size at each update. The default camera and the pick ray read these.
  v.effExtentX = hx, v.effExtentY = hy;
  float* p = v.projection;
  memset(p, 0, sizeof v.projection);
  float sx = v.lensShiftX, sy = v.lensShiftY;
  if (!v.ortho) {
    float e, g;
    // Depth after the divide is e + g / z. The first form gives 0 at the near distance and 1 at
    // the far one; the second gives -1 and 1.
    if (tvViewSwitches.depthConvention == 0.0f) {
      e = f / (f - n), g = -(f * n) / (f - n);
    } else {
      e = (f + n) / (f - n), g = -(2.0f * f * n) / (f - n);
    }
    p[0] = 1.0f / hx;
    // Negative because camera y runs down the screen while clip y runs up.
    p[5] = -1.0f / hy;
    // p[11] copies camera z into w, so the divide shrinks things with distance. The lens shift
    // sits in the same row: it is multiplied by z, then divided by it, and so moves the picture
    // equally at every depth.
    p[8] = sx, p[9] = sy, p[10] = e, p[11] = 1.0f;
    p[14] = g;
    float d = doubled ? hx * 0.5f : hx, eh = doubled ? hy * 0.5f : hy;
    // F and G scale the side planes to unit normals, so a plane's value at a point is a true
    // distance. A half-extent of 0.75 gives F = 1.25 and the normal (-0.8, 0, -0.6).
    float F = std::sqrt(1.0f + d * d), G = std::sqrt(1.0f + eh * eh);
    // Near plane -z + n <= 0: in front of the near distance, not behind the camera.
    const float planes[6][4] = {{-1 / F, 0, -d / F, 0}, {1 / F, 0, -d / F, 0}, {0, -1 / G, -eh / G, 0},
                                {0, 1 / G, -eh / G, 0}, {0, 0, -1, n},         {0, 0, 1, -f}};
    memcpy(v.planes, planes, sizeof planes);
  } else {
    // With default extents the scale of 1,024 cancels the focal factor: 0.625 * 1,024 = 640, half
    // of a 1,280 canvas, so one unit covers one canvas pixel.
    float s = v.orthoScale == 0.0f ? 1024.0f : v.orthoScale;
    p[0] = 1.0f / (hx * s);
    p[5] = -1.0f / (hy * s);
    p[10] = 1.0f / (f - n);
    p[12] = sx, p[13] = sy, p[14] = -n / (f - n), p[15] = 1.0f;
    // The near plane is all zeros, which every point satisfies, so these planes reject nothing for
    // being too close.
    const float planes[6][4] = {{-1, 0, 0, -s * hx}, {1, 0, 0, -s * hx}, {0, -1, 0, -s * hy},
                                {0, 1, 0, -s * hy},  {0, 0, 0, 0},       {0, 0, 1, -f}};
    memcpy(v.planes, planes, sizeof planes);
  }
}

void tvView_UpdateAll() {
  for (int32_t i = 0; i < kViewCount; ++i) {
    ViewRecord& v = tvViews[i];
    // An empty first slot leaves the view out, and it keeps the matrices it already had.
    if (v.roots[0] == 0) continue;
    tvViewCurrent = i;
    // The extents first: the default camera stands back by them.
    tvView_UpdateProjection(i);
    Mat44 cam;
    if (v.camera > 0 && tvGui_Object(v.camera)) {
      // A camera is placed by the transform node its frame link names.
      tvMat44_FromMat43(&cam, tvScene_GetWorldMatrix(tvGui_Object(v.camera)->frameLink));
    } else {
      // The default 2D camera looks at the canvas's centre from where its half-width fills
      // the view's half-extent (1,024 with the default extents), so that the whole canvas
      // covers the view: canvas x across the screen, y down it.
      const float cw = tvView_CanvasWidth(), ch = tvView_CanvasHeight();
      tvMat44_Identity(&cam);
      cam.m[12] = cw * 0.5f;
      cam.m[13] = ch * 0.5f;
      // The distance at which the half-extent spans half the canvas: 640 / 0.625 = 1,024 by
      // default, or 1,280 if the extent is set to 0.5. An orthographic view has no such distance,
      // and a zero extent would divide by zero, so both stand at -1,024.
      cam.m[14] = cw > 0.0f && !v.ortho && v.effExtentX > 0.0f ? -cw * 0.5f / v.effExtentX : -1024.0f;
    }
    // The alternate matrix replaces the camera chosen above. The half turn about X combined with
    // it reverses the Y and Z axes.
    if (v.altCameraOn) {
      Mat44 turn, alt;
      tvMat44_Identity(&turn);
      tvMat44_RotateX(&turn, 3.14159274f);
      memcpy(alt.m, v.altCamera, sizeof alt.m);
      tvMat44_Mul(&cam, &turn, &alt);
    }
    memcpy(v.cameraMatrix, cam.m, sizeof cam.m);
    float* vm = v.viewMatrix;
    // Inverts the camera matrix by transposing its rotation and projecting its position onto each
    // axis. This is a true inverse only while the axes are perpendicular and of unit length. A
    // default camera at (640, 360, -1024) gives the translation (-640, -360, 1024), which puts the
    // canvas centre at depth 1,024.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) vm[4 * r + c] = cam.m[4 * c + r];
    vm[3] = vm[7] = vm[11] = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
      vm[12 + axis] = -(cam.m[12] * cam.m[4 * axis] + cam.m[13] * cam.m[4 * axis + 1] + cam.m[14] * cam.m[4 * axis + 2]);
    vm[15] = 1.0f;
  }
  tvViewCurrent = -1;
}

void tvView_UpdateMatrices() { tvView_UpdateAll(); }

bool tvView_PickRay(int32_t index, float x, float y, float nearOut[3], float farOut[3]) {
  if (index < 0 || index >= kViewCount) return false;
  const ViewRecord& v = tvViews[index];
  // Also catches a record that has never been updated, whose effective extents are still zero. On
  // each false return the outputs are left unwritten.
  if (v.effExtentX == 0.0f || v.effExtentY == 0.0f || v.farZ <= v.nearZ) return false;
  float nx, down;
  if (!tvView_CanvasToView(index, x, y, &nx, &down)) return false;
  // The mapping counts downwards, while the projection's y counts upwards.
  const float ny = -down;
  float hx = v.effExtentX, hy = v.effExtentY;
  float a[3], b[3];
  if (!v.ortho) {
    // Camera space: x / z = (ndc x - shift) hx and y / z = (shift - ndc y) hy.
    float tx = (nx - v.lensShiftX) * hx, ty = (v.lensShiftY - ny) * hy;
    // Undoes the projection at two depths. With no shift, nx = 0.5 and an extent of 0.625, x is
    // 0.3125 at depth 1 and grows in proportion to depth.
    a[0] = tx * v.nearZ, a[1] = ty * v.nearZ, a[2] = v.nearZ;
    b[0] = tx * v.farZ, b[1] = ty * v.farZ, b[2] = v.farZ;
  } else {
    float s = v.orthoScale == 0.0f ? 1024.0f : v.orthoScale;
    float tx = (nx - v.lensShiftX) * hx * s, ty = (v.lensShiftY - ny) * hy * s;
    // Without perspective both points share x and y, so the ray runs parallel to the viewing axis.
    a[0] = b[0] = tx, a[1] = b[1] = ty;
    a[2] = v.nearZ, b[2] = v.farZ;
  }
  const float* c = v.cameraMatrix;
  // Camera space to world space: the first three rows are the camera's axes and the fourth is its
  // position.
  for (int k = 0; k < 3; ++k) {
    nearOut[k] = a[0] * c[k] + a[1] * c[4 + k] + a[2] * c[8 + k] + c[12 + k];
    farOut[k] = b[0] * c[k] + b[1] * c[4 + k] + b[2] * c[8 + k] + c[12 + k];
  }
  return true;
}

// ---- Drawing ----

void tvView_SetCameraFacing(int32_t view) {
  if (view < 0 || view >= kViewCount) return;
  const ViewRecord& v = tvViews[view];
  CameraFacingMatrices& c = tvCameraFacing;
  memcpy(c.camera.m, v.cameraMatrix, sizeof c.camera.m);
  if (!tvMat44_Invert(&c.inverse, &c.camera)) tvMat44_Identity(&c.inverse);
  // The heading turns about Z against the camera's: x and y of its third row.
  tvMat44_Identity(&c.heading);
  // Only the horizontal part of the viewing direction counts, so billboards stay upright when the
  // camera tips up or down.
  tvMat44_RotateZ(&c.heading, -tvMath_Atan2(v.cameraMatrix[8], v.cameraMatrix[9]));
  c.view = view;
}

void tvView_DrawTree(int32_t id) {
  // Depth-first in link order, bounded by the table so that damaged links cannot loop.
  const GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  // Each pass of the loop handles one object, so a sound tree ends within this count and only a
  // cycle can use it up.
  int32_t budget = g->objectCount + g->instanceSlots;
  const ViewRecord* v = tvViewCurrent >= 0 ? &tvViews[tvViewCurrent] : nullptr;
  // The sibling to go on with once a subtree is done (-1: climb further); on the stack, as
  // every view walks its trees each frame.
  SmallStack<int32_t, 64> resume;
  int32_t at = id;
  while (budget-- > 0) {
    const GuiObject* o = at >= 0 ? tvGui_Object(at) : nullptr;
    // A hidden object hides its whole subtree, whereas one in another layer is only left undrawn
    // itself and its children are still visited.
    if (o && o->shown) {
      // Most of a filtering view's tree is in other layers: the layer is told first.
      bool filtered = v && v->layerFilter && o->layer != static_cast<uint8_t>(v->layer);
      if (!filtered && tvObj_IsVisualType(o->type)) tvDraw_Object(at);
      if (o->firstChild != -1) {
        // For a root A with children B and C, and D under B: A pushes -1, B pushes C, D has no
        // sibling and pops C, then C pops -1 and the walk ends.
        resume.push(at == id ? -1 : o->nextSibling);
        at = o->firstChild;
        continue;
      }
    }
    // The root's siblings are not part of its tree.
    int32_t next = (o && at != id) ? o->nextSibling : -1;
    while (next == -1 && !resume.empty()) next = resume.pop();
    if (next == -1) return;
    at = next;
  }
  tvLog_Printf("view tree of %d is not a tree", id);
}

void tvView_DrawViews(int32_t setupOnly) {
  const float screenW = tvView_ScreenWidth(), screenH = tvView_ScreenHeight();
  for (int32_t i = 0; i < kViewCount; ++i) {
    ViewRecord& v = tvViews[i];
    tvViewCurrent = i;
    if (tvViewSwitches.skipTargetViews != 0.0f && v.toTarget) continue;
    if (v.hidden != 0.0f || !v.enabled) continue;
    // A view with no shown root begins no pass, so its target is not cleared either and keeps its
    // last picture.
    bool anyShown = false;
    for (int32_t r : v.roots) anyShown |= ViewObjectShown(r);
    if (!anyShown) continue;

    tvRender_SetViewMatrices(v.viewMatrix, v.cameraMatrix);
    tvView_SetCameraFacing(i);
    memcpy(tvRenderState.billboard, tvCameraFacing.heading.m, sizeof tvRenderState.billboard);
    tvRenderView.rotateReflection = v.word37;
    if (setupOnly) {
      tvRender_SetProjectionMatrix(v.projection);
      break;
    }
    float targetW = screenW, targetH = screenH;
    if (v.toTarget) targetW = v.viewport[2], targetH = v.viewport[3];
    tvGL_BeginPass(&tvGlDevice, v.toTarget, v.targetId, v.clearColour, v.clearDepth);
    tvDraw_SetTargetSize(v.toTarget, targetW, targetH);
    // Runs before the view's own state is loaded below, because the probe sets its own texture,
    // blend mode and shader kind.
    if (v.speedProbe) tvView_SpeedProbe();
    tvDraw_ResetView();
    tvRender_InvalidateMaterial();
    tvRender_SetProjectionMatrix(v.projection);
    tvRender_SetViewMatrices(v.viewMatrix, v.cameraMatrix);
    float vx = v.viewport[0], vy = v.viewport[1], vw = v.viewport[2], vh = v.viewport[3];
    if (vx == 0 && vy == 0 && vw == 0 && vh == 0) vw = screenW, vh = screenH;
    // Scales the origin as well as the size: at 25 percent, a 1,280 x 720 viewport becomes 1,600 x
    // 900. Views into a target keep their size.
    if (!v.toTarget && tvViewSwitches.screenScalePercent != 0.0f) {
      float k = 1.0f + tvViewSwitches.screenScalePercent * 0.01f;
      vx *= k, vy *= k, vw *= k, vh *= k;
    }
    // Takes the right and bottom edges, not a width and height.
    tvRender_SetViewportRect(vx, vy, vx + vw, vy + vh);
    tvRenderView.afterDrawPending = v.afterDraw ? 1 : 0;
    for (int32_t r : v.roots)
      if (r != 0) tvView_DrawTree(r);
    // The course detail and the snow draw in their own views.
    tvTerrain_ViewPass(i);
    tvSnow_ViewPass();
    // Queued draws must go out while this view's matrices, viewport and after-draw flag still
    // hold; the next view replaces them.
    tvDraw_FlushAll();
    tvRenderView.afterDrawPending = 0;
  }
  tvViewCurrent = -1;
  if (setupOnly) return;
  // A second loop, so that an operation on one target can use the finished pictures of others. It
  // tests neither hidden nor the roots, so an enabled target view runs here even if it was skipped
  // above.
  for (int32_t i = 0; i < kViewCount; ++i) {
    const ViewRecord& v = tvViews[i];
    if (!v.enabled || !v.toTarget) continue;
    int32_t slot;
    // An operation may switch its view off; the read-back below sees that.
    if (v.afterDraw && ViewTargetSlot(v.targetId, &slot) && g_viewAfterDrawOps[slot])
      g_viewAfterDrawOps[slot](i, v.targetId);
    if (!v.enabled || !v.toTarget || v.readbackSlot <= 0) continue;
    GlImage image{};
    tvGL_ReadTarget(&tvGlDevice, &image, v.targetId & ~kDynTexIdBase);
    // The pixels belong to this function once read, and are freed after the copy. Without pixels
    // the read-back slot is left alone.
    if (image.pixels) {
      tvImage_CopyInto(image.width, image.height, image.pixels, v.readbackSlot, 0, 0);
      tvMem_Free(image.pixels);
    }
  }
}

// The frame step counts the drawn frames itself.
void tvView_DrawAll() { tvView_DrawViews(0); }

void tvGui_Draw() { tvView_DrawAll(); }

void tvView_AllocRecords() {
  // Zeroed records have no roots and are not enabled, so nothing is drawn until a handler sets a
  // root.
  tvView_ResetAll();
  tvViewCurrent = -1;
}
