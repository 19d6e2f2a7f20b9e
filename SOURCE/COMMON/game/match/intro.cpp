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
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/intro.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/sim/cameras.h"
#include "game/sim/contacts.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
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
#include <string>

namespace {

// Objects the set-up fills.
constexpr int32_t kIntroOpponentLevel = 19099, kIntroOpponentPicture = 19088, kIntroOpponentName = 19090,
                  kIntroStakeText = 3558;
constexpr int32_t kIntroOpponentPictureCell = 1;
// Golden-shot title panel.
constexpr int32_t kIntroTitlePanel = 30711, kIntroTitleHeading = 30714, kIntroTitleTally = 30715,
                  kIntroTitleOther = 30716, kIntroTitlePortrait = 30717, kIntroTitleBody = 30720;
constexpr int32_t kIntroTitleText = 2823, kIntroTitleSetting = 74, kIntroEventScreen = 1876;
// Indexed by difficulty - 1, so difficulty 1 takes the first and 2 the second; another difficulty
// has no portrait and hides the panel.
constexpr const char* kIntroPortraits[2] = {"tex/cache/icons/goldenshot/portrait1.tga",
                                            "tex/cache/icons/goldenshot/portrait2.tga"};
// The flat curve moves the camera's x and y; the height curve moves its z and also blends its
// rotation.
constexpr int32_t kIntroFlyInCurveFlat = 43, kIntroFlyInCurveHeight = 45;

// A whole number here, but the record keeps its surface as a float, so each comparison casts this
// first.
constexpr int32_t kIntroLieGreen = 5;
constexpr int32_t kIntroResumeCode = 106;
constexpr float kIntroReplayMode = 106.0f, kIntroSetUpMode = 52.0f;
constexpr float kIntroBannerSeconds = 2.0f, kIntroFlyInSeconds = 3.0f;
constexpr float kIntroNearPinDistance = 90.0f;
// Stored strings of a bought ball.
constexpr size_t kIntroStoredBallBytes = 64;

// Block layouts.
constexpr uint32_t kIntroSetUpWords = 1;
// Word offsets in the fly-in's block. Each vector takes three words (start position 15 to 17,
// look-at 33 to 35) and the time window lies in 24 to 32, so moving one entry means moving all
// that follow and the total.
enum IntroFlyInWord : int32_t {
  kIntroFlyTimer = 10,
  kIntroFlyDuration = 11,
  kIntroFlyStartRot = 12,
  kIntroFlyStartPos = 15,
  kIntroFlyTargetRot = 18,
  kIntroFlyTargetPos = 21,
  kIntroFlyWindow = 24,
  kIntroFlyLookAt = 33,
  kIntroFlyInWords = 36
};
// Word 32, the last one before the look-at point at 33; it is cleared on enter so that a new
// fly-in does not begin with the progress of the last.
constexpr int32_t kIntroFlyProgress = kIntroFlyWindow + 8;
enum IntroTitleWord : int32_t { kIntroTitleNext = 10, kIntroTitleWords = 11 };
enum IntroBannerWord : int32_t { kIntroBannerTimer = 10, kIntroBannerDuration = 11, kIntroBannerWords = 12 };

// Blocks are arrays of int32_t, so floats are stored by their bits: 1.0f is kept as 0x3F800000,
// not as 1. A word written with IntroSetWordF must be read back with IntroWordF.
float IntroWordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void IntroSetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
Vec3 IntroWordV(const int32_t* w, int32_t i) { return {IntroWordF(w, i), IntroWordF(w, i + 1), IntroWordF(w, i + 2)}; }
void IntroSetWordV(int32_t* w, int32_t i, Vec3 v) {
  IntroSetWordF(w, i, v.x), IntroSetWordF(w, i + 1, v.y), IntroSetWordF(w, i + 2, v.z);
}

bool IntroInReplay() { return tvMatch.replayActive != 0 || tvMatchNetValues.localStatus == kIntroReplayMode; }

// The camera state a turn starts in: behind the ball on the green, else back to the aiming view.
int32_t IntroCameraStateForLie() {
  // Without a current record the answer is the aiming view, the same as for a ball off the green.
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return p && p->lieSurface == static_cast<float>(kIntroLieGreen) ? matchid::kCameraToBall : matchid::kCameraReturn;
}

// A fixed-size text of the set-up record, NUL or not.
size_t IntroBoundedLength(const char* text, size_t capacity) { return strnlen(text, capacity); }

// The entry's name may fill its whole field without a terminator, so the length is bounded by the
// field and passed along with the text.
void IntroSetUpName(MatchPlayerRecord& record, const MatchProfileEntry& entry) {
  const size_t n = IntroBoundedLength(entry.name, sizeof entry.name);
  tvStr_AssignN(&record.name, entry.name, static_cast<int32_t>(n));
}

// Fills the level, picture and name of the other seat. It runs after IntroSetUpName, because the
// name is read from the player record and not from the profile entry.
void IntroSetUpOpponentPanel() {
  const int32_t opponent = tvMatch.localSeat == 0 ? 1 : 0;
  const MatchProfileEntry& entry = tvMatchSetup.profiles[opponent];
  char level[16];
  tvStr_Format(std::span<char>(level), "%i", entry.level);
  tvObj_SetTextC(kIntroOpponentLevel, level);
  // One byte longer than the field and zeroed, so an address that fills the field completely still
  // ends in a NUL for strlen.
  char url[sizeof entry.pictureUrl + 1] = {};
  std::memcpy(url, entry.pictureUrl, IntroBoundedLength(entry.pictureUrl, sizeof entry.pictureUrl));
  // The address is the opponent's: only an allowed https host is fetched.
  if (std::strlen(url) >= 3 && ProfilePictureSourceAllowed(url))
    LoadProfilePicture(kIntroOpponentPictureCell, url, kIntroOpponentPicture);
  else
    ShowDefaultProfilePicture(kIntroOpponentPicture);
  tvObj_SetTextC(kIntroOpponentName, tvStr_Text(&tvMatchPlayers[opponent].name));
}

// Seat 1 counts only in a realtime match; in any other match the local player is record 0,
// whatever the seat says.
int32_t IntroLocalPlayer() { return tvMatch.realtimeMatch && tvMatch.localSeat == 1 ? 1 : 0; }

void IntroAdoptLocalClan() {
  // A clan name of six bytes or more is kept as it is; a shorter or empty one is replaced,
  // together with the id and the badge look, by what the local player's match record holds.
  if (std::strlen(tvStr_Text(&tvUserClan.name)) > 5) return;
  const MatchPlayerRecord& local = tvMatchPlayers[IntroLocalPlayer()];
  tvStr_Assign(&tvUserClan.clanId, tvStr_Text(&local.clanId));
  tvStr_Assign(&tvUserClan.name, tvStr_Text(&local.clanName));
  tvUserClan.bg = local.look.background;
  tvUserClan.fg = local.look.foreground;
  tvUserClan.fgc = local.look.foregroundColour;
  tvUserClan.bgc = local.look.backgroundColour;
  tvUserClan.st = local.look.style;
}

// Row 0 is not accepted: with a count of 10, the ids 1 to 9 pass.
bool IntroIsBallRow(int32_t ball) { return ball >= 1 && ball < tvGameData.balls.count; }

// Puts one player's ball at its start point, then settles which ball is in play. It relies on
// selectedBall being filled already, so InitPlayerEquipment has to run first.
void IntroPlacePlayer(int32_t n, const MatchSetupEntry& entry) {
  MatchPlayerRecord& p = tvMatchPlayers[n];
  DropPointToGround(p.position, MatchFinite(entry.start[0]), MatchFinite(entry.start[1]), MatchFinite(entry.start[2]),
                    tvShotPhysics.ballRadius);
  // GetBallLieSurface is given neither a point nor a player, so it is read directly after this
  // player's drop and before the other player is placed.
  p.lieSurface = static_cast<float>(GetBallLieSurface());
  // The starting value, which stands when the entry names the ball already selected. With ball 4
  // selected, entry 4 leaves 4 in play, entry 7 equips 7 if the table has it, and entry -1 ends
  // with -1.
  p.ballInPlay = p.selectedBall;
  // A ball the Ball table does not hold is no ball: the next shot takes a new one.
  if (entry.ballId == -1 || !IntroIsBallRow(entry.ballId)) {
    // Only a positive id that the table lacks is logged; -1, 0 and other negative ids mean no ball
    // without a message.
    if (entry.ballId > 0) tvLog_Printf("match set-up: ball %i of player %i is not in the Ball table", entry.ballId, n);
    p.ballInPlay = -1;
  } else if (p.selectedBall != entry.ballId) {
    EquipBallForPlayer(n, entry.ballId);
  }
  // Only ever sets the flag; an entry that is not holed leaves the record's value alone.
  if (entry.holed != 0) p.holed = 1;
}

// The stake in coins: the number, then the coin icon that every amount of coins carries.
void IntroSetUpStakeText() {
  // Stays "0" for match types other than 2 and 3; for those two a tour missing from the table is
  // formatted as a prize of 0.
  std::string stake = "0";
  if (tvMatch.matchType == 2 || tvMatch.matchType == 3) {
    const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
    stake = FormatAbbreviatedNumber(tour ? tour->prize : 0, 2);
  }
  stake += CoinIconMarkup();
  tvObj_SetTextC(kIntroStakeText, stake.c_str());
}

// The user's owned balls into the local player's inventory: an entry of the same ball
// takes the owned quantity, else the first free entry takes the ball.
void IntroMergeOwnedBalls(MatchPlayerRecord& p) {
  // A null list counts as empty, whatever the count says.
  const int32_t owned = tvUser.ownedBalls ? tvUser.ownedBallCount : 0;
  for (int32_t i = 0; i < owned; ++i) {
    const OwnedBallList& ball = tvUser.ownedBalls[i];
    int32_t same = -1, free = -1;
    // The search ends at an entry of the same ball but goes on past a free one. If entry 2 is free
    // and entry 5 already holds the ball, entry 5 is updated and no duplicate is made in 2.
    for (int32_t e = 0; e < kMatchBallEntries && same < 0; ++e) {
      if (p.inventory[e].ballId == ball.ballId)
        same = e;
      else if (free < 0 && p.inventory[e].ballId == 0)
        free = e;
    }
    // The owned quantity replaces the entry's quantity and is not added to it, so a second merge
    // changes nothing. With neither a matching nor a free entry the ball is left out.
    if (same >= 0)
      p.inventory[same].quantity = ball.quantity;
    else if (free >= 0)
      p.inventory[free] = {ball.ballId, ball.quantity};
  }
}

void IntroSetUpStoredBall() {
  char bought[kIntroStoredBallBytes];
  const char* text = Plat_GetStoredString("boughtball", bought, sizeof bought);
  const size_t length = text ? std::strlen(text) : 0;
  // A missing, empty or one-character text counts as no bought ball; from two characters on the
  // flag is set and the stored selection is applied.
  tvMatch.boughtBall = length > 1 ? 1 : 0;
  if (length < 2) return;
  IntroMergeOwnedBalls(tvMatchPlayers[IntroLocalPlayer()]);
  char selected[kIntroStoredBallBytes];
  const char* ball = Plat_GetStoredString("selectedBall", selected, sizeof selected);
  // A missing selection is passed on as ball 0. The & 1 keeps the player index within the two
  // records.
  EquipBallForPlayer(tvMatch.currentPlayer & 1, ball ? tvStr_ToInt(ball) : 0);
  // Read from the record after the equip call, so the replay carries the ball the player ended up
  // with and not the stored id.
  tvReplay.ballId = tvMatchPlayers[tvMatch.currentPlayer & 1].selectedBall;
}

// The match-phase codes these rules test (203-212) are the room server's (key 0 of event
// 64), not the opponent's status.
int32_t IntroServerPhase() { return static_cast<int32_t>(MatchFinite(tvMatchNetValues.serverPhase)); }

// In distance mode the two shots values must add up to at least 2, for instance 1 and 1; otherwise
// the phase must be past 203, so 203 fails and 204 passes.
bool IntroPendingTests() {
  if (tvMatch.distanceMode)
    return MatchFinite(tvRoomResume.shotsValues[0]) + MatchFinite(tvRoomResume.shotsValues[1]) >= 2.0f;
  return IntroServerPhase() > 203;
}

// Decides whether a shot was under way when the room was resumed. Any early return leaves
// resumeShotPending untouched; the function does not clear it for a match that is not resumed.
void IntroSetUpResume() {
  if (tvRoomResume.resumeCode != kIntroResumeCode) return;
  bool pending = false;
  if (tvRoomResume.pendingFlag) {
    // With the flag present, the shot is pending only for the seat that did not play it.
    pending = tvMatch.localSeat != tvMatchSetup.pendingSeat && IntroPendingTests();
  } else {
    const int32_t phase = IntroServerPhase();
    // Without the flag the phase has to be one of three. All of them are above 203, so outside
    // distance mode IntroPendingTests adds no further limit here; in distance mode it still checks
    // the shots values.
    pending = (phase == 212 || phase == 205 || phase == 204) && IntroPendingTests();
  }
  if (!pending) return;
  tvMatchSetup.resumeShotPending = 1;
  // A pending shot without a target cannot be played again.
  if (MatchFinite(tvMatchSetup.pendingTarget[0]) == 0.0f && MatchFinite(tvMatchSetup.pendingTarget[1]) == 0.0f)
    tvMatchSetup.resumeShotPending = 0;
}

// ---- 2148 ----

void IntroFlyInEnter(int32_t* w) {
  // Both ends of the flight are captured once here, so later changes to the camera node or the aim
  // pose do not bend a flight in progress.
  IntroSetWordF(w, kIntroFlyDuration, kIntroFlyInSeconds);
  IntroSetWordF(w, kIntroFlyTimer, 0.0f);
  IntroSetWordF(w, kIntroFlyProgress, 0.0f);
  w[kIntroFlyWindow] = 1;
  ObjectTransform camera{};
  GetObjectWorldTransform(&camera, kShotCameraNode);
  Vec3 start{}, target{};
  // Both rotations are brought into 0 to 360 before their difference is taken, so that equal
  // directions written differently, such as -10 and 350, do not count as a turn.
  WrapVec3ToRange(&start, {camera.rotation[0], camera.rotation[1], camera.rotation[2]}, 0.0f, 360.0f);
  const ObjectTransform& aim = tvShotCamera.aimPose;
  WrapVec3ToRange(&target, {aim.rotation[0], aim.rotation[1], aim.rotation[2]}, 0.0f, 360.0f);
  Vec3 turn{};
  GetAngleDeltaVec3(&turn, start, target);
  IntroSetWordV(w, kIntroFlyStartRot, start);
  IntroSetWordV(w, kIntroFlyStartPos, {camera.position[0], camera.position[1], camera.position[2]});
  // Holds the result of GetAngleDeltaVec3, not the wrapped aim rotation; the update uses it
  // directly as the rotation at the end of the flight.
  IntroSetWordV(w, kIntroFlyTargetRot, turn);
  IntroSetWordV(w, kIntroFlyTargetPos, {aim.position[0], aim.position[1], aim.position[2]});
  const float* pin = tvPinTarget.geometry.point;
  Vec3 axis{}, look{};
  GetCameraAxisZ(&axis);
  const Vec3 eye{camera.position[0], camera.position[1], camera.position[2]};
  // The first line is the vertical through the pin point, given by two points 1000 apart in z; the
  // second runs from the camera along its z axis. The resulting point is what the camera keeps
  // turning towards during the flight.
  ClosestPointBetweenLines(&look, {pin[0], pin[1], pin[2]}, {pin[0], pin[1], pin[2] + 1000.0f}, eye,
                           {eye.x + axis.x, eye.y + axis.y, eye.z + axis.z});
  IntroSetWordV(w, kIntroFlyLookAt, look);
}

// Moves the shot camera from the stored start to the aim pose. The timer is advanced only after
// the pose is worked out, so the first update sees the 0 set on enter.
void IntroFlyInUpdate(int32_t* w) {
  const float duration = IntroWordF(w, kIntroFlyDuration);
  auto* window = reinterpret_cast<TimeWindow*>(w + kIntroFlyWindow);
  if (tvTween_UpdateWindow(window, IntroWordF(w, kIntroFlyTimer), 0.0f, duration)) {
    const float progress = window->progress;
    const float a = tvObj_EvalAnim(kIntroFlyInCurveFlat, progress),
                b = tvObj_EvalAnim(kIntroFlyInCurveHeight, progress);
    const Vec3 from = IntroWordV(w, kIntroFlyStartPos), to = IntroWordV(w, kIntroFlyTargetPos),
               turn = IntroWordV(w, kIntroFlyTargetRot);
    // Height has its own curve, so the path can rise or sink at another pace than it moves across
    // the ground.
    const Vec3 at{Lerp(a, from.x, to.x), Lerp(a, from.y, to.y), Lerp(b, from.z, to.z)};
    const Vec3 look = IntroWordV(w, kIntroFlyLookAt);
    Vec3 angles{}, near{};
    tvCalc_DirToAngles(&angles, look.x - at.x, look.y - at.y, look.z - at.z);
    // The angles towards the look-at point are first related to the final rotation, so that the
    // blend below works on comparable angles and does not swing round across the 0/360 seam.
    GetAngleDeltaVec3(&near, turn, angles);
    tvObj_SetPosition(kShotCameraNode, at.x, at.y, at.z);
    // Where the height curve gives 0 the camera faces the look-at point from its present position;
    // where it gives 1 it has the aim rotation. The y angle is held at 0.
    tvObj_SetRotation(kShotCameraNode, Lerp(b, near.x, turn.x), 0.0f, Lerp(b, near.z, turn.z));
    // The title is requested only from an update in which the window reported a change, once its
    // progress has reached 1.
    if (progress >= 1.0f) tvState_RequestSwitch(0, matchid::kGoldenTitle);
  }
  IntroSetWordF(w, kIntroFlyTimer, StepToward(IntroWordF(w, kIntroFlyTimer), duration));
}

// ---- 2149 ----

// Texts on one side and the portrait on the other: side +1 puts the texts at the right edge.
void IntroTitleLayout(float side) {
  // With a canvas 800 wide, half is 400: for side 1 a heading 200 wide goes to x = 400 - 100 = 300
  // and the other object to -400. Side -1 mirrors both. The widths are measured here, so the texts
  // have to be set before.
  const float half = 0.5f * tvSettings.canvasWidth;
  for (int32_t id : {kIntroTitleHeading, kIntroTitleTally}) tvObj_SetPosX(id, side * (half - 0.5f * tvPlace_Width(id)));
  tvObj_SetPosX(kIntroTitleOther, -side * half);
}

void IntroTitleEnter(int32_t* w) {
  // Asks for a block long enough to contain the request word, and leaves out the request when
  // there is none.
  if (int32_t* popups = tvHandler_StateAtLeast(kPopupContainerStateId, kPendRequested + 1))
    popups[kPendRequested] = kIntroEventScreen;
  // -1 means no next state; 0 would pass the test in IntroTitleUpdate and be requested as a state.
  w[kIntroTitleNext] = -1;
  const bool shown = tvSetting(kIntroTitleSetting) != 0.0f;
  tvObj_Show(kIntroTitlePanel, shown ? 1.0f : 0.0f);
  if (!shown) {
    // With the panel switched off the body sits at -580 instead of -500, and the texts and
    // portrait are not filled.
    tvObj_SetPosY(kIntroTitleBody, -580.0f);
    return;
  }
  tvObj_SetPosY(kIntroTitleBody, -500.0f);
  tvObj_SetTextC(kIntroTitleHeading, tvGameText(kIntroTitleText));
  const int32_t difficulty = tvMatch.difficulty;
  char tally[16];
  // The tally is indexed by difficulty, so a value outside 0 to 2 shows 0 instead of reading past
  // the array.
  tvStr_Format(std::span<char>(tally), "%i", difficulty >= 0 && difficulty < 3 ? tvMatch.goldenTally[difficulty] : 0);
  tvObj_SetTextC(kIntroTitleTally, tally);
  if (difficulty == 1 || difficulty == 2) {
    const int32_t texture = tvTex_FindByName(kIntroPortraits[difficulty - 1]);
    // A portrait that is not found hides the panel again, though it was shown above; the layout is
    // still applied.
    if (texture < 0)
      tvObj_Show(kIntroTitlePanel, 0.0f);
    else
      tvObj_SetImage(kIntroTitlePortrait, texture);
    IntroTitleLayout(difficulty == 1 ? 1.0f : -1.0f);
  } else {
    tvObj_Show(kIntroTitlePanel, 0.0f);
    IntroTitleLayout(-1.0f);
  }
}

// There is no timer: the title stays until its next word holds a state id and no panel hold is
// left. This state itself writes only -1 there.
void IntroTitleUpdate(int32_t* w) {
  if (w[kIntroTitleNext] >= 0 && tvMatchHud.panelHold == 0) tvState_RequestSwitch(0, w[kIntroTitleNext]);
}

// ---- 2150, 2151, 2152 ----

void IntroBannerStart(int32_t* w) {
  IntroSetWordF(w, kIntroBannerDuration, kIntroBannerSeconds);
  IntroSetWordF(w, kIntroBannerTimer, 0.0f);
}

// After the banner's time, next; the timer runs by the step's time.
void IntroBannerTick(int32_t* w, int32_t next) {
  // Tested before the step is added: with steps of 0.5 s the updates see 0, 0.5, 1, 1.5 and 2, so
  // the switch is requested on the fifth. The request is repeated on each further update until the
  // state is left.
  const float timer = IntroWordF(w, kIntroBannerTimer);
  if (timer >= IntroWordF(w, kIntroBannerDuration)) tvState_RequestSwitch(0, next);
  IntroSetWordF(w, kIntroBannerTimer, timer + tvTween_ElapsedTime());
}

// The banner is shown through its own group, while group 0 stays in this state until the time is
// up. A replay shows no banner and goes straight on to the camera state for the lie, skipping the
// situation banner as well.
void IntroTurnBannerEnter(int32_t* w) {
  IntroBannerStart(w);
  if (IntroInReplay())
    tvState_RequestSwitch(0, IntroCameraStateForLie());
  else
    tvState_RequestSwitch(hud::kBannerGroup, hud::kTurnBanner);
}
void IntroTurnBannerUpdate(int32_t* w) { IntroBannerTick(w, matchid::kSituationBanner); }

// Works like the turn banner, but goes to the aiming view whatever the lie, and without a
// situation banner in between.
void IntroGoldenBannerEnter(int32_t* w) {
  IntroBannerStart(w);
  if (IntroInReplay())
    tvState_RequestSwitch(0, matchid::kCameraReturn);
  else
    tvState_RequestSwitch(hud::kBannerGroup, hud::kGoldenShotBanner);
}
void IntroGoldenBannerUpdate(int32_t* w) { IntroBannerTick(w, matchid::kCameraReturn); }

void IntroSituationEnter(int32_t* w) {
  IntroBannerStart(w);
  // 0 stands for no banner, both in a replay and when no situation applies; the state then asks
  // for the camera at once instead of waiting out two seconds.
  const int32_t banner = IntroInReplay() ? 0 : SituationBannerFor(tvMatch.currentPlayer & 1);
  if (banner)
    tvState_RequestSwitch(hud::kBannerGroup, banner);
  else
    tvState_RequestSwitch(0, IntroCameraStateForLie());
}
// The camera state is worked out anew on each update, so the lie at the moment of the switch
// decides.
void IntroSituationUpdate(int32_t* w) { IntroBannerTick(w, IntroCameraStateForLie()); }

// The common frame of the five intro states: picks the callback for the current phase, then runs
// the children. Without a block of the asked length the callbacks are skipped but the children
// still run; in the create phase neither happens.
void IntroRunState(int32_t id, uint32_t words, void (*enter)(int32_t*), void (*update)(int32_t*),
                   void (*exit)(int32_t*) = nullptr) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  int32_t* w = tvHandler_StateAtLeast(id, words);
  if (w) {
    if (HandlerPhase == kPhaseEnter)
      enter(w);
    else if (HandlerPhase == kPhaseUpdate)
      update(w);
    else if (HandlerPhase == kPhaseExit && exit)
      exit(w);
  }
  tvState_RunChildren(id);
}

