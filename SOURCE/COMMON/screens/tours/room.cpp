// The match start room (1257) and the states beside it: the room group 1262, the
// search-steps panel 1258, the opponent picture roll 1261 and the room's panel 1256.
#include "screens/tours/room.h"
#include "screens/tours/tours.h"

#include "Relay/connection.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/colouranim.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/matchdoor.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/file.h"
#include "gui/gametext.h"
#include "gui/layercolour.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "render/loader.h"
#include "render/profilepic.h"
#include "screens/home/eventcards.h"
#include "screens/tournament/tourshow.h"
#include "screens/tournament/views.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace matchroom {
namespace {
using stateblock::F;
using stateblock::RequestPopup;
using stateblock::RequestScreen;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Show;
using stateblock::Window;
using stateblock::Word;

// ---- The room's objects ----
constexpr int32_t kRoot = 19029, kDarkened = 19030, kHeader = 19033, kStageRow = 19034, kHoleImage = 19039,
                  kCourseName = 19041, kHoleCount = 19043, kHolePar = 19044, kTournamentRow = 19045,
                  kStageBadge = 19047, kStageName = 19049, kTourIcon = 19052, kBanner = 19054, kCardA = 19056,
                  kFeeA = 19059;
constexpr int32_t kPlayerBadgeRow = 19061, kPlayerPicture = 19062, kPlayerName = 19064, kPlayerClanRow = 19065,
                  kPlayerClanBadge = 19066, kPlayerClanName = 19067, kPlayerRibbon = 19072,
                  kPlayerTrophies = 19073, kPlayerCardChild = 19078, kFeeB = 19079;
// The three roll slots sit on one strip: kRollSlots[1] is the middle one, where the roll comes to
// rest and the opponent's picture ends up.
constexpr int32_t kOpponentBadgeRow = 19081, kRollStrip = 19084, kRollSlots[3] = {19085, 19086, 19087},
                  kOpponentPicture = 19088, kOpponentName = 19090, kOpponentClanRow = 19091,
                  kOpponentClanBadge = 19092, kOpponentClanName = 19093, kOpponentCard = 19096,
                  kOpponentRibbon = 19098, kOpponentTrophies = 19099, kRollFrame = 19100;
constexpr int32_t kFeeCoinA = 19141, kFeeTextA = 19145, kFeeCoinB = 19147, kFeeTextB = 19151, kPot = 19153,
                  kPotText = 19157;
// Connection answers a click on one of these three notice buttons by leaving the room, whatever
// state the connection is in.
constexpr int32_t kCancelButton = 27697, kNoticeButtons[3] = {33590, 33643, 33665};

// ---- States and words of others ----
using shotglobals::kFriendKind;
using shotglobals::kTourKind;
using shotglobals::kTournamentKind;
constexpr int32_t kMatchMode = 972, kMatchModeCounter = 1;
constexpr int32_t kMatchState = 2137, kMatchRoot = 2132, kMatchStartFlag = 1557, kMatchStartWord = 16;
constexpr int32_t kCancelPanel = 2348, kCancelPanelWord = 27;
constexpr int32_t kConnectionLost = 2135, kConnectionLostWord = 10;
constexpr int32_t kOnlineRole = 850, kOnlineRoleWord = 64;
constexpr int32_t kHideCountWord = 31;
// Bars with a hide count in word 31: RoomEnter adds 1 and RoomExit takes it back, so the two must
// stay paired or a bar's count drifts.
constexpr int32_t kOverlayBars[3] = {1721, 1716, 1715};
constexpr int32_t kHome = 1118, kTours = 1231, kTourChoice = 1274, kStandings = 1599, kScreenTourWord = 15;
constexpr int32_t kNoOpponentPopup = 1783, kConnectionFailedPopup = 1800, kReconnectPopup = 1898;
constexpr int32_t kTournamentLayoutA = 7, kTournamentLayoutB = 8;
constexpr int32_t kNoRejoinRecordGlobal = 123;
constexpr int32_t kCancelEvent = 253;
constexpr int32_t kTutorialStage = 12;  // the first match's room
// kInRoom is compared with ConnectionState, the other two with RoomState. A room state above 102
// means both players are in; 113 ends the pot count without starting the match.
constexpr int32_t kInRoom = 57, kBothIn = 102, kRoomSpecial = 113;
// The strip's travel for one picture. StepRoll moves on to the next candidate each time the offset
// passes this value.
constexpr int32_t kRollStepUnits = 288;
constexpr int32_t kCurveScale = 36, kCurveSlide = 43, kCurveBounce = 39;
constexpr float kTweenSeconds = 0.5f, kBounceSeconds = 0.5f, kCardSeconds = 0.5f;
constexpr float kCoinsFraction = 0.1f;
constexpr int32_t kOwnCell = 0, kOpponentCell = 1;
constexpr const char* kRollPlaceholder = "tex/cache/menu/spinprof1.png";

// A layer value: the layered object's alpha (0 clear, 1 whole).
void SetLayerValue(int32_t id, float v) {
  // A value that is not finite counts as clear, and the rest is clamped before the cast. For
  // example 0.5 gives 0.5 * 255 + 0.5 = 128, so the colour is 0x80FFFFFF: white, with only the
  // alpha varying.
  const float a = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  SetObjectColourFromARGB(id, (static_cast<uint32_t>(a * 255.0f + 0.5f) << 24) | 0xFFFFFFu, 0);
}

int32_t* Block() { return tvHandler_StateAtLeast(kRoom, kRoomWords); }
void SetText(int32_t id, const char* text) { stateblock::SetTextIfText(id, text ? text : ""); }

int32_t Kind() { return Word(shotglobals::kBlock, shotglobals::kKind); }
int32_t SelectedTour() { return Word(shotglobals::kBlock, shotglobals::kTour); }
const TourRow* Tour() { return tvTours.tours.Get(SelectedTour()); }
// A missing tour or a negative fee in the table reads as 0, so the callers can count with the
// result and subtract it without checks of their own.
int64_t EntryFee() {
  const TourRow* t = Tour();
  return t ? std::max(t->entryFee, 0) : 0;
}
int64_t Prize() {
  const TourRow* t = Tour();
  return t ? std::max(t->prize, 0) : 0;
}

// The realtime layer's words as the room reads them; a value that is not finite reads 0.
int32_t ConnectionState() { return tvMatchNet_Whole(tvMatchNetValues.netPhase); }
int32_t RoomState() { return tvMatchNet_Whole(tvMatchNetValues.localStatus); }
// The matchmaking status is the room server's phase (event 64 key 0): 0 before it speaks,
// 200 while it searches, 100-102 a search that ended without an opponent, 201 on the match.
int32_t StatusCode() { return tvMatchNet_Whole(tvMatchNetValues.serverPhase); }
// The result is 0 or 1 whatever the network layer reports. BothIn and the picture roll index the
// two-player arrays with it and with 1 minus it, so another value would read outside them.
int32_t LocalIndex() {
  const int32_t i = tvMatchNet_Whole(tvMatchNetValues.localPlayerIndex);
  return i == 0 || i == 1 ? i : 0;
}

// The fee is shown once on each side, and both texts take the same formatted string so that they
// cannot differ while CountFee runs.
void SetFee(int64_t v) {
  const char* text = FormatAbbreviatedNumber(v, 2);
  SetText(kFeeTextA, text);
  SetText(kFeeTextB, text);
}

void SetPotText(int64_t v) { SetText(kPotText, TournamentPrice(v, CoinIconMarkup()).c_str()); }

// The existence check needs the path with "files/" in front, while the texture call takes the bare
// path. With no hole, an empty path or no such file, the image is hidden, so the last hole's
// picture does not stay up.
void ShowHoleImage(const HoleRow* hole) {
  const char* path = hole ? tvStr_Text(&hole->miniMapPath) : "";
  const std::string file = std::string("files/") + path;
  const bool there = path[0] && tvFile_Exists(file.c_str()) == 1;
  if (there) SetObjectTextureByName(kHoleImage, path, nullptr, 0, 1.0f);
  Show(kHoleImage, there);
}

void ShowHolePar(const HoleRow* hole) {
  char text[256];
  tvStr_Format(std::span<char>(text), tvGameText(294), hole ? hole->par : 0);
  SetText(kHolePar, text);
}

// The tournament's header: banner, stage badge and name, the game of the round, the hole.
void EnterTournament() {
  // Each lookup here may come back empty, and the next one copes with it: no entry gives no
  // tournament, then type -1 and no type row, and the banner keeps the texture it has.
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentEntry* entry = tvTour_Entry(channel);
  const TournamentRow* tournament = entry ? tvTours.tournaments.Get(entry->tournamentId) : nullptr;
  const int32_t type = tournament ? tournament->tournamentType : -1;
  const TournamentTypeRow* typeRow = tvTours.types.Get(type);
  if (typeRow) SetObjectTextureByName(kBanner, tvStr_Text(&typeRow->bannerPath), nullptr, 1, 1.0f);
  Show(kBanner, true);
  tvLayoutMod_PlaceByTournament(tvObj_GetParent(kTourIcon), type, kTournamentLayoutA);
  tvLayoutMod_PlaceByTournament(tvObj_GetParent(kBanner), type, kTournamentLayoutB);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  // The stage count is clamped to the size of the channel's stage array before it bounds the
  // index. With no channel record the count is 0, so stageIndex stays -1 and c is not read.
  const int32_t stages = c ? std::clamp(c->stageCount, 0, kChannelStages) : 0;
  const int32_t stageIndex = slot && slot->stage >= 0 && slot->stage < stages ? slot->stage : -1;
  const TournamentStageRow* stage = stageIndex >= 0 ? tvTours.stages.Get(c->stages[stageIndex][0]) : nullptr;
  Show(kTournamentRow, true);
  // The scale is set to full here because PotReveal leaves this row's scale alone in a tournament;
  // in other kinds it grows with the pot.
  tvObj_SetScale(kStageRow, 1.0f, 1.0f, 1.0f);
  Show(kStageRow, true);
  // Without a valid stage the badge falls back to the look of stage 0, while the name is left
  // blank.
  ShowStageBadgeLook(kStageBadge, std::max(stageIndex, 0));
  SetText(kStageName, stage ? tvGameText(stage->textId) : "");
  SetText(kCourseName, "");
  char text[256];
  // Fixed format: the game text is an argument.
  tvStr_Format(std::span<char>(text), "%s %i/%i ", tvGameText(79), (slot ? std::max(slot->round, 0) : 0) + 1,
               stage ? std::max(stage->numberOfRounds, 0) : 0);
  SetText(kHoleCount, text);
  const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
  ShowHolePar(hole);
  ShowHoleImage(hole);
}

// The player's card, the tour's icon and the tournament's header.
void EnterCards(int32_t* w) {
  Show(tvObj_GetParent(kPlayerCardChild), true);
  SetText(kPlayerName, tvStr_Text(&tvUser.name));
  SetFee(EntryFee());
  // The pot starts at 0 and is counted up by CountPot once the coins fly.
  SetPotText(0);
  SetObjectTextInt(kPlayerTrophies, std::max(tvUser.totalTrophies, 0));
  SetDivisionRibbon(kPlayerRibbon, tvUser.maxAchievedDivisionId);
  const TourRow* tour = Tour();
  const char* icon = tour ? tvStr_Text(&tour->icon) : "";
  // An icon name shorter than four characters is taken as none. The icon is shown only when its
  // texture was found, so a missing one leaves a gap and not an old picture.
  const int32_t texture = std::strlen(icon) >= 4 ? tvTex_FindByName(icon) : -1;
  if (texture >= 0) SetObjectTextureByName(kTourIcon, icon, nullptr, 1, 1.0f);
  Show(kTourIcon, texture >= 0);
  // An id of fewer than three characters counts as no linked picture; BothIn applies the same
  // limit to the opponent's id.
  if (std::strlen(tvUser.facebookId) < 3)
    ShowDefaultProfilePicture(kPlayerPicture);
  else
    ShowProfilePictureSlot(kOwnCell, kPlayerPicture);
  // The row's id is kept in the block because RoomExit must delete the row. The opponent's row
  // does not exist yet, and -1 marks that until BothIn builds it.
  w[kBadgeRowA] = BuildUserBadgeRow(kPlayerBadgeRow);
  w[kBadgeRowB] = -1;

  if (Kind() == kTournamentKind) {
    EnterTournament();
  } else {
    Show(kTournamentRow, false);
  }

  if (tvUserClan.inClan) {
    SetText(kPlayerClanName, tvStr_Text(&tvUserClan.name));
    // The width is measured after the text is set, as the badge hangs 24 units beyond half of it
    // to the left. A name 200 units wide puts the badge at -100 - 24 = -124.
    const float width = tvText_LaidOutWidth(kPlayerClanName);
    tvObj_SetPosX(kPlayerClanBadge, -(std::isfinite(width) ? width : 0.0f) / 2.0f - 24.0f);
    const ClanLook look{std::max(tvUserClan.divisionId, 1), tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc,
                        tvUserClan.bgc, tvUserClan.st};
    ShowClanBadge(kPlayerClanBadge, &look, 0.3f, 0);
    Show(kPlayerClanRow, true);
  } else {
    Show(kPlayerClanRow, false);
  }
  Show(kOpponentClanRow, false);
}

// Resets every counter, clock and flag that the update steps read, since the block keeps its words
// from the last visit. It then starts the search if there is no connection yet, fills the player's
// card and sets the picture roll going.
void RoomEnter(int32_t* w) {
  SetWord(kEventCardsId, kHubOnlineMatch, 1);
  w[kPotCounter] = 0;
  w[kPotTarget] = 0;
  // No pot target is negative, so -1 makes the first CountPot see a change and start the bounce.
  // kFeeLastShown uses -1 in the same way to have the fee text written once.
  w[kPotLastTarget] = -1;
  const int64_t fee = EntryFee();
  // Shown value and target start equal, so the fee stands still until PotReveal sets the target to
  // 0. The fee is capped at INT32_MAX because the block holds 32-bit words.
  w[kFeeShown] = w[kFeeTarget] = static_cast<int32_t>(std::min<int64_t>(fee, INT32_MAX));
  w[kFeeLastShown] = -1;
  w[kPotCounting] = 0;
  // The bounce clock starts at its end, so the pot rests until CountPot winds it back to 0. The
  // card clock starts at 0 but does not run before kCardFlag is set.
  SetF(w, kBounceClock, kBounceSeconds);
  SetF(w, kCardClock, 0.0f);
  w[kCardFlag] = 0;
  w[kOpponentShown] = 0;
  w[kLeft] = 0;
  // A new room starts with no lost-connection notice: the last match's pop-ups leave the
  // marker set (1 or -1), which would hold back this room's reconnect and failure pop-ups.
  if (!w[kResumedRoom]) SetWord(kConnectionLost, kConnectionLostWord, 0);

  Show(kRoot, true);
  Show(kOpponentCard, false);
  Show(kOpponentBadgeRow, false);
  Show(kRollFrame, false);
  for (int32_t bar : kOverlayBars) stateblock::AddWord(bar, kHideCountWord, 1);
  const int32_t role = Word(kOnlineRole, kOnlineRoleWord);
  // On the first visit, before RoomExit has set kVisited, the cancel panel is not asked for; nor
  // is it for the roles 3 and 5.
  if (role != 3 && role != 5 && w[kVisited]) SetWord(kCancelPanel, kCancelPanelWord, 1);

  // The search starts only from a connection state of 0. A room entered with a connection already
  // up keeps it.
  if (ConnectionState() == 0) {
    // The search looks in the tour's tier; a player past the first games joins others' rooms
    // before making one (the tutorial's own rooms are for the first three).
    tvMatch.netTier = std::max(SelectedTour(), 0);
    tvMatch.netMatchCount = std::max(tvUser.stats.totalGames, 0);
    tvLog_Printf("match room: searching in tier %d after %d games", tvMatch.netTier, tvMatch.netMatchCount);
    tvHandler_CallById(realtime::kStartMatchmakingOver);
  }

  EnterCards(w);

  // The pot's tween starts closed with target 0; RollStep sets the target to 1 when the roll
  // stops, and that is what opens the pot.
  tvTween_InitOpenClose(reinterpret_cast<OpenCloseTween*>(w + kPotReveal), 0, kTweenClosed, 1, 0.0f, kTweenSeconds, 0.0f,
                        1);
  Show(kOpponentPicture, false);
  // The roll starts at speed 30 in mode 1, speeding up. Growing by a tenth each step, it reaches
  // the limit of 100 on the 13th step.
  SetF(w, kRollSpeed, 30.0f);
  SetF(w, kRollOffset, 0.0f);
  w[kRollIndex] = 0;
  w[kRollMode] = 1;
  w[kSlowDownRequest] = 0;
  tvObj_SetImageTexRect(kRollSlots[1], 0.0f, 0.0f, 1.0f, 1.0f);
  // This must come after kRollMode is set to 1: in mode 0 the function could put the last match's
  // opponent into the middle slot.
  ShowOpponentPictureRoll(0);
  SetText(kOpponentTrophies, "?");
  SetText(kOpponentName, "");
  // Connection takes an alert button press as the order to restart the game, so a press left from
  // before must be dropped here.
  Plat_ClearAlertButton();
  // Cancel reports the seconds spent in the room from this time.
  w[kEntryTime] = GetServerTime();
}

// Leaves for the screen the match kind came from.
void GoBack() {
  // For a friend or tour match the target screen first gets the selected tour in its word 15, so
  // the word is already there when the screen opens.
  switch (Kind()) {
    case kTournamentKind:
      RequestScreen(kStandings);
      break;
    case kFriendKind:
      SetWord(kTourChoice, kScreenTourWord, SelectedTour());
      RequestScreen(kTourChoice);
      break;
    case kTourKind:
      SetWord(kTours, kScreenTourWord, SelectedTour());
      RequestScreen(kTours);
      break;
    default:
      RequestScreen(kHome);
      break;
  }
}

// kLeft is set first because Connection tests it before it cancels, reports an error or shows the
// failure pop-up. Once it is set, none of these can follow in the same visit.
void Cancel(int32_t* w) {
  w[kLeft] = 1;
  tvHandler_CallById(realtime::kLeaveMatchRoom);
  GoBack();
  SetWord(realtime::kMatchUpdate, realtime::kRealtimeStartWord, 0);
  SetWord(kCancelPanel, kCancelPanelWord, 0);
  w[kResumedRoom] = 0;
  // The description is a constant and the opponent's id is empty: only numbers vary.
  const std::string desc = tvBackend_JsonEscaped("MainMenuButton");
  char data[256];
  tvStr_Format(std::span<char>(data),
               "{\"triggerTypeCode\":%i,\"triggerTypeDesc\":\"%s\",\"tourId\":%i,\"secondsElapsed\":%i,"
               "\"opponentUID\":\"%s\"}",
               1, desc.c_str(), SelectedTour(), std::max(GetServerTime() - w[kEntryTime], 0), "");
  SendAnalyticsEvent(kCancelEvent, "desc", data);
}

// The opponent's card and the match's values once both players are in.
void BothIn(int32_t* w) {
  // With both players in, Connection no longer looks at the cancel button, so the cancel panel
  // goes as well.
  SetWord(kCancelPanel, kCancelPanelWord, 0);
  MatchNetState* net = tvMatchNet_State();
  const int32_t hole = tvMatch.holeId;
  // The hole and the cleared set-up word are written before the switch to the match root is
  // requested, so they are in place whenever the switch takes effect.
  SetWord(shotglobals::kBlock, shotglobals::kHole, hole);
  SetWord(shotglobals::kBlock, shotglobals::kSetUp, 0);
  tvState_RequestSwitch(kMatchRoot, 0);
  const HoleRow* holeRow = tvGameData.holes.Get(hole);
  if (Kind() != kTournamentKind) {
    Show(kTournamentRow, false);
    // If the hole belongs to no course the number stays -1 and is shown as 0, with an empty course
    // name.
    int32_t number = -1;
    const CourseRow* course = tvGameData_HoleCourse(hole, &number);
    SetText(kCourseName, course ? tvStr_Text(&course->name) : "");
    char text[256];
    tvStr_Format(std::span<char>(text), tvGameText(1443), std::max(number, 0));
    SetText(kHoleCount, text);
    ShowHolePar(holeRow);
    ShowHoleImage(holeRow);
  }
  const int32_t self = LocalIndex(), other = 1 - self;
  // These defaults stand when there is no network state: an empty name, 0 trophies, division 0
  // and, through the empty id, the default picture.
  char name[kOpponentTextBytes] = "";
  char social[kOpponentTextBytes] = "";
  int32_t trophies = 0, division = 0;
  if (net) {
    for (int32_t i = 0; i < 2; ++i) {
      // Names come from the network, so each is copied into a bounded buffer before it is stored
      // in the match's player records.
      char cut[kOpponentTextBytes];
      tvStr_SafeCopy(std::span<char>(cut), net->players[i].profile.name);
      tvStr_Assign(&tvMatchPlayers[i].name, cut);
    }
    const MatchProfileRecord& p = net->players[other].profile;
    tvStr_SafeCopy(std::span<char>(name), p.name);
    tvStr_SafeCopy(std::span<char>(social), p.facebookId);
    trophies = std::max(p.totalTrophies, 0);
    division = p.divisionId;
  }
  SetObjectTextInt(kOpponentTrophies, trophies);
  // Any earlier row is deleted before the new one is built and its id overwritten; otherwise
  // RoomExit could no longer reach the old one.
  tvObj_Delete(w[kBadgeRowB]);
  w[kBadgeRowB] = BuildViewedProfileBadgeRow(kOpponentBadgeRow);
  SetDivisionRibbon(kOpponentRibbon, division);
  // Lets Bounce unfold the opponent's card, and lets ShowOpponentPictureRoll use the opponent's
  // picture once the roll has stopped.
  w[kCardFlag] = 1;
  // With no picture to fetch, the roll may slow down at once (mode 2). Otherwise only a request is
  // left, which RoomUpdate grants when the renderer is no longer busy, so the roll keeps turning
  // meanwhile.
  if (std::strlen(social) < 3) {
    ShowDefaultProfilePicture(kOpponentPicture);
    w[kRollMode] = 2;
  } else {
    // Another player's id: the checked loader fetches it or shows the default picture.
    LoadPlayerProfilePicture(kOpponentCell, social, kOpponentPicture);
    w[kSlowDownRequest] = 1;
  }
  SetText(kOpponentName, name);
  // The opponent's clan as the match set-up read it from the peer.
  const MatchPlayerRecord& rival = tvMatchPlayers[other];
  if (rival.clanName.length > 0) {
    char clan[kOpponentTextBytes];
    tvStr_SafeCopy(std::span<char>(clan), tvStr_Text(&rival.clanName));
    SetText(kOpponentClanName, clan);
    ShowClanBadge(kOpponentClanBadge, &rival.look, 0.3f, 0);
  }
  Show(kOpponentClanRow, rival.clanName.length > 0);

  // The room's name, the player's own index in it and the region are stored together as a record
  // for rejoining. A global other than 0 turns this off, and a room without a name is not
  // recorded.
  if (stateblock::Global(kNoRejoinRecordGlobal) == 0.0f && net && net->roomName[0]) {
    char room[kRoomNameBytes + 1];
    // The name may fill its array without a terminator, so the length is bounded by the array and
    // the terminator is added by hand. A name of 255 bytes is stored; one of 256 is only logged.
    const size_t length = strnlen(net->roomName, sizeof net->roomName);
    if (length >= 256) {
      tvLog_Printf("match room: a room name of %zu bytes is not stored", length);
    } else {
      std::memcpy(room, net->roomName, length);
      room[length] = 0;
      char actor[16], region[kRoomRegionBytes];
      tvStr_Format(std::span<char>(actor), "%i", self);
      GetConnectionRegion(0, region, sizeof region);
      Plat_SetStoredString("roomname", room);
      Plat_SetStoredString("roomactor", actor);
      Plat_SetStoredString("roomregion", region);
    }
  }
  Show(tvObj_GetParent(kPlayerCardChild), false);
  if (tvUser.stats.totalGames == 0) tvMatch_SendTutorialEvent(kTutorialStage);
  // Set last, this makes BothIn run once per visit: Connection calls it only while the word is 0,
  // and RoomEnter clears it.
  w[kOpponentShown] = 1;
  tvLog_Printf("match room: the opponent's card is in");
}

// The search ended without an opponent. The room is left, but the screen changes only when the
// player presses one of the notice buttons that Connection watches. Code 101 also asks for the
// user's properties again.
void Error(int32_t* w, int32_t code) {
  w[kLeft] = 1;
  SetWord(kCancelPanel, kCancelPanelWord, 0);
  RequestPopup(kNoOpponentPopup);
  tvHandler_CallById(realtime::kLeaveMatchRoom);
  if (code == 101) RequestUserProperties();
  SetWord(realtime::kMatchUpdate, realtime::kRealtimeStartWord, 0);
}

// Sorts the frame by connection state. In the room it waits for the opponent, a cancel or a failed
// search; while connecting, only cancel counts; with no connection, what happens depends on
// whether both players were already in.
void Connection(int32_t* w) {
  const int32_t connection = ConnectionState();
  if (connection == kInRoom) {
    const int32_t code = StatusCode();
    if (RoomState() > kBothIn) {
      // This branch comes before the cancel test, so a click made after the opponent has come in
      // does not leave the match.
      if (!w[kOpponentShown]) BothIn(w);
    } else if (!w[kLeft] && stateblock::Clicked(kCancelButton)) {
      Cancel(w);
    } else if (!w[kLeft] && code >= 100 && code <= 102) {
      Error(w, code);
    }
  } else if (connection != 0) {
    if (!w[kLeft] && stateblock::Clicked(kCancelButton)) Cancel(w);
  } else if (RoomState() > kBothIn) {
    // The connection dropped with both players in. The word marks that the pop-up has been asked
    // for, so it is requested once and not on each frame.
    if (!Word(kConnectionLost, kConnectionLostWord)) {
      SetWord(kConnectionLost, kConnectionLostWord, 1);
      RequestPopup(kReconnectPopup);
    }
  } else if (!w[kLeft] && !Word(kConnectionLost, kConnectionLostWord)) {
    // (Not while the reconnect pop-up retries: each retry sets the room state back to 50.)
    w[kLeft] = 1;
    // The connection was lost or never made before an opponent came: the visit is over, and kLeft
    // keeps the pop-up from being requested again.
    SetWord(kCancelPanel, kCancelPanelWord, 0);
    RequestPopup(kConnectionFailedPopup);
  }
  // Not held back by kLeft, because these buttons close the notices that Error and the failure
  // case above put up after setting it. The loop stops at the first click, so the room is left
  // once.
  for (int32_t button : kNoticeButtons) {
    if (!stateblock::Clicked(button)) continue;
    tvHandler_CallById(realtime::kLeaveMatchRoom);
    RequestPopup(0);
    RequestScreen(Kind() == kTournamentKind ? kStandings : kHome);
    w[kResumedRoom] = 0;
    SetWord(realtime::kMatchUpdate, realtime::kRealtimeStartWord, 0);
    break;
  }
  // The lost connection's alert restarts the game.
  if (Word(kConnectionLost, kConnectionLostWord) && Plat_GetAlertButton() != 0) {
    // The press is cleared before the restart so that it cannot be read a second time.
    Plat_ClearAlertButton();
    Startup_Restart();
  }
}

void RollStep(int32_t* w) {
  if (w[kRollMode] == 0) return;
  // The roll's four words are copied out, stepped and written back. The write must come before
  // ShowOpponentPictureRoll below, which reads the mode from the block to decide what the middle
  // slot shows.
  Roll r{F(w, kRollOffset), F(w, kRollSpeed), w[kRollMode], w[kRollIndex]};
  const bool stopped = StepRoll(r);
  SetF(w, kRollOffset, r.offset);
  SetF(w, kRollSpeed, r.speed);
  w[kRollMode] = r.mode;
  w[kRollIndex] = r.index;
  if (stopped) {
    // The stop of the roll opens the pot: PotReveal follows this target from the same frame on.
    reinterpret_cast<OpenCloseTween*>(w + kPotReveal)->target = 1;
    Show(kOpponentPicture, true);
    tvObj_SetImageTexRect(kRollSlots[1], 0.0f, 0.0f, 1.0f, 1.0f);
  }
  ShowOpponentPictureRoll(r.index);
  tvObj_SetPosition(kRollStrip, 0.0f, -r.offset, 0.0f);
}

void PotReveal(int32_t* w) {
  auto* t = reinterpret_cast<OpenCloseTween*>(w + kPotReveal);
  // Nothing is placed while the tween is at rest.
  if (!tvTween_StepOpenClose(t) && !t->changed) return;
  const float p = std::isfinite(t->progress) ? t->progress : 0.0f;
  const float s = tvObj_EvalAnim(kCurveScale, p);
  const float slide = tvObj_EvalAnim(kCurveSlide, p);
  // The two coins close in from the sides while the pot comes in from 380. At a slide of 0.5 the
  // coins stand at -125 and 125 and the pot at 190; at 1 all three are at 0.
  const float x = 250.0f + (0.0f - 250.0f) * slide;
  tvObj_SetScale(kFeeCoinA, s, s, 1.0f);
  tvObj_SetScale(kFeeCoinB, s, s, 1.0f);
  tvObj_SetPosition(kFeeCoinA, -x, 0.0f, 0.0f);
  tvObj_SetPosition(kFeeCoinB, x, 0.0f, 0.0f);
  tvObj_SetPosition(kPot, 0.0f, 380.0f + (0.0f - 380.0f) * slide, 0.0f);
  if (Kind() != kTournamentKind) tvObj_SetScale(kStageRow, slide, slide, 1.0f);
  for (int32_t id : {kFeeCoinA, kFeeCoinB, kPot, kStageRow}) Show(id, p > 0.0f);
  // Once the pot is fully open, each side throws its fee as coins at the pot. Setting kPotCounting
  // keeps the bursts from repeating while the pot counts, and lets CountPot begin.
  if (p >= 1.0f && !w[kPotCounting]) {
    const int32_t fee = static_cast<int32_t>(std::min<int64_t>(EntryFee(), INT32_MAX));
    for (int32_t from : {kFeeCoinA, kFeeCoinB}) {
      Vec3 at{};
      GetObjectWorldPosition(&at, from);
      if (SpawnCoinBurst(at.x, at.y, at.z, kPot, fee, 0, rewardid::kEffectsLayer, 0, 2528, 0) < 0)
        tvLog_Printf("match room: no coin burst");
    }
    w[kPotCounting] = 1;
    // From here CountFee runs the shown fees down to 0 while the pot fills.
    w[kFeeTarget] = 0;
  }
}

// The frame's whole steps, at most 8: a step time of 2.7 gives 2, and a very long frame does not
// make the counters leap.
int32_t Steps() { return std::clamp(static_cast<int32_t>(tvFrame.stepTime), 0, 8); }

void CountFee(int32_t* w) {
  // The counter works on unsigned 64-bit values, so a negative word is raised to 0 first; as
  // unsigned it would be a huge number.
  uint64_t shown = static_cast<uint64_t>(std::max(w[kFeeShown], 0));
  const uint64_t goal = static_cast<uint64_t>(std::max(w[kFeeTarget], 0));
  for (int32_t n = 0; n < Steps(); ++n) shown = StepCounterTowards64(shown, goal, kCoinsFraction);
  w[kFeeShown] = static_cast<int32_t>(std::min<uint64_t>(shown, INT32_MAX));
  // The text is written only when the number has changed, which saves a new layout on frames where
  // it stands still.
  if (w[kFeeShown] != w[kFeeLastShown]) {
    w[kFeeLastShown] = w[kFeeShown];
    SetFee(w[kFeeShown]);
  }
}

void CountPot(int32_t* w) {
  if (!w[kPotCounting]) return;
  const int64_t prize = Prize();
  // The target is the prize less the coins still flying, so the pot grows as they land. With a
  // prize of 200 and 150 in flight the target is 50; with none in flight it is the whole 200.
  const int64_t target = std::max<int64_t>(prize - std::max(tvRewardCounters.coinsInFlight, 0), 0);
  w[kPotTarget] = static_cast<int32_t>(std::min<int64_t>(target, INT32_MAX));
  if (w[kPotTarget] != w[kPotLastTarget]) {
    w[kPotLastTarget] = w[kPotTarget];
    // Each change of the target restarts the bounce, so the pot jolts as coins arrive.
    SetF(w, kBounceClock, 0.0f);
  }
  uint64_t shown = static_cast<uint64_t>(std::max(w[kPotCounter], 0));
  const uint64_t before = shown;
  for (int32_t n = 0; n < Steps(); ++n)
    shown = StepCounterTowards64(shown, static_cast<uint64_t>(w[kPotTarget]), kCoinsFraction);
  w[kPotCounter] = static_cast<int32_t>(std::min<uint64_t>(shown, INT32_MAX));
  if (shown != before) SetPotText(w[kPotCounter]);
  // The match waits until the pot shows the full prize. With a prize of 0 this holds at once.
  if (w[kPotCounter] < prize) return;
  // A lost connection holds the match back while the reconnect pop-up retries: a match
  // started without the room would wait for it for ever.
  if (ConnectionState() != kInRoom) return;
  // Counting ends here, so the start below runs once. In the special room state the function
  // returns before the match is requested and before the fee is taken.
  w[kPotCounting] = 0;
  SetWord(kMatchMode, kMatchModeCounter, -1);
  if (RoomState() == kRoomSpecial) return;
  SetWord(kMatchStartFlag, kMatchStartWord, 1);
  tvState_RequestSwitch(0, kMatchState);
  // The fee leaves the user's coins only here, together with the request for the match; a room
  // left earlier has deducted nothing.
  tvUser.coins -= EntryFee();
  tvLog_Printf("match room: pot %d, the match starts", w[kPotCounter]);
}

// Moves the pot's bounce and the unfolding of the opponent's card, each on its own clock of half a
// second.
void Bounce(int32_t* w) {
  const float clock = F(w, kBounceClock);
  TimeWindow* b = Window(w, kBounceWindow);
  if (tvTween_UpdateWindow(b, clock, 0.0f, kBounceSeconds)) {
    // Stretches the pot in width and squeezes it in height by the same factor. With the curve at
    // 0, s is 1.125 and the height about 0.89; with the curve at 1 both are back to 1.
    const float s = 1.0f + (1.0f - tvObj_EvalAnim(kCurveBounce, b->progress)) * 0.125f;
    tvObj_SetScale(kPot, s, s > 0.0f ? 1.0f / s : 1.0f, 1.0f);
  }
  const float seconds = MatchFrameTime();
  // The clock moves on after it has been used, so the frame at 0 is drawn too. The limit makes it
  // land exactly on the end and stay there.
  SetF(w, kBounceClock, std::min(clock + seconds, kBounceSeconds));
  if (!w[kCardFlag]) return;
  const float card = F(w, kCardClock);
  TimeWindow* c = Window(w, kCardWindow);
  if (tvTween_UpdateWindow(c, card, 0.0f, kCardSeconds)) {
    const float s = tvObj_EvalAnim(kCurveScale, c->progress);
    tvObj_SetScaleY(kOpponentCard, s);
    // The badge row's full height scale is 1.5, so it unfolds in step with the card but to its own
    // size.
    tvObj_SetScaleY(kOpponentBadgeRow, 1.5f * s);
    Show(kOpponentCard, true);
  }
  SetF(w, kCardClock, std::min(card + seconds, kCardSeconds));
}

// The order lets a change take effect within the frame: Connection can bring the opponent in,
// RollStep can open the pot, PotReveal starts the counting, and Bounce comes last to use the clock
// CountPot may have wound back.
void RoomUpdate(int32_t* w) {
  if (!EventCards_OnlineMatchFlag()) return;
  Connection(w);
  RollStep(w);
  // The slow-down waits for the renderer, since BothIn has just asked for the opponent's picture.
  // A roll already stopped (mode 0) must stay so, as mode 2 would set it moving again.
  if (!RendererBusyFlag() && w[kSlowDownRequest]) {
    w[kSlowDownRequest] = 0;
    if (w[kRollMode] != 0) w[kRollMode] = 2;
  }
  PotReveal(w);
  CountFee(w);
  CountPot(w);
  Bounce(w);
}

// Undoes what RoomEnter did to others: the cancel panel's word, the bars' hide counts and the
// shown root. kVisited allows the cancel panel on later visits.
void RoomExit(int32_t* w) {
  w[kVisited] = 1;
  SetWord(kCancelPanel, kCancelPanelWord, 0);
  for (int32_t bar : kOverlayBars) stateblock::AddWord(bar, kHideCountWord, -1);
  Show(kRoot, false);
  // No row (-1) deletes nothing.
  tvObj_Delete(w[kBadgeRowA]);
  tvObj_Delete(w[kBadgeRowB]);
  // The ids are dropped after the delete, so a later BothIn or exit cannot delete an object that
  // has since been given the same id.
  w[kBadgeRowA] = w[kBadgeRowB] = -1;
}

// The room enters and updates before its children but exits after them, so the children still find
// its rows and objects during their own exit.
void RunRoom(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) RoomEnter(w);
  else if (HandlerPhase == kPhaseUpdate) RoomUpdate(w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) RoomExit(w);
}

