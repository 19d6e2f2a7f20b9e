#pragma once
#include <cstddef>
#include <cstdint>

// One match message: 256 numbered fields, each empty, an int, a float, a text or a byte
// block (types of connection.h). Texts and blocks sit in the record's own pool, which
// grows by exactly what is added; offset 0 never names data. From the main memory pool.
struct EventRecord {
  uint8_t types[256];
  int32_t values[256];   // the int, the float's bits, or the pool offset of a text or block
  int32_t lengths[256];  // a byte block's length
  uint8_t* pool;
  int32_t poolUsed;
};

EventRecord* EventRecord_New();
void EventRecord_Free(EventRecord* record);
// Keys 0-255; false (nothing written) for another key or when the pool cannot grow.
bool EventRecord_SetInt(EventRecord* record, int key, int32_t value);
bool EventRecord_SetFloat(EventRecord* record, int key, float value);
bool EventRecord_SetText(EventRecord* record, int key, const char* text, size_t length);
bool EventRecord_SetBytes(EventRecord* record, int key, const void* data, int32_t length);
// The keys of the record's non-empty fields, in order, into keys; their count.
int32_t EventRecord_Keys(const EventRecord& record, uint8_t (&keys)[256]);
// The text of a text field ("" for any other).
const char* EventRecord_Text(const EventRecord& record, int key);
// The integrity value over keys 0-254 (integrity/integrity.h).
uint32_t EventRecord_Integrity(const EventRecord& record);

// The outgoing record (null when none): BeginOutgoingEvent makes it, the disconnect frees it.
EventRecord* OutgoingEventRecord();
void ReleaseOutgoingEvent();
// Takes the record as the slot's last accepted one of the code (the previous is freed); a
// bad slot or code frees it. The kit's event callback ends here; tests hand records in.
void KeepIncomingEvent(int slot, int eventCode, EventRecord* record);
const EventRecord* IncomingEventRecord(int slot, int eventCode);
