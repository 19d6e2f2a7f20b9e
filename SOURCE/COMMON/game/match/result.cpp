// A hole's end: the hole finished state (2212) decides who won, the result state (2215)
// shows the result panel with its timed reveal, the rematch and the way out, the camera
// circles the pin behind it (2214), and the hole-name pop-up (2207) opens on its spring
// (2206). The winner of a hole is the winner of the match; a tie leads to the playoff.
#include "game/match/matchstates.h"

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/match/matchdecls.h"
#include "game/match/matchdoor.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "game/match/resultwidgets.h"
#include "game/match/turnend.h"
#include "game/sim/cameras.h"
#include "game/sim/snapshot.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/texdim.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/pick.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

namespace {
namespace rs {

using namespace turnend;

// State blocks are arrays of int32 words, and floats are kept in them bit for bit. A word written
// with SetF has to be read back with F: read as an integer, 1.0 would come out as 1065353216.
float F(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }


// Held to 1 or 2 whatever the record says, because the result is the length of the span laid over
// tvMatchPlayers and the upper bound for a valid winner.
int32_t PlayerCount() { return tvMatchPlayers[0].playerCount >= 2 ? 2 : 1; }
// Seat 1 is the local side only in a realtime match. In a local match the local side is seat 0
// whatever localSeat holds. OpponentIndex is the other of the two, so the pair is 0 and 1 in some
// order.
int32_t LocalIndex() { return tvMatch.realtimeMatch && tvMatch.localSeat == 1 ? 1 : 0; }
int32_t OpponentIndex() { return LocalIndex() < 1 ? 1 : 0; }

void CentreOnScreen(int32_t object) {
  tvObj_SetPosition(object, tvSettings.canvasWidth * 0.5f, tvSettings.canvasHeight * 0.5f, 0.0f);
}

// The target is a float written into the fade handler's own words. With no state block to write
// to, the request is dropped.
void SetFadeTarget(float target) {
  if (int32_t* fade = tvHandler_StateAtLeast(kUpdateScreenFadeId, kFadeWords)) SetF(fade, kFadeTarget, target);
}

// A game text through the checked formatter: a text from the pack is never a format
// trusted as it stands.
template <class... A>
void SetTextFormatted(int32_t object, int32_t text, A... args) {
  char out[256];
  tvStr_Format(std::span<char>(out), tvGameText(text), args...);
  tvObj_SetTextC(object, out);
}

// ---- 2212 StateHoleFinished ----

enum HoleFinishedWord : int32_t { kRequestsSent = 10, kTicks = 11, kHoleFinishedWords = 12 };
// The limit counts polling updates, not seconds.
constexpr int32_t kTickLimit = 600, kTimeLimitCode = 90;
constexpr int32_t kPollUserData = 876;

// The pending screen: the pop-up layer's requested pop-up.
void SetPendingScreen(int32_t screen) { stateblock::RequestPopup(screen); }

// The winner is a seat number, or -1 for a tie. It is written into 2215's words before the switch
// is requested, because MatchResultEnter reads it from there as soon as that state starts.
void ShowResult(int32_t winner) {
  MatchSetWord(matchid::kMatchResult, kWinnerWord, winner);
  tvState_RequestSwitch(0, matchid::kMatchResult);
}

// A local match is decided here, in the enter phase. A realtime match returns early with both
// counters at 0 and leaves the decision to HoleFinishedUpdate, which needs the other side's data.
void HoleFinishedEnter(int32_t* w) {
  w[kRequestsSent] = w[kTicks] = 0;
  SetPendingScreen(0);
  if (tvMatch.realtimeMatch) return;
  const float* pin = tvPinTarget.geometry.point;
  const float at[3] = {MatchFinite(pin[0]), MatchFinite(pin[1]), MatchFinite(pin[2])};
  const int32_t winner =
      LocalHoleWinner(std::span<const MatchPlayerRecord>(tvMatchPlayers, static_cast<size_t>(PlayerCount())),
                      tvMatch.currentPlayer, tvMatch.forfeit, tvMatch.distanceMode, at);
  tvLog_Printf("state 2212: the hole's winner is %d", winner);
  ShowResult(winner);
}

// Runs only for realtime matches, since enter has already asked for the switch in a local one.
// Modes 113 and 0 ask for the user data and poll for the answer, 112 waits, and every other mode
// goes to the result as a tie.
void HoleFinishedUpdate(int32_t* w) {
  if (!tvMatch.realtimeMatch) {
    tvLog_Printf("state 2212: shouldn't get here");
    return;
  }
  const float mode = MatchFinite(tvMatchNetValues.localStatus);
  const MatchNetExchange& x = tvMatchNetExchange;
  if (mode == 113.0f || mode == 0.0f) {
    // The flag lets the request go out once. Polling begins on the next update, because this one
    // returns straight after sending.
    if (w[kRequestsSent] == 0) {
      w[kRequestsSent] = 1;
      tvMatch_BackendDoor().requestUserProperties();
      return;
    }
    tvHandler_CallById(kPollUserData);
    // The value before the increment is used, so the first poll sees 0 and the limit of 600 is met
    // on the 601st. Only enter clears the counter: a resend does not, so repeated requests share
    // the one limit.
    const int32_t ticks = w[kTicks]++;
    if (x.userDataAnswered) {
      // Clearing the sent flag makes the next update in these modes issue the request again. No
      // winner is taken from this answer.
      if (x.resend) {
        w[kRequestsSent] = 0;
        return;
      }
      ShowResult(RealtimeHoleWinner(x.winnerIndex));
    } else if (ticks >= kTickLimit) {
      // Without an answer in time the hole is decided from whatever winnerIndex holds, so that the
      // state cannot wait forever in these modes.
      Plat_LogRemote("No update in StateHoleFinished time limit", 2, nullptr, kTimeLimitCode);
      ShowResult(RealtimeHoleWinner(x.winnerIndex));
    }
    return;
  }
  // Waiting here neither sends a request nor counts a tick, so the time limit does not run while
  // the mode stays 112.
  if (mode == 112.0f) return;
  ShowResult(-1);
}

// The phase comes from the global HandlerPhase, and one call handles one phase. The children run
// after the state's own work in every phase except create, and not at all when the state block is
// missing or too small.
void StateHoleFinished(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kHoleFinishedWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) HoleFinishedEnter(w);
  if (HandlerPhase == kPhaseUpdate) HoleFinishedUpdate(w);
  tvState_RunChildren(id);
}

// ---- 2214 StateResultOrbit ----

enum OrbitWord : int32_t { kOrbitFlag = 10, kOrbitClock = 11, kOrbitWords = 12 };
constexpr float kOrbitPeriod = 80.0f;

// The eye starts 10 units along y from the pin and 3 above it, and the offset turns by -360
// degrees per period: a clock of 20 out of 80 is a turn of -90. The camera aims at a point 2 above
// the pin, so at a flat distance of 10 it looks down by 1 and the pitch is about 264.3.
void OrbitPlace(float t) {
  const float* pin = tvPinTarget.geometry.point;
  Vec3 offset{};
  RotateXYDeg(&offset, 0.0f, 10.0f, 3.0f, -360.0f * (t / kOrbitPeriod));
  const Vec3 eye{pin[0] + offset.x, pin[1] + offset.y, pin[2] + offset.z};
  const Vec3 look{pin[0] - eye.x, pin[1] - eye.y, pin[2] + 2.0f - eye.z};
  const float flat = std::sqrt(look.x * look.x + look.y * look.y);
  ObjectTransform pose{};
  // Pitch 270 looks level, 180 straight down.
  pose.rotation[0] = MatchFinite(270.0f + tvCalc_Atan2Deg(look.z, flat));
  // The x part goes first, so the heading is measured from the y axis instead of the x axis.
  pose.rotation[2] = MatchFinite(tvCalc_Atan2Deg(look.x, look.y));
  pose.scale[0] = pose.scale[1] = pose.scale[2] = 1.0f;
  pose.position[0] = MatchFinite(eye.x);
  pose.position[1] = MatchFinite(eye.y);
  pose.position[2] = MatchFinite(eye.z);
  ShotCamera_SetPose(pose);
}

void StateResultOrbit(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kOrbitWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    w[kOrbitFlag] = 0;
    SetF(w, kOrbitClock, 0.0f);
    MatchSetWord(hud::kClanChatContainer, hud::kOpenWord, 0);
    SetFadeTarget(0.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // The clock is stepped and stored before the camera is placed, so the first update already
    // shows a moved pose. GetTimeInCycle keeps it within one period, so the orbit repeats without
    // the angle growing.
    const float t = GetTimeInCycle(F(w, kOrbitClock), kOrbitPeriod);
    SetF(w, kOrbitClock, t);
    OrbitPlace(t);
    UpdateWindIndicator();
  }
  tvState_RunChildren(id);
}

// ---- 2215 StateMatchResult ----

enum ResultWord : int32_t {
  // Indices into 2215's state block. kClock, kRevealEnd, kLastStart and kSpinner hold floats and
  // go through F and SetF. Words 21-23 are overlaid by a ScreenSizeRecord, and word 24 is
  // kHeldWord, defined further down, so a new word must keep clear of both. kResultWords is the
  // least size the state accepts.
  kClock = 14, kRevealEnd = 15, kRewardSlot = 16, kOrdinary = 19, kLastStart = 20, kScreen = 21 /* 21-23 */,
  kPerkGroup = 25, kBadgeRows = 26 /* 26, 27 */,
  kRematchOnce = 41, kRematchCountdown = 42, kSpinner = 44, kRematchClosed = 45, kTournamentScore = 47,
  kClanPart = 51, kLocalPerk = 52, kOpponentPerk = 53, kRematchCounter = 54, kResultWords = 56,
};
// The panel's objects.
constexpr int32_t kPanel = 3172, kOpponentHalf = 3237, kOpponentScoreBox = 3279, kBanner = 3346,
                  kLocalHalf = 3200, kScoreRow = 3276, kTitle = 3386;
constexpr int32_t kLocalWon = 3303, kOpponentWon = 3309, kForfeitNote = 3190, kForfeitLocal = 3195,
                  kForfeitOpponent = 3191, kPrizeRow = 3282, kPrizePot = 3359, kClanRow = 3369,
                  kClanLocal = 3315, kClanOpponent = 3321, kRewardPanel = 3350, kRewardChest = 3357,
                  kButtonsRow = 3378, kRematchAsk = 3387, kRematchButton = 3388, kRevealTitle = 3348;
constexpr int32_t kLocalScore = 3278, kOpponentScore = 3281, kHoleLine = 3184, kLocalName = 3210,
                  kOpponentName = 3247, kLocalPrize = 3308, kOpponentPrize = 3314, kClanPoints = 3374,
                  kPot = 3364, kForfeitLocalText = 3194, kForfeitOpponentText = 3198, kShareText = 3395;
constexpr int32_t kLocalPar = 3331, kOpponentPar = 3342, kLocalParDiff = 3334, kOpponentParDiff = 3345;
constexpr int32_t kRematchNotice = 3270, kRematchMine = 3233;
constexpr int32_t kSpinners[] = {3205, 3242}, kCounterSpinners[] = {3208, 3245};
constexpr int32_t kEmitter = 3204;
constexpr int32_t kLeaveButton = 3379, kCurrencyPopup = 1782, kCurrencyOk = 33590, kCurrencyClose = 33597;
// Pop-up 1782's words: the missing amount, the coins variant (0), its mode value.
constexpr int32_t kCurrencyAmountWord = 11, kCurrencyKindWord = 12, kCurrencyModeWord = 10;
// Widgets: the rematch panel and the two notice panels keep a notice-once flag.
constexpr int32_t kRematchPanel = 2241, kNoticePanel = 2244, kRematchNoticePanel = 2245;
constexpr int32_t kShowWord = resultwidget::kShowWord;
constexpr float kSpinnerPeriod = 32.0f;
constexpr int32_t kRematchSteps = 90;
constexpr int32_t kLeaveMatchRoom = 855;  // LeaveMatchRoom's slot
// ScheduleLocalNotification's slot (the backend's): kind and cancel flag in words 0 and 1.
constexpr int32_t kScheduleNotification = 794, kChestsWaitingReminder = 1;

// With every chest slot taken the player is reminded to come back and open them.
void RemindOfFullChestSlots() {
  // One slot with a box id below 1 counts as free and is enough to schedule nothing.
  for (const WonBoxSlot& slot : tvUser.wonBoxes)
    if (slot.boxId < 1) return;
  // The handler's arguments travel in its own words, so both have to be written before the call by
  // id, which carries none.
  MatchSetWord(kScheduleNotification, 0, kChestsWaitingReminder);
  MatchSetWord(kScheduleNotification, 1, 0);
  tvHandler_CallById(kScheduleNotification);
}

// A button's pressed flag: its button state's, or a touch area's own.
bool PressedNow(int32_t button) {
  // Touch areas keep the flag in the object itself, while other buttons keep it in the handler
  // state that has the same id as the object. If neither is found, the button counts as not
  // pressed.
  const GuiObject* o = tvGui_Object(button);
  if (o && o->type == kObjTouch) return tvObj_Field<int32_t>(o, touchfield::kPressed) != 0;
  const int32_t* b = tvHandler_StateAtLeast(button, kBtnPressed + 1);
  return b && b[kBtnPressed] != 0;
}

// The buttons the result reads, each handled once per press (word 24 keeps the held ones).
constexpr int32_t kHeldWord = 24;
// A button's place in this list is its bit in word 24: 3379 is 1, 3388 is 2, 33590 is 4 and 33597
// is 8. A button read through Pressed must be listed here: with no bit its held state could not be
// remembered, and it would report a new press on every update while held.
constexpr int32_t kResultButtons[] = {3379, 3388, 33590, 33597};
// True only on the update where the button goes from up to down. The held bit is written in the
// same call, so asking twice for one button in one update gives true at most once. The bit is
// cleared by the first call that finds the button up.
bool Pressed(int32_t* w, int32_t button) {
  int32_t bit = 0;
  for (size_t k = 0; k < std::size(kResultButtons); ++k)
    if (kResultButtons[k] == button) bit = 1 << k;
  const bool now = PressedNow(button);
  const bool before = (w[kHeldWord] & bit) != 0;
  w[kHeldWord] = now ? w[kHeldWord] | bit : w[kHeldWord] & ~bit;
  return now && !before;
}

// Null when the match has no tour (an id below 1), so callers test the result and fall back to a
// fee, prize or clan points of 0.
const TourRow* MatchTour() { return tvMatch.tour >= 1 ? tvTours.tours.Get(tvMatch.tour) : nullptr; }

// A holed ball counts as 0 away wherever its position is, so no other ball can be nearer.
float PinDistance(const MatchPlayerRecord& p) {
  if (p.holed) return 0.0f;
  const float* pin = tvPinTarget.geometry.point;
  return MatchFinite(tvCalc_VecLength(p.position[0] - pin[0], p.position[1] - pin[1], p.position[2] - pin[2]));
}

// Match type 7 has a single side: the opponent's half, score box and banner are hidden and the
// local half moves to the centre. Other types put the local half at -260.
void ResultLayout(int32_t* w) {
  const bool kind7 = tvMatch.matchType == 7;
  for (int32_t o : {kOpponentHalf, kOpponentScoreBox, kBanner}) tvObj_Show(o, kind7 ? 0.0f : 1.0f);
  for (int32_t o : {kLocalHalf, kScoreRow}) tvObj_SetPosX(o, kind7 ? 0.0f : -260.0f);
  tvObj_SetTextC(kTitle, tvGameText(996));
  SetFadeTarget(0.0f);
  // Must be set before ResultClanPart and ResultShows, which read it in the same enter phase.
  // RunReveal later uses it to choose between the full sequence of widgets and the short one.
  w[kOrdinary] = tvMatch.matchType != 4 && tvMatch.matchType != 7 ? 1 : 0;
}

void ResultNames() {
  const char* a = tvStr_Text(&tvMatchPlayers[LocalIndex()].name);
  const char* b = tvStr_Text(&tvMatchPlayers[OpponentIndex()].name);
  // One name longer than five characters moves both labels to -265, so the two sides stay in line
  // with each other.
  const bool long5 = tvStr_CountChars(a) > 5 || tvStr_CountChars(b) > 5;
  for (int32_t o : {kLocalName, kOpponentName}) tvObj_SetPosX(o, long5 ? -265.0f : -230.0f);
  tvObj_SetTextC(kLocalName, a);
  tvObj_SetTextC(kOpponentName, b);
}

// An id shorter than 7 characters is treated as no clan, which hides the clan's name and badge and
// rules out the clan part.
bool HasClan(const MatchPlayerRecord& p) { return tvStr_CountChars(tvStr_Text(&p.clanId)) >= 7; }

// "PerkTrophies" of the player's clan division; 0 without a clan or a division row.
int32_t ClanTrophyPerk(const MatchPlayerRecord& p) {
  if (tvStr_CountChars(tvStr_Text(&p.clanId)) < 1) return 0;
  const std::span<const ClanDivisionRow> rows = ClanDivisionRows();
  // Row 0 is not accepted as a division, so valid ids run from 1 to the row count less one. A
  // negative perk in the table counts as 0.
  const int32_t d = p.look.divisionId;
  return d >= 1 && d < static_cast<int32_t>(rows.size()) ? std::max(rows[static_cast<size_t>(d)].perkTrophies, 0) : 0;
}

// The clan part: the winner has a clan in an ordinary tour match that pays clan points.
void ResultClanPart(int32_t* w, int32_t winner) {
  const TourRow* tour = MatchTour();
  const bool winnerClan = winner >= 0 && winner < PlayerCount() && HasClan(tvMatchPlayers[winner]);
  w[kClanPart] = winnerClan && w[kOrdinary] && tvMatch.matchType == 2 && tour && tour->clanPoints > 0 ? 1 : 0;
  // Both perks are worked out whoever won. ResultClans, ResultStandings and RunReveal read them
  // from these words, so this method has to run before them.
  w[kLocalPerk] = ClanTrophyPerk(tvMatchPlayers[LocalIndex()]);
  w[kOpponentPerk] = ClanTrophyPerk(tvMatchPlayers[OpponentIndex()]);
}

// Step 4: clan names and badges, the winner's badge on its prize and its perk's icons.
void ResultClans(int32_t* w, int32_t winner) {
  // Two numberings meet here: index 0 or 1 is the panel's local or opponent half, while sides[k]
  // is the seat shown there. The winner is a seat, so it is compared with sides[k] and not with k.
  const int32_t sides[2] = {LocalIndex(), OpponentIndex()};
  constexpr int32_t kName[2] = {3213, 3250}, kBadge[2] = {3212, 3249}, kWinBadge[2] = {3290, 3300};
  constexpr int32_t kRows[2] = {3286, 3296}, kTemplate[2] = {3287, 3297}, kRowWidget[2] = {2223, 2224};
  for (int32_t k = 0; k < 2; ++k) {
    const MatchPlayerRecord& p = tvMatchPlayers[sides[k]];
    const bool clan = HasClan(p);
    tvObj_Show(kName[k], clan ? 1.0f : 0.0f);
    tvObj_Show(kBadge[k], clan ? 1.0f : 0.0f);
    if (!clan) continue;
    tvObj_SetTextC(kName[k], tvStr_Text(&p.clanName));
    ShowClanBadge(kBadge[k], &p.look, 0.25f, 0);
    if (winner == sides[k]) ShowClanBadge(kWinBadge[k], &p.look, 0.4f, 0);
  }
  // The winner's badge has been filled in above, so it is hidden after that loop and not before
  // it.
  for (int32_t o : {3290, 3291, 3300, 3301}) tvObj_Show(o, 0.0f);
  // The icons of the winner's clan trophy perk, one row each; the last result's go first.
  if (w[kPerkGroup] > 0) tvObj_Delete(w[kPerkGroup]);
  // The group word and both row counts are zeroed before the early returns below, so a tie or a
  // winner without a perk leaves no row widget counting icons of the group just deleted.
  w[kPerkGroup] = 0;
  for (int32_t k = 0; k < 2; ++k) MatchSetWord(kRowWidget[k], resultwidget::kRowCountWord, 0);
  if (winner < 0) return;
  const int32_t k = winner == LocalIndex() ? 0 : 1;
  const int32_t perk = std::min(w[k == 0 ? kLocalPerk : kOpponentPerk], resultwidget::kMaxRows);
  if (perk < 1) return;
  const int32_t group = tvObj_New(kObjTransform, kRows[k]);
  if (group <= 0) return;
  // Stored before the icons are cloned, so that even a group left empty by a failed clone is
  // deleted when the next result opens.
  w[kPerkGroup] = group;
  if (tvObj_CloneUnder(kTemplate[k], group, perk) <= 0) return;
  MatchSetWord(kRowWidget[k], resultwidget::kRowCountWord, perk);
  MatchSetWord(kRowWidget[k], resultwidget::kRowGroupWord, group);
  MatchSetWord(kRowWidget[k], resultwidget::kRowOffsetWord, 0);
}

// Step 9: the tournament's score, or the trophies, badges and perks of either side.
void ResultStandings(int32_t* w) {
  constexpr int32_t kSix[] = {3221, 3226, 3258, 3263, 3283, 3293};
  // Type 5 has no trophies to show. It hides the six trophy objects, writes the score and returns
  // before any badge row is built or counter is set.
  if (tvMatch.matchType == 5) {
    for (int32_t o : kSix) tvObj_Show(o, 0.0f);
    for (int32_t o : {3328, 3339}) tvObj_Show(o, 0.0f);
    char label[128];
    tvStr_Format(std::span<char>(label), "%s:", tvGameText(166));
    tvObj_SetTextC(3335, label);
    SetObjectTextInt(3338, w[kTournamentScore]);
    return;
  }
  for (int32_t o : kSix) tvObj_Show(o, 1.0f);
  for (int32_t o : {3328, 3339}) tvObj_Show(o, 0.0f);
  // The ribbons of the user's current league division, as the players' panels show it.
  const UserAccount& u = tvUser;
  if (u.leagues && u.currentLeague >= 0 && u.currentLeague < u.leagueCount)
    for (int32_t o : {3223, 3260}) SetDivisionRibbon(o, u.leagues[u.currentLeague].divisionId);
  // The old rows go before the new ids overwrite theirs, as these two words are the only place
  // here that remembers them.
  for (int32_t k = 0; k < 2; ++k)
    if (w[kBadgeRows + k] > 0) tvObj_Delete(w[kBadgeRows + k]);
  w[kBadgeRows] = BuildUserBadgeRow(3216);
  // Only a realtime match has a viewed profile to stand for the opponent. A local match builds the
  // user's own badges on both halves.
  w[kBadgeRows + 1] = tvMatch.realtimeMatch ? BuildViewedProfileBadgeRow(3253) : BuildUserBadgeRow(3253);
  // Trophies as the match sync holds them; a match that changes none shows no change.
  const int32_t local = tvMatchSync.trophies[LocalIndex()], opponent = tvMatchSync.trophies[OpponentIndex()];
  SetObjectTextInt(3225, local);
  SetObjectTextInt(3262, opponent);
  for (int32_t o : {3289, 3299}) tvObj_SetTextC(o, "0");
  // The counters of 2225 count from and to the same values: no tick.
  const int32_t first = resultwidget::kFirstCounterWord, second = resultwidget::kSecondCounterWord;
  // The first counter of 2225 belongs to the opponent's half and the second to the local half.
  MatchSetWord(2225, first + resultwidget::kCounterFromWord, opponent);
  MatchSetWord(2225, first + resultwidget::kCounterToWord, opponent);
  MatchSetWord(2225, second + resultwidget::kCounterFromWord, local);
  MatchSetWord(2225, second + resultwidget::kCounterToWord, local);
  const int32_t perks[2] = {w[kLocalPerk], w[kOpponentPerk]};
  constexpr int32_t kPerkText[2] = {3292, 3302};
  for (int32_t k = 0; k < 2; ++k) {
    char text[16] = "";
    // A perk of 3 reads as "+3". Without a perk the text is empty, which also wipes the one from
    // an earlier result.
    if (perks[k] >= 1) tvStr_Format(std::span<char>(text), "+%i", perks[k]);
    tvObj_SetTextC(kPerkText[k], text);
  }
}

// A negative sound number means the slot has nothing to play, and the call is skipped.
void PlaySlot(int32_t slot, float delay, float volume, float pitch) {
  const int32_t sound = SoundBank_Get(slot);
  if (sound >= 0) tvSound_PlayEx(sound, 0, delay, volume, pitch);
}

// Step 14: the panel's entrance, and the crowd.
void ResultSounds(int32_t winner) {
  // All sounds are queued at once on entry and spaced by their delays, so no later update has to
  // start them. A tie gets only the two entrance sounds. The cheer goes to a local winner, and to
  // whoever wins in types 4 and 7.
  constexpr int32_t kSwoosh00 = 100, kSwoosh01 = 101, kReveal00 = 80, kReveal01 = 81, kCheer = 41, kGasp = 38;
  PlaySlot(kSwoosh00, 0.0f, 0.5f, 0.75f);
  PlaySlot(kSwoosh01, 0.575f, 1.0f, 1.0f);
  if (winner == -1) return;
  PlaySlot(kReveal00, 1.0f, 1.0f, 2.4f);
  PlaySlot(kReveal01, 1.0f, 1.0f, 1.0f);
  const bool cheer = winner == LocalIndex() || tvMatch.matchType == 4 || tvMatch.matchType == 7;
  PlaySlot(cheer ? kCheer : kGasp, 0.575f, 1.0f, 1.0f);
}

void ResultShows(const int32_t* w, int32_t winner) {
  const int32_t local = LocalIndex(), opponent = OpponentIndex();
  // A tie is -1, which matches neither seat, so both flags are false and everything tied to a
  // winner stays hidden.
  const bool localWon = winner == local, opponentWon = winner >= 0 && winner == opponent;
  const bool clan = w[kClanPart] != 0;
  tvObj_Show(kLocalWon, localWon ? 1.0f : 0.0f);
  tvObj_Show(kOpponentWon, opponentWon ? 1.0f : 0.0f);
  const bool forfeit = tvMatch.forfeit != 0;
  tvObj_Show(kForfeitNote, forfeit ? 1.0f : 0.0f);
  tvObj_Show(kForfeitLocal, forfeit && localWon ? 1.0f : 0.0f);
  tvObj_Show(kForfeitOpponent, forfeit && opponentWon ? 1.0f : 0.0f);
  const bool prize = winner != -1 && w[kOrdinary];
  tvObj_Show(kPrizeRow, prize ? 1.0f : 0.0f);
  tvObj_Show(kPrizePot, prize ? 1.0f : 0.0f);
  tvObj_Show(kClanRow, clan ? 1.0f : 0.0f);
  tvObj_Show(kClanLocal, clan && localWon ? 1.0f : 0.0f);
  tvObj_Show(kClanOpponent, clan && opponentWon ? 1.0f : 0.0f);
  for (int32_t o : {kRewardPanel, kRewardChest, kButtonsRow, kRematchAsk}) tvObj_Show(o, 0.0f);
  tvObj_Show(kRematchButton, 1.0f);
  // The clan row needs 110 units of room, so what lies below it moves from 580 to 690. The rematch
  // question moves only when that row is on the opponent's half.
  tvObj_SetPosY(3349, clan ? 690.0f : 580.0f);
  tvObj_SetPosY(kRematchAsk, clan && opponentWon ? 690.0f : 580.0f);
}

// The par names of a tournament score: -4 .. +3 against the hole's par.
int32_t ParNameText(int32_t difference) {
  // The index is the difference plus 4: -4 gives 1885, 0 gives 59 and +3 gives 62. Outside that
  // range the result is 0, which ResultScores turns into an empty text.
  static constexpr int32_t kTexts[] = {1885, 56, 57, 58, 59, 60, 61, 62};
  return difference >= -4 && difference <= 3 ? kTexts[difference + 4] : 0;
}

void ResultScores() {
  const MatchPlayerRecord& a = tvMatchPlayers[LocalIndex()];
  const MatchPlayerRecord& b = tvMatchPlayers[OpponentIndex()];
  if (tvMatch.distanceMode) {
    const float da = PinDistance(a), db = PinDistance(b);
    // The fewest decimals at which the two distances read differently.
    char format[8];
    // This builds the format string itself: with 2 decimals it becomes "%.2f". Both distances use
    // it, so they are shown to the same precision, and the finished numbers then go into game text
    // 412 as strings.
    tvStr_Format(std::span<char>(format), "%%.%if", DistanceDecimals(da, db));
    char ta[64], tb[64];
    tvStr_Format(std::span<char>(ta), format, da);
    tvStr_Format(std::span<char>(tb), format, db);
    SetTextFormatted(kLocalScore, 412, ta);
    SetTextFormatted(kOpponentScore, 412, tb);
    return;
  }
  // The match scores of the realtime data are not kept yet: the hole strokes serve.
  SetTextFormatted(kLocalScore, 657, a.holeStrokes);
  SetTextFormatted(kOpponentScore, 657, b.holeStrokes);
  if (tvMatch.matchType != 5) return;
  // Without a row for the hole the par counts as 0, and the differences below equal the plain
  // strokes.
  const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
  const int32_t par = hole ? hole->par : 0;
  const int32_t diffs[2] = {a.holeStrokes - par, b.holeStrokes - par};
  const int32_t names[2] = {kLocalPar, kOpponentPar}, numbers[2] = {kLocalParDiff, kOpponentParDiff};
  const bool holed[2] = {a.holed != 0, b.holed != 0};
  for (int32_t k = 0; k < 2; ++k) {
    // A ball left out of the hole has no score against par yet: its strokes alone would read
    // as a birdie.
    if (!holed[k]) {
      tvObj_SetTextC(names[k], "");
      tvObj_SetTextC(numbers[k], "");
      continue;
    }
    // Three strokes on a par 4 give -1: name text 58 and the number "-1". A score over par gets a
    // plus sign, as in "+2", and level par reads "0".
    const int32_t text = ParNameText(diffs[k]);
    tvObj_SetTextC(names[k], text ? tvGameText(text) : "");
    char n[16];
    tvStr_Format(std::span<char>(n), diffs[k] > 0 ? "+%i" : "%i", diffs[k]);
    tvObj_SetTextC(numbers[k], n);
  }
}

// The hole's number on its course and its par, in game text 656; empty when the hole is
// on none of the tour's courses.
void ResultHoleLine() {
  const TourRow* tour = MatchTour();
  const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
  if (tour && hole && tvMatch.holeId >= 1) {
    for (int32_t c : tour->courses) {
      const CourseRow* course = c >= 1 ? tvGameData.courses.Get(c) : nullptr;
      if (!course) continue;
      // The number shown is the place on the course and not the hole's id: a hole found at index 3
      // is shown as number 4. The first of the tour's courses that lists the hole decides it.
      for (int32_t k = 0; k < 9; ++k)
        if (course->holes[k] == tvMatch.holeId) {
          SetTextFormatted(kHoleLine, 656, k + 1, hole->par);
          return;
        }
    }
  }
  tvObj_SetTextC(kHoleLine, "");
}

void ResultTexts() {
  ResultHoleLine();
  ResultNames();
  // Both prizes start from zero. ResultReveal points widget 2232 at one of these two texts, the
  // winner's, so the other one stays at "0".
  tvObj_SetTextC(kLocalPrize, "0");
  tvObj_SetTextC(kOpponentPrize, "0");
  const TourRow* tour = MatchTour();
  char text[32];
  tvStr_Format(std::span<char>(text), "%i", tour ? tour->clanPoints : 0);
  tvObj_SetTextC(kClanPoints, text);
  tvStr_Format(std::span<char>(text), "%i%s", tour ? tour->prize : 0, "");
  tvObj_SetTextC(kPot, text);
  tvObj_SetTextC(kForfeitLocalText, tvGameText(830));
  tvObj_SetTextC(kForfeitOpponentText, tvGameText(830));
  tvObj_Show(kPanel, 1.0f);
  tvObj_SetTextC(kShareText, tvGameText(965));
}

void ResultReveal(int32_t* w, int32_t winner) {
  // A tie turns distance mode on for the hole that follows, and a winner turns it off.
  // ResultScores reads the same flag to show the hole just played, so it has to run before this
  // method or it would show the wrong kind of score.
  tvMatch.distanceMode = winner == -1 ? 1 : 0;
  SetF(w, kClock, 0.0f);
  if (winner == -1) {
    // When the clock reaches 4, MatchResultUpdate asks for the next hole.
    SetF(w, kRevealEnd, 4.0f);
    tvObj_SetTextC(kRevealTitle, tvGameText(72));
    return;
  }
  // The clock stops at this value, so it must lie beyond every start the reveal uses and beyond
  // the 2 that RematchNotices adds to the last one. The latest last start is 6.75, which makes
  // 8.75.
  SetF(w, kRevealEnd, 12.0f);
  tvObj_SetTextC(kRevealTitle, tvGameText(655));
  // The bursts and the prize text go to the winner's side.
  const bool local = winner == LocalIndex();
  // The coins fly to the prize's target node and its text counts them; the clan points
  // likewise.
  MatchSetWord(2230, resultwidget::kTargetWord, local ? 3306 : 3312);
  MatchSetWord(2232, resultwidget::kTargetWord, local ? 3308 : 3314);
  MatchSetWord(2234, resultwidget::kTargetWord, local ? 3318 : 3324);
  MatchSetWord(2236, resultwidget::kClanTextWord, local ? 3320 : 3326);
}

void ResultRoomName(int32_t* w) {
  MatchNetExchange& x = tvMatchNetExchange;
  // The array is terminated by hand before it is read as a string, so the character count below
  // cannot run past its end.
  x.roomName[sizeof x.roomName - 1] = '\0';
  // A name of fewer than two characters counts as missing, and the slot's room name takes its
  // place. The rematch counter is then read from whichever name is left, so it must come last.
  if (tvStr_CountChars(x.roomName) < 2) tvStr_SafeCopy(std::span<char>(x.roomName), x.slotRoomName);
  w[kRematchCounter] = RematchCounter(x.roomName);
}

void MatchResultEnter(int32_t* w) {
  // Anything that is not a seat in play becomes -1. The result is written back, because
  // MatchResultUpdate reads the word again on every update without checking its range.
  const int32_t raw = w[kWinnerWord];
  const int32_t winner = raw >= 0 && raw < PlayerCount() ? raw : -1;
  w[kWinnerWord] = winner;
  if (winner != -1) {
    // The stored room is forgotten only once the match is decided. A tie keeps it, as the match
    // goes on to another hole.
    for (const char* key : {"roomname", "roomactor", "roomregion"}) Plat_SetStoredString(key, "");
  }
  // The order of the calls from here matters: the layout sets kOrdinary, the clan part uses it and
  // adds the clan flag and perks, and the clans, shows and standings read those. ResultScores
  // comes before ResultReveal, which changes the distance mode.
  ResultLayout(w);
  ResultClanPart(w, winner);
  ResultClans(w, winner);
  // While this is below 0, RunReveal leaves out widgets 2238 and 2239 and the 0.75 they add to the
  // last start.
  w[kRewardSlot] = -1;  // no reward box is handed out here yet
  RemindOfFullChestSlots();
  ArmResultWidgets();
  for (int32_t panel : {kRematchPanel, kNoticePanel, kRematchNoticePanel}) MatchSetWord(panel, kShowWord, 0);
  ResultShows(w, winner);
  ResultScores();
  ResultReveal(w, winner);
  ResultStandings(w);
  tvObj_Show(3187, 0.0f);  // the course rows name no picture
  tvObj_Show(3189, 0.0f);
  ResultTexts();
  if (tvMatch.realtimeMatch && tvUser.stats.totalGames == 1) tvMatch_SendTutorialEvent(15);
  // The rank screens after an online match compare with the ranks held before it.
  if (tvMatch.realtimeMatch) tvMatch_BackendDoor().rememberRanks();
  w[kRematchOnce] = w[kRematchCountdown] = w[kRematchClosed] = 0;
  // A finger already down when the result opens presses nothing.
  w[kHeldWord] = 0;
  for (size_t k = 0; k < std::size(kResultButtons); ++k)
    if (PressedNow(kResultButtons[k])) w[kHeldWord] |= 1 << k;
  SetF(w, kSpinner, 0.0f);
  SetF(w, kLastStart, 0.0f);
  ResultRoomName(w);
  ResultSounds(winner);
  tvLog_Printf("state 2215: the result, winner %d", winner);
}

// The reveal: the widgets in their order and windows; returns the last start, or -1 when
// the widgets that follow a winner do not run.
float RunReveal(int32_t* w, float clock, int32_t winner) {
  // Every widget is run on each update with the same clock and works from its own start and
  // length, so the reveal keeps no record of which step it has reached.
  RunResultWidget(2217, clock, 0.0f, 0.5f, winner);
  RunResultWidget(2218, clock, 0.0f, 0.5f, winner);
  RunResultWidget(2219, clock, 0.25f, 0.5f, winner);
  if (tvMatch.matchType != 7) RunResultWidget(2220, clock, 0.5f, 0.75f, winner);
  RunResultWidget(2242, clock, 1.0f, 0.75f, winner);
  // A tie ends here: none of the prize, trophy or button widgets run, and the caller does not use
  // the -1 as a time.
  if (winner == -1) return -1.0f;
  float last = 0.0f;
  if (w[kOrdinary]) {
    if (tvMatch.matchType == 5) {
      RunResultWidget(2227, clock, 0.5f, 0.5f, winner);
      RunResultWidget(2228, clock, 1.5f, 1.0f, winner);
    } else {
      RunResultWidget(2221, clock, 0.5f, 0.5f, winner);
      if (tvMatch.matchType != 3) {
        const bool local = winner == LocalIndex();
        // Only the winner's perk is revealed: 2222 runs for either side, then 2223 for the local
        // half or 2224 for the opponent's. A winner without a perk gets neither step, and the
        // later starts do not move up to fill the gap.
        if (local && w[kLocalPerk] >= 1) {
          RunResultWidget(2222, clock, 1.0f, 0.5f, winner);
          RunResultWidget(2223, clock, 1.5f, 1.0f, winner);
        } else if (!local && w[kOpponentPerk] >= 1) {
          RunResultWidget(2222, clock, 1.0f, 0.5f, winner);
          RunResultWidget(2224, clock, 1.5f, 1.0f, winner);
        }
      }
      RunResultWidget(2225, clock, 1.5f, 1.0f, winner);
      RunResultWidget(2226, clock, 2.5f, 0.5f, winner);
    }
    RunResultWidget(2243, clock, 2.75f, 0.5f, winner);
    RunResultWidget(2230, clock, 2.75f, 0.375f, winner);
    RunResultWidget(2231, clock, 3.125f, 0.5f, winner);
    // The start argument sets the timing, not the order of the lines: this widget starts at 4.625,
    // later than 2233 below it at 4.0.
    RunResultWidget(2232, clock, 4.625f, 1.5f, winner);
    RunResultWidget(2233, clock, 4.0f, 0.375f, winner);
    if (w[kClanPart]) {
      RunResultWidget(2234, clock, 4.375f, 0.375f, winner);
      RunResultWidget(2235, clock, 4.75f, 0.5f, winner);
      RunResultWidget(2236, clock, 6.25f, 1.5f, winner);
      RunResultWidget(2237, clock, 5.625f, 0.375f, winner);
      // The last start is when widget 2240 may begin: 6.0 with the clan part and 4.375 without,
      // plus 0.75 when there is a reward slot. The same value is returned for the rematch timing,
      // so changing a window here also moves the offer and its closing.
      last = 6.0f;
    } else {
      last = 4.375f;
    }
    if (w[kRewardSlot] >= 0) {
      RunResultWidget(2238, clock, last, 0.5f, winner);
      RunResultWidget(2239, clock, last, 0.75f, winner);
      last += 0.75f;
    }
  } else if (tvMatch.matchType == 4 || tvMatch.matchType == 7) {
    RunResultWidget(2243, clock, 0.0f, 0.5f, winner);
    last = 1.5f;
  }
  RunResultWidget(2240, clock, last, 0.375f, winner);
  return last;
}

// The rematch offer's conditions, from the match and the result state's words.
bool RematchMayBeOffered(const int32_t* w, float clock, float last) {
  const MatchValues& m = tvMatch;
  const MatchNetExchange& x = tvMatchNetExchange;
  // This method only gathers the facts, and RematchOffered decides. The view starts zeroed, so
  // without a tour tourFound stays 0 and the tour's fields hold zeros instead of stale values.
  RematchView v{};
  v.clock = clock;
  v.lastStart = last;
  v.closed = w[kRematchClosed];
  v.localAsked = x.rematch[LocalIndex()];
  v.realtime = m.realtimeMatch;
  v.friendAccepted = 0;  // the challenge pop-up (2363) is not built: nothing is accepted in a match
  v.resumedRoom = x.resumedRoom;
  v.forfeit = m.forfeit;
  v.matchType = m.matchType;
  tvGlobalValue_Find(68, &v.stopTime);
  v.now = GetServerTime();
  v.minSecondsLeft = tvSetting(19);
  if (const TourRow* tour = MatchTour()) {
    v.tourFound = 1;
    v.localDataTime = tour->localDataTime;
    v.contentChangedAt = tour->contentChangedAt;
    v.maintenance = tour->maintenance;
  }
  tvGlobalValue_Find(236, &v.rematchLimit);
  v.counter = w[kRematchCounter];
  v.lookupPending = 0;  // the backend's global-data lookup is not visible from here
  return RematchOffered(v);
}

void RematchButtons(int32_t* w) {
  // At most one press is acted on per update, with leaving tested first. The early returns also
  // skip the remaining Pressed calls, so the held bits of those buttons keep their old values
  // until the next update.
  if (Pressed(w, kLeaveButton)) {
    MatchNetExchange& x = tvMatchNetExchange;
    x.region[0] = '\0';
    // The flag is cleared and no switch is requested here. A later press on the same button
    // therefore finds it at 0 and takes the ordinary way out through 2246.
    if (x.resumedRoom) {
      // The realtime room is the backend's: left through its slot (nothing while it is not built).
      x.resumedRoom = 0;
      tvHandler_CallById(kLeaveMatchRoom);
      tvLog_Printf("state 2215: leaving the resumed room");
      return;
    }
    tvState_RequestSwitch(0, 2246);
    return;
  }
  if (Pressed(w, kRematchButton)) {
    const TourRow* tour = MatchTour();
    const int64_t fee = tour ? tour->entryFee : 0;
    // With a fee of 500 and 320 coins the pop-up is told that 180 are missing. The check only
    // compares, and no coins are taken here. kRematchOnce keeps further presses from asking for
    // the pop-up again until one of its two buttons clears it.
    if (tvUser.coins < fee) {
      if (w[kRematchOnce] == 0) {
        w[kRematchOnce] = 1;
        const int64_t missing = fee - tvUser.coins;
        // The amount is 64 bits wide but the pop-up's word has 32, so it is capped instead of
        // wrapping to a negative number.
        MatchSetWord(kCurrencyPopup, kCurrencyAmountWord, static_cast<int32_t>(std::min<int64_t>(missing, INT32_MAX)));
        MatchSetWord(kCurrencyPopup, kCurrencyKindWord, 0);
        SetPendingScreen(kCurrencyPopup);
      }
      return;
    }
    MatchSetWord(kRematchPanel, kShowWord, 0);
    if (MatchWord(kNoticePanel, kShowWord) == 0) {
      MatchSetWord(kNoticePanel, kShowWord, 1);
      tvObj_SetTextC(kRematchMine, tvGameText(314));
    }
    // This only records the local side's wish. RematchStart acts once both seats' words are set,
    // and a non-zero word also feeds the offer conditions as localAsked.
    tvMatchNetExchange.rematch[LocalIndex()] = 1;
    return;
  }
  // Both ways out of the pop-up clear the guard, so a later press on the rematch button can report
  // missing coins again.
  if (Pressed(w, kCurrencyOk)) {
    SetPendingScreen(0);
    w[kRematchOnce] = 0;
  } else if (Pressed(w, kCurrencyClose)) {
    w[kRematchOnce] = 0;
  }
}

void RematchStart(int32_t* w) {
  MatchNetExchange& x = tvMatchNetExchange;
  // The countdown word carries the progress: 0 means not started, above 0 is running, and -1 is
  // finished or closed. Both rematch words stay set afterwards, so a non-zero countdown is what
  // stops the room name from being derived a second time.
  if (w[kRematchCountdown] == 0 && x.rematch[0] != 0 && x.rematch[1] != 0) {
    const std::string name = RematchRoomName(x.roomName, w[kRematchCounter], tvUser.updatedAt);
    tvStr_SafeCopy(std::span<char>(x.roomName), name.c_str());
    // 0 becomes 3, and 1 or 2 become 5. Any other value is kept, so a 3 or 5 from an earlier
    // rematch does not change again.
    if (x.historyOrigin == 0)
      x.historyOrigin = 3;
    else if (x.historyOrigin == 1 || x.historyOrigin == 2)
      x.historyOrigin = 5;
    tvStr_SafeCopy(std::span<char>(x.region), x.slotRegion);
    // Seat 0 counts down before it leaves and seat 1 leaves at once. Both have already written the
    // new room name and region at this point.
    if (LocalIndex() == 0) {
      w[kRematchCountdown] = kRematchSteps;
    } else {
      w[kRematchCountdown] = -1;
      SetPendingScreen(0);
      LeaveMatchFor(kLeaveRematch);
    }
    return;
  }
  if (w[kRematchCountdown] > 0) {
    // The steps are sixtieths of a second, so 90 of them last 1.5 seconds. A frame of 1/30 s takes
    // off 2, which needs 45 updates.
    w[kRematchCountdown] -= static_cast<int32_t>(std::lround(MatchFrameTime() * 60.0f));
    // A long frame can step past 0, hence the test for 0 or less. The word is then set to -1,
    // because resting at 0 would start the rematch over on the next update.
    if (w[kRematchCountdown] <= 0) {
      w[kRematchCountdown] = -1;
      SetPendingScreen(0);
      LeaveMatchFor(kLeaveRematch);
    }
  }
}

// 3270 shows at most one notice per result screen: the first that applies.
void RematchNotice(int32_t text) {
  if (MatchWord(kRematchNoticePanel, kShowWord) != 0) return;
  MatchSetWord(kRematchNoticePanel, kShowWord, 1);
  tvObj_SetTextC(kRematchNotice, tvGameText(text));
}

void RematchNotices(int32_t* w, float clock, float last) {
  const MatchNetExchange& x = tvMatchNetExchange;
  // Closing waits until 2 seconds after the last widget's start, and it does not interrupt a
  // countdown that has begun. Setting the countdown to -1 keeps RematchStart from acting
  // afterwards, even if both sides have asked.
  if (x.rematchClosing == 1 && w[kRematchCountdown] == 0) {
    if (clock > last + 2.0f) {
      w[kRematchClosed] = 1;
      w[kRematchCountdown] = -1;
    }
  } else if (x.rematch[OpponentIndex()] != 0) {
    // The opponent's request is announced only while the rematch is not closing. Once this notice
    // has been shown, the closing text 316 can no longer replace it on the same screen.
    RematchNotice(315);
  }
  if (w[kRematchClosed]) {
    MatchSetWord(kRematchPanel, kShowWord, 0);
    RematchNotice(316);
  }
}

// The angle is drawn from the stored clock, which is stepped afterwards. A clock of 8 out of 32
// gives 90 degrees for one pair of spinners and -90 for the other.
void Spin(int32_t* w) {
  const float angle = F(w, kSpinner) / kSpinnerPeriod * 360.0f;
  for (int32_t o : kSpinners) tvObj_SetRotZ(o, angle);
  for (int32_t o : kCounterSpinners) tvObj_SetRotZ(o, -angle);
  SetF(w, kSpinner, GetTimeInCycle(F(w, kSpinner), kSpinnerPeriod));
}

void MatchResultUpdate(int32_t* w) {
  const int32_t winner = w[kWinnerWord];
  // The clock is held at the reveal's end, so once the reveal is over the widgets go on running
  // with a fixed time. It advances only at the end of the update, so the first update runs every
  // widget at 0.
  const float clock = std::min(F(w, kClock), F(w, kRevealEnd));
  SetF(w, kClock, clock);
  const float last = RunReveal(w, clock, winner);
  if (winner == -1) {
    // A tie has no buttons and no rematch: it only waits for the clock to fill its shorter window.
    // The test is met exactly, because the clock is clamped to the same value.
    if (clock >= F(w, kRevealEnd)) tvState_RequestSwitch(0, kNextHole);
  } else {
    SetF(w, kLastStart, last);
    if (MatchWord(kRematchPanel, kShowWord) == 0 && RematchMayBeOffered(w, clock, last))
      MatchSetWord(kRematchPanel, kShowWord, 1);
    // Buttons come first, then the start, then the notices, and the three panels run last. A press
    // can thus start the rematch, and show words changed here reach their panels, all within one
    // update.
    RematchButtons(w);
    RematchStart(w);
    RematchNotices(w, clock, last);
    RunResultWidget(kNoticePanel, clock, 0.0f, 0.0f, winner);
    RunResultWidget(kRematchNoticePanel, clock, 0.0f, 0.0f, winner);
    RunResultWidget(kRematchPanel, clock, 0.0f, 0.0f, winner);
  }
  // The clock moves toward the reveal's end by this step's time.
  SetF(w, kClock, std::min(clock + MatchFrameTime(), F(w, kRevealEnd)));
  Spin(w);
}

void StateMatchResult(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kResultWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // The panel's lower bar keeps the place the panel gives it.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreen))) CentreOnScreen(kPanel);
  // The panel has been centred before this point if the screen size changed, so that check applies
  // in the enter and exit phases as well as in update.
  if (HandlerPhase == kPhaseEnter) MatchResultEnter(w);
  if (HandlerPhase == kPhaseUpdate) MatchResultUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    tvObj_EmitterStop(kEmitter);
    MatchSetWord(kCurrencyPopup, kCurrencyModeWord, 0);
  }
  tvState_RunChildren(id);
}

