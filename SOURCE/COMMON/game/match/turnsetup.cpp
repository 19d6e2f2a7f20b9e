// The in-hole states that open a turn: the turn set-up (2141) places the players and fills
// their panels, aims and frames the first view; the closest-to-the-pin pop-up (2142); the
// camera behind the ball before the aiming states (2143); and the golden-shot rings'
// presentation (2144), the camera flying over the rings while they appear one by one.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/colouranim.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/trackedsound.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/data/wind.h"
#include "game/match/match.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/match/rings.h"
#include "game/match/turnsetup.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/defaultclub.h"
#include "game/sim/ground.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/layercolour.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/particle.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/mdlobj.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// State blocks are arrays of 32-bit words, so a float is kept as its bit pattern. Reading such a
// word as an integer would give a meaningless large number, and both accessors must be used on the
// same words.
float TsF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void TsSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

constexpr uint32_t kTsYellow = 0xFFFFFF00u, kTsWhite = 0xFFFFFFFFu;  // AARRGGBB
constexpr int32_t kTsFadeCurve = 43;

// ---- 2141 ----

// The two players' panels: player 0 on the first object of each pair, player 1 on the second.
struct PanelIds {
  int32_t name, clanName, badge, strokes, score, ribbon, badgeRow, time, avatar;
};
constexpr PanelIds kTsPanels[2] = {{3578, 3580, 3579, 3581, 3574, 3573, 3564, 3570, 3565},
                                   {3606, 3608, 3607, 3609, 3602, 3601, 3592, 3598, 3593}};
constexpr int32_t kTsPanelA = 3566, kTsPanelB = 3594, kTsPinScale = 2936, kTsCameraHint = 3541;
constexpr int32_t kTsFlagMarker = 2632, kTsBallMarker = 2959, kTsBallRing = 2889, kTsDropHint = 2971,
                  kTsLieText = 5745;
constexpr int32_t kTsBallModels[2] = {5551, 38210};  // the turn player's ball model in the HUD
constexpr int32_t kTsOneStrokeText = 1433, kTsStrokesText = 657;
constexpr int32_t kTsAmbientSlot = 9;  // "ambience_day"
constexpr float kTsMusicVolume = 0.5f, kTsMusicFade = 2.0f;
constexpr int32_t kTsLieGreen = 5, kTsLieTee = 2;
constexpr int32_t kTsBadLogCode = 91;
constexpr int32_t kTsClanChatBadge = 6151;

enum TurnSetUpWord : int32_t {
  kTsFadeTime = 11,     // float, steps toward kTsMusicFade
  kTsFadeWindow = 12,   // 12-20: TimeWindow
  kTsMusicDone = 21,
  kTsWords = 23,
};

// A zeroed word would name tracked-sound entry 0, so the block has to start at -1 or the first
// turn would take the ambience as already playing.
void TurnSetUpDefaults(int32_t* w) { w[turnsetupword::kAmbient] = -1; }

// The player's tee for the match's tee index: the tee (0) or a pro tee (1-9). A hole or tee
// outside the tables is reported and puts the player at the origin.
void TsTeePosition(float out[3], int32_t tee) {
  const int32_t hole = tvMatch.holeId;
  const HoleRow* row = hole >= 0 && hole < tvGameData.holes.count ? tvGameData.holes.Get(hole) : nullptr;
  // The output is cleared before the range test so that the early return still leaves a defined
  // point.
  out[0] = out[1] = out[2] = 0.0f;
  if (!row || tee < 0 || tee > 9) {
    char text[96];
    tvStr_Format(std::span<char>(text), "bounds error for hole %i and tee pos %i", hole, tee);
    tvLog_Printf("%s", text);
    Plat_LogRemote(text, 2, nullptr, kTsBadLogCode);
    return;
  }
  // Tee 0 has its own field and the pro tees start at index 0, so tee 3 reads proTees[2] and tee 9
  // reads proTees[8].
  const float* at = tee == 0 ? row->tee : row->proTees[tee - 1];
  for (int32_t k = 0; k < 3; ++k) out[k] = MatchFinite(at[k]);
}

// Gives -1 when the player has no ball model object or the object is not a model. TsFillPanel then
// leaves the HUD's ball models as they are.
int32_t TsBallModelIndex(const MatchPlayerRecord& p) {
  const GuiObject* o = p.ballModel > 0 ? tvGui_Object(p.ballModel) : nullptr;
  return o && o->type == kObjModel ? tvObj_Field<int16_t>(o, objfield::kModelIndex) : -1;
}

void TsStrokeText(int32_t object, int32_t strokes) {
  char text[128];
  // Without a usable format the text stays empty, so the object is cleared instead of keeping the
  // last turn's count.
  text[0] = '\0';
  // A game text is the format only when it takes the one number it is given.
  if (const char* format = tvGameText(strokes == 1 ? kTsOneStrokeText : kTsStrokesText); format && format[0])
    tvStr_Format(std::span<char>(text), format, strokes);
  tvObj_SetTextC(object, text);
  // Match type 6, the golden shot, hides the stroke count; the text is still set.
  tvObj_Show(object, tvMatch.matchType == 6 ? 0.0f : 1.0f);
}

