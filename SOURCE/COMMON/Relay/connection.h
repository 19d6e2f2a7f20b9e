#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/str.h"

// The game's two realtime connection slots (0 and 1) over the realtime kit: connecting,
// servicing, rooms and the match event records. Slot 0 carries the match. Every operation
// takes the slot first; any other slot reports RuntimeError 33 and does nothing. Main
// thread only; the kit's callbacks arrive inside ServiceConnections.

// Slot states (GetConnectionState).
enum : int32_t {
  kSlotIdle = 0,
  kSlotConnecting = 2,
  kSlotConnected = 3,
  kSlotRoomPending = 4,
  kSlotInRoom = 5,
  kSlotLeaving = 6,
  kSlotFailed = 8,
  kSlotRoomGone = 10,
};

// ---- Slots ----
void InitConnectionSlots();
// Replaces the slot's connection and starts connecting: the lobby token is asked of the
// backend first (the slot waits in state 2 for it). region: null, "", "0" or "Not Joined"
// (any case) for none. The user id and sid texts are kept by reference.
void ConnectConnectionSlot(int slot, const char* userId, const char* sidText, int32_t maxResendCount,
                           int32_t earlyResendCount, const char* region, int32_t useTcp);
void DisconnectConnectionSlot(int slot);
void ServiceConnections();
int32_t GetConnectionState(int slot);
// The texts are cut at a whole UTF-8 character within size bytes.
void GetConnectionRoomName(int slot, char* out, size_t size);
void GetConnectionRegion(int slot, char* out, size_t size);
void SetConnectionEventFilter(int slot, int32_t value);
// The slot's error code (then cleared with its text); the text cut within size bytes.
int32_t TakeConnectionError(int slot, char* out, size_t size);
void GetConnectionDiagnostics(char* out);
void ReleaseIncomingEvent(int slot, int eventCode);
// A fresh "sid" for a connect: 128 random bits as 32 hex digits (an opaque per-connect id,
// never a session id or token).
void NewConnectionSid(char out[33]);

// Tests watch what the game asks of a slot: each connect, disconnect, room request and
// leave that passed its checks, in order. Null: nobody watches.
struct SlotCall {
  const char* op;          // "connect", "disconnect", "joinOrCreate", "create", "join", "joinRandom", "rejoin", "leave"
  int slot;
  const char* roomName;    // "" when none
  const char* properties;  // "" when none
  int32_t number;          // maximum players (create), the rejoin flag (join), use TCP (connect)
  const char* region;      // connect's region argument ("" for none)
};
using SlotCallObserver = void (*)(const SlotCall& call);
void SetSlotCallObserver(SlotCallObserver observer);

// ---- Rooms (state 3 needed, except the rejoin) ----
// A properties text of 512 bytes or more is refused with a log line, as a failed request.
void JoinOrCreateConnectionRoom(int slot, const char* roomName, const char* properties, int32_t playerTtlMs,
                                int32_t emptyRoomTtlMs);
void CreateConnectionRoom(int slot, const char* properties, int32_t maxPlayers, int32_t playerTtlMs,
                          int32_t emptyRoomTtlMs);
void JoinConnectionRoom(int slot, const char* roomName, const char* ignored, int32_t rejoin);
void JoinRandomConnectionRoom(int slot, const char* properties);
void RejoinConnectionRoom(int slot);
void LeaveConnectionRoom(int slot);

// ---- Match event records ----
// Fields of a record: 0 empty, 1 int, 2 float, 3 text, 6 byte block.
enum : uint8_t { kFieldEmpty = 0, kFieldInt = 1, kFieldFloat = 2, kFieldText = 3, kFieldBytes = 6 };
constexpr int kIntegrityKey = 255, kFilterKey = 5;

void BeginOutgoingEvent();
void SetOutgoingEventInt(int key, int32_t value);
void SetOutgoingEventFloat(int key, float value);
void SetOutgoingEventBytes(int key, const void* data, int32_t length);
// first key + count above 256: RuntimeError 33 and nothing written.
void SetOutgoingEventIntArray(int firstKey, int32_t count, const int32_t* values);
void SendOutgoingEvent(int slot, int eventCode);

// Slot 0 or 1 reads its last accepted record of the code; slot -1 the outgoing record.
int32_t GetIncomingEventInt(int slot, int eventCode, int key);
float GetIncomingEventFloat(int slot, int eventCode, int key);
// Cut at a whole UTF-8 character within size bytes.
void GetIncomingEventText(int slot, int eventCode, int key, char* out, size_t size);
void GetIncomingEventString(int slot, int eventCode, int key, DynString* out);
void GetIncomingEventWords(int slot, int eventCode, int firstKey, int32_t count, int32_t* out);
