// The request pump: one batch at a time over the main channel, each reply turned into
// call results, the server clock, the data version stamps and the request-level code.
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/globalvalues.h"
#include "gui/ids.h"
#include "game/data/table.h"
#include "game/match/netphase.h"
#include "game/sim/shotbag.h"
#include "game/sim/shotinput.h"
#include "engine/blk.h"
#include "gui/file.h"
#include "gui/state.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Moves service calls between the batch queue and the main web channel. PumpServerRequests drives
// it: a pass either polls the running request or starts a new one, with a pending archive or
// golden shot going ahead of the queue. HandleServiceReply then spreads the answer over the call
// slots, clock offset and stamps, and drops or fails the batch according to the root code.
// InFlight keeps the channel to one request at a time. Reply and global data share document slot
// 0, so each user closes it before the next loads. SetBackendUserId has to run first, or envelopes
// carry an empty UserId.
constexpr int32_t kEnvelopeBytes = 9216;
constexpr int32_t kPumpUserIdBytes = 128;

char g_pumpUserId[kPumpUserIdBytes];

bool PumpDebug() { return tvSettings.debugFlag != 0.0f; }

int32_t ProtocolVersion() {
  float v = 0;
  // Saturating: the value is the server's and may lie past the int range.
  if (tvGlobalValue_Find(4, &v) && v > 0) return tvMath_Truncate(v);
  return 1;
}

// The message is a JSON string's content, still escaped, and may have been cut: an escape
// cut in two would leave a backslash that swallows the closing quote when it is sent on.
size_t WholeEscapesLength(const char* s) {
  size_t n = strlen(s), i = 0;
  while (i < n) {
    size_t length = s[i] != '\\' ? 1 : s[i + 1] == 'u' ? 6 : 2;
    if (i + length > n) break;
    i += length;
  }
  return i;
}

void SetServiceError(const char* message, int32_t id, int32_t code) {
  ServiceError& e = tvBackend.server.Error;
  snprintf(e.message, sizeof e.message, "%s", message);
  // snprintf may have cut the text at the buffer's end, so the trim must come after the copy.
  // PumpServerRequests later puts this message between quotes without escaping it again.
  e.message[WholeEscapesLength(e.message)] = 0;
  e.callId = id;
  e.code = code;
}

// The text of a member's value from its first "{" on; "" when it has none.
char* CopyMemberObject(int32_t d, int32_t node) {
  const DocNode* n = tvDoc_Node(d, node);
  const char* text = tvDoc_GetText(d);
  if (!n || !text) return nullptr;
  int32_t from = n->nameOffset > 0 ? n->nameOffset : n->contentOffset;
  int32_t end = n->endOffset;
  const char* brace = nullptr;
  for (int32_t i = from; i >= 0 && i <= end && text[i]; ++i)
    if (text[i] == '{') {
      brace = text + i;
      break;
    }
  // endOffset is inclusive, hence the + 1: a brace at offset 10 with the end at 14 copies 5 bytes.
  // Without a brace the length is 0 and the caller still gets an allocated empty string; null
  // means a missing node or text, or no memory. The caller owns the block.
  int32_t length = brace ? static_cast<int32_t>(text + end + 1 - brace) : 0;
  if (length < 0) length = 0;
  char* copy = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length) + 4));
  if (!copy) return nullptr;
  if (length > 0) memcpy(copy, brace, static_cast<size_t>(length));
  copy[length] = 0;
  return copy;
}

bool UpdatePhase(int32_t objectId) {
  const int32_t* block = tvStateTable && objectId > 0 && objectId < kStateSlots ? tvStateTable->blocks[objectId] : nullptr;
  // Word 1 of a state record holds its pass.
  return block && block[1] == kPhaseUpdate;
}

enum class ReplyEnd { Continue, Return };

}  // namespace

