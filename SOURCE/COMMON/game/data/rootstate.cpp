/*
 * Drives the game from one root handler: RootState takes the start path while the engine's start
 * flag is set and the ordinary path otherwise, then calls the preset-ball handler. The start path
 * resets the shared scene words, sets up the views and creates the button trees. An ordinary step
 * first fits the canvas to the screen, because the view maths reads that size; the first one then
 * loads sounds and starts the main state, and later ones run the hole, touches, buttons and main
 * state in turn. Canvas size lives in tvSettings, while insets, sound indices and fit results live
 * in handler state blocks looked up by id. Several of those words hold float bits in int32 storage
 * and need a bit cast on both sides.
 */
#include "game/data/rootstate.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/holesetup.h"
#include "game/data/loadtables.h"
#include "game/data/scriptfns.h"
#include "game/data/shotreplay.h"
#include "game/data/soundpath.h"
#include "gui/texdim.h"
#include "game/sim/ground.h"
#include "game/sim/holerun.h"
#include "game/sim/shotphysics.h"
#include "game/sim/viewsetups.h"
#include "gui/touchtracker.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/env.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "gui/scene.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "engine/str.h"
#include "render/tex.h"
#include "render/view.h"
#include "engine/plat.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {
// Objects the root state addresses (the loading screen 37903-37915, the screen roots).
constexpr int32_t kRootLoadingNotch = 37903, kRootNotchMarker = 37905, kRootNotchBottom = 37907;
constexpr int32_t kRootNotchTopTemplate = 37906, kRootNotchBottomTemplate = 37908;
constexpr int32_t kRootWorldLayer = 2611;
// Button trees: loading screen, match screens, menu screens, with their owner views.
constexpr int32_t kRootTrees[3] = {37915, 3106, 7369};
// Paired by index with kRootTrees: tree 37915 belongs to view 20, 3106 to 13 and 7369 to 16. Keep
// both arrays in the same order.
constexpr int32_t kRootTreeViews[3] = {20, 13, 16};
constexpr float kRootCanvasLong = 1920.0f, kRootCanvasShort = 1080.0f;
constexpr float kRootWorldScaleK = 1.666667f;
constexpr int32_t kRootCourseEnvironmentId = 38246;
constexpr int32_t kRootTerrainParam = 2887, kRootBalls[2] = {2664, 2669}, kRootIdSlot2Object = 824;
constexpr int32_t kRootScreenCentre = 28006;
// Views whose extents follow the canvas, and their camera anchors.
constexpr int32_t kRootCanvasViews[6] = {14, 16, 17, 15, 13, 18};
constexpr int32_t kRootCanvasAnchor = 37891, kRootFarAnchor = 7364, kRootWideAnchor = 38111;
constexpr int32_t kRootShotCamera = 2833, kRootShotLens = 2835, kRootAltCamera = 31, kRootAltLens = 32;
// Button style templates: base, then its two derived variants.
constexpr int32_t kRootStyleBases[5] = {119, 122, 151, 154, 157};
constexpr uint32_t kRootImageColours[4] = {108, 116, 120, 124};  // record offsets of the four colour words

// One inline icon: the object whose picture is used, its size in the markup and the texture
// corners. Only sx is tested for 0, and sy is then replaced along with it.
struct RootIconRow {
  int32_t object;
  int32_t sx, sy;  // 0: twice the object's texture size
  float u1, v1, u2, v2;
};
// The row index is the icon number InlineIconText takes, so reordering rows changes which icon
// callers get. Object 81 appears twice: the second row swaps u1 and u2 and so shows the picture
// mirrored left to right.
constexpr RootIconRow kRootIcons[8] = {
    {80, 128, 128, 0, 0, 1, 1}, {79, 128, 128, 0, 0, 1, 1}, {82, 128, 128, 0, 0, 1, 1}, {85, 0, 0, 0, 0, 1, 1},
    {81, 160, 160, 0, 0, 1, 1}, {81, 160, 160, 1, 0, 0, 1}, {83, 128, 128, 0, 0, 1, 1}, {84, 128, 128, 0, 0, 1, 1},
};
constexpr int32_t kBuildInlineIconsId = 582, kDeriveStylesId = 114, kReplaySavedShotId = 5;

