// The match set-up and the intro states: the golden-shot fly-in and title, the turn,
// golden-shot and situation banners that lead into a turn.
#include "game/match/matchstates.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/matchdecls.h"
#include "game/match/intro.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/profilepic.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Objects the set-up fills.
constexpr int32_t kOpponentLevel = 19099, kOpponentPicture = 19088, kOpponentName = 19090, kStakeText = 3558;
constexpr int32_t kOpponentPictureCell = 1;
// Golden-shot title panel.
constexpr int32_t kTitlePanel = 30711, kTitleHeading = 30714, kTitleTally = 30715, kTitleOther = 30716,
                  kTitlePortrait = 30717, kTitleBody = 30720;
constexpr int32_t kTitleText = 2823, kTitleSetting = 74, kEventScreen = 1876;
constexpr const char* kPortraits[2] = {"tex/cache/icons/goldenshot/portrait1.tga",
                                       "tex/cache/icons/goldenshot/portrait2.tga"};
constexpr int32_t kFlyInCurveFlat = 43, kFlyInCurveHeight = 45;

constexpr int32_t kLieGreen = 5;
constexpr int32_t kResumeCode = 106;
constexpr float kReplayMode = 106.0f, kSetUpMode = 52.0f;
constexpr float kBannerSeconds = 2.0f, kFlyInSeconds = 3.0f;
constexpr float kNearPinDistance = 90.0f;
// Stored strings of a bought ball.
constexpr size_t kStoredBallBytes = 64;

// Block layouts.
constexpr uint32_t kSetUpWords = 1;
enum FlyInWord : int32_t {
  kFlyTimer = 10, kFlyDuration = 11, kFlyStartRot = 12, kFlyStartPos = 15, kFlyTargetRot = 18,
  kFlyTargetPos = 21, kFlyWindow = 24, kFlyLookAt = 33, kFlyInWords = 36
};
constexpr int32_t kFlyProgress = kFlyWindow + 8;
enum TitleWord : int32_t { kTitleNext = 10, kTitleWords = 11 };
enum BannerWord : int32_t { kBannerTimer = 10, kBannerDuration = 11, kBannerWords = 12 };

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float WordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
Vec3 WordV(const int32_t* w, int32_t i) { return {WordF(w, i), WordF(w, i + 1), WordF(w, i + 2)}; }
void SetWordV(int32_t* w, int32_t i, Vec3 v) {
  SetWordF(w, i, v.x), SetWordF(w, i + 1, v.y), SetWordF(w, i + 2, v.z);
}

bool InReplay() { return tvMatch.replayActive != 0 || tvMatch.playMode == kReplayMode; }

// The camera state a turn starts in: behind the ball on the green, else back to the aiming view.
int32_t CameraStateForLie() {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return p && p->lieSurface == static_cast<float>(kLieGreen) ? matchid::kCameraToBall : matchid::kCameraReturn;
}

// A fixed-size text of the set-up record, NUL or not.
size_t BoundedLength(const char* text, size_t capacity) { return strnlen(text, capacity); }

void SetUpName(MatchPlayerRecord& record, const MatchProfileEntry& entry) {
  const size_t n = BoundedLength(entry.name, sizeof entry.name);
  tvStr_AssignN(&record.name, entry.name, static_cast<int32_t>(n));
}

void SetUpOpponentPanel() {
  const int32_t opponent = tvMatch.localSeat == 0 ? 1 : 0;
  const MatchProfileEntry& entry = tvMatchSetup.profiles[opponent];
  char level[16];
  tvStr_Format(std::span<char>(level), "%i", entry.level);
  tvObj_SetTextC(kOpponentLevel, level);
  char url[sizeof entry.pictureUrl + 1] = {};
  std::memcpy(url, entry.pictureUrl, BoundedLength(entry.pictureUrl, sizeof entry.pictureUrl));
  // The address is the opponent's: only an allowed https host is fetched.
  if (std::strlen(url) >= 3 && ProfilePictureSourceAllowed(url))
    LoadProfilePicture(kOpponentPictureCell, url, kOpponentPicture);
  else
    ShowDefaultProfilePicture(kOpponentPicture);
  tvObj_SetTextC(kOpponentName, tvStr_Text(&tvMatchPlayers[opponent].name));
}

