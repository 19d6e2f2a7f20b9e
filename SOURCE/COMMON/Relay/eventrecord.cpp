/*
 * Stores match events as records of 256 typed fields and passes them between the match code and
 * the relay connection. One outgoing record is emptied, filled key by key and read back for
 * sending, while arrived records are kept per slot and event code, a newer one replacing the
 * older. Texts and byte blocks live in a pool owned by the record and are named by offset, so the
 * pool can move without the fields changing. BeginOutgoingEvent has to run before the outgoing
 * setters, which drop their value while no record exists.
 */
#include "Relay/eventrecord.h"

#include <cstring>

#include "Relay/connection.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "integrity.h"

namespace {
constexpr int32_t kBadIndex = 33, kWrongType = 106;
constexpr int32_t kPoolStart = 4;

ConnectionSlot g_slots[2]{};
EventRecord* g_outgoing = nullptr;

// Grows the pool by count + 1 bytes and returns the offset of the new bytes; 0 on failure.
int32_t GrowPool(EventRecord* record, size_t count) {
  // Summed in 64 bits so the limit test sees the real total. A new record has poolUsed 1, so a
  // 5-byte text asks for 1 + 5 + 1 = 7 bytes and gets offset 1; the next item starts at offset 7.
  const uint64_t want = static_cast<uint64_t>(record->poolUsed) + count + 1;
  if (want > 0x7FFFFFFFu) return 0;
  auto* grown = static_cast<uint8_t*>(tvMem_Realloc(tvMem_MainPool(), record->pool, static_cast<uint32_t>(want)));
  if (!grown) return 0;
  // Stored after the null test, so a failed resize leaves the record's pool pointer and poolUsed
  // as they were.
  record->pool = grown;
  const int32_t at = record->poolUsed;
  // Clears one byte more than the data needs; that byte is the NUL of a text, and the setters copy
  // just the characters.
  std::memset(record->pool + at, 0, count + 1);
  record->poolUsed = static_cast<int32_t>(want);
  return at;
}

// The record a reader names: the outgoing one for slot -1, else the slot's stored one.
const EventRecord* ReadRecord(int slot, int eventCode, bool* badSlot) {
  *badSlot = false;
  // The outgoing record has no event code, so eventCode is ignored here and a null record is a
  // normal result.
  if (slot == -1) return g_outgoing;
  if (slot != 0 && slot != 1) {
    tvHandler_RaiseError(kBadIndex, slot, 0);
    *badSlot = true;
    return nullptr;
  }
  if (eventCode < 0 || eventCode > 255) return nullptr;
  return g_slots[slot].events[eventCode];
}

// The field's type when the record has one of the key; 0 when empty or no record.
uint8_t FieldType(const EventRecord* record, int key) {
  // Testing for null here lets the readers pass on ReadRecord's result directly and treat no
  // record like an empty field.
  if (!record || key < 0 || key > 255) return kFieldEmpty;
  return record->types[key];
}
}  // namespace

// ---- Records ----

EventRecord* EventRecord_New() {
  auto* record = static_cast<EventRecord*>(tvMem_Alloc(tvMem_MainPool(), sizeof(EventRecord)));
  if (!record) return nullptr;
  record->pool = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), kPoolStart));
  if (!record->pool) {
    tvMem_Free(record);
    return nullptr;
  }
  // Offset 0 stays unused, which leaves 0 free as GrowPool's failure value and as "no text" in
  // EventRecord_Text.
  record->poolUsed = 1;
  return record;
}

void EventRecord_Free(EventRecord* record) {
  if (!record) return;
  // The pool pointer is stored in the record, so the pool has to go first.
  tvMem_Free(record->pool);
  tvMem_Free(record);
}

// A text or block the key held before stays in the pool, no longer referenced, until the record is
// emptied or freed.
bool EventRecord_SetInt(EventRecord* record, int key, int32_t value) {
  if (!record || key < 0 || key > 255) return false;
  record->types[key] = kFieldInt;
  record->values[key] = value;
  record->lengths[key] = 0;
  return true;
}

bool EventRecord_SetFloat(EventRecord* record, int key, float value) {
  if (!record || key < 0 || key > 255) return false;
  record->types[key] = kFieldFloat;
  // Keeps the bit pattern, not a rounded number: 1.0f is stored as 0x3F800000.
  std::memcpy(&record->values[key], &value, 4);
  record->lengths[key] = 0;
  return true;
}

bool EventRecord_SetText(EventRecord* record, int key, const char* text, size_t length) {
  if (!record || key < 0 || key > 255) return false;
  // The pool may move here, so text must not point into this same record. When growing fails, the
  // field keeps its former type and value.
  const int32_t at = GrowPool(record, length);
  if (at == 0) return false;
  if (length) std::memcpy(record->pool + at, text, length);
  record->types[key] = kFieldText;
  record->values[key] = at;
  record->lengths[key] = 0;
  return true;
}

