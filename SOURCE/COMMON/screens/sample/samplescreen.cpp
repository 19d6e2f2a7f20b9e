#include "screens/sample/samplescreen.h"

#include "engine/handler.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/ballgrid.h"
#include "game/match/hudbars.h"
#include "game/match/rewardburst.h"
#include "game/sim/holerun.h"
#include "net/backend/backend.h"
#include "engine/log.h"
#include "screens/catalogue/catalogue.h"
#include "screens/clan/chatrun.h"
#include "screens/inbox/replayrun.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/profile/achievements.h"
#include "gui/appear.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/actor.h"
#include "render/view.h"
#include "scripts/templates/templates.h"
#include "screens/shop/boxcontents.h"
#include "screens/shop/chestrun.h"
#include "screens/shop/equiprun.h"
#include "screens/shop/shoppanels.h"
#include "screens/tournament/tourrun.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {
constexpr int32_t kSampleScreenId = 38138, kSampleScriptId = 38139, kSampleMeshId = 38143;
constexpr int32_t kSampleUnitHolder = 38250;
// The reward burst flies under the effects layer (view 0's third root) to the coin counter.
constexpr int32_t kSampleEffectsLayer = rewardid::kEffectsLayer, kSampleCoinCounter = 27798;
constexpr int32_t kSampleImageSlot = 1, kSamplePanelSlot = 2, kSampleQrTarget = 0x4003, kSampleBackgroundSlot = 4;

// RGBA bytes of a packed 0xRRGGBBAA.
void SamplePut(uint8_t* p, uint32_t rgba) {
  p[0] = static_cast<uint8_t>(rgba >> 24), p[1] = static_cast<uint8_t>(rgba >> 16);
  p[2] = static_cast<uint8_t>(rgba >> 8), p[3] = static_cast<uint8_t>(rgba);
}

void SampleTexture(int32_t slot, int32_t side, uint32_t (*colourAt)(int32_t x, int32_t y, int32_t side)) {
  uint8_t pixels[16 * 16 * 4];
  if (side > 16 || !tvDynTex_Create(slot, side, side, 32, 0)) return;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) SamplePut(pixels + 4 * (y * side + x), colourAt(x, y, side));
  tvGL_UpdateTextureRect(&tvGlDevice, slot, 0, 0, pixels, side, side);
}

// Four quadrants: red, green / blue, white.
uint32_t SampleQuadrants(int32_t x, int32_t y, int32_t side) {
  bool right = x >= side / 2, bottom = y >= side / 2;
  if (!bottom) return right ? 0x00FF00FFu : 0xFF0000FFu;
  return right ? 0xFFFFFFFFu : 0x0000FFFFu;
}

// A blue frame of a quarter of the side around a yellow middle.
uint32_t SamplePanel(int32_t x, int32_t y, int32_t side) {
  int32_t b = side / 4;
  bool border = x < b || y < b || x >= side - b || y >= side - b;
  return border ? 0x2040C0FFu : 0xFFD020FFu;
}

void SampleMesh() {
  const GuiObject* o = tvGui_Object(kSampleMeshId);
  if (!o || o->type != kObjMesh) return;
  tvObj_MeshSetSize(kSampleMeshId, 4, 6);
  for (int32_t v = 0; v < 4; ++v) {
    float right = static_cast<float>(v & 1), bottom = static_cast<float>(v >> 1);
    tvObj_MeshSetVertex(kSampleMeshId, v, right, bottom, kSampleMeshX + right * kSampleMeshSide,
                        kSampleMeshY + bottom * kSampleMeshSide, 0, kSampleMeshColour);
  }
  const int32_t corners[6] = {0, 1, 2, 2, 1, 3};
  for (int32_t i = 0; i < 6; ++i) tvObj_MeshSetIndex(kSampleMeshId, i, corners[i]);
  tvObj_MeshSetRange(kSampleMeshId, 0, 6);
  tvObj_MeshCommit(kSampleMeshId);
}

// The standard button unit, one table: a holder button over a touch area button (standard
// behaviour, click sound 2449 stored for the controllers), a framed panel and a label
// fitted to the area, and a press spring.
constexpr TplButton kSampleUnitHolderButton{kBhvNone, -1};
constexpr TplButton kSampleUnitButton{kBhvStandard, 2449};
constexpr TplElement kSampleUnitFrame{{}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};
constexpr TplElement kSampleUnitLabel{{}, {TplFit::kTextBox, {TplRef::kOwner}, 8, 8, -16, -16}};
constexpr TplPress kSampleUnitSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
constexpr TplRow kSampleUnitRows[] = {
    {0, TplKind::kButton, &kSampleUnitHolderButton, kButtonStateWords},
    {1, TplKind::kButton, &kSampleUnitButton, kButtonStateWords},
    {2, TplKind::kElement, &kSampleUnitFrame, 3},
    {3, TplKind::kElement, &kSampleUnitLabel, 3},
    {4, TplKind::kPress, &kSampleUnitSpring, 4},
};
constexpr TplTable kSampleUnitTable{"sample button unit", {kSampleUnitHolder, 0, 1}, kSampleUnitRows, 5};