// The badge rows the panels show, by player.
int32_t g_tsBadgeRows[2] = {-1, -1};

void TsFillPanel(int32_t i) {
  const PanelIds& ids = kTsPanels[i];
  MatchPlayerRecord& p = tvMatchPlayers[i];
  tvObj_SetTextC(ids.name, tvStr_Text(&p.name));
  tvObj_SetTextC(ids.clanName, tvStr_Text(&p.clanName));
  // A player without a clan id gets no call here, so the badge object keeps whatever it had.
  if (tvStr_Text(&p.clanId)[0]) ShowClanBadge(ids.badge, &p.look, 0.25f, 0);
  TsStrokeText(ids.strokes, p.holeStrokes);
  SetObjectTextInt(ids.score, p.matchStrokes);
  // The league index is checked at both ends before it is used. Without a valid current league
  // neither the ribbon nor the badge row is rebuilt.
  const bool league = tvUser.leagues && tvUser.currentLeague >= 0 && tvUser.currentLeague < tvUser.leagueCount;
  if (league) {
    SetDivisionRibbon(ids.ribbon, tvUser.leagues[tvUser.currentLeague].divisionId);
    const int32_t local = tvMatch.realtimeMatch ? tvMatch.localSeat : 0;
    // A turn builds the panel's row anew: the last turn's goes first, or rows pile up.
    int32_t& row = g_tsBadgeRows[i];
    // The stored id is deleted only while it still names an object under this panel's own row. An
    // id that has gone, or now belongs to another parent, is left alone.
    if (row > 0 && tvObj_Exists(row) == 2 && tvObj_GetParent(row) == ids.badgeRow) tvObj_Delete(row);
    // The opponent's badges: a realtime match's are the viewed list (the match exchange
    // fills it); otherwise the list handed in 575's words.
    if (i == local)
      row = BuildUserBadgeRow(ids.badgeRow);
    else if (tvMatch.realtimeMatch)
      row = BuildViewedProfileBadgeRow(ids.badgeRow);
    else
      row = BuildBadgeRowFromList(ids.badgeRow);
  }
  // The turn player's panel stands out in yellow, and only that player's ball shows.
  const bool turn = i == tvMatch.turnPlayer;
  for (int32_t text : {ids.name, ids.clanName, ids.strokes}) tvObj_SetTextColour(text, turn ? kTsYellow : kTsWhite);
  for (int32_t object : {p.ballObject, p.shadowObject})
    if (object > 0) tvObj_Show(object, turn ? 1.0f : 0.0f);
  // Only the turn player's model goes to the HUD, so the other player's pass through this method
  // cannot overwrite it.
  if (turn)
    if (const int32_t model = TsBallModelIndex(p); model >= 0)
      for (int32_t hud : kTsBallModels) tvObj_SetModel(hud, model);
}

void TsPlacePlayer(int32_t i, int32_t tee) {
  MatchPlayerRecord& p = tvMatchPlayers[i];
  // The start point is copied because the drop below writes its result straight into the player's
  // position.
  float at[3] = {p.position[0], p.position[1], p.position[2]};
  // No strokes on the hole means the tee, whatever position the record holds. With one stroke or
  // more the ball is dropped again from where it lies.
  if (p.holeStrokes == 0) TsTeePosition(at, tee);
  DropPointToGround(p.position, at[0], at[1], at[2], tvShotPhysics.ballRadius);
  // The lie comes from the contact left by the drop just above, so no other drop may come between
  // the two. That is also why each player is dropped and read in turn.
  p.lieSurface = static_cast<float>(GetBallLieSurface());
  EquipBallForPlayer(i, p.selectedBall);
  for (int32_t object : {p.ballObject, p.shadowObject, p.markerObject})
    if (object > 0) tvObj_SetPosition(object, p.position[0], p.position[1], p.position[2]);
  UpdateAimDecal(i);
}

void TsFirstAim() {
  // Any tutorial stage other than -1 keeps the aim target it already has.
  if (tvMatch.tutorialStage != -1) return;
  // A replay aims at the recorded point, so neither the lie nor the pin has a say in it.
  if (tvMatch.replayActive) {
    const float* aim = tvReplay.aimPoint;
    SetAimTarget(aim[0], aim[1], aim[2]);
    return;
  }
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  const int32_t hole = tvMatch.holeId;
  const HoleRow* row = hole >= 0 && hole < tvGameData.holes.count ? tvGameData.holes.Get(hole) : nullptr;
  // The lie is stored as a float holding a whole surface number, so comparing it exactly with the
  // tee's 2 is sound. From the tee the aim is the hole's driver target, elsewhere the pin.
  if (p && p->lieSurface == static_cast<float>(kTsLieTee) && row)
    SetAimTarget(row->driverTarget[0], row->driverTarget[1], row->driverTarget[2]);
  else
    AimAtPin();
}

