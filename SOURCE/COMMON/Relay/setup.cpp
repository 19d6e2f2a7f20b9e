#include "Relay/setup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "Relay/matchnetvalues.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "engine/util.h"
#include "game/data/aim.h"
#include "game/data/badges.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "game/match/spinbag.h"
#include "game/sim/cameras.h"
#include "game/sim/holescene.h"
#include "game/sim/shotbag.h"
#include "gui/appear.h"
#include "gui/obj.h"
#include "gui/state.h"
#include "render/mdlobj.h"

namespace matchsetup {
namespace {
constexpr int32_t kMostBags = 100;
constexpr int32_t kMatchContainer = 2132, kHoleEndValidation = 2189;
constexpr int32_t kMatchKindState = 972;  // word 0: the kind code
constexpr int32_t kViewedProfileState = 901, kViewedBadgesWord = 14, kViewedBadgeCountWord = 15, kViewedWords = 31;
constexpr int32_t kBagNumber = 3635;
constexpr int32_t kHudBallModels[2] = {5551, 38210};
// The share screen's share-offered word.
constexpr int32_t kShareScreen = 2248, kShareOfferedWord = 22;
// The match-start pair of the sound bank: "swoosh00", then "reveal00".
constexpr int32_t kMatchStartSounds[2] = {100, 80};
constexpr float kStatusProfilePublished = 111.0f, kStatusSetupChanged = 51.0f, kStatusSetupSame = 52.0f;

// The set-up record: slot 0's last accepted event 64, or (slot -1) the replay's record.
const EventRecord* SetupRecord(int slot) {
  return slot == -1 ? OutgoingEventRecord() : IncomingEventRecord(slot, kSetupEventCode);
}

float ReadFloat(int slot, int key) {
  const float f = GetIncomingEventFloat(slot, kSetupEventCode, key);
  return std::isfinite(f) ? f : 0.0f;
}

// A long text of the record: at most kLongTextBytes, cut at a whole character. A field of
// another type goes through the reader, which reports it.
std::string ReadLongText(int slot, int key) {
  const EventRecord* record = SetupRecord(slot);
  if (!record || record->types[key] == kFieldEmpty) return {};
  if (record->types[key] != kFieldText) {
    DynString ignored{};
    GetIncomingEventString(slot, kSetupEventCode, key, &ignored);
    return {};
  }
  const char* text = EventRecord_Text(*record, key);
  size_t n = strnlen(text, kLongTextBytes + 1);
  if (n > kLongTextBytes) {
    tvLog_Printf("match set-up: text of key %d longer than %zu bytes, cut", key, kLongTextBytes);
    n = tvUtf8_WholePrefix(text, kLongTextBytes);
  }
  return std::string(text, n);
}

bool StoreIfNew(DynString* stored, const std::string& text) {
  if (tvStr_EqualNoCase(tvStr_Text(stored), text.c_str())) return false;
  tvStr_Assign(stored, text.c_str());
  return true;
}

bool StoreNameIfNew(char (&stored)[128], int slot, int key) {
  char text[128];
  text[0] = 0;
  GetIncomingEventText(slot, kSetupEventCode, key, text, sizeof text);
  if (tvStr_EqualNoCase(stored, text)) return false;
  tvStr_SafeCopy(std::span<char>(stored), text);
  return true;
}

bool StoreIntIfNew(int32_t* stored, int32_t value) {
  if (*stored == value) return false;
  *stored = value;
  return true;
}

bool IsTournamentTour(int32_t tour) {
  for (int32_t i = 1; i < tvTours.tournaments.count; ++i)
    if (const TournamentRow* row = tvTours.tournaments.Get(i); row && row->tour == tour) return true;
  return false;
}

int32_t g_bundlesAskedForTour = 0;  // the download of a tour's courses starts once

void SetMatchHole(int32_t hole) {
  tvMatch.holeId = hole;
  if (int32_t* w = tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, 1)) w[matchword::kSetUpDisabled] = 1;
  if (IsTournamentTour(tvMatch.tour)) tvMatch.matchType = 5;
  const TourRow* tour = tvMatch.tour >= 1 ? tvTours.tours.Get(tvMatch.tour) : nullptr;
  if (!tour || g_bundlesAskedForTour == tvMatch.tour) return;
  // The hole's course among the tour's six; its pack missing asks for all six once.
  const int32_t course = FindCourseOfHole(hole);
  if (course < 1 || std::find(std::begin(tour->courses), std::end(tour->courses), course) == std::end(tour->courses))
    return;
  const CourseRow* row = tvGameData.courses.Get(course);
  if (!row || row->bundleId < 1 || tvMatch_ContentDoor().bundlePresent(row->bundleId) != 0) return;
  if (!tvRelayDoor().wantTourBundles) return;
  g_bundlesAskedForTour = tvMatch.tour;
  tvRelayDoor().wantTourBundles(tvMatch.tour);
}

void SetMatchKind(int32_t kind) {
  int32_t code = 2;
  if (kind == 1 || kind == 5) {
    tvMatch.matchType = 3;
    code = 6;
  } else if (kind == 4) {
    tvMatch.matchType = 5;
    code = 4;
  } else if (tvMatch.matchType != 5) {
    tvMatch.matchType = 2;
  } else {
    code = 0;  // an already-tournament match keeps its kind code
  }
  if (code != 0)
    if (int32_t* w = tvHandler_StateAtLeast(kMatchKindState, 1)) w[0] = code;
}

// The keys 62-76: int or float (kept as its bits), and what a new value raises.
struct SettingKey {
  bool isFloat, settings;
};
constexpr SettingKey kSettingKeys[15] = {
    {false, true},  {false, true},  {false, true},                   // 62-64
    {false, false},                                                  // 65
    {true, false},  {true, false},  {true, false},                   // 66-68
    {false, false},                                                  // 69
    {false, true},  {false, true},                                   // 70, 71
    {false, false},                                                  // 72
    {true, false},  {true, false},  {true, false},                   // 73-75
    {false, false},                                                  // 76
};

// Keys 80-97 and 100-116 as floats or ints, stored without comparison.
void ReadParameterBlocks(int slot, MatchSettings& s) {
  auto put = [&](int32_t* word, int key, bool isFloat) {
    *word = isFloat ? std::bit_cast<int32_t>(ReadFloat(slot, key)) : GetIncomingEventInt(slot, kSetupEventCode, key);
  };
  for (int key = 80; key <= 97; ++key) put(&s.firstBlock[key - 80], key, !(key == 90 || key == 95));
  for (int key = 100; key <= 116; ++key) {
    const bool isInt = (key >= 102 && key <= 105) || (key >= 109 && key <= 112) || key == 116;
    put(&s.secondBlock[key - 100], key, !isInt);
  }
}

void ApplySetup(int slot, int32_t* w, MatchNetState& net) {
  const int local = tvMatchNetValues.localPlayerIndex >= 1.0f ? 1 : 0;
  const int32_t code = GetIncomingEventInt(slot, kSetupEventCode, local == 0 ? 10 : 11);
  w[kSetupCodeWord] = code;
  if (code == 0 || GetIncomingEventInt(slot, kSetupEventCode, 25) == 0) return;
  w[kChangedWord] = 0;
  MatchSettings& s = net.settings;
  MatchProfileRecord* p[2] = {&net.players[0].profile, &net.players[1].profile};
  int32_t changed = 0;
  auto readInt = [slot](int key) { return GetIncomingEventInt(slot, kSetupEventCode, key); };

  if (const int32_t filter = readInt(5); filter != 0 && filter != s.eventFilter) {
    s.eventFilter = filter;
    // A replay's record sets nothing on the slot.
    if (slot >= 0) SetConnectionEventFilter(slot, filter);
  }
  if (StoreIntIfNew(&s.key20, readInt(20))) changed = 1;
  if (const int32_t tour = readInt(21); tour != 0 && tour != net.tourRow) {
    if (const TourRow* row = tour >= 1 && tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr) {
      net.tourRow = tvMatch.tour = tour;
      tvMatch.teeSet = row->teeLevel;
    } else {
      tvLog_Printf("match set-up: tour %d is not in the Tour table, ignored", tour);
    }
  }
  if (StoreIntIfNew(&s.key23, readInt(23))) changed = 1;
  if (StoreIntIfNew(&s.key24, readInt(24))) changed = 1;
  if (StoreIntIfNew(&s.holeId, readInt(25))) {
    SetMatchHole(s.holeId);
    // The derived flag: mode 213 (the server's phase) asks key 23 above 1, else above 0.
    net.holeFlag = s.key23 > (matchnet::ToInt(tvMatchNetValues.serverPhase) == 213 ? 1 : 0) ? 1 : 0;
    changed = 1;
  }
  for (int i = 0; i < 2; ++i)
    if (StoreIntIfNew(&p[i]->profileValue, readInt(12 + i))) changed = 1;
  for (int i = 0; i < 2; ++i) {
    const int base = 30 + 6 * i;
    StoreNameIfNew(p[i]->name, slot, base);  // names and pictures alone change nothing
    StoreNameIfNew(p[i]->facebookId, slot, base + 1);
    DynString* texts[4] = {&p[i]->equipmentText, &p[i]->statsText, &p[i]->ballsText, &p[i]->fourthText};
    for (int k = 0; k < 4; ++k)
      if (StoreIfNew(texts[k], ReadLongText(slot, base + 2 + k))) changed = 1;
  }
  for (int i = 0; i < 2; ++i)
    if (StoreIntIfNew(&p[i]->totalTrophies, readInt(42 + i))) changed = 1;
  for (int i = 0; i < 2; ++i)
    if (StoreIfNew(&p[i]->badgesText, ReadLongText(slot, 46 + i))) changed = 1;
  for (int i = 0; i < 2; ++i)
    if (StoreIntIfNew(&p[i]->divisionId, readInt(48 + i))) changed = 1;
  for (int i = 0; i < 2; ++i)
    if (StoreIfNew(&p[i]->clanLookText, ReadLongText(slot, 50 + i))) changed = 1;
  const float wind[2] = {ReadFloat(slot, 60), ReadFloat(slot, 61)};
  if (wind[0] != s.wind[0] || wind[1] != s.wind[1]) {
    s.wind[0] = wind[0];
    s.wind[1] = wind[1];
    SetWindDirection(wind[0], wind[1]);
    changed = 1;
  }
  for (int key = 62; key <= 76; ++key) {
    const SettingKey& k = kSettingKeys[key - 62];
    const int32_t value = k.isFloat ? std::bit_cast<int32_t>(ReadFloat(slot, key)) : readInt(key);
    if (StoreIntIfNew(&s.keys62to76[key - 62], value)) {
      changed = 1;
      if (k.settings) w[kSettingsChangedWord] = 1;
    } else if (key == 76 && changed == 0) {
      tvMatchNetValues.localStatus = kStatusSetupSame;
      return;
    }
  }
  const int32_t kind = readInt(22);
  net.matchKind = kind;
  SetMatchKind(kind);
  ReadParameterBlocks(slot, s);
  w[kChangedWord] = changed;
  tvMatchNetValues.localStatus = changed ? kStatusSetupChanged : kStatusSetupSame;
  // A new set-up of a match under way (the match state word 2) loads its hole at once.
  if (changed) {
    const int32_t* setUp = tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, 1);
    if (setUp && setUp[matchword::kSetUpDisabled] != 0 && tvMatchPlayers[0].playerCount == 2)
      tvState_SwitchNow(0, matchid::kPlayerSetUp);
  }
}

