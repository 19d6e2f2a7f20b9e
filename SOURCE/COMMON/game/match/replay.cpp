// Stored shots played again: the three packed texts of a shot row decoded into the spare
// equipment rows and the message stream, the cursor the match sync plays from, the shot
// spans, and the stop and restart of playback.
#include "game/match/replay.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/pack.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/holesetup.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/match/friendmatch.h"
#include "game/match/leave.h"
#include "game/match/matchdecls.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "gui/ids.h"
#include "gui/state.h"

namespace {

constexpr int32_t kClubDoc = 2, kStreamDoc = 3;
constexpr int32_t kNoDataCode = 444, kBadDataCode = 445;
// An unpacked text may be this long; longer ones are refused as bad data.
constexpr uint32_t kMaxUnpacked = 8u << 20;
constexpr int32_t kMaxItems = 100000;
constexpr char kWrapHead[] = "{shotdata:";
constexpr uint32_t kWrapRoom = 40;
constexpr int32_t kGvSpanSeconds = 157, kGvSpanMode = 158;
constexpr int32_t kShotDistanceLimit = 50;
// Match-phase codes of the recorded messages.
constexpr int32_t kCodeAim = 105, kCodeShot = 107, kCodeAfterShot = 111;
constexpr int32_t kReturnMode = 2;  // the match flow's mode word (972's word 0) that returns on failure
// The login state's user id text (1008, word 12, 256 bytes) for the remote log lines.
constexpr int32_t kLoginState = 1008, kUserIdWord = 12, kUserIdBytes = 256;

const char* ReplayUserId() {
  const int32_t* w = tvHandler_StateAtLeast(kLoginState, kUserIdWord + kUserIdBytes / 4);
  if (!w) return "0";
  const char* text = reinterpret_cast<const char*>(w + kUserIdWord);
  return memchr(text, 0, kUserIdBytes) ? text : "0";
}

void RemoteLog(const char* text, int32_t code) {
  tvLog_Printf("replay: %s", text);
  Plat_LogRemote(text, 0, ReplayUserId(), code);
}

// A block freed on every way out unless taken.
struct OwnedBlock {
  char* data = nullptr;
  uint32_t length = 0;  // the text's length (a zero follows it)
  OwnedBlock() = default;
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  ~OwnedBlock() { Reset(); }
  void Reset() {
    if (data) tvBlk_Free(data);
    data = nullptr;
    length = 0;
  }
  bool Alloc(uint32_t bytes) {
    Reset();
    data = static_cast<char*>(tvBlk_Alloc(bytes));
    return data != nullptr;
  }
};

// Which bytes the Base64 alphabet holds (padding aside).
struct Base64Alphabet {
  bool in[256] = {};
  constexpr Base64Alphabet() {
    for (int c = 'A'; c <= 'Z'; ++c) in[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) in[c] = true;
    for (int c = '0'; c <= '9'; ++c) in[c] = true;
    in[static_cast<unsigned char>('+')] = in[static_cast<unsigned char>('/')] = true;
  }
};
constexpr Base64Alphabet kBase64;

// Standard padded Base64: the engine's decoder reads any other character as 0, so the
// text is checked first.
bool Base64Valid(const char* text, int32_t length) {
  if (length <= 0 || length % 4 != 0) return false;
  int32_t padding = 0;
  while (padding < 2 && text[length - 1 - padding] == '=') ++padding;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  bool ok = true;
  for (int32_t i = 0; i < length - padding; ++i) ok &= kBase64.in[p[i]];
  return ok;
}

// A packed text (Base64 of a compressed block) unpacked into a block of its length + room
// bytes, the text at offset head and a zero after it; the Base64 block is freed on the way
// out. False on any failure, out then empty.
bool Unpack(const DynString* packed, OwnedBlock& out, const char* what, uint32_t head = 0, uint32_t room = 1) {
  out.Reset();
  const char* text = tvStr_Text(packed);
  const int32_t length = tvStr_Length(packed);
  if (!text || !Base64Valid(text, length)) {
    tvLog_Printf("replay: %s is not Base64", what);
    return false;
  }
  const uint32_t decodedCapacity = static_cast<uint32_t>(length / 4) * 3;
  if (decodedCapacity > kMaxUnpacked) {
    tvLog_Printf("replay: %s is %d characters, too long", what, length);
    return false;
  }
  OwnedBlock raw;
  if (!raw.Alloc(decodedCapacity + 1)) return false;
  int32_t decoded = static_cast<int32_t>(decodedCapacity);
  if (tvStr_Base64Decode(reinterpret_cast<uint8_t*>(raw.data), text, &decoded, length) != 0 || decoded <= 0) {
    tvLog_Printf("replay: %s does not decode", what);
    return false;
  }
  // Unpacked into scratch as large as any text may be (its pages are touched only as far
  // as the text goes), then into a block of the text's own size.
  MemScratch scratch;
  void* full = tvMem_AllocUnfilled(tvMem_MainPool(), kMaxUnpacked + 1);
  if (!full) return false;
  uint64_t size = kMaxUnpacked;
  const int32_t status = tvPack_Decompress(full, &size, raw.data, static_cast<uint32_t>(decoded));
  if (status != kPackOk || size > kMaxUnpacked) {
    tvMem_Free(full);
    if (status == kPackBufError)
      tvLog_Printf("replay: %s unpacks past %u bytes", what, kMaxUnpacked);
    else
      tvLog_Printf("replay: %s does not unpack (%d)", what, status);
    return false;
  }
  const bool fits = out.Alloc(static_cast<uint32_t>(size) + head + room);
  if (fits) {
    memcpy(out.data + head, full, size);
    out.length = static_cast<uint32_t>(size);
    out.data[head + out.length] = 0;
  }
  tvMem_Free(full);
  return fits;
}

// ---- Spare rows ----

// Reads the "SecondaryAttributes" items of document slot 2 into the spare rows that the
// three references name, the first of them at SecondaryAttribute count + firstK. An item
// whose id no reference holds, or that finds no spare row of this club or ball left, is
// dropped and leaves the references as they were: only spare rows are written.
void ReadSpareAttributes(int32_t list, int32_t* refs, int32_t firstK) {
  auto& table = tvGameData.secondaryAttributes;
  const int64_t spareLow = static_cast<int64_t>(table.count) + firstK, spareHigh = spareLow + 2;
  int64_t k = firstK;
  for (int32_t item = tvDoc_GetFirstChild(kClubDoc, list); item >= 0; item = tvDoc_GetNextSibling(kClubDoc, item)) {
    const int32_t id = tvDoc_GetChildInt(kClubDoc, item, "id");
    if (id == 0) continue;
    const int64_t target = static_cast<int64_t>(table.count) + k++;
    // A reference that matched takes the spare row, and the later ones are tested against it.
    bool hit[3] = {};
    int64_t current = id;
    for (int32_t r = 0; r < 3; ++r)
      if (current == refs[r]) {
        hit[r] = true;
        current = target;
      }
    if (!hit[0] && !hit[1] && !hit[2]) {
      tvLog_Printf("replay: secondary attribute %d is not one of the spare row's, dropped", id);
      continue;
    }
    if (target < spareLow || target > spareHigh || target >= static_cast<int64_t>(table.rows.size())) {
      tvLog_Printf("replay: secondary attribute %d has no spare row left, dropped", id);
      continue;
    }
    for (int32_t r = 0; r < 3; ++r)
      if (hit[r]) refs[r] = static_cast<int32_t>(target);
    ReadSecondaryAttributeRow(static_cast<int32_t>(target), item, kClubDoc);
  }
}

void InstallClub(OwnedBlock& text) {
  if (!text.data) return;
  if (!tvDoc_LoadInPlace(kClubDoc, text.data, text.length)) {
    tvLog_Printf("replay: the club data does not parse");
    tvDoc_Close(kClubDoc);
    return;
  }
  auto& clubs = tvGameData.clubData;
  const bool hasSpare = clubs.count >= 0 && clubs.count < static_cast<int32_t>(clubs.rows.size());
  ClubDataRow* spare = hasSpare ? &clubs.rows[static_cast<size_t>(clubs.count)] : nullptr;
  const int32_t club = tvDoc_FindChild(kClubDoc, 0, "ClubData");
  if (!spare) {
    tvLog_Printf("replay: the ClubData table has no spare row");
  } else {
    if (club >= 0) ReadClubDataRow(clubs.count, club, kClubDoc);
    const int32_t list = tvDoc_FindChild(kClubDoc, 0, "SecondaryAttributes");
    if (list >= 0) ReadSpareAttributes(list, spare->secondaryAttributes, 0);
  }
  tvDoc_Close(kClubDoc);
}

void InstallBall(OwnedBlock& text) {
  if (!tvDoc_LoadInPlace(kClubDoc, text.data, text.length)) {
    tvLog_Printf("replay: the ball data does not parse");
    tvDoc_Close(kClubDoc);
    return;
  }
  auto& balls = tvGameData.balls;
  const bool hasSpare = balls.count >= 0 && balls.count < static_cast<int32_t>(balls.rows.size());
  BallRow* spare = hasSpare ? &balls.rows[static_cast<size_t>(balls.count)] : nullptr;
  if (!spare) {
    tvLog_Printf("replay: the Ball table has no spare row");
    tvDoc_Close(kClubDoc);
    return;
  }
  const int32_t set = tvDoc_FindChild(kClubDoc, 0, "BallSet");
  if (set >= 0) {
    const int32_t id = tvDoc_GetChildInt(kClubDoc, set, "id");
    if (id >= 1 && id < balls.count) {
      const BallRow& from = balls.rows[static_cast<size_t>(id)];
      spare->textId = from.textId;
      std::copy(std::begin(from.secondaryAttributes), std::end(from.secondaryAttributes), spare->secondaryAttributes);
      tvStr_AssignStr(&spare->description, &from.description);
      tvStr_AssignStr(&spare->modelPath, &from.modelPath);
      tvStr_AssignStr(&spare->icon, &from.icon);
      tvStr_AssignStr(&spare->textureId, &from.textureId);
    } else {
      tvLog_Printf("replay: ball set %d is not in the Ball table", id);
    }
  }
  const int32_t list = tvDoc_FindChild(kClubDoc, 0, "SecondaryAttributes");
  if (list >= 0) ReadSpareAttributes(list, spare->secondaryAttributes, 3);
  tvDoc_Close(kClubDoc);
}

// ---- The message stream (document slot 3) ----

int32_t Data(int32_t item) { return tvDoc_FindChild(kStreamDoc, item, "DataFromClient"); }
int32_t Key(int32_t data, const char* key) { return data >= 0 ? tvDoc_GetChildInt(kStreamDoc, data, key) : 0; }
int32_t Code(int32_t item) { return Key(Data(item), "1"); }
int32_t Sequence(int32_t item) { return tvDoc_GetChildInt(kStreamDoc, item, "Sequence"); }
int32_t SequenceNode(int32_t item) { return tvDoc_FindChild(kStreamDoc, item, "Sequence"); }
int32_t Next(int32_t item) { return tvDoc_GetNextSibling(kStreamDoc, item); }
int32_t ItemOfNode(int32_t node) { return node > 0 ? tvDoc_GetParent(kStreamDoc, node) : -1; }

int32_t ShotNumber(int32_t data) {
  const int32_t n = Key(data, "49");
  return n != 0 ? n : Key(data, "179");
}

// Three keys holding float bit patterns, the fallback keys when all three are 0.
void ReadBits(int32_t data, const char* const keys[3], const char* const fallback[3], float out[3]) {
  int32_t w[3];
  for (int i = 0; i < 3; ++i) w[i] = Key(data, keys[i]);
  if (w[0] == 0 && w[1] == 0 && w[2] == 0)
    for (int i = 0; i < 3; ++i) w[i] = Key(data, fallback[i]);
  for (int i = 0; i < 3; ++i) out[i] = MatchFinite(std::bit_cast<float>(w[i]));
}

// Every item has a "Sequence" that grows, and there are not too many of them.
bool StreamSound(int32_t list) {
  int32_t count = 0;
  bool first = true;
  int32_t previous = 0;
  for (int32_t item = tvDoc_GetFirstChild(kStreamDoc, list); item >= 0; item = Next(item)) {
    if (++count > kMaxItems) {
      tvLog_Printf("replay: more than %d recorded items", kMaxItems);
      return false;
    }
    if (SequenceNode(item) < 0) {
      tvLog_Printf("replay: item %d has no Sequence", count);
      return false;
    }
    const int32_t s = Sequence(item);
    if (!first && s <= previous) {
      tvLog_Printf("replay: Sequence %d after %d does not grow", s, previous);
      return false;
    }
    first = false;
    previous = s;
  }
  return count > 0;
}

bool StartShotNumber(int32_t n, bool spanMode) {
  return n == 4 || n == 5 || (spanMode && (n == 1 || n == 6 || n == 7));
}

// The anchors, the start and shot items and the spans (false: nothing to play).
bool PrepareCursor(ReplayCursor& c, int32_t list, float wind[2]) {
  const bool spanMode = c.spanMode != 0;
  const int32_t first = tvDoc_GetFirstChild(kStreamDoc, list);
  c.cursor = first;
  std::fill(std::begin(c.firstAnchor), std::end(c.firstAnchor), 0);
  std::fill(std::begin(c.lastAnchor), std::end(c.lastAnchor), 0);
  c.span = c.savedSpan = 0;
  c.startItem = -1;
  // Only a start at an aiming message reads these: none of an earlier replay's stays.
  std::fill(std::begin(c.shotValues), std::end(c.shotValues), 0.0f);
  // Spans: the first and last aiming message of each shot number, up to shot 4.
  int32_t lastCode = 0, previousShot = 0;
  for (int32_t item = first; item >= 0; item = Next(item)) {
    const int32_t data = Data(item);
    if (data >= 0) lastCode = Key(data, "1");
    if (data < 0 || lastCode != kCodeAim) continue;
    const int32_t n = ShotNumber(data);
    if (n < 1 || n > kReplayShots) {
      tvLog_Printf("replay: shot number %d skipped", n);
      continue;
    }
    if (n != previousShot) c.firstAnchor[n - 1] = SequenceNode(item);
    c.lastAnchor[n - 1] = SequenceNode(item);
    previousShot = n;
    if (n == 4) break;
  }
  // The start point.
  int32_t start = -1, before = -1, startCode = 0;
  for (int32_t item = first, previous = -1; item >= 0; previous = item, item = Next(item)) {
    const int32_t data = Data(item);
    if (data < 0) {
      if (lastCode != kCodeAfterShot && lastCode != 0) {
        start = item, before = previous, startCode = 0;
        break;
      }
      continue;
    }
    const int32_t code = Key(data, "1");
    if (code == kCodeAim) {
      if (StartShotNumber(ShotNumber(data), spanMode)) {
        start = item, before = previous, startCode = code;
        break;
      }
      lastCode = kCodeAfterShot;
      continue;
    }
    if (code != kCodeAfterShot && code != 0) {
      start = item, before = previous, startCode = code;
      break;
    }
    lastCode = code;
  }
  if (start < 0) {
    tvLog_Printf("replay: no start point in the recorded messages");
    return false;
  }
  c.startItem = before >= 0 ? before : start;
  c.runningSequence = c.startSequence = Sequence(c.startItem);
  wind[0] = wind[1] = 0.0f;
  if (startCode == kCodeAim) {
    const int32_t data = Data(c.startItem);
    wind[0] = MatchFinite(data >= 0 ? tvDoc_GetChildFloat(kStreamDoc, data, "35") : 0.0f);
    wind[1] = MatchFinite(data >= 0 ? tvDoc_GetChildFloat(kStreamDoc, data, "36") : 0.0f);
    static const char* const keys[3] = {"46", "47", "48"};
    static const char* const fallback[3] = {"176", "177", "178"};
    ReadBits(data, keys, fallback, c.shotValues);
  }
  // The shot.
  int32_t shot = -1;
  for (int32_t item = start; item >= 0; item = Next(item))
    if (Code(item) == kCodeShot) {
      shot = item;
      break;
    }
  if (shot < 0) {
    tvLog_Printf("replay: no shot after the start point");
    return false;
  }
  static const char* const ballKeys[3] = {"13", "14", "15"};
  static const char* const ballFallback[3] = {"113", "114", "115"};
  ReadBits(Data(shot), ballKeys, ballFallback, c.ballStart);
  // Sequences are another client's numbers: their differences are taken in 64 bits.
  const int64_t shotSequence = Sequence(shot);
  int64_t distance = shotSequence - c.startSequence;
  bool moved = false;
  if (distance > kShotDistanceLimit) {
    for (int32_t item = first; item >= 0; item = Next(item))
      if (Sequence(item) >= shotSequence - kShotDistanceLimit) {
        c.startItem = item;
        break;
      }
    c.runningSequence = c.startSequence = Sequence(c.startItem);
    distance = shotSequence - c.startSequence;
    moved = true;
  }
  // The shot item itself is at most the limit on, so the distance fits its word.
  c.shotDistance = static_cast<int32_t>(std::clamp<int64_t>(distance, INT32_MIN, INT32_MAX));
  if (!spanMode) return true;
  // Span mode: the sixth span no longer than the span limit, the first span that exists.
  const int64_t limit = 10 * static_cast<int64_t>(c.spanLimit);
  if (c.firstAnchor[5] > 0 && c.lastAnchor[5] > 0) {
    const int64_t f = tvDoc_GetInt(kStreamDoc, c.lastAnchor[5]);
    const int64_t g = tvDoc_GetInt(kStreamDoc, c.firstAnchor[5]);
    if (f - g > limit)
      for (int32_t item = ItemOfNode(c.firstAnchor[5]); item >= 0; item = Next(item))
        if (Sequence(item) >= f - limit) {
          c.firstAnchor[5] = SequenceNode(item);
          break;
        }
  }
  if (c.firstAnchor[0] == 0) {
    int32_t best = -1;
    for (int32_t i = 0; i < kReplayShots; ++i)
      if (c.firstAnchor[i] != 0 && (best < 0 || c.firstAnchor[i] < c.firstAnchor[best])) best = i;
    if (best >= 0) c.span = c.savedSpan = best;
  }
  if (moved) c.cursor = c.startItem;
  if (c.firstAnchor[c.span] > 0) c.runningSequence = c.startSequence = tvDoc_GetInt(kStreamDoc, c.firstAnchor[c.span]);
  return true;
}

// The match flow goes back to the screen the replay started from when a replay cannot
// play (the state running now is the frame's main state, no screen).
void ReturnToMatchFlow() {
  if (MatchWord(kFriendMatchState, 0) == kReturnMode) LeaveMatchTo(tvReplay_ReturnScreen());
}

float GlobalOr0(int32_t id) {
  float v = 0.0f;
  return tvGlobalValue_Find(id, &v) ? MatchFinite(v) : 0.0f;
}

int32_t GlobalInt(int32_t id) {
  const float v = GlobalOr0(id);
  return v > -2.0e9f && v < 2.0e9f ? static_cast<int32_t>(v) : 0;
}

void SetUpPlayers(const ShotRow& row) {
  MatchNetState* net = tvMatchNet_State();
  for (int32_t p = 0; p < 2; ++p) {
    const ShotPlayer& from = row.players[p];
    tvStr_AssignStr(&tvMatchPlayers[p].name, &from.name);
    if (!net) continue;
    MatchProfileRecord& to = net->players[p].profile;
    tvStr_AssignStr(&to.clanLookText, &from.clanInfo);
    tvStr_AssignStr(&to.badgesText, &from.badgesInformation);
    to.divisionId = from.league;
    to.totalTrophies = from.level;
    tvStr_SafeCopy(to.facebookId, tvStr_Text(&from.facebookId));
    tvStr_SafeCopy(to.name, tvStr_Text(&from.name));
  }
}

bool TierIsTournamentTour(int32_t tier) {
  const auto& t = tvTours.tournaments;
  for (int32_t i = 1; i < t.count && i < static_cast<int32_t>(t.rows.size()); ++i)
    if (t.rows[static_cast<size_t>(i)].tour == tier) return true;
  return false;
}

void SetUpMatch(const ShotRow& row, const float wind[2]) {
  MatchNetValues& v = tvMatchNetValues;
  v.localStatus = kReplayPlayMode;
  v.localDetail = 0.0f;
  tvMatch.runFactor = 1.0f;
  SetWindDirection(wind[0], wind[1]);
  MatchValues& m = tvMatch;
  m.replayActive = 1;
  if (MatchNetState* net = tvMatchNet_State()) net->replayRunning = 1;
  tvMatchSetup.word0 = 2;
  int32_t mode = row.gameMode;
  if (mode == 0 && TierIsTournamentTour(row.tierId)) mode = shotglobals::kTournamentKind;
  MatchSetWord(shotglobals::kBlock, shotglobals::kKind, mode);
  MatchSetWord(shotglobals::kBlock, shotglobals::kTour, row.tierId);
  MatchSetWord(shotglobals::kBlock, shotglobals::kHole, row.holeId);
  m.tour = row.tierId >= 0 && row.tierId < kTourRows ? row.tierId : 0;
  m.holeId = row.holeId;
  const bool loaded = tvHoleScene.holeIndex > 0 && tvHoleScene.holeIndex == row.holeId;
  tvState_RequestSwitch(0, loaded ? matchid::kTeeOff : matchid::kHoleLoad);
}

void RunLoad(int32_t id, const void*) {
  HandlerScope scope(id);
  if (const ReplayCursor* c = tvReplay_Cursor()) LoadReplayShotData(c->row);
}
void RunFindSpan(int32_t id, const void*) { HandlerScope scope(id); }
void RunStop(int32_t id, const void*) {
  HandlerScope scope(id);
  StopReplayPlayback();
}
void RunRestart(int32_t id, const void*) {
  HandlerScope scope(id);
  RestartReplayPlayback();
}

void CursorDefaults(int32_t* block) {
  auto* c = reinterpret_cast<ReplayCursor*>(block);
  c->cursor = -1;
  c->startItem = -1;
}

}  // namespace

