#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blockfix/driver.h"
#include "blockfix/probes.h"
#include "game/data/matchrecords.h"
#include "game/sim/holerun.h"
#include "game/sim/shotinput.h"

// The match rig: the match states driven frame by frame on the sample hole, for every
// match share's tests.
//
//   matchrig::Rig rig;              // engine, sample GUI with the match tree, game catalogue
//   ASSERT_TRUE(rig.Start());       // the hole set up as the hole run does; 2132 idle
//   rig.Enter(2150);                // tvState_RequestSwitch(0, id), then one frame
//   rig.Fingers({{x, y}});          // fingers held (canvas units) from the next frame on
//   rig.Frames(30);
//   rig.Launches();                 // every LaunchShot since ClearLaunches
//   rig.Script({shot, shot});       // turns that play themselves at their aiming
//   rig.StatePath();                // every match state entered, in order
//
// The GUI is guiwriter's sample definition, which holds the match tree (game/match/
// matchtree.h) and the objects the match states address; the catalogue is the game's,
// with the session's own states (the main state, the start-up flow, the match network's
// network work) replaced by plain groups and empty states, and the match states still to
// come standing in as states that run their current sub-state. The hole is the scene hole
// (Hole row 2) on the sample bundle's tables (tools/datawriter), whose bag holds the putter
// (club 1) in slot 0 and the driver (club 2) in slot 1; a case that needs more adds it to
// the loaded tables itself. Both players start from SetupFixture() on the tee, the current
// one with the driver, the aim on the pin and the aiming view set up. The turn's states sit
// under the turn set-up (2141), so entering one of them by id enters the set-up first: it
// stands the players on the course again with the first aim, the default club and the
// aiming view of a turn. A case that wants its own camera, aim or club for a turn sets it
// once the turn is set up (Enter(2141), then the state). One rig at a time.
namespace matchrig {

struct Touch {
  float x, y;
};

// A model request as tvMdl_Request was asked it.
struct ModelRequest {
  std::string name;
  int32_t keep;
  bool operator==(const ModelRequest&) const = default;
};

struct Launch {
  int32_t kind;
  ShotInput input;  // as the flight was simulated
  float target[3];  // as asked for
  int32_t player;   // the current player at the launch
};

// A set-up record for two players on the sample hole: player 0 starts, both on the tee
// with ball 1, names "Ann" and "Ben".
MatchSetupRecord SetupFixture();

constexpr int32_t kHole = 2;           // the scene hole
constexpr int32_t kPutterSlot = 0, kDriverSlot = 1;
constexpr int32_t kPutterClub = 1, kDriverClub = 2;  // the sample's Club rows
constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

class Rig : public blockfix::Probes {
 public:
  Rig();
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // False (with a log line) when the GUI, the tables or the hole do not load.
  bool Start();
  // tvState_RequestSwitch(0, id), then one frame.
  void Enter(int32_t id);
  void Frame(int32_t steps = 1);
  void Frames(int32_t count);
  blockfix::Driver& Driver() { return driver_; }

  // ---- Touches ----
  // The fingers held from the next frame on; {} lifts them all.
  void Fingers(const std::vector<Touch>& fingers);
  // One entry of fingers per frame, each followed by a frame.
  void Gesture(const std::vector<std::vector<Touch>>& script);
  // The canvas point over the centre of a touch area as its view's pick sees it; false
  // when no view shows it.
  static bool TouchPoint(int32_t area, float* x, float* y);
  // A ground point's canvas point through the view of the ball's markers; false behind
  // the camera.
  static bool CanvasPoint(const float world[3], float* x, float* y);