void tvBackend_SetStateWord(int32_t objectId, int32_t word, int32_t value) {
  if (objectId <= 0 || word < 0) return;
  // The record is requested with word + 1 entries so that the index is inside it. When no block
  // comes back the write is dropped silently.
  if (int32_t* block = tvHandler_StateAtLeast(objectId, static_cast<uint32_t>(word) + 1u)) block[word] = value;
}

int32_t tvBackend_GetStateWord(int32_t objectId, int32_t word) {
  if (objectId <= 0 || word < 0) return 0;
  // A result of 0 can mean a stored zero, a bad id or word, or no block, so callers can't tell
  // these apart.
  const int32_t* block = tvHandler_StateAtLeast(objectId, static_cast<uint32_t>(word) + 1u);
  return block ? block[word] : 0;
}

bool tvBackend_ContainsNoCase(const char* text, const char* pattern) {
  return text && pattern && tvStr_SafeFindNoCase(text, pattern) != nullptr;
}

bool SetBackendUserId(const char* userId) {
  if (!userId || strlen(userId) >= sizeof g_pumpUserId) {
    tvLog_Printf("error - session identity too long, refused");
    return false;
  }
  // It goes into the envelope as a JSON string.
  char escaped[kPumpUserIdBytes * 6];
  if (tvStr_JsonEscape(escaped, userId).truncated || strlen(escaped) >= sizeof g_pumpUserId) return false;
  snprintf(g_pumpUserId, sizeof g_pumpUserId, "%s", escaped);
  return true;
}

int32_t FormatBatchEnvelope(char* dest, int32_t capacity, const char* batch) {
  // The session is read as each batch goes: the user data of the login fills it after the
  // user id was set, and a copy taken then would send the empty session ever after.
  char session[kSessionIdBytes * 6];
  const char* held = tvUser.sessionId;
  // strnlen keeps the read inside the field when no terminator is there. Such a session, or one
  // that does not fit once escaped, goes out as an empty string.
  if (strnlen(held, sizeof tvUser.sessionId) >= sizeof tvUser.sessionId || tvStr_JsonEscape(session, held).truncated)
    session[0] = 0;
  int n = snprintf(dest, static_cast<size_t>(capacity), "q={\"UserId\":\"%s\",\"Version\":%i,\"SessionId\":\"%s\",\"Calls\":[%s]}",
                   g_pumpUserId, ProtocolVersion(), session, batch ? batch : "");
  // snprintf returns the length it needed, so n equal to capacity already means a cut envelope.
  // Callers get -1 then and must not send what is in dest.
  return n >= 0 && n < capacity ? n : -1;
}

void LowerRequestFailureCount() {
  HandlerScope scope(868);
  ServerUpdate& s = tvBackend.server;
  if (s.FailedCalls > 0) --s.FailedCalls;
  // PumpServerRequests counts give-up passes only from three failures on. Going from 3 to 2
  // therefore restarts that count, while going from 4 to 3 leaves it running.
  if (s.FailedCalls <= 2) s.GiveUpPasses = 0;
}

void ParseServerMessages(int32_t d, int32_t root) {
  HandlerScope scope(867);
  int32_t list = tvDoc_FindChild(d, root, "messages");
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    tvDoc_GetChildInt(d, item, "id");
    tvDoc_GetChildInt(d, item, "messageTypeId");
  }
}

void PollGlobalDataReply() {
  HandlerScope scope(886);
  int32_t id = tvBackend.pendingGlobalCall;
  if (id == 0) return;
  int32_t status = GetCallStatus(id);
  // Status 0 means the call is still unanswered, so it stays pending. Any other status, failures
  // included, ends the wait below.
  if (status == 0) return;
  if (status == 200) {
    const char* text = GetCallReply(id);
    // Data without the "Global" table (null, a text) would replace the saved values with
    // nothing; checked in slot 0, which the reload right after uses too.
    const bool readable = text && text[0] == '{' && tvDoc_LoadText(0, text) && tvTable_Find(0, "Global") >= 0;
    tvDoc_Close(0);
    if (!readable)
      tvLog_Printf("error - global data reply holds no Global table, globals.txt kept");
    else if (tvFile_Save("globals.txt", text, static_cast<int32_t>(strlen(text) + 1)) == 0)
      tvLog_Printf("error - globals.txt not saved");
  }
  ReleaseCallSlot(id);
  // Zero tells HandleServiceReply that the fetch is over and that it can reload, and it also lets
  // a later stamp change start another fetch.
  tvBackend.pendingGlobalCall = 0;
}