// LoadSoundBank writes bank[slot] without a range check, so a slot must stay within 0 to
// kSoundBankSlots - 1; the last entry, 144, just fits the 145 slots.
struct SoundBankName {
  int32_t slot;
  const char* name;
};
// Slots without an entry carry no sound.
constexpr SoundBankName kSoundBankNames[] = {
    {0, "Dovetane"}, {1, "swing"}, {2, "teeImpact"}, {3, "ballImpact"}, {4, "ballImpact2"}, {5, "ballImpact3"},
    {6, "ballLand"}, {7, "creak"}, {8, "creak2"}, {9, "ambience_day"}, {10, "putted00"}, {11, "putted01"},
    {12, "VO_Albatross"}, {13, "VO_Birdie_1"}, {14, "VO_Birdie_2"}, {15, "VO_Bogey_1"}, {16, "VO_Bogey_2"},
    {17, "VO_DoubleBogey_1"}, {18, "VO_DoubleBogey_2"}, {19, "VO_Eagle_1"}, {20, "VO_Eagle_2"},
    {21, "VO_GreatShot_1"}, {22, "VO_GreatShot_2"}, {23, "VO_GreatShot_3"}, {24, "VO_HoleInOne_1"},
    {25, "VO_HoleInOne_2"}, {26, "VO_NiceOn_1"}, {27, "VO_NiceOn_2"}, {28, "VO_OutOfBounds_1"},
    {29, "VO_OutOfBounds_2"}, {30, "VO_Par_1"}, {31, "VO_Par_2"}, {32, "VO_PerfectShot_1"},
    {33, "VO_PerfectShot_2"}, {34, "VO_TripleBogey_1"}, {35, "VO_TripleBogey_2"},
    {36, "SFX_CrowdAnticipation"}, {37, "SFX_CrowdApplause"}, {38, "SFX_CrowdGasp"}, {39, "SFX_CrowdGroan"},
    {40, "SFX_CrowdLoudCheer_1"}, {41, "SFX_CrowdLoudCheer_2"},
    {42, "button_blip_00"}, {43, "button_blip_01"}, {44, "button_blip_02"}, {45, "button_blip_03"},
    {46, "button_blip_04"}, {47, "button_blip_05"}, {48, "button_blip_06"}, {49, "button_blip_07"},
    {50, "button_blip_08"}, {51, "button_blip_09"}, {52, "button_blip_10"}, {53, "button_select_00"},
    {54, "chipsLand00"}, {55, "chipsLand01"}, {56, "gemsLand00"},
    {57, "ballImpactBunker00"}, {58, "ballImpactFairway00"}, {59, "ballImpactGreen00"},
    {60, "ballImpactHeavyRough00"}, {61, "ballImpactLightRough00"}, {62, "ballImpactWater00"},
    {63, "ballImpactWater01"}, {64, "ballRollingOnFairway00"}, {65, "ballRollingOnGreen00"},
    {66, "ballRollingOnHeavyRough00"}, {67, "ballRollingOnLightRough00"}, {68, "ballRollingOnSand00"},
    {69, "achievement"}, {70, "distanceindicator"}, {71, "ballInHoleFanfare"}, {72, "cardSwitch"},
    {73, "boxSpew"}, {74, "clockTick"}, {75, "outOfTime"}, {76, "trophyCollect"}, {77, "ping"},
    {80, "reveal00"}, {81, "reveal01"}, {82, "reveal02"}, {83, "revealBogey"}, {84, "revealPar"},
    {85, "revealBirdie"}, {86, "revealEagle"}, {90, "chestEnter"},
    {100, "swoosh00"}, {101, "swoosh01"}, {102, "swoosh02"}, {103, "swoosh03"}, {110, "fireworkLaunch00"},
    {111, "fireworkLaunch01"}, {115, "fireworkPop00"}, {120, "upgrade"}, {121, "buttonPress"},
    {122, "buttonRelease"}, {123, "ballImpactPin00"}, {124, "goldenShotRing"}, {125, "camera"},
    {126, "clanPointLand00"}, {127, "clanPointLand01"}, {128, "clanPointLand02"}, {129, "clanShuttersSwipe"},
    {130, "clanShuttersImpact"}, {131, "clanSweep00"}, {132, "clanStab00"}, {133, "clanStab01"},
    {134, "clanPanelSwipe"}, {135, "clanFanfare"}, {136, "clanChampions100"},
    {140, "Boost00"}, {141, "Boost01"}, {142, "Boost02"}, {143, "Boost03"}, {144, "Boost04"},
};

const char* const kRootMainGroup[] = {"files/mdl/coin", "files/tex/cache/menu/timerback.tga",
                                      "files/tex/tileable/timervbuffer.tga", "files/tex/cache/menu/timerfront.tga"};
const char* const kRootOpenBoxGroup[] = {
    "files/tex/cache/general/cardback.tga",         "files/tex/cache/menu/progressbarsmall.tga",
    "files/tex/cache/menu/progressbarsmallfront.tga", "files/tex/cache/menu/gloss.tga",
    "files/tex/cache/menu/panel00hlfinset.tga",     "files/tex/cache/menu/panel00hlfbutton.tga",
    "files/mdl/gem/gem_emi.tga",                    "files/mdl/gem/gem_nol.tga",
    "files/mdl/gem/gemcube.tga",                    "files/tex/cache/menu/leveldiamondback.tga",
    "files/tex/cache/menu/leveldiamondfront.tga",   "files/tex/cache/icons/upgradearrow.tga"};

// Halved on small devices: large menu and chest backgrounds.
const char* const kRootHalvePrefixes[] = {
    "tex/menubackground.tga", "tex/menubacktournament.tga", "tex/cache/icons/store/",
    "MDL/chests/ChestEaster/easter.png", "MDL/chests/ChestRamadan/ramadan.png",
    "MDL/chests/ChestIndependenceDay/4th_of_july_bundle_BG.png", "MDL/chests/ChestLaborDay/labor_Day_BG.png",
    "MDL/chests/ChestTouchdown/Touchdown_BG.png", "MDL/chests/ChestHauntedHills/HauntedHills_BG.png",
    "MDL/chests/ChestCreepyCove/CreepyCove_BG.png", "MDL/chests/", "MDL/balls/"};

