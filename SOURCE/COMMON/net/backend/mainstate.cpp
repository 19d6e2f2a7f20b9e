// The main state (object 1001) and the start-up states around the login: loading screen,
// network and content checks, global data, maintenance and version gates, content packs,
// the fade-out, and the states that end a session.
//
// The flow's state tree. The GUI definition makes these objects states (script class 1)
// under 1001; the definition's depth-first id order cannot put a lower id under a higher
// one, so the create pass of 1001 names the parents that differ from it:
//
//   1001 StateMain (group: every child runs)
//     1002 StateLoadingScreen (exclusive; "close 1002" ends the loading screen)
//       1007 StateLoadingGroup (exclusive; owns the alert-shown flag)
//         1003 startup checks, 1006 identity source, 1008 login, 1009 after login,
//         1014 post-login loading, 1022 new player, 1024 content download,
//         1026 fade-out, 1027 debug login, 1034 tutorial login
//     1030 StateActivityStatus (exclusive: runs its current child)
//       1036 first match start, which drives the match container under 1031 and so runs
//       beside it, not in its place
//     1033 StateDebugCameraRecord (group)
//     1032 (exclusive: runs its current child)
//       1028 connection lost, 1029 reconnect, 1035 HUD hold,
//       1031 StateMatchNetwork (group)
//         1112 screen host (exclusive) > 1114 menu root > 1118 home
//         1714 front-end bars (group) > 1715, 1716 > 1718, 1721-1729 (> content), 1731
//         1732 pop-up layer
//
// 1026 sits in the loading group so that the panel it fades stays up until it closes 1002.
#include "game/match/relaydoor.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "engine/manifest.h"
#include "engine/xfile.h"
#include "engine/doc.h"
#include "game/data/aim.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/loadtables.h"
#include "game/data/particledefs.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/trackedsound.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "game/match/netphase.h"
#include "game/sim/viewsetups.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/appear.h"
#include "gui/layercolour.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/startup.h"
#include "net/backend/clans.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "net/backend/shots.h"
#include "net/backend/share.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"
#include "render/actor.h"
#include "render/mdlservice.h"
#include "render/tex.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The state runtime's ten words, the states' own words, room for their texts.
constexpr uint32_t kSmallStateBytes = 64 * 4;
constexpr int32_t kMainStateWords = 32;

