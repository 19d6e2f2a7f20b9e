#pragma once
#include <cstdint>
#include <cstring>

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/trackedlist.h"

// The reply-poll rule that every poller follows: a call id of 0 is nothing pending,
// status 0 is wait for the next frame, 200 is read the reply, any other status is a
// failure; the slot is released either way. A 200 reply that does not parse is a failed
// call (one log line), reported as kReplyUnreadable.

constexpr int32_t kReplyUnreadable = -2;

// The finished status of the call in idWord: 0 while there is nothing to do (no call,
// or still pending), else its status.
int32_t FinishedStatus(int32_t id);
// Loads the reply of a call answered 200 into document slot 0. False (one log line, the
// slot closed) when there is no reply or it does not parse.
bool LoadReply(int32_t id);
// Releases the call's slot and clears the word that held it.
void ReleasePolled(int32_t* idWord);

// One step of the rule for a single-call poller, on its id word: 0 when there is nothing
// to do; 200 with the reply open in document slot 0 (the caller closes it with
// tvDoc_Close(0) and releases with ReleasePolled); else the failure status, the reply
// unread (kReplyUnreadable for a 200 that did not parse), to be released by the caller.
int32_t TakeReply(int32_t id);

// The rule for a single-call poller with a failed word: 200 with the reply open in
// document slot 0 (the caller reads it, closes the slot, clears failed and releases);
// on a failure failed = 1 and the call is released; 0 when there is nothing to do.
int32_t TakeSingleReply(int32_t* idWord, int32_t* failed);

// A list of pending call ids inside a state block: the count word, the ids and up to
// three parallel columns (kinds, categories, row indexes) whose words move with their id.
struct PendingCalls {
  int32_t* count;
  int32_t* ids;
  int32_t capacity;
  int32_t* columns[3] = {nullptr, nullptr, nullptr};
  const char* what = "pending";  // names the list in log lines

  int32_t Count() const { return *count < 0 ? 0 : (*count > capacity ? capacity : *count); }
  bool Full() const { return Count() >= capacity; }
  // Appends id with its column values; false with a log line when the list is full.
  bool Add(int32_t id, int32_t a = 0, int32_t b = 0, int32_t c = 0);
  // Removes entry i; the later entries move down.
  void RemoveAt(int32_t i);
  // Removes entry i by moving the last entry into its place.
  void ReplaceWithLast(int32_t i);
  int32_t Column(int32_t column, int32_t i) const { return columns[column] ? columns[column][i] : 0; }
};

// Runs the rule over every pending call in order: for each finished call onFinished(i,
// status) is called with the reply open in document slot 0 when status is 200 (the rule
// closes it afterwards), then the slot is released and the entry removed (later entries
// move down). Pending calls stay. onFinished may add calls; they are polled next frame.
template <class F>
void PollPendingCalls(PendingCalls& list, F&& onFinished) {
  for (int32_t i = 0; i < list.Count();) {
    int32_t id = list.ids[i];
    int32_t status = TakeReply(id);
    if (status == 0) {
      ++i;
      continue;
    }
    onFinished(i, status);
    if (status == 200) tvDoc_Close(0);
    ReleasePolled(&id);
    list.RemoveAt(i);
  }
}

// The state block of a poller, when the catalogue laid it out at its full size; null
// (nothing to do) otherwise.
template <class T>
T* PollerState(int32_t objectId) {
  static_assert(sizeof(T) % 4 == 0, "state blocks are words");
  return reinterpret_cast<T*>(tvHandler_StateAtLeast(objectId, sizeof(T) / 4));
}
