/*
 * Runs the gift code screen as a set of handler states that share words in their state blocks. The
 * root fills in the texts and steps the two animation blocks by direct call; the slide-in hands
 * over to the main state, which switches to the slide-out or to the prize reveal. The main state
 * requests the player's code, draws it once no call is pending, and passes scanned text to the
 * server. It steers the animations through their go, camera and flash words, so WriteAnimStart
 * must prepare those blocks before they are stepped. The result messages share one handler that
 * picks its texts by state id.
 */
#include "screens/profile/qr.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "engine/input.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/shots.h"
#include "render/gl.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>

// The QR gifting screen: the player's own gift code as a QR image beside the camera's
// viewfinder; a read code goes to the server, whose answers the gift poller (911) reads.
namespace qrgift {

// The length test comes before the byte at that index is accepted: 128 characters pass, a 129th
// fails at n = 128. Bytes above 0x7E fail whether char is signed or not, since as negative values
// they lie below 0x20. Null and empty texts give false.
bool IsSendableCode(const char* code) {
  if (!code) return false;
  size_t n = 0;
  for (; code[n] != 0; ++n)
    if (n >= static_cast<size_t>(kMaxSentCodeBytes) || code[n] < 0x20 || code[n] > 0x7E) return false;
  return n > 0;
}

QrImage ShowQrCodeImage(const char* text, int32_t object, int32_t pixelsPerModule, int32_t slot) {
  QrImage out;
  // A size of 0 would make the needed width 0 and the texture rectangle empty.
  if (pixelsPerModule < 1) pixelsPerModule = 1;
  const int32_t target = kDynTexIdBase + kQrTextureBase + slot;
  out.modules = tvQR_MakeImage(text, target, pixelsPerModule);
  // Leaving here keeps the object's present image and rectangle.
  if (out.modules <= 0) {
    tvLog_Printf("QR image: no code for a text of %zu bytes", text ? strlen(text) : 0u);
    return out;
  }
  // The same side tvQR_MakeImage chose: the next power of two at or above the code's width.
  const int32_t need = out.modules * pixelsPerModule;
  out.side = 1;
  while (out.side < need) out.side <<= 1;
  // 29 modules at 4 pixels need 116, so the side doubles up to 128 and both maxima become 116 /
  // 128 = 0.90625; the rest of the texture stays outside the object's rectangle.
  out.uMax = out.vMax = static_cast<float>(need) / static_cast<float>(out.side);
  tvObj_SetImage(object, target);
  tvObj_SetImageTexRect(object, 0.0f, 0.0f, out.uMax, out.vMax);
  return out;
}

namespace {
using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kFrontTopBar = 1715, kFrontTabBar = 1716, kFrontCoveredWord = 31;
constexpr int32_t kInboxScreen = 1366, kChestOpening = 1809, kPopupLayer = 1732;
constexpr int32_t kCameraTexture = kDynTexIdBase + 35;
constexpr int32_t kRenewIntervalGlobal = 163;
constexpr float kFallbackRenewSeconds = 60.0f;
constexpr int32_t kCurveSlide = 43, kCurvePop = 39, kCurveBar = 63;
// The screen's halves, message line, viewfinder and code panel.
constexpr int32_t kScreenRoot = 30226, kDimImage = 28007, kUpperHalf = 30301, kLowerHalf = 30367,
                  kMessageBar = 30368, kMessageLine = 30369, kMessageHolder = 30370, kMessageLineText = 30371,
                  kLateHint = 30383, kViewfinderCentre = 30322, kViewfinderFrame = 30325, kNoCamera = 30329,
                  kCameraPreview = 30336, kCodeHolder = 30376;

// ---- Words of the slides (1980, 1988) and messages (1984-1987) ----
enum SlideWord : int32_t { kSlideTime = 10, kSlideDuration = 11, kSlideWindow = 12, kSlideDone = 21, kSlideWords = 22 };
// kMsgSecond holds the server time last counted, kMsgPhase the ring's clock from 0 to 8, and
// kMsgClosed marks that closing has been asked for.
enum MessageWord : int32_t { kMsgSecond = 10, kMsgPhase = 11, kMsgClosed = 12, kMsgWords = 16 };

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
float Dt() { return tvTween_ElapsedTime(); }
// Moves v to the goal from either side without passing it: 0.9 toward 1.0 by 0.25 gives exactly
// 1.0. The step must not be negative.
float Toward(float v, float goal, float step) { return v < goal ? std::min(goal, v + step) : std::max(goal, v - step); }
float Curve(int32_t curve, float t) { return tvObj_EvalAnim(curve, t); }
void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
bool Covered(int32_t panel) { return tvPanel_Transition(panel).covered != 0; }
// Kept between 0 and kGiftCodeCalls, because ReadQrCallPending uses the result as its loop bound
// over kinds. No gift state counts as no calls.
int32_t PendingGiftCalls() {
  const GiftCodeState* s = GiftCodes();
  return s ? std::clamp(s->pendingCount, 0, kGiftCodeCalls) : 0;
}
bool ReadQrCallPending() {
  const GiftCodeState* s = GiftCodes();
  for (int32_t i = 0; s && i < PendingGiftCalls(); ++i)
    if (s->kinds[i] == kGiftKindReadQr) return true;
  return false;
}
// A prize the gift poller wrote into the reveal's block; none without that block.
bool PrizePending() {
  const int32_t* w = Block(kQrPrizeScene, kPrizeBallSet + 1);
  // Ball set 0 counts as a prize; a negative value means none.
  return w && w[kPrizeBallSet] >= 0;
}

// A colour's alpha on a text or an image; other objects are left alone.
void SetAlpha(int32_t id, float alpha) {
  // Alpha runs from 0 to 255 and goes into the top byte, with the lower 24 bits of the colour
  // kept. The clamp comes before the conversion because turning a negative float into an unsigned
  // integer is undefined.
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24;
  GuiObject* o = tvGui_Object(id);
  if (!o) return;
  if (o->type == kObjText) {
    tvObj_SetTextColour(id, (tvObj_Field<uint32_t>(o, objfield::kTextColour) & 0x00FFFFFFu) | a);
  } else if (o->type == kObjImage) {
    tvObj_SetImageColour(id, (tvObj_GetImageColour(id, 0) & 0x00FFFFFFu) | a);
  }
}

// ---- The viewfinder and code panel animations (1996, 1997) ----

struct AnimObjects {
  // The object ids StepAnim works on, so that one timeline drives both the viewfinder and the code
  // panel.
  int32_t scaled, faded, bar, layered;
};
constexpr AnimObjects kViewfinderObjects{30344, 30328, 30347, 30345};
constexpr AnimObjects kCodePanelObjects{30389, 30386, 30392, 30390};
// First words of the time windows in an animation block. The other words lie in the gaps: the play
// time at 9 follows the first window and the go flag at 39 follows the one at 29, so a window may
// take 9 words at most.
constexpr int32_t kAnimWindows[] = {0, 11, 20, 29, 41, 50};

void WriteAnimStart(int32_t id) {
  int32_t* w = Block(id, kAnimWords);
  if (!w) return;
  // Forced together with the time reset, since StepAnim places objects only when a window reports
  // a change.
  for (int32_t at : kAnimWindows) stateblock::Window(w, at)->force = 1;
  SetF(w, kAnimPlayTime, 0.0f);
  SetF(w, kAnimLength, 1.0f);
  w[kAnimGo] = 0;
  w[kAnimFlash] = 0;
  SetF(w, kAnimFlashFade, 0.0f);
  SetF(w, kAnimLineClock, 0.0f);
  SetF(w, kAnimLinePeriod, 4.0f);
}

// One step of either animation: the play time runs forward while the go flag is set and
// back while it is clear; the windows move their objects only when they change.
float StepAnim(int32_t* w, const AnimObjects& o) {
  const float length = F(w, kAnimLength) > 0.0f ? F(w, kAnimLength) : 1.0f;
  const float t = Toward(F(w, kAnimPlayTime), w[kAnimGo] ? length : 0.0f, Dt());
  SetF(w, kAnimPlayTime, t);
  // With the default length of 1 s, the width and the bar open from 0 to 0.25, the height rises
  // from 0.25 to 0.5, the layer value climbs from 1 to 3 between 0.375 and 0.5, then settles to 0
  // by the end. Clearing the go flag runs the same course backward from wherever the time stands.
  TimeWindow* open = stateblock::Window(w, 0);
  if (tvTween_UpdateWindow(open, t, 0.0f, 0.25f)) {
    const float c = Curve(kCurveSlide, open->progress);
    tvObj_SetScaleX(o.scaled, c);
    SetAlpha(o.faded, Lerp(c, 64.0f, 0.0f));
  }
  if (TimeWindow* rise = stateblock::Window(w, 11); tvTween_UpdateWindow(rise, t, 0.25f, 0.25f))
    tvObj_SetScaleY(o.scaled, Lerp(Curve(kCurveSlide, rise->progress), 0.01f, 1.0f));
  if (TimeWindow* bar = stateblock::Window(w, 20); tvTween_UpdateWindow(bar, t, 0.0f, 0.25f)) {
    const float s = Curve(kCurveBar, bar->progress);
    tvObj_SetScale(o.bar, s, s, 1.0f);
    Show(o.bar, s > 0.0f);
  }
  if (TimeWindow* glow = stateblock::Window(w, 41); tvTween_UpdateWindow(glow, t, 0.375f, 0.125f))
    tvObj_SetLayerA(o.layered, 0, Lerp(glow->progress, 1.0f, 3.0f));
  // This window and the glow above write the same layer of the same object; coming last, this one
  // decides the value in a step where both change.
  TimeWindow* settle = stateblock::Window(w, 29);
  if (tvTween_UpdateWindow(settle, t, 0.5f, 0.5f))
    tvObj_SetLayerA(o.layered, 0, Lerp(Curve(kCurvePop, settle->progress), 3.0f, 0.0f));
  return t;
}

void AnimateQrViewfinder(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kAnimWords);
  if (!w) return;
  const float t = StepAnim(w, kViewfinderObjects);
  const float length = F(w, kAnimLength) > 0.0f ? F(w, kAnimLength) : 1.0f;
  // Visible strictly between the two ends of the play time, so hidden both when fully closed and
  // when fully open.
  Show(30343, t > 0.0f && t < length);
  Show(30327, stateblock::Window(w, 29)->progress < 1.0f);
  Show(kNoCamera, w[kAnimCameraGranted] == 0);
  Show(30334, w[kAnimCameraGranted] != 0);
  Show(30337, tvSettings.debugFlag != 0.0f);
  const float dt = Dt();
  if (w[kAnimFlash]) {
    Show(30341, true);
    Show(30338, false);
    // The clock wraps at 0.75 s, which is one full turn: 0.25 s gives 120 degrees.
    SetF(w, kAnimTurn, GetTimeInCycle(F(w, kAnimTurn) + dt, 0.75f));
    tvObj_SetRotZ(30341, F(w, kAnimTurn) / 0.75f * 360.0f);
    // Falls by 2 a second, so the 1.0 that SendScannedCode sets is gone after half a second, while
    // the turning goes on until kAnimFlash is cleared.
    SetF(w, kAnimFlashFade, std::max(0.0f, F(w, kAnimFlashFade) - 2.0f * dt));
    SetAlpha(30340, F(w, kAnimFlashFade) * 255.0f);
  } else {
    Show(30341, false);
    Show(30338, true);
    const float period = F(w, kAnimLinePeriod) > 0.0f ? F(w, kAnimLinePeriod) : 4.0f;
    SetF(w, kAnimLineClock, GetTimeInCycle(F(w, kAnimLineClock) + dt, period));
    // One sine wave per period carries the line half the frame's height to either side of its
    // origin. With a period of 4 s, a clock of 1 s gives sin(pi / 2) = 1, the full distance.
    const float phase = F(w, kAnimLineClock) / period * 2.0f * std::numbers::pi_v<float>;
    tvPlace_SetY(30338, std::sin(phase) * tvPlace_Height(kViewfinderFrame) * 0.5f);
  }
}

void AnimateQrCodePanel(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kAnimWords);
  if (!w) return;
  const float t = StepAnim(w, kCodePanelObjects);
  const float length = F(w, kAnimLength) > 0.0f ? F(w, kAnimLength) : 1.0f;
  // Read after StepAnim, so it reflects this frame's progress; the two objects below swap on the
  // same test and are not shown together.
  const bool settled = stateblock::Window(w, 29)->progress >= 1.0f;
  Show(30388, t > 0.0f && t < length);
  Show(30381, !settled);
  Show(30384, settled);
}

