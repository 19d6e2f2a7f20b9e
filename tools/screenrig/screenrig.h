#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blockfix/driver.h"
#include "blockfix/probes.h"
#include "engine/plat.h"

// The menu-screen rig: real menu states driven frame by frame, for every screen's tests.
//
//   screenrig::Rig rig;                       // engine, fixture GUI, game catalogue, host
//   ASSERT_TRUE(rig.Start());                 // 1001 > 1031 > 1112 > 1114 > 1115 > 1118
//   rig.Push({0, 0, 1, "Server", "tourn"});   // host stand-ins: pushes, long pauses
//   rig.Frame();                              // input pass, state tree, update pass
//   EXPECT_EQ(rig.Word(1112, 13), 1124);      // probes: words, objects
//   EXPECT_EQ(rig.Events(154).size(), 1u);    // recorder: calls and analytics bodies
//
// The GUI is a guiwriter fixture holding the state tree from 1 through 1001 to the menu
// root 1114, the screen host 1112 and the pop-up layer 1732, the screens they switch to
// and the objects they address (ids in FixtureStates / FixtureObjects). The catalogue is
// the game's (GameCatalogue_Build), with the main state and the match network replaced by
// plain groups so that the menus start without the login; states and blocks the catalogue
// does not declare yet get plain stand-ins that run their current sub-state.
// Service calls are read back from the backend's batch texts, so the recorder sees exactly
// what would go out. One rig at a time; it owns the engine's GUI and tables while it lives.
namespace screenrig {

constexpr int64_t kStartUnixTime = 1'700'000'000;

struct Call {
  std::string service;  // "Clan/GetSnapshot"
  std::string data;     // the data object's members, without the braces
};

class Rig : public blockfix::Probes {
 public:
  Rig();
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Loads the fixture, builds the state tree and requests the home screen; runs frames
  // until the menu root is entered. False when the GUI is refused or the root never came.
  bool Start();
  // Set before Start: the reward bursts' objects (templates, curves, glow, sparkle, effects
  // layer) join the fixture, for a bench that flies bursts beside a screen. Their rows take
  // over the fixture's of the same ids (the top bar's coin counter, the tab bar's buttons).
  bool effectObjects = false;
  void Frame(int32_t steps = 1);
  void Frames(int32_t count);
  blockfix::Driver& Driver() { return driver_; }

  // ---- Clock ----
  // The device clock (and so the server time) moves on by whole seconds.
  void AdvanceSeconds(int64_t seconds);
  static int32_t Now();

  // ---- Probes: Word, Float, SetWord, SetFloat, Active, Current, Shown, Text, Alpha, Position, Scale ----

  // ---- Recorder ----
  // The calls queued since the last ClearCalls, oldest first.
  std::vector<Call> Calls() const;
  std::vector<Call> CallsOf(const std::string& service) const;
  // The "Data" bodies of the analytics events of one code.
  std::vector<std::string> Events(int32_t code) const;
  void ClearCalls();

  // ---- Host stand-ins ----
  // Queues a push as the platform does (newest taken first).
  void Push(const PushEntry& push);
  // A stay in the background of this many seconds, through the platform's own steps (which
  // report only pauses over 600 s); the clock moves on by as much.
  void LongPause(int32_t seconds);
  static std::string Stored(const char* key);

  // A widget for the league countdown: a plain object whose block names the text and the
  // layered-material icon after it.
  static constexpr int32_t kLeagueWidget = 28090, kLeagueWidgetText = 28091, kLeagueWidgetIcon = 28092;

  // A texture name the fixture lists (a division ribbon, say).
  static constexpr const char* kRibbonTexture = "tex/rig/ribbon.png";

  // The fixture's state ids (script class 1) and the plain objects it adds.
  static const std::vector<int32_t>& FixtureStates();
  static const std::vector<int32_t>& FixtureObjects();

 private:
  std::vector<Call> AllCalls() const;
  struct Host;
  std::unique_ptr<Host> host_;
  blockfix::Driver driver_;
  std::vector<HandlerDecl> decls_;
  size_t seenCalls_ = 0;
};

}  // namespace screenrig