int32_t LocalPlayer() { return tvMatch.realtimeMatch && tvMatch.localSeat == 1 ? 1 : 0; }

void AdoptLocalClan() {
  if (std::strlen(tvStr_Text(&tvUserClan.name)) > 5) return;
  const MatchPlayerRecord& local = tvMatchPlayers[LocalPlayer()];
  tvStr_Assign(&tvUserClan.clanId, tvStr_Text(&local.clanId));
  tvStr_Assign(&tvUserClan.name, tvStr_Text(&local.clanName));
  tvUserClan.bg = local.look.background;
  tvUserClan.fg = local.look.foreground;
  tvUserClan.fgc = local.look.foregroundColour;
  tvUserClan.bgc = local.look.backgroundColour;
  tvUserClan.st = local.look.style;
}

bool IsBallRow(int32_t ball) { return ball >= 1 && ball < tvGameData.balls.count; }

void PlacePlayer(int32_t n, const MatchSetupEntry& entry) {
  MatchPlayerRecord& p = tvMatchPlayers[n];
  DropPointToGround(p.position, Finite(entry.start[0]), Finite(entry.start[1]), Finite(entry.start[2]),
                    tvShotPhysics.ballRadius);
  p.lieSurface = static_cast<float>(GetBallLieSurface());
  p.ballInPlay = p.selectedBall;
  // A ball the Ball table does not hold is no ball: the next shot takes a new one.
  if (entry.ballId == -1 || !IsBallRow(entry.ballId)) {
    if (entry.ballId > 0) tvLog_Printf("match set-up: ball %i of player %i is not in the Ball table", entry.ballId, n);
    p.ballInPlay = -1;
  } else if (p.selectedBall != entry.ballId) {
    EquipBallForPlayer(n, entry.ballId);
  }
  if (entry.holed != 0) p.holed = 1;
}

void SetUpStakeText() {
  const char* number = "0";
  if (tvMatch.matchType == 2 || tvMatch.matchType == 3) {
    const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
    number = FormatAbbreviatedNumber(tour ? tour->prize : 0, 2);
  }
  tvObj_SetTextC(kStakeText, number);
}

// The user's owned balls into the local player's inventory: an entry of the same ball
// takes the owned quantity, else the first free entry takes the ball.
void MergeOwnedBalls(MatchPlayerRecord& p) {
  const int32_t owned = tvUser.ownedBalls ? tvUser.ownedBallCount : 0;
  for (int32_t i = 0; i < owned; ++i) {
    const OwnedBallList& ball = tvUser.ownedBalls[i];
    int32_t same = -1, free = -1;
    for (int32_t e = 0; e < kMatchBallEntries && same < 0; ++e) {
      if (p.inventory[e].ballId == ball.ballId) same = e;
      else if (free < 0 && p.inventory[e].ballId == 0) free = e;
    }
    if (same >= 0) p.inventory[same].quantity = ball.quantity;
    else if (free >= 0) p.inventory[free] = {ball.ballId, ball.quantity};
  }
}

void SetUpStoredBall() {
  char bought[kStoredBallBytes];
  const char* text = Plat_GetStoredString("boughtball", bought, sizeof bought);
  const size_t length = text ? std::strlen(text) : 0;
  tvMatch.boughtBall = length > 1 ? 1 : 0;
  if (length < 2) return;
  MergeOwnedBalls(tvMatchPlayers[LocalPlayer()]);
  char selected[kStoredBallBytes];
  const char* ball = Plat_GetStoredString("selectedBall", selected, sizeof selected);
  EquipBallForPlayer(tvMatch.currentPlayer & 1, ball ? tvStr_ToInt(ball) : 0);
  tvReplay.ballId = tvMatchPlayers[tvMatch.currentPlayer & 1].selectedBall;
}