// The set-up runs at every turn, but a local match starts with player 0 only on the hole's
// first turn: later turns keep the turn order and the strokes played. Each golden-shot
// attempt is its own first turn, from the tee in the event's wind.
bool TsLocalStart(int32_t players) {
  if (tvMatch.matchType == 6) return true;
  // One stroke by either player is enough to call it a later turn: counts of 1 and 0 return false,
  // and the turn order stays.
  for (int32_t i = 0; i < players; ++i)
    if (tvMatchPlayers[i].holeStrokes != 0) return false;
  return true;
}

// The HUD's clan chat button: the player's own badge on it, and offered when the round
// allows the clan chat (never in the scripted match mode 7).
void TsClanChatButton() {
  const UserClanInfo& c = tvUserClan;
  if (c.inClan) {
    // A division below 1 is raised to 1 for the badge, so a clan with no division yet still gets a
    // look.
    const ClanLook look{c.divisionId < 1 ? 1 : c.divisionId, c.bg, c.fg, c.fgc, c.bgc, c.st};
    ShowClanBadge(kTsClanChatBadge, &look, 1.0f, 0);
  }
  MatchSetWord(hud::kChatButtonPanel, hud::kOpenWord, MatchClanChatFlag() != 0 && tvMatch.matchType != 7 ? 1 : 0);
}

// Runs in a fixed order: first whose turn it is and with how many strokes, then placing and
// panels, then aim, club and camera. Each step reads what the earlier ones wrote, for example the
// first aim needs the lie found by the placing.
void TurnSetUpEnter(int32_t* w) {
  TsClanChatButton();
  tvObj_Show(kTsPanelA, 0.0f);
  tvObj_Show(kTsPanelB, 0.0f);
  tvObj_Show(kTsPinScale, 1.0f);
  tvShotOutcome = {};

  const int32_t tee = MatchTeeIndex();
  // The clamp keeps the index inside the two-entry panel and badge-row tables: a count of 0 still
  // sets up one player, and a count of 5 sets up two.
  const int32_t players = std::clamp(tvMatchPlayers[0].playerCount, 1, 2);
  // A replay takes precedence over both kinds of match. When a realtime match has a resumed shot
  // pending, none of the three branches below runs, so the turn, strokes and positions stay as the
  // records hold them.
  const bool replay = tvMatch.replayActive != 0, realtime = tvMatch.realtimeMatch != 0;
  if (replay) {
    // The tee-off placed the recorded shooter, strokes and ball: the turn is theirs.
    tvMatch.turnPlayer = tvMatch.currentPlayer;
    ClearSentShotData();
  } else if (!realtime && TsLocalStart(players)) {
    // Each golden-shot attempt sets the event's wind again, before anything is placed or aimed.
    if (tvMatch.matchType == 6) SetWindDirection(tvGoldenShotWind[0], tvGoldenShotWind[1]);
    tvMatch.currentPlayer = tvMatch.turnPlayer = 0;
    // Player 0 starts afresh; the placing below puts it on the tee.
    tvMatchPlayers[0].holeStrokes = 0;
    tvMatchPlayers[0].holed = 0;
    ClearSentShotData();
  } else if (realtime && !tvMatchSetup.resumeShotPending) {
    // The room says whose turn it is and where that player lies; the stroke is counted
    // again when it is played.
    const int32_t turn = tvMatchSetup.starter == 1 ? 1 : 0;
    // Only a starter of 1 picks the second seat; any other value falls to seat 0, which keeps the
    // index valid for both player tables.
    tvMatch.currentPlayer = tvMatch.turnPlayer = turn;
    const MatchSetupEntry& e = tvMatchSetup.players[turn];
    MatchPlayerRecord& p = tvMatchPlayers[turn];
    for (int32_t k = 0; k < 3; ++k) p.position[k] = MatchFinite(e.start[k]);
    // A room count of 3 becomes 2, and counts of 1 and 0 both become 0. A result of 0 makes
    // TsPlacePlayer use the tee, so the position copied above counts only from the second stroke
    // on.
    p.holeStrokes = e.holeStrokes > 0 ? e.holeStrokes - 1 : 0;
    tvMatchPlayers[0].holed = tvMatchSetup.players[0].holed != 0 ? 1 : 0;
  }
  // The prompt is for a turn played on this device: a local match gives 1, the opponent's realtime
  // turn gives 0, and a replay gives 0. It depends on the current player chosen above.
  tvMatch.turnPromptMode =
      (tvMatch.currentPlayer == tvMatch.localSeat || !tvMatch.realtimeMatch) && !tvMatch.replayActive ? 1 : 0;

  // Placing and filling must follow the turn choice: the placing reads the stroke count, and the
  // panel reads that count and the turn player for its colours.
  for (int32_t i = 0; i < players; ++i) {
    TsPlacePlayer(i, tee);
    TsFillPanel(i);
  }

  // Both panels' clocks go back to zero, even when only one player is in the match.
  for (const PanelIds& ids : kTsPanels) SetObjectTextMinSec(ids.time, 0);
  const float* pin = tvPinTarget.geometry.point;
  tvObj_SetPosition(kTsFlagMarker, MatchFinite(pin[0]), MatchFinite(pin[1]), MatchFinite(pin[2]));
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord()) {
    for (int32_t object : {kTsBallMarker, kTsBallRing})
      tvObj_SetPosition(object, p->position[0], p->position[1], p->position[2]);
    // The lie doubles as a row number in the surface table. A value below 0 or past the last row
    // gives an empty text in place of a read outside the table.
    const float lie = MatchFinite(p->lieSurface);
    const SurfaceTypeRow* surface = lie >= 0.0f && lie < static_cast<float>(tvGameData.surfaceTypes.count)
                                        ? tvGameData.surfaceTypes.Get(static_cast<int32_t>(lie))
                                        : nullptr;
    tvObj_SetTextC(kTsLieText, surface ? tvStr_Text(&surface->name) : "");
  }
  tvObj_Show(kTsDropHint, 0.0f);

  TsFirstAim();
  tvState_SwitchNow(matchid::kAimHud, matchid::kAimFollowTarget);
  SelectDefaultClub();
  SetupAimCameraFramed();
  // The aiming view is kept in tvShotCamera; a golden shot's camera stays where the rings'
  // presentation left it.
  if (tvMatch.matchType != 6) {
    const ObjectTransform& a = tvShotCamera.aimPose;
    tvObj_SetTransform(kShotCameraNode, a.rotation[0], a.rotation[1], a.rotation[2], a.scale[0], a.scale[1],
                       a.scale[2], a.position[0], a.position[1], a.position[2]);
  }

  // The hole's ambience starts with its first turn and plays until the round ends.
  if (w[turnsetupword::kAmbient] < 0)
    w[turnsetupword::kAmbient] =
        PlayTrackedSound(SoundBank_Get(kTsAmbientSlot), 1.0f, 0, 1.0f, 1.0f, 0, kShotCameraNode);
  // Volume and fade time are reset on each entry, so a new turn starts the fade from its
  // beginning.
  Plat_SetMusicVolume(kTsMusicVolume);
  TsSetF(w, kTsFadeTime, 0.0f);
  w[kTsFadeWindow] = 1;
  w[kTsMusicDone] = 0;
}

