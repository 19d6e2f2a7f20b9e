#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "blockfix/minigui.h"
#include "engine/handler.h"

// Drives a GUI of buttons and elements as the game's step does, over the engine's own
// button runtime, touch input and pick: load, install the catalogue and its reset, build
// the button trees in a start step, then frames of (frame time, touch, input pass,
// driver callback, update pass). Touches are injected as the platform delivers them and
// reach the touch areas through the engine's pick on view 0.
//
// One driver at a time: it owns the engine's GUI, handler tables, touch input and view 0
// while it lives, and leaves them empty when it goes.
namespace blockfix {

constexpr uint32_t kButtonBlockBytes = 66 * 4;
constexpr uint32_t kElementBlockBytes = 3 * 4;
// The button state block with word 10 (new) = 1, and the element block with word 2
// (appeared) = 1: the defaults the reset gives every button and element.
void ButtonDefaults(int32_t* block);
void ElementDefaults(int32_t* block);
// Whether every declared block holds only those defaults (buttons: the declarations run
// by tvTpl_Button; every other block word 2 = 1), as the reset leaves blocks whose
// templates store nothing else.
bool AtRest(std::span<const HandlerDecl> decls);
// Where a declared block differs from what the reset gives it (zeros, then the
// declaration's defaults, row defaults included): "" when none does, else the first id and
// word that differ.
std::string DefaultsDiffer(std::span<const HandlerDecl> decls);

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Loads the definition with the catalogue (the given declarations, then the root
  // state stand-in, the touch tracker and the behaviour scripts unless the given ones
  // declare them) and runs the reset. tops: the button trees to create and run.
  // False (with a log line from the loader) when the definition is refused.
  bool Load(const std::vector<uint8_t>& gui, std::span<const HandlerDecl> decls, std::vector<int32_t> tops);
  // The block fixture: writes the rows' GUI and loads it with the declarations. A button
  // or element row whose declared block is smaller than the runtime writes (66 words,
  // 3 words) is refused with a log line: the runtime would write into the next block.
  // textures: names for the definition's texture list, for lookups by name.
  bool LoadBlock(std::span<const ObjectRow> rows, std::span<const HandlerDecl> decls, int32_t objectCount = 0,
                 std::span<const std::string> textures = {});

  // The start step: every top tree created (handlers see ElementEvent -1, then each top
  // button runs its first input and update pass).
  void Create();
  // One frame standing for `steps` engine ticks (1..10).
  void Frame(int32_t steps = 1);
  void Frames(int32_t count, int32_t steps = 1);
  // Runs between the input and the update pass of every frame (the game logic's place).
  void SetBetween(std::function<void()> between) { between_ = std::move(between); }
  // The reset alone, as a restart runs it.
  void Reset();
  // Scribbles over every declared block, runs the reset and says where a block is not back
  // to its defaults (DefaultsDiffer): shows each default restored, not merely kept.
  std::string ResetFromScribbled(std::span<const HandlerDecl> decls);

  // Touches, in canvas units; the next frame takes them. A Down while one is down lifts
  // that one first.
  void Down(float x, float y);
  void Move(float x, float y);
  void Up();
  bool IsDown() const { return down_; }
  // Gestures from the centre of a button's touch area where the pick sees it (WorldCentre).
  // Tap and Drag end with the touch up and the frame that sees it; Hold leaves the touch
  // down.
  void Tap(int32_t area, int32_t heldFrames = 1);
  void Hold(int32_t area, int32_t frames);
  void Drag(int32_t area, float dx, float dy, int32_t frames);  // moved evenly over frames
  // The centre of a touch area from its record (anchors honoured).
  static void Centre(int32_t area, float* x, float* y);
  // The same as the pick sees it: moved by the positions of the transform nodes above it
  // (for gestures on areas that move with their rows).
  static void WorldCentre(int32_t area, float* x, float* y);

  // A state block; null for an id without one.
  static int32_t* Words(int32_t id);
  static float Float(int32_t id, int32_t word);
  float FrameTime() const { return frameTime_; }
  int32_t FrameCount() const { return frames_; }
  const std::vector<int32_t>& Tops() const { return tops_; }

 private:
  void Unload();
  std::vector<HandlerDecl> decls_;
  std::vector<int32_t> tops_;
  std::function<void()> between_;
  bool loaded_ = false;
  bool down_ = false;
  float lastX_ = 0, lastY_ = 0;
  float frameTime_ = 0;
  int32_t frames_ = 0;
};

}  // namespace blockfix