// ---- The root (1979) ----

DynString* MessageText() {
  // The string lives inside the main state's block and must fit the 6 words from 288 up to
  // kMessageTimer at 294. The root owns it: it assigns the text on enter and frees it on exit.
  // Without a block the result is null, which callers test for.
  int32_t* w = Block(kQrGifting, kGiftingWords);
  return w ? reinterpret_cast<DynString*>(&w[kMessageText]) : nullptr;
}

void RunQrGiftingScreen(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    Show(kDimImage, false);
    Show(kScreenRoot, true);
    stateblock::TextIfText(30366, 1471);
    tvObj_SetTextCIfChanged(30321, "?");
    stateblock::TextIfText(30328, 1514);
    stateblock::TextIfText(30382, 1515);
    stateblock::TextIfText(kLateHint, 681);
    stateblock::TextIfText(30331, 1501);
    stateblock::TextIfText(30332, 1495);
    if (DynString* m = MessageText()) tvStr_Assign(m, tvGameText(1474));
    WriteAnimStart(kQrViewfinderAnim);
    WriteAnimStart(kQrCodePanelAnim);
  }
  // Children run before the animations are stepped, so the flags they write count in the same
  // frame, and before the exit branch, so the message string is not yet freed while they run.
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) {
    if (Covered(kQrScreenPanel)) {
      // Written after the children have run, this overrides a go flag the main state set in this
      // frame, and both animations play back while the panel is covered.
      stateblock::SetWord(kQrViewfinderAnim, kAnimGo, 0);
      stateblock::SetWord(kQrCodePanelAnim, kAnimGo, 0);
    }
    tvHandler_CallById(kQrViewfinderAnim);
    tvHandler_CallById(kQrCodePanelAnim);
  }
  if (HandlerPhase == kPhaseExit) {
    Show(kScreenRoot, false);
    if (DynString* m = MessageText()) tvStr_Free(m);
  }
  tvHandler_Leave();
}

