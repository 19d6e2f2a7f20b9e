// The realtime match's network script (843) and the small handlers around it.
#include "Relay/matchnet.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "Relay/connection.h"
#include "Relay/matchnetvalues.h"
#include "Relay/setup.h"
#include "engine/doc.h"
#include "engine/log.h"
#include "engine/pack.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/user.h"
#include "game/match/matchwords.h"
#include "game/match/replay.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotresult.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/state.h"

using namespace matchnet;

namespace {

constexpr float kTick = 0.1f;
constexpr int32_t kEvServer = 64, kEvPlayer = 80, kOutgoing = -1;
// Shots travel as 48 words, keys 110 to 157. The give-up limit is in ticks of kTick, so 40 is
// about four seconds.
constexpr int32_t kShotWords = 48, kGiveUpTicks = 40, kMaxNotices = 64;
constexpr int32_t kReplayDoc = 3;
constexpr size_t kFramesTextBytes = 1u << 20;
constexpr int32_t kFramesSlack = 25000;
// Game texts and objects the script shows.
constexpr int32_t kSearchText = 19090, kFoundText = 89, kNoticeText = 3153, kNoticeFallback = 765;
constexpr int32_t kEndMessage = 33588, kEndTitle = 33586, kEndEmptyText = 90, kEndTitleText = 767;
constexpr int32_t kWaitingPanel = 6131;
// States the script switches.
constexpr int32_t kHoleOverState = 2212, kMatchScreen = 2132, kTimeoutState = 2189, kTooSlowState = 2171,
                  kResumeState = 2204, kHoleIntroState = 2137;
constexpr int32_t kStoreLocalBallRest = kApplyFlightResultToPlayerId, kApplyShotResult = kBuildShotResultSyncId;
constexpr int32_t kClanChatCheck = 936;

int32_t g_source = 0;  // the slot this tick reads: 0, or -1 (the outgoing record) in replay mode

// Int and float fields share int32_t arrays; Bits and Word convert between a float and its stored
// word, passing it through MatchFinite both ways.
float Bits(int32_t w) { return MatchFinite(std::bit_cast<float>(w)); }
int32_t Word(float f) { return std::bit_cast<int32_t>(MatchFinite(f)); }

// In replay mode g_source names the outgoing record, where the event code is ignored, so S64 and
// P80 then read the same fields. In a live match the two events number their keys independently.
int32_t S64(int key) { return GetIncomingEventInt(g_source, kEvServer, key); }
float F64(int key) { return MatchFinite(GetIncomingEventFloat(g_source, kEvServer, key)); }
int32_t P80(int key) { return GetIncomingEventInt(g_source, kEvPlayer, key); }
int32_t ServerPhase() { return ToInt(tvMatchNetValues.serverPhase); }
bool IsLocal(int32_t seat) { return seat == LocalIndex() && seat >= 0; }
// Replay mode is the match's own replay flag (one word for the match states and the sync).
bool Replay(const MatchNetState&) { return tvMatch.replayActive != 0; }

// A key's value as the word it is kept in: a float's bits (finite) or an int.
int32_t KeyWord(int key, bool isFloat) { return isFloat ? Word(F64(key)) : S64(key); }

void Switch(int32_t from, int32_t to) { tvState_SwitchNow(from, to); }

void ShowGameText(int32_t object, int32_t text) { tvObj_SetTextC(object, tvGameText(text)); }

// Returns null for a seat other than 0 or 1, so callers may pass -1 for "no seat" and test the
// result.
MatchProfileRecord* Profile(MatchNetState& st, int32_t seat) {
  return seat == 0 || seat == 1 ? &st.players[seat].profile : nullptr;
}

// ---- Send (event 80) ----

void SendShotFrames() {
  std::vector<char> text(kFramesTextBytes);
  WriteShotPathText(std::span<char>(text.data(), text.size()));
  const int32_t used = tvStr_GetAppendOffset();
  // An offset at or past the buffer size counts as no text, so length never exceeds what the
  // buffer holds.
  const size_t length = used > 0 && static_cast<size_t>(used) < text.size() ? static_cast<size_t>(used) : 0;
  // Data that does not shrink can come out larger than it went in; the slack leaves room for that.
  std::vector<uint8_t> packed(length + kFramesSlack);
  uint64_t size = packed.size();
  if (tvPack_Compress(packed.data(), &size, text.data(), length, kPackMethodZlib, kPackLevelDefault) != 0 || size == 0 ||
      size > packed.size()) {
    tvLog_Printf("match net: the shot frames did not pack (%d bytes)", static_cast<int>(length));
    return;
  }
  // The bytes are copied into the record's pool, so the local buffer may go afterwards. Byte
  // blocks add nothing to the integrity value.
  SetOutgoingEventBytes(70, packed.data(), static_cast<int32_t>(size));
}

// Builds event 80 afresh from the local state. The status is read once, so key 1 and the
// status-dependent keys below it describe the same moment.
void Send(MatchNetState& st) {
  const int32_t seat = LocalIndex();
  const int32_t status = Status();
  BeginOutgoingEvent();
  SetOutgoingEventInt(0, ToInt(tvMatchNetValues.localPlayerIndex));
  SetOutgoingEventInt(1, status);
  SetOutgoingEventInt(2, ToInt(tvMatchNetValues.localDetail));
  const MatchPlayerRecord* local = seat >= 0 ? &tvMatchPlayers[seat] : nullptr;
  SetOutgoingEventInt(3, local ? local->selectedBall : 0);
  // A receiver with a filter set drops events whose value here differs from its own. The value was
  // taken from the server's event in status 101.
  SetOutgoingEventInt(kFilterKey, st.eventFilterValue);
  SetOutgoingEventInt(6, tvMatch.netLocalFlagWord);
  SetOutgoingEventInt(7, ToInt(Plat_GetPlatformCode(0)));
  SetOutgoingEventInt(8, st.opponentKey6or7);
  SetOutgoingEventInt(9, st.opponentKey8or9);
  // One key per seat: seat 0 writes key 80 and seat 1 key 81.
  if (seat >= 0) SetOutgoingEventInt(80 + seat, tvMatch.netPlayerWords[seat]);
  if (status == 107) {
    // The first 48 words of shotData are the local shot. The opponent's received words lie behind
    // them, from index kShotWords.
    SetOutgoingEventIntArray(110, kShotWords, st.shotData);
    Plat_SetStoredString("boughtball", "");
    Plat_SetStoredString("selectedBall", "");
    tvMatch.boughtBall = 0;
    // The send-frames value of the set-up (key 12 or 13) is the player's profile value.
    const MatchProfileRecord* me = Profile(st, seat);
    if (me && me->profileValue != 0) SendShotFrames();
  }
  if (status == 107 || status == 111) SetOutgoingEventInt(64, 0);
  if (status == 105) {
    SetOutgoingEventFloat(35, MatchFinite(st.settings.wind[0]));
    SetOutgoingEventFloat(36, MatchFinite(st.settings.wind[1]));
    // Refreshes the aim block before it is read, so the words sent are this tick's and not those
    // of the last handler call.
    SnapshotLocalAim();
    if (const int32_t* aim = tvHandler_StateAtLeast(realtime::kSnapshotLocalAim, realtime::kAimWords))
      SetOutgoingEventIntArray(170, realtime::kAimWords, aim);
  }
  if (status == 110) {
    // Ties the array to keys 51 to 63, one word for each key, so the index k - 51 in the loop
    // stays inside it.
    static_assert(std::size(MatchValues{}.netShotResult) == 13);
    for (int k = 51; k <= 63; ++k) {
      const int32_t w = tvMatch.netShotResult[k - 51];
      // Keys 54, 58, 62 and 63 travel as ints and the other nine as floats. Key 55, for example,
      // sends word 4 as a float.
      if (k == 54 || k == 58 || k >= 62)
        SetOutgoingEventInt(k, w);
      else
        SetOutgoingEventFloat(k, Bits(w));
    }
  }
  if (status == 111) SetOutgoingEventInt(65, tvMatch.netStatus111Word);
  // Seat 0 writes key 88 and seat 1 key 89; the other side reads the matching key in its own
  // status 113.
  if (status == 113 && seat >= 0) SetOutgoingEventInt(88 + seat, tvMatch.netStatus113Word);
  SetOutgoingEventInt(90, st.players[0].profile.pairTextId);
  SetOutgoingEventInt(91, st.players[0].profile.pairHighest);
  SetOutgoingEventInt(92, st.players[1].profile.pairTextId);
  SetOutgoingEventInt(93, st.players[1].profile.pairHighest);
  // Has to come last: the integrity value is taken over the fields set above and added to the same
  // record.
  SendOutgoingEvent(0, kEvPlayer);
}

// ---- Replay: the recorded opponent's fields become the outgoing record ----

void ReplayFields() {
  // Emptied before the early returns, so a tick without recorded data does not go on reading the
  // fields of the tick before.
  BeginOutgoingEvent();
  const ReplayCursor* cursor = tvReplay_Cursor();
  if (!cursor || cursor->cursor < 0) return;
  const int32_t data = tvDoc_FindChild(kReplayDoc, cursor->cursor, "DataFromClient");
  if (data < 0) return;
  // Carried from child to child: a marker key changes how the keys after it are numbered, so the
  // document order matters.
  int32_t flags = 0;
  for (int32_t c = tvDoc_GetFirstChild(kReplayDoc, data); c >= 0; c = tvDoc_GetNextSibling(kReplayDoc, c)) {
    char name[16];
    if (!tvDoc_GetName(kReplayDoc, c, std::span<char>(name))) continue;
    char* end = nullptr;
    const long raw = std::strtol(name, &end, 10);
    // Takes names that are a whole decimal number from 0 to 255. "12a" leaves *end non-zero and an
    // empty name leaves end at its start; both are skipped.
    if (end == name || *end != 0 || raw < 0 || raw > 255) continue;
    const int32_t key = MatchNet_ReplayKey(static_cast<int32_t>(raw), &flags);
    // Stored as int words. WatchOpponent fetches the aim and the recorded shot through
    // GetIncomingEventWords, which does not look at the field type.
    if (key >= 0) SetOutgoingEventInt(key, tvDoc_GetInt(kReplayDoc, c));
  }
}

// The cursor keeps the playback rule; the end of the stream ends the run, and the match
// flow then stops the replay.
void ReplayAdvance(MatchNetState& st) {
  // While the shot mark is set the cursor stands still, and the same recorded fields are read
  // again. WatchOpponent clears the mark when it ends the turn, and status 104 clears it for a new
  // one.
  if (!st.replayRunning || st.opponentShotMark) return;
  if (!tvReplay_Advance()) st.replayRunning = 0;
}

// ---- Waiting notices ----

void WaitingNotices(const MatchNetState& st) {
  MatchValues& m = tvMatch;
  const int32_t phase = ServerPhase();
  if (m.netEndValue != 0 || phase < 202 || phase == 213 || tvMatchNetValues.opponentPresent == 0.0f) return;
  if (st.serverFlag == 0) {
    if (m.netNoticeCondition)
      m.netNoticeFlags[0] = 1;
    else if (m.netNoticeTimer == 0.0f)
      m.netNoticeFlags[1] = 0;
  } else if (st.waitingCountdown == 0) {
    // The indices 64 - 62 and 71 - 62 pick words 2 and 9 of the set-up. In status 104, when these
    // two add up to 1, the second branch is skipped and both flags keep their values.
    if ((LocalIndex() == m.currentPlayer || m.netTurnCounter < 1) && m.netWaitingWord) {
      m.netNoticeFlags[1] = 0;
    } else if (!(Status() == 104 && st.settings.keys62to76[64 - 62] + st.settings.keys62to76[71 - 62] == 1)) {
      m.netNoticeFlags[1] = 1;
      const int32_t s = Status();
      if (tvObj_IsShown(kWaitingPanel) != 0.0f && (s == 50 || s == 51 || s == 52)) m.netNoticeFlags[0] = 1;
    }
  }
}

// ---- Server-phase overrides; true when the tick ends ----

void ReadHoleEnd(MatchNetState& st, bool floatTimer) {
  st.settings.key20 = S64(20);
  const int32_t tour = S64(21);
  // A row outside the table is ignored and the former one kept, so tourRow stays usable as an
  // index.
  if (tour >= 0 && tour < kTourRows) st.tourRow = tour;
  st.settings.holeId = S64(25);
  for (int k = 190; k <= 194; ++k) st.holeEnd[k - 190] = S64(k);
  // Key 195 is a float in phases 101 and 106 but an int in 109 and 110. The getters raise an error
  // and return 0 for the other type, so the caller has to say which one to expect.
  st.holeEnd[5] = KeyWord(195, floatTimer);
}

// Handles server phases that overrule the normal status flow. A true result makes
// UpdateMatchNetwork return at once, skipping the status step, pair exchange, notice list and
// replay advance.
bool Overrides(MatchNetState& st) {
  MatchValues& m = tvMatch;
  const int32_t phase = ServerPhase();
  const int32_t status = Status();
  if (phase == 255) {
    // End reason 2 means the end is already settled here, so neither the message nor the end
    // values are written over it.
    if (m.netEndReason != 2) {
      char text[512];
      GetIncomingEventText(g_source, kEvServer, 254, text, sizeof text);
      tvObj_SetTextC(kEndMessage, text[0] ? text : tvGameText(kEndEmptyText));
      ShowGameText(kEndTitle, kEndTitleText);
      m.netEndNoticeId = 1790;
      m.netEndValue = -6;
      m.netDisconnected = 1;
    }
    return true;
  }
  if (phase == 107 || phase == 108) {
    if (m.netEndReason != 2) {
      m.netShotClock = 0;
      m.netEndValue = -6;
      m.netEndNoticeId = phase == 107 ? 1801 : 1804;
    }
    return true;
  }
  if ((phase == 106 || phase == 101) && m.netRunning) {
    // Taken once per hole end: setting status 113 sends later ticks to the shorter path below,
    // which returns false so that StatusStep can run its case 113.
    if (status != 113) {
      m.netResultWord = 0;
      ReadHoleEnd(st, true);
      SetStatus(113);
      m.netShotClock = 0;
      m.netHoleOver = 1;
      Switch(0, kHoleOverState);
      return true;
    }
    if (m.netRemainingCount > 0) Switch(0, kHoleOverState);
    return false;
  }
  if ((phase == 110 || phase == 109) && m.netRunning) {
    if (status != 113) {
      ReadHoleEnd(st, false);
      // holeEnd[4] is key 194, just read by ReadHoleEnd, and is compared with the local seat. In
      // phase 109 with key 194 = 0, seat 1 gets end value -6 and notice 1803, while seat 0 goes to
      // the hole-over state without an end value.
      if (LocalIndex() != st.holeEnd[4]) {
        m.netEndValue = -6;
        m.netEndNoticeId = phase == 109 ? 1803 : 1806;
      } else {
        m.netHoleOver = 1;
        Switch(0, kHoleOverState);
        if (phase == 110) {
          m.netEndValue = -6;
          m.netEndNoticeId = 1805;
        }
      }
      return true;
    }
    if (m.netRemainingCount > 0) {
      if (LocalIndex() != st.holeEnd[4]) {
        if (!m.netShownFlag) m.netEndNoticeId = phase == 109 ? 1803 : 1806;
      } else {
        Switch(0, kHoleOverState);
        if (phase == 110 && !m.netShownFlag) m.netEndNoticeId = 1805;
      }
    }
    return false;
  }
  if (phase == 103 && status >= 100) {
    // Saved before the status is replaced, because Resume goes back to it. Status 50 is below 100,
    // so the next tick in phase 103 does not save again.
    m.netPreviousStatus = status;
    SetStatus(50);
  }
  return false;
}

// ---- Status step ----

void RescaleTimer() {
  // Maps 2000..30000 onto 0..30000: 30000 stays 30000, 16000 becomes 15000, and less than 2000
  // turns negative, which status 105 treats as time run out. A live tick reads key 1 anew first,
  // so the scaling does not pile up.
  tvMatchNetValues.serverTimer = (tvMatchNetValues.serverTimer - 2000.0f) * 30000.0f / 28000.0f;
}

// The owner as the server's event has it now; st.turnOwner instead keeps the last value that was 0
// or 1.
int32_t TurnOwner() { return S64(62); }

struct KeySpan {
  int first, last;
  bool isFloat;
};

// The shot set-up of status 103 (keys 60-76, 80-116).
void ReadShotSetup(MatchNetState& st) {
  MatchSettings& s = st.settings;
  s.wind[0] = F64(60);
  s.wind[1] = F64(61);
  // The spans cover keys 62 to 76 without a gap, so no word is left from an earlier shot. The flag
  // has to match the type that was sent, as a mismatch reads as 0.
  static constexpr KeySpan kMiddle[] = {{62, 65, false}, {66, 68, true}, {69, 72, false}, {73, 75, true}, {76, 76, false}};
  for (const KeySpan& k : kMiddle)
    for (int key = k.first; key <= k.last; ++key) s.keys62to76[key - 62] = KeyWord(key, k.isFloat);
  // Fills words 0 to 17 from keys 80 to 97; key 95, an int, lands in word 15.
  static constexpr KeySpan kFirst[] = {{80, 89, true}, {90, 90, false}, {91, 94, true}, {95, 95, false}, {96, 97, true}};
  for (const KeySpan& k : kFirst)
    for (int key = k.first; key <= k.last; ++key) s.firstBlock[key - 80] = KeyWord(key, k.isFloat);
  static constexpr KeySpan kSecond[] = {{100, 101, true}, {102, 105, false}, {106, 108, true},
                                        {109, 112, false}, {113, 115, true}, {116, 116, false}};
  for (const KeySpan& k : kSecond)
    for (int key = k.first; key <= k.last; ++key) s.secondBlock[key - 100] = KeyWord(key, k.isFloat);
  // Word 0 is key 62. Another value than 0 or 1 leaves the former owner, which TurnFromRoom copies
  // as the starter.
  const int32_t owner = s.keys62to76[0];
  if (owner == 0 || owner == 1) st.turnOwner = owner;
}

// The room names the turn's player; the turn's set-up stands that player where the hole
// left its ball (both sides played every shot) with the strokes so far, which the shot
// counts again.
void TurnFromRoom(const MatchNetState& st) {
  tvMatchSetup.starter = st.turnOwner;
  for (int32_t seat = 0; seat < 2; ++seat) {
    MatchSetupEntry& e = tvMatchSetup.players[seat];
    const MatchPlayerRecord& p = tvMatchPlayers[seat];
    for (int k = 0; k < 3; ++k) e.start[k] = MatchFinite(p.position[k]);
    e.holeStrokes = p.holeStrokes + 1;
    e.holed = p.holed;
  }
}

// What the match reads of the set-up: the ids and trophies of the sync record, the room
// players' equipment, balls and clan look texts.
void FillMatchRecords(const MatchNetState& st) {
  for (int32_t seat = 0; seat < 2; ++seat) {
    const MatchProfileRecord& p = st.players[seat].profile;
    tvStr_SafeCopy(std::span<char>(tvMatchSync.playerIds[seat]), p.facebookId);
    // The names the match screens show (the room's set-up replaces the match start's).
    if (p.name[0]) {
      tvStr_SafeCopy(std::span<char>(tvMatchSetup.profiles[seat].name), p.name);
      tvStr_Assign(&tvMatchPlayers[seat].name, p.name);
    }
    tvMatchSync.trophies[seat] = p.totalTrophies;
    tvRoomPlayers[seat].clubSets = tvStr_Text(&p.equipmentText);
    tvRoomPlayers[seat].balls = tvStr_Text(&p.ballsText);
    tvRoomPlayers[seat].look = tvStr_Text(&p.clanLookText);
  }
}

// 846 reads event 64 of the slot written into its block; its set-up code is the room's
// resume code.
void CallSetup(MatchNetState& st) {
  using namespace matchsetup;
  int32_t* w = tvHandler_StateAtLeast(kApplyMatchSetupEvent, kSetupWords);
  // The handler takes its source from this word, so it is written before the call. The records are
  // filled afterwards, from what the profiles hold once the handler has run.
  if (w) w[kSourceSlotWord] = g_source;
  tvHandler_CallById(realtime::kApplyMatchSetupEvent);
  FillMatchRecords(st);
  if (w) tvRoomResume.resumeCode = w[kSetupCodeWord];
}

// Watch the opponent (status 106).
void WatchOpponent(MatchNetState& st) {
  MatchValues& m = tvMatch;
  const bool replay = Replay(st);
  if (ToInt(tvMatchNetValues.opponentStatus) == 105) {
    // Starts as zeros because GetIncomingEventWords does not write when the slot has no event 80
    // yet.
    int32_t words[realtime::kAimWords] = {};
    GetIncomingEventWords(g_source, kEvPlayer, 170, realtime::kAimWords, words);
    // Words 11 and 17 are the two spin values in the layout SnapshotLocalAim writes.
    if (m.netAimFilter && !st.replayRunning) words[11] = words[17] = 0;
    int32_t* target = tvHandler_StateAtLeast(realtime::kApplyOpponentAim, realtime::kAimWords);
    // Amounts to: the server flag is 0 and word 6 or 7 is non-zero. These belong to the target
    // point, so an aim with both at zero leaves the earlier one standing.
    if (target && ((words[6] == 0 && st.serverFlag == 0 && words[7] != 0) || (words[6] != 0 && st.serverFlag == 0)))
      std::memcpy(target, words, sizeof words);
    // In a replay, a changed spin pair with a positive word 11 marks the shot. Stage 3 must have
    // been reached on an earlier tick, since it is set below. The mark stops both the cursor and
    // the aim smoothing.
    if (replay && target && Bits(target[11]) > 0.0f &&
        (target[11] != st.lastAimPair[0] || target[17] != st.lastAimPair[1]) && m.netOpponentStage == 3) {
      st.opponentShotMark = 1;
      st.lastAimPair[0] = target[11];
      st.lastAimPair[1] = target[17];
    }
    // The opponent aims: the match shows it (a received shot, stage 5, waits for its launch).
    if (m.netOpponentStage != 5) m.netOpponentStage = 3;
    tvHandler_CallById(realtime::kApplyOpponentAim);
  } else {
    int32_t shot[kShotWords] = {};
    bool have = false;
    if (ServerPhase() == 209) {
      // Keys 140 to 157 fill words 0 to 17 of the shot; the remaining 30 words stay zero.
      static constexpr KeySpan kShot[] = {{140, 149, true}, {150, 150, false}, {151, 154, true},
                                          {155, 155, false}, {156, 157, true}};
      for (const KeySpan& k : kShot)
        for (int key = k.first; key <= k.last; ++key) shot[key - 140] = KeyWord(key, k.isFloat);
      have = true;
    } else if (replay && ToInt(tvMatchNetValues.opponentStatus) == 107) {
      GetIncomingEventWords(g_source, kEvPlayer, 110, kShotWords, shot);
      have = true;
    }
    // Two zero words at the front mean no shot. The count makes sure a shot is taken once per
    // turn, although the same fields may be read again on later ticks.
    if (have && (shot[0] != 0 || shot[1] != 0) && st.shotReceivedCount == 0) {
      // The opponent's words pass the shot input's own checks before the launch reads them.
      std::memcpy(&st.shotData[kShotWords], shot, sizeof shot);
      std::memcpy(&tvReceivedShot, shot, sizeof shot);
      tvShot_ZeroNonFinite(tvReceivedShot);
      // Copied back after the check, so the kept words and the ones the launch reads are the same.
      std::memcpy(&st.shotData[kShotWords], &tvReceivedShot, sizeof shot);
      st.shotReceivedCount = 1;
      if (replay) st.opponentShotMark = 1;
      m.netOpponentStage = 5;
    }
  }
  // A shot received this tick is set to 1 above and becomes 2 here. Without a hold it reaches 41
  // on its 40th tick and passes kGiveUpTicks. A replay does not count, so it cannot time out this
  // way.
  if (!replay && st.serverFlag == 0 && m.netHoldWord == 0 && st.shotReceivedCount > 0) ++st.shotReceivedCount;
  if (st.giveUp || st.shotReceivedCount > kGiveUpTicks) {
    if (st.shotReceivedCount > kGiveUpTicks) {
      m.netTooSlow = 1;
      Switch(0, kTooSlowState);
    }
    // Clearing all three readies the next turn: a count of 0 accepts a new shot, and a cleared
    // mark lets the replay cursor move again.
    st.opponentShotMark = st.shotReceivedCount = st.giveUp = 0;
    SetStatus(109);
    m.netStatus109Value = 1.0f;
  }
}

void Resume(MatchNetState& st) {
  MatchValues& m = tvMatch;
  const int32_t phase = ServerPhase();
  m.netResumeNotice = 0;
  int32_t resume = m.netPreviousStatus;
  // The one case that returns to 107: the local shot had been sent before the break, but the
  // server is still in phase 207 while the opponent reports 105. A zero from ReplaySentShotData
  // keeps the saved status instead.
  if (st.resumeFlag == 0 && ToInt(tvMatchNetValues.opponentStatus) == 105 && st.keptPreviousStatus == 107 && phase == 207) {
    if (ReplaySentShotData() != 0) {
      resume = 107;
      if (!m.netShownFlag) Switch(kMatchScreen, kTooSlowState);
    }
  }
  SetStatus(resume);
  // Judged by the status being returned to, not by the current one, which the branches below may
  // replace.
  const bool inResumable = resume == 105 || resume == 106 || resume == 107 || resume == 110 || resume == 111;
  if (phase == 212 || phase == 213) {
    SetStatus(111);
    Switch(kMatchScreen, kResumeState);
  } else if (st.resumeFlag) {
    // With resumeFlag set, the server phase chooses the status and the saved one is overruled. In
    // phase 207 the turn's owner goes to 105 and the other player to 106; in phase 208 the owner
    // goes to 111.
    if (phase == 202 || phase == 203) {
      SetStatus(102);
      st.resumeWord = 0;
      Switch(kMatchScreen, kHoleIntroState);
    } else if (phase == 204 || phase == 205) {
      SetStatus(103);
    } else if (phase == 206) {
      SetStatus(104);
    } else if (phase == 210 || phase == 211) {
      SetStatus(111);
    } else if (!IsLocal(st.turnOwner)) {
      SetStatus(106);
    } else if (phase == 208 || phase == 209) {
      SetStatus(111);
    } else {
      SetStatus(105);
    }
    // A zero resumeWord, as phases 202 and 203 leave it, keeps the flag set, so the next Resume
    // chooses by phase again.
    if (st.resumeWord)
      st.resumeFlag = 0;
    else
      Switch(kMatchScreen, kResumeState);
  } else if (phase == 211) {
    SetStatus(111);
    if (!m.netConfirmation) Switch(kMatchScreen, kTimeoutState);
  } else if ((phase >= 204 && phase <= 206) || phase == 209 || phase == 210) {
    if (inResumable) {
      SetStatus(111);
      if (!m.netConfirmation) Switch(kMatchScreen, kResumeState);
    }
  }
  // The current player's two markers shown, the other's hidden.
  for (int32_t seat = 0; seat < 2; ++seat) {
    const MatchPlayerRecord& p = tvMatchPlayers[seat];
    // Compared with the current player, not the local seat, so both sides show the same player's
    // markers.
    const float on = seat == m.currentPlayer ? 1.0f : 0.0f;
    if (p.markerObject > 0) tvObj_Show(p.markerObject, on);
    if (p.shadowObject > 0) tvObj_Show(p.shadowObject, on);
  }
}

void NoticeOrAck(MatchNetState& st) {
  const int32_t kind = S64(158), id = S64(159);
  // The server's event keeps its fields between ticks, so the id is remembered to show a notice
  // once.
  if ((kind == 2 || kind == 3) && id != st.lastNoticeId) {
    st.lastNoticeId = id;
    tvObj_SetTextC(kNoticeText, tvGameText(kNoticeFallback));
  }
  if (st.resultAcknowledged) {
    tvHandler_CallById(kStoreLocalBallRest);
    st.localShotReady = 0;
    st.resultAcknowledged = 0;
    SetStatus(111);
    tvMatchNetValues.localDetail = 0.0f;
    tvObj_SetTextC(kNoticeText, "");
    // Forgets the id, so a notice with the same id can be shown again in a later turn.
    st.lastNoticeId = 0;
  }
}

void TurnEndValues(MatchNetState& st) {
  static constexpr KeySpan kEnd[] = {{170, 172, false}, {173, 175, true}, {176, 178, false},
                                     {179, 181, true}, {182, 182, false}};
  for (const KeySpan& k : kEnd)
    for (int key = k.first; key <= k.last; ++key) st.shotEnd[key - 170] = KeyWord(key, k.isFloat);
  // Word 1 is key 171. When it is non-zero, words 3 to 5, the floats of keys 173 to 175, become
  // the current player's position. These are keys of the server's event, unrelated to the aim
  // words sent from key 170.
  if (st.shotEnd[1] != 0) {
    if (MatchPlayerRecord* p = tvMatch_CurrentRecord())
      for (int i = 0; i < 3; ++i) p->position[i] = Bits(st.shotEnd[3 + i]);
  }
}

// Moves the local status on by comparing it with the server phase read this tick. A new status is
// mostly acted on at the next tick; 50 may run on into 51. Status 50 is also the way back when the
// phase or the turn's owner no longer fits, since it redoes the set-up and leads to Resume.
void StatusStep(MatchNetState& st) {
  MatchValues& m = tvMatch;
  const bool replay = Replay(st);
  if (!replay && Status() >= 103) {
    char list[512];
    GetIncomingEventText(g_source, kEvServer, LocalIndex() == 1 ? 4 : 3, list, sizeof list);
    // A list counts as new when its length differs from the kept one. NoticeList then hands its
    // numbers on, one per tick.
    if (static_cast<int32_t>(std::strlen(list)) != st.noticeList.length) {
      tvStr_Assign(&st.noticeList, list);
      st.noticeChanged = 1;
    }
  }
  const int32_t phase = ServerPhase();
  const int32_t owner = TurnOwner();
  switch (Status()) {
    case 50:
      CallSetup(st);
      // Status 51 is reached here in the same tick or not at all: UpdateMatchNetwork does not call
      // this step while the status already stands at 51.
      if (Status() != 51) break;
      [[fallthrough]];
    case 51:
      tvHandler_CallById(realtime::kSetUpMatchPlayers);
      // The room's set-up (846) disables 847 and stands the players itself; a disabled 847
      // returns at once, so the step goes on as its end would (52, the resume).
      if (Status() == 51) {
        const int32_t* setUp = tvHandler_StateAtLeast(realtime::kSetUpMatchPlayers, 1);
        if (setUp && setUp[0] != 0) SetStatus(52);
      }
      break;
    case 52:
      Resume(st);
      break;
    case 100:
      if (GetConnectionState(0) == kSlotInRoom) {
        SetStatus(101);
        ShowGameText(kSearchText, kFoundText);
      }
      break;
    case 101:
      if (phase == 201) {
        // One reader of the set-up event (846); its status word is this step's.
        CallSetup(st);
        const int32_t filter = S64(kFilterKey);
        st.eventFilterValue = filter;
        // From here the slot drops events whose filter value differs, and Send puts the same value
        // into outgoing events. A replay has no room to filter.
        if (filter != 0 && !replay) SetConnectionEventFilter(0, filter);
        tvHandler_CallById(realtime::kParseMatchBadges);
        SetStatus(102);
      }
      break;
    case 102:
      if (phase == 203) {
        st.settings.key23 = S64(23);
        st.settings.key24 = S64(24);
        st.settings.holeId = S64(25);
        SetStatus(103);
        st.shotWaitTicks = 0;
      }
      break;
    case 103:
      if (phase >= 205 && m.netRunning) {
        // One of these two keys above 0 shows that the shot set-up has come. Both are stored at
        // once because WaitingNotices reads them.
        const int32_t a = S64(64), b = S64(71);
        st.settings.keys62to76[64 - 62] = a;
        st.settings.keys62to76[71 - 62] = b;
        if (a > 0 || b > 0) {
          ReadShotSetup(st);
          // Needs the owner that ReadShotSetup has just stored.
          TurnFromRoom(st);
          SetStatus(104);
        } else if (st.shotWaitTicks++ > 9) {
          // The counter is tested before it is raised, so ten ticks pass with 0 to 9 and the
          // eleventh, seeing 10, starts over from status 50.
          st.shotWaitTicks = 0;
          SetStatus(50);
        }
      }
      break;
    case 104:
      if (phase == 211) {
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      } else if (phase >= 206) {
        m.netStatus111Word = 0;
        if (m.netTurnReady) {
          if (!IsLocal(st.turnOwner)) {
            SetStatus(106);
            // Clears what the last watched turn left; a count above 0 would make WatchOpponent
            // refuse the new shot.
            st.shotReceivedCount = st.giveUp = st.opponentShotMark = 0;
          } else {
            SetStatus(105);
          }
        }
      }
      break;
    case 105:
      RescaleTimer();
      if (phase == 211) {
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      } else if (tvMatchNetValues.serverTimer < 0.0f) {
        // The rescaled timer is negative once the server's value is under 2000, so the local turn
        // ends before the server's clock does.
        if (!m.netTimeoutFlag) Switch(kMatchScreen, kTimeoutState);
      } else if (phase != 213 && IsLocal(owner)) {
        if (st.localShotReady) {
          // The shot that just flew is the one that goes out (keys 110-157).
          std::memcpy(st.shotData, &tvLiveShot, sizeof tvLiveShot);
          SetStatus(107);
          st.localShotReady = 0;
          m.netShotWord = 0;
        }
      } else {
        // The turn is no longer the local player's, or phase 213 has come.
        SetStatus(50);
      }
      break;
    case 106:
      if (phase == 211)
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      else if ((phase != 213 && !IsLocal(owner)) || replay)
        WatchOpponent(st);
      else
        SetStatus(50);
      break;
    case 107:
      RescaleTimer();
      if (phase == 211) {
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      } else if (phase == 208 || phase == 209) {
        tvHandler_CallById(kApplyShotResult);
        SetStatus(110);
      } else if (phase != 213 && IsLocal(owner)) {
        // the shot is on its way
      } else if (!replay) {
        SetStatus(50);
      }
      break;
    case 108:
    case 110:
      if (phase == 211)
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      else
        NoticeOrAck(st);
      break;
    case 109:
      if (phase == 211) {
        tvHandler_CallById(realtime::kStartMatchProfileExchange);
      } else if (st.resultReady) {
        // The flag and the count are cleared as the result is taken, so it is applied once.
        st.resultReady = 0;
        st.shotReceivedCount = 0;
        tvHandler_CallById(kApplyShotResult);
        SetStatus(110);
      }
      break;
    case 111:
      // These phases mean another shot on the same hole; the wait counter starts at 0 so that
      // status 103 gets its full ten ticks.
      if (phase >= 205 && phase <= 207) {
        st.shotWaitTicks = 0;
        SetStatus(103);
        if (m.netStatus111Word) ++m.netRepeatCounter;
      } else if (phase == 212 || phase == 213) {
        TurnEndValues(st);
        SetStatus(112);
      }
      break;
    case 112:
      if (phase == 213) {
        for (int k = 190; k <= 193; ++k) st.holeEnd[k - 190] = S64(k);
        // Read again in phase 213, since TurnEndValues may have run in 212. Key 182 is word 182 -
        // 170 = 12.
        st.shotEnd[12] = S64(182);
        st.holeEnd[4] = S64(194);
        st.holeEnd[5] = KeyWord(195, true);
        SetStatus(113);
      } else if (phase == 203) {
        // Phase 203 is the one status 102 waits for, so the next tick reads the new hole's keys.
        // With netRunning at 0, status 103 then holds until it is set again.
        SetStatus(102);
        m.netRunning = 0;
      }
      break;
    case 113: {
      const int32_t seat = LocalIndex();
      // Picks the other seat. A local index that is neither 0 nor 1 gives -1, for which Profile
      // returns null.
      if (MatchProfileRecord* other = Profile(st, seat == 0 ? 1 : seat == 1 ? 0 : -1))
        other->status113Word = P80(seat == 0 ? 89 : 88);
      m.netFinalWord = S64(196);
      break;
    }
    default:
      break;
  }
}

// ---- Pair exchange and the notice list ----

void TakePair(MatchProfileRecord& p, int keyId, int keyValue) {
  const int32_t id = P80(keyId);
  // The id must name an existing game text; 0 or one past the table leaves the pair unchanged.
  if (id < 1 || id >= tvLocalizedTexts.count) return;
  p.pairTextId = id;
  const int32_t v = P80(keyValue);
  // Keeps the maximum, so a repeated or lower value does no harm: 5 followed by 3 stays 5.
  if (v > p.pairHighest) p.pairHighest = v;
}

void PairExchange(MatchNetState& st) {
  const bool replay = Replay(st);
  if (replay && !st.replayRunning) {
    st.players[0].profile.pairTextId = st.players[1].profile.pairTextId = 0;
    return;
  }
  const int32_t seat = LocalIndex();
  // An event carries both pairs, but a live player takes just the opponent's and keeps its own. A
  // replay takes both from the recording.
  if (seat == 1 || replay) TakePair(st.players[0].profile, 90, 91);
  if (seat == 0 || replay) TakePair(st.players[1].profile, 92, 93);
}

void NoticeList(MatchNetState& st) {
  MatchValues& m = tvMatch;
  if (!st.noticeChanged || m.netNoticeHold != 0) return;
  const char* at = tvStr_Text(&st.noticeList);
  // Walk past the numbers already handed on.
  int32_t index = 0;
  // With "12,7,30" and one number handed on, the walk skips "12," and the parse below reads 7. At
  // the end of the list noticeChanged is cleared, which stops the work until a new list comes.
  while (*at && index < st.noticeHandedOn && index < kMaxNotices) {
    const char* comma = std::strchr(at, ',');
    at = comma ? comma + 1 : at + std::strlen(at);
    ++index;
  }
  if (*at == 0 || index >= kMaxNotices) {
    st.noticeChanged = 0;
    return;
  }
  char* end = nullptr;
  const long n = std::strtol(at, &end, 10);
  // Counted before the value is tested, so a zero or unreadable entry is passed over instead of
  // being read again on the next tick.
  ++st.noticeHandedOn;
  if (n != 0 && n > INT32_MIN && n < INT32_MAX) {
    m.netNotice = 1;
    m.netNoticeNumber = static_cast<int32_t>(n);
  }
}

// ---- The handlers ----

void HandlerEmpty(int32_t id, const void*) { HandlerScope scope(id); }
// Each handler runs its script function inside its handler scope.
template <void (*Body)()>
void Scoped(int32_t id, const void*) {
  HandlerScope scope(id);
  Body();
}

void DefaultsMatchNet(int32_t* block) { reinterpret_cast<MatchNetState*>(block)->spareReplayItem = -1; }

const HandlerDecl kDecls[] = {
    tvHandler_Decl(realtime::kMatchNetEmpty, HandlerEmpty),
    tvHandler_Decl(realtime::kMatchUpdate, Scoped<UpdateMatchNetwork>, realtime::kMatchUpdateWords * 4, DefaultsMatchNet),
    tvHandler_Decl(realtime::kResetMatchBuffers, Scoped<ResetMatchBuffers>),
    tvHandler_Decl(realtime::kStartMatchmakingOver, Scoped<StartMatchmakingOver>),
    tvHandler_Decl(realtime::kResetMatchNetPhase, Scoped<ResetMatchNetPhase>),
    tvHandler_Decl(realtime::kSnapshotLocalAim, Scoped<SnapshotLocalAim>, realtime::kAimWords * 4),
    tvHandler_Decl(realtime::kSmoothOpponentAim, Scoped<SmoothOpponentAim>, realtime::kSmoothFloats * 4),
    tvHandler_Decl(realtime::kLeaveMatchRoom, Scoped<LeaveMatchRoom>),
};
// The handler block is declared with this many bytes and used as a MatchNetState through a cast,
// so a new field in the struct needs kMatchUpdateWords raised too.
static_assert(sizeof(MatchNetState) == realtime::kMatchUpdateWords * 4);

}  // namespace