float FloatAt(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetFloatAt(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }

float ScreenW() { return tvSettings.canvasWidth; }
float ScreenH() { return tvSettings.canvasHeight; }

void Show(int32_t id) { tvObj_Show(id, 1.0f); }
void Hide(int32_t id) { tvObj_Show(id, 0.0f); }
void SwitchTo(int32_t to) { tvState_RequestSwitch(0, to); }
void Close(int32_t state) { tvState_RequestSwitch(state, 0); }

float GlobalOr0(int32_t id) {
  float v = 0;
  tvGlobalValue_Find(id, &v);  // 0 outside the table
  return v;
}

bool AlertButtonPressed() { return Plat_GetAlertButton() > 0; }

// Seconds from now to the maintenance end: its start (68) plus its length (69), each
// truncated, read whole rather than from the float table.
int32_t MaintenanceSecondsLeft() {
  const int64_t left = tvGlobalValue_Seconds(68) + tvGlobalValue_Seconds(69) - GetServerTime();
  return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

void MainStateLogTableCounts() {
  const GameDataTables& g = tvGameData;
  tvLog_Printf(
      "tables: %d texts, %d settings, %d tours, %d tournaments, %d stages, %d holes, %d courses, %d clubs, "
      "%d balls, %d trophy bands, %d tips, %d divisions",
      tvLocalizedTexts.count, g.settings.count, tvTours.tours.count, tvTours.tournaments.count, tvTours.stages.count,
      g.holes.count, g.courses.count, g.clubs.count, g.balls.count, tvTrophies.bands.count, tvTrophies.tips.count,
      tvDivisions.divisions.count);
}

// ---- The tree's parents that the definition's id order cannot give ----
struct StateParent {
  int32_t state, parent;
};
constexpr StateParent kStateParents[] = {
    {kStateLoadingGroup, kStateLoadingScreen},
    {kStateStartupChecks, kStateLoadingGroup},
    {kStateIdentitySource, kStateLoadingGroup},
    {kStateLogin, kStateLoadingGroup},
    {kStateAfterLogin, kStateLoadingGroup},
    {kStatePostLoginLoad, kStateLoadingGroup},
    {kStateNewPlayer, kStateLoadingGroup},
    {kStateContentDownload, kStateLoadingGroup},
    {kStateLoadingFadeOut, kStateLoadingGroup},
    {kStateDebugLogin, kStateLoadingGroup},
    {kStateTutorialLogin, kStateLoadingGroup},
    {kStateConnectionLost, kStateRunChildren1032},
    {kStateReconnect, kStateRunChildren1032},
    {kStateMatchNetwork, kStateRunChildren1032},
    {kStateHudHold, kStateRunChildren1032},
    {kStateFirstMatchStart, kStateActivityStatus},
    {kScreenHostId, kStateMatchNetwork},
    {1114, kScreenHostId},
    {kStateHome, 1114},
    {1534, 1114},  // the store page beside the home screen
    {1375, 1114}, {1528, 1114},  // the bag and balls screens
    {1376, 1114},  // the clubs screen
    {1124, 1114},  // the event cards beside the home screen
    {1231, 1114},  // the tours beside them
    {1281, 1114},  // practice beside the home screen
    // The gifting screen in its panel with its tabs; the gift hub with its sections page.
    {1351, 1114}, {1352, 1351}, {1353, 1352}, {1354, 1352}, {1359, 1352}, {1364, 1352}, {1365, 1114}, {1366, 1365},
    {1553, 1114},  // the rewarded video, a screen of the front end
    {1326, 1114}, {1328, 1114}, {1330, 1114}, {1332, 1114},  // the rank screens' panels after a match
    {1345, 1114}, {1346, 1345},  // the feature match screen in its panel
    {1309, 1114}, {1313, 1114}, {1315, 1114},  // the league results' and division change's panels
    {1292, 1114},  // the leaderboards' panel
    {1556, 1114},  // the stored shots' panel
    {1262, 1114}, {1256, 1262}, {1258, 1262},  // the match start room's group: its panel, the search steps
    {1319, 1114}, {1334, 1114},  // the tour unlocked screen's and the tour fee buy-back's panels
    {1321, 1114},  // the support desk's inbox in its panel
    {1633, 1114},  // the clan area's panel, which the clan tab selects
    {kPopupContainerStateId, kStateMatchNetwork},  // the pop-up layer beside the screens
    {2092, kStateMatchNetwork},  // the clan overlay above both, out of the pop-up layer's closing
    // The front end's bars and side panels beside the screens too, so that they close
    // after the menu root exits: the group 1714, the top bar, the tab bar with its strip,
    // the side panels with their content states, the gem counter.
    {1714, kStateMatchNetwork},
    {1715, 1714}, {1716, 1714}, {1718, 1716}, {1721, 1714}, {1722, 1714}, {1723, 1714}, {1724, 1723},
    {1725, 1714}, {1726, 1725}, {1727, 1714}, {1728, 1727}, {1729, 1714}, {1730, 1729}, {1731, 1714},
};

void NameStateParents() {
  for (const StateParent& p : kStateParents) tvState_NameParent(p.state, p.parent);
}

// ---- StateMain (1001) ----
constexpr const char* kMainStateModels[3] = {"MDL/coin/coin.bdl", "MDL/gem/gem.bdl", "MDL/clanPoint/clanPoint.bdl"};
constexpr int32_t kMainStateModelWord = 11;
constexpr int32_t kFirstFrameCoverWord = 29;  // 1 once the cover was shown

void MainStateRequestModels(int32_t* w) {
  for (int32_t i = 0; i < 3; ++i) {
    tvMdl_Request(kMainStateModels[i], 1);
    w[kMainStateModelWord + i] = tvMdl_FindByName(kMainStateModels[i]);
    if (w[kMainStateModelWord + i] < 0) tvLog_Printf("Main state: model %s is not in the bundle", kMainStateModels[i]);
  }
}

// The four debug toggles: clicked flips, selected shows the current state.
void MainStateToggles() {
  int32_t* b34 = tvHandler_StateAtLeast(5652, kBtnClicked + 1);
  int32_t* b2603 = tvHandler_StateAtLeast(5657, kBtnClicked + 1);
  int32_t* bOption = tvHandler_StateAtLeast(5662, kBtnClicked + 1);
  int32_t* bCamera = tvHandler_StateAtLeast(5667, kBtnClicked + 1);
  int32_t* view = tvHandler_StateAtLeast(266, 3);
  if (b34 && b34[kBtnClicked]) tvObj_Show(34, tvObj_IsShown(34) != 0.0f ? 0.0f : 1.0f);
  if (b2603 && b2603[kBtnClicked]) tvObj_Show(2603, tvObj_IsShown(2603) != 0.0f ? 0.0f : 1.0f);
  if (view && bOption && bOption[kBtnClicked]) {
    view[1] = view[1] == 0 ? 1 : 0;
    SetupWorldView(view[0]);
  }
  if (view && bCamera && bCamera[kBtnClicked]) {
    view[2] = view[2] == 2835 ? 32 : 2835;
    SetupWorldView(view[0]);
  }
  if (b34) b34[kBtnSelected] = tvObj_IsShown(34) != 0.0f;
  if (b2603) b2603[kBtnSelected] = tvObj_IsShown(2603) != 0.0f;
  if (bOption && view) bOption[kBtnSelected] = view[1];
  if (bCamera && view) bCamera[kBtnSelected] = view[2] == 2835;
}

void StateMain(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    NameStateParents();
    return;
  }
  if (HandlerPhase == kPhaseEnter) {
    // The tables at hand on the device, so that screens have data before the login's.
    tvBackend_LoadGameData();
    Hide(34);
    ResetTrackedSounds();
    tvObj_SetChildrenVisible(2611, 0);
    SwitchTo(kStateStartupChecks);
    MainStateRequestModels(w);
    SetFloatAt(w, 28, 0.25f);
    SetFloatAt(w, 27, 0.0f);
    w[kFirstFrameCoverWord] = 0;
  }
  if (HandlerPhase == kPhaseUpdate) {
    MainStateToggles();
    // Shot updates and a stored shot's replay file, wherever the player is.
    PollShotDetailReplies();
    if (PumpServerRequests() == 0 && tvBackend_GetStateWord(kFrontEndStateId, kFrontEndLeaveWord) != 0) {
      Close(kFrontEndStateId);
      Close(1732);
      Close(2132);
      // A transition state 1028 is left to the definition: the switch is skipped.
      if (tvBackend_GetStateWord(kStateConnectionLost, 0) != kStateTransition) SwitchTo(kStateConnectionLost);
    }
    // The first-frame cover: shown on the first pass, hidden on every later one.
    tvObj_Show(38133, w[kFirstFrameCoverWord] == 0 ? 1.0f : 0.0f);
    w[kFirstFrameCoverWord] = 1;
  }
  const bool update = HandlerPhase == kPhaseUpdate;
  tvState_RunChildren(id);
  // The reward bursts fly above every screen, after the screens' own passes.
  if (update) {
    tvActor_RunChildren(kRewardActorRoot);
    UpdateTrackedSounds();
  }
}

// ---- StateLoadingScreen (1002) ----
void StateLoadingScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_SetChildrenVisible(37915, 0);
    tvObj_SetChildrenVisible(7393, 0);
  }
  if (HandlerPhase == kPhaseUpdate) {
    tvObj_SetPosition(37912, ScreenW() * 0.5f, ScreenH() * 0.5f, 0);
    tvPlace_SetWidth(37914, ScreenW());
    tvPlace_SetHeight(37914, ScreenH());
    SetChildLayerColourARGB(37912, 0xFFFFFFFFu);
  }
  tvState_RunChildren(id);
}