// ---- The slides (1980, 1988) ----

void RaiseFrontBars(int32_t by) {
  // A count, not a flag: the slide-in and the main state each add 1 on enter and take it off on
  // exit. During the switch between them the sum comes out right whichever of the two runs first.
  stateblock::AddWord(kFrontTopBar, kFrontCoveredWord, by);
  stateblock::AddWord(kFrontTabBar, kFrontCoveredWord, by);
}

// Offsets are in canvas heights with opposite signs for the halves, 0 being the closed position.
// For a height of 1000, sliding from 1 to 0 with a curve value of 0.25 puts the upper half at -750
// and the lower at 750.
void PlaceHalves(float progress, float from, float to) {
  const float h = tvView_CanvasHeight();
  const float c = Curve(kCurveSlide, progress);
  tvPlace_SetY(kUpperHalf, -h * Lerp(c, from, to));
  tvPlace_SetY(kLowerHalf, h * Lerp(c, from, to));
}

// Steps a slide; true once it has run its whole duration.
bool StepSlide(int32_t* w, float from, float to) {
  const float duration = F(w, kSlideDuration);
  const float t = Toward(F(w, kSlideTime), duration, Dt());
  SetF(w, kSlideTime, t);
  TimeWindow* win = stateblock::Window(w, kSlideWindow);
  if (tvTween_UpdateWindow(win, t, 0.0f, duration)) PlaceHalves(win->progress, from, to);
  return t >= duration;
}

