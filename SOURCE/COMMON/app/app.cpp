/*
 * Starts the engine, loads the GUI out of the pack file and drives each frame. The first
 * tvApp_Frame call in the foreground runs GameStartUp, which fills tvSettings, brings up the
 * systems in a fixed order and loads the pack; the frame step follows. Engine commands enter
 * through tvApp_Command, which sends them on to the game step, drawing, loading or unloading.
 * Progress is kept in the shared tvAppState, and tvApp_Shutdown resets it so that the next frame
 * starts over. Small functions here are also handed to other modules as callbacks, giving them
 * client data, clan chat and relay tokens.
 */
#include "app/app.h"

#include "app/afterload.h"
#include "app/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/maths.h"
#include "engine/random.h"
#include "engine/mem.h"
#include "engine/sound.h"
#include "engine/startprof.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/update.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/scriptfns.h"
#include "game/data/tours.h"
#include "game/match/ballgrid.h"
#include "game/match/hudpanels.h"
#include "game/match/spinbag.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/clubcard.h"
#include "game/sim/courseterrain.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/particle.h"
#include "render/rcache.h"
#include "engine/str.h"
#include "gui/text.h"
#include "gui/web.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "render/render.h"
#include "engine/strarena.h"
#include "engine/plat.h"
#include "render/loader.h"
#include "render/mdlservice.h"
#include "render/xfiletex.h"
#include "Relay/connection.h"
#include "game/match/relaydoor.h"
#include "net/backend/relaytoken.h"
#include "net/clan/clanchat.h"
#include "engine/frame.h"

#include <cstdio>
#include <cstring>
#include <strings.h>


namespace {
constexpr uint32_t MiB = 1024u * 1024u;
// Content-delivery endpoints; the hosts are configuration, the path is fixed.
constexpr const char* kCdnPrimary = "https://cdn-a.brassfell.example/assets/v228/";
constexpr const char* kCdnSecondary = "https://cdn-b.brassfell.example/assets/v228/";

// Tries the pattern at each position of the text. An empty text never matches, and the comparison
// stops at the terminator, so a pattern longer than the rest of the text is harmless.
bool ContainsNoCase(const char* text, const char* pattern) {
  size_t n = strlen(pattern);
  for (const char* p = text; *p; ++p)
    if (strncasecmp(p, pattern, n) == 0) return true;
  return false;
}
}  // namespace

// Keeps the size in pixels and in points: 2048 x 1536 pixels at scale 2 gives 1024 x 768 points. A
// scale of zero or less counts as 1, which also keeps the division defined.
void tvApp_SetScreenSize(int32_t pixelWidth, int32_t pixelHeight) {
  float scale = Plat_GetScreenScale();
  if (scale <= 0) scale = 1;
  tvAppState.pixelWidth = static_cast<float>(pixelWidth);
  tvAppState.pixelHeight = static_cast<float>(pixelHeight);
  tvAppState.pointWidth = tvAppState.pixelWidth / scale;
  tvAppState.pointHeight = tvAppState.pixelHeight / scale;
}

void tvApp_Frame() {
  // Comes before the start check, so a launch into the background does not start the engine until
  // a foreground frame arrives.
  if (tvPlatformWords.backgrounded) return;
  if (!tvAppState.started) GameStartUp();
  // Set after GameStartUp, because start-up leaves a step count of its own from
  // tvApp_SetRenderDefaults.
  tvFrame.stepCount = 0;
  Plat_DisableIdleTimer();
  tvPlatformWords.screenWidthWord = static_cast<int32_t>(tvAppState.pointWidth);
  tvFrame_Step(&tvSettings);
  tvSys_SleepMicros(10);
}

// Settings come first, since the systems are initialised from them, and the pack is loaded only
// once the systems exist. The inner braces close the engine stage before the load opens its own
// stages.
void GameStartUp() {
  {
    StartStageScope stage(StartStage::kEngine);
    tvAudio_Setup();
    tvSys_Print("GameStartUp\n");
    tvApp_SetDefaults(&tvSettings);
    tvApp_InitSystems(&tvSettings);
  }
  tvApp_Command(&tvSettings, kCmdLoadPackfile);
  tvPlatformWords.gameCenterManager = 0;
  // Written last: until here tvApp_Frame still sees an engine that has not started.
  tvAppState.started = 1;
}