void ReloadGlobalData() {
  HandlerScope scope(887);
  char* text = static_cast<char*>(tvFile_LoadToBlock("globals.txt"));
  if (!text) {
    tvLog_Printf("error - globals.txt not readable");
    return;
  }
  // The values come from the file, not from the reply, so a failed or unreadable fetch simply
  // loads the kept file again. The schedule is rebuilt afterwards because the values may have
  // changed.
  if (tvDoc_LoadText(0, text)) tvGlobalValue_LoadDoc(0);
  tvDoc_Close(0);
  tvBlk_Free(text);
  RebuildScheduleData();
  tvBackend_SetStateWord(kScheduleScreenId, kScheduleRebuildWord, 0);
}

void SendArchiveRequest() {
  HandlerScope scope(873);
  ArchiveRequestState& a = tvBackend.archive;
  const char* shot = tvShot_SentText();
  if (!a.pending || !shot) return;
  int32_t id = tvBackend_DrawCallId();
  tvBackend.callSlots.slots[id].status = 0;
  tvBackend.callSlots.slots[id].wantReply = 0;
  tvBackend.server.InFlight = 1;
  size_t length = strlen(shot);
  // Six bytes per character is the worst case of JSON escaping, plus the terminator. A shot of
  // 1000 characters gets 6001 bytes, its call 31001 and its envelope 32001. Each allocation
  // depends on the one before, so a non-null envelope proves that all three exist.
  uint32_t escapedBytes = static_cast<uint32_t>(length * 6 + 1);
  char* escaped = static_cast<char*>(tvBlk_Alloc(escapedBytes));
  char* call = escaped ? static_cast<char*>(tvBlk_Alloc(escapedBytes + 25000)) : nullptr;
  char* envelope = call ? static_cast<char*>(tvBlk_Alloc(escapedBytes + 26000)) : nullptr;
  if (envelope) {
    (void)tvStr_JsonEscape({escaped, escapedBytes}, shot);
    snprintf(call, escapedBytes + 25000, "{\"Id\":\"%i\",\"Service\":\"Utility/Archive\",\"Data\":{\"Data\":\"%s\"}}", id,
             escaped);
    if (FormatBatchEnvelope(envelope, static_cast<int32_t>(escapedBytes + 26000), call) > 0)
      StartWebRequest(&tvMainChannel, envelope);
  }
  for (char* block : {escaped, call, envelope})
    if (block) tvBlk_Free(block);
  // Makes PumpServerRequests discard the answer without parsing it; this request did not come from
  // the queue, so no batch may be dropped or failed for it.
  a.inFlight = 1;
  a.pending = 0;
}