// Turns a recorded key into the key the live event uses. Key 40 becomes 170 and sets flag 1, after
// which 41 becomes 171. Key 10 sets flag 2 and becomes 110, after which 11 becomes 111. The flags
// must start at 0 for each recorded step and be passed on between keys. A bad key or null flags
// gives -1.
int32_t MatchNet_ReplayKey(int32_t key, int32_t* flags) {
  if (key < 0 || key > 255 || !flags) return -1;
  if (key == 40) {
    *flags |= 1;
    key = 170;
  } else if ((*flags & 1) && key >= 41 && key <= 77) {
    key += 130;
  }
  if (key == 10) *flags |= 2;
  // Runs after the first shift, whose results of 170 and up are outside this range, so a key is
  // not moved twice.
  if ((*flags & 2) && key >= 10 && key <= 58) key += 100;
  return key;
}

namespace {
int32_t g_holdOffFrames = 0;
}  // namespace

void MatchNet_SetHoldOff(int32_t frames) { g_holdOffFrames = frames; }
int32_t MatchNet_HoldOff() { return g_holdOffFrames; }

// Runs once per frame, but does its network work in ticks of kTick. A tick picks the source,
// copies the server's and opponent's fields, sends the local state, steps the connection phase and
// then the match status. The order matters: the later steps read what the earlier ones stored.
void UpdateMatchNetwork() {
  // Before the tick test, so the hold-off counts frames and not ticks. It stops at 0.
  if (g_holdOffFrames > 0) --g_holdOffFrames;
  MatchNetState* state = tvMatchNet_State();
  if (!state) return;
  MatchNetState& st = *state;
  MatchNetValues& v = tvMatchNetValues;
  // Eases in every frame, so the opponent's aim moves smoothly between ticks. It is left out while
  // a replay holds a marked shot.
  if (!(Replay(st) && st.opponentShotMark)) tvHandler_CallById(realtime::kSmoothOpponentAim);
  st.tickAccumulator = MatchFinite(st.tickAccumulator) + MatchFrameTime();
  if (st.tickAccumulator <= kTick) return;
  // Subtracting keeps the remainder: 0.25 leaves 0.15, so the next frame ticks again and no time
  // is lost.
  st.tickAccumulator -= kTick;
  // LeaveMatchRoom asks for this; the slot is closed here, on a later tick, and not inside the
  // leave itself.
  if (st.disconnectRequest) {
    st.disconnectRequest = 0;
    DisconnectConnectionSlot(0);
  }
  int32_t roomTtl = GlobalInt(kGvPlayerTtl);
  if (ToInt(Plat_GetPlatformCode(0)) == 4) roomTtl = 60000;
  // An empty room outlasts a player's place by 5000: platform code 4 gives 60000 and 65000.
  const int32_t emptyTtl = roomTtl + 5000;
  const bool replay = Replay(st);
  // Set before the first field is read, as S64, F64 and P80 all go through it.
  g_source = replay ? kOutgoing : 0;
  const bool inMatch = Phase() >= 57;
  if (inMatch) {
    const int pause = Plat_TakeLongPauseSeconds();
    if (pause > 120) {
      tvMatch.netLongPause = 1;
    } else if (pause > GlobalInt(kGvLongestPause)) {
      SetStatus(50);
      // Leaves the accumulator right at the limit, so the next frame that adds time ticks
      // immediately with status 50.
      st.tickAccumulator = kTick;
      return;
    }
  }
  if (replay) ReplayFields();
  if (inMatch) {
    v.serverPhase = static_cast<float>(S64(0));
    v.serverTimer = F64(1);
    st.serverFlag = S64(2);
    // Seat 1 takes keys 6 and 8, another index 7 and 9. Send returns both values to the server in
    // keys 8 and 9.
    const bool first = LocalIndex() != 1;
    st.opponentKey6or7 = S64(first ? 7 : 6);
    st.opponentKey8or9 = S64(first ? 9 : 8);
    st.key6Word = S64(6);
    const int32_t turn = S64(62);
    // Other values leave the former owner in place.
    if (turn == 0 || turn == 1) {
      st.turnOwner = turn;
      tvMatch.turnPlayer = turn;
    }
  }
  if (inMatch || replay) {
    v.opponentStatus = static_cast<float>(P80(1));
    v.opponentDetail = static_cast<float>(P80(2));
    tvRoomResume.opponentPhase = P80(1);
    tvRoomResume.opponentClockMs = v.serverTimer;
  }
  if (inMatch && LocalIndex() >= 0) {
    tvMatch.realtimeMatch = 1;
    tvMatch.localSeat = LocalIndex();
  }
  WaitingNotices(st);
  if (st.waitingCountdown > 0) --st.waitingCountdown;
  // Sent before the steps below, so the event carries the status this tick began with; a change
  // made below goes out with the next tick.
  if (inMatch && !replay) Send(st);
  PhaseStep(roomTtl, emptyTtl);
  // A replay plays outside any room: its status steps run on the recorded stream alone.
  if (Status() != 51 && (Phase() >= 57 || replay) && Status() > 0) {
    if (Overrides(st)) return;
    if (Phase() == 57 || replay) StatusStep(st);
    PairExchange(st);
    NoticeList(st);
  }
  if (replay) ReplayAdvance(st);
}

