// Matchmaking rooms: the room requests of a slot, the properties text they carry, and the
// listener's room results.
#include <cstring>
#include <string>

#include "BaseCharString.h"
#include "Relay/connection.h"
#include "Relay/networklogic.h"
#include "Relay/slots.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/match/netphase.h"

namespace {
constexpr int32_t kGameDoesNotExist = 32758, kGameClosedForRejoin = 32748, kNoRandomMatch = 32760;

// The slot's logic when it is in the state the request needs (3; any for a rejoin). A
// played slot only tells the observer.
NetworkLogic* RequestLogic(int slot, bool anyState, const char* op, const char* room = "",
                           const char* properties = "", int32_t number = 0) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return nullptr;
  if (s->played) {
    TellSlotCall(op, slot, room, properties, number);
    return nullptr;
  }
  NetworkLogic* logic = tvRelay_Logic(slot);
  if (!logic || (!anyState && logic->state != kSlotConnected)) return nullptr;
  return logic;
}

// The texts as the request will carry them; false (after a log line and the slot's error,
// state staying 3) when the properties text is too long to be one.
bool RoomTable(int slot, const char* text, Hashtable& properties, JVector<JString>& keys) {
  if (!ParseRoomProperties(text, properties, keys)) {
    tvLog_Printf("relay slot %d: a room properties text of 512 bytes or more refused", slot);
    if (ConnectionSlot* s = tvRelay_SlotQuiet(slot)) {
      s->errorCode = Lb::ErrorCode::INVALID_OPERATION;
      tvStr_SafeCopy(s->errorText, "room properties text too long");
    }
    return false;
  }
  properties.put(JString(L"region"), JString(tvRelay_Module().regionText));
  return true;
}

// Every request but the rejoin and the leave names the local player by its per-connect sid.
void PutSid(NetworkLogic& logic) {
  Hashtable sid;
  sid.put(JString(L"sid"), JString(tvRelay_Module().sidText));
  if (Lb::MutablePlayer* player = logic.client.getLocalPlayer()) player->mergeCustomProperties(sid, Lb::WebFlags());
}

Lb::RoomOptions MakeOptions(const Hashtable& properties, const JVector<JString>& lobby, int maxPlayers,
                            int32_t playerTtlMs, int32_t emptyRoomTtlMs) {
  Lb::RoomOptions options(true, true, 0);
  options.setCustomRoomProperties(properties);
  options.setMaxPlayers(static_cast<RelayKit::Common::nByte>(maxPlayers));
  options.setPlayerTtl(playerTtlMs);
  options.setEmptyRoomTtl(emptyRoomTtlMs);
  options.setPropsListedInLobby(lobby);
  return options;
}
}  // namespace

bool ParseRoomProperties(const char* text, Hashtable& properties, JVector<JString>& keys) {
  if (!text) text = "";
  const size_t length = strnlen(text, kRoomPropertiesBytes);
  if (length >= kRoomPropertiesBytes) return false;
  if (!std::memchr(text, ',', length)) return true;
  // Commas alternately end a key and its value; what follows the last comma is the value
  // of a key still waiting for one, else it is dropped.
  const char* start = text;
  std::string key;
  bool haveKey = false;
  for (const char* p = text;; ++p) {
    if (*p != ',' && *p != 0) continue;
    const std::string piece(start, static_cast<size_t>(p - start));
    if (!haveKey) {
      if (*p == 0) break;
      key = piece;
      haveKey = true;
    } else {
      properties.put(JString(key.c_str()), JString(piece.c_str()));
      keys.addElement(JString(key.c_str()));
      haveKey = false;
    }
    if (*p == 0) break;
    start = p + 1;
  }
  return true;
}

void JoinOrCreateConnectionRoom(int slot, const char* roomName, const char* text, int32_t playerTtlMs,
                                int32_t emptyRoomTtlMs) {
  NetworkLogic* logic = RequestLogic(slot, false, "joinOrCreate", roomName, text);
  if (!logic) return;
  Hashtable properties;
  JVector<JString> keys;
  if (!RoomTable(slot, text, properties, keys)) return;
  TellSlotCall("joinOrCreate", slot, roomName, text, 0);
  keys.addElement(JString(L"region"));
  PutSid(*logic);
  logic->state = kSlotRoomPending;
  logic->client.opJoinOrCreateRoom(JString(roomName ? roomName : ""),
                                   MakeOptions(properties, keys, 2, playerTtlMs, emptyRoomTtlMs), 0);
}

void CreateConnectionRoom(int slot, const char* text, int32_t maxPlayers, int32_t playerTtlMs,
                          int32_t emptyRoomTtlMs) {
  NetworkLogic* logic = RequestLogic(slot, false, "create", "", text, maxPlayers);
  if (!logic) return;
  Hashtable properties;
  JVector<JString> keys;
  if (!RoomTable(slot, text, properties, keys)) return;
  TellSlotCall("create", slot, "", text, maxPlayers);
  JVector<JString> lobby;
  for (unsigned i = 0; i < keys.getSize(); ++i)
    if (keys[i] != JString(L"excludeholeids") && keys[i] != JString(L"ghostcreationmodeon")) lobby.addElement(keys[i]);
  lobby.addElement(JString(L"region"));
  // The room's name ends in its creation time, which the rejoin offer reads back.
  const char* user = tvRelay_Module().userId;
  size_t keep = std::strlen(user);
  if (keep >= 5) keep = tvUtf8_WholePrefix(user, keep - 4);
  char name[kRoomPropertiesBytes];
  const std::string prefix(user, keep);
  tvStr_Format(std::span<char>(name), "%s%i", prefix.c_str(), Plat_GetUnixTime());
  PutSid(*logic);
  logic->state = kSlotRoomPending;
  logic->client.opCreateRoom(JString(name),
                             MakeOptions(properties, lobby, maxPlayers & 0xFF, playerTtlMs, emptyRoomTtlMs));
}

