/*
 * Freezes the 3D world into a texture, draws item previews into textures and fades the screen. The
 * world picture can be made in three ways: redirecting the live views, rendering copies of them,
 * or freezing only the far part behind a live near part. Each way takes at least two calls, one to
 * start rendering into the target and a later one to show the result, and remembers its stage in
 * its own handler block. All three share one render target, which is made again when the screen
 * size changes.
 */
#include "game/sim/snapshot.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/sim/cameras.h"
#include "game/sim/viewsetups.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/dyntex.h"
#include "render/view.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>


namespace {

constexpr int32_t kSnapSkyRotation = 2613, kSnapSkyBox = 2614, kSnapHolder = 2621, kSnapCarrier = 2622,
                  kSnapImage = 2623, kSnapPin = 2628, kSnapCamera = 2837, kSnapWorldRoot5 = 2612,
                  kSnapWorldRoot6 = 2624;
constexpr int32_t kSnapQuad = 38130, kSnapQuadCentre = 38131, kSnapQuadImage = 38132;
constexpr int32_t kPreviewHolder = 38133, kPreviewFrame = 38135, kPreviewCameraNode = 38136, kPreviewCamera = 38137;
constexpr int32_t kSnapFollowValue = 249;
// Views 7 and 8 are copies of the world views 5 and 6 that draw into the target while the
// originals go on drawing as before.
constexpr uint32_t kSnapCopyViews[2] = {7, 8}, kSnapQuadView = 9;
// This platform's targets come out the right way up (the renderer flips its viewport), so
// the target flip value is 0, as the view set-ups take it.
constexpr bool kSnapTargetFlip = false;

// The split's picture sizes of the last activation: a target made again outside one (a
// screen change while active) takes them.
struct SnapSizes {
  int32_t width, height;
  float extentX, extentY, distance;
};
// Stays zero until the split is first activated, and the zero sizes keep its target from being
// created before then.
SnapSizes g_snapSizes;

// The view number its set-up keeps (its own number before the set-ups ran).
uint32_t SetupView(int32_t view) {
  const int32_t* b = tvHandler_StateAtLeast(ViewSetup_Id(view), 1);
  return static_cast<uint32_t>(b ? b[kVsView] : view);
}

float FitWord(int32_t word) {
  const int32_t* w = tvHandler_StateAtLeast(kFitViewsId, kFitWords);
  return w ? std::bit_cast<float>(w[word]) : 0.0f;
}

// The screen in pixels as the views' viewports take it: across the camera's x (the canvas
// height's direction) and across its y.
float PixelsAcrossX() { return tvView_ScreenWidth(); }
float PixelsAcrossY() { return tvView_ScreenHeight(); }

// An odd size made even upwards (downwards at the top of the range).
int32_t EvenUp(int32_t v) { return v % 2 == 0 ? v : v < INT32_MAX ? v + 1 : v - 1; }

ScreenSizeRecord* ScreenRecord(int32_t* block, int32_t word) {
  return reinterpret_cast<ScreenSizeRecord*>(block + word);
}

// Only the root is cleared; the picture already in the target stays there to be shown.
void SnapSwitchOffCopies() {
  for (uint32_t v : kSnapCopyViews) tvView_SetRoot(v, 0, 0);
}

// Copies the views as they are at this moment, so changes meant only for the copies must come
// afterwards. Only the first copy clears the target: a clear on the second would wipe out what the
// first has drawn.
void SnapCopyViews() {
  tvView_Copy(kSnapCopyViews[0], SetupView(5));
  tvView_Copy(kSnapCopyViews[1], SetupView(6));
  for (uint32_t v : kSnapCopyViews) tvView_SetRenderTarget(v, 1, kSnapshotTarget);
  tvView_SetClearDepth(kSnapCopyViews[0], 1);
  tvView_SetClearColour(kSnapCopyViews[0], 1);
}

// The full-screen target and its quad (view 9) once per screen size.
void SnapFullTarget(int32_t* b, float pictureZ, bool carrier) {
  if (tvGui_ScreenSizeChanged(ScreenRecord(b, kSnapScreen))) {
    tvTex_FreeTarget(kSnapshotTarget);
    b[kSnapReady] = 0;
  }
  if (b[kSnapReady]) return;
  const float ch = tvSettings.canvasHeight, cw = tvSettings.canvasWidth;
  tvTex_CreateTarget(kSnapshotTarget, tvCalc_Truncate(PixelsAcrossX()), tvCalc_Truncate(PixelsAcrossY()), 1);
  tvObj_SetImage(kSnapQuadImage, kSnapshotTarget);
  tvObj_SetPosition(kSnapQuadCentre, cw * 0.5f, ch * 0.5f, 0.0f);
  tvPlace_SetWidth(kSnapQuadImage, cw);
  tvPlace_SetHeight(kSnapQuadImage, kSnapTargetFlip ? -ch : ch);
  tvView_SetRoot(kSnapQuadView, 0, kSnapQuad);
  if (carrier) tvObj_SetPosZ(kSnapCarrier, pictureZ);
  b[kSnapReady] = 1;
}

// The panel is shown only while its text is laid out and its look is copied to the preview frame,
// then hidden again. The holder stays visible for the preview view to draw.
void PreviewCommon(int32_t panel) {
  tvObj_Show(kPreviewHolder, 1);
  tvObj_Show(panel, 1);
  tvObj_RelayoutText(panel);
  tvObj_CopyLook(kPreviewFrame, panel);
  tvObj_Show(panel, 0);
}

void SnapHandlerUpdate(int32_t, const void*) { UpdateScreenFade(); }
void SnapHandlerToggle(int32_t, const void*) { TogglePreviewHolder(); }

// A fade out and back takes half a second each way: the fully-faded level the turn's fade
// (2211) and the cinematic camera's last view wait for.
constexpr float kFadeSeconds = 0.5f;
void FadeDefaults(int32_t* b) { b[kFadeDuration] = std::bit_cast<int32_t>(kFadeSeconds); }

// The fourth value is the size of the handler's state in bytes, hence the * 4. It has to cover the
// words the function asks tvHandler_StateAtLeast for.
const HandlerDecl kSnapshotDecls[] = {
    {kFramePopupItemPreviewId},
    {kFrameFullScreenItemPreviewId, nullptr, nullptr, 4},
    {kTogglePreviewHolderId, SnapHandlerToggle, nullptr, 4},
    {kUpdateWorldSnapshotId},
    {kWorldSnapshotFullId, nullptr, nullptr, kSnapWords * 4},
    {kWorldSnapshotCopiesId, nullptr, nullptr, kSnapWords * 4},
    {kWorldSnapshotSplitId, nullptr, nullptr, kSnapSplitWords * 4},
    {kShowWorldSnapshotQuadId},
    {kUpdateScreenFadeId, SnapHandlerUpdate, nullptr, kFadeWords * 4, FadeDefaults},
};

}  // namespace

