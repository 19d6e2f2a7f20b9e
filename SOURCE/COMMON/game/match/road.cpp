// The road into a hole: the round that carries a match on the course (2134), the round's
// prompt (2135), the golden-shot hole choice (2136), the hole's content (2137), the hole
// load (2138) and the tee-off (2139). The backend's part (the user-data reply, the content
// packs) is reached through the match's content door; the clan chat by its slots.
#include "game/match/road.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/sound.h"
#include "engine/update.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holerecords.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/scriptfns.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/clansummary.h"
#include "game/data/wind.h"
#include "game/match/matchdecls.h"
#include "game/match/match.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/turnsetup.h"
#include "game/match/puttsettings.h"
#include "game/match/replay.h"
#include "game/match/replayround.h"
#include "game/sim/courseload.h"
#include "game/sim/flight.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/sim/snapshot.h"
#include "game/sim/surfacephysics.h"
#include "game/match/netphase.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ---- Shared ----

constexpr int32_t kRdWords = 32;  // every road state's block (2134's scene word is 20)
constexpr int32_t kRdMatchScreenRoot = 3106;
// The clan chat's slots (net/clan): its list update, the report poll and the close.
constexpr int32_t kRdClanChatUpdate = 933, kRdChatReportPoll = 940, kRdClanChatClose = 936;
constexpr int32_t kRdHomeScreen = 1118;
constexpr int32_t kRdGoldenShotMatch = 6, kRdFixedBagMatch = 7;
constexpr int32_t kRdGoldenRoundMode = 2;

int32_t* RdPopupBlock() { return tvHandler_StateAtLeast(hud::kTipCard, hud::kTipCardOpenWord + 1); }


// ---- 2134 StateRound ----

constexpr int32_t kRdSceneWord = 20;  // the hole scene (its set-up count) the hole view runs for
constexpr int32_t kRdStakeShown = 3556, kRdStakeText = 3558;

// The scene of a hole stands from its set-up until the next hole's models are asked for;
// each set-up starts the hole view anew (the flag's wave is the new flag model's).
void RoundFollowHoleScene(int32_t id, int32_t* w) {
  const bool shown = tvHoleScene.effectActor > 0, running = tvState_IsActive(matchid::kHoleView);
  if (!shown) {
    if (running) tvState_RequestSwitch(id, 0);
    return;
  }
  if (running && w[kRdSceneWord] == tvHoleScene.setUps) return;
  if (running) tvState_RequestSwitch(id, 0);
  tvState_RequestSwitch(id, matchid::kHoleView);
  w[kRdSceneWord] = tvHoleScene.setUps;
}

int32_t RoundClanChatAllowed() {
  const MatchValues& m = tvMatch;
  const bool chatOn = tvServiceNotices.chatDisabled == 0 || m.realtimeMatch != 0;
  return chatOn && tvUserClan.inClan != 0 && m.replayActive == 0 && m.matchType != 1 &&
                 m.matchType != kRdGoldenShotMatch
             ? 1
             : 0;
}

void RoundStakeText() {
  const int32_t type = tvMatch.matchType;
  if (type != 2 && type != 3 && type != 5) {
    tvObj_Show(kRdStakeShown, 0.0f);
    return;
  }
  const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
  const std::string stake = std::string(FormatAbbreviatedNumber(tour ? tour->prize : 0, 2)) + CoinIconMarkup();
  tvObj_SetTextC(kRdStakeText, stake.c_str());
  tvObj_Show(kRdStakeShown, 1.0f);
}

void RoundEnter(int32_t* w) {
  ResetHoleRecords();
  tvObj_Show(kRdMatchScreenRoot, 0.0f);
  w[roadword::kRoundSaveOnExit] = 0;
  w[kRoundClanChatWord] = RoundClanChatAllowed();
  RoundStakeText();
  // The wallet and the clan points at the match's start: the after-match screen shows the
  // difference.
  const int64_t coins = tvUser.coins;
  std::memcpy(w + matchword::kRoundStartCoins, &coins, sizeof coins);
  w[matchword::kRoundStartClanPoints] = tvUserClan.clanPoints;
  MatchSetWord(matchid::kTeeOff, roadword::kTeeLeft, 0);
}