// The room's group: the room's panel (with the room) and the search steps beside it.
void RunRoomGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  // The block's first word must mark this state as a group from creation on; nothing else is done
  // in that phase.
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) SetWord(kEventCardsId, kHubOnlineMatch, 1);
  tvState_RunChildren(id);
}


// ---- The search-steps panel 1258 ----
// Rows are the children of 19106; a row's first child is its text, its second the icon.
namespace steps {
constexpr int32_t kPanelRoot = 19102, kLayer = 19103, kRows = 19106, kMaxRows = 8;
constexpr float kRowHeight = 180.0f, kRowTop = 100.0f, kReveal = 0.375f;
constexpr int32_t kRevealCurve = 43, kTurnCurve = 40;
// The clocks, durations and counts are floats in the panel's block, while kTurning and kTurns are
// whole numbers. Each window needs the free words that follow it: kStepWindow at 42 runs up to
// kWords, 51.
enum StepWord : int32_t {
  kClock = 10, kTurning = 11, kStepDuration = 12, kTurns = 13, kPause = 14, kCountA = 15, kCountB = 16,
  kStepClock = 17, kRevealClock = 20, kRevealWindow = 21, kShrinkDuration = 32, kShrinkWindow = 33,
  kStepWindow = 42, kWords = 51,
};
// These two are words of each row's own block, not of the panel's: the place in the stack, and
// whether the row is the active one at place 0.
constexpr int32_t kRowPlace = 1, kRowActive = 8;
constexpr int32_t kRoomPanelStarted = 11;

// Walks the children in order and gives 0 when there are fewer than i + 1, so callers can test the
// result as a bool.
int32_t RowAt(int32_t i) {
  int32_t c = tvObj_GetFirstChild(kRows);
  while (c > 0 && i-- > 0) c = tvObj_GetNextSibling(c);
  return c > 0 ? c : 0;
}
// Counts at most kMaxRows rows; children beyond the eighth take no part in the steps.
int32_t RowCount() {
  int32_t n = 0;
  while (n < kMaxRows && RowAt(n)) ++n;
  return n;
}
int32_t Part(int32_t row, int32_t i) {
  int32_t c = tvObj_GetFirstChild(row);
  while (c > 0 && i-- > 0) c = tvObj_GetNextSibling(c);
  return c > 0 ? c : 0;
}

// A game text is checked against the arguments given: as many as its format takes.
template <typename... A>
void RowText(int32_t row, int32_t textId, A... args) {
  char text[256];
  tvStr_Format(std::span<char>(text), tvGameText(textId), args...);
  if (const int32_t t = Part(row, 0)) SetText(t, text);
}

// The trophy limits of the player's band: where it begins and where the next one does.
void BandLimits(int32_t band, int32_t* lower, int32_t* upper) {
  // A band outside the table begins at 0, and the last band, with none after it, gets its own
  // beginning as the upper limit too.
  const TrophyBandRow* row = band >= 0 && band < tvTrophies.bands.count ? tvTrophies.bands.Get(band) : nullptr;
  const TrophyBandRow* next = band + 1 < tvTrophies.bands.count ? tvTrophies.bands.Get(band + 1) : nullptr;
  *lower = row ? std::max(row->maxTrophyCount, 0) : 0;
  *upper = next ? std::max(next->maxTrophyCount, 0) : *lower;
}

void Enter(int32_t* w) {
  SetF(w, kClock, 0.0f);
  w[kTurning] = 0;
  SetF(w, kStepDuration, 1.0f);
  w[kTurns] = 0;
  SetF(w, kPause, 2.0f);
  SetF(w, kCountA, 0.0f);
  SetF(w, kCountB, 0.0f);
  SetF(w, kShrinkDuration, 0.375f);
  SetF(w, kRevealClock, 0.0f);
  Window(w, kRevealWindow)->force = 1;
  SetLayerValue(kLayer, 0.0f);
  const int32_t kind = Kind();
  // The steps are for tour and tournament searches. In other kinds the panel stays hidden, though
  // the clocks are already reset because Update still runs.
  if (kind != kTourKind && kind != kTournamentKind) {
    Show(kPanelRoot, false);
    return;
  }
  Show(kPanelRoot, true);
  tvObj_SetScale(kPanelRoot, 1.0f, 1.0f, 1.0f);
  const int32_t band = GetTrophyBand(1, std::max(tvUser.totalTrophies, 0), 0);
  const int32_t spinner = tvTex_FindByName("tex/cache/general/spinner2.tga");
  for (int32_t i = 0, n = RowCount(); i < n; ++i) {
    const int32_t row = RowAt(i);
    SetWord(row, kRowPlace, i);
    SetWord(row, kRowActive, i == 0);
    // Row texts stand 180 apart from 100 on: 100, 280, 460. Only the first row shows at the start;
    // StepRows shows the others when the first turn ends.
    if (const int32_t t = Part(row, 0)) tvObj_SetPosition(t, 0.0f, static_cast<float>(i) * kRowHeight + kRowTop, 0.0f);
    if (const int32_t icon = Part(row, 1); icon && spinner >= 0) tvObj_SetImage(icon, spinner);
    SetLayerValue(row, i == 0 ? 1.0f : 0.5f);
    Show(row, i == 0);
  }
  if (const int32_t first = RowAt(0)) {
    if (kind == kTourKind) {
      int32_t lower = 0, upper = 0;
      BandLimits(band, &lower, &upper);
      RowText(first, 1676, lower, upper);
    } else {
      RowText(first, 1677, band);
    }
    // The first row's icon replaces the spinner that the loop above has just given it.
    const int32_t trophy = tvTex_FindByName("tex/cache/icons/trophy128.tga");
    if (const int32_t icon = Part(first, 1); icon && trophy >= 0) tvObj_SetImage(icon, trophy);
  }
  SetF(w, kCountA, 3.0f);
  // The first turn comes after 3 seconds; this replaces the 2 set above.
  SetF(w, kPause, 3.0f);
}

// A tour's delay of 25 gives 15 and one of 8 gives 3. Without a tour the result is -5, which Turn
// raises to 0.
float GhostDelay() {
  const TourRow* t = Tour();
  const float v = t ? stateblock::Global(t->ghostDelayId) : 0.0f;
  return v > 10.0f ? v - 10.0f : v - 5.0f;
}

// Starts the next move of the rows. kClock restarts so that the new pause is measured from here.
// After the first turn the pause is the tour's delay, after the second 10 seconds, and Update
// allows no fourth.
void Turn(int32_t* w) {
  ++w[kTurns];
  SetF(w, kClock, 0.0f);
  w[kTurning] = 1;
  SetF(w, kStepClock, 0.0f);
  Window(w, kStepWindow)->force = 1;
  if (w[kTurns] == 1) {
    const float d = std::max(GhostDelay(), 0.0f);
    SetF(w, kCountA, d);
    SetF(w, kPause, d);
  } else if (w[kTurns] == 2) {
    SetF(w, kPause, 10.0f);
    SetF(w, kCountB, F(w, kCountA));
  } else if (w[kTurns] == 3) {
    // The active row is still the one at place 0 here, because places change only when the move
    // has ended.
    for (int32_t i = 0, n = RowCount(); i < n; ++i)
      if (Word(RowAt(i), kRowActive)) RowText(RowAt(i), 1678);
  }
}

void StepRows(int32_t* w, float seconds) {
  if (!w[kTurning]) return;
  const float clock = F(w, kStepClock) + seconds;
  SetF(w, kStepClock, clock);
  TimeWindow* win = Window(w, kStepWindow);
  const int32_t n = RowCount();
  if (tvTween_UpdateWindow(win, clock, 0.0f, F(w, kStepDuration))) {
    // All texts rise together by up to one row height. Half way, the row at place 1 stands at 180
    // + 100 - 90 = 190.
    const float lift = tvObj_EvalAnim(kTurnCurve, win->progress) * kRowHeight;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t row = RowAt(i);
      const int32_t place = Word(row, kRowPlace);
      if (const int32_t t = Part(row, 0))
        tvObj_SetPosition(t, 0.0f, static_cast<float>(place) * kRowHeight + kRowTop - lift, 0.0f);
      if (Word(row, kRowActive)) {
        const int32_t text = w[kTurns] == 1 ? 1679 : w[kTurns] == 2 ? 1680 : 0;
        if (text) RowText(row, text, static_cast<int32_t>(F(w, kCountA)));
      }
    }
  }
  // This test comes after the window's update, so the last frame is drawn at full lift before the
  // places change.
  if (clock < F(w, kStepDuration)) return;
  w[kTurning] = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = RowAt(i);
    // Each row moves up one place and the top one goes to the bottom: with three rows, 0 becomes
    // 2, 1 becomes 0 and 2 becomes 1. The row now at place 0 already stands where that place lies,
    // so nothing jumps.
    const int32_t place = (Word(row, kRowPlace) + n - 1) % std::max(n, 1);
    SetWord(row, kRowPlace, place);
    SetWord(row, kRowActive, place == 0);
    Show(row, true);
    SetLayerValue(row, place == 0 ? 1.0f : 0.5f);
  }
}