void StartSlide(int32_t* w, float duration) {
  SetF(w, kSlideTime, 0.0f);
  SetF(w, kSlideDuration, duration);
  // Time, window and done word are reset together; a done word left at 1 would let the slide
  // finish without its closing request.
  stateblock::Window(w, kSlideWindow)->force = 1;
  w[kSlideDone] = 0;
}

void RunQrScreenSlideIn(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) {
    RaiseFrontBars(1);
    Show(kUpperHalf, true);
    Show(kLowerHalf, true);
    Show(kLateHint, false);
    // Both go flags are cleared here, so viewfinder and code panel rest at time 0 during the
    // slide, until the main state sets the flags.
    WriteAnimStart(kQrViewfinderAnim);
    WriteAnimStart(kQrCodePanelAnim);
    StartSlide(w, 0.75f);
  }
  // The halves close from beyond the canvas edges (1 canvas height away) to the middle.
  if (HandlerPhase == kPhaseUpdate && StepSlide(w, 1.0f, 0.0f) && !w[kSlideDone]) {
    // StepSlide keeps returning true once the time has reached the duration; this word holds the
    // request to one.
    w[kSlideDone] = 1;
    tvState_RequestSwitch(0, kQrGifting);
  }
  if (HandlerPhase == kPhaseExit) RaiseFrontBars(-1);
  tvHandler_Leave();
}

void RunQrScreenSlideOut(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseEnter) {
    // The screen change is requested at the start of the slide and pop-up 0 at its end, so the new
    // screen has the slide's 0.25 s to come up.
    stateblock::RequestScreen(kInboxScreen);
    Show(kUpperHalf, true);
    Show(kLowerHalf, true);
    Show(kMessageBar, true);
    StartSlide(w, 0.25f);
  }
  if (HandlerPhase == kPhaseUpdate && StepSlide(w, 0.0f, 1.0f) && !w[kSlideDone]) {
    w[kSlideDone] = 1;
    stateblock::RequestPopup(0);
  }
  tvHandler_Leave();
}

// ---- The main state (1981) ----

char* OwnCode(int32_t* w) { return reinterpret_cast<char*>(&w[kOwnCode]); }
// 512 bytes are 128 words, 148 to 275, which end before the message text at 288.
char* ScannedCode(int32_t* w) { return reinterpret_cast<char*>(&w[kScannedCode]); }
size_t ScannedLength(int32_t* w) { return strnlen(ScannedCode(w), kScannedCodeBytes); }

// Two copies have to go: the scanner's, through the call with size 0, and the block's, by zeroing
// its first four bytes. With the block alone emptied, the next update would read the same code
// again.
void ClearScan(int32_t* w) {
  char none[1] = {0};
  Plat_GetScanResult(0, none, 0);
  w[kScannedCode] = 0;
}

const char* Flag(bool on) { return on ? "true" : "false"; }
bool CameraGranted() { return Plat_HasCamera() != 0 && Plat_GetCameraPermission() == 1; }

void OpenScanner(const int32_t* w) {
  Plat_OpenQrScanner(0, F(w, kViewfinder), F(w, kViewfinder + 1), F(w, kViewfinder + 2), F(w, kViewfinder + 3),
                     1500, 265, 1);
}

// kCodeRequested is set only when the call was really sent, so GiftingUpdate does not wait for the
// answer to a request that never went out.
void RequestCode(int32_t* w, bool withCamera) {
  int32_t keep = 0;
  if (withCamera) {
    keep = SetCallData("\"hasCamera\":\"%s\",\"givenCameraPermission\":\"%s\"", Flag(Plat_HasCamera() != 0),
                       Flag(CameraGranted())) ? 1 : 0;
  }
  if (SendGiftCodeCall(1, keep) > 0) w[kCodeRequested] = 1;
  if (withCamera) CloseCallBatch();
}