void UpdateWorldSnapshot(int32_t on) {
  HandlerScope scope(kUpdateWorldSnapshotId);
  // A running flight camera counts as off, so a snapshot already up is taken down rather than left
  // standing.
  const int32_t g = on != 0 && tvMatch.flightCamera == 0 ? 1 : 0;
  // A positive global value selects the split; a missing, zero or negative one selects the full
  // snapshot.
  float follow = 0;
  if (tvGlobalValue_Find(kSnapFollowValue, &follow) && follow > 0.0f)
    WorldSnapshotSplit(g, g);
  else
    WorldSnapshotFull(g);
}

// The first call with on = 1 fixes the cut depth and picture sizes and starts the copies. The next
// one stops them, and with show set puts up the frozen far part while the live views draw only up
// to the cut. A call with on = 0 stops the copies and clears the active word.
void WorldSnapshotSplit(int32_t on, int32_t show) {
  HandlerScope scope(kWorldSnapshotSplitId);
  int32_t* b = tvHandler_StateAtLeast(kWorldSnapshotSplitId, kSnapSplitWords);
  if (!b) return;
  // Read before this call changes it, so the picture is shown at the earliest one call after the
  // copies began to fill it.
  const bool wasActive = b[kSnapActive] != 0;
  auto setF = [b](int32_t word, float v) { b[word] = std::bit_cast<int32_t>(v); };
  if (on == 1 && !wasActive) {
    setF(kSnapNear, FitWord(kFitNear));
    float split = 50.0f;
    Vec3 axis, pin, camera;
    GetCameraAxisZ(&axis);
    GetObjectWorldPosition(&pin, kSnapPin);
    GetObjectWorldPosition(&camera, kShotCameraNode);
    // Depth of the pin along the camera's axis, the measure the depth ranges use, not its straight
    // distance.
    const float d = tvCalc_VecDot(axis.x, axis.y, axis.z, pin.x - camera.x, pin.y - camera.y, pin.z - camera.z);
    setF(kSnapPinDepth, d);
    // The pin never lies on the cut.
    if (split - 11.0f < d && d < split + 1.0f) split += 12.0f;
    // With the cut at 50 the picture starts at 40, so a pin between 39 and 51 would fall in or
    // right beside the overlap. A pin at 45 moves the cut to 62 and the picture's start to 52,
    // which leaves the pin wholly in the live part.
    setF(kSnapSplit, split);
    // The world view's half-angle across the screen (canvas x runs across).
    const float u = std::fabs(tvCalc_Atan2Deg(tvSettings.canvasWidth * 0.5f, FitWord(kFitDistance)));
    SnapSizes& s = g_snapSizes;
    // The picture is 1.3 times the screen's height and reaches 13 degrees further out on each
    // side. At a half-angle of 30 degrees the width factor is tan 43 / tan 30, about 1.615, unless
    // the texture limit cuts it.
    s.height = EvenUp(tvCalc_Truncate(PixelsAcrossY() * 1.3f));
    float w = tvCalc_TanDeg(u) != 0.0f ? tvCalc_TanDeg(u + 13.0f) / tvCalc_TanDeg(u) * PixelsAcrossX() : 0.0f;
    // An unknown texture limit (before GL reports one) limits nothing.
    if (tvSettings.maxTextureSize > 0.0f) w = tvCalc_Min(tvSettings.maxTextureSize, w);
    s.width = EvenUp(tvCalc_Truncate(w));
    float k = tvCalc_TanDeg(22.5f) * 0.75f;
    if (tvSettings.canvasHeight > 1920.0f) k *= tvSettings.canvasHeight / 1920.0f;
    if (PixelsAcrossY() > 0.0f) k *= static_cast<float>(s.height) / PixelsAcrossY();
    // Both extents use the same value per pixel, so the picture is not stretched when the width is
    // capped.
    s.extentX = s.height != 0 ? k / static_cast<float>(s.height) * static_cast<float>(s.width) : 0.0f;
    s.extentY = k;
    // The depth at which a picture of height units exactly fills extentY. On a 1000 pixel high
    // screen with a canvas height up to 1920, height is 1300, k about 0.404 and the distance about
    // 1609.
    s.distance = k != 0.0f ? static_cast<float>(s.height) * 0.5f / k : 0.0f;
  }
  const int32_t f = show != 0 && wasActive ? 1 : 0;
  tvObj_Show(kSnapHolder, static_cast<float>(f));
  tvObj_Show(kSnapSkyRotation, static_cast<float>(!f));
  const float nearZ = std::bit_cast<float>(b[kSnapNear]), split = std::bit_cast<float>(b[kSnapSplit]);
  // The near views are shortened only while the picture stands behind them; earlier this would
  // leave the far world undrawn.
  if (f) {
    tvView_SetDepthRange(SetupView(6), nearZ, split);
    tvView_SetDepthRange(SetupView(10), nearZ, split);
  }
  const SnapSizes& s = g_snapSizes;
  if (tvGui_ScreenSizeChanged(ScreenRecord(b, kSnapScreen))) {
    tvTex_FreeTarget(kSnapshotTarget);
    b[kSnapReady] = 0;
  }
  // Before any activation there are no sizes: the target waits for the first.
  if (!b[kSnapReady] && s.width > 0 && s.height > 0) {
    tvTex_CreateTarget(kSnapshotTarget, s.width, s.height, 1);
    tvObj_SetImage(kSnapQuadImage, kSnapshotTarget);
    tvObj_SetImage(kSnapImage, kSnapshotTarget);
    tvObj_SetPosZ(kSnapCarrier, s.distance);
    tvPlace_SetWidth(kSnapImage, static_cast<float>(s.width));
    tvPlace_SetHeight(kSnapImage, static_cast<float>(kSnapTargetFlip ? -s.height : s.height));
    b[kSnapReady] = 1;
  }
  if (on == 1) {
    if (!wasActive) {
      // The copying comes first because it brings over the live views' settings, which the camera,
      // extent and viewport below then replace.
      SnapCopyViews();
      for (uint32_t v : kSnapCopyViews) {
        tvView_SetCamera(v, kSnapCamera);
        tvView_SetExtent(v, s.extentX, s.extentY);
        tvView_SetViewport(v, 0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
      }
      // Starting 10 before the cut makes the picture overlap the live part, so no gap opens
      // between the two.
      tvView_SetDepthRange(kSnapCopyViews[1], split - 10.0f, FitWord(kFitFar));
      b[kSnapActive] = 1;
    } else {
      // One rendering is enough: from the second call on the target keeps its picture.
      SnapSwitchOffCopies();
    }
  } else {
    SnapSwitchOffCopies();
    b[kSnapActive] = 0;
  }
}

// Redirects the live views themselves. The first call with on = 1 sends views 5 and 6 into the
// target. The next gives them back to the screen, shows the picture in their place and sets the
// hold word. Turning off undoes this, and does nothing if no snapshot is active.
void WorldSnapshotFull(int32_t on) {
  HandlerScope scope(kWorldSnapshotFullId);
  int32_t* b = tvHandler_StateAtLeast(kWorldSnapshotFullId, kSnapWords);
  if (!b) return;
  SnapFullTarget(b, 0.0f, false);
  const uint32_t v5 = SetupView(5), v6 = SetupView(6);
  if (on == 1 && !b[kSnapActive]) {
    tvView_SetRenderTarget(v5, 1, kSnapshotTarget);
    tvView_SetRenderTarget(v6, 1, kSnapshotTarget);
    // View 5 alone clears, as with the copies, so view 6 adds to its picture.
    tvView_SetClearDepth(v5, 1);
    tvView_SetClearColour(v5, 1);
    b[kSnapActive] = 1;
  } else if (on == 1) {
    tvObj_SetImage(kSnapImage, kSnapshotTarget);
    tvObj_Show(kSnapHolder, 1);
    tvView_SetRenderTarget(v5, 0, 0);
    tvView_SetRenderTarget(v6, 0, 0);
    tvView_SetClearDepth(v5, 0);
    tvView_SetClearColour(v5, 0);
    tvObj_Show(kSnapSkyBox, 0);
    RendererHoldWord = 1;
  } else if (b[kSnapActive]) {
    // Released before the world's objects are shown again; Snapshot_Reset clears the same word.
    RendererHoldWord = 0;
    b[kSnapActive] = 0;
    tvObj_Show(kSnapQuad, 0);
    for (int32_t id : {kSnapWorldRoot5, kSnapSkyBox, kSnapWorldRoot6}) tvObj_Show(id, 1);
    tvObj_Show(kSnapHolder, 0);
    tvView_SetRenderTarget(v5, 0, 0);
    tvView_SetRenderTarget(v6, 0, 0);
  }
}

// Leaves the live views' targets alone and renders through the copies, with the quad covering the
// screen once it is shown.
void WorldSnapshotCopies(int32_t on, int32_t show) {
  HandlerScope scope(kWorldSnapshotCopiesId);
  int32_t* b = tvHandler_StateAtLeast(kWorldSnapshotCopiesId, kSnapWords);
  if (!b) return;
  // Tests the active word before this call can set it, so the quad never appears on the call that
  // starts the copies.
  ShowWorldSnapshotQuad(show != 0 && b[kSnapActive] ? 1 : 0);
  SnapFullTarget(b, FitWord(kFitDistance), true);
  if (on == 1) {
    if (!b[kSnapActive]) {
      SnapCopyViews();
      b[kSnapActive] = 1;
    } else {
      SnapSwitchOffCopies();
    }
  } else {
    SnapSwitchOffCopies();
    b[kSnapActive] = 0;
  }
}

// The quad and the two world roots are always switched opposite ways, so the picture replaces the
// world rather than being drawn with it.
void ShowWorldSnapshotQuad(int32_t on) {
  HandlerScope scope(kShowWorldSnapshotQuadId);
  tvObj_Show(kSnapQuad, static_cast<float>(on != 0));
  tvObj_Show(kSnapWorldRoot5, static_cast<float>(on == 0));
  tvObj_Show(kSnapWorldRoot6, static_cast<float>(on == 0));
}

// Sizes the target to the panel and sets everything up anew on each call, since both panel and
// target may differ. An unknown panel leaves all as it was.
void FramePopupItemPreview(int32_t panel, int32_t target) {
  HandlerScope scope(kFramePopupItemPreviewId);
  if (!tvGui_Object(panel)) return;
  PreviewCommon(panel);
  // Adds a margin of 32 on each side.
  const float w = tvPlace_Width(panel) + 64.0f, h = tvPlace_Height(panel) + 64.0f;
  tvPlace_SetWidth(kPreviewFrame, w);
  tvPlace_SetHeight(kPreviewFrame, h);
  // A 1500 x 900 frame on a screen 1000 wide and 2000 high gives a 1000 x 600 target, the same
  // shape at a smaller size.
  const float tw = tvCalc_Min(w, PixelsAcrossX());
  const float th = tvCalc_Min(h * tw / w, PixelsAcrossY());
  tvTex_CreateTarget(target, tvCalc_Truncate(tw), tvCalc_Truncate(th), 1);
  const uint32_t v = SetupView(19);
  tvView_SetRenderTarget(v, 1, target);
  tvView_SetRoot(v, 0, kPreviewHolder);
  tvView_SetCamera(v, kPreviewCamera);
  tvView_SetClearDepth(v, 1);
  tvView_SetClearColour(v, 1);
  tvObj_SetPosition(kPreviewCameraNode, w * 0.5f, h * 0.5f, -1024.0f);
  // The camera stands 1024 from the frame, so this comes to w / 2 / 1024: a width of 1024 gives
  // 0.5. Scaling by h / w fits the height likewise.
  const float ex = tvCalc_TanDeg(std::fabs(tvCalc_Atan2Deg(w * 0.5f, 1024.0f)));
  tvView_SetExtent(v, ex, ex * h / w);
  tvView_SetViewport(v, 0, 0, tw, th);
  tvObj_SetScaleY(kPreviewCameraNode, kSnapTargetFlip ? -1.0f : 1.0f);
}

void FrameFullScreenItemPreview(int32_t panel) {
  HandlerScope scope(kFrameFullScreenItemPreviewId);
  int32_t* b = tvHandler_StateAtLeast(kFrameFullScreenItemPreviewId, 1);
  if (!b || !tvGui_Object(panel)) return;
  PreviewCommon(panel);
  // The target and view are set up once; later calls only refresh the frame's look from the panel.
  if (b[0]) return;
  b[0] = 1;
  tvTex_CreateTarget(kPreviewTarget, tvCalc_Truncate(PixelsAcrossX()), tvCalc_Truncate(PixelsAcrossY()), 1);
  const uint32_t v = SetupView(19);
  tvView_SetViewport(v, 0, 0, PixelsAcrossX(), PixelsAcrossY());
  tvView_SetRenderTarget(v, 1, kPreviewTarget);
  tvView_SetRoot(v, 0, kPreviewHolder);
  tvView_SetCamera(v, kPreviewCamera);
  tvView_SetClearDepth(v, 1);
  tvView_SetClearColour(v, 1);
  // A fixed 1024 square seen from 1024 away needs an extent of 512 / 1024 = 0.5 both ways.
  tvObj_SetPosition(kPreviewCameraNode, 512.0f, 512.0f, -1024.0f);
  tvView_SetExtent(v, 0.5f, 0.5f);
  tvPlace_SetWidth(kPreviewFrame, 1024.0f);
  tvPlace_SetHeight(kPreviewFrame, 1024.0f);
  // Object 0 here would be the root: the preview camera node takes the flip, as the pop-up does.
  tvObj_SetScaleY(kPreviewCameraNode, kSnapTargetFlip ? -1.0f : 1.0f);
}

void TogglePreviewHolder() {
  HandlerScope scope(kTogglePreviewHolderId);
  int32_t* b = tvHandler_StateAtLeast(kTogglePreviewHolderId, 1);
  if (!b) return;
  tvObj_Show(kPreviewHolder, b[0] == 0 ? 1.0f : 0.0f);
  // The word is set and not cleared here, so the first call shows the holder and later calls hide
  // it.
  b[0] = 1;
}

// Runs once per update and keeps level, target, duration and time window in the handler's block,
// so a fade is started by changing the target word.
void UpdateScreenFade() {
  HandlerScope scope(kUpdateScreenFadeId);
  int32_t* b = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords);
  if (!b) return;
  auto word = [b](int32_t k) { return std::bit_cast<float>(b[k]); };
  TimeWindow* window = reinterpret_cast<TimeWindow*>(b + kFadeWindow);
  if (tvTween_UpdateWindow(window, word(kFadeLevel), 0.0f, word(kFadeDuration))) {
    const float p = window->progress;
    // Only the alpha changes and the overlay keeps its colour; a progress of 0.5 gives 127.5. At 0
    // the overlay is hidden altogether.
    tvObj_SetImageColour(kFadeOverlay, tvCalc_ColourSetAlpha(tvObj_GetImageColour(kFadeOverlay, 0), p * 255.0f));
    tvObj_Show(kFadeOverlay, p > 0.0f ? 1.0f : 0.0f);
  }
  if (tvGui_ScreenSizeChanged(ScreenRecord(b, kFadeScreen))) {
    tvPlace_SetWidth(kFadeOverlay, tvSettings.canvasWidth);
    tvPlace_SetHeight(kFadeOverlay, tvSettings.canvasHeight);
  }
  // The level moves after the window has used it, so a new target reaches the overlay on the next
  // call.
  b[kFadeLevel] = std::bit_cast<int32_t>(StepToward(word(kFadeLevel), word(kFadeTarget)));
}

// Zero sizes make the split wait for a new activation before it creates a target. The handlers'
// own state blocks are not touched here.
void Snapshot_Reset() {
  g_snapSizes = {};
  RendererHoldWord = 0;
}

const HandlerDecl* Snapshot_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kSnapshotDecls));
  return kSnapshotDecls;
}
