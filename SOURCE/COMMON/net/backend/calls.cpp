// The service call queue: call objects gathered into batches of up to ten calls, closed
// batches queued for the request pump, and the call slots that callers poll by id.
#include "engine/settings.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/blk.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

BackendRecord tvBackend;

namespace {

constexpr int32_t kCallObjectBytes = 8192;

bool CallIdInTable(int32_t id) { return id >= 0 && id < kCallSlots; }

// Ids run from 1 to 999 and then start over at 1, so 0 is never issued and can mean "no call". The
// reply left in a reused slot is freed here; an id kept too long therefore ends up naming a newer
// call.
int32_t DrawCallId() {
  int32_t last = tvBackend.lastCallId;
  int32_t id = last < kCallSlots - 1 && last >= 0 ? last + 1 : 1;
  tvBackend.lastCallId = id;
  ReleaseCallSlot(id);
  return id;
}

void FreeBatchText(char*& text) {
  if (text) tvBlk_Free(text);
  text = nullptr;
}

bool BackendDebug() { return tvSettings.debugFlag != 0.0f; }

}  // namespace

int32_t tvBackend_DrawCallId() { return DrawCallId(); }

void tvBackend_DropHeadBatch() {
  ServerUpdate& s = tvBackend.server;
  if (s.NumMessages <= 0) return;
  FreeBatchText(s.BatchQueue[0]);
  memmove(&s.BatchQueue[0], &s.BatchQueue[1], sizeof(char*) * static_cast<size_t>(kBatchQueueSize - 1));
  // The last pointer still equals the one moved down, so it is cleared to keep a batch from being
  // freed twice.
  s.BatchQueue[kBatchQueueSize - 1] = nullptr;
  --s.NumMessages;
}

void tvBackend_DropWaitingBatches() {
  ServerUpdate& s = tvBackend.server;
  // The batch in flight stays at the head, because FailSentBatch reads its text to find the calls
  // to fail.
  const int32_t keep = s.InFlight && s.NumMessages > 0 ? 1 : 0;
  for (int32_t i = keep; i < s.NumMessages && i < kBatchQueueSize; ++i) {
    FreeBatchText(s.BatchQueue[i]);
    s.BatchQueue[i] = nullptr;
  }
  if (s.NumMessages > keep) s.NumMessages = keep;
  ClearOpenBatchText();
  s.NumCalls = 0;
}

void tvBackend_Reset() {
  // The texts go first, since the memset wipes the only pointers to them. With the last id set to
  // 1, the next call drawn gets id 2.
  for (CallSlotEntry& slot : tvBackend.callSlots.slots)
    if (slot.reply) tvBlk_Free(slot.reply);
  for (char*& batch : tvBackend.server.BatchQueue) FreeBatchText(batch);
  FreeBatchText(tvBackend.server.ReplyText);
  memset(&tvBackend, 0, sizeof tvBackend);
  tvBackend.lastCallId = 1;
  tvServerClockOffset = 0;
}

std::string tvBackend_JsonEscaped(const char* text) {
  // An escape is at most six bytes for one byte of the text.
  std::string out((text ? strlen(text) : 0) * 6 + 1, '\0');
  TextWriteResult r = tvStr_JsonEscape({out.data(), out.size()}, text);
  out.resize(r.length);
  return out;
}