// A read code: checked, then sent escaped; a code that may not go shows the unknown-code
// notice without a call.
void SendScannedCode(int32_t* w) {
  const char* code = ScannedCode(w);
  if (!IsSendableCode(code)) {
    tvLog_Printf("QR gifting: scanned code of %zu bytes refused (printable ASCII, at most %d)", ScannedLength(w),
                 kMaxSentCodeBytes);
    // Comes after the log line, which still needs the text for its length.
    ClearScan(w);
    stateblock::RequestPopup(kQrGiftUnknown);
    return;
  }
  // Switches the viewfinder from the sweeping line to the turning object, with the flash at full
  // strength.
  stateblock::SetWord(kQrViewfinderAnim, kAnimFlash, 1);
  if (int32_t* a = Block(kQrViewfinderAnim, kAnimWords)) SetF(a, kAnimFlashFade, 1.0f);
  // The permitted characters include quotes and backslashes, which would end or distort the JSON
  // string if they went in as they are.
  const std::string escaped = tvBackend_JsonEscaped(code);
  if (!SetCallData("\"QrCode\":\"%s\",\"hasCamera\":\"%s\",\"givenCameraPermission\":\"%s\"", escaped.c_str(),
                   Flag(Plat_HasCamera() != 0), Flag(CameraGranted()))) {
    ClearScan(w);
    return;
  }
  // A code left in the block marks a scan in progress and keeps UpdateScan from reading another,
  // so it is dropped at once when the call was not sent.
  if (SendGiftCodeCall(kGiftKindReadQr, 1) <= 0) ClearScan(w);
}

void GiftingEnter(int32_t* w) {
  ClearScan(w);
  RaiseFrontBars(1);
  Show(kUpperHalf, true);
  Show(kLowerHalf, true);
  Show(kMessageBar, false);
  Show(kLateHint, false);
  // -1 matches neither 0 nor 1, so the first UpdateCamera sees a change and opens or closes the
  // scanner whatever the permission is.
  w[kScannerOpen] = -1;
  Vec3 centre{};
  tvObj_GetWorldPos(&centre, kViewfinderCentre);
  const float hw = tvPlace_Width(kViewfinderFrame) * 0.5f, hh = tvPlace_Height(kViewfinderFrame) * 0.5f;
  // Lowest x, lowest y, highest x, highest y: the order in which OpenScanner passes these four
  // words. They must be filled before the first update, which may open the scanner.
  SetF(w, kViewfinder, centre.x - hw);
  SetF(w, kViewfinder + 1, centre.y - hh);
  SetF(w, kViewfinder + 2, centre.x + hw);
  SetF(w, kViewfinder + 3, centre.y + hh);
  Show(kCodeHolder, true);
  RequestCode(w, false);
  // The scanner itself opens in the first update, which decides by the permission.
  if (Plat_HasCamera()) {
    Show(kNoCamera, false);
    tvObj_SetImage(kCameraPreview, kCameraTexture);
    // The part of the camera texture that holds the picture.
    tvObj_SetImageTexRect(kCameraPreview, 0.078125f, 0.0f, 0.546875f, 0.46875f);
    Show(kCameraPreview, true);
  }
  Show(kMessageHolder, true);
  if (DynString* m = MessageText()) tvObj_SetTextStr(kMessageLineText, m);
  float interval = stateblock::Global(kRenewIntervalGlobal);
  // The negated comparison also sends a NaN to the fallback. An interval of 0 would ask for a new
  // code as soon as no call was pending.
  if (!(interval > 0.0f)) {
    tvLog_Printf("QR gifting: no renewal interval (global %d), %g s", kRenewIntervalGlobal, kFallbackRenewSeconds);
    interval = kFallbackRenewSeconds;
  }
  SetF(w, kRenewInterval, interval);
  SetF(w, kRenewTimer, 0.0f);
  // Each delay word is followed directly by its target word, and GiftingUpdate relies on that when
  // it steps word toward word + 1. The message timer has no such partner and simply starts at 0.
  for (int32_t word : {kPanelDelay, kMessageDelay, kHintDelay, kMessageTimer}) SetF(w, word, 0.0f);
  SetF(w, kPanelTarget, 0.5f);
  SetF(w, kMessageTarget, 1.0f);
  SetF(w, kHintTarget, 2.0f);
  w[kCodeShown] = w[kHintShown] = 0;
  // A positive period already in the block is kept.
  if (w[kMessagePeriod] <= 0) w[kMessagePeriod] = 3;
}