// The menu music fades out over the first seconds of the hole.
void TurnSetUpUpdate(int32_t* w) {
  // Once the music has been stopped, the done word ends this work until the next entry; during a
  // tutorial stage there is no fade at all.
  if (tvMatch.tutorialStage != -1 || w[kTsMusicDone]) return;
  auto* window = reinterpret_cast<TimeWindow*>(w + kTsFadeWindow);
  const float time = TsF(w, kTsFadeTime);
  // The curve value is taken off the starting volume: at 0 the volume is 0.5, at 0.5 it is 0.25
  // and at 1 it is silent.
  if (tvTween_UpdateWindow(window, time, 0.0f, kTsMusicFade))
    Plat_SetMusicVolume((1.0f - tvObj_EvalAnim(kTsFadeCurve, window->progress)) * kTsMusicVolume);
  // The test uses the time read at the top, so the window has already been updated for the end of
  // the fade before the music stops.
  if (time >= kTsMusicFade) {
    Plat_StopMusic();
    w[kTsMusicDone] = 1;
  }
  TsSetF(w, kTsFadeTime, StepToward(time, kTsMusicFade));
}

void TurnSetUpState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTsWords);
  // Without its block the state does nothing, and its children do not run either.
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    TurnSetUpEnter(w);
    // The players stand for the turn: 843 may hand it to the shooter or the watcher.
    if (tvMatch.realtimeMatch) tvMatch.netTurnReady = 1;
  }
  if (HandlerPhase == kPhaseUpdate) TurnSetUpUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    // The hint is the same object, 3541, that the camera behind the ball shows, so leaving the
    // whole turn hides it even if that state did not.
    tvObj_Show(kTsPinScale, 0.0f);
    tvObj_Show(kTsCameraHint, 0.0f);
  }
  // The turn's states run under the set-up: the intros, the banners and the turn itself.
  tvState_RunChildren(id);
}

// ---- 2142 ----

enum ClosestIntroWord : int32_t { kCiTimer = 10, kCiDuration = 11, kCiWords = 12 };

void ClosestIntroState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCiWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // Both words are written on entry; a timer left over from an earlier visit would end the
    // pop-up's time at once.
    TsSetF(w, kCiDuration, 4.0f);
    TsSetF(w, kCiTimer, 0.0f);
    tvState_RequestSwitch(hud::kBannerGroup, hud::kClosestPopup);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float timer = MatchFinite(TsF(w, kCiTimer));
    // The timer holds the length of the earlier frames only. The turn banner is asked for on the
    // first update that finds 4 or more there.
    if (timer >= TsF(w, kCiDuration)) tvState_RequestSwitch(0, matchid::kTurnBanner);
    TsSetF(w, kCiTimer, timer + MatchFrameTime());
  }
}

