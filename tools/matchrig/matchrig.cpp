/*
 * Stands up one playable hole without the app: it writes a container of sample data, mounts it,
 * builds a handler table from the game's catalogue and drives the engine frame by frame on a fake
 * clock. Start does the set-up in order, from files through tables, views, hole and turn to the
 * state machine; after it, Frame is the single step that Enter, Frames and Gesture go through.
 * Nearly everything it touches is engine globals, so one rig lives at a time and the destructor
 * resets them for the next. State entries, launches and model requests come back through g_rig.
 */
#include "matchrig/matchrig.h"

#include "HOST/clock.h"
#include "HOST/userdefaults.h"
#include "coursewriter/coursewriter.h"
#include "datawriter/datawriter.h"
#include "modelwriter/modelwriter.h"
#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/loadtables.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/match/hudpanels.h"
#include "game/match/matchstates.h"
#include "game/match/matchtree.h"
#include "game/match/netphase.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/defaultclub.h"
#include "game/sim/course.h"
#include "game/sim/flight.h"
#include "game/sim/ground.h"
#include "game/sim/holerun.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "game/sim/surfacephysics.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "game/data/ids.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "particlewriter/particlewriter.h"
#include "render/actor.h"
#include "render/gl.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "render/pick.h"
#include "render/view.h"
#include "screens/catalogue/catalogue.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