// Ring kinds 0-5 as 0xAARRGGBB.
constexpr uint32_t kRootRingColours[6] = {0xFF000000u, 0xFFFFF000u, 0xFFF00000u,
                                          0xFF8080FFu, 0xFF303080u, 0xFFFFFFFFu};
constexpr int32_t kClearSocialCountsId = 503;
constexpr int32_t kRootSocialBadges[3] = {27909, 27913, 27917};

// FormatTexCodeMarkup returns a pointer into one of these buffers, so a text lasts until the next
// call with the same slot. A longer text is cut at 255 characters.
char g_texCodeSlots[10][256];

// Compares without regard to case over the prefix's length. A null name, or one shorter than the
// prefix, does not match.
bool RootHasPrefix(const char* name, const char* prefix) {
  return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// Start-up hooks without work of their own (enter and leave only).
void RootEmptyHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}
void RootEmptyHook(int32_t id) { RootEmptyHandler(id, nullptr); }

void RootClearSocialCounts() {
  HandlerScope scope(kClearSocialCountsId);
  for (int32_t badge : kRootSocialBadges) tvObj_Show(badge, 0.0f);
}

int32_t RootEven(float v) {
  int32_t n = static_cast<int32_t>(std::floor(v + 0.5f));
  return n % 2 ? n + 1 : n;
}

// The shot-replay test runs only with its setting, "engine.shot_replay_test = 1" in the
// host settings (off by default).
void RootReplaySavedShot() {
  HandlerScope scope(kReplaySavedShotId);
  if (!ShotReplayTestSetting()) return;
  // The replay runs inside the start step, before the normal start-up has reached the hooks or
  // data tables, so it runs both itself first.
  RunStartupHooks(true);
  LoadGameDataTables();
  ShotReplayResult result;
  tvShotReplay_Run(&result);
}

// Takes the view number from the world view's set-up block, or 6 when the block does not exist. It
// is a float because terrainDetailView is one.
float RootWorldViewNumber() {
  const int32_t* world = tvHandler_StateById(kWorldViewSetupId);
  return world ? static_cast<float>(world[kVsView]) : 6.0f;
}

// The type test must stay: the colour offsets 108 to 124 only mean colours in an image record. A
// missing object or another type reads as 0, and RootSetImageColour leaves such an object
// untouched.
uint32_t RootImageColour(int32_t id, int32_t n) {
  GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjImage ? tvObj_Field<uint32_t>(tvGui_Bytes(o), kRootImageColours[n]) : 0u;
}
void RootSetImageColour(int32_t id, int32_t n, uint32_t colour) {
  GuiObject* o = tvGui_Object(id);
  if (o && o->type == kObjImage) tvObj_SetField<uint32_t>(tvGui_Bytes(o), kRootImageColours[n], colour);
}

// Runs while the start flag is set. The canvas has not been fitted in this step, so SetupAllViews
// works here with whatever size tvSettings already holds and is repeated on the first ordinary
// step.
void RootStartStep() {
  SceneWords& sc = tvSceneWords;
  sc.environmentMode = 0;
  sc.modelCulling = 1.0f;
  sc.environmentScalar = 1.0f;
  sc.worldScaleK = kRootWorldScaleK;
  sc.environmentVector[0] = 0.0f, sc.environmentVector[1] = 25.0f;
  sc.environmentVector[2] = 1.0f, sc.environmentVector[3] = 1.0f;
  ReloadPreloadedAssets();
  // The setter takes a raw 32-bit word, so the float's bits are passed; a plain conversion to int
  // would store a different pattern.
  tvObj_SetTextureWord92(kRootTerrainParam, std::bit_cast<int32_t>(-10000.0f));
  sc.terrainDetailOn = 0.0f;
  tvObj_Show(kRootWorldLayer, 0.0f);
  DeriveButtonStyleColours();
  SetupAllViews();
  InitShotPhysics();
  // 0.03 x 1.666667 + 0.01 gives a ball scale of about 0.06. It follows the world scale, so a
  // change to kRootWorldScaleK resizes the balls too.
  const float ball = 0.03f * kRootWorldScaleK + 0.01f;
  for (int32_t b : kRootBalls) tvObj_SetScale(b, ball, ball, ball);
  for (int32_t i = 0; i < 3; ++i) {
    // The owner view comes from its set-up block, which may name another view than the constant;
    // the constant serves only when there is no block. SetupAllViews has already run by this
    // point.
    const int32_t* setup = tvHandler_StateById(ViewSetup_Id(kRootTreeViews[i]));
    tvButton_CreateTree(kRootTrees[i], 0, 0, setup ? setup[kVsView] : kRootTreeViews[i], 0, 0);
  }
  if (tvSettings.debugFlag != 0.0f) tvEnv_Command("env", "GAMETARGET_QA");
  tvObj_StoreIdSlot(2, kRootIdSlot2Object);
  // Comes last, so that a replay starts with the views, shot physics and ball sizes in place.
  RootReplaySavedShot();
}