void Update(int32_t* w) {
  const float seconds = MatchFrameTime();
  const TimeWindow* reveal = Window(w, kRevealWindow);
  // Rows move only once the panel has begun to show. The progress is that of the last frame, as
  // the reveal is stepped at the end of this function.
  if (reveal->progress > 0.0f && EventCards_OnlineMatchFlag()) {
    const int32_t status = StatusCode();
    // Any status other than 0 and 200 means the search is over, and the panel shrinks away instead
    // of turning its rows.
    if (status != 200 && status != 0) {
      TimeWindow* shrink = Window(w, kShrinkWindow);
      SetF(w, kStepClock, F(w, kStepClock) + seconds);
      if (tvTween_UpdateWindow(shrink, F(w, kStepClock), 0.0f, F(w, kShrinkDuration))) {
        const float s = 1.0f - tvObj_EvalAnim(kRevealCurve, shrink->progress);
        tvObj_SetScale(kPanelRoot, s, s, 1.0f);
      }
    } else {
      if (!w[kTurning] && F(w, kClock) > F(w, kPause) && w[kTurns] < 3) Turn(w);
      StepRows(w, seconds);
    }
  }
  const float clock = F(w, kClock);
  // One turn of the icon per second: a clock of 2.25 gives 0.25 * 360 = 90 degrees.
  for (int32_t i = 0, n = RowCount(); i < n; ++i)
    if (const int32_t icon = Part(RowAt(i), 1)) tvObj_SetRotation(icon, 0.0f, 0.0f, std::fmod(clock, 1.0f) * 360.0f);
  SetF(w, kClock, clock + seconds);
  SetF(w, kCountA, std::max(F(w, kCountA) - seconds, 0.0f));
  SetF(w, kCountB, std::max(F(w, kCountB) - seconds, 0.0f));
  const bool started = Word(kRoomPanel, kRoomPanelStarted) != 0;
  // The clock runs forward while the room panel's word 11 is set and backward otherwise. Being
  // clamped at both ends, it turns round from wherever it stands and the panel fades without a
  // jump.
  float rc = F(w, kRevealClock) + (started ? seconds : -seconds);
  rc = std::clamp(rc, 0.0f, kReveal);
  SetF(w, kRevealClock, rc);
  TimeWindow* rw = Window(w, kRevealWindow);
  if (tvTween_UpdateWindow(rw, rc, 0.0f, kReveal)) SetLayerValue(kLayer, tvObj_EvalAnim(kRevealCurve, rw->progress));
}
}  // namespace steps