namespace matchrig {

namespace {

constexpr int32_t kMainState = 1001, kMatchNetwork = 1031;
constexpr int32_t kFlowFirst = 1002, kFlowLast = 1036;
constexpr int32_t kHoleWinnerWord = 13;  // HoleWinnerIndex, of the result state's block

Rig* g_rig = nullptr;

constexpr int32_t kFlightCamFirst = 2192, kFlightCamLast = 2201;
// A flight camera phase that stands still: it neither moves the camera nor the clock.
void StillPhase(int32_t id, const void*) { HandlerScope scope(id); }

// Stands in for the main state's and the match network's handlers: on create it marks its block as
// a group, and in the other phases it only passes control on to the children.
void RigGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  if (int32_t* w = tvHandler_State(); w && HandlerPhase == kPhaseCreate) w[0] = kStateGroup;
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

void OnLaunch(int32_t kind, const ShotInput& shot, float x, float y, float z);
void OnModelRequest(const char* name, int32_t keep);

// The match-tree states' own handlers, which the path recorder runs after noting an entry.
std::unordered_map<int32_t, HandlerFn> g_recorded;

// The entry is noted before the state's own handler runs, so entries which that handler sets off
// come later in the path.
void RecordingState(int32_t id, const void* params) {
  if (HandlerPhase == kPhaseEnter && g_rig) g_rig->RecordEntry(id);
  const auto own = g_recorded.find(id);
  if (own != g_recorded.end()) own->second(id, params);
}

// The first enabled view whose roots hold the object.
int32_t ViewOf(int32_t object) {
  // Counts down, so when several views hold the object the one with the highest index wins.
  for (int32_t view = kViewCount - 1; view >= 0; --view) {
    const ViewRecord& r = tvViews[view];
    if (!r.enabled) continue;
    for (int32_t root : r.roots) {
      if (root <= 0) continue;
      // Climbs from the object through its parents until it meets this root; a missing object or a
      // parent of 0 or less ends the climb.
      for (int32_t at = object; at > 0;) {
        if (at == root) return view;
        const GuiObject* o = tvGui_Object(at);
        at = o ? o->parent : -1;
      }
    }
  }
  return -1;
}

}  // namespace

// The container's bytes live here and not in Start, so they last as long as the rig and not just
// for the call that mounts them.
struct Rig::Host {
  std::string documents;
  std::vector<uint8_t> container;
  testkit::LogCapture log;
};

// Both players stand on the tee with ball 1, and player 0 starts. Start and SetUpLocalMatch both
// take their players from here.
MatchSetupRecord SetupFixture() {
  MatchSetupRecord r{};
  r.starter = 0;
  for (int32_t n = 0; n < 2; ++n) {
    MatchSetupEntry& e = r.players[n];
    e.start[0] = coursewriter::scene::kTeeX;
    e.start[1] = coursewriter::scene::kTeeY;
    e.start[2] = coursewriter::scene::kTeeZ;
    e.ballId = 1;
  }
  std::strcpy(r.profiles[0].name, "Ann");
  std::strcpy(r.profiles[1].name, "Ben");
  r.profiles[0].level = 7;
  r.profiles[1].level = 9;
  return r;
}

Rig::Rig() : host_(std::make_unique<Host>()) {
  // More than the driver's pool: the sample GUI and the hole's models and collision.
  testkit::InitEngineServices(160u << 20);
  tvStr_CreateHeap();
  tvInput_Init();
  char dir[] = "/tmp/matchrig-XXXXXX";
  // If no directory can be made, documents stays empty, and the destructor then has nothing to
  // remove.
  if (mkdtemp(dir)) host_->documents = dir;
  host::Defaults_Open(host_->documents);
  // The fake clock counts microseconds, and Frame moves it on by 16,667 per step, a sixtieth of a
  // second.
  host::Clock_UseFake(1'000'000);
  // The observers below are plain functions with no context argument, so they find the rig through
  // this pointer.
  g_rig = this;
  tvLaunchObserver = OnLaunch;
  tvMdl_SetRequestObserver(OnModelRequest);
}

// The observers and g_rig go first, so nothing the teardown sets off can be recorded into a rig
// that is going away. The string heap is reset after the engine resets.
Rig::~Rig() {
  tvLaunchObserver = nullptr;
  tvMdl_SetRequestObserver(nullptr);
  g_rig = nullptr;
  g_recorded.clear();
  tvState_Reset();
  if (tvHoleScene.effectActor > 0) linkRemove(tvHoleScene.effectActor);
  tvHoleScene.effectActor = -1;
  tvMdl_Service("KILL", 0);
  tvObj_FreeAllInstances();
  Course_FreeCollision();
  tvHoleScene_Reset();
  tvMatchPlayers_Reset();
  tvMatchRecords_Reset();
  tvMatch = MatchValues{};
  tvMatchNetValues = MatchNetValues{};
  tvAimTarget = {};
  ShotCamera_Reset();
  tvFlight_Reset();
  tvShotPhysics_Reset();
  // A turn's set-up loads a surface's physics; the next rig's first ball change must not
  // take them for its own.
  ResetSurfacePhysicsCache();
  tvGameData_Reset();
  tvLoadTables_Reset();
  tvGui_SetStateTable(nullptr);
  tvXFile_Init();
  host::Clock_UseReal();
  tvStr_ResetHeap();
  if (!host_->documents.empty()) std::filesystem::remove_all(host_->documents);
}

// Call it once the public options such as extraDecls and stillFlightCameras are set, since they
// are read only here. It returns false if the container does not mount, the screen file does not
// load, the hole is not in the tables, or the match container is not active on its child 0 after
// the first frame.
bool Rig::Start() {
  // The files: the sample configuration, the scene hole with its sky and particles.
  tcfwriter::Container c;
  c.AddText("language.txt", datawriter::SampleLanguage());
  c.AddText("mainFile.txt", datawriter::SampleMainFile());
  c.AddText("globals.txt", datawriter::SampleGlobals());
  for (const auto& [name, bytes] : coursewriter::SceneFiles()) c.AddFile("files/" + name, bytes);
  // The ball basket's model, whose nodes place the basket's balls.
  for (const auto& [name, bytes] : modelwriter::BallBasketFolder()) c.AddFile("files/" + name, bytes);
  const std::string sparks = particlewriter::SampleSparkle().Write();
  c.AddText(std::string("files/prt/") + coursewriter::scene::kParticle + ".xml", sparks);
  host_->container = c.Build();
  tvXFile_Init();
  if (!testkit::MountContainer(host_->container)) {
    tvLog_Printf("match rig: the container does not mount");
    return false;
  }

  tvMdlSettings = MdlSettings{};
  tvModel_InitTables();
  const std::span<const HandlerDecl> game = GameCatalogue_Build({});
  decls_.clear();
  for (const HandlerDecl& d : game) {
    if (d.id == kRootStateId) continue;  // the driver's root keeps the frame time
    HandlerDecl copy = d;
    if (d.id == kMainState || d.id == kMatchNetwork) copy.fn = RigGroup;
    if (d.id >= kFlowFirst && d.id <= kFlowLast && d.id != kMatchNetwork) copy.fn = tvState_EmptyHandler;
    if (copy.fn && MatchTreeParent(d.id) != 0) {
      g_recorded[d.id] = copy.fn;
      copy.fn = RecordingState;
    }
    decls_.push_back(copy);
  }
  // Extras are applied last and replace a catalogue entry of the same id whole, recorder included,
  // so a match-tree state overridden here no longer shows up in the path. For equal ids the later
  // one wins, which puts the ten still flight cameras, 2192 to 2201, ahead of the caller's own.
  std::vector<HandlerDecl> extras = extraDecls;
  if (stillFlightCameras)
    for (int32_t id = kFlightCamFirst; id <= kFlightCamLast; ++id) extras.push_back({id, StillPhase, nullptr, 128 * 4});
  for (const HandlerDecl& extra : extras) {
    auto same = std::find_if(decls_.begin(), decls_.end(), [&](const HandlerDecl& d) { return d.id == extra.id; });
    if (same != decls_.end())
      *same = extra;
    else
      decls_.push_back(extra);
  }
  if (!driver_.Load(guiwriter::SampleScreenFile(), decls_, {})) return false;
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvGui_ResolveFileIndices();
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.canvasWidth = kCanvasWidth;
  tvSettings.canvasHeight = kCanvasHeight;
  tvGlScreen.width = kCanvasWidth;
  tvGlScreen.height = kCanvasHeight;
  tvAppState.pixelWidth = static_cast<int32_t>(kCanvasWidth);
  tvAppState.pixelHeight = static_cast<int32_t>(kCanvasHeight);
  tvSceneWords.worldScaleK = kWorldScale;
  tvHoleScene_Reset();
  CurrentActor = -1;
  tvMatchPlayers_Reset();
  tvMatchRecords_Reset();
  tvMatch = MatchValues{};
  tvMatchNetValues = MatchNetValues{};
  InitShotPhysics();
  tvFlight_Reset();

  LoadGameDataTables();
  // The tables must be loaded by now; everything below relies on this hole's row being there.
  const HoleRow* row = kHole < tvGameData.holes.count ? tvGameData.holes.Get(kHole) : nullptr;
  if (!row) {
    tvLog_Printf("match rig: no hole %d in the tables", kHole);
    return false;
  }
  driver_.Create();
  SetupAllViews();
  // State blocks are arrays of 32-bit integers, so the angle is stored as the bit pattern of its
  // float. It has to be written before the fit reads it.
  if (int32_t* fit = tvHandler_StateById(kFitViewsId)) {
    fit[kFitFieldOfView] = std::bit_cast<int32_t>(45.0f);
    FitViewsToCanvas();
  }

  // The hole as the hole run sets it up.
  tvMatch.holeId = kHole;
  RequestHoleModels(kHole);
  SetupHoleScene(kHole);
  for (int32_t root : {guiwriter::holesceneobjects::kSkyRoot, guiwriter::holesceneobjects::kWorldRoot,
                       guiwriter::matchtree::kAimRoot, guiwriter::matchtree::kBallRoot})
    tvObj_Show(root, 1.0f);

  // Two players from the set-up record, the driver in hand.
  tvMatchSetup = SetupFixture();
  tvMatch.bagSource = -1;  // an ordinary match: the default clubs, then the user's own (none)
  SetUpSampleTurn(kDriverSlot);
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  const float* pin = tvPinTarget.geometry.point;
  // The turn's set-up leaves the aim HUD's reticle on the aim, as the default club's choice does.
  for (int32_t k = 0; k < 3; ++k) SetFloat(aimhud::kStateId, aimhud::kReticle + k, tvAimTarget.geometry.point[k]);
  tvObj_SetPosition(guiwriter::cameraobjects::kPin, pin[0], pin[1], pin[2]);
  tvObj_SetPosition(guiwriter::matchtree::kBallMarker, p.position[0], p.position[1], p.position[2]);
  tvObj_SetPosition(guiwriter::matchtree::kAimMarker, tvAimTarget.geometry.point[0], tvAimTarget.geometry.point[1],
                    tvAimTarget.geometry.point[2]);
  const ObjectTransform& pose = tvShotCamera.aimPose;
  tvObj_SetTransform(kShotCameraNode, pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.scale[0],
                     pose.scale[1], pose.scale[2], pose.position[0], pose.position[1], pose.position[2]);

  // Set before the first Frame, so that frame can already run the state tree from the main state.
  driver_.SetBetween([] { tvState_RunFrame(kMainState); });
  tvState_Start(kMainState);
  Frame();
  // The round hides the match HUD as it starts; the hole load shows it again once the hole
  // stands, as the hole here already does.
  tvObj_Show(guiwriter::matchhud::kRootButton, 1.0f);
  // The set-up frame records entries of its own; clearing both lists lets a test see only what
  // happens after Start.
  launches_.clear();
  path_.clear();
  return Active(matchid::kMatchContainer) && Current(matchid::kMatchContainer) == 0;
}

// The switch is only requested here; the frame that follows gives the state machine the chance to
// carry it out.
void Rig::Enter(int32_t id) {
  tvState_RequestSwitch(0, id);
  Frame();
}

// The clock moves first, by at least one step: Frame(3) adds 50,001 microseconds, and Frame(0)
// still adds 16,667 although the driver is handed 0. The script steps after the driver, so it sees
// the finished frame and its input waits for the next one.
void Rig::Frame(int32_t steps) {
  host::Clock_Advance(16'667 * static_cast<int64_t>(std::max(steps, 1)));
  tvView_UpdateAll();
  driver_.Frame(steps);
  if (scripted_) script_.Step();
}

void Rig::Script(std::vector<ScriptedShot> turns) {
  // Read before the move below empties the list. An empty script switches the stepping off.
  scripted_ = !turns.empty();
  script_.SetScript(std::move(turns));
}

// Resets the match values for a two-player game on the same hole. It leaves ball positions and the
// state machine alone, so entering a state is up to the caller.
void Rig::SetUpLocalMatch() {
  MatchValues& m = tvMatch;
  m.holeId = kHole;
  m.tour = static_cast<int32_t>(datawriter::samplematch::kTour);
  m.matchType = 2;
  m.realtimeMatch = m.replayActive = m.localSeat = 0;
  m.tutorialStage = -1;
  m.distanceMode = 0;
  m.holesPlayed = 0;
  m.forfeit = 0;
  m.currentPlayer = m.turnPlayer = 0;
  tvMatchSetup = SetupFixture();
  tvMatchPlayers[0].playerCount = 2;
  for (MatchPlayerRecord& p : tvMatchPlayers) p.holeStrokes = p.holed = 0;
}

float Rig::FadeLevel() { return Float(kUpdateScreenFadeId, kFadeLevel); }
float Rig::FadeTarget() { return Float(kUpdateScreenFadeId, kFadeTarget); }
// A player other than 0 or 1 gives -1, which cannot be taken for a hole with no strokes yet.
int32_t Rig::Strokes(int32_t player) { return player == 0 || player == 1 ? tvMatchPlayers[player].holeStrokes : -1; }
bool Rig::Holed(int32_t player) { return (player == 0 || player == 1) && tvMatchPlayers[player].holed != 0; }
int32_t Rig::HoleWinnerIndex() { return Word(matchid::kMatchResult, kHoleWinnerWord); }

// Measured on the ground plane, leaving height out: a ball 3 and 4 units off along the two axes is
// 5 away. Any other player gives NAN, which fails every ordered comparison.
float Rig::PinDistance(int32_t player) {
  if (player != 0 && player != 1) return NAN;
  const float* pin = tvPinTarget.geometry.point;
  const float* at = tvMatchPlayers[player].position;
  return std::hypot(at[0] - pin[0], at[1] - pin[1]);
}

// Each seat's words lie one stride after the previous seat's, so player 0 reads the base words and
// player 1 those a stride further. The player is not range-checked.
Rig::ChatSlot Rig::Chat(int32_t player) {
  const int32_t at = realtime::kSeatStride * player;
  return {Word(realtime::kMatchUpdate, realtime::kChatIdWord + at), Word(realtime::kMatchUpdate, realtime::kChatTimeWord + at)};
}

void Rig::SetChatSlot(int32_t player, int32_t id, int32_t sendTime) {
  const int32_t at = realtime::kSeatStride * player;
  SetWord(realtime::kMatchUpdate, realtime::kChatIdWord + at, id);
  SetWord(realtime::kMatchUpdate, realtime::kChatTimeWord + at, sendTime);
}

// Must come before Start, which merges extraDecls. Sizes are given in words: a pair {id, 10} asks
// for 40 bytes. A state the catalogue declares with at least that much is left alone; one with a
// smaller block is replaced whole, so it loses its handler as well.
void Rig::DeclareMissingBlocks(std::initializer_list<std::pair<int32_t, int32_t>> blocks) {
  const std::span<const HandlerDecl> game = GameCatalogue_Build({});
  for (const std::pair<int32_t, int32_t>& block : blocks) {
    const int32_t id = block.first;
    const uint32_t bytes = static_cast<uint32_t>(block.second) * 4;
    const bool declared =
        std::any_of(game.begin(), game.end(), [&](const HandlerDecl& d) { return d.id == id && d.stateBytes >= bytes; });
    if (!declared) extraDecls.push_back({id, nullptr, nullptr, bytes});
  }
}

// Start loads the tables, so call this afterwards. The table's count is not raised, so each call
// rewrites the same spare row: with a count of 5 that is row 6, and the rows grow to 7 if needed.
// Balls given a spin this way therefore share the last value set. A side of 0 unlinks the ball
// from the row.
void Rig::SetBallSideSpin(int32_t ball, float side) {
  GameDataTables& g = tvGameData;
  if (ball < 1 || ball >= static_cast<int32_t>(g.balls.rows.size())) return;
  // The first spare row past the table, which the equipment's lookups still reach.
  const int32_t id = g.secondaryAttributes.count + 1;
  if (static_cast<int32_t>(g.secondaryAttributes.rows.size()) <= id) g.secondaryAttributes.rows.resize(static_cast<size_t>(id) + 1);
  SecondaryAttributeRow& r = g.secondaryAttributes.rows[static_cast<size_t>(id)];
  r.attributeEffect = kSideSpinEffect;
  r.surfaceType = kEveryLie;
  r.attributeRating = side;
  g.balls.rows[static_cast<size_t>(ball)].hiddenAttributes[0] = side != 0.0f ? id : 0;
}

void Rig::Frames(int32_t count) {
  for (int32_t i = 0; i < count; ++i) Frame();
}

// Compares the new finger list with the one held since the last call and records only the
// differences, with 2 for a lift, 1 for a move and 0 for a new touch. Fingers are matched by
// index: going from two to one lifts the second at its last place, and moves the first only if its
// position changed.
void Rig::Fingers(const std::vector<Touch>& fingers) {
  auto px = [](const Touch& t) {
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(tvInput_FromCanvasX(t.x)),
                                       static_cast<int32_t>(tvInput_FromCanvasY(t.y)));
  };
  // Lifted fingers first (from the last), then moves, then new ones.
  for (size_t i = held_.size(); i > fingers.size(); --i) {
    const auto [x, y] = px(held_[i - 1]);
    tvInput_RecordTouch(x, y, 2);
  }
  for (size_t i = 0; i < fingers.size() && i < held_.size(); ++i) {
    if (fingers[i].x == held_[i].x && fingers[i].y == held_[i].y) continue;
    const auto [x, y] = px(fingers[i]);
    tvInput_RecordTouch(x, y, 1);
  }
  for (size_t i = held_.size(); i < fingers.size(); ++i) {
    const auto [x, y] = px(fingers[i]);
    tvInput_RecordTouch(x, y, 0);
  }
  held_ = fingers;
}

// Each entry lasts one frame. Fingers in the last entry stay down afterwards, so end with an empty
// entry to lift them.
void Rig::Gesture(const std::vector<std::vector<Touch>>& script) {
  for (const std::vector<Touch>& fingers : script) {
    Fingers(fingers);
    Frame();
  }
}

// Succeeds only if a hit test at the centre also finds the area. When that test fails, x and y may
// already hold the centre, so rely on the result and not on them.
bool Rig::TouchPoint(int32_t area, float* x, float* y) {
  *x = *y = 0;
  const int32_t view = ViewOf(area);
  if (view < 0) return false;
  tvView_UpdateAll();
  if (!TouchAreaCentre(area, view, x, y)) return false;
  return tvView_HitTestElement(*x, *y, area, view) != 0;
}

bool Rig::CanvasPoint(const float world[3], float* x, float* y) {
  // Through the ball view's pick: the canvas point whose ray passes nearest the point.
  const int32_t view = ViewOf(guiwriter::matchtree::kBallMarker);
  if (view < 0) return false;
  tvView_UpdateAll();
  float bestX = 0, bestY = 0, best = 1e30f;
  // Gives the squared distance from the world point to the pick ray, or 1e30 if there is no ray or
  // the point is not in front of its start. With near (0,0,0), far (0,0,10) and the point (3,0,5),
  // t is 50/100 = 0.5 and the result is 9.
  auto miss = [&](float cx, float cy) {
    float nearP[3], farP[3];
    if (!tvView_PickRay(view, cx, cy, nearP, farP)) return 1e30f;
    float d[3], w[3];
    for (int i = 0; i < 3; ++i) d[i] = farP[i] - nearP[i], w[i] = world[i] - nearP[i];
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float t = dd > 0 ? (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd : 0;
    if (t <= 0) return 1e30f;
    float e = 0;
    for (int i = 0; i < 3; ++i) e += (w[i] - d[i] * t) * (w[i] - d[i] * t);
    return e;
  };
  // Goes from coarse to fine: the whole canvas every 32 units, then 32 either side of the best
  // every 4, then 4 either side every 0.5. The window of eight steps spans the previous pass's
  // spacing, so the neighbouring cells are covered. While no ray has counted, the next pass scans
  // the whole canvas again.
  for (float step : {32.0f, 4.0f, 0.5f}) {
    const float x0 = best < 1e30f ? bestX - step * 8 : 0, x1 = best < 1e30f ? bestX + step * 8 : kCanvasWidth;
    const float y0 = best < 1e30f ? bestY - step * 8 : 0, y1 = best < 1e30f ? bestY + step * 8 : kCanvasHeight;
    for (float cy = y0; cy <= y1; cy += step)
      for (float cx = x0; cx <= x1; cx += step)
        if (const float e = miss(cx, cy); e < best) best = e, bestX = cx, bestY = cy;
  }
  *x = bestX, *y = bestY;
  // best is a squared distance, so this asks for a ray within 0.1 world units of the point.
  return best < 1e-2f;
}

// Counts every entry since Start cleared the path, repeats included, and gives 0 when no rig
// exists.
int32_t Rig::Entries(int32_t id) {
  if (!g_rig) return 0;
  const std::vector<int32_t>& path = g_rig->StatePath();
  return static_cast<int32_t>(std::count(path.begin(), path.end(), id));
}

std::vector<std::string> Rig::Log() const { return host_->log.Lines(); }
void Rig::ClearLog() { host_->log.Clear(); }


namespace {
void OnLaunch(int32_t kind, const ShotInput& shot, float x, float y, float z) {
  // The current player is read at the moment of launch, so the record keeps who struck the ball
  // even after the turn moves on.
  if (g_rig) g_rig->RecordLaunch({kind, shot, {x, y, z}, tvMatch.currentPlayer});
}
void OnModelRequest(const char* name, int32_t keep) {
  if (g_rig) g_rig->RecordModelRequest(name, keep);
}
}  // namespace

// ---- HUD probes ----

int32_t Rig::HoldCount(int32_t panel) {
  // A negative word index means the panel has no such word. That reads as 0 here and in
  // OpenRequest, and makes SetOpenRequest do nothing.
  const HudPanelWords w = HudPanel_Words(panel);
  return w.hold >= 0 ? Word(panel, w.hold) : 0;
}

int32_t Rig::OpenRequest(int32_t panel) {
  const HudPanelWords w = HudPanel_Words(panel);
  return w.open >= 0 ? Word(panel, w.open) : 0;
}

void Rig::SetOpenRequest(int32_t panel, int32_t value) {
  const HudPanelWords w = HudPanel_Words(panel);
  if (w.open >= 0) SetWord(panel, w.open, value);
}

int32_t Rig::DisableWord(int32_t button) {
  const int32_t* b = tvButton_Words(button);
  return b ? b[kBtnDisabled] : 0;
}

Rig::PanelTween Rig::Tween(int32_t panel) {
  const HudPanelWords w = HudPanel_Words(panel);
  if (w.tween < 0) return {};
  // The tween is a run of words in the panel's block: two integers at offsets 0 and 1, then floats
  // at 3 and 5.
  return {Word(panel, w.tween), Word(panel, w.tween + 1), Float(panel, w.tween + 3), Float(panel, w.tween + 5)};
}

bool Rig::PanelPosition(int32_t panel, float* x, float* y) {
  const HudPanelRow* r = HudPanel_Row(panel);
  // On failure x and y are left as the caller had them.
  if (!r || r->root <= 0) return false;
  Position(r->root, x, y);
  return true;
}

// Lists the hold counts of all panels first, then the disable words of those that have a button to
// disable. The order follows the panel rows, so two results can be compared element by element.
std::vector<int32_t> Rig::HudCounts() {
  std::vector<int32_t> out;
  for (const HudPanelRow& r : HudPanel_Rows()) out.push_back(HoldCount(r.id));
  for (const HudPanelRow& r : HudPanel_Rows())
    if (r.disableButton > 0) out.push_back(DisableWord(r.disableButton));
  return out;
}

// Folds each byte in by xor and multiply, so the order of rows and bytes counts. Balls and
// secondary attributes are hashed only up to description and icon, so a change from those fields
// on does not show. Rows past a table's count are skipped, which leaves out the spare row
// SetBallSideSpin writes.
uint64_t EquipmentRowsDigest() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  const GameDataTables& g = tvGameData;
  for (int32_t i = 0; i < g.clubData.count; ++i) mix(&g.clubData.rows[i], sizeof(ClubDataRow));
  for (int32_t i = 0; i < g.balls.count; ++i) mix(&g.balls.rows[i], offsetof(BallRow, description));
  for (int32_t i = 0; i < g.secondaryAttributes.count; ++i)
    mix(&g.secondaryAttributes.rows[i], offsetof(SecondaryAttributeRow, icon));
  return h;
}

}  // namespace matchrig
