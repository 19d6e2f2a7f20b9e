/*
 * Runs one engine tick from clock to game step. tvFrame_Step turns elapsed time into a step count,
 * services the network, prepares textures, draws if a frame is due, then calls tvFrame_Update,
 * which polls input and sound and ends in tvFrame_GameStep. Drawing comes before the update, so a
 * frame shows the state the previous tick left. The shared tvFrame record carries flags between
 * these stages. A reload passes through it as reloadRequest, then reloadPending, then startFlag,
 * and the game step answers with Restart, RebuildGui and SetUpGame in that order.
 */
#include "app/frame.h"
#include "net/backend/backend.h"

#include "app/afterload.h"
#include "app/app.h"
#include "app/globals.h"
#include "engine/doc.h"
#include "engine/frameprof.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/mem.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "engine/startprof.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/update.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "engine/blk.h"
#include "gui/builtins.h"
#include "gui/font.h"
#include "gui/pool.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/particle.h"
#include "gui/state.h"
#include "engine/str.h"
#include "gui/web.h"
#include "game/sim/course.h"
#include "game/sim/flight.h"
#include "render/mdlservice.h"
#include "render/mesh.h"
#include "render/render.h"
#include "render/tex.h"
#include "engine/strarena.h"
#include "game/match/match.h"
#include "game/match/rewardburst.h"
#include "engine/plat.h"
#include "render/loader.h"
#include "render/xfiletex.h"

bool tvApp_LoadGuiFile(const char* failFormat);

void tvFrame_PreUpdate() {
  tvShader_WarmNext();
  if (tvFrame.glyphFlushPending) {
    tvGlyph_Flush();
    tvFrame.glyphFlushPending = 0;
  }
  if (tvFrame.textureReloadPending) {
    tvTex_ReloadAll();
    tvFrame.textureReloadPending = 0;
  }
  tvXFile_ClearFrameCounters();
  tvTextBuf_ClearFrameCounters();
  tvTex_ClearFrameCounters();
  tvFrame.currentRenderSlot = -1;
  // The flushes and counter resets above run even while paused. The view work below is skipped
  // then, so viewUpdates counts just the ticks that got this far.
  if (tvPlatformWords.adPaused || tvPlatformWords.inactive || !tvSettings.renderingEnabled) return;
  ++tvFrame.viewUpdates;
  {
    FrameStageScope scene(FrameStage::kScene);
    tvRender_UpdateEmitters();
    tvView_UpdateMatrices();
  }
  tvDynTex_FlushPosted();
  tvCamFrame_Upload();
  tvTex_Refresh();
}

namespace {
// Begins and presents a frame even when there is no GUI to draw: with no definition loaded or a
// reload pending, just the GUI pass is left out.
void Draw() {
  StartStageScope stage(StartStage::kFirstFrame);
  FrameStageScope frameStage(FrameStage::kDraw);
  tvRender_BeginFrame();
  tvRender_BindScreen();
  if (tvGuiDefinition && tvFrame.reloadPending == 0.0f) tvGui_Draw();
  tvRender_BindScreen();
  tvFrame.drawing = 1;
  bool presented = false;
  // presentWanted is used up by one frame. lastFramePresented then tells tvFrame_Step whether this
  // frame was the wanted one; a 0 makes it ask again once no redraw is requested.
  if (tvFrame.presentWanted) {
    tvFrame.presentWanted = 0;
    presented = true;
  }
  tvFrame.drawing = 0;
  tvFrame.lastFramePresented = presented ? 1 : 0;
  ++tvFrame.framesDrawn;
  tvRender_Present();
  tvStartProf_FrameDrawn();
}
}  // namespace