// ---- 2206 StateResultPopupSpring, 2207 StateHoleNamePopup ----

enum SpringWord : int32_t {
  // The tween, the window and the screen record are laid over these words by casts, so the ranges
  // given must cover the full size of each structure. A field added to one of them would run into
  // the next word.
  kTween = 10 /* 10-16 */, kSpringWindow = 17 /* 17-25 */, kPopupFlag = 27, kClosing = 28, kWindowStart = 32,
  kSpringScreen = 33 /* 33-35 */, kSpringWords = 36,
};
constexpr int32_t kPopup = 3460, kPopupCount = 3461;

// p runs from 0 closed to 1 open. Object 3462 sits at y 730 when closed, 365 halfway and 0 when
// open, while both scale pairs follow their own animation curves, sampled at the same p.
void SpringPose(float p) {
  const float a = tvObj_EvalAnim(36, p), b = tvObj_EvalAnim(41, p);
  for (int32_t o : {3476, 3489}) tvObj_SetScale(o, a, a, 1.0f);
  for (int32_t o : {3462, 3468}) tvObj_SetScale(o, b, b, 1.0f);
  tvObj_SetPosY(3462, 730.0f * (1.0f - p));  // down while closed
}

// The spring does not decide when to open. StateHoleNamePopup raises kPopupFlag in this state's
// words, and the update here turns that into the tween's target.
void StateResultPopupSpring(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kSpringWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kSpringScreen))) CentreOnScreen(kPopup);
  auto* tween = reinterpret_cast<OpenCloseTween*>(w + kTween);
  auto* window = reinterpret_cast<TimeWindow*>(w + kSpringWindow);
  if (HandlerPhase == kPhaseEnter) {
    *tween = OpenCloseTween{};
    tween->duration = 1.0f;
    SetF(w, kWindowStart, 0.5f);
    *window = TimeWindow{};
    window->force = 1;
  }
  if (HandlerPhase == kPhaseUpdate) {
    // The state before the step is kept so that a change can be seen. Each move into -1 adds one
    // to word 2 of 3461 and each move out takes one off, so the additions and removals pair up
    // however often the pop-up opens and closes.
    const int32_t before = tween->state;
    tween->target = w[kPopupFlag] != 0 && w[kClosing] == 0 ? 1 : 0;
    tvTween_StepOpenClose(tween);
    if (tween->state == -1 && before != -1) MatchAddWord(kPopupCount, 2, 1);
    if (before == -1 && tween->state != -1) MatchAddWord(kPopupCount, 2, -1);
    // The pose is set only when the window reports an update, and it uses the window's progress,
    // not the tween's position.
    if (tvTween_UpdateWindow(window, tween->position, F(w, kWindowStart), 0.5f)) SpringPose(window->progress);
  }
  tvState_RunChildren(id);
}