void SendGoldenShotRequest() {
  HandlerScope scope(874);
  GoldenShotRequestState& g = tvBackend.golden;
  const char* shot = tvShot_SentText();
  if (!g.pending || !shot) return;
  int32_t validation = tvBackend_DrawCallId();
  // Status 0 marks the call as unanswered, and the final 1 is wantReply, without which
  // HandleReplyItem would not keep the returned data.
  tvBackend.callSlots.slots[validation] = {0, nullptr, 1};
  SetWalletReplyCall(validation);
  tvBackend.server.InFlight = 1;
  int32_t wind = tvBackend_DrawCallId();
  tvBackend.callSlots.slots[wind] = {0, nullptr, 1};
  tvBackend_SetStateWord(kGoldenWindPollerId, 0, wind);  // the wind poller's call id
  // The validation data: the flight of the shot, then the request around it.
  constexpr uint32_t kFlightBytes = 1u << 20;
  char* flight = static_cast<char*>(tvBlk_Alloc(kFlightBytes));
  if (flight) WriteFlightJson({flight, kFlightBytes});
  const int32_t flightLength = flight ? tvStr_GetAppendOffset() : 0;
  // The flight length is added to fixed room for the other fields: a flight of 10000 characters
  // gives 35000 bytes for the calls and 36024 for the envelope.
  const uint32_t callBytes = static_cast<uint32_t>(flightLength) + 25000;
  char* calls = flight ? static_cast<char*>(tvBlk_Alloc(callBytes)) : nullptr;
  char* envelope = calls ? static_cast<char*>(tvBlk_Alloc(callBytes + 1024)) : nullptr;
  bool sent = false;
  if (envelope) {
    const ShotInput& s = tvLiveShot;
    // printf writes "nan" or "inf" for such floats, which is not valid JSON and would spoil the
    // whole envelope, so they go out as 0.
    auto real = [](float f) { return std::isfinite(f) ? static_cast<double>(f) : 0.0; };
    size_t at = 0;
    auto put = [&](const char* format, auto... args) {
      if (at >= callBytes) return;
      int n = snprintf(calls + at, callBytes - at, format, args...);
      // The offset grows by the length needed, not the length written. With 100 bytes left and 150
      // needed it passes callBytes, later puts do nothing, and the check before sending refuses
      // the cut text.
      at = n < 0 ? callBytes : at + static_cast<size_t>(n);
    };
    put("{\"Id\":\"%i\",\"Service\":\"User/ValidateGoldenShot\",\"Data\":{\"ShotType\":%i,\"HoleId\":%i,"
        "\"PointsWon\":%i,\"Difficulty\":%i,\"ClubId\":%i,\"BallId\":%i,\"Accuracy\":%i,\"MaxSpin\":%i,"
        "\"MinSpin\":%i,\"Curve\":%i,\"RangeMax\":%i,\"DefaultArcAngle\":%i,\"NeedleSpeedMod\":%f",
        validation, g.ShotType, g.HoleId, g.PointsWon, g.Difficulty, s.clubId, s.ballId, s.accuracy, s.maxSpin,
        s.minSpin, s.curve, s.maxRange, s.defaultArcAngle, real(s.needleSpeedMod));
    for (int32_t a = 0; a < 5; ++a)
      put(",\"b%i\":%i,\"b%ie\":%i,\"b%ir\":%f", a + 1, s.attributes[a].id, a + 1, s.attributes[a].effect, a + 1,
          real(s.attributes[a].rating));
    put(",\"pbl\":%f,\"Data\":%s}},{\"Id\":\"%i\",\"Service\":\"User/GetGoldenShotWind\",\"Data\":{"
        "\"ShotType\":%i,\"Difficulty\":%i}}",
        real(s.pathBounceLength), flight, wind, g.ShotType, g.Difficulty);
    if (at < callBytes && FormatBatchEnvelope(envelope, static_cast<int32_t>(callBytes + 1024), calls) > 0) {
      StartWebRequest(&tvMainChannel, envelope);
      sent = true;
    } else {
      tvLog_Printf("error - golden-shot request does not fit, not sent");
    }
  } else {
    tvLog_Printf("error - no blocks for the golden-shot request, not sent");
  }
  for (char* block : {flight, calls, envelope})
    if (block) tvBlk_Free(block);
  g.validationId = validation;
  g.windId = wind;
  g.pending = 0;
  if (sent) {
    // Tells HandleServiceReply that this answer belongs to no queued batch, so the head of the
    // queue stays where it is.
    g.inFlight = 1;
    return;
  }
  // Nothing went out, so no answer will come: both calls fail now and the channel is free
  // for the queue, which would otherwise wait on it for good.
  for (int32_t id : {validation, wind}) tvBackend.callSlots.slots[id].status = -1;
  g.inFlight = 0;
  tvBackend.server.InFlight = 0;
}