void tvFrame_Step(EngineSettings* settings) {
  tvFrameProf_BeginTick();
  int64_t now = tvSys_Clock();
  tvFrame.lastClock = now;
  // If the clock went back, or the half-tick advance below put the reference ahead of it, the
  // reference is pulled to now so that elapsed is not negative.
  if (tvFrame.clockReference > now) tvFrame.clockReference = now;
  int64_t elapsed = now - tvFrame.clockReference;
  int64_t ticks = elapsed / kTickMicros;
  // A call that comes less than a tick after the reference still runs one step, so the reference
  // moves on by kHalfTickMicros to pay for part of it. With 2.4 ticks elapsed this line does
  // nothing: two steps run, the reference moves two ticks, and the remaining 0.4 counts towards
  // the next call.
  if (elapsed <= kTickMicros - 1) tvFrame.clockReference += kHalfTickMicros;
  tvFrame.clockReference += ticks * kTickMicros;
  int64_t steps = ticks < 1 ? 1 : ticks;
  // Clamped before the narrowing cast, which a very long gap could otherwise overflow.
  if (steps > INT32_MAX) steps = INT32_MAX;
  tvFrame.stepCount = static_cast<int32_t>(steps);
  tvFrame.stepCountRaw = static_cast<float>(steps);

  tvFrame_ServiceNetwork();
  Plat_FrameStartHook(&tvScreenTarget);
  tvFrame_PreUpdate();
  if (tvPlatformWords.memoryWarning) {
    tvPlatformWords.memoryWarning = 0;
    tvTex_PurgeSpare();
  }
  tvShader_ResetCache();
  Plat_MakeContextCurrent(&tvScreenTarget);
  // A pause holds back the web views and the drawing. The object tree tick and tvFrame_Update
  // below still run.
  bool paused = tvPlatformWords.adPaused || tvPlatformWords.inactive;
  if (!paused) {
    FrameStageScope gui(FrameStage::kGui);
    tvWeb_UpdateAll();
    tvWeb_PlaceLikeButton();
  }

  // A frame drawn on request is followed by one more on the next tick.
  bool draw = false;
  if (tvFrame.redrawRequested) {
    draw = true;
  } else if (tvFrame.lastFramePresented == 0) {
    if (!tvFrame.drawing) tvFrame.redrawRequested = 1;
    tvFrame.presentWanted = 1;
    draw = true;
  }
  if (draw && !paused && settings->renderingEnabled) Draw();

  ++tvFrame.renderFrame;
  if (tvFrame.textureReload) {
    tvFrame.textureReload = 0;
    tvTex_Reload();
  }
  tvObj_TreeTick();
  tvFrame_Update();
  tvRender_CloseFrame();
  tvFrameProf_EndTick();
}

void tvFrame_Update() {
  tvLoader_Poll();
  // During an ad pause one step is handed on per tick, however much time the clock measured.
  // stepCountRaw keeps the count before tvFrame_TakeSteps; stepCount and stepTime hold what it
  // returned, which the game step allows to be 0.
  int32_t raw = tvPlatformWords.adPaused ? 1 : tvFrame.stepCount;
  tvFrame.stepCountRaw = static_cast<float>(raw);
  const int32_t steps = tvFrame_TakeSteps(raw);
  tvFrame.stepCount = steps;
  tvFrame.stepTime = static_cast<float>(steps);
  tvInput_Update();
  Plat_PollTextEntry();
  tvSound_Update();
  tvMusic_UpdateVolume();
  tvFrame_GameStep(&tvSettings);
}

