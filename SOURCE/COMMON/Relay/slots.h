#pragma once
#include <cstdint>

#include "Relay/eventrecord.h"

// The two connection slots' records (connection.h is their door).
class NetworkLogic;
struct ConnectionSlot {
  int32_t errorCode;
  char errorText[4096];
  char roomName[512];
  NetworkLogic* logic;        // owned; null until the first connect
  EventRecord* events[256];   // the last accepted incoming event of each code, owned
  int32_t eventFilter;        // not 0: events whose key 5 differs are dropped
  int32_t generation;
  int32_t playedState;        // the state a slot without a client reports (tests play it)
  bool played;                // tests play this slot: requests only tell the observer
};

// The slot's record; null (after RuntimeError 33) for an index other than 0 and 1.
ConnectionSlot* tvRelay_Slot(int slot);
// The record without the error report (internal readers that check themselves).
ConnectionSlot* tvRelay_SlotQuiet(int slot);
// Tests play a slot's state without a relay: from then on GetConnectionState reports it,
// and the connect, disconnect and room requests only tell the observer (as the slot's
// checks pass), making no client. A negative state ends the play.
void SetConnectionStateForTest(int slot, int32_t state);