void RoundExit() {
  Plat_CloseTextEntry();
  tvHandler_CallById(kRdClanChatClose);
  // 2141's word names the loop's tracked-sound entry; the turn set-up stops its voice.
  StopHoleAmbience();
}

void RoundState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) RoundEnter(w);
  if (HandlerPhase == kPhaseUpdate) {
    if (w[kRoundClanChatWord] != 0) {
      tvHandler_CallById(kRdClanChatUpdate);
      tvHandler_CallById(kRdChatReportPoll);
    }
    UpdateScreenFade();
    RoundFollowHoleScene(id, w);
    ReplayRound_Step();
  }
  if (HandlerPhase == kPhaseExit) RoundExit();
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseUpdate) UpdateFlagFlutter();
}

// ---- 2135 StateRoundPrompt ----

constexpr int32_t kRdOfferPopup = 1898;

void RoundPromptState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    tvMatch.holesPlayed = 0;
    w[roadword::kPromptOffer] = 0;
    Plat_ClearAlertButton();
  }
  // Realtime matches offer the round's pop-up once, and again while no screen is pending.
  if (HandlerPhase == kPhaseUpdate && tvMatch.realtimeMatch != 0 && tvMatch.replayActive == 0) {
    int32_t& offer = w[roadword::kPromptOffer];
    if (offer == 0) {
      stateblock::RequestPopup(kRdOfferPopup);
      offer = 1;
    } else if (offer >= 1 && stateblock::Word(kPopupContainerStateId, kHostRequestedPanel) <= 0) {
      stateblock::RequestPopup(kRdOfferPopup);
    }
  }
  tvState_RunChildren(id);
}

// ---- 2136 StateGoldenShotHoleSelect ----

int32_t GoldenRingSet(const HoleRow& row, int32_t shotType, int32_t difficulty) {
  if (shotType == 0) return row.goldenShotFree;
  if (difficulty == 2) return row.goldenShotProSet;
  if (difficulty == 1) return row.goldenShotClassicSet;
  return 0;
}

// The content pack of the hole's course, when it is not here yet: the last course that
// lists the hole decides. 0: nothing wanted.
int32_t GoldenWantedPack(int32_t hole) {
  const MatchContentDoor& door = tvMatch_ContentDoor();
  int32_t wanted = 0;
  const GameTable<CourseRow>& courses = tvGameData.courses;
  const int32_t count = std::min<int32_t>(courses.count, static_cast<int32_t>(courses.rows.size()));
  for (int32_t c = 0; c < count; ++c) {
    const CourseRow& row = courses.rows[static_cast<size_t>(c)];
    if (std::find(row.holes, row.holes + 9, hole) == row.holes + 9) continue;
    // Pack 0 is the build's own content.
    wanted = row.bundleId >= 1 && door.bundlePresent(row.bundleId) == 0 ? row.bundleId : 0;
  }
  return wanted;
}

void GoldenNoHole() {
  Plat_ShowAlert(tvGameText(1426), tvGameText(763), tvGameText(826), nullptr);
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  if (int32_t* tip = RdPopupBlock()) tip[hud::kTipCardOpenWord] = 0;
  stateblock::RequestScreen(kRdHomeScreen);
}

void GoldenHoleSelectUpdate(int32_t* w) {
  if (tvMatch_ContentDoor().pollUserData() != 0) return;
  MatchValues& m = tvMatch;
  int32_t hole = 0, difficulty = m.difficulty;
  if (m.presetHole != 0) {
    hole = m.holeId;
    difficulty = 0;
  } else if (const int32_t chosen = ChooseGoldenShotHole(m.shotType, m.difficulty); chosen >= 0) {
    const GoldenShotHoleEntry& e = tvUser.goldenShotHoles.entries[chosen];
    hole = e.holeId;
    w[roadword::kGoldenParam1] = e.param1;
    w[roadword::kGoldenParam2] = e.param2;
  }
  const HoleRow* row = hole >= 1 && hole < tvGameData.holes.count ? tvGameData.holes.Get(hole) : nullptr;
  if (!row) {
    if (hole >= 1) tvLog_Printf("golden shot: hole %d is not a Hole row", hole);
    GoldenNoHole();
    return;
  }
  m.roundMode = kRdGoldenRoundMode;
  m.holeId = hole;
  const int32_t ringSet = GoldenRingSet(*row, m.shotType, difficulty);
  if (ringSet == 0) tvLog_Printf("hole %i has no ring set assigned for difficulty %i", hole, difficulty);
  ListGoldenShotRings(ringSet);
  const MatchContentDoor& door = tvMatch_ContentDoor();
  if (const int32_t pack = GoldenWantedPack(hole); pack > 0 && door.queuedBundles() == 0) door.queueBundle(pack);
  tvState_RequestSwitch(0, matchid::kHoleLoad);
}