// ---- StateLoadingGroup (1007) ----
constexpr int32_t kGameDataInitialisers[] = {457, 422, 406, 432, 503, 537, 582, 455, 530, 589, 601, 605, 608};
constexpr int32_t kScreenSizeWord = 16;  // ScreenSizeRecord, 3 words

void StateLoadingGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    for (int32_t init : kGameDataInitialisers) tvHandler_CallById(init);
    Show(37911);
    Show(38052);
    Hide(38104);
    if (int32_t* panel = tvHandler_StateAtLeast(37915, 3)) ++panel[2];
    SetObjectStartupText(38073, 2);
    const float side = ScreenW() > ScreenH() ? ScreenW() : ScreenH();
    tvPlace_SetWidth(38054, side);
    tvPlace_SetHeight(38054, side);
    tvObj_SetTextureRect(38054, -1.5f, -1.5f, 2.5f, 0);
    Hide(38054);
    SetChildLayerColourARGB(37912, 0xFFFFFFFFu);
    Show(38064);
    Startup_SetLoadingProgress(0.5f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord)))
      FitImageToScreen(tvObj_IsShown(38056) != 0.0f ? 38056 : 38055);
    PollDataFileReply();
    PollGlobalDataReply();
    if (w[kAlertShownWord] && AlertButtonPressed()) Startup_Restart();
  }
  if (HandlerPhase == kPhaseExit) {
    Hide(37911);
    Hide(38052);
    if (int32_t* panel = tvHandler_StateAtLeast(37915, 3)) --panel[2];
  }
  tvState_RunChildren(id);
}

// ---- StateStartupChecks (1003) ----
constexpr int32_t kStorePageWord = 10, kGlobalRequestedWord = 11;

void Startup_ShowFailureCode(int32_t titleText, int32_t messageText, const char* number, int32_t updaterCode) {
  char report[64];
  std::snprintf(report, sizeof report, "CDN failed on loading %i", updaterCode);
  Startup_ShowFailure(titleText, messageText, number, report, 70);
}