int32_t tvReplay_ReturnScreen() {
  const int32_t kept = MatchWord(kReplayShareScreen, kReplayShareLeaveWord);
  if (kept > 0) return kept;
  const StateRecord* front = tvState_Record(kFrontEndStateId);
  return front && front->current > 0 ? front->current : kLeaveHomeScreen;
}

ReplayCursor* tvReplay_Cursor() {
  return reinterpret_cast<ReplayCursor*>(tvHandler_StateAtLeast(replayid::kLoad, sizeof(ReplayCursor) / 4));
}

// Status 106 also watches a live opponent, and the match sync moves a replay's status on:
// the replay flag alone says a replay plays.
bool tvReplay_Playing() { return tvMatch.replayActive != 0; }

bool tvReplay_Loaded() {
  const ReplayCursor* c = tvReplay_Cursor();
  return c && c->cursor >= 0;
}

void StopReplayPlayback() {
  HandlerScope scope(replayid::kStop);
  ReplayCursor* c = tvReplay_Cursor();
  if (c) c->cursor = -1;
  tvDoc_Close(kStreamDoc);
  if (c && c->textBlock != 0) {
    if (void* block = tvBlk_OfHandle(c->textBlock)) tvBlk_Free(block);
    c->textBlock = 0;
  }
  // Only a replay's play mode goes, whatever status the sync has moved it to: a live match
  // keeps its phase.
  if (tvReplay_Playing()) {
    tvMatchNetValues.localStatus = 0.0f;
    tvMatchNetValues.localDetail = 0.0f;
  }
  tvMatch.replayActive = 0;
  if (MatchNetState* net = tvMatchNet_State()) net->replayRunning = 0;
}

