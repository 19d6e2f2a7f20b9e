/*
 * Loads a GUI definition together with a handler table into the engine and plays frames and
 * touches on it. Load installs the caller's declarations plus the few the driver adds, Create runs
 * the start pass, and Frame advances input, hit testing and the button trees in a fixed order.
 * Down, Move and Up only record touches for a following Frame to process; Tap, Hold and Drag
 * combine the two. The engine state is global, so Unload resets it before each load and on
 * destruction.
 */
#include "blockfix/driver.h"

#include "scripts/templates/templates.h"

#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/input.h"
#include "engine/log.h"
#include "gui/touchtracker.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "render/gl.h"
#include "render/pick.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <set>

namespace blockfix {

namespace {

// The canvas the pick maps touches onto: large enough for any screen's layout.
constexpr float kDriverCanvasW = 2048, kDriverCanvasH = 1536;
constexpr float kDriverTick = 1.0f / 60.0f;
constexpr int32_t kDriverRootWords = 4;

// Does nothing but enter and leave, so the root's words keep the clock and frame time that Frame
// writes into them.
void DriverRootState(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

}  // namespace

void ButtonDefaults(int32_t* block) { block[kBtnChanged] = 1; }
void ElementDefaults(int32_t* block) { block[kCtlBecameShown] = 1; }

// The expected block starts zeroed, takes defaults and then defaultsAt, and is compared word by
// word with the live one. The first mismatch is returned; an empty string means that none was
// found.
std::string DefaultsDiffer(std::span<const HandlerDecl> decls) {
  for (const HandlerDecl& d : decls) {
    if (d.stateBytes == 0) continue;
    std::vector<int32_t> want(d.stateBytes / 4, 0);
    if (d.defaults) d.defaults(want.data());
    if (d.defaultsAt) d.defaultsAt(want.data(), d.id, d.defaultsData);
    const int32_t* have = Driver::Words(d.id);
    if (!have) return "no block for " + std::to_string(d.id);
    for (size_t w = 0; w < want.size(); ++w)
      if (have[w] != want[w]) return "id " + std::to_string(d.id) + " word " + std::to_string(w);
  }
  return "";
}

bool AtRest(std::span<const HandlerDecl> decls) {
  for (const HandlerDecl& d : decls) {
    const int32_t* w = Driver::Words(d.id);
    if (!w) return false;
    // A button rests with its changed word at 1, other handlers with the became-shown word at 1;
    // the remaining words must be 0.
    int32_t set = d.fn == tvTpl_Button ? kBtnChanged : kCtlBecameShown;
    for (uint32_t word = 0; word < d.stateBytes / 4; ++word)
      if (w[word] != (static_cast<int32_t>(word) == set ? 1 : 0)) return false;
  }
  return true;
}

Driver::Driver() {
  testkit::InitEngineServices(32u << 20);
  tvInput_Init();
}

Driver::~Driver() { Unload(); }

void Driver::Unload() {
  tvInput_ClearTouches();
  tvInput_Update();
  tvInput_Update();
  tvView_ResetAll();
  tvGlScreen = GlScreen{};
  tvPick = PickState{};
  tvFrame.pickedObject = 0;
  tvFrame.startFlag = 0;
  tvGui_Unload();
  tvHandler_RemoveTables();
  // Load gave the catalogue the storage of decls_ itself, so it is detached before that vector is
  // cleared or refilled.
  tvHandler_SetCatalogue(nullptr, 0);
  loaded_ = down_ = false;
  tops_.clear();
  decls_.clear();
}

bool Driver::Load(const std::vector<uint8_t>& gui, std::span<const HandlerDecl> decls, std::vector<int32_t> tops) {
  Unload();
  decls_.assign(decls.begin(), decls.end());
  std::set<int32_t> given;
  for (const HandlerDecl& d : decls) given.insert(d.id);
  // An id the caller declared keeps the caller's handler; the driver's own declarations fill only
  // the gaps.
  auto add = [&](const HandlerDecl& d) {
    if (!given.count(d.id)) decls_.push_back(d);
  };
  add({kRootState, DriverRootState, nullptr, kDriverRootWords * 4});
  add({kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4});
  int32_t n = 0;
  const HandlerDecl* scripts = tvBehaviour_Decls(&n);
  for (int32_t i = 0; i < n; ++i) add(scripts[i]);
  // decls_ must be complete by now: another push_back could move the storage whose address is
  // handed over here.
  tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
  tvHandler_InstallTables();
  tvGlobals_SetDefaults();
  // On failure loaded_ stays false from Unload, so Create and Frame return at once.
  if (!testkit::LoadGui(gui)) return false;
  tvGui_AfterLoad();
  tvGlScreen.width = kDriverCanvasW;
  tvGlScreen.height = kDriverCanvasH;
  tvView_ResetAll();
  tops_ = std::move(tops);
  for (size_t slot = 0; slot < tops_.size() && slot < kViewRoots; ++slot)
    tvView_SetRoot(0, static_cast<uint32_t>(slot), tops_[slot]);
  tvView_UpdateAll();
  tvFrame.stepTime = 1;
  frames_ = 0;
  loaded_ = true;
  return true;
}

bool Driver::LoadBlock(std::span<const ObjectRow> rows, std::span<const HandlerDecl> decls, int32_t objectCount,
                       std::span<const std::string> textures) {
  for (const ObjectRow& r : rows) {
    if (r.role == Role::kPlain) continue;
    uint32_t need = r.role == Role::kButton ? kButtonBlockBytes : kElementBlockBytes;
    // A copies value of 0 still means one object. With id 100, copies 3 and stride 36, the ids
    // tested are 100, 136 and 172.
    for (int32_t k = 0; k < std::max(r.copies, 1); ++k) {
      int32_t id = r.id + k * r.stride;
      auto d = std::find_if(decls.begin(), decls.end(), [id](const HandlerDecl& h) { return h.id == id; });
      uint32_t have = d == decls.end() ? 0 : d->stateBytes;
      if (have < need) {
        tvLog_Printf("block fixture: object %d has a state block of %u bytes, the button runtime keeps %u", id, have,
                     need);
        return false;
      }
    }
  }
  guiwriter::Definition gui = Write(rows, objectCount);
  for (const std::string& name : textures) gui.AddTexture(name);
  return Load(gui.Build(), decls, TopButtons(rows));
}

void Driver::Reset() { tvGlobals_SetDefaults(); }

std::string Driver::ResetFromScribbled(std::span<const HandlerDecl> decls) {
  // The pattern is non-zero, so a word that Reset leaves unwritten shows up as a difference even
  // where its default is 0.
  for (const HandlerDecl& d : decls)
    if (int32_t* w = Words(d.id)) std::fill(w, w + d.stateBytes / 4, 0x5A5A5A5A);
  Reset();
  return DefaultsDiffer(decls);
}

void Driver::Create() {
  if (!loaded_) return;
  tvFrame.startFlag = 1.0f;
  tvFrame.stepTime = 1;
  frameTime_ = kDriverTick;
  if (int32_t* root = Words(kRootState)) root[1] = std::bit_cast<int32_t>(frameTime_);
  for (int32_t top : tops_) tvButton_CreateTree(top, 0, 0, 0, 0, 0);
  tvFrame.startFlag = 0.0f;
}

void Driver::Frame(int32_t steps) {
  if (!loaded_) return;
  steps = std::clamp(steps, 1, kMaxSteps);
  tvFrame.stepTime = static_cast<float>(steps);
  frameTime_ = kDriverTick * static_cast<float>(steps);
  if (int32_t* root = Words(kRootState)) {
    // The clock and the frame time are floats kept in integer words, hence the bit casts. Three
    // steps, if kMaxSteps allows them, add 3/60 = 0.05 to the clock.
    root[0] = std::bit_cast<int32_t>(std::bit_cast<float>(root[0]) + frameTime_);
    root[1] = std::bit_cast<int32_t>(frameTime_);
  }
  tvInput_Update();
  tvTouch_HitTest();
  if (Words(kTouchTrackerId)) tvHandler_CallById(kTouchTrackerId);
  // All trees get event 0 before any gets event 1, which lets the between_ hook act at a point
  // where every tree has finished the first pass.
  for (int32_t top : tops_) tvButton_RunEvent(top, 0);
  if (between_) between_();
  for (int32_t top : tops_) tvButton_RunEvent(top, 1);
  // As the game step does: the picked area's touch words hold for one frame only.
  if (tvFrame.pickedObject != 0) tvObj_ClearTouched(tvFrame.pickedObject);
  ++frames_;
}

void Driver::Frames(int32_t count, int32_t steps) {
  for (int32_t i = 0; i < count; ++i) Frame(steps);
}

void Driver::Down(float x, float y) {
  // A second Down first ends the touch in progress, so presses stay paired with releases.
  if (down_) Up();
  tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(x)), static_cast<int32_t>(tvInput_FromCanvasY(y)), 0);
  down_ = true;
  lastX_ = x, lastY_ = y;
}

