// The matchmaking phases: connect, search or join a room, rejoin, fall back to TCP once.
#include <bit>
#include <cstring>
#include <span>

#include "Relay/connection.h"
#include "Relay/matchnet.h"
#include "Relay/matchnetvalues.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/ids.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "game/match/relaydoor.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"

namespace matchnet {
namespace {

constexpr int32_t kSearchText = 19090, kSearchingText = 88;
constexpr int32_t kClanChatCheck = 936;
// The first two are values of tvMatch.netPrivateMatch that PrivateRequest singles out.
// kTutorialLevel goes out as playerLevel in place of a level from the trophy bands.
constexpr int32_t kPrivateByName = 999, kPrivateAsOne = 2, kTutorialLevel = -5, kRoomPlayers = 2;

// ConnectConnectionSlot keeps the user id and sid texts by reference: they live here.
char g_userId[128];
char g_sid[33];

// Both static texts are rewritten on each connect, with a new sid each time; the user id is empty
// when the door has no playerId callback. st.useTcp is read here, so a caller that wants TCP must
// set it before it restarts the connect.
void Connect(const MatchNetState& st, const char* region) {
  const RelayNetDoor& door = tvRelayDoor();
  tvStr_SafeCopy(std::span<char>(g_userId), door.playerId ? door.playerId() : "");
  NewConnectionSid(g_sid);
  ConnectConnectionSlot(0, g_userId, g_sid, GlobalInt(kGvMaxResend), GlobalInt(kGvEarlyResend), region, st.useTcp);
}

void StartConnect(MatchNetState& st, const char* region) {
  ResetMatchBuffers();
  tvMatchNetValues.integritySwitch = Global(kGvIntegrity);
  Connect(st, region);
  SetConnectionEventFilter(0, 0);
}

void LogTcp(const char* text, int32_t code) { Plat_LogRemote(text, 1, nullptr, code); }

// A connect that dropped to idle ends the search with the reason; the first such drop
// falls back to TCP once (logged with its code) and starts the search again.
void DroppedToIdle(MatchNetState& st, int32_t reason, const char* text, int32_t code, void (*again)()) {
  // Phase 0 and the reason stand when TCP was already in use. Otherwise again() puts the phase
  // back to 50 or 53, and the step for that phase clears the reason when it starts the new
  // connect.
  SetPhase(0);
  tvMatch.netFailReason = reason;
  if (st.useTcp) return;
  // Set before again(), so the next Connect uses TCP and a later drop finds the flag already up.
  st.useTcp = 1;
  LogTcp(text, code);
  again();
}

int32_t Tier() { return tvMatch.netTier; }

// Null when the tier has no row in the trophy table, so callers must check before reading.
const TourTrophyRow* TierRecord() {
  const int32_t t = Tier();
  return t >= 0 && t < kTourRows ? &tvUser.tourTrophies[t] : nullptr;
}

// The level sent in room texts. It is 1 for tiers above the global limit, in phases 0 and 57, and
// when the trophy band has no row.
int32_t PlayerLevel() {
  if (Tier() > GlobalInt(kGvLevelOneTier) || Phase() == 0 || Phase() == 57) return 1;
  const int32_t band = GetTrophyBand(0, tvUser.totalTrophies, 0);
  const auto& rows = tvTrophies.bands;
  const TrophyBandRow* row = band < rows.count ? rows.Get(band) : nullptr;
  return row ? row->playerLevel : 1;
}

bool RunRatioSuffix() {
  const int32_t tier = Tier();
  if (tier < 1 || tier > GlobalInt(kGvRunRatioTier) || Phase() == 0 || Phase() == 57) return false;
  const TourTrophyRow* r = TierRecord();
  if (!r) return false;
  float ratio;
  // A record older than kGvRunRatioAge counts as an even 0.5. A newer one gives the share of set
  // bits in the low 16 of mrh: 0x000F has 4 set, so 4 / 16 = 0.25. The sum is made in 64 bits so
  // that it cannot wrap.
  if (static_cast<int64_t>(r->lme) + GlobalInt(kGvRunRatioAge) < GetServerTime())
    ratio = 0.5f;
  else
    ratio = static_cast<float>(std::popcount(static_cast<uint32_t>(r->mrh) & 0xFFFFu)) / 16.0f;
  return ratio < Global(kGvRunRatioLimit);
}

void LevelText(std::span<char> out, int32_t level) {
  int32_t n = tvStr_Format(out, "tier,%i,playerLevel,%i", Tier(), level);
  if (RunRatioSuffix() && n >= 0) tvStr_Format(out.subspan(static_cast<size_t>(n)), ",runRatio,1");
}

// The private match's request; false when it is not a private match.
bool PrivateRequest(MatchNetState& st, int32_t roomTtl, int32_t emptyTtl) {
  // 0 means not private, 999 joins the named room without a property text, 2 only joins, and the
  // other values join the room or create it.
  const int32_t value = tvMatch.netPrivateMatch;
  if (value == 0) return false;
  const char* room = tvMatch.netPrivateRoom;
  char text[512];
  if (value == kPrivateByName) {
    JoinConnectionRoom(0, room, "", tvMatch.netRejoinValue);
  } else if (value == kPrivateAsOne) {
    // Value 2 is sent as private,1, so its text equals the one a request with value 1 sends: for
    // tier 4 both read "tier,4,private,1".
    tvStr_Format(std::span<char>(text), "tier,%i,private,%i", Tier(), 1);
    JoinConnectionRoom(0, room, text, 0);
  } else {
    if (value == 3 || value == 5) {
      char list[256];
      // The list starts with 0, so it is never empty; holes 7 and 12 give "0;7;12". With at most
      // 16 holes of up to 12 characters each, it needs 193 characters at most and fits the buffer.
      int32_t at = tvStr_Format(std::span<char>(list), "0");
      const int32_t n = st.excludedHoleCount < 0 ? 0 : st.excludedHoleCount > 16 ? 16 : st.excludedHoleCount;
      for (int32_t i = 0; i < n && at >= 0 && at < static_cast<int32_t>(sizeof list) - 12; ++i)
        at += tvStr_Format(std::span<char>(list).subspan(static_cast<size_t>(at)), ";%i", st.excludedHoles[i]);
      tvStr_Format(std::span<char>(text), "tier,%i,private,%i,excludeholeids,%s", Tier(), value, list);
    } else {
      tvStr_Format(std::span<char>(text), "tier,%i,private,%i", Tier(), value);
    }
    JoinOrCreateConnectionRoom(0, room, text, roomTtl, emptyTtl);
  }
  return true;
}

void TournamentText(std::span<char> out, int32_t hole) {
  tvStr_Format(out, "tier,%i,tournamentid,%i,tournamentindex,%i,forceholeid,%i", Tier(), tvMatch.netTournamentId,
               tvMatch.netTournamentIndex, hole);
}

int32_t TournamentHoles() {
  const int32_t n = tvMatch.holeListCount;
  return n < 0 ? 0 : n > kMatchHoleList ? kMatchHoleList : n;
}

// The reason is written after the leave, so it is the value that remains whatever the leave does.
void GiveUp(int32_t reason) {
  LeaveMatchRoom();
  tvMatch.netFailReason = reason;
}

// Phase 51's request.
void FirstSearch(MatchNetState& st, int32_t roomTtl, int32_t emptyTtl) {
  if (PrivateRequest(st, roomTtl, emptyTtl)) return;
  char text[512];
  if (st.tournamentMatch) {
    st.matchAttempt = 1;
    TournamentText(std::span<char>(text), TournamentHoles() > 0 ? tvMatch.holeList[0] : 0);
    JoinRandomConnectionRoom(0, text);
    return;
  }
  // Example: with a base of 10 and a count of 12, played is 2 and the room is created with
  // FTUEStage 3; at 13 the ordinary search takes over. Attempt 4 makes NextSearch give up if this
  // creation fails.
  const int32_t played = tvMatch.netMatchCount - tvMatch.netTutorialBase;
  if (played < 3 && Tier() < 3) {
    st.matchAttempt = 4;
    tvStr_Format(std::span<char>(text), "tier,%i,playerLevel,%i,FTUEStage,%i", Tier(), kTutorialLevel, played + 1);
    CreateConnectionRoom(0, text, kRoomPlayers, roomTtl, emptyTtl);
    return;
  }
  const int32_t count = tvMatch.netMatchCount, fresh = tvMatch.netNewPlayer;
  // A count of 30 passes with fresh at 2 but not at 1. No request is sent here: the slot stays
  // connected, so phase 52 calls NextSearch, which creates the room at attempt 3.
  if ((count <= 20 && fresh > 0) || (count <= 50 && fresh > 1)) {
    st.matchAttempt = 3;  // the next step creates the room
    return;
  }
  LevelText(std::span<char>(text), PlayerLevel());
  JoinRandomConnectionRoom(0, text);
}

// Phase 52 after a failed request.
void NextSearch(MatchNetState& st, int32_t roomTtl, int32_t emptyTtl) {
  // A private match gets a single request; its failure leaves without setting a reason here.
  if (tvMatch.netPrivateMatch != 0) {
    LeaveMatchRoom();
    return;
  }
  char text[512];
  if (st.tournamentMatch) {
    const int32_t n = TournamentHoles();
    if (n > 0 && st.matchAttempt == n) {
      TournamentText(std::span<char>(text), tvMatch.holeList[tvCalc_RandomInt(n)]);
      CreateConnectionRoom(0, text, kRoomPlayers, roomTtl, emptyTtl);
      ++st.matchAttempt;
    } else {
      GiveUp(3);
    }
    return;
  }
  const int32_t level = PlayerLevel();
  // Example at level 3: after the first search at 3 come searches at 2 and then 4, then a room
  // created at 3, then giving up. Level 1 has no lower level, so it goes straight to the search at
  // 2.
  if (st.matchAttempt == 0 && level >= 2) {
    LevelText(std::span<char>(text), level - 1);
    JoinRandomConnectionRoom(0, text);
  } else if (st.matchAttempt <= 1) {
    st.matchAttempt = 1;
    LevelText(std::span<char>(text), level + 1);
    JoinRandomConnectionRoom(0, text);
  } else if (st.matchAttempt <= 3) {
    st.matchAttempt = 3;
    const int32_t hole = st.excludedHoleCount > 0 ? st.excludedHoles[0] : 0;
    int32_t n = tvStr_Format(std::span<char>(text), "tier,%i,playerLevel,%i,excludeholeids,%i", Tier(), level, hole);
    if (RunRatioSuffix() && n >= 0) tvStr_Format(std::span<char>(text).subspan(static_cast<size_t>(n)), ",runRatio,1");
    CreateConnectionRoom(0, text, kRoomPlayers, roomTtl, emptyTtl);
  } else {
    GiveUp(3);
    return;
  }
  ++st.matchAttempt;
}

// Phase 54 joins by this stored name when the match is rejoined.
void KeepRoomName(MatchNetState& st) {
  char name[256];
  GetConnectionRoomName(0, name, sizeof name);
  tvStr_SafeCopy(std::span<char>(st.roomName), name);
}

}  // namespace

// Runs one phase per call, on the slot state read before the switch, so a request made here is
// judged on a later call. Slot states a phase does not name leave it waiting, and phases without a
// case, such as 0 and 10, do nothing.
void PhaseStep(int32_t roomTtl, int32_t emptyTtl) {
  MatchNetState* state = tvMatchNet_State();
  if (!state) return;
  MatchNetState& st = *state;
  const int32_t slot = GetConnectionState(0);
  switch (Phase()) {
    case 20:
      StartConnect(st, nullptr);
      SetPhase(21);
      break;
    case 21:
      if (slot == kSlotConnected) {
        LeaveMatchRoom();
      } else if (slot == kSlotIdle) {
        // Read before the leave, and phase 20 is set after it, so the retry does not depend on
        // what LeaveMatchRoom changes.
        const int32_t wasTcp = st.useTcp;
        LeaveMatchRoom();
        if (!wasTcp) {
          st.useTcp = 1;
          LogTcp("switching to TCP, matching best", 83);
          SetPhase(20);
        }
      }
      break;
    case 50:
      StartConnect(st, tvMatch.netRegion);
      tvMatch.netFailReason = 0;
      tvObj_SetTextC(kSearchText, tvGameText(kSearchingText));
      SetPhase(51);
      break;
    case 51:
      if (slot == kSlotConnected) {
        FirstSearch(st, roomTtl, emptyTtl);
        SetPhase(52);
      } else if (slot == kSlotIdle) {
        DroppedToIdle(st, 1, "switching to TCP, normal", 84, StartMatchmakingOver);
      }
      break;
    case 52:
      if (slot == kSlotInRoom) {
        SetPhase(57);
        KeepRoomName(st);
        tvHandler_CallById(kClanChatCheck);
      } else if (slot == kSlotConnected) {
        // A slot that is connected but not in a room means the last request found none, so the
        // next one is tried.
        NextSearch(st, roomTtl, emptyTtl);
      } else if (slot == kSlotIdle) {
        GiveUp(4);
      }
      break;
    case 53:
      // A slot that is still connected is reused: no new connect, no buffer reset, and the old
      // reason stays.
      if (slot != kSlotConnected) {
        StartConnect(st, st.rejoinRegion[0] ? st.rejoinRegion : tvMatch.netRegion);
        tvMatch.netFailReason = 0;
      }
      SetPhase(54);
      break;
    case 54:
      if (slot == kSlotConnected) {
        char text[512];
        if (tvMatch.netPrivateMatch != 0)
          tvStr_Format(std::span<char>(text), "tier,%i,private,%i", Tier(), tvMatch.netPrivateMatch);
        else
          tvStr_Format(std::span<char>(text), "tier,%i,playerLevel,%i", Tier(), PlayerLevel());
        JoinConnectionRoom(0, st.roomName, text, tvMatch.netRejoinValue + 1);
        SetPhase(55);
      } else if (slot == kSlotIdle) {
        DroppedToIdle(st, 2, "switching to TCP on rejoin", 85, ResetMatchNetPhase);
      }
      break;
    case 55:
      if (slot == kSlotInRoom) {
        SetPhase(57);
        tvHandler_CallById(kClanChatCheck);
        char name[256];
        GetConnectionRoomName(0, name, sizeof name);
        tvStr_SafeCopy(std::span<char>(tvMatch.netPrivateRoom), name);
        // The three keys are stored together, and only for a named room while the global switch is
        // 0. LeaveMatchRoom clears them again.
        if (GlobalInt(kGvNoRejoinRecord) == 0 && name[0] != 0) {
          char actor[16], region[64];
          tvStr_Format(std::span<char>(actor), "%i", ToInt(tvMatchNetValues.localPlayerIndex));
          GetConnectionRegion(0, region, sizeof region);
          Plat_SetStoredString("roomname", name);
          Plat_SetStoredString("roomactor", actor);
          Plat_SetStoredString("roomregion", region);
        }
      } else if (slot == kSlotConnected) {
        // The join failed but the connection holds: the phase ends without a reason, while a room
        // that is gone goes to phase 10 instead.
        SetPhase(0);
      } else if (slot == kSlotRoomGone) {
        SetPhase(10);
      } else if (slot == kSlotIdle) {
        GiveUp(5);
      }
      break;
    case 56:
      // Phase 55 then judges the result just as it does for a join by name.
      RejoinConnectionRoom(0);
      SetPhase(55);
      break;
    case 57:
      // Once in the room, only a full drop to idle ends the phase; other slot states leave it at
      // 57.
      if (slot == kSlotIdle) SetPhase(0);
      break;
    default:
      break;
  }
}

}  // namespace matchnet