void RunSearchSteps(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, steps::kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) steps::Enter(w);
  else if (HandlerPhase == kPhaseUpdate) steps::Update(w);
  tvState_RunChildren(id);
}

// ---- The room's panel 1256 ----
void RoomPanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase != kPhaseUpdate) return;
  const TimeWindow* a = Window(w, kPanelOpenWindow);
  // The objects are placed only on frames where the panel's opening has moved.
  if (!a->changed) return;
  const float p = std::isfinite(a->progress) ? a->progress : 0.0f;
  const float s = tvObj_EvalAnim(kCurveScale, p), slide = tvObj_EvalAnim(kCurveSlide, p);
  // The header comes from -1550 to -750; a curve value of 0.5 puts it at -1150. The fee objects
  // below close in from 250 on either side to 0.
  tvObj_SetPosition(kHeader, 0.0f, -1550.0f + (-750.0f + 1550.0f) * s, 0.0f);
  for (int32_t id : {kFeeA, kFeeB, kCardA}) tvObj_SetScale(id, s, s, 1.0f);
  tvObj_SetPosition(kFeeA, -250.0f + 250.0f * slide, 0.0f, 0.0f);
  tvObj_SetPosition(kFeeB, 250.0f - 250.0f * slide, 0.0f, 0.0f);
  // Hidden at progress 0, so the fee and the card do not show before the panel opens.
  Show(kFeeB, p > 0.0f);
  Show(kCardA, p > 0.0f);
}