// ---- Badges ----
// The badge text of a profile ("{\"badges\":%s}", unescaped) into a UserBadge list that
// room(n) makes room for (null: none); the count read (0 when the text is empty or does
// not parse).
template <class Room>
int32_t ParseBadgeText(const DynString& text, Room&& room) {
  const char* badges = tvStr_Text(&text);
  if (!badges[0]) return 0;
  std::string doc = "{\"badges\":";
  doc += badges;
  doc += "}";
  std::string unescaped(doc.size() + 1, '\0');
  tvStr_JsonUnescape(std::span<char>(unescaped), doc.c_str());
  if (!tvDoc_LoadText(0, unescaped.c_str())) {
    tvLog_Printf("match badges: the badge text does not parse");
    return 0;
  }
  const int32_t list = tvDoc_FindChild(0, 0, "badges");
  int32_t n = 0;
  for (int32_t i = list >= 0 ? tvDoc_GetFirstChild(0, list) : -1; i >= 0; i = tvDoc_GetNextSibling(0, i)) ++n;
  n = std::min(n, 256);
  UserBadge* rows = n > 0 ? room(n) : nullptr;
  if (n > 0 && !rows) tvLog_Printf("match badges: no room for %d badges", n);
  int32_t i = 0;
  if (rows)
    for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && i < n; item = tvDoc_GetNextSibling(0, item))
      ReadUserBadge(0, item, &rows[i++]);
  tvDoc_Close(0);
  return i;
}