void RestartReplayPlayback() {
  HandlerScope scope(replayid::kRestart);
  ReplayCursor* c = tvReplay_Cursor();
  if (!c || c->textBlock == 0 || c->startItem < 0) {
    tvLog_Printf("replay: nothing loaded to restart");
    return;
  }
  tvMatchNetValues.localStatus = kReplayPlayMode;
  c->cursor = c->startItem;
  c->runningSequence = c->startSequence;
  c->span = c->savedSpan >= 0 && c->savedSpan < kReplayShots ? c->savedSpan : 0;
  tvMatch.replayActive = 1;
  if (MatchNetState* net = tvMatchNet_State()) net->replayRunning = 1;
}

int32_t FindReplayShotSpan(int32_t anchor) {
  HandlerScope scope(replayid::kFindSpan);
  const ReplayCursor* c = tvReplay_Cursor();
  if (!c) return -1;
  for (int32_t i = 0; i < kReplayShots; ++i)
    if (c->firstAnchor[i] != 0 && c->firstAnchor[i] <= anchor && anchor <= c->lastAnchor[i]) return i;
  const int32_t current = c->span >= 0 && c->span < kReplayShots ? c->span : 0;
  if (anchor < c->lastAnchor[current]) return c->firstAnchor[3] == 3 && c->firstAnchor[3] <= anchor ? 3 : -1;
  for (int32_t j = kReplayShots - 1; j >= 0; --j)
    if (j != current && c->firstAnchor[j] != 0 && c->firstAnchor[j] >= anchor) return j;
  return 0;
}