// The panel system runs RoomPanelStep for this row; the open window it reads lies in the panel's
// own block, not in the room's.
constexpr PanelRow kRoomPanels[] = {
    {kRoomPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kLayer0,
     kDarkened, {}, 0, 0, RoomPanelStep, kPanelWords},
};

}  // namespace

// Advances the roll by one step and returns true just on the step where it stops. The speed is per
// call, not per second. From 100 in mode 2 it takes 22 steps to fall below 10, where the roll
// ends.
bool StepRoll(Roll& r) {
  if (r.mode == 1) r.speed = std::min(r.speed * 1.1f, 100.0f);
  else if (r.mode == 2) r.speed = std::max(r.speed * 0.9f, 3.0f);
  r.offset += r.speed;
  // The speed is at most 100, less than one picture, so one change of index per step is enough. An
  // offset of 250 at speed 100 becomes 350, which moves to the next candidate and leaves 62.
  if (r.offset > static_cast<float>(kRollStepUnits)) {
    r.index = (r.index + 1) % kRollCandidates;
    r.offset -= static_cast<float>(kRollStepUnits);
  }
  if (r.mode == 2 && r.speed < 10.0f) {
    // The strip snaps to 0 on the stop, so the middle slot sits exactly in its frame.
    r.offset = 0.0f;
    r.mode = 0;
    return true;
  }
  return false;
}

}  // namespace matchroom