// Room in a list named by a tracked handle word (0: none yet).
auto HandleRoom(int32_t* handle) {
  return [handle](int32_t n) -> UserBadge* {
    const uint32_t grown =
        tvMem_ReallocTrackedHandle(static_cast<uint32_t>(*handle), static_cast<uint32_t>(n * sizeof(UserBadge)));
    if (!grown) return nullptr;
    *handle = static_cast<int32_t>(grown);
    return static_cast<UserBadge*>(tvMem_TrackedBlock(grown));
  };
}

// Room in the user's own badge list.
UserBadge* UserBadgeRoom(int32_t n) {
  if (n > tvUser.badgeCapacity) {
    void* grown = tvMem_ReallocTracked(tvMem_MainPool(), tvUser.badges, static_cast<uint32_t>(n * sizeof(UserBadge)));
    if (!grown) return nullptr;
    tvUser.badges = static_cast<UserBadge*>(grown);
    tvUser.badgeCapacity = n;
  }
  return tvUser.badges;
}

// A user without league rows (a shared match's viewer) gets one, in the opponent's division.
bool GiveOneLeague(int32_t division) {
  if (tvUser.leagueCapacity < 1) {
    void* grown = tvMem_ReallocTracked(tvMem_MainPool(), tvUser.leagues, sizeof(LeagueRow));
    if (!grown) {
      tvLog_Printf("match badges: no room for a league row");
      return false;
    }
    tvUser.leagues = static_cast<LeagueRow*>(grown);
    tvUser.leagueCapacity = 1;
  }
  tvUser.leagues[0] = LeagueRow{};
  tvUser.leagues[0].divisionId = division;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  return true;
}