// ---- 2143 ----

constexpr int32_t kCbHint = 3541, kCbHintCorner = 5616, kCbHintCornerFade = 5617, kCbTitle = 5618, kCbFlash = 3542,
                  kCbHidden = 3547;
constexpr int32_t kCbTitleText = 1045;
constexpr int32_t kCbGlobalCameraFollow = 249;
enum CameraToBallWord : int32_t {
  kCbTimer = 10, kCbPause = 11, kCbWait = 12,
  kCbPauseWindow = 13,   // 13-21
  kCbCornerWindow = 22,  // 22-30
  kCbCornerValue = 31,
  kCbPose = 32,          // 32-37: position, rotation
  kCbScreenW = 38, kCbScreenH = 39,
  kCbWords = 40,
};

// The camera return needs three things: a current player, a lie that is not the green, and the
// global value present and above 0. If one fails, the turn goes straight to the pre-aim state; a
// ball on the green does so even with the value at 1.
int32_t CbNextState() {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  float follow = 0.0f;
  const bool camera = tvGlobalValue_Find(kCbGlobalCameraFollow, &follow) && follow > 0.0f;
  return p && p->lieSurface != static_cast<float>(kTsLieGreen) && camera ? matchid::kCameraReturn : matchid::kPreAim;
}

void CbFollowScreen(int32_t* w) {
  const float width = tvSettings.canvasWidth, height = tvSettings.canvasHeight;
  // The stored size is an exact copy of the settings' floats, so plain equality is enough to skip
  // the work until the canvas changes.
  if (TsF(w, kCbScreenW) == width && TsF(w, kCbScreenH) == height) return;
  TsSetF(w, kCbScreenW, width);
  TsSetF(w, kCbScreenH, height);
  // The hint sits at the centre and its corner part at the far corner: a canvas of 1080 by 1920
  // puts them at 540, 960 and at 1080, 1920.
  tvObj_SetPosition(kCbHint, width * 0.5f, height * 0.5f, 0.0f);
  tvObj_SetPosition(kCbHintCorner, width, height, 0.0f);
}

void CameraToBallEnter(int32_t* w) {
  const float pause = tvSettings.releaseFlag == 1.0f ? 3.0f : 0.5f;
  TsSetF(w, kCbPause, pause);
  // The wait outlasts the pause by 0.5, so the flash has faded before the timed switch: 3.5 in all
  // when the release flag is 1, otherwise 1.0.
  TsSetF(w, kCbWait, pause + 0.5f);
  TsSetF(w, kCbTimer, 0.0f);
  w[kCbPauseWindow] = 1;
  w[kCbCornerWindow] = 1;
  tvObj_SetTextC(kCbTitle, tvGameText(kCbTitleText));
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord()) {
    const float* d = tvAimTarget.geometry.flatDirection;
    const float height = tvShotCamera.aimPose.position[2];
    // The camera stands 2 units back from the ball against the aim direction, at the aim pose's
    // height. With the ball at 10, 50 and a direction of 0, 1 it stands at 10, 48.
    const float at[3] = {p->position[0] - 2.0f * d[0], p->position[1] - 2.0f * d[1], height};
    const float rot[3] = {EvalShotViewCurve(height), 0.0f, tvCalc_Atan2Deg(d[0], d[1])};
    for (int32_t k = 0; k < 3; ++k) TsSetF(w, kCbPose + k, at[k]), TsSetF(w, kCbPose + 3 + k, rot[k]);
    tvObj_SetPosition(kShotCameraNode, at[0], at[1], at[2]);
    tvObj_SetRotation(kShotCameraNode, rot[0], rot[1], rot[2]);
    tvObj_SetRotation(p->ballChild2, 270.0f, -tvAimTarget.heading, 0.0f);
  }
  SetChildLayerColourARGB(kCbFlash, kTsWhite);
  tvObj_Show(kCbHidden, 0.0f);
  // The hold word lives in the turn set-up's block, where other states can set it. With it set the
  // hint stays up and the timer in the update decides when to go on; without it the switch is
  // requested at once.
  if (MatchWord(matchid::kTurnSetUp, turnsetupword::kHold) != 0) {
    tvObj_Show(kCbHint, 1.0f);
  } else {
    tvState_RequestSwitch(0, CbNextState());
    tvObj_Show(kCbHint, 0.0f);
  }
}