void UpdateCamera(int32_t* w) {
  // With a camera, permission 0 opens the scanner but keeps the viewfinder closed, 1 opens both,
  // and 2 closes the scanner while the viewfinder opens with its no-camera object. A device
  // without a camera is treated like 2.
  const bool camera = Plat_HasCamera() != 0;
  const int32_t permission = Plat_GetCameraPermission();
  stateblock::SetWord(kQrViewfinderAnim, kAnimGo, permission != 0 || !camera ? 1 : 0);
  stateblock::SetWord(kQrViewfinderAnim, kAnimCameraGranted, camera && permission == 1 ? 1 : 0);
  const int32_t usable = camera && permission != 2 ? 1 : 0;
  // Acts on changes only; otherwise the scanner would be opened or closed again in each frame.
  if (usable == w[kScannerOpen]) return;
  if (usable) OpenScanner(w);
  else Plat_CloseQrScanner(0);
  w[kScannerOpen] = usable;
  if (GiftCodeState* s = GiftCodes()) s->failed = 0;
}

void UpdateTimers(int32_t* w, bool covered) {
  const float dt = Dt();
  const float period = static_cast<float>(w[kMessagePeriod] > 0 ? w[kMessagePeriod] : 3);
  // Both timers stand still once the message period has passed. As the message timer is not reset
  // while the chest opening is active, the renewal waits for that state to end as well.
  if (F(w, kMessageTimer) < period) {
    SetF(w, kRenewTimer, F(w, kRenewTimer) + dt);
    SetF(w, kMessageTimer, F(w, kMessageTimer) + dt);
  }
  if (F(w, kMessageTimer) > period && !tvState_IsActive(kChestOpening)) {
    SetF(w, kMessageTimer, 0.0f);
    if (DynString* m = MessageText()) tvObj_SetTextStr(kMessageLineText, m);
  }
  // An overdue renewal keeps its timer value, so it goes out in the first update with no call
  // pending and the panel uncovered.
  if (F(w, kRenewTimer) > F(w, kRenewInterval) && PendingGiftCalls() == 0 && !covered) {
    RequestCode(w, true);
    SetF(w, kRenewTimer, 0.0f);
  }
}

void UpdateScan(int32_t* w, bool covered) {
  if (w[kScannerOpen] != 1 || covered) return;
  if (ScannedLength(w) >= 2) {
    // A sent code whose answer named no prize and no error: the next code may be read.
    if (!ReadQrCallPending()) ClearScan(w);
    return;
  }
  // Read into a zeroed buffer whose last byte is then forced to NUL, so the text copied to the
  // block ends within its 512 bytes.
  char read[kScannedCodeBytes] = {};
  if (!Plat_GetScanResult(0, read, sizeof read)) return;
  read[kScannedCodeBytes - 1] = 0;
  memcpy(ScannedCode(w), read, kScannedCodeBytes);
  if (ScannedLength(w) < 2) return;  // read again next frame
  // One pending call, such as a renewal of the own code, does not hold up a scan; two or more do.
  if (PendingGiftCalls() > 1) {
    w[kScannedCode] = 0;  // the scanner keeps it: read again once the calls have answered
    return;
  }
  SendScannedCode(w);
}

void GiftingUpdate(int32_t* w) {
  UpdateCamera(w);
  const bool covered = Covered(kQrScreenPanel);
  // The first match wins: a prize goes before the close button, and close before help. Timers and
  // scanning run when none of them applies, while the delays at the end advance in any case.
  if (PrizePending()) {
    tvState_RequestSwitch(0, kQrPrizeAnimation);
  } else if (Clicked(kCloseButton)) {
    tvState_RequestSwitch(0, kQrScreenSlideOut);
  } else if (Clicked(kHelpButton)) {
    OpenSupportFaq(68, "ball-gifting", 0);
  } else if (!(tvSettings.debugFlag != 0.0f && tvTouch.began != 0.0f && tvTouchFrame.count >= 2)) {
    // Waits until no call is pending, then clears the request word, so the code is drawn once per
    // request.
    if (w[kCodeRequested] && PendingGiftCalls() == 0) {
      w[kCodeShown] = 1;
      w[kCodeRequested] = 0;
      // Words 15 to 143 are 516 bytes; the 517th stays zero and ends the text even when the words
      // are full.
      char code[kCodeReceived * 4 - kOwnCode * 4 + 1] = {};
      memcpy(code, OwnCode(w), sizeof code - 1);
      ShowQrCodeImage(code, kOwnCodeImage, kOwnCodeModule, kOwnCodeSlot);
    }
    UpdateTimers(w, covered);
    UpdateScan(w, covered);
  }
  if (F(w, kMessageDelay) >= 1.0f) {
    Show(kMessageBar, true);
    // The message timer restarts at 0 with each text, so the line pops in over the first 0.5 s and
    // then holds its scale: at 0.1 s the curve is read at 0.2.
    const float pop = Curve(kCurvePop, std::min(F(w, kMessageTimer) / 0.5f, 1.0f));
    tvObj_SetScale(kMessageLine, pop, pop, 1.0f);
  }
  if (w[kCodeShown] && F(w, kPanelDelay) >= 0.5f) stateblock::SetWord(kQrCodePanelAnim, kAnimGo, 1);
  // Tested after the line above may have set the go flag, so a code that becomes ready in this
  // frame keeps the hint away.
  if (stateblock::Word(kQrCodePanelAnim, kAnimGo) == 0 && F(w, kHintDelay) >= 2.0f && !w[kHintShown]) {
    Show(kLateHint, true);
    w[kHintShown] = 1;
  }
  // Toward stops exactly on the target, which the >= tests above depend on, since their limits
  // equal the targets 0.5, 1 and 2.
  for (int32_t word : {kPanelDelay, kMessageDelay, kHintDelay})
    SetF(w, word, Toward(F(w, word), F(w, word + 1), Dt()));
}