// The ball on the HUD and the club data behind the spin panel changed: the spin body
// shows the current ball's attributes and the club's spin limits again.
void RefreshSpinPanel() {
  if (int32_t* w = tvHandler_StateAtLeast(spinbag::kSpinBody, spinbag::kBodyRefresh + 1)) w[spinbag::kBodyRefresh] = 1;
}

// 845's outgoing profile values (block words 620-630): the match's identity in the match
// record (tour, match type, hole), then from the local player's record its clan id and
// clan name (each a string's handle and length), the first two words of its clan look and
// its two clan flags as 0 or 1.
void PublishLocalProfile(int32_t (&out)[11]) {
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.localSeat & 1];
  const int32_t values[11] = {tvMatch.tour,
                              tvMatch.matchType,
                              tvMatch.holeId,
                              static_cast<int32_t>(p.clanId.text),
                              p.clanId.length,
                              static_cast<int32_t>(p.clanName.text),
                              p.clanName.length,
                              p.look.divisionId,
                              p.look.background,
                              p.clanCip == 1 ? 1 : 0,
                              p.clanAib == 1 ? 1 : 0};
  std::copy(std::begin(values), std::end(values), out);
}

void RunParseMatchBadges(int32_t, const void*) { ParseMatchBadges(); }
void RunStartMatchProfileExchange(int32_t, const void*) { StartMatchProfileExchange(); }
void RunApplyCurrentPlayerEquipment(int32_t, const void*) { ApplyCurrentPlayerEquipment(); }
void RunApplyMatchSetupEvent(int32_t id, const void*) {
  const int32_t* w = tvHandler_StateAtLeast(id, kSetupWords);
  ApplyMatchSetupEvent(w ? w[kSourceSlotWord] : 0);
}
}  // namespace
}  // namespace matchsetup

using namespace matchsetup;

void ApplyMatchSetupEvent(int slot) {
  HandlerScope scope(kApplyMatchSetupEvent);
  int32_t* w = tvHandler_StateAtLeast(kApplyMatchSetupEvent, kSetupWords);
  MatchNetState* net = tvMatchNet_State();
  if (!w || !net) return;
  if (slot != 0 && slot != -1) {
    tvLog_Printf("match set-up: slot %d is not a set-up source", slot);
    return;
  }
  if (!SetupRecord(slot)) return;
  ApplySetup(slot, w, *net);
}

void StartMatchProfileExchange() {
  HandlerScope scope(kStartMatchProfileExchange);
  tvMatchNetValues.localStatus = kStatusProfilePublished;
  for (int32_t slot : kMatchStartSounds)
    if (const int32_t sound = SoundBank_Get(slot); sound >= 0) tvSound_PlayEx(sound, 0, 0.0f, 1.0f, 1.0f);
  MatchNetState* net = tvMatchNet_State();
  if (net) {
    PublishLocalProfile(net->outgoingProfile);
    net->exchangeReceived[0] = net->exchangeReceived[1] = 0;
  }
  const int32_t* setUp = tvHandler_StateAtLeast(matchid::kSetUpMatchPlayers, 1);
  if (!setUp || setUp[matchword::kSetUpDisabled] == 0) tvState_SwitchNow(kMatchContainer, kHoleEndValidation);
}