// Runs at the head of each ordinary step, so a changed screen size or inset reaches the view fit
// in the same step. The notch preview is hidden first and shown again only when its conditions
// hold.
void RootFitCanvas() {
  float insets[4] = {};  // left, top, bottom, right in points
  Plat_GetSafeAreaInsets(insets);
  tvObj_Show(kRootLoadingNotch, 0.0f);
  const AppState& a = tvAppState;
  // The notched phone's layout preview, in debug builds only.
  const bool notch = tvSettings.debugFlag != 0.0f;
  // Read before canvasWidth is overwritten below: the bottom notch piece is placed by the width in
  // force when the call began, so it follows a size change one step later.
  const float previousWidth = tvSettings.canvasWidth;
  CanvasFit fit = FitCanvasToScreen(a.pixelWidth, a.pixelHeight, a.pointHeight, insets[0], insets[2], notch);
  // The exact comparison with 1080 works because FitCanvasToScreen stores that constant unchanged
  // on its wide-screen path. The scale below is then 1080 / 1125 = 0.96.
  if (notch && fit.height == kRootCanvasShort && a.pixelHeight == 1125.0f) {
    const float s = kRootCanvasShort / a.pixelHeight;
    tvObj_Show(kRootLoadingNotch, 1.0f);
    tvObj_SetPosY(kRootNotchBottom, previousWidth);
    tvObj_SetScale(kRootNotchMarker, s, s, 1.0f);
    tvObj_SetScale(kRootNotchBottom, s, s, 1.0f);
  }
  tvSettings.canvasWidth = fit.width;
  tvSettings.canvasHeight = fit.height;
  if (int32_t* safe = tvHandler_StateById(kSafeAreaId)) {
    safe[kSafeInsetLeft] = fit.insetLeft;
    safe[kSafeInsetBottom] = fit.insetBottom;
  }
}

// The course environment follows the loaded hole (its function sits at its handler slot).
void RootUpdateCourseEnvironment() { tvHandler_CallById(kRootCourseEnvironmentId); }

// w is the root state's own block; its time words are float bits. RootFitCanvas must come first,
// since both SetupAllViews and FitViewsToCanvas read the canvas size it stores.
void RootOrdinaryStep(int32_t* w) {
  RootFitCanvas();
  SelectFrameInterval();
  w[kRootStepTime] = std::bit_cast<int32_t>(tvSettings.frameTime * tvFrame.stepTime);
  if (w[kRootStarted] == 0) {
    // Repeats the start step's set-up now that the canvas matches the screen, and does so before
    // the main state starts.
    SetupAllViews();
    const int32_t sounds = LoadSoundBank();
    tvLog_Printf("root state: canvas %.0f x %.0f, insets %d/%d, %d of %d named sounds, starting state %d",
                 static_cast<double>(tvSettings.canvasWidth), static_cast<double>(tvSettings.canvasHeight),
                 tvHandler_StateById(kSafeAreaId) ? tvHandler_StateById(kSafeAreaId)[kSafeInsetLeft] : 0,
                 tvHandler_StateById(kSafeAreaId) ? tvHandler_StateById(kSafeAreaId)[kSafeInsetBottom] : 0, sounds,
                 static_cast<int32_t>(std::size(kSoundBankNames)), kMainStateId);
    tvState_Start(kMainStateId);
    tvObj_Show(kRootWorldLayer, 1.0f);
    if (tvSettings.debugFlag != 0.0f) {
      SetObjectTextureByName(kRootNotchTopTemplate, "TEX/templates/iphonextop.tga", nullptr, 1, 1.0f);
      SetObjectTextureByName(kRootNotchBottomTemplate, "TEX/templates/iphonexbottom.tga", nullptr, 1, 1.0f);
    }
    w[kRootStarted] = 1;
    // The first ordinary step ends here: no button tree or main state frame runs and the clock
    // does not advance until the next step.
    return;
  }
  FitViewsToCanvas();
  HoleRun_Step();
  tvHandler_CallById(kTouchTrackerId);
  // The trees get event 0 before the main state's frame and event 1 after it. The two loops
  // bracket that frame, so moving either one changes what the main state sees.
  for (int32_t tree : kRootTrees) tvButton_RunEvent(tree, 0);
  tvState_RunFrame(kMainStateId);
  for (int32_t tree : kRootTrees) tvButton_RunEvent(tree, 1);
  // The clock adds up the scaled step times, so it runs slower or faster with tvFrame.stepTime and
  // not with real time.
  const float clock = std::bit_cast<float>(w[kRootClock]) + std::bit_cast<float>(w[kRootStepTime]);
  w[kRootClock] = std::bit_cast<int32_t>(clock);
  tvSceneValues.time = clock;  // the shaders' animation clock
  RootUpdateCourseEnvironment();
}

// The last number is the size of the handler's state block in bytes, hence the word counts times
// 4. Rows with a null function only reserve a block that other code finds by id. The inline-icon
// block gives each of its eight DynString entries 8 bytes, so it must grow if that type does.
const HandlerDecl kRootDecls[] = {
    {kRootStateId, RootState, nullptr, kRootStateWords * 4},
    {kPresetBallModeId, ApplyPresetBallMode, nullptr, 0},
    {kPreloadMenuTexturesId, nullptr, nullptr, 16},
    {kSafeAreaId, nullptr, nullptr, 16},
    {kRingColoursId, nullptr, nullptr, 6 * 4},
    {kFitViewsId, nullptr, nullptr, kFitWords * 4},
    {kInlineIconsId, nullptr, nullptr, 8 * 8},
    {kSoundBankId, nullptr, nullptr, kSoundBankSlots * 4},
    {kTouchTrackerId, TouchTracker_Run, nullptr, kTouchTrackerWords * 4},
    {406, RootEmptyHandler}, {432, RootEmptyHandler}, {457, RootEmptyHandler}, {530, RootEmptyHandler},
    {537, RootEmptyHandler}, {589, RootEmptyHandler}, {594, RootEmptyHandler}, {601, RootEmptyHandler},
    {605, RootEmptyHandler}, {608, RootEmptyHandler},
};
}  // namespace