void CameraToBallUpdate(int32_t* w) {
  const float timer = MatchFinite(TsF(w, kCbTimer));
  auto* pauseWindow = reinterpret_cast<TimeWindow*>(w + kCbPauseWindow);
  if (tvTween_UpdateWindow(pauseWindow, timer, 0.0f, TsF(w, kCbPause))) {
    // The clamp comes before the cast because a progress above 1 would make the value negative,
    // which an unsigned integer cannot hold. A progress of 0.25 gives 191, so the flash colour is
    // 0xBFFFFFFF.
    const auto alpha = static_cast<uint32_t>((1.0f - std::clamp(pauseWindow->progress, 0.0f, 1.0f)) * 255.0f);
    SetChildLayerColourARGB(kCbFlash, (alpha << 24) | 0x00FFFFFFu);
  }
  if (timer >= TsF(w, kCbWait)) tvState_RequestSwitch(0, CbNextState());
  TsSetF(w, kCbTimer, timer + MatchFrameTime());
  // The corner value runs down towards 0 from whatever the word holds. The layer follows its
  // progress, and the corner is hidden once that reaches 0.
  const float corner = StepToward(MatchFinite(TsF(w, kCbCornerValue)), 0.0f);
  TsSetF(w, kCbCornerValue, corner);
  auto* cornerWindow = reinterpret_cast<TimeWindow*>(w + kCbCornerWindow);
  if (tvTween_UpdateWindow(cornerWindow, corner, 0.0f, 1.0f)) {
    tvObj_SetLayerD(kCbHintCornerFade, 0, cornerWindow->progress);
    tvObj_Show(kCbHintCorner, cornerWindow->progress > 0.0f ? 1.0f : 0.0f);
  }
}

void CameraToBallState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCbWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // Runs ahead of the enter step, so the hint is already in its place when that step shows it.
  CbFollowScreen(w);
  if (HandlerPhase == kPhaseEnter) CameraToBallEnter(w);
  if (HandlerPhase == kPhaseUpdate) CameraToBallUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kCbHint, 0.0f);
    tvObj_Show(kCbHintCorner, 0.0f);
  }
}

// ---- 2144 ----

constexpr int32_t kRiAnchorA = 37879, kRiAnchorB = 37881, kRiHiddenPanel = 3483, kRiTitle = 38138;
constexpr int32_t kRiShown[] = {2700, 2728, 38138, 38139, 38154};
constexpr int32_t kRiIconGroup = 2729, kRiIcons = 2760, kRiOutlines = 2704, kRiBands = 38154, kRiEmitter = 2703;
constexpr int32_t kRiCurveMove = 43;
constexpr int32_t kRiStartSound = 100, kRiAppearSound = 80, kRiNoteSound = 124, kRiFirstSound = 77;
constexpr float kRiDelay = 0.25f, kRiWindow = 1.0f;
constexpr float kRiPitchLow = 230.0f, kRiPitchHigh = 250.0f;
constexpr float kRiAnchorOffset = 490.0f;

// The rings belong to another state's block, which may be missing, so callers test for null before
// they use it.
int32_t* RiRingSet() { return tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords); }

// Walks the sibling chain to child n, counted from 0. A list of three gives its last child for 2
// and 0 for 3, which callers take as no object.
int32_t RiSlot(int32_t list, int32_t n) {
  int32_t id = tvObj_GetFirstChild(list);
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id > 0 ? id : 0;
}

// Copies nine floats in a row starting at the rotation, so it relies on rotation, scale and
// position lying together in that order. Pose A fills words 14-22 and pose B 23-31, right up to
// the camera window at 32.
void RiSetPose(int32_t* w, int32_t at, const ObjectTransform& pose) {
  const float* f = &pose.rotation[0];
  for (int32_t k = 0; k < 9; ++k) TsSetF(w, at + k, f[k]);
}
ObjectTransform RiPose(const int32_t* w, int32_t at) {
  ObjectTransform pose{};
  float* f = &pose.rotation[0];
  for (int32_t k = 0; k < 9; ++k) f[k] = TsF(w, at + k);
  return pose;
}

void RiFollowScreen(int32_t* w) {
  const float width = tvSettings.canvasWidth;
  if (TsF(w, ringsintroword::kScreenW) == width) return;
  TsSetF(w, ringsintroword::kScreenW, width);
  tvObj_SetPosX(kRiAnchorB, width * 0.5f);
  // On a canvas 1080 wide, anchor B stands at 540 and anchor A at 50. RiCameraPoses reads both
  // anchors' world positions, so they must be set before the poses are worked out.
  tvObj_SetPosX(kRiAnchorA, width * 0.5f - kRiAnchorOffset);
}

// The two poses the camera flies between: both frame the outer ring across the pin along
// the line of play, from low and from higher up.
void RiCameraPoses(int32_t* w, const int32_t* rings) {
  using namespace ringsintroword;
  // Starting from 1 keeps the near and far points apart even with no rings or with radii of 0.
  // Radii of 5, 20 and 12 give 20.
  float radius = 1.0f;
  const int32_t count = std::clamp(rings[ringword::kCount], 0, kMaxRings);
  for (int32_t i = 0; i < count; ++i) radius = std::max(radius, MatchFinite(TsF(rings, ringword::kRadius + i)));
  const float* pin = tvPinTarget.geometry.point;
  const float* d = tvPinTarget.geometry.flatDirection;
  const Vec3 centre{MatchFinite(pin[0]), MatchFinite(pin[1]), MatchFinite(pin[2])};
  // With the pin at 0, 100, a direction of 0, 1 and a radius of 20, the near point is 0, 80 and
  // the far point 0, 120.
  const Vec3 nearSide{centre.x - d[0] * radius, centre.y - d[1] * radius, centre.z};
  const Vec3 farSide{centre.x + d[0] * radius, centre.y + d[1] * radius, centre.z};
  Vec3 screenA{}, screenB{};
  tvObj_GetWorldPos(&screenA, kRiAnchorA);
  tvObj_GetWorldPos(&screenB, kRiAnchorB);
  ObjectTransform pose{};
  FrameCameraOnShot(&pose, screenA, screenB, nearSide, farSide, kRiPitchLow);
  RiSetPose(w, kPoseA, pose);
  // Only the pitch differs from the first call, so both views hold the same two points on the same
  // two anchors.
  FrameCameraOnShot(&pose, screenA, screenB, nearSide, farSide, kRiPitchHigh);
  RiSetPose(w, kPoseB, pose);
}