void Driver::Move(float x, float y) {
  if (!down_) return;
  tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(x)), static_cast<int32_t>(tvInput_FromCanvasY(y)), 1);
  lastX_ = x, lastY_ = y;
}

void Driver::Up() {
  if (!down_) return;
  tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(lastX_)), static_cast<int32_t>(tvInput_FromCanvasY(lastY_)),
                      2);
  down_ = false;
}

void Driver::Centre(int32_t area, float* x, float* y) {
  *x = *y = 0;
  const GuiObject* o = tvGui_Object(area);
  if (!o || o->type != kObjTouch) return;
  // Anchor 1 puts the position at the middle, 2 at the far edge, other values at the near edge:
  // position 100 with size 40 gives a centre of 100, 80 or 120.
  auto edge = [](float at, float size, uint8_t anchor) {
    return anchor == 1 ? at : anchor == 2 ? at - size / 2 : at + size / 2;
  };
  *x = edge(tvObj_Field<float>(o, 68), tvObj_Field<float>(o, 76), tvObj_Field<uint8_t>(o, 84));
  *y = edge(tvObj_Field<float>(o, 72), tvObj_Field<float>(o, 80), tvObj_Field<uint8_t>(o, 85));
}

void Driver::WorldCentre(int32_t area, float* x, float* y) {
  Centre(area, x, y);
  const GuiObject* a = tvGui_Object(area);
  // The walk starts at the parent and adds the position of each transform on the way up, ending at
  // an id of 0 or below or at a missing object.
  for (int32_t at = a ? a->parent : -1; at > 0;) {
    const GuiObject* o = tvGui_Object(at);
    if (!o) break;
    if (o->type == kObjTransform) {
      *x += tvObj_Field<float>(o, objfield::kXformPosition);
      *y += tvObj_Field<float>(o, objfield::kXformPosition + 4);
    }
    at = o->parent;
  }
}