namespace {

// One "Data" item. Return: the pass ends here with the given result.
ReplyEnd HandleReplyItem(int32_t d, int32_t item, int32_t* result) {
  ServerUpdate& s = tvBackend.server;
  // Saturating: a float past the int range has no int value.
  int32_t id = tvMath_Truncate(tvDoc_GetChildFloat(d, item, "Id"));
  int32_t code = tvMath_Truncate(tvDoc_GetChildFloat(d, item, "Code"));
  // Id 0 passes this check on purpose: it is used further down for an error that concerns the
  // whole batch.
  if (id < 0 || id >= kCallSlots) {
    tvLog_Printf("error - reply item for call %d ignored", id);
    return ReplyEnd::Continue;
  }
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  // The code is stored before any case is told apart, so whoever polls GetCallStatus sees failures
  // as well as 200.
  slot.status = code;
  if (code == 200) {
    int32_t data = tvDoc_FindChild(d, item, "data");
    if (slot.wantReply == 1 && data >= 0) {
      // The slot owns its reply, so an older copy is freed before it is replaced. Without a data
      // member the older copy stays.
      if (slot.reply) tvBlk_Free(slot.reply);
      slot.reply = CopyMemberObject(d, data);
    }
    return ReplyEnd::Continue;
  }
  char message[kServiceErrorMax + 1];
  tvDoc_GetChildText(d, item, "message", message);
  // An already open game does not count as a failure. The pass reports 0, but the remaining items
  // are still handled.
  if (code == 700 && strstr(message, "You already got game open ")) {
    *result = 0;
    return ReplyEnd::Continue;
  }
  if (id == 0) {
    if (*message) SetServiceError(message, 0, code);
    ++s.FailedCalls;
    FailSentBatch();
    *result = 1;
    // Ends the whole reply: the caller skips the clock, the stamps and the root code, since the
    // batch has already been failed here.
    return ReplyEnd::Return;
  }
  // A 700 on a call that wanted no reply stays in the slot's status only; it neither raises the
  // failure count nor replaces the last error.
  if (code == 700 && slot.wantReply != 1) return ReplyEnd::Continue;
  ++s.FailedCalls;
  if (*message) SetServiceError(message, id, code);
  return ReplyEnd::Continue;
}

bool MaintenanceDue() {
  double start = 0;
  // A missing or zero entry means no maintenance. Once the server time has passed the start, each
  // later check is true until the value changes.
  return tvGlobalValue_FindExact(68, &start) && start > 0 && start < static_cast<double>(GetServerTime());
}

void RaiseLeave() {
  // Clearing both counters keeps the give-up countdown in PumpServerRequests from running on top
  // of the leave requested here.
  tvBackend.server.FailedCalls = 0;
  tvBackend.server.GiveUpPasses = 0;
  tvBackend_SetStateWord(kFrontEndStateId, kFrontEndLeaveWord, 1);
}

}  // namespace