void RunQrGifting(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  // Replies are taken in before the update, so a code or prize they bring is acted on in the same
  // frame.
  if (HandlerPhase != kPhaseCreate) PollGiftCodeReplies();
  if (HandlerPhase == kPhaseEnter) GiftingEnter(w);
  if (HandlerPhase == kPhaseUpdate) GiftingUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    RaiseFrontBars(-1);
    for (int32_t o : {kUpperHalf, kLowerHalf, kMessageBar}) Show(o, false);
    ClearScan(w);
    Plat_CloseQrScanner(0);
    w[kScannerOpen] = 0;
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// Fills the words for which zero is no fit start: a scanner word of 0 would already read as
// closed.
void GiftingDefaults(int32_t* w) {
  w[kMessagePeriod] = 3;
  w[kScannerOpen] = -1;
}

// ---- The result messages (1984-1987) ----

struct MessageRow {
  int32_t id, title, body;
  float bodyHeight;
};
constexpr MessageRow kMessages[] = {
    {kQrGiftClaimed, 1539, 1478, 472.0f},
    {kQrGiftUnknown, 1540, 1479, 472.0f},
    {kQrGiftWait, 1543, 1541, 322.0f},
    {kQrGiftError, 268, 1499, 472.0f},
};
constexpr int32_t kMessagePanelRoot = 30399, kMessageFrame = 30402, kMessageHolderObj = 30401,
                  kMessageButtonLabel = 30428;
constexpr uint32_t kRingColour = 0xA0FFFFFFu;

// Returns 0 when nothing matches, which callers treat as no object. The guard ends the walk after
// 64 siblings even if the links form a loop.
int32_t FirstChildOfType(int32_t parent, uint8_t type) {
  const GuiObject* p = tvGui_Object(parent);
  int32_t guard = 0;
  for (int32_t c = p ? p->firstChild : -1; c > 0 && guard < 64; ++guard) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) break;
    if (o->type == type) return c;
    c = o->nextSibling;
  }
  return 0;
}

// Goes negative once the wait is over: the countdown clamps it to 0, and the message closes itself
// below 1.
int32_t WaitLeft() {
  const GiftCodeState* s = GiftCodes();
  return s ? s->waitEnd - GetServerTime() : 0;
}

void ShowCountdown() {
  const int32_t text = FirstChildOfType(kCountdown, kObjText);
  if (!text) return;
  tvObj_SetTextC(text, FormatDurationText(std::max(WaitLeft(), 0), 3));
  // The layout must be renewed before the width is read, or the new text would be centred by the
  // old one's width. A width of 100 gives x = -38.
  tvObj_RelayoutText(text);
  tvPlace_SetX(text, -(tvText_LaidOutWidth(text) - 24.0f) / 2.0f);
}

void DrawRing(float phase) {
  const int32_t mesh = FirstChildOfType(kCountdown, kObjMesh);
  if (!mesh) return;
  // Scales the 8 s cycle to 0 to 2. In the first half the arc grows from 180 degrees; in the
  // second its start moves on while its length shrinks, so the far end stays at 540. Phase 2 gives
  // a length of 180 from 180, phase 6 a length of 180 from 360.
  const float p = GetTimeInCycle(phase, 8.0f) * 0.25f;
  if (p < 1.0f) BuildDashedArcMesh(mesh, 180.0f, p * 360.0f, 11.25f, 1, 0.0f, 24.0f, kRingColour, kRingColour);
  else BuildDashedArcMesh(mesh, 180.0f + (p - 1.0f) * 360.0f, (2.0f - p) * 360.0f, 11.25f, 1, 0.0f, 24.0f,
                          kRingColour, kRingColour);
}

