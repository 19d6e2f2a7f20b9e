// Least forms until the slots' client lands: no connection is ever made.
#include "Relay/connection.h"

#include <cstring>

#include "Relay/slots.h"
#include "game/match/netphase.h"

namespace {
SlotCallObserver g_observer = nullptr;
void Tell(const char* op, int slot, const char* room = "", const char* properties = "", int32_t number = 0,
          const char* region = "") {
  if (g_observer) g_observer(SlotCall{op, slot, room ? room : "", properties ? properties : "", number, region ? region : ""});
}
}  // namespace

void SetSlotCallObserver(SlotCallObserver observer) { g_observer = observer; }
void NewConnectionSid(char out[33]) {
  std::memset(out, '0', 32);
  out[32] = 0;
}
void InitConnectionSlots() {}
void ConnectConnectionSlot(int slot, const char*, const char*, int32_t, int32_t, const char* region, int32_t useTcp) {
  if (tvRelay_Slot(slot)) Tell("connect", slot, "", "", useTcp, region);
}
void DisconnectConnectionSlot(int slot) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return;
  Tell("disconnect", slot);
  for (int code = 0; code < 256; ++code) ReleaseIncomingEvent(slot, code);
  ReleaseOutgoingEvent();
  tvMatchNetValues.localPlayerIndex = -1.0f;
}
void ServiceConnections() {}
int32_t GetConnectionState(int slot) {
  const ConnectionSlot* s = tvRelay_Slot(slot);
  return s ? s->playedState : 0;
}
void GetConnectionRoomName(int slot, char* out, size_t size) {
  if (tvRelay_Slot(slot) && out && size) tvStr_SafeCopy(std::span<char>(out, size), "Not Joined");
}
void GetConnectionRegion(int slot, char* out, size_t size) {
  if (tvRelay_Slot(slot) && out && size) tvStr_SafeCopy(std::span<char>(out, size), "Not Connected");
}
void SetConnectionEventFilter(int slot, int32_t value) {
  if (ConnectionSlot* s = tvRelay_Slot(slot)) s->eventFilter = value;
}
int32_t TakeConnectionError(int slot, char* out, size_t size) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return 0;
  if (out && size) tvStr_SafeCopy(std::span<char>(out, size), s->errorText);
  const int32_t code = s->errorCode;
  s->errorCode = 0;
  s->errorText[0] = 0;
  return code;
}
void GetConnectionDiagnostics(char*) {}
void SendOutgoingEvent(int slot, int) { tvRelay_Slot(slot); }
void JoinOrCreateConnectionRoom(int slot, const char* room, const char* properties, int32_t, int32_t) {
  if (tvRelay_Slot(slot)) Tell("joinOrCreate", slot, room, properties);
}
void CreateConnectionRoom(int slot, const char* properties, int32_t maxPlayers, int32_t, int32_t) {
  if (tvRelay_Slot(slot)) Tell("create", slot, "", properties, maxPlayers);
}
void JoinConnectionRoom(int slot, const char* room, const char*, int32_t rejoin) {
  if (tvRelay_Slot(slot)) Tell("join", slot, room, "", rejoin);
}
void JoinRandomConnectionRoom(int slot, const char* properties) {
  if (tvRelay_Slot(slot)) Tell("joinRandom", slot, "", properties);
}
void RejoinConnectionRoom(int slot) {
  if (tvRelay_Slot(slot)) Tell("rejoin", slot);
}
void LeaveConnectionRoom(int slot) {
  if (tvRelay_Slot(slot)) Tell("leave", slot);
}