bool PendingTests() {
  if (tvMatch.distanceMode)
    return Finite(tvRoomResume.shotsValues[0]) + Finite(tvRoomResume.shotsValues[1]) >= 2.0f;
  return tvRoomResume.opponentPhase > 203;
}

void SetUpResume() {
  if (tvRoomResume.resumeCode != kResumeCode) return;
  bool pending = false;
  if (tvRoomResume.pendingFlag) {
    pending = tvMatch.localSeat != tvMatchSetup.pendingSeat && PendingTests();
  } else {
    const int32_t phase = tvRoomResume.opponentPhase;
    pending = (phase == 212 || phase == 205 || phase == 204) && PendingTests();
  }
  if (!pending) return;
  tvMatchSetup.resumeShotPending = 1;
  // A pending shot without a target cannot be played again.
  if (Finite(tvMatchSetup.pendingTarget[0]) == 0.0f && Finite(tvMatchSetup.pendingTarget[1]) == 0.0f)
    tvMatchSetup.resumeShotPending = 0;
}

// ---- 2148 ----

void FlyInEnter(int32_t* w) {
  SetWordF(w, kFlyDuration, kFlyInSeconds);
  SetWordF(w, kFlyTimer, 0.0f);
  SetWordF(w, kFlyProgress, 0.0f);
  w[kFlyWindow] = 1;
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kShotCameraNode);
  Vec3 start{}, target{};
  WrapVec3ToRange(&start, {camera.rotation[0], camera.rotation[1], camera.rotation[2]}, 0.0f, 360.0f);
  const ObjectTransform& aim = tvShotCamera.aimPose;
  WrapVec3ToRange(&target, {aim.rotation[0], aim.rotation[1], aim.rotation[2]}, 0.0f, 360.0f);
  Vec3 turn{};
  GetAngleDeltaVec3(&turn, start, target);
  SetWordV(w, kFlyStartRot, start);
  SetWordV(w, kFlyStartPos, {camera.position[0], camera.position[1], camera.position[2]});
  SetWordV(w, kFlyTargetRot, turn);
  SetWordV(w, kFlyTargetPos, {aim.position[0], aim.position[1], aim.position[2]});
  const float* pin = tvPinTarget.geometry.point;
  Vec3 axis{}, look{};
  GetCameraAxisZ(&axis);
  const Vec3 eye{camera.position[0], camera.position[1], camera.position[2]};
  ClosestPointBetweenLines(&look, {pin[0], pin[1], pin[2]}, {pin[0], pin[1], pin[2] + 1000.0f}, eye,
                           {eye.x + axis.x, eye.y + axis.y, eye.z + axis.z});
  SetWordV(w, kFlyLookAt, look);
}

void FlyInUpdate(int32_t* w) {
  const float duration = WordF(w, kFlyDuration);
  auto* window = reinterpret_cast<TimeWindow*>(w + kFlyWindow);
  if (tvTween_UpdateWindow(window, WordF(w, kFlyTimer), 0.0f, duration)) {
    const float progress = window->progress;
    const float a = tvObj_EvalAnim(kFlyInCurveFlat, progress), b = tvObj_EvalAnim(kFlyInCurveHeight, progress);
    const Vec3 from = WordV(w, kFlyStartPos), to = WordV(w, kFlyTargetPos), turn = WordV(w, kFlyTargetRot);
    const Vec3 at{Lerp(a, from.x, to.x), Lerp(a, from.y, to.y), Lerp(b, from.z, to.z)};
    const Vec3 look = WordV(w, kFlyLookAt);
    Vec3 angles{}, near{};
    tvCalc_DirToAngles(&angles, look.x - at.x, look.y - at.y, look.z - at.z);
    GetAngleDeltaVec3(&near, turn, angles);
    tvObj_SetPosition(kShotCameraNode, at.x, at.y, at.z);
    tvObj_SetRotation(kShotCameraNode, Lerp(b, near.x, turn.x), 0.0f, Lerp(b, near.z, turn.z));
    if (progress >= 1.0f) tvState_RequestSwitch(0, matchid::kGoldenTitle);
  }
  SetWordF(w, kFlyTimer, StepToward(WordF(w, kFlyTimer), duration));
}