bool SetCallData(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsnprintf(tvBackend.CallDataBuffer, sizeof tvBackend.CallDataBuffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs: 8191 characters fit beside the terminator,
  // 8192 were cut. Text between 8065 and 8191 passes here but is refused by QueueServiceCall.
  if (n < 0 || n >= kCallDataBytes) {
    tvBackend.CallDataBuffer[0] = 0;
    tvLog_Printf("error - call data does not fit, message refused");
    return false;
  }
  return true;
}

int32_t SendServiceCall(const char* group, const char* method, int32_t keepData, int32_t wantReply) {
  HandlerScope scope(871);
  char service[128];
  snprintf(service, sizeof service, "%s/%s", group ? group : "", method ? method : "");
  if (keepData == 0) tvBackend.CallDataBuffer[0] = 0;
  int32_t id = QueueServiceCall(service, tvBackend.CallDataBuffer, wantReply);
  // Emptied after each send, so data serves one call and cannot leak into the next one that keeps
  // the buffer.
  tvBackend.CallDataBuffer[0] = 0;
  return id;
}

int32_t QueueServiceCall(const char* service, const char* data, int32_t wantReply) {
  HandlerScope scope(859);
  if (!service || !data) {
    tvLog_Printf("error - empty fields, message refused");
    return -1;
  }
  if (strlen(service) > static_cast<size_t>(kServiceNameMax)) {
    tvLog_Printf("error - long service, message refused");
    return -1;
  }
  // Drawn before the data length is checked, so a call refused from here on still uses up an id.
  int32_t id = DrawCallId();
  if (strlen(data) > static_cast<size_t>(kCallDataMax)) {
    if (BackendDebug()) tvLog_Printf("error - long data, message refused");
    return -1;
  }
  // A name and data both near their limits make an object that no batch can hold.
  static char call[kCallObjectBytes];
  // The data is only the members, and the braces are added here: id 7 with "BagId":1 gives
  // {"Id":"7","Service":"User/SelectBallSet","Data":{"BagId":1}}.
  int n = snprintf(call, sizeof call, "{\"Id\":\"%i\",\"Service\":\"%s\",\"Data\":{%s}}", id, service, data);
  if (n < 0 || n >= kCallObjectBytes) {
    tvLog_Printf("error - call object of %d characters, message refused", n);
    return -1;
  }
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  slot.status = 0;
  slot.wantReply = wantReply;
  // Both counters are needed to tell whether the call went in. If a full batch of one call closes
  // and this call opens the next, NumCalls is 1 before and after, and only NumMessages has grown.
  int32_t queuedBefore = tvBackend.server.NumMessages;
  int32_t callsBefore = tvBackend.server.NumCalls;
  AppendCallToBatch(call);
  // Nothing was added when the batch had to close and the queue was full: the call
  // fails now instead of staying pending until its id comes round again.
  if (tvBackend.server.NumCalls == callsBefore && tvBackend.server.NumMessages == queuedBefore) {
    slot.status = -1;
    return id;
  }
  return id;
}

void AppendCallToBatch(const char* callText) {
  HandlerScope scope(860);
  ServerUpdate& s = tvBackend.server;
  size_t open = strlen(s.OpenBatch);
  size_t add = strlen(callText);
  // The extra byte is the comma, and the terminator needs one more: with 8000 bytes open, a call
  // of 190 still fits (8191 plus the terminator), while one of 191 closes the batch first.
  if (open + add + 1 >= static_cast<size_t>(kBatchBytes)) {
    if (CloseCallBatch() == 0) {
      tvLog_Printf("error - %d batches wait, call dropped", s.NumMessages);
      return;
    }
    open = 0;
  }
  if (open + add + (open > 0 ? 1 : 0) >= static_cast<size_t>(kBatchBytes)) return;  // refused before this
  if (open > 0) s.OpenBatch[open++] = ',';
  memcpy(s.OpenBatch + open, callText, add + 1);
  int32_t before = s.NumCalls++;
  // The tenth call closes the batch. If the queue is full the close fails and the batch stays open
  // with its calls, so each later call tries again.
  if (before >= kCallsPerBatch - 1) CloseCallBatch();
}

// Moves the open batch into a block at the queue's tail. On 0 (64 batches waiting or no block) the
// open text and its count are untouched, so nothing already gathered is lost.
int32_t CloseCallBatch() {
  HandlerScope scope(869);
  ServerUpdate& s = tvBackend.server;
  if (s.NumMessages < 0) {
    if (BackendDebug()) tvLog_Printf("$ServerUpdate.NumMessages is less than zero!");
    s.NumMessages = 0;
  }
  if (s.NumMessages > kBatchQueueSize - 1) return 0;
  size_t length = strlen(s.OpenBatch);
  char* block = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length + 4)));
  if (!block) {
    tvLog_Printf("error - no block for a batch of %zu bytes", length);
    return 0;
  }
  memcpy(block, s.OpenBatch, length + 1);
  s.BatchQueue[s.NumMessages++] = block;
  s.OpenBatch[0] = 0;
  s.NumCalls = 0;
  s.WaitCounter = 0;
  return 1;
}