namespace {
// A developer test switch of the host settings: on only for "1".
float AppTestSwitch(const char* key) {
  // Zero-filled, so a setting that writes nothing compares as an empty text and reads as off; "10"
  // or "true" are off too.
  char on[8] = {};
  Plat_GetSetting(key, on, sizeof on);
  return strcmp(on, "1") == 0 ? 1.0f : 0.0f;
}
}  // namespace

void tvApp_SetDefaults(EngineSettings* s) {
  s->fileCheck = 1.0f;
  SelectEnvironment("GAMETARGET_LIVE");
  s->canvasWidth = 1920.0f;
  s->canvasHeight = 1024.0f;
  s->mainPoolSize = 16 * MiB;
  s->mainPoolHeaders = 16384;
  s->soundBudget = 4 * MiB;
  s->fbImagePoolSize = 4 * MiB;
  s->textureBudget = 80 * MiB;
  s->texturePreloadBudget = 240 * MiB;
  s->glyphCacheSize = 4 * MiB;
  s->modelPoolSize = 64 * MiB;
  s->modelPoolHeaders = 32768;
  s->soundEnabled = 1;
  s->renderingEnabled = 1;
  s->soundChannels = 4;
  s->frameTime = 1.0f / 60.0f;
  // The probe has to run before the memory test below. The sizes above are the full ones, and a
  // device under the limit gets the smaller set, with texture preloading turned off by a budget of
  // 0; the model pool keeps its 64 MiB either way.
  tvSys_ProbeDevice(s);
  if (s->physicalMemory < kSmallDeviceMemory) {
    s->mainPoolSize = 12 * MiB;
    s->soundBudget = 2 * MiB;
    s->fbImagePoolSize = 2 * MiB;
    s->textureBudget = 40 * MiB;
    s->texturePreloadBudget = 0;
    s->glyphCacheSize = 2 * MiB;
  }
  s->mainPoolHeaders = 16384;
  s->contentUpdater = 0;
  s->loginFlowWord = 0;
  snprintf(s->cdnPrimary, sizeof s->cdnPrimary, "%s", kCdnPrimary);
  snprintf(s->cdnSecondary, sizeof s->cdnSecondary, "%s", kCdnSecondary);
  s->vec4[0] = s->vec4[1] = s->vec4[2] = 0;
  s->vec4[3] = 1.0f;
  s->physicsTestSetting = AppTestSwitch("engine.physics_test");
  s->frameRateTestSetting = AppTestSwitch("engine.frame_rate_test");
}

// Runs inside tvApp_InitSystems, after tvApp_SetDefaults, so a value written here replaces one set
// there.
void tvApp_SetRenderDefaults(EngineSettings* s) {
  tvSnow_SetDefaults();
  tvView_AllocRecords();
  // Locks live for the process: a restart of the systems keeps the one it made.
  if (!tvFrame.frameLock) tvFrame.frameLock = tvThread_CreateLock();
  tvRender_SetIdentityDefaults();
  const char* model = Plat_GetDeviceModel();
  // "Ipad2" takes in the whole family, such as "iPad2,5", while the third generation is listed by
  // exact number, so "iPad3,4" does not count as older.
  s->olderDevice = (ContainsNoCase(model, "Ipad2") || ContainsNoCase(model, "Ipad3,1") ||
                    ContainsNoCase(model, "Ipad3,2") || ContainsNoCase(model, "Ipad3,3"))
                       ? 1.0f : 0.0f;
  s->redrawOnRequest = 1;
  s->renderCacheWord = 0;
  s->volumeFactors[0] = s->volumeFactors[1] = 1.0f;
  tvFrame.renderFrame = 1;
  // Holds for the game step that tvApp_LoadPackfile runs during start-up; tvApp_Frame sets the
  // count to 0 afterwards.
  tvFrame.stepCount = 1;
  tvFrame.stepTime = 1.0f;
  tvFrame_RequestSingleStep();
  s->debugFlag = 0;
  s->presetRegion = -1;
  s->renderSetting4[0] = 0;
  s->renderSetting4[1] = 25;
  s->renderSetting4[2] = 1;
  s->renderSetting4[3] = 1;
  s->renderFactor = 1.0f;
  s->renderHalf = 0.5f;
  s->renderWord = 0;
  s->rendererValue = 2.0f;
  s->rendererVec[0] = 0.2f;
  s->rendererVec[1] = 0.1f;
  s->rendererVec[2] = 0.3f;
  s->rendererVec[3] = 0;
  s->modelObjectFlag = 1.0f;
  s->particleTimeScale = 1.0f;
  s->textSpaceFactor = 1.0f;
  s->textBalanceFactor = 0.35f;
  s->textFloats[0] = 0.2f;
  s->textFloats[1] = 0.1f;
  s->textFloats[2] = 1.0f;
  s->textFloats[3] = 2.0f;
  snprintf(s->deviceIdText, sizeof s->deviceIdText, "abc");
  snprintf(s->nullText, sizeof s->nullText, "NULL");
  s->slotReuseSwitch = 1.0f;
  s->matchSwitch = 1.0f;
  s->webRequestWord = 1;
  tvRandom_SeedB();
}