void GoldenHoleSelectState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseUpdate) GoldenHoleSelectUpdate(w);
  tvState_RunChildren(id);
}

// ---- 2137 StateHoleContent ----

constexpr int32_t kRdTrailMeshA = 2698, kRdTrailMeshB = 2699, kRdTrailImageA = 76, kRdTrailImageB = 193;
constexpr int32_t kRdContentHidden = 3172;
constexpr int32_t kRdHostBusyWord = 8;  // of 1112: a screen change is under way
constexpr int32_t kRdFailReportedWord = 13;  // of 2134: the content failure was reported this match
constexpr int32_t kRdOfferedPopup = 1803;

void HoleContentEnter() {
  stateblock::SetWord(kScreenHostId, kHostRequestedPanel, 0);
  if (int32_t* tip = RdPopupBlock()) tip[hud::kTipCardOpenWord] = 1;
  ResetSurfacePhysicsCache();
  InitBallTrailMesh(kRdTrailMeshA, tvObj_GetImage(kRdTrailImageA));
  InitBallTrailMesh(kRdTrailMeshB, tvObj_GetImage(kRdTrailImageB));
  tvObj_Show(kRdContentHidden, 0.0f);
}

// False while the queued pack still downloads (or failed): the hole waits.
bool HoleContentReady() {
  const MatchContentDoor& door = tvMatch_ContentDoor();
  if (door.queuedBundles() <= 0) return true;
  const int32_t state = tvUpdate_GetState();
  if (state == 0 || state == 4) {
    door.completeDownload();
    return true;
  }
  if (state > 0) {
    door.reportDownloadStart();
  } else if (MatchWord(matchid::kRound, kRdFailReportedWord) == 0) {
    MatchSetWord(matchid::kRound, kRdFailReportedWord, 1);
    door.failDownload(state);
  }
  return false;
}

void HoleContentUpdate() {
  if (!TipCardShows() || stateblock::Word(kScreenHostId, kRdHostBusyWord) != 0) return;
  MatchValues& m = tvMatch;
  if (m.realtimeMatch == 0 && m.matchType != kRdGoldenShotMatch && m.matchType != kRdFixedBagMatch) {
    tvState_RequestSwitch(0, matchid::kPlayerSetUp);
    return;
  }
  if (!HoleContentReady()) return;
  const float mode = tvMatchNetValues.localStatus;
  if (mode > 102.0f || mode == 51.0f || m.matchType == kRdFixedBagMatch ||
      (m.matchType == kRdGoldenShotMatch && tvMatch_ContentDoor().queuedBundles() <= 0)) {
    tvState_RequestSwitch(0, matchid::kPlayerSetUp);
  } else if (mode == 109.0f && MatchWord(matchid::kRoundPrompt, roadword::kPromptOffer) == 0) {
    MatchSetWord(matchid::kRoundPrompt, roadword::kPromptOffer, -6);
    stateblock::RequestPopup(kRdOfferedPopup);
  }
}

void HoleContentState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) HoleContentEnter();
  if (HandlerPhase == kPhaseUpdate) HoleContentUpdate();
  tvState_RunChildren(id);
}

// ---- 2138 StateHoleLoad ----

constexpr int32_t kRdModelMissingCode = 901;
constexpr int32_t kRdPinMissingCode = 91;
constexpr int32_t kRdShownOnLoad[] = {3106, 2612, 2624, 2876, 2888, 3105};

int32_t HoleLoadHole() {
  const MatchValues& m = tvMatch;
  if (m.replayActive != 0) return m.holeId;
  const int32_t n = std::clamp(m.holeListCount, 0, kMatchHoleList);
  // A match set up without a hole list plays its current hole.
  return m.holesPlayed >= 0 && m.holesPlayed < n ? m.holeList[m.holesPlayed] : m.holeId;
}