void RingsIntroEnter(int32_t* w) {
  using namespace ringsintroword;
  int32_t* rings = RiRingSet();
  // With no ring block there is nothing to set up. The fly-in is requested, and the update returns
  // early for the same reason.
  if (!rings) {
    tvState_RequestSwitch(0, matchid::kGoldenFlyIn);
    return;
  }
  rings[ringword::kReached] = -1;
  static constexpr int32_t kNotes[kMaxRings] = {14, 10, 5, 2, -2, -7, -10, -14, -19, -22};
  std::copy(std::begin(kNotes), std::end(kNotes), rings + ringword::kNote);
  tvObj_Show(kRiHiddenPanel, 0.0f);
  const int32_t count = std::clamp(rings[ringword::kCount], 0, kMaxRings);
  TsSetF(w, kDelay, kRiDelay);
  TsSetF(w, kRingWindow, kRiWindow);
  // Leaves room for the last ring to open fully: five rings give 1 + 4 * 0.25 = 2.0. The count
  // includes excluded rings, so with fewer shown the camera flies on a little after the last one.
  TsSetF(w, kDuration, 1.0f + static_cast<float>(count - 1) * kRiDelay);
  TsSetF(w, kTimer, 0.0f);
  // All ten slots are reset, not just those in use, because the block outlives an attempt and old
  // progress or shown flags would suppress the rings' sounds and appearance next time.
  for (int32_t k = 0; k < kMaxRings; ++k) {
    auto* window = reinterpret_cast<TimeWindow*>(w + kRingWindows + 9 * k);
    *window = {};
    window->force = 1;
    w[kRingShown + k] = 0;
  }
  w[kCameraWindow] = 1;
  RiCameraPoses(w, rings);
  // The camera is put on the first pose at once, so the flight starts from there and not from the
  // last shot's view.
  ShotCamera_SetPose(RiPose(w, kPoseA));
  for (int32_t id : kRiShown) tvObj_Show(id, 1.0f);
  // Every ring excluded (or without its prize row): nothing to present.
  if (rings[ringword::kExcludedCount] >= count || rings[ringword::kShown] <= 0)
    tvState_RequestSwitch(0, matchid::kGoldenFlyIn);
}

// Shown ring k (order entry k) over its window: scaled up, raised and faded in, then its note.
void RiAnimateRing(int32_t* w, int32_t* rings, int32_t k, float timer) {
  using namespace ringsintroword;
  const int32_t count = std::clamp(rings[ringword::kShown], 0, kMaxRings);
  // Slot k and ring number differ when rings are excluded: objects and windows go by slot, the
  // note by ring number. The clamp keeps a bad order entry inside the note table.
  const int32_t ring = std::clamp(rings[ringword::kOrder + k], 0, kMaxRings - 1);
  // The highest slot opens first and slot 0 last. With three shown, slot 2 starts at 0, slot 1 at
  // 0.25 and slot 0 at 0.5.
  const float start = kRiDelay * static_cast<float>(count - 1 - k);
  if (timer < start) return;
  const int32_t holder = rings[ringword::kHolder + k], band = RiSlot(kRiBands, k), outline = RiSlot(kRiOutlines, k),
                icon = RiSlot(kRiIconGroup, k), board = RiSlot(kRiIcons, k);
  // The flag makes the showing, the emitter start and the sound happen once per ring, although
  // this runs at every update.
  if (!w[kRingShown + k]) {
    w[kRingShown + k] = 1;
    for (int32_t id : {holder, band, outline, icon, board})
      if (id > 0) tvObj_Show(id, 1.0f);
    tvObj_EmitterStart(kRiEmitter);
    tvSound_PlayEx(SoundBank_Get(kRiAppearSound), 0, 0.0f, 1.0f, 1.0f);
  }
  auto* window = reinterpret_cast<TimeWindow*>(w + kRingWindows + 9 * k);
  // Read before the window is updated, so the note sounds only on the update in which the progress
  // reaches 1.
  const bool wasOpen = window->progress < 1.0f;
  if (tvTween_UpdateWindow(window, timer, start, kRiWindow)) {
    PoseGoldenRingSlot(rings, k, window->progress);
    if (wasOpen && window->progress >= 1.0f) {
      const float pitch = ScalePitchBySemitones(1.0f, static_cast<float>(rings[ringword::kNote + ring]));
      tvSound_PlayEx(SoundBank_Get(kRiNoteSound), 0, 0.0f, 0.5f, pitch);
      // Slot 0 is the last to finish, so this extra sound closes the sequence.
      if (k == 0) tvSound_PlayEx(SoundBank_Get(kRiFirstSound), 0, 0.0f, 1.0f, 1.0f);
      tvObj_EmitterStop(kRiEmitter);
    }
  }
}