void ShowLoadingBackground(bool tournament) {
  const int32_t on[3] = {38056, 37798, 7383}, off[3] = {38055, 37797, 7382};
  for (int32_t i = 0; i < 3; ++i) {
    tvObj_Show(on[i], tournament ? 1.0f : 0.0f);
    tvObj_Show(off[i], tournament ? 0.0f : 1.0f);
  }
}

int32_t FindPreloadedTexture(const char* name) {
  if (tvSettings.texturePreloadBudget != 0) tvTex_SetLoadFlagByPrefix(name, 1);
  return tvTex_FindByName(name);
}

void SetBackgroundTexture(int32_t texture) {
  for (int32_t object : {38056, 37798, 7383}) tvObj_SetImage(object, texture);
}

void StartupChecksGlobalsDone() {
  ReloadGlobalData();
  if (tvGlobalValue_Count() <= 19) {
    Startup_ShowFailure(6, 3, " (#103)", "Globals not loaded correctly", 71);
    return;
  }
  double start = 0;
  tvGlobalValue_FindExact(68, &start);
  if (start > 0 && start < static_cast<double>(GetServerTime())) {
    const int32_t remaining = MaintenanceSecondsLeft();
    char message[1024];
    if (remaining > 0)
      tvStr_Format(message, GetStartupText(7), Startup_MaintenanceMinutes(remaining));
    else
      tvStr_SafeCopy(message, GetStartupText(8));
    Startup_ShowNotice(1, message);
    return;
  }
  char stored[256];
  Plat_GetStoredString("StoredCog", stored, sizeof stored);
  const char* tournament = tvGlobalValue_SideText(154);
  if (std::strchr(tvGlobalValue_SideText(51), '1') && tournament[0] && stored[0]) {
    char name[320];
    tvStr_Format(name, "TEX/menuBackTournament%s.tga", tournament);
    int32_t texture = FindPreloadedTexture(name);
    if (texture >= 0) SetBackgroundTexture(texture);
    ShowLoadingBackground(true);
  } else {
    ShowLoadingBackground(false);
  }
  // The engine's copies of 160, 186, 193, 257 and 259 have no readers yet: the flight reads
  // 257 from the table itself.
  Plat_StoreSetAnalytics(nullptr, static_cast<int>(GlobalOr0(220)));
  const char* undrawable = tvGlobalValue_SideText(243);
  const char* emoji = tvGlobalValue_SideText(244);
  tvText_SetRanges(undrawable[0] ? undrawable : nullptr, emoji[0] ? emoji : nullptr);
  SwitchTo(kStateIdentitySource);
}

void StartupChecksRequestGlobals(int32_t* w) {
  if (tvStr_SafeCmpNoCase(tvUpdate_GetEnvValue("block"), "yes") == 0) {
    char message[2048];
    tvStr_SafeCopy(message, GetStartupText(8));
    const char* extra = tvUpdate_GetEnvValue("message");
    if (extra[0]) {
      // Plain text after the fixed one: never a format.
      tvStr_SafeCat(message, "\n\n");
      tvStr_SafeCat(message, extra);
    }
    Startup_ShowNotice(1, message);
    return;
  }
  if (static_cast<float>(tvManifestVersions.currentBuild.load()) < tvUpdate_ServerBuildVersion()) {
    Startup_ShowNotice(1, GetStartupText(9));
    w[kStorePageWord] = 1;
    return;
  }
  if (tvSettings.debugFlag == 0) ApplyEnvironmentOverrides();
  SetRequestPath(&tvMainChannel, "/Client/Home");
  SelectSecondChannelBase(0);
  SetRequestPacked(&tvSecondChannel, 1);
  SetRequestPath(&tvSecondChannel, "/Client/Home");
  tvBackend_SetStateWord(kStateIdentitySource, kGatewayModeWord, 0);
  w[kGlobalRequestedWord] = 1;
  Startup_SetUserId("0");
  tvBackend.pendingGlobalCall = SendServiceCall("Lookup", "GetGlobalData", 0, 1);
}