void StateGoldenShotFlyIn(int32_t id, const void*) {
  IntroRunState(id, kIntroFlyInWords, IntroFlyInEnter, IntroFlyInUpdate);
}
void StateGoldenShotTitle(int32_t id, const void*) {
  // Clearing the word on exit keeps a next state from one visit from ending the following one
  // early.
  IntroRunState(id, kIntroTitleWords, IntroTitleEnter, IntroTitleUpdate, [](int32_t* w) { w[kIntroTitleNext] = -1; });
}
void StateTurnBanner(int32_t id, const void*) {
  IntroRunState(id, kIntroBannerWords, IntroTurnBannerEnter, IntroTurnBannerUpdate);
}
void StateGoldenShotBanner(int32_t id, const void*) {
  IntroRunState(id, kIntroBannerWords, IntroGoldenBannerEnter, IntroGoldenBannerUpdate);
}
void StateSituationBanner(int32_t id, const void*) {
  IntroRunState(id, kIntroBannerWords, IntroSituationEnter, IntroSituationUpdate);
}

// A block left at zero would read as a request for state 0, hence the explicit -1 before the first
// enter.
void IntroTitleDefaults(int32_t* w) { w[kIntroTitleNext] = -1; }

}  // namespace

// Chooses the banner for the player about to play; the order of the tests is the priority. An
// opponent who has holed out comes first, whatever the stroke counts. After that a player gets one
// only with fewer strokes than the opponent: 2 against 3 may show a banner, 3 against 3 gives 0.
int32_t SituationBannerFor(int32_t current) {
  const MatchPlayerRecord& p = tvMatchPlayers[current & 1];
  const MatchPlayerRecord& o = tvMatchPlayers[(current & 1) ^ 1];
  const bool green = p.lieSurface == static_cast<float>(kIntroLieGreen);
  if (o.holed == 1) return green ? hud::kOpponentHoledGreen : hud::kOpponentHoled;
  if (p.holeStrokes >= o.holeStrokes) return 0;
  if (green) return hud::kSituationGreen;
  // Needs at least one stroke on this hole, so a tee shot gets no near-pin banner however short
  // the hole is; a distance of exactly 90 does not count.
  if (p.holeStrokes >= 1 && MatchFinite(tvPinTarget.geometry.distance) < kIntroNearPinDistance)
    return hud::kSituationNearPin;
  return 0;
}