namespace {
// The ball grids read the tutorial flag of the client data.
int32_t TutorialDone() { return tvClientData.FTUEDone; }
// Clan divisions coming by the league's end read the season end of the last league reply.
int32_t ClanLeagueEnd() { return tvClientData.ClnLI; }
// The HUD's chat button counts the clan chat's unread messages.
int32_t ClanChatUnread() {
  // The size is asked for in 4-byte words, hence the division. With no state block of that size
  // the result is null and the count reads 0.
  const auto* chat = reinterpret_cast<const ClanChatState*>(tvHandler_StateAtLeast(kUpdateClanChatId, sizeof(ClanChatState) / 4));
  return chat ? chat->unreadCount : 0;
}

// What the kernel's network service runs: the realtime connections, then the clan chat.
void ServiceNetworkPeers() {
  ServiceConnections();
  ServiceClanChat();
}
// The realtime slots' way to the backend: the environment, the lobby token.
const char* LobbyToken() { return RelayToken_Get(RelayTokenScope::Lobby); }
void ForgetLobbyToken() { RelayToken_Forget(RelayTokenScope::Lobby); }
bool LobbyTokenFailed() { return RelayToken_Failed(RelayTokenScope::Lobby); }
// The match set-up's hole lies on a course the user lacks: every course of the tour is
// wanted, and one download of pack set 2 fetches them.
void WantTourBundles(int32_t tourRow) {
  // Row 0 is not a valid tour, and neither is a row at or past the count; either ends the call
  // without a download.
  const TourRow* tour = tourRow >= 1 && tourRow < tvTours.tours.count ? tvTours.tours.Get(tourRow) : nullptr;
  if (!tour) return;
  for (int32_t course : tour->courses) {
    // Course entries go through the same range test, so an unused 0 is skipped and the tour's
    // other courses are still wanted.
    const CourseRow* row = course >= 1 && course < tvGameData.courses.count ? tvGameData.courses.Get(course) : nullptr;
    if (row && row->bundleId >= 1) WantBundle(row->bundleId);
  }
  StartBundleDownload(2, 0);
}
// The bag panel's cards name their club type, as the club screens' bag cards do.
void FillBagPanelCard(int32_t* card, const ClubStats& stats) { FillClubCard(card, stats, 1); }
}  // namespace

