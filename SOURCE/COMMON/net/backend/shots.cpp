// Shot, profile, identity and gift-code replies: stored shots and their replay details,
// another player's profile, the compact shots of a user data refresh, the identity and
// account-recovery calls, a fresh GUID, QR gift codes and the rename answer.
#include "net/backend/shots.h"

#include "engine/doc.h"
#include "game/data/badges.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "engine/util.h"
#include "game/data/equipment.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/gamedata.h"
#include "game/match/replay.h"
#include "gui/env.h"
#include "game/sim/holescene.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/appear.h"
#include "gui/objrecord.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <strings.h>

namespace {

// The stored-shots screens' objects: the new-favourites number and its badge.
constexpr int32_t kNewFavouritesText = 9131, kNewFavouritesBadge = 9128;
// The QR gifting screen's main state: its own code text (words 15..143), the code's flag
// and number, the scanned code (words 148..) and the message line's DynString.
constexpr int32_t kQrGiftingStateId = 1981, kQrOwnCodeWord = 15, kQrCodeFlagWord = 144, kQrCodeNumberWord = 145,
                  kQrScannedCodeWord = 148, kQrMessageWord = 288, kQrGiftingWords = 290;
// Words 15 to 143 are 129 words, so the user's own code has 129 * 4 = 516 bytes before it would
// run into the flag at word 144.
constexpr int32_t kQrOwnCodeBytes = (kQrCodeFlagWord - kQrOwnCodeWord) * 4;
constexpr int32_t kGiftReceivedText = 1475;
constexpr int32_t kHandshakeWaitGlobal = 83;

// A text member into a string, empty when absent.
void ReadString(int32_t d, int32_t node, const char* name, DynString* s) {
  // The string still holds the text of the previous reply, so a missing member has to clear it or
  // the last player's text would show for the next one.
  if (tvDoc_FindChild(d, node, name) < 0) {
    tvStr_Assign(s, "");
    return;
  }
  tvDoc_ChildTextInto(d, node, name, s);
}

// One member of a reply item read into a field of a row: a text, an int or a digits-only
// number (times).
enum class FieldKind : uint8_t { Text, Int, Number };
// One table entry: the member to look for, how to convert it and where in a ShotRow the result
// goes. ReadRowFields casts the raw address by kind alone, so the kind must match the member's
// type: a DynString for Text, an int32_t for Int and Number.
struct RowField {
  const char* name;
  FieldKind kind;
  uint32_t offset;
};
// offsetof turns a member, a nested one such as players[1].score included, into a byte offset, so
// that one reader can fill rows from every table.
#define TV_SHOT_TEXT(key, member) RowField{key, FieldKind::Text, static_cast<uint32_t>(offsetof(ShotRow, member))}
#define TV_SHOT_INT(key, member) RowField{key, FieldKind::Int, static_cast<uint32_t>(offsetof(ShotRow, member))}
// The detail argument picks the member that fills level: false reads "Player0Level", true reads
// "Player0TrophyCount". What level means in a row therefore depends on which table was read into
// it last.
#define TV_SHOT_PLAYER(n, detail)                                                                        \
  TV_SHOT_TEXT("Player" #n "UserId", players[n].userId), TV_SHOT_TEXT("Player" #n "Name", players[n].name), \
      TV_SHOT_TEXT("Player" #n "FacebookId", players[n].facebookId),                                      \
      TV_SHOT_TEXT("Player" #n "Description", players[n].description),                                   \
      TV_SHOT_INT(detail ? "Player" #n "TrophyCount" : "Player" #n "Level", players[n].level),            \
      TV_SHOT_INT("Player" #n "Score", players[n].score), TV_SHOT_INT("Player" #n "ShotState", players[n].shotState)
#define TV_SHOT_TAIL                                                                                 \
  RowField{"Timestamp", FieldKind::Number, static_cast<uint32_t>(offsetof(ShotRow, timestamp))},   \
      TV_SHOT_INT("GameMode", gameMode), TV_SHOT_INT("BallInHole", ballInHole)

// Shot/GetByUser items.
const RowField kListFields[] = {
    TV_SHOT_TEXT("Id", shotId), TV_SHOT_TEXT("GameId", gameId), TV_SHOT_INT("TierId", tierId),
    TV_SHOT_INT("HoleId", holeId), TV_SHOT_INT("ShotTaker", shotTaker), TV_SHOT_PLAYER(0, false),
    TV_SHOT_TEXT("p0ci", players[0].clanInfo), TV_SHOT_PLAYER(1, false), TV_SHOT_TEXT("p1ci", players[1].clanInfo),
    TV_SHOT_TAIL,
};
// The shot of a detail reply: the information texts and the trophy counts too.
const RowField kDetailFields[] = {
    TV_SHOT_TEXT("Id", shotId), TV_SHOT_TEXT("GameId", gameId), TV_SHOT_INT("TierId", tierId),
    TV_SHOT_INT("HoleId", holeId), TV_SHOT_INT("ShotTaker", shotTaker),
    TV_SHOT_TEXT("ClubsInformation", clubsInformation), TV_SHOT_TEXT("BallsInformation", ballsInformation),
    TV_SHOT_TEXT("Data", data), TV_SHOT_PLAYER(0, true), TV_SHOT_PLAYER(1, true), TV_SHOT_TAIL,
};
// The replay file's header.
const RowField kReplayFields[] = {
    TV_SHOT_TEXT("ClubsInformation", clubsInformation), TV_SHOT_TEXT("BallsInformation", ballsInformation),
    TV_SHOT_TEXT("Data", data), TV_SHOT_INT("Player0TrophyCount", players[0].level),
    TV_SHOT_INT("Player1TrophyCount", players[1].level),
    TV_SHOT_TEXT("Player0BadgesInformation", players[0].badgesInformation),
    TV_SHOT_TEXT("Player1BadgesInformation", players[1].badgesInformation),
    TV_SHOT_INT("Player0League", players[0].league), TV_SHOT_INT("Player1League", players[1].league),
};
// A compact shot of the user data.
const RowField kCompactFields[] = {
    TV_SHOT_TEXT("Id", shotId), TV_SHOT_INT("HoleId", holeId), TV_SHOT_INT("ShotTaker", shotTaker),
    TV_SHOT_TEXT("Player0UserId", players[0].userId), TV_SHOT_INT("Player0Score", players[0].score),
    TV_SHOT_TEXT("Player1UserId", players[1].userId), TV_SHOT_INT("Player1Score", players[1].score),
};
#undef TV_SHOT_TEXT
#undef TV_SHOT_INT
#undef TV_SHOT_PLAYER
#undef TV_SHOT_TAIL

// The first length characters of a reply's member name against a field name, ASCII case
// folded as the document's lookups fold it; stops at the field name's end.
inline bool SameNameNoCase(const char* name, const char* field, size_t length) {
  // The caller has to check that the field name ends at this length. Otherwise "Id" would match
  // any field that merely begins with those two letters.
  for (size_t i = 0; i < length; ++i) {
    unsigned char a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(field[i]);
    if (a == b) continue;
    // Upper and lower case of an ASCII letter differ only in bit 0x20, as in 'I' 0x49 and 'i'
    // 0x69. The range check is needed because other pairs differ in that bit too, such as '[' 0x5B
    // and '{' 0x7B, and these must stay different.
    if (b == 0 || (a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z') return false;
  }
  return true;
}


// Reads the fields of one item in a single pass over its members (the first member of a
// name counts, names compared without regard to case, as the document's lookups do); a
// field whose member is absent becomes empty or 0.
template <size_t N>
void ReadRowFields(int32_t d, int32_t item, ShotRow* row, const RowField (&fields)[N]) {
  static_assert(N <= 32, "one bit per field");
  // The bits do two jobs: a set bit makes a second member of the same name go unread, and the bits
  // still clear at the end show which fields the item lacked.
  uint32_t seen = 0;
  size_t next = 0;
  const char* text = tvDoc_GetText(d);
  char* base = reinterpret_cast<char*>(row);
  const DocNode* n = nullptr;
  // Without a document text the loop does not run and the pass at the end clears every field of
  // the table. The step to the next sibling reads n, so n must be set before any continue.
  for (int32_t child = tvDoc_GetFirstChild(d, item); text && child >= 0; child = n->nextSibling) {
    n = tvDoc_Node(d, child);
    if (!n) break;
    if (n->nameLength == 0) continue;
    const char* name = text + n->nameOffset;
    // Members mostly come in the table's order: the search starts after the last match.
    for (size_t k = 0; k < N; ++k) {
      // After a match of field 4 the next member is compared with field 5 first, so an item in
      // table order needs one comparison per member. The remainder wraps the search round to the
      // fields before it, and turns a next of N, left by a match of the last field, into 0.
      size_t f = (next + k) % N;
      // The names of a reply hold no NUL, so a match of nameLength characters keeps the
      // field's name in bounds for the end check.
      if ((seen >> f) & 1u || !SameNameNoCase(name, fields[f].name, n->nameLength) ||
          fields[f].name[n->nameLength] != 0)
        continue;
      seen |= 1u << f;
      next = f + 1;
      // A member without content counts as present and gives an empty text or a number read from
      // no characters.
      const char* value = n->hasContent ? text + n->contentOffset : "";
      size_t length = n->hasContent ? static_cast<size_t>(n->contentLength) : 0;
      void* field = base + fields[f].offset;
      if (fields[f].kind == FieldKind::Text) {
        DynString* s = static_cast<DynString*>(field);
        // Escapes and byte-order marks go through the unescaper; plain text is copied.
        if (!memchr(value, '\\', length) && !memchr(value, 0xEF, length)) {
          tvStr_AssignN(s, value, static_cast<int32_t>(length));
        } else {
          // value is a slice of the document without an end mark of its own, while the unescaper
          // is given a NUL-ended text, so the slice is copied first. 0xEF also begins UTF-8
          // characters other than the byte-order mark, and those come this way too.
          std::string raw(value, length);
          tvStr_JsonUnescapeInto(s, raw.c_str());
        }
      } else if (fields[f].kind == FieldKind::Int) {
        *static_cast<int32_t*>(field) = tvDoc_TextToInt(value, static_cast<int32_t>(length));
      } else {
        // The parser gets a NUL-ended text, and in the document the digits are followed by the
        // rest of the reply. At most 31 characters are copied, which leaves the last byte for the
        // NUL.
        char digits[32];
        size_t k = length < sizeof digits - 1 ? length : sizeof digits - 1;
        memcpy(digits, value, k);
        digits[k] = 0;
        *static_cast<int32_t*>(field) = static_cast<int32_t>(tvUtil_ParseDecimal(digits));
      }
      // One member fills at most one field, so the table search ends here and the next sibling
      // follows.
      break;
    }
  }
  // Rows are reused from one reply to the next, so fields that got no member are cleared here.
  // Only fields of the given table are touched: reading kReplayFields leaves the row's shot id and
  // names as they were.
  for (size_t f = 0; f < N; ++f) {
    if ((seen >> f) & 1u) continue;
    void* field = base + fields[f].offset;
    if (fields[f].kind == FieldKind::Text)
      tvStr_AssignN(static_cast<DynString*>(field), "", 0);
    else
      *static_cast<int32_t*>(field) = 0;
  }
}

// The user's own side of a shot: player 0 when its user id is the user's.
int32_t UserSide(const ShotRow& row) {
  // Side 1 is the answer for everything else, also for a shot in which neither player is the user.
  return strcasecmp(tvStr_Text(&row.players[0].userId), Startup_UserId()) == 0 ? 0 : 1;
}

// A state word of another object's block, through the checked lookup.
int32_t* OtherBlock(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

void RequestPopup(int32_t popup) { tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, popup); }

// Clears the QR scanner's stored result and the screen's scanned code.
void ClearScannedCode() {
  char none[1] = {0};
  Plat_GetScanResult(0, none, 0);
  // Zeroing the first word puts a NUL at the start of the text, which is enough to make it read as
  // empty. The bytes after it stay.
  if (int32_t* w = OtherBlock(kQrGiftingStateId, kQrGiftingWords)) w[kQrScannedCodeWord] = 0;
}

// The detail parser needs a declaration for its state block, but its work is done by direct calls
// of ApplyShotDetail, so running it by id does nothing.
void RunNothing(int32_t, const void*) {}
// These adapters give the poll functions the signature a HandlerDecl takes. The arguments are
// dropped because each of those pollers looks up its own block by a fixed id.
void RunShots(int32_t, const void*) { PollShotsReply(); }
void RunShotDetail(int32_t, const void*) { PollShotDetailReplies(); }
void RunProfile(int32_t, const void*) { PollUserProfileReply(); }
void RunCompact(int32_t, const void*) { PollCompactShotsReply(); }
void RunIdentity(int32_t, const void*) { PollIdentityReply(); }
void RunPlayerId(int32_t, const void*) { PollPlayerIdReply(); }
void RunNewGuid(int32_t, const void*) { PollNewGuidReply(); }
void RunGiftCodes(int32_t, const void*) { PollGiftCodeReplies(); }
void RunRename(int32_t, const void*) { PollRenameReply(); }
// The row number is passed on unchecked, since FetchReplayShotFile refuses a row outside the list.
void RunFetchReplay(int32_t id, const void*) {
  const int32_t* w = tvHandler_StateAtLeast(id, 1);
  if (w) FetchReplayShotFile(w[0]);
}
void GiftDefaults(int32_t* block) { reinterpret_cast<GiftCodeState*>(block)->countersInUse = kGiftCounters; }
// -1 in all five icon values is also what PollUserProfileReply writes for a profile without a clan
// icon, so a block that has had no reply yet reads the same way.
void ProfileDefaults(int32_t* block) {
  ViewedProfile* p = reinterpret_cast<ViewedProfile*>(block);
  p->bg = p->fg = p->fgc = p->bgc = p->st = -1;
}

// The size of each block comes from the struct that PollerState views it as. The two must name the
// same struct for an id, or the accessors below would read past the block.
const HandlerDecl kShotDecls[] = {
    {kShotsPollerId, RunShots, nullptr, sizeof(ShotsPollState)},
    {kShotDetailPollerId, RunShotDetail, nullptr, sizeof(ShotDetailState)},
    {kShotDetailParserId, RunNothing, nullptr, sizeof(ShotDetailParseState)},
    {kProfilePollerId, RunProfile, nullptr, sizeof(ViewedProfile), ProfileDefaults},
    {kCompactShotsPollerId, RunCompact, nullptr, sizeof(CompactShots)},
    {kIdentityPollerId, RunIdentity, nullptr, sizeof(IdentityPollState)},
    {kPlayerIdPollerId, RunPlayerId, nullptr, sizeof(TextCallState)},
    {kNewGuidPollerId, RunNewGuid, nullptr, sizeof(TextCallState)},
    {kGiftCodePollerId, RunGiftCodes, nullptr, sizeof(GiftCodeState), GiftDefaults},
    {kRenamePollerId, RunRename, nullptr, sizeof(RenameState)},
    // By id the row to fetch is word 0 of its block.
    {replayid::kFetchFile, RunFetchReplay, nullptr, 4},
};

// The result points into the state block rather than holding a copy, so adding or removing an
// entry through it changes the block itself. It can be built anew wherever it is needed.
PendingCalls ShotUpdates(ShotDetailState* s) {
  return {&s->pendingCount, s->ids, kShotUpdateCalls, {}, "shot update"};
}
// The kinds are column 0 beside the ids. PollGiftCodeReplies reads that column to tell a failed QR
// scan from a failed offer request.
PendingCalls GiftCalls(GiftCodeState* s) {
  return {&s->pendingCount, s->ids, kGiftCodeCalls, {s->kinds, nullptr, nullptr}, "gift code"};
}

}  // namespace

// These accessors can return null, and the functions below test for it before they use a block.
ShotsPollState* ShotsState() { return PollerState<ShotsPollState>(kShotsPollerId); }
ShotDetailState* ShotDetail() { return PollerState<ShotDetailState>(kShotDetailPollerId); }
ViewedProfile* ViewedProfileState() { return PollerState<ViewedProfile>(kProfilePollerId); }
CompactShots* CompactShotsState() { return PollerState<CompactShots>(kCompactShotsPollerId); }
IdentityPollState* IdentityState() { return PollerState<IdentityPollState>(kIdentityPollerId); }
GiftCodeState* GiftCodes() { return PollerState<GiftCodeState>(kGiftCodePollerId); }
RenameState* RenameStateBlock() { return PollerState<RenameState>(kRenamePollerId); }
TextCallState* PlayerIdCall() { return PollerState<TextCallState>(kPlayerIdPollerId); }
TextCallState* NewGuidCall() { return PollerState<TextCallState>(kNewGuidPollerId); }

// ---- Stored shots (896) ----

void PollShotsReply() {
  HandlerScope scope(kShotsPollerId);
  ShotsPollState* s = ShotsState();
  if (!s || s->callId <= 0) return;
  // Any other result leaves the stored list as it was. After a 200 the reply is open as document 0
  // and has to be closed below.
  if (TakeSingleReply(&s->callId, &s->failed) != 200) return;
  const int32_t d = 0;
  int32_t list = tvDoc_FindChild(d, 0, "Shots");
  if (list >= 0) {
    // The counts are reset only when the reply has a "Shots" member. A reply without one keeps the
    // present list and the present number of new favourites.
    s->newFavourites = 0;
    // The count stays 0 until the rows are filled, so when the lists cannot grow, readers see an
    // empty list and not rows that were never read.
    tvUser.shotCount = 0;
    int32_t n = tvBackend_CountItems(d, list);
    if (n > kMaxListRows) {
      tvLog_Printf("error - %d shots in a reply, %d kept", n, kMaxListRows);
      n = kMaxListRows;
    }
    // With 20 shots, 21 rows are asked for while shotCount becomes 20, so row 20 lies past the
    // list but inside the capacity. That is why the fetch and update functions check against the
    // capacity and not the count.
    int32_t rows = n + 1;  // room for the share screen's spare row
    int32_t numbers = n + 1;
    if (n > 0 && tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "shots") &&
        tvBackend_GrowList(&tvUser.shotGameNumbers, &tvUser.shotGameNumberCapacity, &numbers, "shot game numbers")) {
      tvUser.favouriteShotCount = 0;
      const char* userId = Startup_UserId();
      int32_t i = 0, game = 0;
      for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < n; item = tvDoc_GetNextSibling(d, item), ++i) {
        ShotRow& row = tvUser.shots[i];
        ReadRowFields(d, item, &row, kListFields);
        // Only neighbouring rows are compared. Game ids A, A, B give the numbers 1, 1, 2, but A,
        // B, A would give 1, 2, 3, so the shots of one game have to stand together in the reply.
        if (i == 0 || strcasecmp(tvStr_Text(&row.gameId), tvStr_Text(&tvUser.shots[i - 1].gameId)) != 0) ++game;
        tvUser.shotGameNumbers[i] = game;
        int32_t own = strcasecmp(tvStr_Text(&row.players[0].userId), userId) == 0 ? 0 : 1;
        // State 3 on the user's own side marks a favourite. It counts as new when its time is
        // later than rFavsV. ApplyShotDetail keeps favouriteShotCount right when one shot changes
        // later.
        if (row.players[own].shotState == 3) {
          ++tvUser.favouriteShotCount;
          if (row.timestamp > tvClientData.rFavsV) ++s->newFavourites;
        }
      }
      // This is the number of rows really filled, which ends the loop's work even if the sibling
      // chain stopped before n.
      tvUser.shotCount = i;
    }
  }
  tvDoc_Close(d);
  char number[16];
  snprintf(number, sizeof number, "%d", s->newFavourites);
  tvObj_SetTextC(kNewFavouritesText, number);
  if (s->newFavourites != 0) tvObj_SetVisible(kNewFavouritesBadge, 1);
  s->failed = 0;
  s->refreshFlags = 7;
  ReleasePolled(&s->callId);
}

// ---- Shot details and the replay file (897, 898) ----

namespace {

// The replay file's header into the row it was fetched for.
void ApplyReplayFile(ShotRow* row, const char* text) {
  // The blanks are skipped only to test the first character, and the parser still gets the whole
  // text. A reply that is no JSON object, such as an HTML error page starting with '<', is turned
  // away before it is parsed.
  const char* start = text;
  while (start && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n')) ++start;
  if (!start || *start != '{' || !tvDoc_LoadText(0, text)) {
    tvDoc_Close(0);
    tvLog_Printf("error - replay file does not parse");
    return;
  }
  // Node 0 is the root, since the header's members stand at the top level of the file and not
  // under a "Shot" member.
  ReadRowFields(0, 0, row, kReplayFields);
  tvDoc_Close(0);
}

}  // namespace

void PollShotDetailReplies() {
  HandlerScope scope(kShotDetailPollerId);
  ShotDetailState* s = ShotDetail();
  if (!s) return;
  // While the replay file is fetched the updates wait; once it is taken or failed they are
  // read again.
  if (s->replayFile > 0) {
    int32_t state = GetFileFetchState();
    if (state == kFetchReady) {
      // The text now belongs to this function, which frees it below whether or not the row could
      // still be used.
      char* text = static_cast<char*>(TakeFetchedFile());
      // replayFile holds the row plus one, so that 0 can mean no file is awaited. Row 0 is stored
      // as 1 and comes back here as 0.
      int32_t row = s->replayFile - 1;
      // The share screen may keep its shot in the spare row after the list.
      if (row < tvUser.shotCapacity && tvUser.shots) {
        // The file must be in the row before the replay is loaded, because the shot's data, clubs
        // and balls are among the fields it brings.
        if (text) ApplyReplayFile(&tvUser.shots[row], text);
        if (s->replayWanted) LoadReplayShotData(row);
      } else {
        tvLog_Printf("error - replay file for shot row %d of %d ignored", row, tvUser.shotCapacity);
      }
      if (text) tvMem_Free(text);
      s->replayFile = 0;
      s->replayWanted = 0;
    } else if (state == kFetchFailed) {
      // A failed fetch is taken too, since FetchReplayShotFile starts nothing until the fetch
      // state is idle again.
      TakeFetchedFile();
      tvLog_Printf("error - replay file for shot row %d could not be fetched", s->replayFile - 1);
      s->replayFile = 0;
      s->replayWanted = 0;
    }
    return;
  }
  PendingCalls list = ShotUpdates(s);
  // The loop head has no increment because a finished entry is replaced by the last one, and that
  // one must be looked at under the same index. With ids 7, 8, 9 and 7 finished, the list becomes
  // 9, 8 and index 0 is checked again. Only an unfinished call moves the index on.
  for (int32_t i = 0; i < list.Count();) {
    int32_t id = list.ids[i];
    int32_t status = FinishedStatus(id);
    if (status == 0) {
      ++i;
      continue;
    }
    // The reply text is read only for status 200. A bad status and a text that does not parse end
    // in the same failure flag.
    if (status != 200 || !ApplyShotDetail(GetCallReply(id), s->replayWanted)) s->updateFailed = 1;
    // The share screen does its enter work again on its next update and so picks up the changed
    // row. This is asked for after a failed update as well.
    tvBackend_SetStateWord(kShareScreenId, kShareReenterWord, 1);
    s->refreshFlags = 3;
    // The reply text was read out of this slot, so the slot may be released only after
    // ApplyShotDetail is done with it.
    ReleaseCallSlot(id);
    list.ReplaceWithLast(i);
  }
}

// Reads the shot of a reply into the stored row with the same id, corrects the favourite count
// and, when play is set, loads the replay. False means only that the text did not parse: a reply
// without a shot, or with one that is not in the list, still returns true.
bool ApplyShotDetail(const char* replyText, int32_t play) {
  HandlerScope scope(kShotDetailParserId);
  const char* start = replyText;
  while (start && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n')) ++start;
  if (!start || *start != '{' || !tvDoc_LoadText(0, replyText)) {
    tvDoc_Close(0);
    tvLog_Printf("error - shot detail does not parse");
    return false;
  }
  const int32_t d = 0;
  // The shot object may stand under either name, and its fields are read directly from that node
  // in both cases.
  int32_t shot = tvDoc_FindChild(d, 0, "Shot");
  if (shot < 0) shot = tvDoc_FindChild(d, 0, "Shots");
  if (shot < 0) {
    tvDoc_Close(d);
    return true;
  }
  DynString id{};
  tvDoc_ChildTextInto(d, shot, "Id", &id);
  int32_t target = -1;
  for (int32_t i = 0; i < tvUser.shotCount && tvUser.shots; ++i)
    if (strcmp(tvStr_Text(&tvUser.shots[i].shotId), tvStr_Text(&id)) == 0) {
      target = i;
      break;
    }
  tvStr_Free(&id);
  // A shared replay can come before any shot list: row 0 only when there is one.
  if (play && target < 0 && tvUser.shotCount > 0 && tvUser.shots) target = 0;
  if (int32_t* w = OtherBlock(kShotDetailParserId, 1)) w[0] = play ? 1 : 0;
  if (target >= 0) {
    ShotRow& row = tvUser.shots[target];
    // The side and its state are taken before the read, because the read overwrites both.
    int32_t side = UserSide(row);
    int32_t before = row.players[side].shotState;
    ReadRowFields(d, shot, &row, kDetailFields);
    // The side is worked out again, since the user ids are among the fields just read. Only a
    // change into or out of state 3 moves the count: 1 to 3 adds one, 3 to 1 takes one away, and 3
    // to 3 leaves it.
    int32_t after = row.players[UserSide(row)].shotState;
    if (before != 3 && after == 3) ++tvUser.favouriteShotCount;
    if (before == 3 && after != 3 && tvUser.favouriteShotCount > 0) --tvUser.favouriteShotCount;
  }
  tvDoc_Close(d);
  // This has to follow the read above, which put the shot's data into the row.
  if (play && target >= 0) LoadReplayShotData(target);
  return true;
}

namespace {

// The settings of the replay files' storage: its https address, the bucket and one prefix
// per kind of server environment.
constexpr const char* kReplayHostKey = "replay.host";
constexpr const char* kReplayBucketKey = "replay.bucket";
constexpr int32_t kReplaySettingBytes = 512;

// A setting that is not there comes back as an empty string. ReplayShotFileUrl refuses an empty
// host or bucket, while an empty prefix simply adds nothing to the address.
std::string ReplaySetting(const char* key) {
  char value[kReplaySettingBytes] = {};
  if (!Plat_GetSetting(key, value, sizeof value)) return {};
  return value;
}

}  // namespace

// The id becomes one path segment of the file's address. Characters that would change the path,
// such as '/', '.', '?' or '%', are therefore refused, and so are null and an empty text.
bool ReplayShotIdAllowed(const char* id) {
  if (!id) return false;
  size_t n = 0;
  for (; id[n]; ++n) {
    const unsigned char c = static_cast<unsigned char>(id[n]);
    // The length is tested inside the loop, so a long text is given up at the first character past
    // the limit and not read to its end. isalnum needs the value as an unsigned char, because a
    // negative char is outside its range.
    if (n >= kReplayShotIdMax || !(isalnum(c) || c == '-' || c == '_')) return false;
  }
  return n >= 1;
}

// Matches parts of the name with regard to case, and the first hit wins: a name with both "QA" and
// "DEV" in it gets the QA prefix. A null name or one with none of these words gives null, and
// ReplayShotFileUrl then adds no prefix.
const char* ReplayPrefixKey(const char* environment) {
  const char* e = environment ? environment : "";
  if (strstr(e, "QA")) return "replay.prefix_qa";
  if (strstr(e, "DEV") || strstr(e, "LOCAL")) return "replay.prefix_dev";
  if (strstr(e, "STAGING")) return "replay.prefix_staging";
  if (strstr(e, "UAT")) return "replay.prefix_uat";
  return nullptr;
}

// Builds the address from the settings and the id. An empty result stands for any refusal, and the
// caller must test for it before it marks a file as awaited.
std::string ReplayShotFileUrl(const char* id, const char* environment) {
  if (!ReplayShotIdAllowed(id)) {
    tvLog_Printf("error - replay shot id refused: not 1-%d letters, digits, '-' or '_'",
                 static_cast<int>(kReplayShotIdMax));
    return {};
  }
  std::string url = ReplaySetting(kReplayHostKey);
  const std::string bucket = ReplaySetting(kReplayBucketKey);
  if (url.empty() || bucket.empty()) {
    tvLog_Printf("error - no replay storage set (%s, %s)", kReplayHostKey, kReplayBucketKey);
    return {};
  }
  // The check above makes sure the host is not empty, which back() needs. A host set with or
  // without its final slash gives the same address.
  if (url.back() != '/') url += '/';
  // The prefix goes straight before the bucket name without a slash. With prefix "p-", bucket "b"
  // and id "a1" the path is p-b/a1.json.
  if (const char* key = ReplayPrefixKey(environment)) url += ReplaySetting(key);
  url += bucket;
  url += '/';
  url += id;
  url += ".json";
  // The whole address is checked once it is put together, because host, prefix and bucket all come
  // from settings.
  if (!tvBackend_UrlAllowed(url.c_str())) {
    tvLog_Printf("error - replay storage address refused (https only)");
    return {};
  }
  return url;
}

// True means that the fetch has been started, not that the file is there. PollShotDetailReplies
// takes the file on a later run, puts it into the row and loads the replay.
bool FetchReplayShotFile(int32_t shotIndex) {
  HandlerScope scope(replayid::kFetchFile);
  ShotDetailState* s = ShotDetail();
  if (!s || !tvUser.shots || shotIndex < 0 || shotIndex >= tvUser.shotCapacity) {
    tvLog_Printf("error - no shot row %d to fetch a replay for", shotIndex);
    return false;
  }
  // The worker takes one file at a time: a second request would name this row while the
  // file of the first one lands.
  if (GetFileFetchState() != kFetchIdle) {
    tvLog_Printf("error - a file fetch is under way, replay of shot row %d not fetched", shotIndex);
    return false;
  }
  const ShotRow& row = tvUser.shots[shotIndex];
  const std::string url = ReplayShotFileUrl(tvStr_Text(&row.shotId), SelectedEnvironmentName());
  // Without an address nothing is fetched, so the poller must not wait for one.
  if (url.empty()) return false;
  // These two words tell PollShotDetailReplies which row the file belongs to and that the replay
  // is to be loaded. They are set only after all the refusals above, as updates wait for as long
  // as replayFile is above 0.
  s->replayFile = shotIndex + 1;
  s->replayWanted = 1;
  StartFileFetch(url.c_str());
  tvBackend_SetStateWord(shotglobals::kBlock, shotglobals::kTour, row.tierId);
  // The shared block gets the shot's tier as it is, but the match's tour is kept inside the tour
  // table: -1, or a number from kTourRows up, becomes 0.
  tvMatch.tour = row.tierId >= 0 && row.tierId < kTourRows ? row.tierId : 0;
  // The shot's course comes down with the file when its pack is missing.
  const int32_t course = FindCourseOfHole(row.holeId);
  const CourseRow* c = course > 0 ? tvGameData.courses.Get(course) : nullptr;
  // Nothing is downloaded when the course has no row or no bundle, when the bundle is owned, or
  // when another download is running. The result is still true, because the replay fetch itself is
  // under way.
  if (!c || c->bundleId <= 0 || BundleOwned(c->bundleId) || BundleDownloadRunning()) return true;
  WantBundle(c->bundleId);
  StartBundleDownload(2, 0);
  return true;
}

bool SendShotStateUpdate(int32_t shotIndex, int32_t shotState) {
  ShotDetailState* s = ShotDetail();
  if (!s) return false;
  // The capacity is the limit here too, so that the spare row of the share screen can be updated.
  if (shotIndex < 0 || shotIndex >= tvUser.shotCapacity || !tvUser.shots) {
    tvLog_Printf("error - no shot row %d to update", shotIndex);
    return false;
  }
  PendingCalls list = ShotUpdates(s);
  // Room is checked before anything is sent, since a call that could not be entered in the list
  // would never have its reply read.
  if (list.Full()) {
    tvLog_Printf("error - %d shot updates wait, update of row %d refused", kShotUpdateCalls, shotIndex);
    return false;
  }
  const ShotRow& row = tvUser.shots[shotIndex];
  // The texts go between quotes in the call's JSON, where a quote or backslash of their own would
  // end or change the value.
  std::string id = tvBackend_JsonEscaped(tvStr_Text(&row.shotId));
  // The user's present description goes along with the new state, taken from whichever side of the
  // shot is the user's.
  std::string description = tvBackend_JsonEscaped(tvStr_Text(&row.players[UserSide(row)].description));
  if (!SetCallData("\"Id\":\"%s\",\"ShotState\":%d,\"Description\":\"%s\"", id.c_str(), shotState,
                   description.c_str()))
    return false;
  int32_t call = SendServiceCall("Shot", "Update", 1, 1);
  if (call <= 0) return false;
  // From here on PollShotDetailReplies watches the call and reads the answer into the stored row.
  list.Add(call);
  s->replayFile = 0;
  // With this at 0 the answer only changes the row. If it were still set from an earlier replay,
  // ApplyShotDetail would load a replay on the answer to a plain state change.
  s->replayWanted = 0;
  return true;
}

// ---- Another player's profile (901) ----

int32_t RequestPlayerProfile(const char* userId) {
  ViewedProfile* p = ViewedProfileState();
  if (!p || !userId) return -1;
  std::string id = tvBackend_JsonEscaped(userId);
  if (!SetCallData("\"Id\":\"%s\"", id.c_str())) return -1;
  // A newer request replaces the one still waiting, so the first player's reply cannot arrive as
  // the second one's. It comes after the data check, so a request that cannot be built leaves the
  // waiting one alone.
  if (p->callId > 0) ReleasePolled(&p->callId);
  p->callId = SendServiceCall("User", "GetProfile", 1, 1);
  // The previous player's badges are dropped at once, while the name and the other values stay
  // until the reply overwrites them.
  p->badgeCount = 0;
  return p->callId;
}

void OpenPlayerProfile(const char* userId, int32_t context) {
  // A null id is treated like the user's own: the user's own profile opens and no call is sent.
  if (!userId || strcasecmp(userId, Startup_UserId()) == 0) {
    RequestPopup(kOwnProfilePopupId);
    return;
  }
  if (RequestPlayerProfile(userId) < 0) return;
  // The context is stored before the pop-up is asked for, so that it is already in place when the
  // pop-up opens.
  tvBackend_SetStateWord(kProfilePopupId, kProfileContextWord, context);
  RequestPopup(kProfilePopupId);
}

void PollUserProfileReply() {
  HandlerScope scope(kProfilePollerId);
  ViewedProfile* p = ViewedProfileState();
  if (!p || p->callId <= 0) return;
  if (TakeSingleReply(&p->callId, &p->failed) != 200) return;
  const int32_t d = 0;
  int32_t profile = tvDoc_FindChild(d, 0, "UserProfile");
  if (profile >= 0) {
    ReadString(d, profile, "Name", &p->name);
    ReadString(d, profile, "FacebookId", &p->facebookId);
    ReadString(d, profile, "Stats", &p->stats);
    p->rank = tvDoc_GetChildInt(d, profile, "Rank");
    p->trophies = tvDoc_GetChildInt(d, profile, "Trophies");
    int32_t wallet = tvDoc_FindChild(d, profile, "Wallet");
    if (wallet >= 0) {
      if (tvDoc_FindChild(d, wallet, "Gems") >= 0) p->gems = tvDoc_GetChildInt64(d, wallet, "Gems");
      if (tvDoc_FindChild(d, wallet, "Coins") >= 0) p->coins = tvDoc_GetChildInt64(d, wallet, "Coins");
    }
    p->divisionId = tvDoc_GetChildInt(d, profile, "DivisionId");
    p->maxAchievedDivisionId = tvDoc_GetChildInt(d, profile, "MaxAchievedDivisionId");
    p->bannedFromClan = tvDoc_FindChild(d, profile, "IsUserBannedFromClan") >= 0 ? 1 : 0;
    int32_t badges = tvDoc_FindChild(d, profile, "Badges");
    int32_t n = tvBackend_CountItems(d, badges);
    if (n > kMaxListRows) n = kMaxListRows;
    // The count stays 0 until the rows are read, so a list that cannot grow shows no badges
    // instead of the previous player's.
    p->badgeCount = 0;
    if (n > 0) {
      int32_t handle = p->badges;
      UserBadge* rows = GrowList<UserBadge>(&handle, n, "viewed badges");
      // The handle goes in by address and may have changed, so it is written back before the
      // result is looked at.
      p->badges = handle;
      if (rows) {
        int32_t i = 0;
        for (int32_t item = tvDoc_GetFirstChild(d, badges); item >= 0 && i < n; item = tvDoc_GetNextSibling(d, item))
          ReadUserBadge(d, item, &rows[i++]);
        p->badgeCount = i;
      }
    }
    int32_t clan = tvDoc_FindChild(d, profile, "Clan");
    // Both texts are cleared first, so a player without a clan does not keep the clan of the
    // player viewed before.
    tvStr_Assign(&p->clanName, "");
    tvStr_Assign(&p->clanId, "");
    if (clan >= 0) {
      tvDoc_ChildTextInto(d, clan, "n", &p->clanName);
      tvDoc_ChildTextInto(d, clan, "id", &p->clanId);
    }
    int32_t icon = tvDoc_FindChild(d, profile, "ClanIcon");
    if (icon >= 0) {
      p->bg = tvDoc_GetChildInt(d, icon, "bg");
      p->fg = tvDoc_GetChildInt(d, icon, "fg");
      p->fgc = tvDoc_GetChildInt(d, icon, "fgc");
      p->bgc = tvDoc_GetChildInt(d, icon, "bgc");
      p->st = tvDoc_GetChildInt(d, icon, "st");
    } else {
      p->bg = p->fg = p->fgc = p->bgc = p->st = -1;
    }
    p->aibFlag = tvBackend_TextIsTrue(d, profile, "aib") ? 1 : 0;
    // Unlike the values above, this one is stored in tvUser, so a profile reply also has an effect
    // outside the viewed profile's block.
    tvUser.retainedClanPoints = tvDoc_GetChildInt(d, profile, "rcpoe");
  }
  tvDoc_Close(d);
  p->failed = 0;
  p->refreshFlags = 15;
  ReleasePolled(&p->callId);
}

// ---- Compact shots of a user data refresh (902) ----

void SendCompactShotsRequest() {
  CompactShots* c = CompactShotsState();
  if (!c) return;
  // A refresh still waiting is given up, because the block has room for one call only.
  if (c->callId > 0) ReleasePolled(&c->callId);
  c->callId = SendServiceCall("User", "GetUserData", 0, 1);
}

void PollCompactShotsReply() {
  HandlerScope scope(kCompactShotsPollerId);
  CompactShots* c = CompactShotsState();
  if (!c || c->callId <= 0) return;
  if (TakeSingleReply(&c->callId, &c->failed) != 200) return;
  const int32_t d = 0;
  int32_t data = tvDoc_FindChild(d, 0, "UserData");
  if (data >= 0) {
    // The same reply carries the tournament data. It is passed as a node of document 0, so this
    // has to happen before the document is closed.
    ApplyUserTournamentData(data);
    int32_t list = tvDoc_FindChild(d, data, "CompactShots");
    int32_t n = tvBackend_CountItems(d, list);
    if (n > kMaxListRows) n = kMaxListRows;
    // The rows count as none until they are read, so a failed growth leaves an empty list.
    c->rowCount = 0;
    if (n > 0) {
      int32_t handle = c->rows;
      ShotRow* rows = GrowList<ShotRow>(&handle, n, "compact shots");
      c->rows = handle;
      if (rows) {
        int32_t i = 0;
        for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < n; item = tvDoc_GetNextSibling(d, item), ++i) {
          // The compact table fills only the ids, the hole, the shot taker and the scores. Names,
          // game id and replay data of these rows are not written here.
          ReadRowFields(d, item, &rows[i], kCompactFields);
        }
        c->rowCount = i;
      }
    }
  }
  tvDoc_Close(d);
  c->failed = 0;
  ReleasePolled(&c->callId);
}

// ---- Identity (903) ----

void PollIdentityReply() {
  HandlerScope scope(kIdentityPollerId);
  IdentityPollState* s = IdentityState();
  // Only 0 means idle here, unlike in the pollers that also pass over negative ids: a negative id
  // has to reach the next check so that the failure gets reported.
  if (!s || s->callId == 0) return;
  if (s->callId < 0) {  // refused when sent: no answer will come
    s->callId = 0;
    s->failed = 1;
    return;
  }
  int32_t status = TakeReply(s->callId);
  if (status == 0) return;
  if (status == 200) {
    char identity[kUserIdBytes];
    // An answer without the identity, with an empty one or with one too long to keep whole
    // names no account (or someone else's): the call failed and the current id stays.
    if (tvDoc_GetChildText(0, 0, "CognitoId", identity) && identity[0] != 0 &&
        strlen(identity) < kUserIdBytes - 1) {
      Startup_SetUserId(identity);
      Plat_RegisterUserId(identity);
      s->isNew = tvBackend_TextIsTrue(0, 0, "IsNew") ? 1 : 0;
      s->failed = 0;
    } else {
      tvLog_Printf("login: identity reply without a usable id, call counted as failed");
      s->failed = 1;
      s->oauthFailure = 0;
    }
    tvDoc_Close(0);
  } else {
    s->failed = 1;
    // A failure without this mark clears the flag, so it describes the latest failed call and not
    // an earlier one.
    s->oauthFailure = tvStr_SafeFind(tvBackend.server.Error.message, "(OAuthException - #") ? 1 : 0;
  }
  ReleasePolled(&s->callId);
}

// ---- Account recovery and GUID (906, 907) ----

namespace {

// A device guid is stored and sent back as the device id: only the 32 hex digits the
// service hands out are taken.
bool IsGuidText(const char* text) {
  // The 33rd character ends the loop, as does anything that is no hex digit, so a GUID written
  // with dashes is refused. The final check refuses texts that are too short, the empty one
  // included.
  size_t n = 0;
  for (; text[n]; ++n)
    if (n >= 32 || !isxdigit(static_cast<unsigned char>(text[n]))) return false;
  return n == 32;
}

// The shared path of the player id and GUID calls. The state ends as 0 for a usable text, 2 for
// status 500 and 1 for any other failure, including a text that the check refuses.
void PollTextCall(int32_t objectId, const char* member, bool emptyFirst, bool (*valid)(const char*) = nullptr) {
  HandlerScope scope(objectId);
  TextCallState* s = PollerState<TextCallState>(objectId);
  if (!s || s->callId == 0) return;
  int32_t status = TakeReply(s->callId);
  if (status == 0) return;
  if (status == 200) {
    s->state = 0;
    // With the text emptied first, a reply that lacks the member gives an empty text and not the
    // one from the call before.
    if (emptyFirst) tvStr_Assign(&s->text, "");
    tvDoc_ChildTextInto(0, 0, member, &s->text);
    tvDoc_Close(0);
    // The text has been copied into the block by now, so it can be checked after the document is
    // closed.
    if (valid && !valid(tvStr_Text(&s->text))) {
      tvLog_Printf("reply: %s is not in its form, call counted as failed", member);
      tvStr_Assign(&s->text, "");
      s->state = 1;
    }
  } else {
    s->state = status == 500 ? 2 : 1;
  }
  ReleasePolled(&s->callId);
}

}  // namespace

void PollPlayerIdReply() { PollTextCall(kPlayerIdPollerId, "PlayerId", true); }
void PollNewGuidReply() { PollTextCall(kNewGuidPollerId, "Guid", true, IsGuidText); }

// ---- Gift codes (911) ----

void ExtractQuotedValue(char* out, int32_t outBytes, const char* text, const char* label) {
  // When a label or a quote is missing, out is left untouched, so callers have to give it a
  // starting value. From name1:"Ann" with the label name1: the result is Ann.
  if (!out || outBytes < 1 || !text || !label) return;
  const char* at = tvStr_SafeFindNoCase(text, label);
  if (!at) return;
  const char* open = strchr(at + strlen(label), '"');
  if (!open) return;
  // The closing quote is looked for from the character after the opening one, so that an
  // empty value reads as empty and a quote at the end reads nothing past the text.
  const char* close = strchr(open + 1, '"');
  if (!close) return;
  size_t n = static_cast<size_t>(close - open - 1);
  if (n > static_cast<size_t>(outBytes - 1)) {
    // With outBytes 4 and the bytes 61 62 C3 A9 ("ab" and a two-byte letter), n starts at 3. The
    // byte after the cut, A9, continues a character, so n drops to 2. There C3 begins one, and
    // "ab" is kept.
    n = static_cast<size_t>(outBytes - 1);
    while (n > 0 && (static_cast<unsigned char>(open[1 + n]) & 0xC0) == 0x80) --n;  // whole characters only
  }
  memcpy(out, open + 1, n);
  out[n] = 0;
}

int32_t SendGiftCodeCall(int32_t kind, int32_t keepData) {
  GiftCodeState* s = GiftCodes();
  PendingCalls list = s ? GiftCalls(s) : PendingCalls{};
  if (!s || list.Full()) {
    tvLog_Printf("error - %d gift code calls wait, call refused", kGiftCodeCalls);
    // The caller has already filled the call data. It is emptied on a refusal so that it does not
    // go out with the next call.
    tvBackend.CallDataBuffer[0] = 0;
    return 0;
  }
  int32_t id = SendServiceCall("User", kind == kGiftKindReadQr ? "SendReadQrCode" : "RequestCodeForOffer", keepData, 1);
  if (id <= 0) return 0;
  // The kind is stored beside the id because the reply alone does not tell which of the two calls
  // failed.
  list.Add(id, kind);
  return id;
}

namespace {

// The highest numbered member of "GiftHubQrCodes" is the user's current code.
void ReadGiftHubCode(int32_t d, int32_t user) {
  // A missing level gives -1 for all the levels after it, so the loop does not run and the screen
  // keeps its present code.
  int32_t data = tvDoc_FindChild(d, user, "UserData");
  int32_t hub = data >= 0 ? tvDoc_FindChild(d, data, "GiftHubData") : -1;
  int32_t codes = hub >= 0 ? tvDoc_FindChild(d, hub, "GiftHubQrCodes") : -1;
  int32_t best = -1;
  long long bestNumber = 0;
  for (int32_t m = codes >= 0 ? tvDoc_GetFirstChild(d, codes) : -1; m >= 0; m = tvDoc_GetNextSibling(d, m)) {
    char name[32];
    tvDoc_GetName(d, m, name);
    char* end = nullptr;
    long long number = strtoll(name, &end, 10);
    // A name that does not begin with a number is passed over. The rest compare as numbers, so
    // "12" wins over "3", which a text comparison would order the other way. Of two equal numbers
    // the first stays.
    if (end == name) continue;
    if (best < 0 || number > bestNumber) {
      best = m;
      bestNumber = number;
    }
  }
  if (best < 0) return;
  int32_t* w = OtherBlock(kQrGiftingStateId, kQrGiftingWords);
  if (!w) return;
  char code[kQrOwnCodeBytes];
  tvDoc_GetContent(d, best, code);
  char* field = reinterpret_cast<char*>(&w[kQrOwnCodeWord]);
  // The unescaper is given the field's size, so the text cannot run into the flag and number words
  // behind it.
  tvStr_JsonUnescape({field, static_cast<size_t>(kQrOwnCodeBytes)}, code);
  w[kQrCodeNumberWord] = static_cast<int32_t>(bestNumber);
  w[kQrCodeFlagWord] = 1;
}

// Counts a gifted ball on its counter, or a free one; none when all are taken.
void CountGift(GiftCodeState* s, int32_t ballId, int32_t amount) {
  // A count of 0, below 0 or above the array's size is replaced by the full size, so the loops
  // stay inside the two arrays.
  int32_t inUse = s->countersInUse <= 0 || s->countersInUse > kGiftCounters ? kGiftCounters : s->countersInUse;
  int32_t slot = -1;
  // The ball's own counter is looked for in a full pass before a free one is taken. With ids 0 and
  // 5, a gift of ball 5 must go to slot 1. A single pass would take the free slot 0 and split the
  // ball's count over two slots. Ball id 0 marks a free counter.
  for (int32_t i = 0; i < inUse && slot < 0; ++i)
    if (s->giftBallIds[i] == ballId) slot = i;
  for (int32_t i = 0; i < inUse && slot < 0; ++i)
    if (s->giftBallIds[i] == 0) slot = i;
  if (slot < 0) {
    tvLog_Printf("gift of ball %d not counted: every gift counter is taken", ballId);
    return;
  }
  s->giftBallIds[slot] = ballId;
  s->giftAmounts[slot] += amount;
}

void ReadGiftedBalls(GiftCodeState* s, int32_t d, int32_t user) {
  int32_t balls = tvDoc_FindChild(d, user, "BallSets");
  if (balls < 0) return;
  int32_t n = tvBackend_CountItems(d, balls);
  if (n > 0) {
    int32_t capacity = n;
    if (!tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &capacity, "ball sets")) return;
    n = capacity;
  }
  tvUser.ownedBallCount = n;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, balls); item >= 0 && i < n; item = tvDoc_GetNextSibling(d, item), ++i) {
    int32_t ballId = tvDoc_GetChildInt(d, item, "Id");
    int32_t quantity = tvDoc_GetChildInt(d, item, "Quantity");
    int32_t row = FindOwnedBallIndex(ballId);
    if (row < 0) {
      row = tvUser.ownedBallCount - 1;
      if (tvUser.ownedBalls[row].quantity >= 1) continue;
      tvUser.ownedBalls[row].ballId = ballId;
    }
    OwnedBallList& owned = tvUser.ownedBalls[row];
    // Only a rise counts as a gift. With 3 owned and 5 in the reply, the rise is 2, which goes to
    // the gift screen and the counter. An equal or lower quantity is skipped.
    if (owned.ballId != ballId || quantity <= owned.quantity) continue;
    int32_t rise = quantity - owned.quantity;
    // The gift screen has one pair of words, so of several gifts in one reply the last one stays
    // there, while CountGift adds them up per ball.
    tvBackend_SetStateWord(kQrGiftScreenId, kQrGiftBallWord, ballId);
    tvBackend_SetStateWord(kQrGiftScreenId, kQrGiftAmountWord, rise);
    owned.quantity = quantity;
    // The flag keeps the stored string from being written again for later gifts.
    if (!s->firstScanStored) {
      Plat_SetStoredString("firstScan", "true");
      s->firstScanStored = 1;
    }
    if (int32_t* w = OtherBlock(kQrGiftingStateId, kQrGiftingWords))
      tvStr_Assign(reinterpret_cast<DynString*>(&w[kQrMessageWord]), tvGameText(kGiftReceivedText));
    ClearScannedCode();
    CountGift(s, ballId, rise);
  }
}

// A failed SendReadQrCode: the server's message names the pop-up.
void ReadQrError(GiftCodeState* s) {
  char message[kServiceErrorMax + 1];
  (void)tvStr_JsonUnescape(message, tvBackend.server.Error.message);
  if (strchr(message, ':') && tvStr_SafeFindNoCase(message, "previous handshake at:")) {
    // The buffers start as empty texts because ExtractQuotedValue leaves its output alone when a
    // label is missing.
    char at[32] = "", user1[kUserIdBytes] = "", name1[256] = "", user2[kUserIdBytes] = "", name2[256] = "";
    ExtractQuotedValue(at, sizeof at, message, "at:");
    ExtractQuotedValue(user1, sizeof user1, message, "UserId1:");
    ExtractQuotedValue(name1, sizeof name1, message, "name1:");
    ExtractQuotedValue(user2, sizeof user2, message, "UserId2:");
    ExtractQuotedValue(name2, sizeof name2, message, "name2:");
    // The waiting time stays 0 when the global value is not found, so the wait then depends on the
    // time in the message alone.
    float cooldown = 0;
    tvGlobalValue_Find(kHandshakeWaitGlobal, &cooldown);
    int64_t now = GetServerTime();
    // Outside numbers are bounded before the sum, so that none can overflow it.
    int64_t stamp = strtoll(at, nullptr, 10);
    if (stamp < 0 || stamp > INT32_MAX) stamp = 0;
    // With a handshake at 1000, a waiting time of 60 and the clock at 1020, the wait is 40 and
    // waitEnd becomes 1060. At 1060 or later the wait is 0, and the pop-up for a claimed code
    // comes instead.
    int64_t wait = stamp + (cooldown > 0 && cooldown < 1e9f ? static_cast<int64_t>(cooldown) : 0) - now;
    if (wait < 0) wait = 0;
    // The message names both players, so the other one is name1 unless the first id is the user's
    // own.
    tvStr_Assign(&s->otherName, strcmp(user1, Startup_UserId()) != 0 ? name1 : name2);
    if (wait == 0) {
      RequestPopup(kPopupGiftClaimed);
    } else {
      int64_t end = now + wait;
      // The end is stored in 32 bits, so a larger time is held at the highest value and does not
      // wrap to a negative one.
      s->waitEnd = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
      RequestPopup(kPopupGiftWait);
    }
  } else if (tvStr_SafeFindNoCase(message, "Ball Gift Error: code has already been claimed") ||
             tvStr_SafeFindNoCase(message, "code has expired")) {
    RequestPopup(kPopupGiftClaimed);
  } else if (tvStr_SafeFindNoCase(message, "Ball Gift Error:") && tvStr_SafeFindNoCase(message, "does not exist")) {
    RequestPopup(kPopupGiftUnknown);
  } else {
    RequestPopup(kPopupGiftError);
  }
  // The scanned code is dropped after each of these outcomes, whichever pop-up was chosen.
  ClearScannedCode();
  s->giftErrorShown = 1;
}

}  // namespace

void PollGiftCodeReplies() {
  HandlerScope scope(kGiftCodePollerId);
  GiftCodeState* s = GiftCodes();
  if (!s) return;
  PendingCalls list = GiftCalls(s);
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    if (status == 200) {
      int32_t user = tvDoc_FindChild(0, 0, "User");
      if (user >= 0) {
        ReadGiftHubCode(0, user);
        ReadGiftedBalls(s, 0, user);
      }
      s->failed = 0;
      return;
    }
    s->failed = 1;
    // Only a failed QR scan opens a pop-up. A failed offer request leaves nothing but the failed
    // flag.
    if (list.Column(0, i) == kGiftKindReadQr) ReadQrError(s);
  });
}

// ---- Rename (914) ----

namespace {
constexpr int32_t kRenameFragments = 16;
// "Response" as text: a single value, or a list's fragments one a line (at most 16).
void ReadRenameResponse(int32_t response, DynString* text) {
  // A value without children is a single text, while a list or object has its fragments as
  // children.
  int32_t item = tvDoc_GetFirstChild(0, response);
  if (item < 0) {
    tvDoc_ContentTextInto(0, response, text);
    return;
  }
  std::string joined;
  DynString fragment{};
  for (int32_t n = 0; item >= 0 && n < kRenameFragments; item = tvDoc_GetNextSibling(0, item), ++n) {
    tvDoc_ContentTextInto(0, item, &fragment);
    // A line break inside a fragment would split it in two.
    std::string f = tvStr_Text(&fragment);
    std::replace(f.begin(), f.end(), '\n', ' ');
    // The line break goes before every fragment but the first, so "a" and "b" give two lines with
    // none at the end.
    joined += (n ? "\n" : "") + f;
  }
  tvStr_Free(&fragment);
  tvStr_Assign(text, joined.c_str());
}
}  // namespace

void PollRenameReply() {
  HandlerScope scope(kRenamePollerId);
  RenameState* s = RenameStateBlock();
  if (!s || s->callId <= 0) return;
  int32_t status = TakeReply(s->callId);
  if (status == 0) return;
  if (status == 200) {
    const int32_t response = tvDoc_FindChild(0, 0, "Response");
    // The text is emptied first, so a reply without "Response" counts as a rejection with an empty
    // text and not with the previous one.
    tvStr_Assign(&s->text, "");
    if (response >= 0) ReadRenameResponse(response, &s->text);
    // Only the answer "true" itself accepts: a fragment that holds it is a rejection.
    const bool yes = response >= 0 && tvDoc_GetFirstChild(0, response) < 0 && tvStr_CmpCNoCase(&s->text, "true") == 0;
    // After a 200 exactly one of the two is set. A failed call changes neither of them, so failed
    // has to be read as well.
    s->accepted = yes ? 1 : 0;
    s->rejected = yes ? 0 : 1;
    tvDoc_Close(0);
    s->failed = 0;
  } else {
    s->failed = 1;
  }
  ReleasePolled(&s->callId);
}

// Frees the texts inside the rows but not the memory of the rows themselves. A null list is
// accepted and does nothing.
void FreeShotRowTexts(ShotRow* rows, int32_t count) {
  for (int32_t i = 0; rows && i < count; ++i) {
    ShotRow* row = &rows[i];
    // The texts are listed by hand here and in the loop over the players, so a new text member of
    // a row has to be added or its memory stays allocated.
    for (DynString* s : {&row->shotId, &row->gameId, &row->clubsInformation, &row->ballsInformation, &row->data})
      tvStr_Free(s);
    for (ShotPlayer& p : row->players)
      for (DynString* s : {&p.userId, &p.name, &p.facebookId, &p.description, &p.clanInfo, &p.badgesInformation})
        tvStr_Free(s);
  }
}

void ResetShotPollers() {
  if (CompactShots* c = CompactShotsState()) {
    // The whole capacity is gone through and not just rowCount, because a longer reply before may
    // have left texts in rows past the present count.
    FreeShotRowTexts(ListRows<ShotRow>(c->rows), ListCapacity<ShotRow>(static_cast<uint32_t>(c->rows)));
    c->rowCount = 0;
  }
  if (ViewedProfile* p = ViewedProfileState())
    for (DynString* s : {&p->facebookId, &p->name, &p->stats, &p->clanId, &p->clanName}) tvStr_Free(s);
  // The two text calls share one state struct, so a loop over their ids frees the text of both.
  for (int32_t id : {kPlayerIdPollerId, kNewGuidPollerId})
    if (TextCallState* t = PollerState<TextCallState>(id)) tvStr_Free(&t->text);
  if (GiftCodeState* g = GiftCodes()) tvStr_Free(&g->otherName);
  if (RenameState* r = RenameStateBlock()) tvStr_Free(&r->text);
}

const HandlerDecl* Shot_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kShotDecls / sizeof kShotDecls[0]);
  return kShotDecls;
}