void FailSentBatch() {
  HandlerScope scope(861);
  GoldenShotRequestState& g = tvBackend.golden;
  // A golden-shot request in flight is not a queued batch, so its failure leaves the queue's head
  // in place.
  if (g.inFlight) {
    g.inFlight = 0;
    // Both calls of the request wait on this answer; neither may stay pending.
    for (int32_t id : {g.validationId, g.windId})
      if (CallIdInTable(id) && id > 0 && tvBackend.callSlots.slots[id].status == 0)
        tvBackend.callSlots.slots[id].status = -1;
    return;
  }
  ServerUpdate& s = tvBackend.server;
  if (s.NumMessages <= 0) return;
  const char* batch = s.BatchQueue[0] ? s.BatchQueue[0] : "";
  // The store parses objects only, so the list is wrapped in one.
  size_t length = strlen(batch);
  // The wrapper adds eight characters and the terminator one, so 16 spare bytes are enough.
  char* text = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length + 16)));
  if (text) {
    snprintf(text, length + 16, "{\"c\":[%s]}", batch);
    if (tvDoc_LoadText(0, text)) {
      int32_t list = tvDoc_FindChild(0, 0, "c");
      for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(0, list) : -1; item >= 0;
           item = tvDoc_GetNextSibling(0, item)) {
        int32_t id = tvDoc_GetChildInt(0, item, "id");
        // Only pending calls are failed; one that already has an answer keeps its code.
        if (CallIdInTable(id) && tvBackend.callSlots.slots[id].status == 0) tvBackend.callSlots.slots[id].status = -1;
      }
    } else {
      tvLog_Printf("error - a failed batch does not parse");
    }
    tvDoc_Close(0);
    tvBlk_Free(text);
  }
  // Dropped even when the text could not be parsed, or the same batch would stay at the head and
  // hold up those behind it.
  tvBackend_DropHeadBatch();
}

int32_t GetCallStatus(int32_t id) {
  HandlerScope scope(865);
  // The -1 of a refused call reads as answered, with an empty reply from GetCallReply, so polling
  // it ends at once. tvBackend_CallQueued is what tells a refusal from a call on its way.
  if (id == -1) return 200;
  if (!CallIdInTable(id)) return -1;
  return tvBackend.callSlots.slots[id].status;
}

bool tvBackend_CallQueued(int32_t id) {
  if (id <= 0 || !CallIdInTable(id)) return false;
  if (tvBackend.callSlots.slots[id].status == 0) return true;
  ReleaseCallSlot(id);
  return false;
}

// The slot keeps ownership of the text: the pointer is good until the slot is released or its id
// is drawn again. Null means no reply is held or the id is out of range.
const char* GetCallReply(int32_t id) {
  HandlerScope scope(864);
  if (id == -1) return "";
  if (!CallIdInTable(id)) return nullptr;
  return tvBackend.callSlots.slots[id].reply;
}

void ReleaseCallSlot(int32_t id) {
  HandlerScope scope(862);
  if (!CallIdInTable(id)) return;
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  if (slot.reply) tvBlk_Free(slot.reply);
  // Cleared so that a second release does nothing. The status stays readable after the release.
  slot.reply = nullptr;
}

void DropServiceCall(int32_t id) {
  if (!CallIdInTable(id) || id == 0) return;
  ReleaseCallSlot(id);
  tvBackend.callSlots.slots[id].wantReply = 0;
}

void ClearOpenBatchText() {
  HandlerScope scope(863);
  // Only the text goes; NumCalls is left to the caller, as tvBackend_DropWaitingBatches does by
  // zeroing it.
  tvBackend.server.OpenBatch[0] = 0;
}