enum NamePopupWord : int32_t { kNameSpinner = 10, kNameWords = 11 };
constexpr int32_t kSpring = 2206;

// Enter raises the spring's flag, shows the pop-up and fills its texts. The opening movement
// belongs to 2206, and the update here turns only the two spinners, in opposite directions.
void StateHoleNamePopup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kNameWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    MatchSetWord(kSpring, kPopupFlag, 1);
    tvObj_Show(kPopup, 1.0f);
    // A picture without a loaded texture keeps the size it has.
    if (GetTextureDimension(tvObj_GetImage(3491), 0) > 0) SizeObjectToTexture(3491, 1.0f);
    // A hole id without a row leaves the name empty, so the name of an earlier hole is not kept.
    const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
    tvObj_SetTextC(3502, hole ? tvStr_Text(&hole->name) : "");
    tvObj_SetTextC(3504, tvGameText(1424));
    tvObj_SetTextC(3540, tvGameText(910));
    SetF(w, kNameSpinner, 0.0f);
  }
  if (HandlerPhase == kPhaseUpdate) {
    const float angle = F(w, kNameSpinner) / kSpinnerPeriod * 360.0f;
    tvObj_SetRotZ(3484, angle);
    tvObj_SetRotZ(3486, -angle);
    SetF(w, kNameSpinner, GetTimeInCycle(F(w, kNameSpinner), kSpinnerPeriod));
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kPopup, 0.0f);
  tvState_RunChildren(id);
}

}  // namespace rs
}  // namespace

// Sizes are in bytes, hence the factor of 4. Each block must hold at least the words its state
// asks of tvHandler_StateAtLeast, or the state returns without doing anything. The three blocks of
// 80 words leave room beyond the 12 or 56 asked for.
void ResultStates_Decls(std::vector<HandlerDecl>& out) {
  using namespace rs;
  out.push_back(tvHandler_Decl(kSpring, StateResultPopupSpring, kSpringWords * 4));
  out.push_back(tvHandler_Decl(2207, StateHoleNamePopup, kNameWords * 4));
  out.push_back(tvHandler_Decl(matchid::kHoleFinished, StateHoleFinished, 80 * 4));
  out.push_back(tvHandler_Decl(kResultOrbit, StateResultOrbit, 80 * 4));
  out.push_back(tvHandler_Decl(matchid::kMatchResult, StateMatchResult, 80 * 4));
}
