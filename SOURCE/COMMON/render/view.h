#pragma once
#include <cstdint>

#include "engine/maths.h"

// The 32 render views: what each draws (eight root objects), from where (a camera object
// or the default 2D camera), with which projection, into which viewport and target.
// Handlers configure them through the tvView_ built-ins; the frame step updates their
// matrices (tvView_UpdateAll) and draws them (tvGui_Draw). Main thread only.

constexpr int32_t kViewCount = 32;
constexpr int32_t kViewRoots = 8;

// 133 32-bit words; the word numbers are the ones handlers and the renderer agree on.
struct ViewRecord {
  int32_t toTarget;          // 0
  int32_t targetId;          // 1: 0x4000 | slot
  float altCamera[16];       // 2..17
  int32_t altCameraOn;       // 18
  int32_t enabled;           // 19
  float hidden;              // 20: non-zero skips the view
  int32_t spare21[4];        // 21..24
  int32_t roots[kViewRoots]; // 25..32
  int32_t depthMode;         // 33
  int32_t clearDepth;        // 34
  int32_t clearColour;       // 35
  int32_t word36;            // 36
  int32_t word37;            // 37: rotated reflection
  int32_t afterDraw;         // 38
  int32_t readbackSlot;      // 39
  int32_t camera;            // 40: camera object, 0 = the default 2D camera
  float nearZ, farZ;         // 41, 42
  float cameraMatrix[16];    // 43..58
  float viewMatrix[16];      // 59..74
  int32_t ortho;             // 75
  int32_t noCull;            // 76
  float orthoScale;          // 77
  float extentX, extentY;    // 78, 79
  float viewport[4];         // 80..83: x, y, width, height; all 0 = the screen
  float effExtentX, effExtentY;  // 84, 85
  float projection[16];      // 86..101
  int32_t speedProbe;        // 102
  float lensShiftX, lensShiftY;  // 103, 104
  int32_t layerFilter, layer;    // 105, 106
  int32_t word107;           // 107
  int32_t filterMarker;      // 108: -1 once the texture pass skipped the view
  float planes[6][4];        // 109..132: a, b, c, d; inside when a x + b y + c z + d <= 0
};
static_assert(sizeof(ViewRecord) == 133 * 4);

extern ViewRecord tvViews[kViewCount];
// The view being set up or drawn, -1 outside the passes.
extern int32_t tvViewCurrent;

// What camera-facing quads (particles) turn by in the view being drawn: its camera's
// world matrix, that matrix's inverse, and the heading matrix (the identity turned about
// z against the camera's heading, also the render state's billboard).
struct CameraFacingMatrices {
  Mat44 camera;
  Mat44 inverse;  // the identity when the camera matrix has none
  Mat44 heading;
  int32_t view;   // the view they belong to, -1 before any view is drawn
};
extern CameraFacingMatrices tvCameraFacing;
// Fills tvCameraFacing from a view's camera matrix.
void tvView_SetCameraFacing(int32_t view);

// Renderer switches the views read (non-zero = on); nothing in the game sets them yet.
struct ViewSwitches {
  float doubleExtent;      // doubles the extents of views with a camera object
  float depthConvention;   // 0: depth 0..1, else -1..1
  float skipTargetViews;   // views that draw into a target are skipped
  float screenScalePercent;  // the screen viewport grows by 1 + p / 100
};
extern ViewSwitches tvViewSwitches;

// Ground projectors of the render state and the model draw's focus point.
struct Projector {
  float centreX, centreY, size, factors[3];
  int32_t textureSlot;  // -1 none
};
extern Projector tvProjectors[4];
struct FocusPoint {
  float x, y, z, radius;
};
extern FocusPoint tvFocusPoint;
// While non-zero the per-frame refresh of the course terrain detail returns at once (the
// full-screen world snapshot is shown instead of the world).
extern int32_t RendererHoldWord;

