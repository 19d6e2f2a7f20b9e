// The reply-poll rule and the pending-call lists that every poller shares.
#include "net/backend/replypoll.h"

#include "engine/log.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <strings.h>

int32_t FinishedStatus(int32_t id) {
  if (id == 0) return 0;
  return GetCallStatus(id);
}

// On success the reply is left parsed in document 0 for the caller; on failure that document is
// closed.
bool LoadReply(int32_t id) {
  const char* reply = GetCallReply(id);
  // Every reply is a JSON object; the document store would take other text as markup.
  const char* start = reply;
  while (start && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n')) ++start;
  if (start && *start == '{' && tvDoc_LoadText(0, reply)) return true;
  tvDoc_Close(0);
  tvLog_Printf("error - reply of call %d does not parse, taken as a failed call", id);
  return false;
}

void ReleasePolled(int32_t* idWord) {
  ReleaseCallSlot(*idWord);
  *idWord = 0;
}

// 0 means nothing to handle yet, which includes an id of 0. The slot is not released here, so the
// caller must do it after reading.
int32_t TakeReply(int32_t id) {
  int32_t status = FinishedStatus(id);
  if (status == 200 && !LoadReply(id)) return kReplyUnreadable;
  return status;
}

// Failed calls are released at once, but after 200 the id word stays set and the caller releases
// it.
int32_t TakeSingleReply(int32_t* idWord, int32_t* failed) {
  const int32_t status = TakeReply(*idWord);
  if (status != 0 && status != 200) {
    *failed = 1;
    ReleasePolled(idWord);
  }
  return status;
}

bool PendingCalls::Add(int32_t id, int32_t a, int32_t b, int32_t c) {
  if (Full()) {
    tvLog_Printf("error - %d %s calls wait, call %d refused", capacity, what, id);
    return false;
  }
  int32_t n = Count();
  ids[n] = id;
  const int32_t values[3] = {a, b, c};
  for (int32_t k = 0; k < 3; ++k)
    if (columns[k]) columns[k][n] = values[k];
  *count = n + 1;
  return true;
}

void PendingCalls::RemoveAt(int32_t i) {
  int32_t n = Count();
  if (i < 0 || i >= n) return;
  // Keeps the order of the calls. Removing index 1 of 11, 12, 13 moves 3 - 1 - 1 = 1 entry and
  // leaves 11, 13.
  size_t tail = sizeof(int32_t) * static_cast<size_t>(n - i - 1);
  memmove(&ids[i], &ids[i + 1], tail);
  for (int32_t* column : columns)
    if (column) memmove(&column[i], &column[i + 1], tail);
  *count = n - 1;
}

// Quicker than RemoveAt, but the order changes: removing index 0 of 11, 12, 13 leaves 13, 12.
void PendingCalls::ReplaceWithLast(int32_t i) {
  int32_t n = Count();
  if (i < 0 || i >= n) return;
  ids[i] = ids[n - 1];
  for (int32_t* column : columns)
    if (column) column[i] = column[n - 1];
  *count = n - 1;
}

int32_t tvBackend_CountItems(int32_t d, int32_t list) {
  int32_t n = 0;
  // A negative list node, meaning not found, counts as 0 items.
  for (int32_t i = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; i >= 0; i = tvDoc_GetNextSibling(d, i)) ++n;
  return n;
}

bool tvBackend_TextIsTrue(int32_t d, int32_t node, const char* name) {
  char text[8];
  tvDoc_GetChildText(d, node, name, text);
  // Letter case is ignored, so "True" counts as well.
  return strcasecmp(text, "true") == 0;
}