void StateStartupChecks(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    w[kStorePageWord] = 0;
    w[kGlobalRequestedWord] = 0;
    LoadStartupTexts();
    if (!Plat_IsNetworkReachable()) {
      Plat_HideSplash();
      Show(37911);
      Show(38052);
      Show(38055);
      Hide(38064);
      Plat_ShowAlert(GetStartupText(6), GetStartupText(3), GetStartupText(4), nullptr);
      Startup_SetAlertShown();
      return;
    }
    if (tvRelayDoor().setEventFilter) tvRelayDoor().setEventFilter(0, 0);
    tvUpdate_SetState(20);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (!Startup_AlertShown()) {
      const int32_t updater = tvUpdate_GetState();
      if (w[kGlobalRequestedWord]) {
        if (tvBackend.pendingGlobalCall != 0) PollGlobalDataReply();
        if (tvBackend.pendingGlobalCall == 0) StartupChecksGlobalsDone();
      } else if (updater == 0) {
        StartupChecksRequestGlobals(w);
      } else if (updater < 0) {
        char message[512];
        if (updater == kUpdateNeedsNewerBuild) {
          tvStr_SafeCopy(message, GetStartupText(9));
          w[kStorePageWord] = 1;
          Startup_ShowNotice(1, message);
        } else {
          Startup_ShowFailureCode(1, 3, " (#106)", updater);
        }
      }
    } else if (AlertButtonPressed()) {
      if (w[kStorePageWord]) Plat_OpenStorePage(3);
      Startup_Restart();
    }
  }
  tvState_RunChildren(id);
}

// ---- ShowEventLoadingBackground (1005) ----
void ShowEventLoadingBackgroundFn(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t now = GetServerTime();
  int32_t best = -1, chosen = -1;
  bool any = false;
  // The schedule's entries are the tournaments; each names its type.
  for (int32_t i = static_cast<int32_t>(tvTours.tournaments.rows.size()) - 1; i >= 0; --i) {
    const TournamentRow& entry = tvTours.tournaments.rows[static_cast<size_t>(i)];
    const TournamentTypeRow* type = tvTours.types.Get(entry.tournamentType);
    if (!type || !type->enabled) continue;
    const int32_t start = type->startTime;
    const bool future = start > now;
    const bool qualifies = future ? (best == -1 || start < best) : (best > now || best < start);
    if (!qualifies) continue;
    const char* background = tvStr_Text(&type->background);
    if (!background[0]) continue;
    char name[320];
    tvStr_Format(name, "%s.tga", background);
    chosen = FindPreloadedTexture(name);
    any = true;
    if (chosen >= 0) best = start;
  }
  if (any && chosen >= 0) SetBackgroundTexture(chosen);
}

// ---- StateContentDownload (1024) ----
constexpr int32_t kShowProgressWord = 10;

// The loading text's box moves 200 units up (its box y, +124 of a text element).
constexpr uint32_t kTextBoxY = 124;
void MoveLoadingTextUp() {
  if (GuiObject* text = tvObj_RecordOfType(38073, 4, "loading text"))
    tvObj_SetField(text, kTextBoxY, tvObj_Field<float>(text, kTextBoxY) - 200.0f);
  tvObj_MarkChanged(38073);
}

void StateContentDownload(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    MoveLoadingTextUp();
    tvObj_SetText(38073, tvGameText(1010), 1);
    TidyUpNotifications();
    w[kShowProgressWord] = 0;
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (!Startup_AlertShown()) {
      const int32_t state = tvUpdate_GetState();
      const float progress = tvUpdate_Progress().progress.load();
      if (state == 0 || state == kUpdateStaged) {
        CompleteBundleDownload();
        LoadParticleDefinitionFiles();
        SwitchTo(kStateLoadingFadeOut);
        SwitchTo(kStateMatchNetwork);
        Startup_SetLoadingProgress(1.0f);
        // The clan chat's opening waits for the clans (the user record has no clan yet); the
        // first match still to come starts here. The user's tutorial stage, not the client
        // data's: the post-login loading sets it, -1 when the tutorial is skipped. A new
        // player (whose loading sets no stage) skips it here, to the home screen.
        if (tvUser.tutorialStage != -1 && Startup_TutorialSkip()) {
          tvUser.tutorialStage = -1;
          tvBackend_SetStateWord(kScreenHostId, kHostRequestedPanel, kStateHome);
        }
        if (tvUser.tutorialStage != -1) SwitchTo(kStateFirstMatchStart);
      } else if (state == 2) {
        if (w[kShowProgressWord]) {
          w[kShowProgressWord] = 0;
          tvObj_SetText(38073, tvGameText(592), 1);
        }
        Startup_SetLoadingProgress(0.5f + 0.4f * progress);
        ReportBundleDownloadStart();
      } else if (state == 3) {
        Startup_SetLoadingProgress(0.9f + 0.1f * progress);
      } else if (state == 5) {
        const float p = 0.5f * progress;
        if (p > 0) Show(tvObj_GetParent(38073));
        Startup_SetLoadingProgress(p);
        w[kShowProgressWord] = 1;
      } else if (state < 0) {
        Startup_ShowFailureCode(1, 3, " (#107)", state);
        ReportBundleDownloadFailure(state);
      }
    } else if (AlertButtonPressed()) {
      Startup_Restart();
    }
  }
  if (HandlerPhase == kPhaseExit) {
    // Word 41 of a Tour row is the time of the tour's local data copy, compared with the
    // schedule's change time (word 42) by the tournament cards and the rematch offer; a
    // later download stamps the tours of its packs again.
    const int32_t now = GetServerTime();
    for (TourRow& row : tvTours.tours.rows) row.localDataTime = now;
    MoveLoadingTextUp();
    tvObj_SetText(38073, tvGameText(681), 1);
    Hide(tvObj_GetParent(38073));
  }
  tvState_RunChildren(id);
}