int32_t HandleServiceReply(const char* text, bool* fullPass) {
  ServerUpdate& s = tvBackend.server;
  int32_t result = 1;
  // Stays false on each early return and turns true only at the very end. PumpServerRequests uses
  // it to decide whether to finish its own pass or return the result at once.
  if (fullPass) *fullPass = false;
  const int32_t d = 0;
  const char* first = text ? text + strspn(text, " \t\r\n") : "";
  // Only a JSON object is a reply; the store would read anything else as XML.
  if (*first != '{' || !tvDoc_LoadText(d, text) || tvDoc_NodeCount(d) == 0) {
    tvLog_Printf("error - service reply does not parse, batch failed");
    tvDoc_Close(d);
    FailSentBatch();
    return 0;
  }
  const int32_t root = 0;
  int32_t list = tvDoc_FindChild(d, root, "Data");
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    if (HandleReplyItem(d, item, &result) == ReplyEnd::Return) {
      tvDoc_Close(d);
      return result;
    }
  }
  // The server's time may lie anywhere in 64 bits: the offset saturates instead of wrapping.
  int64_t time = tvDoc_GetChildInt64(d, root, "Time");
  // A reply without a time keeps the old offset. A server time of 1000120 against a local 1000000
  // stores 120.
  if (time != 0)
    tvServerClockOffset = static_cast<int32_t>(std::clamp<int64_t>(time - Plat_GetUnixTime(), INT32_MIN, INT32_MAX));
  int32_t exporter = static_cast<int32_t>(tvDoc_GetChildInt64(d, root, "ExporterTimestamp"));
  if (exporter != 0) s.ExporterTimestamp = exporter;
  int32_t global = static_cast<int32_t>(tvDoc_GetChildInt64(d, root, "GlobalTimestamp"));
  if (global != 0) {
    // The first stamp seen is only remembered. A later difference fetches the data, but only with
    // no fetch pending and in an allowed phase. If 101 arrives over a stored 100 during a match,
    // 100 is kept, so the next reply carrying 101 tries again.
    if (s.GlobalTimestamp == 0) {
      s.GlobalTimestamp = global;
    } else if (global != s.GlobalTimestamp && tvBackend.pendingGlobalCall == 0 &&
               (tvMatchNet_Phase() == 0 || UpdatePhase(2212) || UpdatePhase(2214))) {
      tvBackend.pendingGlobalCall = SendServiceCall("Lookup", "GetGlobalData", 0, 1);
      CloseCallBatch();
      s.GlobalTimestamp = global;
    }
  }
  int32_t code = tvDoc_GetChildInt(d, root, "code");
  switch (code) {
    case 400:
      if (PumpDebug()) tvLog_Printf("invalid call made - parameter missing");
      tvDoc_Close(d);
      FailSentBatch();
      return result;
    case 401:
    case 403:
      tvDoc_Close(d);
      FailSentBatch();
      tvBackend_SetStateWord(kConnectionLostStateId, code == 401 ? kLost401 : kLost403, 1);
      tvBackend_SetStateWord(kConnectionLostStateId, kLostClearedWord, 0);
      RaiseLeave();
      return 0;
    case 500:
      tvDoc_Close(d);
      // The text was copied by SetServiceError, so it can still be read after the document is
      // closed.
      if (tvBackend_ContainsNoCase(s.Error.message, "Invalid SessionId")) {
        tvState_RequestSwitch(kFrontEndStateId, 0);
        tvState_RequestSwitch(kMatchRootStateId, 0);
        tvState_RequestSwitch(0, kReconnectStateId);
        tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, kPopupInvalidSessionId);
        // From here PumpServerRequests returns at once on each pass, until Halted is cleared. The
        // batch is not failed on this path.
        s.Halted = 1;
        return result;
      }
      FailSentBatch();
      return result;
    case 700:
      tvDoc_Close(d);
      FailSentBatch();
      return result;
    default:
      ParseServerMessages(d, root);
      tvDoc_Close(d);
      // The golden shot was sent past the queue, so its answer only clears the flag. Any other
      // answer that gets here belongs to the head batch, which is now done and leaves the queue.
      if (tvBackend.golden.inFlight)
        tvBackend.golden.inFlight = 0;
      else
        tvBackend_DropHeadBatch();
      break;
  }
  // Runs after the item loop, which may just have stored this call's status, and after the reply
  // is closed, because both functions load their own text into slot 0.
  if (tvBackend.pendingGlobalCall != 0) {
    PollGlobalDataReply();
    if (tvBackend.pendingGlobalCall == 0) ReloadGlobalData();
  }
  if (MaintenanceDue()) {
    RaiseLeave();
    return 0;
  }
  if (fullPass) *fullPass = true;
  return result;
}