void RunQrGiftMessage(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const MessageRow* row = nullptr;
  for (const MessageRow& r : kMessages)
    if (r.id == id) row = &r;
  const bool wait = id == kQrGiftWait;
  if (HandlerPhase == kPhaseEnter && row) {
    Show(kMessagePanelRoot, true);
    tvPlace_SetHeight(kMessageFrame, 910.0f);
    tvPlace_SetY(kMessageHolderObj, -455.0f);
    stateblock::TextIfText(kMessageButtonLabel, 265);
    stateblock::TextIfText(kMessageTitle, row->title);
    if (wait) {
      // The server's name of the other player fills the game text's place; never a format.
      char body[512];
      const GiftCodeState* s = GiftCodes();
      tvStr_Format(std::span<char>(body), tvGameText(row->body), s ? tvStr_Text(&s->otherName) : "");
      tvObj_SetTextCIfChanged(kMessageBody, body);
    } else {
      stateblock::TextIfText(kMessageBody, row->body);
    }
    tvPlace_SetHeight(kMessageBody, row->bodyHeight);
    Show(kCountdown, wait);
    w[kMsgSecond] = GetServerTime();
    SetF(w, kMsgPhase, 0.0f);
    w[kMsgClosed] = 0;
    if (wait) ShowCountdown();
  }
  if (HandlerPhase == kPhaseUpdate && !w[kMsgClosed]) {
    if (Clicked(kMessageClose)) {
      // Once set, this skips the whole update branch, so the transition count is lowered once even
      // if the click and the end of the wait fall close together.
      w[kMsgClosed] = 1;
      LowerScreenTransitionCounts(kPopupLayer, 1);
    } else if (wait) {
      float phase = F(w, kMsgPhase) + Dt();
      // The text is rewritten when the server's second changes, and the phase is rounded to keep
      // the ring in step with it: 3.97 becomes 4.
      if (GetServerTime() != w[kMsgSecond]) {
        w[kMsgSecond] = GetServerTime();
        phase = std::round(phase);
        ShowCountdown();
      }
      SetF(w, kMsgPhase, GetTimeInCycle(phase, 8.0f));
      DrawRing(F(w, kMsgPhase));
      // A wait that runs out while the panel is still opening is held until the panel is fully
      // open.
      if (WaitLeft() < 1 && tvPanel_Transition(kQrMessagePanel).state == kTweenOpen) {
        w[kMsgClosed] = 1;
        LowerScreenTransitionCounts(kPopupLayer, 1);
      }
    }
  }
  if (HandlerPhase == kPhaseExit) Show(kMessagePanelRoot, false);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}

// ---- Panels ----

void MessagePanelHook(const PanelRow&, int32_t*, int32_t phase) {
  // The turning object stays on while the message is up; when its panel exits, the viewfinder goes
  // back to the sweeping line.
  if (phase == kPhaseExit) stateblock::SetWord(kQrViewfinderAnim, kAnimFlash, 0);
}

constexpr PanelRow kQrPanels[] = {
    {kQrScreenPanel, kPopupLayer, 0.0f, 0.25f, PanelMotion::kNone, kPanelCurveFade, {0}, 0, 0, 0, PanelDim::kLayer0,
     30228, {{kScreenRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {kQrMessagePanel, kPopupLayer, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {30400}, 0, 0, 0,
     PanelDim::kNone, 0, {{kMessagePanelRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, MessagePanelHook,
     kPanelWords},
};

// Block sizes are in bytes, four to a word, so a word added to one of the enums must stay below
// its closing count.
const HandlerDecl kQrStates[] = {
    {kQrGiftingScreen, RunQrGiftingScreen, nullptr, 12 * 4},
    {kQrScreenSlideIn, RunQrScreenSlideIn, nullptr, kSlideWords * 4},
    {kQrGifting, RunQrGifting, nullptr, kGiftingWords * 4, GiftingDefaults},
    {kQrGiftClaimed, RunQrGiftMessage, nullptr, kMsgWords * 4},
    {kQrGiftUnknown, RunQrGiftMessage, nullptr, kMsgWords * 4},
    {kQrGiftWait, RunQrGiftMessage, nullptr, kMsgWords * 4},
    {kQrGiftError, RunQrGiftMessage, nullptr, kMsgWords * 4},
    {kQrScreenSlideOut, RunQrScreenSlideOut, nullptr, kSlideWords * 4},
    {kQrViewfinderAnim, AnimateQrViewfinder, nullptr, kAnimWords * 4},
    {kQrCodePanelAnim, AnimateQrCodePanel, nullptr, kAnimWords * 4},
    // The buttons the states read and the panels' roots whose input the panels block.
    {kScreenRoot, nullptr, nullptr, kButtonStateWords * 4},
    {kCloseButton, nullptr, nullptr, kButtonStateWords * 4},
    {kHelpButton, nullptr, nullptr, kButtonStateWords * 4},
    {kMessagePanelRoot, nullptr, nullptr, kButtonStateWords * 4},
    {kMessageClose, nullptr, nullptr, kButtonStateWords * 4},
};
}  // namespace
}  // namespace qrgift

void QrGifting_Decls(std::vector<HandlerDecl>& out) {
  tvPanel_BuildDecls("QR gifting", qrgift::kQrPanels, out);
  // Inserted at the end, which leaves the declarations already in the list in place.
  out.insert(out.end(), std::begin(qrgift::kQrStates), std::end(qrgift::kQrStates));
}