// ---- TidyUpNotifications (1025) ----
void TidyUpNotificationsFn(int32_t id, const void*) {
  HandlerScope scope(id);
  TidyUpNotifications();
}

// ---- StateLoadingFadeOut (1026) ----
constexpr int32_t kFadeTimerWord = 10, kFadeDurationWord = 11;

void StateLoadingFadeOut(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    SetFloatAt(w, kFadeTimerWord, 0);
    SetFloatAt(w, kFadeDurationWord, 1.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float timer = FloatAt(w, kFadeTimerWord), duration = FloatAt(w, kFadeDurationWord);
    float alpha = 0;
    if (timer < duration) {
      alpha = (1.0f - timer / duration) * 255.0f;
    } else {
      Close(kStateLoadingScreen);
    }
    const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
    SetChildLayerColourARGB(37912, colour);
    SetChildLayerColourARGB(38052, colour);
    SetFloatAt(w, kFadeTimerWord, timer + tvFrame.stepTime * tvSettings.frameTime);
  }
  tvState_RunChildren(id);
}

// ---- StateConnectionLost (1028) ----
constexpr int32_t k401Word = 11, k403Word = 12;

void StateConnectionLost(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvBackend_DropWaitingBatches();
    for (int32_t call = 0; call < kCallSlots; ++call) ReleaseCallSlot(call);
    if (tvLocalizedTexts.count > 777) {
      char message[1024];
      bool show = true;
      if (w[k401Word]) {
        tvStr_SafeCopy(message, tvGameText(777));
      } else if (w[k403Word]) {
        tvStr_SafeCopy(message, tvGameText(778));
      } else if (tvGlobalValue_Count() > 68) {
        const int32_t remaining = MaintenanceSecondsLeft();
        if (remaining < 1)
          tvStr_SafeCopy(message, tvGameText(778));
        else
          tvStr_Format(message, tvGameText(769), Startup_MaintenanceMinutes(remaining));
      } else {
        show = false;
      }
      if (show) {
        Plat_ShowAlert(tvGameText(290), message, tvGameText(764), nullptr);
        Startup_SetAlertShown();
      }
    } else {
      Startup_ShowFailure(1, 8, " (#115)", nullptr, 0);
    }
  }
  if (HandlerPhase == kPhaseUpdate && AlertButtonPressed()) {
    if (w[k401Word]) Plat_OpenStorePage(3);
    Startup_Restart();
  }
  tvState_RunChildren(id);
}

// ---- StateReconnect (1029) ----
void StateReconnect(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseUpdate) {
    if (tvBackend_GetStateWord(33526, kBtnClicked)) {
      if (tvBackend_GetStateWord(kPopupDownloadFailedId, kPopupErrorCodeWord) == -1)
        Plat_OpenStorePage(3);
      else
        Startup_Restart();
    }
  }
  tvState_RunChildren(id);
}

// ---- StateActivityStatus (1030): the exchange of the user's activity status is not
// built yet; the state only runs its children.

// ---- StateMatchNetwork (1031) ----
constexpr int32_t kMatchActivityWord = 10;

void StateMatchNetwork(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) {
    Show(7366);
    if (tvSettings.debugFlag == 0) Plat_DisableIdleTimer();
    w[kMatchActivityWord] = 0;
    tvLog_Printf("state 1031: the match network runs");
  }
  if (HandlerPhase == kPhaseUpdate) tvHandler_CallById(realtime::kMatchUpdate);
  if (HandlerPhase == kPhaseExit) w[kMatchActivityWord] = 0;
  tvState_RunChildren(id);
}

// ---- Groups: 1032 runs its current child; 1033 records the debug camera ----
void StateRunChildren1032(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

void StateDebugCameraRecord(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseUpdate && tvSettings.debugFlag != 0 && tvHandler_StateWords(id) >= 30) {
    Vec3 position;
    tvObj_GetWorldPos(&position, 32);
    SetFloatAt(w, 10, position.x);
    SetFloatAt(w, 11, position.y);
    SetFloatAt(w, 12, position.z);
    Mat44 transform;
    tvObj_GetWorldMatrix(&transform, 30);
    std::memcpy(w + 13, &transform, 16 * 4);
  }
  tvState_RunChildren(id);
}