// Searches the table by slot number and not by position, because the numbering has gaps: slots 78
// and 79, for instance, give null.
const char* SoundBank_Name(int32_t slot) {
  for (const SoundBankName& n : kSoundBankNames)
    if (n.slot == slot) return n.name;
  return nullptr;
}

// Tests the state table first, so a call before the table exists gives -1 instead of reading
// through it.
int32_t SoundBank_Get(int32_t slot) {
  const int32_t* bank = tvStateTable ? tvHandler_StateById(kSoundBankId) : nullptr;
  return bank && slot >= 0 && slot < kSoundBankSlots ? bank[slot] : -1;
}

// Keeps one side of the canvas at its base size and stretches the other. A 2048 x 1536 screen
// gives 0.75 x 1920 = 1440, so the canvas is 1920 x 1440. A 2436 x 1125 screen would give only
// 888, so the height stays 1080 and the width becomes 2338.56, made even as 2340.
CanvasFit FitCanvasToScreen(float pixelWidth, float pixelHeight, float pointHeight, float insetLeft,
                            float insetBottom, bool notchPreview) {
  CanvasFit fit{kRootCanvasLong, kRootCanvasShort, static_cast<int32_t>(insetLeft),
                static_cast<int32_t>(insetBottom)};
  // With 1125 pixels for 375 points, a left inset of 44 points becomes 132 pixels. The fraction of
  // a point was already dropped when fit was built.
  if (pixelHeight > pointHeight && pointHeight > 0) {  // points to pixels
    fit.insetLeft = static_cast<int32_t>(static_cast<float>(fit.insetLeft) * pixelHeight / pointHeight);
    fit.insetBottom = static_cast<int32_t>(static_cast<float>(fit.insetBottom) * pixelHeight / pointHeight);
  }
  // Written as negated comparisons so that a NaN size takes this exit as well as zero or a
  // negative one, ahead of the divisions below.
  if (!(pixelWidth > 0) || !(pixelHeight > 0)) return fit;  // no screen yet: the built defaults
  const int32_t h = RootEven(pixelHeight / pixelWidth * kRootCanvasLong);
  if (static_cast<float>(h) >= kRootCanvasShort) {
    fit.height = static_cast<float>(h);
    return fit;
  }
  const float s = kRootCanvasShort / pixelHeight;
  // Replaces the insets while they are still in screen pixels, so the scaling below applies to
  // them: 132 x 0.96 is cut to 126 and 102 x 0.96 to 97.
  if (notchPreview && pixelHeight == 1125.0f) fit.insetLeft = 132, fit.insetBottom = 102;
  fit.width = static_cast<float>(RootEven(pixelWidth / pixelHeight * kRootCanvasShort));
  fit.insetLeft = static_cast<int32_t>(static_cast<float>(fit.insetLeft) * s);
  fit.insetBottom = static_cast<int32_t>(static_cast<float>(fit.insetBottom) * s);
  return fit;
}

SceneWords tvSceneWords;

// Without its own state block the handler does nothing at all, not even the preset-ball call.
void RootState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  // Refreshed ahead of both paths because the number lives in a set-up block that may change
  // between steps; SetupAllViews refreshes it again after running the set-ups.
  tvSceneWords.terrainDetailView = RootWorldViewNumber();
  if (tvFrame.startFlag != 0.0f)
    RootStartStep();
  else
    RootOrdinaryStep(w);
  tvHandler_CallById(kPresetBallModeId);
}

const char* tvPresetBallModel = "";

void ApplyPresetBallMode(int32_t id, const void*) {
  // The preset-ball setting is off in this build: no preset model, nothing to hide.
  HandlerScope scope(id);
  if (tvFrame.startFlag != 0.0f) tvPresetBallModel = "";
}

// Returns how many table entries found a sound, or 0 when the bank's block does not exist.
int32_t LoadSoundBank() {
  HandlerScope scope(kLoadSoundBankId);
  int32_t* bank = tvHandler_StateById(kSoundBankId);
  if (!bank) return 0;
  int32_t found = 0;
  for (const SoundBankName& n : kSoundBankNames) {
    // A failed lookup is stored as well, so SoundBank_Get can report the missing sound without
    // searching again.
    bank[n.slot] = FindWavSound(n.name);
    found += bank[n.slot] >= 0 ? 1 : 0;
  }
  return found;
}