bool EventRecord_SetBytes(EventRecord* record, int key, const void* data, int32_t length) {
  if (!record || key < 0 || key > 255 || length < 0) return false;
  const int32_t at = GrowPool(record, static_cast<size_t>(length));
  if (at == 0) return false;
  if (length) std::memcpy(record->pool + at, data, static_cast<size_t>(length));
  record->types[key] = kFieldBytes;
  record->values[key] = at;
  record->lengths[key] = length;
  return true;
}

int32_t EventRecord_Keys(const EventRecord& record, uint8_t (&keys)[256]) {
  // Eight types at a time: most of the 256 keys of an event are empty.
  int32_t n = 0;
  // With fields at keys 0, 1 and 35, the groups starting at 0 and 32 are scanned and the other 30
  // are skipped. The keys come out ascending, which EventRecord_Integrity relies on.
  for (int base = 0; base < 256; base += 8) {
    uint64_t eight;
    std::memcpy(&eight, record.types + base, 8);
    if (eight == 0) continue;
    for (int key = base; key < base + 8; ++key)
      if (record.types[key] != kFieldEmpty) keys[n++] = static_cast<uint8_t>(key);
  }
  return n;
}

const char* EventRecord_Text(const EventRecord& record, int key) {
  if (key < 0 || key > 255 || record.types[key] != kFieldText) return "";
  const int32_t at = record.values[key];
  if (at <= 0 || at >= record.poolUsed) return "";
  // Points into the pool, so the next text or block added to the record can make it invalid.
  return reinterpret_cast<const char*>(record.pool + at);
}

uint32_t EventRecord_Integrity(const EventRecord& record) {
  EventIntegrity sum;
  uint8_t keys[256];
  const int32_t n = EventRecord_Keys(record, keys);
  // Ascending keys let the loop stop at the integrity key. As that field is left out, storing the
  // result in it does not change a later calculation.
  for (int32_t i = 0; i < n && keys[i] < kIntegrityKey; ++i) {
    const int key = keys[i];
    switch (record.types[key]) {
      case kFieldInt: sum.Int(record.values[key]); break;
      case kFieldFloat: {
        float f;
        std::memcpy(&f, &record.values[key], 4);
        sum.Float(f);
        break;
      }
      case kFieldText: {
        const char* text = EventRecord_Text(record, key);
        sum.Text(text, std::strlen(text));
        break;
      }
      default: break;
    }
  }
  return sum.value;
}

// ---- The outgoing record ----

EventRecord* OutgoingEventRecord() { return g_outgoing; }

void ReleaseOutgoingEvent() {
  EventRecord_Free(g_outgoing);
  g_outgoing = nullptr;
}

void BeginOutgoingEvent() {
  // Ten times a second: the record is emptied in place rather than freed and made again
  // (its pool block stays; the next text or block resizes it to what it holds).
  if (g_outgoing) {
    std::memset(g_outgoing->types, 0, sizeof g_outgoing->types);
    // The values need clearing as well as the types, because GetIncomingEventWords reads them
    // without looking at the type.
    std::memset(g_outgoing->values, 0, sizeof g_outgoing->values);
    std::memset(g_outgoing->lengths, 0, sizeof g_outgoing->lengths);
    g_outgoing->poolUsed = 1;
    return;
  }
  g_outgoing = EventRecord_New();
}

void SetOutgoingEventInt(int key, int32_t value) {
  if (key < 0 || key > 255) {
    tvHandler_RaiseError(kBadIndex, key, 0);
    return;
  }
  EventRecord_SetInt(g_outgoing, key, value);
}

void SetOutgoingEventFloat(int key, float value) {
  if (key < 0 || key > 255) {
    tvHandler_RaiseError(kBadIndex, key, 0);
    return;
  }
  EventRecord_SetFloat(g_outgoing, key, value);
}

void SetOutgoingEventBytes(int key, const void* data, int32_t length) {
  if (key < 0 || key > 255) {
    tvHandler_RaiseError(kBadIndex, key, 0);
    return;
  }
  // A null pointer with length 0 passes and stores an empty block; a negative length is refused by
  // EventRecord_SetBytes.
  if (!data && length > 0) return;
  EventRecord_SetBytes(g_outgoing, key, data, length);
}