// Carries the set-up record over into the match state. The order matters: names before the
// opponent panel that shows them, equipment before the players are placed, and the current player
// before the stored ball is equipped for that player. A non-zero disabled word skips all of it.
void SetUpMatchPlayers() {
  HandlerScope scope(matchid::kSetUpMatchPlayers);
  if (const int32_t* w = tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, kIntroSetUpWords);
      w && w[matchword::kSetUpDisabled] != 0)
    return;
  IntroSetUpName(tvMatchPlayers[0], tvMatchSetup.profiles[0]);
  IntroSetUpName(tvMatchPlayers[1], tvMatchSetup.profiles[1]);
  IntroSetUpOpponentPanel();
  tvMatch.holesPlayed = 0;
  const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
  // A tour that is not in the table plays from tee set 0.
  tvMatch.teeSet = tour ? tour->teeLevel : 0;
  InitPlayerEquipment();
  IntroAdoptLocalClan();
  tvMatchPlayers[0].holeStrokes = tvMatchSetup.players[0].holeStrokes;
  tvMatchPlayers[1].holeStrokes = tvMatchSetup.players[1].holeStrokes;
  // The starter comes from the other side: anything but 1 is player 0.
  tvMatch.currentPlayer = tvMatch.turnPlayer = tvMatchSetup.starter == 1 ? 1 : 0;
  IntroPlacePlayer(0, tvMatchSetup.players[0]);
  IntroPlacePlayer(1, tvMatchSetup.players[1]);
  IntroSetUpStakeText();
  tvHandler_CallById(kParseMatchBadgesId);
  // Comes after the placing, so a stored selection overrides the ball taken from the set-up entry.
  IntroSetUpStoredBall();
  IntroSetUpResume();
  // Set last. It also replaces a status of 106, so from here on IntroInReplay depends on
  // replayActive alone until the status changes again.
  tvMatchNetValues.localStatus = kIntroSetUpMode;
}

// Block sizes are given in bytes, hence the words times 4. The set-up entry has no handler and
// only provides the block whose disabled word SetUpMatchPlayers reads.
void IntroStates_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(matchid::kSetUpMatchPlayers, nullptr, kIntroSetUpWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenFlyIn, StateGoldenShotFlyIn, kIntroFlyInWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenTitle, StateGoldenShotTitle, kIntroTitleWords * 4, IntroTitleDefaults));
  out.push_back(tvHandler_Decl(matchid::kTurnBanner, StateTurnBanner, kIntroBannerWords * 4));
  out.push_back(tvHandler_Decl(matchid::kGoldenBanner, StateGoldenShotBanner, kIntroBannerWords * 4));
  out.push_back(tvHandler_Decl(matchid::kSituationBanner, StateSituationBanner, kIntroBannerWords * 4));
}