// Sets marks on the texture slots from the names in the GUI definition; the slots must exist by
// then, and one without a name or record is skipped.
void PreloadMenuTextures() {
  HandlerScope scope(kPreloadMenuTexturesId);
  const bool lowMemory = tvSettings.physicalMemory < kSmallDeviceMemory;
  if (int32_t* w = tvHandler_StateById(kPreloadMenuTexturesId)) w[0] = lowMemory ? 1 : 0;
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !g->textures) return;
  for (int32_t i = 0; i < g->textureCount; ++i) {
    const char* name = g->textures[i].name;
    // The position in the definition's texture list doubles as the texture id.
    TextureSlot* slot = tvTex_RecordForId(i);
    if (!name || !slot) continue;
    if (RootHasPrefix(name, "mdl") || RootHasPrefix(name, "tex/clanIcons"))
      slot->gl.mipmaps = slot->gl.trilinear = 1;
    // A name may match more than once, since "MDL/chests/" also covers the chest files listed
    // singly. Each match writes the same value, so the order does not matter. With enough memory
    // the mark is cleared, not left alone.
    for (const char* prefix : kRootHalvePrefixes)
      if (RootHasPrefix(name, prefix)) slot->halve = lowMemory ? 1 : 0;
  }
}

// The colours keep their bits in signed words: 0xFF000000 is stored as -16777216. Readers should
// treat the words as unsigned.
void SetRingColours() {
  HandlerScope scope(kSetRingColoursId);
  if (int32_t* w = tvHandler_StateById(kRingColoursId))
    for (int32_t i = 0; i < 6; ++i) w[i] = static_cast<int32_t>(kRootRingColours[i]);
}

// Some hooks only enter and leave their handler, but they keep their place in the sequence. The
// ring colours, social badges and inline icons are the steps with an effect here.
void RunStartupHooks(bool forReplay) {
  RootEmptyHook(457);
  SetRingColours();
  RootEmptyHook(406);
  RootEmptyHook(432);
  RootClearSocialCounts();
  RootEmptyHook(537);
  BuildInlineIconTexts();
  // The hole-table hook joins here with the hole records.
  RootEmptyHook(530);
  RootEmptyHook(589);
  RootEmptyHook(601);
  RootEmptyHook(605);
  if (!forReplay) RootEmptyHook(608);
}

// The order matters: the reset clears the views, the set-ups fill them in, and the fit comes last
// because it looks up view numbers in the set-up blocks and then sets extents and depths from the
// canvas.
void SetupAllViews() {
  HandlerScope scope(kSetupAllViewsId);
  tvView_ResetAll();
  tvObj_SetLayerTree(kRootWorldLayer, 0);
  ViewSetup_RunAll();
  tvSceneWords.terrainDetailView = RootWorldViewNumber();
  tvObj_SetPosX(kRootScreenCentre, tvSettings.canvasWidth * 0.5f);
  tvObj_SetPosY(kRootScreenCentre, tvSettings.canvasHeight * 0.5f);
  FitViewsToCanvas();
}