// False (the alert shown) when the hole's model cannot be read.
bool HoleLoadModels(int32_t hole) {
  const HoleRow* row = tvGameData.holes.Get(hole);
  if (!row) {
    tvLog_Printf("hole load: hole %d is not a Hole row", hole);
    return false;
  }
  const char* path = tvStr_Text(&row->libraryPath);
  const std::string file = std::string("files/") + (path ? path : "");
  if (!HoleModelPathAllowed(&row->libraryPath) || !tvXFile_Exists(file.c_str())) {
    ShowMissingFileAlert(kRdModelMissingCode, file.c_str());
    return false;
  }
  tvMatch.holeId = hole;
  RequestHoleModels(hole);
  return true;
}

void HoleLoadScene(int32_t* w, int32_t hole) {
  SetupHoleScene(hole);
  if (!tvCoursePinFound) {
    char text[64];
    snprintf(text, sizeof text, "pin data is 0/0 for hole %i", hole);
    Plat_LogRemote(text, 2, nullptr, kRdPinMissingCode);
    tvLog_Printf("hole load: %s", text);
    w[roadword::kLoadStopped] = 1;
    return;
  }
  ShowHoleObjects();
  if (tvMatch.replayActive == 0) AppendPlayedHole(hole);
  w[roadword::kLoadLoaded] = 1;
}

void HoleLoadEnter(int32_t* w) {
  MatchSetWord(matchid::kTeeOff, roadword::kTeeFirst, 1);
  Plat_SetStoredString("boughtball", "");
  Plat_SetStoredString("selectedBall", "");
  for (int32_t k : {roadword::kLoadLoaded, roadword::kLoadStarted, roadword::kLoadStopped, roadword::kLoadPlayersSetUp})
    w[k] = 0;
  // The putt settings (developer builds with the debug flag) are read once a hole.
  LoadPuttSettings(0);
}

void HoleLoadUpdate(int32_t* w) {
  if (w[roadword::kLoadStopped] != 0) return;
  if (w[roadword::kLoadStarted] == 0) {
    w[roadword::kLoadStarted] = 1;
    const int32_t hole = HoleLoadHole();
    w[roadword::kLoadHole] = hole;
    if (!HoleLoadModels(hole)) {
      w[roadword::kLoadStopped] = 1;
      return;
    }
  }
  if (w[roadword::kLoadLoaded] == 0) HoleLoadScene(w, w[roadword::kLoadHole]);
  if (w[roadword::kLoadLoaded] == 0) return;
  // The players, once the hole stands.
  if (w[roadword::kLoadPlayersSetUp] == 0) {
    // A realtime hole starts when the room has started it (status 103 on): before that the
    // tee-off would take status 102 for a new hole.
    if (tvMatch.realtimeMatch != 0 && MatchFinite(tvMatchNetValues.localStatus) < 103.0f) return;
    InitPlayerEquipment();
    tvState_RequestSwitch(0, matchid::kTeeOff);
  }
}

void HoleLoadState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) HoleLoadEnter(w);
  if (HandlerPhase == kPhaseUpdate) HoleLoadUpdate(w);
  if (HandlerPhase == kPhaseExit && tvMatch_BackendDoor().tutorialDone() == 0 && tvMatch.tutorialStage == -1)
    tvMatch_SendTutorialEvent(13);
  tvState_RunChildren(id);
}

// ---- 2139 StateTeeOff ----

constexpr int32_t kRdPreviewKind = 0x08, kRdResumeNearPin = 0x33, kRdResumeKind = 0x73;
constexpr int32_t kRdDistanceSlot = 0;  // the enabled club type of bag slot 0 previews its roll

bool TeeResumedShotPending() {
  const MatchSetupRecord& s = tvMatchSetup;
  const int32_t seat = tvMatch.localSeat;
  return s.resumeShotPending != 0 && (seat == 0 || seat == 1) && s.pendingSeat != seat &&
         (s.pendingTarget[0] != 0.0f || s.pendingTarget[1] != 0.0f);
}