// Order matters here. Callbacks are installed first, then memory and the main thread's setup
// precede the systems, and the worker threads start at the end. Call it after tvApp_SetDefaults,
// whose pool sizes and budgets must already be in place.
void tvApp_InitSystems(EngineSettings* s) {
  tvFrame_SetNetworkService(ServiceNetworkPeers);
  tvBallGrid_SetTutorialDoneQuery(TutorialDone);
  tvSpinBag_SetOwnedBagsQuery(BagStrip_OwnedBags);
  tvSpinBag_SetCardDoor({FillBagPanelCard, UpdateClubCard});
  tvClan_SetLeagueEndQuery(ClanLeagueEnd);
  tvHud_SetClanChatUnreadQuery(ClanChatUnread);
  // Turns the client state around: state 0 answers 1 (idle), any other state answers 0.
  tvHud_SetClanChatIdleQuery([]() -> int32_t { return GetChatClientState() == 0 ? 1 : 0; });
  tvHud_SetClanChatConsentQuery([]() -> int32_t { return tvClientData.sCD != 0 ? 1 : 0; });
  {
    RelayNetDoor door;
    door.environmentText = EnvironmentBuffer;
    door.lobbyToken = LobbyToken;
    door.forgetLobbyToken = ForgetLobbyToken;
    door.lobbyTokenFailed = LobbyTokenFailed;
    door.wantTourBundles = WantTourBundles;
    door.playerId = Startup_UserId;
    door.setEventFilter = SetConnectionEventFilter;
    tvRelayDoor_Install(door);
  }
  CourseTerrain_Install();
  ShowMissingFileAlert_SetCommonTexts(GetStartupText);
  tvThread_InitMain();
  tvMem_Init();
  tvWeb_InitTable();
  InitConnectionSlots();
  tvUtil_Init();
  tvText_InitRanges();
  tvXFile_Init();
  tvRender_Init();
  tvDynTex_Init();
  tvMath_Init();
  tvRender_InitState();
  tvSound_Init();
  tvShaderSrc_Init();
  tvShader_InitCache();
  tvRCache_Init();
  tvStr_CreateHeap();
  tvObj_CreateTreePool();
  tvParticle_Init();
  tvInput_Init();
  tvText_InitLayoutDefaults();
  tvFont_InitEngine();
  tvMdlObj_InitTables();
  tvMdlObj_InitBuffers();
  tvCam_InitBuffers();
  tvApp_SetRenderDefaults(s);
  tvTextBuf_CreatePool();
  tvStrArena_InitEngine();
  tvBackend_InstallEnvDoor();
  tvBackend_InstallMatchContentDoor();
  tvBackend_InstallMatchDoor();
  // The content reset (engine) throws away textures, fonts and the GUI's lists of the
  // layers above it through these.
  ContentResetHooks reset;
  reset.unloadTextures = [] {
    tvLoader_Flush();
    tvTex_EvictUnflagged();
    tvTex_EvictFlagged();
  };
  reset.freeFonts = tvFont_FreeAll;
  // The rebuilt table's textures get their slots before the GUI registers them.
  reset.registerAssets = [] {
    tvXFile_BuildTextureIndex();
    tvGui_RegisterPackAssets();
  };
  reset.loadFonts = tvFont_LoadAll;
  // Models requested before the reset (the main state's) would keep a request count with
  // no file behind it, and never load again.
  reset.unloadModels = tvMdl_UnloadForReset;
  reset.loadModels = tvMdl_ReloadAfterReset;
  tvXFile_SetContentResetHooks(reset);
  // Worker threads last, once every buffer and lock they use exists.
  StartWebThreads();
  tvUpdate_Start();
  tvLoader_Start();
  tvFBImage_Start();
  s->platformLetter = Plat_GetPlatformLetter();
}

// A command without a case is ignored. Only the game step uses the settings passed in; loading and
// unloading work on the shared state.
void tvApp_Command(EngineSettings* s, int32_t command) {
  switch (command) {
    case kCmdGameStep:
      tvFrame_GameStep(s);
      break;
    case kCmdDrawGui:
      // Drawing is skipped without a GUI and while a reload is pending, so a half-replaced GUI is
      // not drawn.
      if (tvGuiDefinition && tvFrame.reloadPending == 0.0f) tvGui_Draw();
      break;
    case kCmdLoadPackfile:
      tvApp_LoadPackfile();
      break;
    case kCmdUnload:
      tvApp_Unload();
      break;
    default:
      break;
  }
}

namespace {
// The first ".t3g" of the file table; later ones are logged and ignored.
int32_t FindGuiEntry() {
  int32_t found = -1;
  int32_t count = tvFileTable.count;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = tvXFile_EntryName(i);
    if (!name) continue;
    // The extension starts at the first dot, so "menu.t3g" and "MENU.T3G" match but "menu.v2.t3g"
    // does not.
    const char* ext = strchr(name, '.');
    if (!ext || strcasecmp(ext, ".t3g") != 0) continue;
    if (found < 0) found = i;
    else tvLog_Printf("More than one gui in packfile");
  }
  return found;
}
}  // namespace