namespace {
// Takes the running game down: loader requests, object instances, network slots, sounds, textures
// and strings. The GUI definition is kept, apart from its texture index, because a start without a
// reload goes on using it.
void Restart() {
  tvLoader_Flush();
  tvTex_RequestRefresh(5);
  tvLoader_ClearRequests();
  tvGlyphBmp_Off();
  tvFont_ClearPartnerSwitch();
  if (tvGuiDefinition) {
    tvHash_FreeIndex(tvGuiDefinition->textureIndex);
    tvGuiDefinition->textureIndex = nullptr;
  }
  tvTerrain_Free();
  tvObj_FreeAllInstances();
  // The pieces went with the instances, without their last run: nothing flies any more.
  tvRewardCounters_Reset();
  tvState_Reset();
  tvTextBuf_FreeAll();
  Course_FreeCollision();
  DisconnectConnectionSlot(0);
  DisconnectConnectionSlot(1);
  ClearMatchWords();
  // Runs after both slots are disconnected and covers each event code of each slot, 512 calls in
  // all.
  for (int32_t slot = 0; slot < 2; ++slot)
    for (int32_t code = 0; code < 256; ++code) ReleaseIncomingEvent(slot, code);
  tvMdl_Request("KILL", 0);
  Plat_ResetOnRestart();
  tvSys_CloseScriptFiles();
  tvSys_CloseNativeViews();
  tvSound_StopAll();
  // Before the arenas, the string heap and the blocks that its records point into go.
  tvBackend_OnRestart();
  tvTex_EvictUnflagged();
  tvTex_EvictFlagged();
  tvStrArena_FreeAll();
  tvGlyph_FreeAtlases();
  tvFBImage_DestroyTexture();
  tvPool_FreeAll();
  tvDynTex_DestroyAll();
  tvSoftImage_FreeAll();
  tvFBImage_Stop();
  tvBlk_FreeAll();
  tvFlight_ForgetSavedText();
  tvObj_ResetEmitters();
  tvSound_UnloadAll();
  tvStr_ResetHeap();
}

// Drops the old GUI and its files, then mounts and loads the new one. The game step sets startFlag
// whenever a reload is pending, so Restart has already run by the time this is called.
void RebuildGui() {
  tvGui_ReleaseMeshBuffers();
  tvWeb_CloseAll();
  tvGlobals_ResetAll();
  tvRewardCounters_Reset();  // the reload dropped every piece in flight
  tvParticle_ResetPool();
  tvSys_CloseScriptFiles();
  tvSound_StopAll();
  tvSound_ClearLoadedBytes();
  tvStrArena_FreeAll();
  tvTex_EvictUnflagged();
  tvTex_EvictFlagged();
  tvGlyph_FreeAtlases();
  tvFBImage_DestroyTexture();
  tvDynTex_DestroyAll();
  tvSoftImage_FreeAll();
  tvFBImage_Stop();
  tvLoader_Flush();
  for (int32_t slot = 0; slot < 10; ++slot) tvDoc_Close(slot);
  tvFont_FreeAll();
  tvXFile_ResetTable();
  // Staged files go in after the file table is reset and before the entries are counted, so the
  // count below is taken from the containers as mounted afterwards.
  tvManifest_InstallStaged(0);
  // The table is sized once for both containers: 300 and 20 entries give room for 320. The second
  // container is optional and is added just when mounted.
  int32_t entries = tvTcf_EntryCount(tvFileTable.mounted[0]) + tvTcf_EntryCount(tvFileTable.mounted[1]);
  tvXFile_AllocTable(entries);
  tvXFile_AddContainer(tvFileTable.mounted[0]);
  if (tvFileTable.mounted[1]) tvXFile_AddContainer(tvFileTable.mounted[1]);
  tvManifest_Apply();
  tvXFile_ExtractMusic();
  tvXFile_BuildTextureIndex();
  // Without a GUI the engine idles until the next reload request.
  if (tvApp_LoadGuiFile("Cant find %s - is name right in gamedefs?")) {
    tvGui_AfterLoad();
    ++tvFrame.guiRebuilds;
  }
  // Cleared even when the GUI file failed to load; otherwise the whole teardown would repeat on
  // the next game step.
  tvFrame.reloadPending = 0.0f;
}

// Makes anew what Restart released, such as the glyph atlases and the framebuffer image texture.
// It runs last so that fonts and the sound bank load from the files RebuildGui mounted.
void SetUpGame() {
  tvTex_RequestRefresh(5);
  tvUpdate_Abort();
  tvGlyph_CreateAtlases();
  tvFBImage_CreateTexture();
  tvMdlObj_ResetLists();
  tvTex_ClearKeptList();
  tvGlyph_Reset();
  tvFont_LoadAll();
  tvFBImage_Setup();
  tvSound_FreeBank();
  tvSound_LoadBank();
  tvGui_ResetForGameStart();
  tvManifest_StoreDataVersion();
  // Nothing is freed here: Restart released the old index earlier in the same game step and set
  // the pointer to null.
  if (tvGuiDefinition) tvGuiDefinition->textureIndex = tvGui_BuildTextureIndex();
}
}  // namespace