// A coin burst from the lower left to the coin counter, once the game clock passes
// kSampleBurstAt: flights take 1.5-3 s of the game clock, so the run's last frame (600
// ticks, 20 s of it) shows the pieces and their sparkles in flight.
void SampleBurst(int32_t* w, const int32_t* root) {
  if (w[3] != 0 || !root || std::bit_cast<float>(root[kRootClock]) < kSampleBurstAt) return;
  w[3] = 1;
  if (!tvGui_Object(kSampleEffectsLayer) || !tvGui_Object(kSampleCoinCounter)) return;
  const int32_t burst = SpawnCoinBurst(kSampleBurstX, kSampleBurstY, kSampleBurstZ, kSampleCoinCounter,
                                       kSampleBurstCoins, 0, kSampleEffectsLayer, 0, kRewardActorRoot, 0);
  if (burst < 0) tvLog_Printf("sample screen: no coin burst");
  else tvLog_Printf("sample screen: coin burst of %d started (actor %d)", kSampleBurstCoins, burst);
}

// The match HUD's top bar and hole banner, run as the match flow would once a hole starts:
// asked open and entered once the player has logged in (a match starts only then), updated
// on every frame after. The phase is the state runtime's word, so it is put back
// for whoever runs next.
void SampleHud(int32_t* w) {
  constexpr int32_t kStates[] = {hudid::kTopBarState, hudid::kHoleBannerState};
  if (w[5] == 0) {
    const int32_t* root = tvHandler_StateWords(kRootStateId) > static_cast<uint32_t>(kRootStarted) ? tvHandler_StateById(kRootStateId) : nullptr;
    if (!root || root[kRootStarted] == 0 || !Startup_UserId()[0]) return;
  }
  const int32_t phase = HandlerPhase;
  if (w[5] == 0) {
    int32_t* bar = tvHandler_StateAtLeast(hudid::kTopBarState, kTopBarWords);
    int32_t* banner = tvHandler_StateAtLeast(hudid::kHoleBannerState, kHudPanelWords);
    if (!bar || !banner) return;
    w[5] = 1;
    bar[kTopBarOpen] = 1;
    banner[kHudOpen] = 1;
    HandlerPhase = kPhaseEnter;
    for (int32_t state : kStates) tvHandler_CallById(state);
    tvLog_Printf("sample screen: match HUD opened (hole banner \"%s\")", tvGameText(hudid::kBannerGameText));
  }
  HandlerPhase = kPhaseUpdate;
  for (int32_t state : kStates) tvHandler_CallById(state);
  HandlerPhase = phase;
}

// The ball drawer (panel 3636 with ball list A), opened with the HUD as the drawer's
// container would on the player's request: the match set-up first gives the player their
// own bag and balls and puts their first owned ball in play, then the drawer grid is
// entered once and updated on every frame after.
constexpr int32_t kSampleDrawer = 3636, kSampleDrawerTitle = 3660, kSampleDrawerTitleText = 977;
void SampleDrawer(int32_t* w) {
  if (w[5] == 0) return;
  const int32_t phase = HandlerPhase;
  if (w[6] == 0) {
    // The player's balls come with the user data, after the login.
    if (tvUserPoll.applied == 0 || !tvGui_Object(kSampleDrawer) || !tvGui_Object(ballgridid::kContainerA) ||
        tvGameData.balls.count < 2)
      return;
    w[6] = 1;
    tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
    tvMatch.realtimeMatch = 0;
    tvMatch.bagSource = -1;
    tvMatch.holesPlayed = 0;
    tvMatchPlayers[0].playerCount = std::max(1, tvMatchPlayers[0].playerCount);
    InitPlayerEquipment();
    if (tvUser.ownedBalls && tvUser.ownedBallCount > 0) EquipBallForPlayer(0, tvUser.ownedBalls[0].ballId);
    tvObj_Show(kSampleDrawer, 1.0f);
    tvObj_SetTextC(kSampleDrawerTitle, tvGameText(kSampleDrawerTitleText));
    // The HUD's spin container scales the panel's body with its tween, so the drawer shows
    // only inside the open spin panel: asked open as the player's taps would ask it.
    if (int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kOpenWord + 1)) spin[hud::kOpenWord] = 1;
    if (int32_t* drawer = tvHandler_StateAtLeast(hud::kBallDrawerContainer, hud::kContainerOpenWord + 1))
      drawer[hud::kContainerOpenWord] = 1;
    HandlerPhase = kPhaseEnter;
    tvHandler_CallById(ballgridid::kGridA);
    const int32_t* grid = tvHandler_StateAtLeast(ballgridid::kGridA, kGridListedCount + 1);
    tvLog_Printf("sample screen: ball drawer opened (%d balls listed, %d owned sets, ball %d in play)",
                 grid ? grid[kGridListedCount] : 0, tvUser.ownedBallCount, tvMatchPlayers[0].selectedBall);
  }
  HandlerPhase = kPhaseUpdate;
  tvHandler_CallById(ballgridid::kGridA);
  HandlerPhase = phase;
}