// The smallest distance of the preview's frames (the last one left out) to the pin.
void TeePreviewNearPin() {
  const ShotPhysics& s = tvShotPhysics;
  const float* pin = tvPinTarget.geometry.point;
  const PuttSettingsRecord* putt = LivePuttSettings();
  const float nearPin = putt ? MatchFinite(putt->pinLiftRadius) : 0.0f;
  tvMatch.previewNearPin = 0;
  for (int32_t f = std::min(s.frameCount, kFlightMaxFrames) - 2; f >= 0; --f) {
    const float* at = s.frames[f].start;
    const float dx = at[0] - pin[0], dy = at[1] - pin[1], dz = at[2] - pin[2];
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= nearPin) {
      tvMatch.previewNearPin = 1;
      return;
    }
  }
}

// The other seat's shot of a resumed match plays again from its record.
void TeeReplayResumedShot() {
  const ShotInput& shot = tvPreviousShot;
  const int32_t player = 1 - tvMatch.localSeat;
  tvWind.direction[0] = MatchFinite(shot.wind[0]);
  tvWind.direction[1] = MatchFinite(shot.wind[1]);
  tvMatch.currentPlayer = player;
  MatchPlayerRecord& p = tvMatchPlayers[player];
  for (int32_t k = 0; k < 3; ++k) p.position[k] = MatchFinite(shot.ball[k]);
  if (shot.ballId > 0) EquipBallForPlayer(player, shot.ballId);
  const float x = tvMatchSetup.pendingTarget[0], y = tvMatchSetup.pendingTarget[1], z = MatchFinite(shot.target[2]);
  const ClubRow* club = tvGameData.clubs.Get(shot.clubId);
  const std::vector<int32_t>& types = tvGameData.enabledClubTypesBySlot;
  // The launches fly the pending record (the previous shot), not an aim of this device.
  tvMatch.previousShot = 1;
  if (club && !types.empty() && club->clubType == types[kRdDistanceSlot]) {
    tvSurfacePhysicsCache.surface = -1;
    LaunchShot(x, y, z, kRdPreviewKind);
    TeePreviewNearPin();
  }
  LaunchShot(x, y, z, tvMatch.previewNearPin ? kRdResumeNearPin : kRdResumeKind);
  tvMatch.previousShot = 0;
  tvState_RequestSwitch(0, matchid::kBallInFlight);
}

int32_t TeeOpening(const int32_t* w) {
  return tvMatch.distanceMode == 1 && w[roadword::kTeeFirst] == 1 ? matchid::kClosestIntro : matchid::kTurnBanner;
}

void TeeOffEnter(int32_t* w) {
  tvFlight_ClearOnceOnly();
  if (TeeResumedShotPending()) {
    TeeReplayResumedShot();
    return;
  }
  MatchValues& m = tvMatch;
  tvMatchSetup.resumeShotPending = 0;
  // A replay starts its round with the recorded shooter where the recorded shot starts.
  if (m.replayActive != 0) PlaceReplayShooter();
  // A realtime hole runs from its first tee-off until 843 stops it.
  if (m.realtimeMatch != 0 && m.tutorialStage == -1) m.netRunning = 1;
  if (m.tutorialStage != -1 || m.realtimeMatch != 0) return;
  if (m.matchType == kRdGoldenShotMatch) {
    SetUpGoldenShotRings();
    tvState_RequestSwitch(0, matchid::kGoldenAttempt);
    return;
  }
  tvState_RequestSwitch(0, TeeOpening(w));
}

// A realtime match follows the phase the exchange reached.
void TeeOffUpdate(const int32_t* w) {
  const MatchValues& m = tvMatch;
  if (m.realtimeMatch == 0 || m.tutorialStage != -1) return;
  const float mode = tvMatchNetValues.localStatus;
  if (mode == 113.0f) {
    tvState_SwitchNow(0, matchid::kHoleFinished);
  } else if (mode == 102.0f) {
    tvState_SwitchNow(0, matchid::kNextHole);
  } else if (mode >= 104.0f && mode <= 110.0f) {
    tvState_SwitchNow(0, TeeOpening(w));
  }
}

void TeeOffState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) TeeOffEnter(w);
  if (HandlerPhase == kPhaseUpdate) TeeOffUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    w[roadword::kTeeFirst] = 0;
    ++w[roadword::kTeeLeft];
  }
  tvState_RunChildren(id);
}

}  // namespace