// ---- StateHudHold (1035) ----
void AddHold(int32_t panel, int32_t word, int32_t delta) {
  if (int32_t* b = tvHandler_StateAtLeast(panel, static_cast<uint32_t>(word) + 1)) b[word] += delta;
}

void StateHudHold(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseExit) {
    const int32_t delta = HandlerPhase == kPhaseEnter ? 1 : -1;
    for (int32_t panel : {hud::kSpinButtonPanel, hud::kPanel2277, hud::kPanel2278}) AddHold(panel, hud::kHoldWord, delta);
    AddHold(3106, 2, delta);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// ---- StateFirstMatchStart (1036), least form: the first match's set-up belongs to the
// home screens; this starts the match container and aims. It acts once and then ends
// itself: left running it would close the turn again at every hole's 2139.
void StateFirstMatchStart(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvHandler_CallById(1038);
    tvState_RequestSwitch(2132, 2137);
    SetAimTarget(-5.7f, 68.63f, 0.0f);
  }
  if (HandlerPhase == kPhaseUpdate && tvBackend_GetStateWord(2139, 2) == kPhaseUpdate) {
    Close(2153);
    tvState_RequestSwitch(2132, 2153);
    Close(kStateActivityStatus);
  }
  tvState_RunChildren(id);
}

// ---- Containers: the activity state until its own comes ----
void StateFrontEndLeast(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

const HandlerDecl kMainStateDecls[] = {
    {kStateMain, StateMain, nullptr, kMainStateWords * 4},
    {kStateLoadingScreen, StateLoadingScreen, nullptr, kSmallStateBytes},
    {kStateStartupChecks, StateStartupChecks, nullptr, kSmallStateBytes},
    {kShowEventLoadingBackground, ShowEventLoadingBackgroundFn, nullptr, 0},
    {kStateLoadingGroup, StateLoadingGroup, nullptr, kSmallStateBytes},
    {kStateContentDownload, StateContentDownload, nullptr, kSmallStateBytes},
    {kTidyUpNotificationsId, TidyUpNotificationsFn, nullptr, 0},
    {kStateLoadingFadeOut, StateLoadingFadeOut, nullptr, kSmallStateBytes},
    {kStateConnectionLost, StateConnectionLost, nullptr, kSmallStateBytes},
    {kStateReconnect, StateReconnect, nullptr, kSmallStateBytes},
    {kStateActivityStatus, StateFrontEndLeast, nullptr, kSmallStateBytes},
    {kStateMatchNetwork, StateMatchNetwork, nullptr, kSmallStateBytes},
    {kStateRunChildren1032, StateRunChildren1032, nullptr, kSmallStateBytes},
    {kStateDebugCameraRecord, StateDebugCameraRecord, nullptr, kSmallStateBytes},
    {kStateHudHold, StateHudHold, nullptr, kSmallStateBytes},
    {kStateFirstMatchStart, StateFirstMatchStart, nullptr, kSmallStateBytes},
};

}  // namespace

void FitImageToScreen(int32_t object) {
  const float w = static_cast<float>(GetTextureDimension(tvObj_GetImage(object), 0));
  const float h = static_cast<float>(GetTextureDimension(tvObj_GetImage(object), 1));
  const float W = ScreenW(), H = ScreenH();
  if (w <= 0 || h <= 0 || W <= 0) return;
  if (H / W >= h / w) {
    tvPlace_SetWidth(object, H * (w / h));
    tvPlace_SetHeight(object, H);
    tvPlace_SetY(object, 0);
  } else {
    const float height = W * (h / w);
    tvPlace_SetWidth(object, W);
    tvPlace_SetHeight(object, height);
    tvPlace_SetY(object, (height - H) / -3.0390625f);
  }
}

void TidyUpNotifications() {
  if (tvUserPoll.isNew) {
    Plat_SetStoredString("tidyup", "1");
    return;
  }
  char stored[32];
  Plat_GetStoredString("tidyup", stored, sizeof stored);
  if (tvStr_ToInt(stored) > 0) return;
  if (tvDoc_LoadFile(0, "xml/tidyup.xml")) {
    const int32_t root = tvDoc_GetFirstChild(0, 0);
    int32_t steps = tvDoc_NodeCount(0);
    for (int32_t item = root >= 0 ? tvDoc_GetFirstChild(0, root) : -1; item >= 0 && steps-- > 0;
         item = tvDoc_GetNextSibling(0, item)) {
      char text[1024];
      if (tvDoc_GetContent(0, item, text) && text[0]) Plat_ScheduleLocalNotification(text, 10.0f, 1);
    }
  } else {
    tvLog_Printf("xml/tidyup.xml not readable, nothing to tidy");
  }
  tvDoc_Close(0);
  Plat_SetStoredString("tidyup", "1");
}