void ResetMatchBuffers() {
  MatchNetState* state = tvMatchNet_State();
  if (!state) return;
  MatchNetState& st = *state;
  for (MatchPlayerBlock& b : st.players) {
    MatchProfileRecord& p = b.profile;
    DynString* texts[] = {&p.equipmentText, &p.statsText, &p.ballsText, &p.fourthText, &p.badgesText, &p.clanLookText};
    // Must come before the record is overwritten, which would lose the pointers to the texts'
    // storage.
    for (DynString* t : texts) tvStr_Free(t);
    const int32_t chatId = b.chatId, chatTime = b.chatTime;
    p = MatchProfileRecord{};
    // The chat id and time outlive the reset of the profile.
    b.chatId = chatId;
    b.chatTime = chatTime;
  }
  for (MatchPlayerRecord& r : tvMatchPlayers) tvStr_Assign(&r.name, "");
  tvStr_Free(&st.noticeList);
  st.noticeHandedOn = st.noticeChanged = 0;
  st.resultReady = st.key6Word = st.eventFilterValue = st.waitingCountdown = st.lastNoticeId = 0;
  tvMatch.netNoticeFlags[0] = tvMatch.netNoticeFlags[1] = 0;
  tvMatch.netNotice = tvMatch.netNoticeNumber = 0;
  tvMatch.netRunning = 0;  // no hole runs until the next tee-off
  tvObj_SetTextC(kNoticeText, "");
}