// Loads, checks and installs the GUI named in tvAppState.guiName. False leaves no GUI.
bool tvApp_LoadGuiFile(const char* failFormat) {
  uint32_t size = 0;
  uint8_t* image = static_cast<uint8_t*>(tvXFile_NewAlloc(tvAppState.guiName, &size));
  if (!image) {
    tvLog_Printf(failFormat, tvAppState.guiName);
    return false;
  }
  tvGui_Attach(image, size);
  if (!tvGui_Load()) return false;
  // Handlers are installed only after the load has succeeded.
  tvGui_InstallHandlerTable(tvHandlerTable);
  return true;
}

// Mounts the pack, applies the manifest, loads the GUI and then runs one game step. That step also
// runs when no GUI was found or its load failed.
void tvApp_LoadPackfile() {
  {
    StartStageScope stage(StartStage::kMount);
    tvManifest_InstallStaged(0);
    tvHandler_InstallTables();
    // A state table set earlier is kept; tvApp_Shutdown clears it, so a restart installs the
    // default again.
    if (!tvGui_StateTable()) tvGui_SetStateTable(tvStateTable);
    tvFileTable.mounted[0] = tvXFile_MountContainer("data.tcf");
    // The table is sized from the container's entry count before the entries are added to it.
    tvXFile_AllocTable(tvTcf_EntryCount(tvFileTable.mounted[0]));
    tvXFile_AddContainer(tvFileTable.mounted[0]);
    // Cleared before the manifest calls, so a change flagged by them is not wiped.
    tvFileTable.contentChanged = 0;
    tvManifest_CheckVersions();
    tvManifest_Apply();
    // Follows the manifest so that the index is built over the file table as it then stands.
    tvXFile_BuildTextureIndex();
    tvXFile_ExtractMusic();
  }

  int32_t gui = FindGuiEntry();
  if (gui < 0) {
    tvLog_Printf("No gui in packfile");
  } else {
    StartStageScope stage(StartStage::kGui);
    snprintf(tvAppState.guiName, sizeof tvAppState.guiName, "%s", tvXFile_EntryName(gui));
    if (tvApp_LoadGuiFile("Cant find %s ")) {
      tvGlobals_Reset();
      tvGui_AfterLoad();
    }
  }
  // Raised only around this one step, which lets code running in it tell the start-up step from
  // ordinary ones.
  tvFrame.startFlag = 1.0f;
  {
    StartStageScope stage(StartStage::kGameStep);
    tvFrame_GameStep(&tvSettings);
  }
  tvFrame.startFlag = 0.0f;
  tvFrame_RequestSingleStep();
}

// The GUI goes before the containers its data came from. Both mount slots are released, the base
// pack in slot 0 and the second one.
void tvApp_Unload() {
  tvGui_Unload();
  tvXFile_UnmountContainer(tvFileTable.mounted[0]);
  tvXFile_UnmountContainer(tvFileTable.mounted[1]);
}

void tvApp_Shutdown() {
  // Needs the mounted handles in the file table, so it precedes the table's reset.
  tvApp_Unload();
  tvXFile_ResetTable();
  tvGui_SetStateTable(nullptr);
  // This clears the started mark, and the screen sizes with it, so tvApp_SetScreenSize has to be
  // called again before the next start.
  tvAppState = AppState{};
}

// Holds just the latest event; a second one arriving before the first is read replaces it.
void tvApp_OnAppEvent(int32_t event) { tvAppState.lastAppEvent = event; }

void tvFrame_MarkEventTime() { tvAppState.eventReference = tvSys_Clock(); }

void tvFrame_UpdateEventAge() {
  int64_t now = tvSys_Clock();
  // If the clock has moved back, the reference follows it and the age becomes 0 instead of
  // negative. Otherwise a difference of 2,500,000 ticks gives an age of 2.5.
  if (now < tvAppState.eventReference) tvAppState.eventReference = now;
  tvAppState.eventAge = static_cast<float>(now - tvAppState.eventReference) / 1000000.0f;
}

void tvXFile_ResetContent() { tvXFile_DeleteDownloads(); }

void tvApp_PlatformHook(int32_t) {}