bool tvReplay_Advance() {
  ReplayCursor* c = tvReplay_Cursor();
  if (!c || c->cursor < 0 || tvDoc_NodeCount(kStreamDoc) <= c->cursor) return false;
  c->runningSequence = c->runningSequence < INT32_MAX ? c->runningSequence + 1 : c->runningSequence;
  if (c->spanMode != 0 && c->span >= 0 && c->span < kReplayShots && c->span != 3 &&
      c->lastAnchor[c->span] > 0 && SequenceNode(c->cursor) == c->lastAnchor[c->span]) {
    // The anchor after the span's end: the next item's "Sequence" node. A span that does not
    // lie ahead (the one playing, or one already played) would loop, so the stream then
    // runs on.
    const int32_t after = Next(c->cursor);
    const int32_t next = FindReplayShotSpan(after >= 0 ? SequenceNode(after) : c->cursor + 1);
    if (next >= 0 && next < kReplayShots && next != c->span && c->firstAnchor[next] > 0 &&
        tvDoc_GetInt(kStreamDoc, c->firstAnchor[next]) > Sequence(c->cursor)) {
      c->span = next;
      c->cursor = ItemOfNode(c->firstAnchor[next]);
      if (next == 3) c->runningSequence = tvDoc_GetInt(kStreamDoc, c->firstAnchor[next]);
      return c->cursor >= 0;
    }
  }
  const int32_t next = Next(c->cursor);
  if (next < 0) return false;
  if (c->runningSequence >= Sequence(next)) c->cursor = next;
  return true;
}

