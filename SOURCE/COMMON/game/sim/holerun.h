#pragma once
#include <cstdint>
#include <vector>

// The hole-scene run: with "debug.hole_scene = N" in the host settings (never in the shipped
// ones) the root state requests hole N's models, sets its scene up once they are in, puts
// the ball on the tee and the aim on the pin, frames both with the fixed aiming view and
// logs what it set, so a headless run's screenshot shows the hole.
void HoleRun_Step();
// Whether the run is on (its setting read on the first step); the sample screen then
// keeps its background out of the way.
bool HoleRun_Active();
// Forgets the run's progress (a restart, tests).
void HoleRun_Reset();

// The swing run, after the hole run with "debug.swing_run = 1" in the host settings (never
// in the shipped ones): once the match container runs it sets up two players on the tee,
// the first with the bag's driver (slot 1), asks for the turn banner 2150, asks for the
// pre-aim 2165 once the camera rests (2156) as the in-hole turn set-up does, and, when the
// pre-aim or the aiming runs, pulls back and to the right from the swing area 3023 through
// the engine's touch input (holding half-way, when it logs "swing run: mid-pull") and lets
// go. The log shows each match state entered and left, every real launch's shot input (its
// club and spin angle among them) and the flight's end (2191 logs it).
void SwingRun_Step();

// A turn on the sample hole, from the set-up record's two players: their equipment and
// records, each on the ground under its start, player 0 to play with the bag slot's club
// (its attribute values applied), the aim on the pin and the aiming camera framed on both.
// The swing run and the match rig share it.
void SetUpSampleTurn(int32_t slot);
// A set-up record of two players (names first, second) on the hole's tee with the default
// ball; the runs' matches start from it.
void RunSetUpRecord(int32_t hole, const char* first, const char* second);
// What covers the course in a run: the ball drawer and the menus out, the aim views in.
void RunUncoverCourse();
// The middle of a touch area's hits on an 8-unit grid of the canvas, through the view's
// pick; false when nothing of it is hit.
bool TouchAreaCentre(int32_t area, int32_t view, float* x, float* y);

// ---- Scripted players ----
// One turn of a scripted match: the shot that the player whose turn it is plays once the turn
// reaches its aiming. The target lies power of the way from the ball to the aim point (the
// pin, or aim), on the ground; the swing, spins and spin angle are the aiming's inputs that
// the shot input carries.
struct ScriptedShot {
  int32_t slot = -1;  // the bag slot; -1: the putter (slot 0) within its club type's MaxRange, else the driver (slot 1)
  int32_t atPin = 1;  // 0: aim at aim[]
  float aim[2] = {0.0f, 0.0f};
  float power = 1.0f;
  float swing = 0.0f, userSpin = 0.0f, sideSpin = 0.0f, spinAngle = 0.0f;
  bool panelSpin = false;  // true: the shot takes the spin the spin panel chose, not userSpin/sideSpin
  int32_t linger = 0;      // steps the player stands aimed (club and aim set) before playing
};

// Plays a script of turns without touches; Step runs once a frame after the states. Once a
// turn's camera rests (2156) with no aiming open it asks for the pre-aim 2165, as the in-hole
// turn set-up does; once the pre-aim or the aiming of a turn runs it plays the script's next
// shot as the aiming's release does (club, aim, LaunchShot with the release kind, then the
// shot start 2171), after standing aimed for the shot's linger steps. With the script used
// up a turn is left to its clock.
class ScriptedPlayers {
 public:
  void SetScript(std::vector<ScriptedShot> shots);
  // The index of the shot played in this step, -1 none.
  int32_t Step();
  int32_t Played() const { return static_cast<int32_t>(next_); }

 private:
  std::vector<ScriptedShot> shots_;
  size_t next_ = 0;
  bool played_ = false;  // the running turn's shot is played
  int32_t aimed_ = 0;    // steps the running turn's player has stood aimed
};
// The shot's club slot and target for the current player as Step plays it; false when the
// match names no current player.
bool ScriptedShotTarget(const ScriptedShot& shot, int32_t* slot, float target[3]);

// The match run, with "debug.match_run = 1" in the host settings (never in the shipped ones):
// once the match container runs it starts a local match of two scripted players on the scene
// hole (Hole row 2 of Tour 1) by asking for 2137, and plays every turn with ScriptedPlayers
// (each shot at the pin, the club by the distance). A state of the road into the hole that
// does not go on within 10 s is a least form: the run then sets the hole and the players up
// itself, as the swing run does, and asks for the turn banner 2150. The log shows each match
// state entered, each turn ("match run: turn N: player P ... plays ..."), each launch, and,
// once 2215 runs, the hole's winner ("match run: winner ...").
void MatchRun_Step();