void tvFrame_GameStep(EngineSettings* settings) {
  tvRender_CopySettings(settings);
  if (settings->canvasWidth > 0) {
    // A pixel width of 2048 on a canvas of 1024 gives 2 and 0.5. The zero test avoids a division
    // by zero while the pixel width is still 0.
    tvFrame.screenToCanvas = tvAppState.pixelWidth / settings->canvasWidth;
    tvFrame.canvasToScreen = tvFrame.screenToCanvas != 0 ? 1.0f / tvFrame.screenToCanvas : 0;
  }
  // A reload takes two game steps. This one just moves the request to reloadPending and returns;
  // if the next tick draws, it leaves the GUI out, and its game step then does the work.
  if (tvFrame.reloadRequest != 0.0f) {
    tvFrame.reloadPending = tvFrame.reloadRequest;
    tvFrame.reloadRequest = 0.0f;
    return;
  }
  // A phase from 0 towards 1. With one step and a frameTime of 0.02 it moves 0.04 per call and
  // comes round after 25.
  tvFrame.phaseClock += 2.0f * tvFrame.stepTime * settings->frameTime;
  if (tvFrame.phaseClock >= 1.0f) tvFrame.phaseClock -= 1.0f;
  if (tvFrame.reloadPending != 0.0f) {
    // A reload implies a fresh start, so Restart and SetUpGame run around RebuildGui. Plat_WaitGL
    // comes before Restart destroys textures and atlases.
    tvFrame.startFlag = 1.0f;
    Plat_WaitGL();
  }
  if (tvFrame.startFlag != 0.0f) Restart();
  if (tvFrame.reloadPending != 0.0f) RebuildGui();
  if (tvFrame.startFlag != 0.0f) SetUpGame();

  {
    // Held for the counters and the GUI handlers, and released before startFlag is cleared. The
    // teardown and set-up above run without it.
    LockGuard frameLock(tvFrame.frameLock);
    ++tvFrame.gameStepCounter;
    tvFrame.tickAccumulator += static_cast<uint32_t>(tvFrame.stepCount);
    // 60-tick frame-rate average.
    int64_t now = tvSys_Clock();
    // A window of 60 game steps spanning 2,000,000 microseconds gives 30. If the clock did not
    // advance, the old average stands.
    if (++tvFrame.rateWindowTicks >= 60) {
      int64_t span = now - tvFrame.rateWindowStart;
      if (span > 0) tvFrame.frameRateAverage = 60.0f * 1000000.0f / static_cast<float>(span);
      tvFrame.rateWindowStart = now;
      tvFrame.rateWindowTicks = 0;
    }
    if (tvGuiDefinition) {
      FrameStageScope gui(FrameStage::kGui);
      if (!tvPlatformWords.adPaused) {
        // tvFrame_Step has already counted renderFrame up after drawing. The hit test is run with
        // the number the last drawing used, then the count is put back.
        --tvFrame.renderFrame;
        tvTouch_HitTest();
        ++tvFrame.renderFrame;
      }
      // The first step after a start must reach the handlers, which are skipped at a step time of
      // 0.
      if (tvFrame.startFlag != 0.0f && !(tvFrame.stepTime > 0)) tvFrame.stepTime = 1.0f;
      tvFrame_UpdateEventAge();
      if (tvFrame.stepTime > 0)
        tvHandler_RunList(tvGuiDefinition->perFrameList, tvGuiDefinition->perFrameCount);
      // Done after the handlers have run, so that they can still see the touch.
      if (tvFrame.pickedObject != 0) tvObj_ClearTouched(tvFrame.pickedObject);
    }
  }
  // Cleared this late so that the per-frame handlers of the first step still find it set.
  tvFrame.startFlag = 0.0f;
  FrameStageScope scene(FrameStage::kScene);
  tvMdlObj_UpdateForGui();
}