void RingsIntroUpdate(int32_t* w) {
  using namespace ringsintroword;
  // While the skip word is set everything stands still, the timer and the closing switch included.
  // Leaving the state clears it.
  if (w[kSkip]) return;
  int32_t* rings = RiRingSet();
  if (!rings) return;
  const float timer = MatchFinite(TsF(w, kTimer)), duration = TsF(w, kDuration);
  // The timer is exactly 0 only until a frame's length has been added, so this plays at the start
  // of the presentation.
  if (timer == 0.0f) tvSound_PlayEx(SoundBank_Get(kRiStartSound), 0, 0.0f, 1.0f, 0.5f);
  auto* camera = reinterpret_cast<TimeWindow*>(w + kCameraWindow);
  if (tvTween_UpdateWindow(camera, timer, 0.0f, duration)) {
    const ObjectTransform a = RiPose(w, kPoseA), b = RiPose(w, kPoseB);
    const float t = tvObj_EvalAnim(kRiCurveMove, std::clamp(camera->progress, 0.0f, 1.0f));
    Vec3 at{}, turn{};
    LerpVec3(&at, t, {a.position[0], a.position[1], a.position[2]}, {b.position[0], b.position[1], b.position[2]});
    // The angles are mixed as plain numbers, so halfway between 230 and 250 is 240. Poses on
    // either side of the 0/360 seam would turn the long way round.
    LerpVec3(&turn, t, {a.rotation[0], a.rotation[1], a.rotation[2]}, {b.rotation[0], b.rotation[1], b.rotation[2]});
    tvObj_SetPosition(kShotCameraNode, at.x, at.y, at.z);
    tvObj_SetRotation(kShotCameraNode, turn.x, turn.y, turn.z);
  }
  const int32_t shown = std::clamp(rings[ringword::kShown], 0, kMaxRings);
  for (int32_t k = 0; k < shown; ++k) RiAnimateRing(w, rings, k, timer);
  // Tested after the rings have been updated with the same time, so the last ring gets its final
  // pose and note before the switch is requested.
  if (timer >= duration) tvState_RequestSwitch(0, matchid::kGoldenFlyIn);
  TsSetF(w, kTimer, timer + MatchFrameTime());
}

void RingsIntroState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, ringsintroword::kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // Must come before the enter step, which reads the anchors placed here to work out the camera
  // poses.
  RiFollowScreen(w);
  if (HandlerPhase == kPhaseEnter) RingsIntroEnter(w);
  if (HandlerPhase == kPhaseUpdate) RingsIntroUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    // A skip left set would freeze the next attempt at its first frame.
    w[ringsintroword::kSkip] = 0;
    tvObj_Show(kRiTitle, 0.0f);
  }
}

}  // namespace

void StopHoleAmbience() {
  int32_t* w = tvHandler_StateAtLeast(matchid::kTurnSetUp, kTsWords);
  if (!w) return;
  const int32_t entry = w[turnsetupword::kAmbient];
  // The word names a tracked-sound entry, whose voice is the one to stop.
  if (entry >= 0 && entry < kTrackedSounds && tvTrackedSounds.entries[entry].handle >= 0)
    tvSound_Stop(tvTrackedSounds.entries[entry].handle);
  // Back at -1, the next turn set-up starts a new loop, and a second call here finds nothing to
  // stop.
  w[turnsetupword::kAmbient] = -1;
}

// Level 0 is a valid choice and wins over the set: level 0 with set 4 gives 0, while level -1 with
// set 4 gives 4.
int32_t MatchTeeIndex() { return tvMatch.teeLevel >= 0 ? tvMatch.teeLevel : tvMatch.teeSet; }

void TurnSetUpStates_Decls(std::vector<HandlerDecl>& out) {
  // Block sizes are in bytes, hence the 4 per word, and use the same word counts that the states
  // ask for. Only this block needs a defaults function, because its ambience word may not start at
  // 0.
  out.push_back(tvHandler_Decl(matchid::kTurnSetUp, TurnSetUpState, kTsWords * 4, TurnSetUpDefaults));
  out.push_back(tvHandler_Decl(matchid::kClosestIntro, ClosestIntroState, kCiWords * 4));
  out.push_back(tvHandler_Decl(matchid::kInHoleAim, CameraToBallState, kCbWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenAttempt, RingsIntroState, ringsintroword::kWords * 4));
}