void SetOutgoingEventIntArray(int firstKey, int32_t count, const int32_t* values) {
  if (count < 1 || !values) return;
  // Checked as a whole before the first write, in 64 bits so the sum cannot overflow. 48 values
  // fit from key 208 (208 + 48 = 256); from key 209 none is stored.
  if (firstKey < 0 || static_cast<int64_t>(firstKey) + count > 256) {
    tvHandler_RaiseError(kBadIndex, firstKey, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i) EventRecord_SetInt(g_outgoing, firstKey + i, values[i]);
}

// ---- Incoming records ----

void KeepIncomingEvent(int slot, int eventCode, EventRecord* record) {
  if (slot < 0 || slot > 1 || eventCode < 0 || eventCode > 255) {
    EventRecord_Free(record);
    return;
  }
  EventRecord*& kept = g_slots[slot].events[eventCode];
  // The stored record is freed before the new one goes in, so the caller must hand over a
  // different record and give up ownership. A null record just clears the place.
  EventRecord_Free(kept);
  kept = record;
}

const EventRecord* IncomingEventRecord(int slot, int eventCode) {
  if (slot < 0 || slot > 1 || eventCode < 0 || eventCode > 255) return nullptr;
  return g_slots[slot].events[eventCode];
}

void ReleaseIncomingEvent(int slot, int eventCode) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s || eventCode < 0 || eventCode > 255) return;
  EventRecord_Free(s->events[eventCode]);
  s->events[eventCode] = nullptr;
}

int32_t GetIncomingEventInt(int slot, int eventCode, int key) {
  bool bad;
  const EventRecord* record = ReadRecord(slot, eventCode, &bad);
  // A bad slot gives a null record, which reads as an empty field, so the flag needs no test here.
  const uint8_t type = FieldType(record, key);
  if (type == kFieldEmpty) return 0;
  if (type != kFieldInt) {
    tvHandler_RaiseError(kWrongType, key, type);
    return 0;
  }
  return record->values[key];
}

float GetIncomingEventFloat(int slot, int eventCode, int key) {
  bool bad;
  const EventRecord* record = ReadRecord(slot, eventCode, &bad);
  const uint8_t type = FieldType(record, key);
  if (type == kFieldEmpty) return 0.0f;
  if (type != kFieldFloat) {
    tvHandler_RaiseError(kWrongType, key, type);
    return 0.0f;
  }
  float f;
  std::memcpy(&f, &record->values[key], 4);
  return f;
}

void GetIncomingEventText(int slot, int eventCode, int key, char* out, size_t size) {
  if (!out || size == 0) return;
  bool bad;
  const EventRecord* record = ReadRecord(slot, eventCode, &bad);
  // A bad slot leaves the caller's buffer untouched, while an empty field or an absent record sets
  // it to an empty text.
  if (bad) return;
  const uint8_t type = FieldType(record, key);
  if (type == kFieldEmpty) {
    out[0] = 0;
    return;
  }
  if (type != kFieldText) {
    tvHandler_RaiseError(kWrongType, key, type);
    return;
  }
  tvStr_SafeCopy(std::span<char>(out, size), EventRecord_Text(*record, key));
}

void GetIncomingEventString(int slot, int eventCode, int key, DynString* out) {
  if (!out) return;
  bool bad;
  const EventRecord* record = ReadRecord(slot, eventCode, &bad);
  if (bad) return;
  const uint8_t type = FieldType(record, key);
  if (type == kFieldEmpty) {
    tvStr_Assign(out, "");
    return;
  }
  if (type != kFieldText) {
    tvHandler_RaiseError(kWrongType, key, type);
    return;
  }
  tvStr_Assign(out, EventRecord_Text(*record, key));
}

void GetIncomingEventWords(int slot, int eventCode, int firstKey, int32_t count, int32_t* out) {
  if (!out || count < 1) return;
  bool bad;
  const EventRecord* record = ReadRecord(slot, eventCode, &bad);
  if (bad) return;
  if (!record) {
    // Without a record, the outgoing source gives zeros, but a slot leaves out as the caller
    // prepared it.
    if (slot == -1) std::memset(out, 0, static_cast<size_t>(count) * 4);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int key = firstKey + i;
    // Raw words whatever the type: a float gives its bits, a text its pool offset. Keys past 255
    // give 0.
    out[i] = key >= 0 && key <= 255 ? record->values[key] : 0;
  }
}

// ---- Slot records ----

ConnectionSlot* tvRelay_Slot(int slot) {
  if (slot != 0 && slot != 1) {
    tvHandler_RaiseError(kBadIndex, slot, 0);
    return nullptr;
  }
  return &g_slots[slot];
}

ConnectionSlot* tvRelay_SlotQuiet(int slot) { return slot == 0 || slot == 1 ? &g_slots[slot] : nullptr; }

void SetConnectionStateForTest(int slot, int32_t state) {
  if (ConnectionSlot* s = tvRelay_SlotQuiet(slot)) {
    // A negative state ends the played state; while it is set, SendOutgoingEvent sends nothing for
    // the slot.
    s->played = state >= 0;
    s->playedState = state >= 0 ? state : 0;
  }
}