  // ---- Recorder ----
  const std::vector<Launch>& Launches() const { return launches_; }
  void ClearLaunches() { launches_.clear(); }
  // Every model request (loads keep 1, releases keep 0) since ClearModelRequests, in order.
  const std::vector<ModelRequest>& ModelRequests() const { return models_; }
  void ClearModelRequests() { models_.clear(); }
  void RecordModelRequest(const char* name, int32_t keep) { models_.push_back({name ? name : "", keep}); }
  // Handlers that take the place of the catalogue's for the same ids (before Start): a
  // test's stand-ins for the layers above the game.
  std::vector<HandlerDecl> extraDecls;
  // Blocks of layers not built yet (id, words), added to extraDecls where the catalogue
  // does not declare them at that size (before Start).
  void DeclareMissingBlocks(std::initializer_list<std::pair<int32_t, int32_t>> blocks);
  // The flight's camera phases (2192-2201) stand still, so the flight clock stays where a
  // test puts it and a launched ball stays on its spot (before Start).
  bool stillFlightCameras = false;
  // How often a match-tree state was entered since Start (or ClearStatePath).
  static int32_t Entries(int32_t id);
  // Log lines since Start (the catalogue's and the states').
  std::vector<std::string> Log() const;
  void ClearLog();
  // Called by the launch watcher.
  void RecordLaunch(const Launch& launch) { launches_.push_back(launch); }
  // Every match-tree state entered since Start (or ClearStatePath), in the order entered.
  const std::vector<int32_t>& StatePath() const { return path_; }
  void ClearStatePath() { path_.clear(); }
  // Called by the states' recorder.
  void RecordEntry(int32_t id) { path_.push_back(id); }

  // ---- Two scripted players ----
  // From the next frame on, every turn that reaches its aiming plays the script's next shot
  // (game/sim/holerun.h: ScriptedPlayers), so a hole plays without touches; {} stops it.
  void Script(std::vector<ScriptedShot> turns);
  // Shots of the script played so far.
  int32_t ScriptPlayed() const { return script_.Played(); }
  // Sets a local match of the two set-up players up on the scene hole (Tour 1, the
  // sample's Course 1) as a match starts one, player 0 to play; Enter(2137) then plays it.
  static void SetUpLocalMatch();

  // ---- Match probes ----
  // The game view's fade (the screen fade 369): its level now and the level it moves to.
  static float FadeLevel();
  static float FadeTarget();
  static int32_t Strokes(int32_t player);  // on this hole
  static bool Holed(int32_t player);
  static int32_t HoleWinnerIndex();        // word 13 of 2215's block
  // The flat distance from the player's ball to the pin.
  static float PinDistance(int32_t player);
  // A player's outgoing chat slot (words 328/329 + 99 x player of the realtime match
  // update 843): the message id and its send time in game steps; SetChatSlot writes them as
  // the match sync does with the opponent's.
  struct ChatSlot {
    int32_t id, sendTime;
  };
  static ChatSlot Chat(int32_t player);
  static void SetChatSlot(int32_t player, int32_t id, int32_t sendTime);

  // Gives a ball the equipment effect that allows side spin up to `side` on every lie (a
  // hidden attribute of effect 21), so every shot's modifiers leave that limit; 0 takes it
  // off.
  static void SetBallSideSpin(int32_t ball, float side);
  static constexpr int32_t kSideSpinEffect = 21, kEveryLie = 1;

  // ---- HUD probes (game/match/hudpanels.h; 0 for an id that is no HUD panel) ----
  // A panel's hold count and open request, by its layout.
  static int32_t HoldCount(int32_t panel);
  static int32_t OpenRequest(int32_t panel);
  static void SetOpenRequest(int32_t panel, int32_t value);
  // The disable word of a button (word 2 of its button state).
  static int32_t DisableWord(int32_t button);
  struct PanelTween {
    int32_t target = 0, state = 0;
    float position = 0, progress = 0;
  };
  static PanelTween Tween(int32_t panel);
  // Where the panel's root shows (its world position); false for a panel without a root.
  static bool PanelPosition(int32_t panel, float* x, float* y);
  // Every HUD row's hold count, then the disable word of every button a row disables while
  // it closes, in table order: a match that raises and lowers them in pairs gives the same
  // list at its end as at its start.
  static std::vector<int32_t> HudCounts();

  // ---- Probes: Word, Float, SetWord, SetFloat, Active, Current, Shown, Text, Alpha, Position, Scale ----

 private:
  struct Host;
  std::unique_ptr<Host> host_;
  blockfix::Driver driver_;
  std::vector<HandlerDecl> decls_;
  std::vector<Launch> launches_;
  std::vector<ModelRequest> models_;
  std::vector<Touch> held_;
  std::vector<int32_t> path_;
  ScriptedPlayers script_;
  bool scripted_ = false;
};

// A digest of the equipment rows (ClubData, Ball up to its texts, SecondaryAttribute up to
// its icon): a stored shot's replay writes only the spare rows past them.
uint64_t EquipmentRowsDigest();

}  // namespace matchrig