// For each group of views it picks a vertical half-extent from an angle, widens it by the canvas
// ratio and derives the distance at which one canvas pixel measures one unit. It runs every
// ordinary step after the first, so changes made elsewhere to the extents it sets last only until
// the next fit.
void FitViewsToCanvas() {
  HandlerScope scope(kFitViewsId);
  int32_t* w = tvHandler_StateById(kFitViewsId);
  if (!w) return;
  const float cw = tvSettings.canvasWidth, ch = tvSettings.canvasHeight;
  if (!(cw > 0) || !(ch > 0)) return;  // no canvas yet
  const float sw = tvView_ScreenWidth(), sh = tvView_ScreenHeight();
  // Turns a set-up number into the view that set-up currently uses, falling back to the number
  // itself when there is no block.
  auto view = [](int32_t setupView) {
    const int32_t* b = tvHandler_StateById(ViewSetup_Id(setupView));
    return static_cast<uint32_t>(b ? b[kVsView] : setupView);
  };
  auto wf = [w](int32_t word) { return std::bit_cast<float>(w[word]); };
  auto setWf = [w](int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); };
  // Canvas x runs across the screen, y down it: the Parts' formulas with the roles of the
  // canvas sides swapped (they write x along the canvas height), so one canvas unit is as
  // many pixels on both axes and the views keep their vertical field.
  const float wide = ch > kRootCanvasLong ? ch / kRootCanvasLong : 1.0f;

  // For a 1920 x 1080 canvas e is about 0.3107, v about 0.5523 and d1 = 960 / 0.5523, about 1738.
  // Above a height of 1920 the wide factor grows with the height, which holds d1 at about 3090.
  const float e = tvCalc_TanDeg(22.5f) * 0.75f * wide;
  const float v = cw * e / ch;
  const float d1 = cw * 0.5f / v;
  // Stored in the set-up block as float bits, so that code reading view 14's distance gets the
  // fitted one.
  if (int32_t* b14 = tvHandler_StateById(ViewSetup_Id(14))) b14[kVsDistance] = std::bit_cast<int32_t>(d1);
  for (int32_t n : kRootCanvasViews) {
    tvView_SetViewport(view(n), 0, 0, sw, sh);
    tvView_SetExtent(view(n), v, e);
  }
  tvView_SetOrthoScale(view(13), d1);
  // The anchor sits over the canvas centre, d1 back along z, which makes the plane at z = 0 match
  // canvas pixels one to one.
  tvObj_SetPosition(kRootCanvasAnchor, cw * 0.5f, ch * 0.5f, -d1);
  tvView_SetDepthRange(view(14), 100.0f, d1 + 10000.0f);
  tvView_SetDepthRange(view(16), 100.0f, d1 + 10000.0f);

  setWf(kFitWord6, 2.0f);
  // View 18 is in the list above too, and its extent is replaced here. A half-angle of 1 degree
  // gives a nearly parallel view: for a height of 1080 the distance is about 41249, with the near
  // plane 600 in front of it.
  const float g = tvCalc_TanDeg(1.0f) * 0.75f;
  const float hh = cw * g / ch;
  setWf(kFitDistance, cw * 0.5f / hh);
  tvView_SetExtent(view(18), hh, g);
  tvObj_SetPosition(kRootFarAnchor, cw * 0.5f, ch * 0.5f, -wf(kFitDistance));
  tvView_SetDepthRange(view(18), wf(kFitDistance) - 600.0f, wf(kFitDistance) + 50000.0f);

  // The world views' field of view; until a hole's camera gives one the extents stay.
  const float fov = wf(kFitFieldOfView);
  // The half-angle must stay between 0 and 90 degrees for the tangent to be positive and finite.
  // Outside that range the extents and tvSceneWords.fieldOfView keep their last values.
  if (fov > 0.0f && fov < 180.0f) {
    const float k = tvCalc_TanDeg(fov * 0.5f) * 0.75f * wide;
    const float n = cw * k / ch;
    // Overwrites the distance just used for view 18, so that view's anchor and depth range have to
    // be set before this point.
    setWf(kFitDistance, cw * 0.5f / n);
    for (int32_t worldView : {5, 6, 10, 11}) tvView_SetExtent(view(worldView), n, k);
    tvSceneWords.fieldOfView = fov;
  }

  // The camera position stays at the origin when the shot camera is missing or is not a transform
  // record.
  float camera[3] = {}, ground[3] = {};
  GuiObject* cam = tvGui_Object(kRootShotCamera);
  if (cam && cam->type == kObjTransform)
    for (int32_t i = 0; i < 3; ++i) camera[i] = tvObj_Field<float>(tvGui_Bytes(cam), 80 + 4 * static_cast<uint32_t>(i));
  DropPointToGround(ground, camera[0], camera[1], camera[2], 0.0f);
  setWf(kFitFar, 2000.0f);
  // The near plane moves out with the camera's height above the ground, which saves depth
  // precision for high shots: 0.1 at ground level, 1.09 at a height of 80 and 10 at 800.
  setWf(kFitNear, 0.1f + (camera[2] - ground[2]) / 800.0f * 9.9f);
  tvView_SetDepthRange(view(6), wf(kFitNear), 2000.0f);
  tvView_SetDepthRange(view(10), wf(kFitNear), wf(kFitFar));

  // A half-angle of 60 degrees gives a wide view with a short distance: for a height of 1080, d4
  // is about 416. Only the anchor's z is set here.
  const float p = tvCalc_TanDeg(60.0f) * 0.75f;
  const float x = cw * p / ch;
  const float d4 = cw * 0.5f / x;
  tvView_SetExtent(view(12), x, p);
  tvObj_SetPosZ(kRootWideAnchor, -d4);

  const int32_t* safe = tvHandler_StateById(kSafeAreaId);
  // The choice of the alternative camera is kept in the safe-area block; without that block the
  // shot camera is used.
  const bool alt = safe && safe[kSafeAltCamera] != 0;
  w[kFitCamera] = alt ? kRootAltCamera : kRootShotCamera;
  w[kFitLens] = alt ? kRootAltLens : kRootShotLens;
  // The views are given the lens object; the matching camera node is only recorded in kFitCamera.
  for (int32_t worldView : {6, 10, 11, 5}) tvView_SetCamera(view(worldView), w[kFitLens]);

  for (int32_t worldView : {5, 6, 10, 11}) tvView_SetViewport(view(worldView), 0, 0, sw, sh);
  tvView_SetClearColour(9, 0);
  tvView_SetClearDepth(9, 0);
  const uint32_t v12 = view(12);
  tvView_SetClearColour(v12, 0);
  tvView_SetClearDepth(v12, 0);
  tvView_SetDepthMode(v12, 0);
  // Measured from d4, as the wide anchor is: with d4 about 416 the range runs from about 316 to
  // 50416.
  tvView_SetDepthRange(v12, d4 - 100.0f, d4 + 50000.0f);
  tvView_SetViewport(v12, 0, 0, sw, sh);
  tvView_SetWord36(view(5), 0);
}

// Each base owns the two ids after it: 119 fills 120 and 121. The base is only read, so running
// this again gives the same colours.
void DeriveButtonStyleColours() {
  HandlerScope scope(kDeriveStylesId);
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  for (int32_t base : kRootStyleBases) {
    uint32_t c[4];
    for (int32_t n = 0; n < 4; ++n) c[n] = RootImageColour(base, n);
    // tvCalc_ColourLerp(t, a, b) = a x (1 - t) + b x t per channel.
    RootSetImageColour(base + 1, 0, tvCalc_ColourLerp(0.8f, c[0], kWhite));
    // The first variant is built from the base's colours 0 and 1, mostly white: a channel of 64
    // becomes 64 x 0.2 + 255 x 0.8, about 217. Its last two colours are the base's first two
    // unchanged.
    RootSetImageColour(base + 1, 1, tvCalc_ColourLerp(0.8f, c[1], kWhite));
    RootSetImageColour(base + 1, 2, c[0]);
    RootSetImageColour(base + 1, 3, c[1]);
    // The second variant uses the base's colours 2 and 3 with just a touch of white: a channel of
    // 64 becomes 64 x 0.875 + 255 x 0.125, about 88.
    RootSetImageColour(base + 2, 0, tvCalc_ColourLerp(0.125f, c[2], kWhite));
    RootSetImageColour(base + 2, 1, tvCalc_ColourLerp(0.125f, c[3], kWhite));
    RootSetImageColour(base + 2, 2, c[2]);
    RootSetImageColour(base + 2, 3, c[3]);
  }
}