void StartMatchmakingOver() {
  SetPhase(50);
  SetStatus(100);
  tvMatchNetValues.localDetail = 0.0f;
  tvMatch.netRunning = 0;  // a new search: no hole runs yet
  if (MatchNetState* st = tvMatchNet_State()) st->matchAttempt = st->eventFilterValue = 0;
}

void ResetMatchNetPhase() {
  SetPhase(53);
  tvMatchNetValues.localDetail = 0.0f;
  MatchNetState* st = tvMatchNet_State();
  if (st) st->matchAttempt = 0;
  // Statuses up to 100 are not saved, so a second reset while still at 50 keeps the status the
  // match was really in. It has to be read before 50 is set below.
  if (Status() > 100) {
    tvMatch.netPreviousStatus = Status();
    if (st) st->keptPreviousStatus = Status();
  }
  SetStatus(50);
  if (st) st->resumeFlag = 0;
}

// Writes the local aim in the layout the opponent's side reads from keys 170 and up: words 6 to 8
// the target point, 11 and 17 the spin, 16 the ball, 18 and 19 the slot and slot count, then the
// bag. Words it does not set keep their former content.
void SnapshotLocalAim() {
  int32_t* w = tvHandler_StateAtLeast(realtime::kSnapshotLocalAim, realtime::kAimWords);
  if (!w) return;
  for (int i = 0; i < 3; ++i) w[6 + i] = Word(tvAimTarget.geometry.point[i]);
  if (const int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kSpinContainerWords)) {
    w[11] = Word(Bits(spin[hud::kSpinVerticalWord]));
    w[17] = Word(Bits(spin[hud::kSpinSideWord]));
  }
  const int32_t seat = LocalIndex();
  // Without a seat the target and spin are still written; the ball and bag words stay as they
  // were.
  if (seat < 0) return;
  const MatchPlayerRecord& p = tvMatchPlayers[seat];
  w[16] = p.selectedBall;
  w[18] = p.currentSlot;
  w[19] = p.slotCount;
  for (int i = 0; i < kMatchBagSlots; ++i) {
    // Two words per slot: slot 3 fills words 26 and 27.
    w[20 + 2 * i] = p.clubs[i];
    w[21 + 2 * i] = p.levels[i];
  }
}