void tvBackend_LoadGameData() {
  RunStartupHooks(false);
  LoadGameDataTables();
  ReloadGlobalData();
  buildLUT();
  ParseTournamentSchedule();
  MainStateLogTableCounts();
}

const HandlerDecl* Startup_MainStateDecls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kMainStateDecls));
  return kMainStateDecls;
}

// ---- The flow's shared values ----
namespace {
char* FieldOf(int32_t state, int32_t word, int32_t bytes) {
  int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word + bytes / 4));
  if (!b) return nullptr;
  char* field = reinterpret_cast<char*>(b + word);
  field[bytes - 1] = 0;
  return field;
}
}  // namespace

int32_t Startup_AlertShown() { return tvBackend_GetStateWord(kStateLoadingGroup, kAlertShownWord); }
void Startup_SetAlertShown() { tvBackend_SetStateWord(kStateLoadingGroup, kAlertShownWord, 1); }

const char* Startup_UserId() {
  const char* field = FieldOf(kStateLogin, kUserIdWord, kUserIdBytes);
  return field ? field : "0";
}
namespace {
// Copies text into a text field of 1008's block, cut (logged) to the field; null without the block.
char* SetLoginField(int32_t word, int32_t bytes, const char* text, const char* what) {
  if (!text) text = "";
  char* field = FieldOf(kStateLogin, word, bytes);
  if (!field) return nullptr;
  if (std::strlen(text) >= static_cast<size_t>(bytes)) tvLog_Printf("%s of %zu bytes cut", what, std::strlen(text));
  tvStr_SafeCopy(std::span<char>(field, static_cast<size_t>(bytes)), text);
  return field;
}
}  // namespace

void Startup_SetUserId(const char* text) {
  // The pump sends it with every batch, beside the session the user data named.
  if (const char* field = SetLoginField(kUserIdWord, kUserIdBytes, text, "user id")) SetBackendUserId(field);
}
const char* Startup_FacebookId() {
  const char* field = FieldOf(kStateLogin, kFacebookIdWord, kFacebookIdBytes);
  return field ? field : "";
}
void Startup_SetFacebookId(const char* text) { SetLoginField(kFacebookIdWord, kFacebookIdBytes, text, "Facebook id"); }
void Startup_SetLoadingProgress(float progress) {
  tvBackend_SetStateWord(kLoadingBarId, kLoadingProgressWord, std::bit_cast<int32_t>(progress));
}
void Startup_Restart() { tvFrame.reloadRequest = 1.0f; }

int32_t Startup_MaintenanceMinutes(int32_t remaining) {
  const int32_t minutes = (remaining + 59) / 60;
  return (minutes + 4) / 5 * 5;
}

void Startup_ShowFailure(int32_t titleText, int32_t messageText, const char* number, const char* report, int32_t code) {
  char message[2048];
  tvStr_SafeCopy(message, GetStartupText(messageText));
  tvStr_SafeCat(message, number ? number : "");
  Plat_HideSplash();
  Plat_ShowAlert(GetStartupText(titleText), message, GetStartupText(4), nullptr);
  Startup_SetAlertShown();
  if (report) Plat_LogRemote(report, 2, Startup_UserId(), code);
  tvLog_Printf("start-up alert%s", number ? number : "");
}

void Startup_ShowNotice(int32_t titleText, const char* message) {
  Plat_HideSplash();
  Plat_ShowAlert(GetStartupText(titleText), message ? message : "", GetStartupText(4), nullptr);
  Startup_SetAlertShown();
}

const HandlerDecl* tvBackend_StateDecls(int32_t* count) {
  static std::vector<HandlerDecl> all;
  if (all.empty()) {
    for (const HandlerDecl* (*list)(int32_t*) : {Startup_MainStateDecls, Startup_LoginDecls, Startup_PostLoginDecls,
                                                 Startup_TextDecls, Wallet_Decls,
                                                 Tournament_Decls, Leaderboard_Decls, Purchase_Decls, Shot_Decls,
                                                 Clan_Decls, ClanSnapshot_Decls,
                                                 GoldenShotHole_Decls, LocalNotification_Decls, Share_DeclList}) {
      int32_t n = 0;
      const HandlerDecl* d = list(&n);
      if (d) all.insert(all.end(), d, d + n);
    }
  }
  *count = static_cast<int32_t>(all.size());
  return all.data();
}