// Word 0: the textures are made; word 1: the unit's tree is created; word 2: the unit and
// the effects layer are view 0's second and third roots; word 3: the burst is spawned;
// word 4: the league board is asked for; word 5: the HUD's states are entered; word 6:
// the ball drawer is open.
void SampleScript(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  if (w && w[0] == 0) {
    w[0] = 1;
    tvSampleScreen_Setup();
  }
  // The unit runs where its table was installed: both passes once a frame.
  if (w && tvGui_Object(kSampleUnitHolder) && tvHandler_StateWords(kSampleUnitHolder) >= kButtonStateWords) {
    if (w[1] == 0) {
      w[1] = 1;
      tvButton_CreateTree(kSampleUnitHolder, 0, 0, 0, 0, 0);
    }
    // Beside the screen, which the view set-up draws from slot 0. The root state resets
    // every view in its start step and again in its first ordinary step, so the root is
    // set once that is done (and again after a restart, which clears these words).
    const int32_t* root = tvHandler_StateWords(kRootStateId) > static_cast<uint32_t>(kRootStarted) ? tvHandler_StateById(kRootStateId) : nullptr;
    if (w[2] == 0 && (!root || root[kRootStarted] != 0)) {
      w[2] = 1;
      tvView_SetRoot(0, 1, kSampleUnitHolder);
      tvView_SetRoot(0, 2, kSampleEffectsLayer);
    }
    if (w[2] != 0) SampleBurst(w, root);
    tvButton_RunEvent(kSampleUnitHolder, 0);
    tvButton_RunEvent(kSampleUnitHolder, 1);
  }
  if (w) SampleHud(w);
  if (w) SampleDrawer(w);
  // The hole run shows the world behind the HUD: the sample's own screen steps aside.
  if (HoleRun_Active() && tvObj_IsVisible(kSampleScreenId) != 0.0f) tvObj_Show(kSampleScreenId, 0.0f);
  // The sample stands in for the front end: its reply pollers read the replies of the
  // calls that the login sent (the run's new player stays in the tutorial, outside the
  // front end), and the league board is asked for once, as the home screen does.
  tvBackend_RunFrontEndPollers();
  // The club run's scripted upgrade, when its setting is on.
  ClubRun_Step();
  BoxRun_Step();
  ChestRun_Step();
  EquipmentRun_Step();
  ReplayRun_Step();
  ClanChatRun_Step();
  // The tournament run's standings, when its setting is on.
  TournamentRun_Step();
  if (w && w[4] == 0 && tvUser.currentLeague >= 0 && tvUser.currentLeague < tvUser.leagueCount && Startup_UserId()[0]) {
    w[4] = 1;
    RequestLeaderboard(0, tvUser.leagues[tvUser.currentLeague].interval);
  }
  tvHandler_Leave();
}

std::vector<HandlerDecl> g_sampleCatalogue, g_sampleAll;
}  // namespace

void tvSampleScreen_Register() {
  if (tvHandler_Catalogue().count != 0) return;
  g_sampleCatalogue = {{kSampleScriptId, SampleScript, nullptr, 32, nullptr, nullptr, 0}};
  if (!tvTpl_BuildDecls(kSampleUnitTable, g_sampleCatalogue)) tvLog_Printf("sample screen: no button unit");
  const std::span<const HandlerDecl> all = GameCatalogue_Build(g_sampleCatalogue);
  g_sampleAll.assign(all.begin(), all.end());
  Leaderboards_StandInDecls(g_sampleAll);
  Achievements_StandInDecls(g_sampleAll);
  tvHandler_SetCatalogue(g_sampleAll.data(), static_cast<int32_t>(g_sampleAll.size()));
}

void tvSampleScreen_Setup() {
  if (!tvGuiDefinition || tvGuiDefinition->objectCount <= kSampleScriptId) return;
  // The screen draws through view 0, whose square viewport (1,024 pixels, a render target's
  // in the game) leaves a band of a longer screen side: the frame's clear shows the
  // background there.
  for (int32_t k = 0; k < 4; ++k)
    tvGlScreen.clearColour[k] = static_cast<float>((kSampleBackgroundColour >> (24 - 8 * k)) & 0xFFu) / 255.0f;
  SampleTexture(kSampleImageSlot, 4, SampleQuadrants);
  SampleTexture(kSamplePanelSlot, 16, SamplePanel);
  SampleTexture(kSampleBackgroundSlot, 1, [](int32_t, int32_t, int32_t) { return kSampleBackgroundColour; });
  if (tvQR_MakeImage("brassfell", kSampleQrTarget, 4) == 0) tvLog_Printf("sample screen: no QR image");
  SampleMesh();
}

void tvSampleScreen_PointView0() {
  tvView_ResetAll();
  tvView_SetRoot(0, 0, kSampleScreenId);
  tvView_SetClearColour(0, 1);
  tvView_SetClearDepth(0, 1);
}
