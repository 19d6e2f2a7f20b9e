#pragma once
// Inside the realtime wrapper: the kit's listener of one slot and the steps that tests and
// fuzzers drive without a socket. Includes the load-balancing kit's headers, so only
// Relay's own files, its tests and its fuzzers include it (connection.h is the door).
#include <cstdint>

#include "Client.h"
#include "Hashtable.h"
#include "JString.h"
#include "JVector.h"
#include "Listener.h"
#include "Object.h"

class NetworkLogic : public RelayKit::LoadBalancing::Listener {
 public:
  NetworkLogic(int slot, int32_t generation, const RelayKit::Common::JString& applicationId, bool useTcp,
               RelayKit::Common::nByte regionMode);
  ~NetworkLogic() override;
  NetworkLogic(const NetworkLogic&) = delete;
  NetworkLogic& operator=(const NetworkLogic&) = delete;

  void debugReturn(int level, const RelayKit::Common::JString& text) override;
  void connectionErrorReturn(int code) override;
  void clientErrorReturn(int code) override;
  void warningReturn(int code) override;
  void serverErrorReturn(int code) override;
  void joinRoomEventAction(int playerNr, const RelayKit::Common::JVector<int>& playerNrs,
                           const RelayKit::LoadBalancing::Player* player) override;
  void leaveRoomEventAction(int playerNr, bool inactive) override;
  void customEventAction(int playerNr, RelayKit::Common::nByte eventCode,
                         const RelayKit::Common::Object& content) override;
  void connectReturn(int code, const RelayKit::Common::JString& text, const RelayKit::Common::JString& label) override;
  void disconnectReturn() override;
  void createRoomReturn(int localNr, const RelayKit::Common::Hashtable& room, const RelayKit::Common::Hashtable& player,
                        int code, const RelayKit::Common::JString& text) override;
  void joinOrCreateRoomReturn(int localNr, const RelayKit::Common::Hashtable& room,
                              const RelayKit::Common::Hashtable& player, int code,
                              const RelayKit::Common::JString& text) override;
  void joinRoomReturn(int localNr, const RelayKit::Common::Hashtable& room, const RelayKit::Common::Hashtable& player,
                      int code, const RelayKit::Common::JString& text) override;
  void joinRandomRoomReturn(int localNr, const RelayKit::Common::Hashtable& room,
                            const RelayKit::Common::Hashtable& player, int code,
                            const RelayKit::Common::JString& text) override;
  void leaveRoomReturn(int code, const RelayKit::Common::JString& text) override;
  void joinLobbyReturn() override;
  void leaveLobbyReturn() override;
  void onLobbyStatsResponse(const RelayKit::Common::JVector<RelayKit::LoadBalancing::LobbyStatsResponse>& stats) override;
  void onLobbyStatsUpdate(const RelayKit::Common::JVector<RelayKit::LoadBalancing::LobbyStatsResponse>& stats) override;
  void onAvailableRegions(const RelayKit::Common::JVector<RelayKit::Common::JString>& regions,
                          const RelayKit::Common::JVector<RelayKit::Common::JString>& servers) override;

  // Sends the remote 722 line and answers true when this object's generation is no longer
  // its slot's.
  bool IsStaleCallback(const char* name) const;

  int32_t state = 0;
  RelayKit::LoadBalancing::Client client;
  RelayKit::Common::DebugLogger logger;
  int slotIndex;
  int32_t generation;
  // Beside the written fields: the room's local player number (0 outside a room), which
  // the sender rule of event 80 needs; and the connect still waiting for its lobby token.
  int32_t localPlayerNr = 0;
  bool tokenPending = false;

 private:
  void RoomReturn(const char* name, int localNr, int code, const RelayKit::Common::JString& text, bool storeError);
};

// The slot's network logic (null when none or for a bad index; no error raised).
NetworkLogic* tvRelay_Logic(int slot);

// Tests give the slots' clients a scripted peer; an empty factory restores the real one.
void SetConnectionPeerFactory(RelayKit::LoadBalancing::Client::PeerFactory factory);

// One received custom event of the slot, as customEventAction hands it on after its clock
// note and stale check: the record is rebuilt from the content's dictionary, the sender,
// integrity and filter rules run, and an accepted record is kept. False when dropped.
bool ReceiveSlotEvent(int slot, int playerNr, int eventCode, const RelayKit::Common::Object& content);

// The event dictionary SendOutgoingEvent raises for a record (integrity already in 255).
void BuildEventDictionary(const struct EventRecord& record,
                          RelayKit::Common::Dictionary<RelayKit::Common::nByte, RelayKit::Common::Object>& out);

// A room request's properties text as room properties: key, value pairs separated by
// commas (an unpaired last key is dropped); the keys in their order into keys. False,
// nothing filled, for a text of 512 bytes or more.
constexpr size_t kRoomPropertiesBytes = 512;
bool ParseRoomProperties(const char* text, RelayKit::Common::Hashtable& properties,
                         RelayKit::Common::JVector<RelayKit::Common::JString>& keys);

// Tells the test observer of a request that passed its checks.
void TellSlotCall(const char* op, int slot, const char* room, const char* properties, int32_t number);

// Module state shared by the slot files.
struct SlotModule {
  const char* userId = "";   // the caller's, by reference
  const char* sidText = "";  // the caller's, by reference
  int32_t maxResendCount = 0, earlyResendCount = 0;
  int32_t generationCounter = 0;
  char regionText[128] = {};
};
SlotModule& tvRelay_Module();