int32_t ChooseGoldenShotHole(int32_t shotType, int32_t difficulty) {
  const GoldenShotHoleList& list = tvUser.goldenShotHoles;
  const int32_t wanted = shotType == 0 ? 2 : shotType;
  const int32_t n = std::clamp(list.count, 0, kGoldenShotHoleEntries);
  int32_t best = -1;
  for (int32_t i = 0; i < n; ++i) {
    const GoldenShotHoleEntry& e = list.entries[i];
    if (e.marker != -1 || e.shotType != wanted || e.difficulty != difficulty) continue;
    if (best < 0 || e.priority > list.entries[best].priority) best = i;
  }
  return best;
}

int32_t ListGoldenShotRings(int32_t ringSet) {
  MatchValues& m = tvMatch;
  const GameTable<GoldenShotRingRow>& rings = tvGameData.goldenShotRings;
  const int32_t rows = std::min<int32_t>(rings.count, static_cast<int32_t>(rings.rows.size()));
  int32_t count = 0, extra = 0;
  // No ring set: a row left blank (set 0) is no ring of it.
  for (int32_t i = 0; i < rows && ringSet > 0; ++i) {
    if (rings.rows[static_cast<size_t>(i)].goldenShotId != ringSet) continue;
    if (count < kGoldenShotRingsListed)
      m.ringPrizeRows[count++] = i;
    else
      ++extra;
  }
  if (extra > 0)
    tvLog_Printf("golden shot: ring set %d has %d rings, the first %d kept", ringSet, count + extra, count);
  // Insertion sort: equal ring orders keep their table order.
  for (int32_t i = 1; i < count; ++i) {
    const int32_t row = m.ringPrizeRows[i];
    const int32_t order = rings.rows[static_cast<size_t>(row)].ringOrder;
    int32_t j = i;
    for (; j > 0 && rings.rows[static_cast<size_t>(m.ringPrizeRows[j - 1])].ringOrder > order; --j)
      m.ringPrizeRows[j] = m.ringPrizeRows[j - 1];
    m.ringPrizeRows[j] = row;
  }
  m.ringCount = count;
  return count;
}

bool HoleModelPathAllowed(const DynString* path) {
  const char* text = tvStr_Text(path);
  if (!text || text[0] == '\0') return false;
  const size_t length = strnlen(text, kHoleModelPathBytes);
  const bool allowed = length < static_cast<size_t>(kHoleModelPathBytes) &&
                       static_cast<int32_t>(length) == tvStr_Length(path) && text[0] != '/' && text[0] != '\\' &&
                       std::strstr(text, "..") == nullptr;
  if (!allowed) tvLog_Printf("hole load: model path refused (%zu bytes)", length);
  return allowed;
}

bool AppendPlayedHole(int32_t hole) {
  MatchValues& m = tvMatch;
  m.playedHoleCount = std::clamp(m.playedHoleCount, 0, kMatchHoleList);
  if (m.playedHoleCount >= kMatchHoleList) {
    tvLog_Printf("hole load: %d holes played, hole %d not listed", kMatchHoleList, hole);
    return false;
  }
  m.playedHoles[m.playedHoleCount++] = hole;
  return true;
}

void RoadStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({matchid::kRound, RoundState, nullptr, kRdWords * 4});
  out.push_back({matchid::kRoundPrompt, RoundPromptState, nullptr, kRdWords * 4});
  out.push_back({matchid::kGoldenHoleSelect, GoldenHoleSelectState, nullptr, kRdWords * 4});
  out.push_back({matchid::kHoleLoad, HoleContentState, nullptr, kRdWords * 4});
  out.push_back({matchid::kPlayerSetUp, HoleLoadState, nullptr, kRdWords * 4});
  out.push_back({matchid::kTeeOff, TeeOffState, nullptr, kRdWords * 4});
}

bool TipCardShows() {
  const int32_t* tip = RdPopupBlock();
  if (!tip) return false;
  const StateRecord* card = tvState_Record(hud::kTipCard);
  if (!card || card->parent <= 0) return true;
  return tip[hud::kTipCardShownWord] == kTipCardShown;
}

void ShowHoleObjects() {
  for (int32_t object : kRdShownOnLoad) tvObj_Show(object, 1.0f);
}