void ShowOpponentPictureRoll(int32_t index) {
  using namespace matchroom;  // not at file scope: the library builds as one unit
  HandlerScope scope(kPictureRoll);
  const int32_t* flags = tvHandler_StateAtLeast(kPictureRoll, kRollWords);
  // Brings an index outside the range back into it, negative ones included: -1 becomes the last
  // candidate.
  const int32_t k = ((index % kRollCandidates) + kRollCandidates) % kRollCandidates;
  const int32_t placeholder = tvTex_FindByName(kRollPlaceholder);
  for (int32_t s = 0; s < 3; ++s) {
    // The slots hold three candidates in a row, wrapping at the end. When StepRoll raises the
    // index and takes one picture's length off the offset, the pictures move on by one slot and
    // the strip seems to run without end.
    const int32_t c = (k + s) % kRollCandidates;
    if (flags && flags[10 + c]) {
      ShowProfilePictureSlot(kRollCandidateCell + c, kRollSlots[s]);
    } else if (placeholder >= 0) {
      // Relies on the placeholder textures having consecutive numbers, one per candidate, starting
      // from the first one's.
      tvObj_SetImage(kRollSlots[s], placeholder + c);
      tvObj_SetImageTexRect(kRollSlots[s], 0.0f, 0.0f, 1.0f, 1.0f);
    }
  }
  // The stopped roll's middle slot takes the opponent's picture while the pot opens.
  const int32_t* w = tvHandler_StateAtLeast(kRoom, kRoomWords);
  // All conditions are needed: the roll stopped, the pot's tween begun and the opponent's card in.
  // Before that the middle slot must go on showing a candidate.
  if (w && w[kRollMode] == 0 && w[kPotReveal] != 0 && w[kCardFlag]) {
    const MatchNetState* net = tvMatchNet_State();
    const int32_t other = 1 - LocalIndex();
    if (net && ProfilePictureIdValid(net->players[other].profile.facebookId))
      ShowProfilePictureSlot(1, kRollSlots[1]);
    else
      ShowDefaultProfilePicture(kRollSlots[1]);
  }
}

void MatchRoom_Decls(std::vector<HandlerDecl>& out) {
  using namespace matchroom;
  out.push_back({kRoom, RunRoom, nullptr, kRoomWords * 4});
  out.push_back({kRoomGroup, RunRoomGroup, nullptr, 10 * 4});
  // This state runs no function; its block only holds the flags, from word 10 on, that tell which
  // candidates have a picture to show.
  out.push_back({kPictureRoll, nullptr, nullptr, kRollWords * 4});
  out.push_back({kSearchSteps, RunSearchSteps, nullptr, steps::kWords * 4});
  // If the panels are refused, this is only logged; the four states above stay declared.
  if (!tvPanel_BuildDecls("match room panels", kRoomPanels, out)) tvLog_Printf("match room: panels refused");
}