int32_t PumpServerRequests() {
  HandlerScope scope(870);
  ServerUpdate& s = tvBackend.server;
  int32_t result = 1;
  if (s.Halted == 1) return 1;
  if (s.FailedCalls >= 3) {
    // With three or more failures the passes count up while requests go on. The seventh pass sends
    // the error report; the tenth finds old at 9, clears both counters and returns 0. A drop below
    // three through LowerRequestFailureCount stops this earlier.
    int32_t old = s.GiveUpPasses++;
    if (old >= 9) {
      s.FailedCalls = 0;
      s.GiveUpPasses = 0;
      return 0;
    }
    if (old + 1 == 7) {
      // The message is still escaped as the reply carried it: it goes out as it is.
      char data[kServiceErrorMax + 96];
      snprintf(data, sizeof data, "{\"errorId\":%i,\"errorCode\":%i,\"errorMessage\":\"%s\"}", s.Error.callId,
               s.Error.code, s.Error.message);
      SendAnalyticsEvent(141, "desc", data);
      CloseCallBatch();
    }
  }
  bool sendStep = false;
  // Each sender sets InFlight when it takes the channel, so the flag is tested again after each
  // one: archive first, then golden shot, then the queue.
  if (s.InFlight == 0) {
    SendArchiveRequest();
    if (s.InFlight == 0) SendGoldenShotRequest();
    if (s.InFlight == 0) sendStep = true;
  }
  if (!sendStep) {
    int32_t r = PollWebRequest(&tvMainChannel);
    // Zero means the request is still running, and the pass goes on to the wait counter with
    // result 1.
    if (r != 0) {
      s.InFlight = 0;
      // Checked before the error case, so a failed archive request is ignored too and never fails
      // a queued batch.
      if (tvBackend.archive.inFlight) {
        tvBackend.archive.inFlight = 0;
        return 1;
      }
      if (r == -1) {
        FailSentBatch();
        return 0;
      }
      // The server state owns the reply text and keeps it until the next one arrives, so the old
      // block is freed first.
      if (s.ReplyText) tvBlk_Free(s.ReplyText);
      s.ReplyText = TakeWebReply(&tvMainChannel);
      if (!s.ReplyText) {
        FailSentBatch();
        return 0;
      }
      // A web server's error page is not a service reply, so it fails the batch before any
      // parsing.
      if (tvBackend_ContainsNoCase(s.ReplyText, "html>")) {
        if (PumpDebug() && strstr(s.ReplyText, "404")) tvLog_Printf("HTML 404 - server is probably down");
        FailSentBatch();
        return 0;
      }
      bool fullPass = false;
      result = HandleServiceReply(s.ReplyText, &fullPass);
      if (!fullPass) return result;
    }
  } else {
    if (s.NumCalls >= 1) {
      // The counter also rises at the end of a pass while calls are open. From 0, idle passes find
      // 0, 2 and 4 here, so the third one closes the batch; this gives calls time to gather into
      // one request.
      int32_t old = s.WaitCounter++;
      if (old >= 3) CloseCallBatch();
    }
    if (s.NumMessages >= 1) {
      // The head is only read here. It stays queued while its request runs, and the reply decides
      // whether it is dropped or failed.
      const char* head = s.BatchQueue[0];
      if (!head || !*head) {
        tvBackend_DropHeadBatch();
      } else {
        // Static storage keeps these 9216 bytes off the stack. A batch that does not fit is
        // failed, not sent cut short.
        static char envelope[kEnvelopeBytes];
        if (FormatBatchEnvelope(envelope, sizeof envelope, head) < 0) {
          tvLog_Printf("error - batch envelope does not fit, batch failed");
          FailSentBatch();
        } else {
          StartWebRequest(&tvMainChannel, envelope);
          s.WaitCounter = 0;
          s.InFlight = 1;
        }
      }
    }
  }
  // Counts during a running request too, so calls gathered meanwhile can be closed and sent soon
  // after the channel is free.
  if (s.NumCalls != 0) ++s.WaitCounter;
  return result;
}