// ---- 2149 ----

// Texts on one side and the portrait on the other: side +1 puts the texts at the right edge.
void TitleLayout(float side) {
  const float half = 0.5f * tvSettings.canvasWidth;
  for (int32_t id : {kTitleHeading, kTitleTally}) tvObj_SetPosX(id, side * (half - 0.5f * tvPlace_Width(id)));
  tvObj_SetPosX(kTitleOther, -side * half);
}

void TitleEnter(int32_t* w) {
  if (int32_t* popups = tvHandler_StateAtLeast(kPopupContainerStateId, kPendRequested + 1))
    popups[kPendRequested] = kEventScreen;
  w[kTitleNext] = -1;
  const bool shown = tvSetting(kTitleSetting) != 0.0f;
  tvObj_Show(kTitlePanel, shown ? 1.0f : 0.0f);
  if (!shown) {
    tvObj_SetPosY(kTitleBody, -580.0f);
    return;
  }
  tvObj_SetPosY(kTitleBody, -500.0f);
  tvObj_SetTextC(kTitleHeading, tvGameText(kTitleText));
  const int32_t difficulty = tvMatch.difficulty;
  char tally[16];
  tvStr_Format(std::span<char>(tally), "%i", difficulty >= 0 && difficulty < 3 ? tvMatch.goldenTally[difficulty] : 0);
  tvObj_SetTextC(kTitleTally, tally);
  if (difficulty == 1 || difficulty == 2) {
    const int32_t texture = tvTex_FindByName(kPortraits[difficulty - 1]);
    if (texture < 0) tvObj_Show(kTitlePanel, 0.0f);
    else tvObj_SetImage(kTitlePortrait, texture);
    TitleLayout(difficulty == 1 ? 1.0f : -1.0f);
  } else {
    tvObj_Show(kTitlePanel, 0.0f);
    TitleLayout(-1.0f);
  }
}

void TitleUpdate(int32_t* w) {
  if (w[kTitleNext] >= 0 && tvMatchHud.panelHold == 0) tvState_RequestSwitch(0, w[kTitleNext]);
}

// ---- 2150, 2151, 2152 ----

void BannerStart(int32_t* w) {
  SetWordF(w, kBannerDuration, kBannerSeconds);
  SetWordF(w, kBannerTimer, 0.0f);
}

// After the banner's time, next; the timer runs by the step's time.
void BannerTick(int32_t* w, int32_t next) {
  const float timer = WordF(w, kBannerTimer);
  if (timer >= WordF(w, kBannerDuration)) tvState_RequestSwitch(0, next);
  SetWordF(w, kBannerTimer, timer + tvTween_ElapsedTime());
}

void TurnBannerEnter(int32_t* w) {
  BannerStart(w);
  if (InReplay()) tvState_RequestSwitch(0, CameraStateForLie());
  else tvState_RequestSwitch(hud::kBannerGroup, hud::kTurnBanner);
}
void TurnBannerUpdate(int32_t* w) { BannerTick(w, matchid::kSituationBanner); }

void GoldenBannerEnter(int32_t* w) {
  BannerStart(w);
  if (InReplay()) tvState_RequestSwitch(0, matchid::kCameraReturn);
  else tvState_RequestSwitch(hud::kBannerGroup, hud::kGoldenShotBanner);
}
void GoldenBannerUpdate(int32_t* w) { BannerTick(w, matchid::kCameraReturn); }

void SituationEnter(int32_t* w) {
  BannerStart(w);
  const int32_t banner = InReplay() ? 0 : SituationBannerFor(tvMatch.currentPlayer & 1);
  if (banner) tvState_RequestSwitch(hud::kBannerGroup, banner);
  else tvState_RequestSwitch(0, CameraStateForLie());
}
void SituationUpdate(int32_t* w) { BannerTick(w, CameraStateForLie()); }