void SmoothOpponentAim() {
  int32_t* f = tvHandler_StateAtLeast(realtime::kSmoothOpponentAim, realtime::kSmoothFloats);
  const int32_t* t = tvHandler_StateAtLeast(realtime::kApplyOpponentAim, realtime::kAimWords);
  if (!f || !t) return;
  auto ease = [&](int i, int word) {
    const float v = Bits(f[i]);
    // Covers a fifth of the remaining distance per frame: from 10 towards 20 it gives 12, then
    // 13.6.
    f[i] = Word(v + (Bits(t[word]) - v) * 0.2f);
  };
  // Pairs of smoothed index and aim word; {6, 11} and {7, 17} are the spin values. Indices 8 to 10
  // are missing here because the target point, words 6 to 8, is followed with a dead zone below.
  static constexpr int kEased[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 11}, {7, 17}, {11, 14}, {12, 13}};
  for (const auto& e : kEased) ease(e[0], e[1]);
  for (int i = 8; i <= 10; ++i) f[i] = Word(FollowWithDeadZone(Bits(f[i]), Bits(t[i - 2]), 0.2f, 0.01f));
}

void LeaveMatchRoom() {
  // The filter belongs to the room being left; kept, it would drop the next room's events, whose
  // value differs.
  SetConnectionEventFilter(0, 0);
  LeaveConnectionRoom(0);
  MatchNetValues& v = tvMatchNetValues;
  // A replay keeps its play mode: it plays without a room, and the leave after the login's
  // look for one may come once it has started.
  if (tvMatch.replayActive == 0) v.localStatus = 0.0f;
  v.netPhase = v.opponentStatus = v.serverPhase = 0.0f;
  Plat_SetStoredString("roomname", "");
  Plat_SetStoredString("roomactor", "");
  Plat_SetStoredString("roomregion", "");
  if (MatchNetState* st = tvMatchNet_State()) {
    st->key6Word = st->eventFilterValue = st->useTcp = 0;
    // Starting again from zero puts at least a full tick between leaving the room and the
    // disconnect asked for below.
    st->tickAccumulator = 0.0f;
    st->disconnectRequest = 1;
  }
  tvHandler_CallById(kClanChatCheck);
}

const HandlerDecl* MatchNet_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kDecls / sizeof kDecls[0]);
  return kDecls;
}