// ---- Built-ins (view number first; 32 or more reports RuntimeError 34) ----
void tvView_ResetAll();
void tvView_Copy(uint32_t destination, uint32_t source);
void tvView_SetRenderTarget(uint32_t view, int32_t on, int32_t targetId);
void tvView_SetRoot(uint32_t view, uint32_t slot, int32_t id);
void tvView_SetCamera(uint32_t view, int32_t cameraId);
void tvView_SetDepthMode(uint32_t view, int32_t value);
void tvView_SetClearDepth(uint32_t view, int32_t value);
void tvView_SetClearColour(uint32_t view, int32_t value);
void tvView_SetWord36(uint32_t view, int32_t value);
void tvView_SetWord37(uint32_t view, int32_t value);
void tvView_SetAfterDraw(uint32_t view, int32_t value);
void tvView_SetReadbackSlot(uint32_t view, int32_t value);
void tvView_SetOrtho(uint32_t view, int32_t value);
void tvView_SetNoCull(uint32_t view, int32_t value);
void tvView_SetOrthoScale(uint32_t view, float value);
void tvView_SetDepthRange(uint32_t view, float nearZ, float farZ);
void tvView_SetExtent(uint32_t view, float x, float y);
void tvView_SetLensShift(uint32_t view, float x, float y);
void tvView_SetLayerFilter(uint32_t view, int32_t on, int32_t layer);
void tvView_SetViewport(uint32_t view, float x, float y, float width, float height);
void tvView_SetProjector(uint32_t n, float centreX, float centreY, float size, int32_t textureId, float f1, float f2,
                         float f3);
void tvRender_SetFocusPoint(float x, float y, float z);

// Render targets (dynamic-texture slots 0x4000 + n).
void tvTex_FreeTarget(int32_t targetId);
void tvTex_GetTargetSize(float* out, int32_t targetId);
// The operation a render target runs after all views are drawn, once for each enabled
// view that draws into it with the after-draw flag (null: none).
using TargetAfterDrawFn = void (*)(int32_t view, int32_t targetId);
void tvTex_SetTargetAfterDraw(int32_t targetId, TargetAfterDrawFn op);
// Draws the QR code of text into the target, module x module pixels per module, from the
// top-left corner on white; returns the modules per side (0 on failure).
int32_t tvQR_MakeImage(const char* text, int32_t targetId, int32_t moduleSize);

// GPU speed probe of views with the speed-probe flag: 1,000 draws of a 256-quad mesh per
// frame, timed over an unbroken run of frames.
constexpr int32_t kSpeedProbeRing = 16;
struct SpeedProbeState {
  float measuredSpeed;  // 16,000,000 / the last 16 frame times (us); 0 until measured
  int32_t frames;       // consecutive frames seen
  uint32_t lastFrame;
  int64_t lastMicros;
  int64_t ring[kSpeedProbeRing];
  int32_t ringAt;
  int32_t draws;  // probe draws issued
};
extern SpeedProbeState tvSpeedProbe;
void tvView_SpeedProbe();
// The timing step of the probe for a frame number and clock reading.
void tvView_SpeedProbeTick(uint32_t frame, int64_t micros);
// Frees the probe's mesh (built again by the next probe).
void tvView_ReleaseSpeedProbe();

// ---- Per-frame passes ----
void tvView_UpdateAll();
void tvView_UpdateProjection(int32_t view);
// Draws the views 0..31; with setupOnly only the matrices of the first drawable view are
// loaded.
void tvView_DrawViews(int32_t setupOnly);
void tvView_DrawAll();
void tvView_DrawTree(int32_t id);
// Screen size the views work in (the GL screen, or the canvas before one exists).
float tvView_ScreenWidth();
float tvView_ScreenHeight();
// Canvas size the views show (the engine's canvas, or the screen before one is set).
float tvView_CanvasWidth();
float tvView_CanvasHeight();
// The view's pick ray through canvas point (x, y): two points on the near and far planes
// in world space. False when the view has no usable projection.
bool tvView_PickRay(int32_t view, float x, float y, float nearOut[3], float farOut[3]);
// Canvas point (x, y) as the view shows it, normalised over the view's projection: (-1, -1)
// its top-left corner, (1, 1) its bottom-right. The point goes to screen pixels, into the
// view's viewport, and back to the canvas, so drawing, picking and touches share one
// mapping. False without a canvas or with an empty viewport.
bool tvView_CanvasToView(int32_t view, float x, float y, float* u, float* w);

// The touch ray of canvas point (x, y) in the view, for a hit on object: its start (the
// camera position, or the point on the camera plane in an orthographic view) and a second
// point along it, in world space. 0 when the object's reference matrix has lost its x or y
// extent, or the view, canvas or viewport gives no mapping.
int32_t tvView_ScreenRay(float second[3], float start[3], int32_t view, int32_t object, float x, float y);

// Element hit test through the view's pick ray (render/pick.h has the rest).
int32_t tvView_HitTestElement(float x, float y, int32_t id, int32_t view);

// Pixels of the target being drawn that one unit of a GUI object's plane covers at its local
// point (x, y), through world and the current view's matrices and viewport: the square root
// of the area scale, so a turn leaves it alone. 0 outside a view pass, or where the plane is
// edge-on or behind the camera.
float tvView_DrawnScale(const Mat43* world, float x, float y);