void Driver::Tap(int32_t area, int32_t heldFrames) {
  float x, y;
  WorldCentre(area, &x, &y);
  Down(x, y);
  // At least one frame has to run between press and release, so that the trees are run with the
  // finger down.
  Frames(std::max(heldFrames, 1));
  Up();
  Frame();
}

// The finger is still down on return; the caller lifts it with Up.
void Driver::Hold(int32_t area, int32_t frames) {
  float x, y;
  WorldCentre(area, &x, &y);
  Down(x, y);
  Frames(frames);
}

void Driver::Drag(int32_t area, float dx, float dy, int32_t frames) {
  float x, y;
  WorldCentre(area, &x, &y);
  Down(x, y);
  Frame();
  frames = std::max(frames, 1);
  for (int32_t i = 1; i <= frames; ++i) {
    // The path is split evenly and ends on the full offset: dx 100 over 4 frames moves to 25, 50,
    // 75 and 100. With the press and release frames, a drag takes frames + 2 in all.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    Move(x + dx * t, y + dy * t);
    Frame();
  }
  Up();
  Frame();
}

int32_t* Driver::Words(int32_t id) { return tvHandler_StateById(id); }

// A missing block reads as 0; word must lie inside the block.
float Driver::Float(int32_t id, int32_t word) {
  const int32_t* w = Words(id);
  return w ? std::bit_cast<float>(w[word]) : 0.0f;
}

}  // namespace blockfix
