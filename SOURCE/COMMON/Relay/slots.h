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
};

// The slot's record; null (after RuntimeError 33) for an index other than 0 and 1.
ConnectionSlot* tvRelay_Slot(int slot);
// The record without the error report (internal readers that check themselves).
ConnectionSlot* tvRelay_SlotQuiet(int slot);
// Tests play a slot's state without a relay: what GetConnectionState reports while the
// slot has no client.
void SetConnectionStateForTest(int slot, int32_t state);