void LoadReplayShotData(int32_t row) {
  HandlerScope scope(replayid::kLoad);
  ReplayCursor* c = tvReplay_Cursor();
  if (!c) {
    tvLog_Printf("replay: no cursor block");
    return;
  }
  if (!tvUser.shots || row < 0 || row >= tvUser.shotCapacity) {
    tvLog_Printf("replay: no shot row %d", row);
    return;
  }
  const ShotRow& shot = tvUser.shots[row];
  // Every text is decoded before anything changes.
  OwnedBlock club, ball, data;
  if (tvStr_Length(&shot.clubsInformation) > 0 && !Unpack(&shot.clubsInformation, club, "ClubsInformation")) {
    RemoteLog("Failed to uncompress data for replay", kBadDataCode);
    ReturnToMatchFlow();
    return;
  }
  if (tvStr_Length(&shot.ballsInformation) <= 0) {
    RemoteLog("No data provided for replay", kNoDataCode);
    return;
  }
  if (!Unpack(&shot.ballsInformation, ball, "BallsInformation")) {
    RemoteLog("Failed to uncompress data for replay", kBadDataCode);
    ReturnToMatchFlow();
    return;
  }
  if (tvStr_Length(&shot.data) <= 0) {
    tvLog_Printf("replay: shot row %d has no recorded messages", row);
    ReturnToMatchFlow();
    return;
  }
  const uint32_t wrapHead = sizeof kWrapHead - 1;
  if (!Unpack(&shot.data, data, "Data", wrapHead, kWrapRoom - wrapHead)) {
    RemoteLog("Failed to uncompress data for replay", kBadDataCode);
    ReturnToMatchFlow();
    return;
  }
  // The previous replay goes with its block.
  StopReplayPlayback();
  // The messages are wrapped in place: {shotdata:[...]} in a block of their length + 40.
  memcpy(data.data, kWrapHead, wrapHead);
  data.data[wrapHead + data.length] = '}';
  data.data[wrapHead + data.length + 1] = 0;
  const uint32_t wrappedLength = wrapHead + data.length + 1;
  char* wrapped = data.data;
  data.data = nullptr;  // the cursor owns it now
  c->textBlock = tvBlk_Handle(wrapped);
  c->row = row;
  InstallClub(club);
  club.Reset();
  InstallBall(ball);
  ball.Reset();
  c->spanLimit = GlobalInt(kGvSpanSeconds);
  c->spanMode = GlobalInt(kGvSpanMode);
  SetUpPlayers(shot);
  if (!tvDoc_LoadInPlace(kStreamDoc, wrapped, wrappedLength))
    tvLog_Printf("replay: the recorded messages do not parse");
  const int32_t list = tvDoc_NodeCount(kStreamDoc) > 0 ? tvDoc_FindChild(kStreamDoc, 0, "shotdata") : -1;
  float wind[2] = {0.0f, 0.0f};
  if (list < 0 || !StreamSound(list) || !PrepareCursor(*c, list, wind)) {
    StopReplayPlayback();
    ReturnToMatchFlow();
    return;
  }
  SetUpMatch(shot, wind);
}

void Replay_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(replayid::kLoad, RunLoad, sizeof(ReplayCursor), CursorDefaults));
  out.push_back(tvHandler_Decl(replayid::kFindSpan, RunFindSpan));
  out.push_back(tvHandler_Decl(replayid::kStop, RunStop));
  out.push_back(tvHandler_Decl(replayid::kRestart, RunRestart));
}