void ParseMatchBadges() {
  HandlerScope scope(kParseMatchBadges);
  int32_t* viewed = tvHandler_StateAtLeast(kViewedProfileState, kViewedWords);
  MatchNetState* net = tvMatchNet_State();
  if (!viewed || !net) return;
  viewed[kViewedBadgeCountWord] = 0;
  const int local = tvMatch.localSeat & 1, opponent = local ^ 1;
  const MatchProfileRecord& mine = net->players[local].profile;
  const int32_t division = net->players[opponent].profile.divisionId;
  viewed[kViewedBadgeCountWord] =
      ParseBadgeText(net->players[opponent].profile.badgesText, HandleRoom(&viewed[kViewedBadgesWord]));
  const int32_t* share = tvHandler_StateAtLeast(kShareScreen, kShareOfferedWord + 1);
  if (!share || share[kShareOfferedWord] == 0) {
    net->ownBadgeCount = 0;
    net->opponentDivision = division;
    net->ownBadgeCount = ParseBadgeText(mine.badgesText, HandleRoom(&net->ownBadgeList));
  } else if (tvUser.leagueCount <= 0 && GiveOneLeague(division)) {
    tvUser.badgeCount = 0;
    tvUser.badgeCount = ParseBadgeText(mine.badgesText, UserBadgeRoom);
  }
}

// The received aim point (words 6-8) becomes the shown aim and, while the turn stands
// before the shot, the view goes behind the opponent's ball toward it, as the shooter's own
// turn frames it. Zero words: no aim received yet, the turn's first aim stays.
void ShowOpponentAim(const int32_t* w) {
  float aim[3];
  for (int32_t k = 0; k < 3; ++k) aim[k] = std::bit_cast<float>(w[kAimPointWord + k]);
  if (!std::isfinite(aim[0]) || !std::isfinite(aim[1]) || !std::isfinite(aim[2]) || (aim[0] == 0.0f && aim[1] == 0.0f))
    return;
  const float* shown = tvAimTarget.geometry.point;
  if (aim[0] != shown[0] || aim[1] != shown[1] || aim[2] != shown[2]) SetAimTarget(aim[0], aim[1], aim[2]);
  // The watcher has no camera of its own in this turn: the view stays on the opponent's aim.
  if (tvState_IsActive(matchid::kTurn) && !tvState_IsActive(matchid::kShotStart) && !tvState_IsActive(matchid::kBallInFlight))
    ShotCamera_SetPose(BehindBallPose());
}

void ApplyCurrentPlayerEquipment() {
  HandlerScope scope(kApplyCurrentPlayerEquipment);
  int32_t* w = tvHandler_StateAtLeast(kApplyCurrentPlayerEquipment, kEquipWords);
  MatchNetState* net = tvMatchNet_State();
  // Only the opponent's turn mirrors its aim.
  if (!w || !net || !tvMatch.realtimeMatch || tvMatch.currentPlayer == tvMatch.localSeat) return;
  ShowOpponentAim(w);
  const int32_t player = tvMatch.currentPlayer & 1;
  MatchPlayerRecord& p = tvMatchPlayers[player];
  const int32_t ball = w[kAimBallWord];
  if (ball != 0 && ball != p.selectedBall) {
    EquipBallForPlayer(player, ball);
    if (p.selectedBall == ball) {
      if (const int32_t model = BallModelOf(ball); model >= 0)
        for (int32_t hud : kHudBallModels) tvObj_SetModel(hud, model);
      RefreshSpinPanel();
    }
  }
  const int32_t bag = w[kAimBagWord];
  int32_t& shownBag = net->shownBag[player];
  // A peer's bag index past any bag strip is its error: the bag shown stays.
  if (bag == shownBag || bag < 0 || bag >= kMostBags) return;
  shownBag = bag;
  char number[16];
  tvStr_Format(std::span<char>(number), "%i", bag + 1);
  tvObj_SetTextC(kBagNumber, number);
  bool any = false;
  for (int32_t s = 0; s < kMatchBagSlots; ++s) {
    const int32_t club = w[kAimPairsWord + 2 * s], level = w[kAimPairsWord + 2 * s + 1];
    if (club == 0 || level == 0 || (club == p.clubs[s] && level == p.levels[s])) continue;
    // A club id outside the Club table is a peer's error: the slot stays as it was.
    if (club < 1 || club >= tvGameData.clubs.count || level < 1) continue;
    SetPlayerBagClub(player, s, club);
    p.levels[s] = level;
    any = true;
  }
  if (any) {
    RefreshClubDataIndices(player);
    RefreshSpinPanel();
  }
}

void MatchSetup_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(kStartMatchProfileExchange, RunStartMatchProfileExchange));
  out.push_back(tvHandler_Decl(kApplyMatchSetupEvent, RunApplyMatchSetupEvent, kSetupWords * 4));
  out.push_back(tvHandler_Decl(kParseMatchBadges, RunParseMatchBadges));
  out.push_back(tvHandler_Decl(kApplyCurrentPlayerEquipment, RunApplyCurrentPlayerEquipment, kEquipWords * 4));
}