// Reads the picture each icon object holds at the time of the call, so it has to run again if
// those pictures or their texture ids change.
void BuildInlineIconTexts() {
  HandlerScope scope(kBuildInlineIconsId);
  auto* icons = reinterpret_cast<DynString*>(tvHandler_StateById(kInlineIconsId));
  if (!icons) return;
  for (int32_t i = 0; i < 8; ++i) {
    const RootIconRow& r = kRootIcons[i];
    const int32_t texture = tvObj_GetImage(r.object);
    // An icon without its picture is left out: its markup would show as raw text.
    if (texture < 0) {
      tvStr_Assign(&icons[i], "");
      continue;
    }
    int32_t sx = r.sx, sy = r.sy;
    if (sx == 0) {
      float size[3] = {};  // width, height, load flags
      tvTex_GetSize(size, texture);
      // The size array holds floats, hence the cast: a 64 x 48 picture is written as 128 x 96.
      sx = static_cast<int32_t>(size[0] * 2.0f), sy = static_cast<int32_t>(size[1] * 2.0f);
    }
    // The icons all go through markup slot 0, so each text is assigned to its own string before
    // the next pass overwrites the slot.
    tvStr_Assign(&icons[i], FormatTexCodeMarkup(0, texture, 1, 0, 0, sx, sy, r.u1, r.v1, r.u2, r.v2, 0.0f));
  }
}

const char* InlineIconText(int32_t icon) {
  const auto* icons = reinterpret_cast<const DynString*>(tvStateTable ? tvHandler_StateById(kInlineIconsId) : nullptr);
  return icons && icon >= 0 && icon < 8 ? tvStr_Text(&icons[icon]) : "";
}

void PreloadTextureGroup(const char* group, int32_t keep) {
  HandlerScope scope(kPreloadTextureGroupId);
  if (!group) return;
  std::span<const char* const> list;
  if (tvStr_SafeCmpNoCase(group, "main") == 0)
    list = kRootMainGroup;
  else if (tvStr_SafeCmpNoCase(group, "openbox") == 0)
    list = kRootOpenBoxGroup;
  // An unknown group name leaves the list empty, so nothing is marked and no error is raised.
  for (const char* prefix : list) tvTex_KeepByPrefix(prefix, keep);
}

void ReloadPreloadedAssets() {
  PreloadMenuTextures();
  PreloadTextureGroup("main", 1);
}

// Writes through out without a check; it must point to at least three floats.
void SetVec3(float* out, float x, float y, float z) {
  HandlerScope scope(kSetVec3Id);
  out[0] = x, out[1] = y, out[2] = z;
}

// Tries name first and then fallback. The image is set in either case, so when nothing is found
// the object loses its old picture instead of keeping it.
int32_t SetObjectTextureByName(int32_t object, const char* name, const char* fallback, int32_t applySize,
                               float scale) {
  HandlerScope scope(kSetTextureByNameId);
  int32_t texture = name && std::strlen(name) >= 6 ? tvTex_FindByName(name) : -1;
  if (texture < 0 && fallback) {
    // A fallback that is too short to be a file name serves as a request for no picture: the image
    // is cleared and the result is 0.
    if (std::strlen(fallback) < 6) {
      tvObj_SetImage(object, -1);
      return 0;
    }
    texture = tvTex_FindByName(fallback);
  }
  tvObj_SetImage(object, texture);
  if (texture < 0) return 0;
  // Sizing comes after the image is set and only for a texture that was found, so a failed lookup
  // leaves the object's size alone.
  if (applySize) SizeObjectToTexture(object, scale);
  return 1;
}

// A slot outside 0 to 9 gives an empty text and leaves the buffers as they are. The coordinates
// are printed with six decimals, so a u2 of 1 reads u2=1.000000.
const char* FormatTexCodeMarkup(int32_t slot, int32_t texture, int32_t jy, int32_t dx, int32_t dy, int32_t sx,
                                int32_t sy, float u1, float v1, float u2, float v2, float dk) {
  HandlerScope scope(kTexCodeMarkupId);
  if (slot < 0 || slot >= 10) return "";
  // The markup lists u1, u2, v1, v2 although the arguments come as u1, v1, u2, v2.
  std::snprintf(g_texCodeSlots[slot], sizeof g_texCodeSlots[slot],
                "[!texcode%d,jy=%d,dx=%d,dy=%d,sx=%d,sy=%d,u1=%f,u2=%f,v1=%f,v2=%f,dk=%f]", texture, jy, dx, dy, sx,
                sy, static_cast<double>(u1), static_cast<double>(u2), static_cast<double>(v1),
                static_cast<double>(v2), static_cast<double>(dk));
  return g_texCodeSlots[slot];
}

// Hands out the static table itself, so the caller must not free it, and count must not be null.
const HandlerDecl* RootState_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kRootDecls));
  return kRootDecls;
}