void JoinConnectionRoom(int slot, const char* roomName, const char*, int32_t rejoin) {
  NetworkLogic* logic = RequestLogic(slot, false, "join", roomName, "", rejoin);
  if (!logic) return;
  TellSlotCall("join", slot, roomName, "", rejoin);
  tvStr_SafeCopy(tvRelay_SlotQuiet(slot)->roomName, roomName);
  PutSid(*logic);
  logic->state = kSlotRoomPending;
  logic->client.opJoinRoom(JString(roomName ? roomName : ""), rejoin != 0, 0);
}

void JoinRandomConnectionRoom(int slot, const char* text) {
  NetworkLogic* logic = RequestLogic(slot, false, "joinRandom", "", text);
  if (!logic) return;
  Hashtable properties;
  JVector<JString> keys;
  if (!RoomTable(slot, text, properties, keys)) return;
  TellSlotCall("joinRandom", slot, "", text, 0);
  PutSid(*logic);
  logic->state = kSlotRoomPending;
  logic->client.opJoinRandomRoom(properties, 0, 0, JString(), 0, JString());
}

void RejoinConnectionRoom(int slot) {
  NetworkLogic* logic = RequestLogic(slot, true, "rejoin");
  if (!logic) return;
  TellSlotCall("rejoin", slot, "", "", 0);
  const int32_t before = logic->state;
  logic->state = kSlotRoomPending;
  // Back on the master after a refused rejoin ("Game full" leaves the client free to try
  // again): the kept room is asked for there; a reconnect would find the client busy.
  const bool started = before == kSlotConnected
                           ? logic->client.opJoinRoom(JString(tvRelay_SlotQuiet(slot)->roomName), true, 0)
                           : logic->client.reconnectAndRejoin();
  if (!started) {
    // Left pending, the slot would wait for an answer that never comes.
    tvLog_Printf("relay slot %d: the rejoin could not be sent", slot);
    logic->state = before;
  }
}

void LeaveConnectionRoom(int slot) {
  NetworkLogic* logic = RequestLogic(slot, true, "leave");
  if (!logic || logic->state != kSlotInRoom) return;
  TellSlotCall("leave", slot, "", "", 0);
  logic->client.opLeaveRoom(false, false);
  logic->state = kSlotLeaving;
  logic->localPlayerNr = 0;
  tvMatchNetValues.localPlayerIndex = -1.0f;
}

// ---- Results ----

void NetworkLogic::RoomReturn(const char* name, int localNr, int code, const JString& text, bool storeError) {
  if (IsStaleCallback(name)) return;
  RELAYKIT_LOG(logger, Level::INFO, L"%hs", name);
  ConnectionSlot* slot = tvRelay_SlotQuiet(slotIndex);
  if (code == 0) {
    RELAYKIT_LOG(logger, Level::INFO, L"localPlayerNr: %d", localNr);
    tvStr_SafeCopy(slot->roomName, UTF8String(client.getRoomName()).cstr());
    state = kSlotInRoom;
    localPlayerNr = localNr;
    tvMatchNetValues.localPlayerIndex = static_cast<float>(localNr - 1);
    return;
  }
  RELAYKIT_LOG(logger, Level::ERRORS, L"%ls", text.cstr());
  if (storeError) {
    slot->errorCode = code;
    tvStr_SafeCopy(slot->errorText, UTF8String(text).cstr());
  }
  state = kSlotConnected;
}

void NetworkLogic::createRoomReturn(int localNr, const Hashtable&, const Hashtable&, int code, const JString& text) {
  RoomReturn("createRoomReturn", localNr, code, text, true);
}

void NetworkLogic::joinOrCreateRoomReturn(int localNr, const Hashtable&, const Hashtable&, int code,
                                          const JString& text) {
  RoomReturn("joinOrCreateRoomReturn", localNr, code, text, true);
}

void NetworkLogic::joinRandomRoomReturn(int localNr, const Hashtable&, const Hashtable&, int code,
                                        const JString& text) {
  // No random match is no error for the game: the slot is simply back in state 3.
  if (code == kNoRandomMatch) {
    if (!IsStaleCallback("joinRandomRoomReturn")) state = kSlotConnected;
    return;
  }
  RoomReturn("joinRandomRoomReturn", localNr, code, text, true);
}

void NetworkLogic::joinRoomReturn(int localNr, const Hashtable&, const Hashtable&, int code, const JString& text) {
  RoomReturn("joinRoomReturn", localNr, code, text, false);
  if (code == 0 || tvRelay_SlotQuiet(slotIndex)->generation != generation) return;
  if (code == kGameDoesNotExist || code == kGameClosedForRejoin || text.indexOf(JString(L"Game already completed")) >= 0)
    state = kSlotRoomGone;
}

void NetworkLogic::leaveRoomReturn(int code, const JString& text) {
  if (IsStaleCallback("leaveRoomReturn")) return;
  RELAYKIT_LOG(logger, Level::INFO, L"leaveRoomReturn");
  if (code == 0) {
    tvRelay_SlotQuiet(slotIndex)->roomName[0] = 0;
    state = kSlotConnected;
    return;
  }
  RELAYKIT_LOG(logger, Level::ERRORS, L"%ls", text.cstr());
  state = kSlotFailed;
}