void RunState(int32_t id, uint32_t words, void (*enter)(int32_t*), void (*update)(int32_t*),
              void (*exit)(int32_t*) = nullptr) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = tvHandler_StateAtLeast(id, words);
  if (w) {
    if (HandlerPhase == kPhaseEnter) enter(w);
    else if (HandlerPhase == kPhaseUpdate) update(w);
    else if (HandlerPhase == kPhaseExit && exit) exit(w);
  }
  tvState_RunChildren(id);
}

void StateGoldenShotFlyIn(int32_t id, const void*) { RunState(id, kFlyInWords, FlyInEnter, FlyInUpdate); }
void StateGoldenShotTitle(int32_t id, const void*) {
  RunState(id, kTitleWords, TitleEnter, TitleUpdate, [](int32_t* w) { w[kTitleNext] = -1; });
}
void StateTurnBanner(int32_t id, const void*) { RunState(id, kBannerWords, TurnBannerEnter, TurnBannerUpdate); }
void StateGoldenShotBanner(int32_t id, const void*) {
  RunState(id, kBannerWords, GoldenBannerEnter, GoldenBannerUpdate);
}
void StateSituationBanner(int32_t id, const void*) { RunState(id, kBannerWords, SituationEnter, SituationUpdate); }

void TitleDefaults(int32_t* w) { w[kTitleNext] = -1; }

}  // namespace

int32_t SituationBannerFor(int32_t current) {
  const MatchPlayerRecord& p = tvMatchPlayers[current & 1];
  const MatchPlayerRecord& o = tvMatchPlayers[(current & 1) ^ 1];
  const bool green = p.lieSurface == static_cast<float>(kLieGreen);
  if (o.holed == 1) return green ? hud::kOpponentHoledGreen : hud::kOpponentHoled;
  if (p.holeStrokes >= o.holeStrokes) return 0;
  if (green) return hud::kSituationGreen;
  if (p.holeStrokes >= 1 && Finite(tvPinTarget.geometry.distance) < kNearPinDistance) return hud::kSituationNearPin;
  return 0;
}

void SetUpMatchPlayers() {
  HandlerScope scope(matchid::kSetUpMatchPlayers);
  if (const int32_t* w = tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, kSetUpWords);
      w && w[matchword::kSetUpDisabled] != 0)
    return;
  SetUpName(tvMatchPlayers[0], tvMatchSetup.profiles[0]);
  SetUpName(tvMatchPlayers[1], tvMatchSetup.profiles[1]);
  SetUpOpponentPanel();
  tvMatch.holesPlayed = 0;
  const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
  tvMatch.teeSet = tour ? tour->teeLevel : 0;
  InitPlayerEquipment();
  AdoptLocalClan();
  tvMatchPlayers[0].holeStrokes = tvMatchSetup.players[0].holeStrokes;
  tvMatchPlayers[1].holeStrokes = tvMatchSetup.players[1].holeStrokes;
  // The starter comes from the other side: anything but 1 is player 0.
  tvMatch.currentPlayer = tvMatch.turnPlayer = tvMatchSetup.starter == 1 ? 1 : 0;
  PlacePlayer(0, tvMatchSetup.players[0]);
  PlacePlayer(1, tvMatchSetup.players[1]);
  SetUpStakeText();
  ParseMatchBadges();
  SetUpStoredBall();
  SetUpResume();
  tvMatch.playMode = kSetUpMode;
}

// Least form until the badges land: the match reply's badges are not read yet.
void ParseMatchBadges() {}

void IntroStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kSetUpMatchPlayers, nullptr, kSetUpWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenFlyIn, StateGoldenShotFlyIn, kFlyInWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenTitle, StateGoldenShotTitle, kTitleWords * 4, TitleDefaults));
  out.push_back(tvHandler_Decl(matchid::kTurnBanner, StateTurnBanner, kBannerWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenBanner, StateGoldenShotBanner, kBannerWords * 4));
  out.push_back(tvHandler_Decl(matchid::kSituationBanner, StateSituationBanner, kBannerWords * 4));
}
