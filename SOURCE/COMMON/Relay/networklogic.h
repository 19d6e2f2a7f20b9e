#pragma once
// Inside the realtime wrapper: the kit's listener of one slot and the steps that tests and
// fuzzers drive without a socket. Includes the load-balancing kit's headers, so only
// Relay's own files, its tests and its fuzzers include it (connection.h is the door).
#include <cstdint>

#include "Client.h"
#include "Dictionary.h"
#include "Hashtable.h"
#include "JString.h"
#include "JVector.h"
#include "Listener.h"
#include "Object.h"

// The kit's names the wrapper's files use.
using RelayKit::Common::Hashtable;
using RelayKit::Common::JString;
using RelayKit::Common::JVector;
using RelayKit::Common::UTF8String;
namespace Lb = RelayKit::LoadBalancing;
namespace Level = RelayKit::Common::DebugLevel;

class NetworkLogic : public Lb::Listener {
 public:
  NetworkLogic(int slot, int32_t generation, const JString& applicationId, bool useTcp,
               RelayKit::Common::nByte regionMode);
  ~NetworkLogic() override;
  NetworkLogic(const NetworkLogic&) = delete;
  NetworkLogic& operator=(const NetworkLogic&) = delete;

  void debugReturn(int level, const JString& text) override;
  void connectionErrorReturn(int code) override;
  void clientErrorReturn(int code) override;
  void warningReturn(int code) override;
  void serverErrorReturn(int code) override;
  void joinRoomEventAction(int playerNr, const JVector<int>& playerNrs, const Lb::Player* player) override;
  void leaveRoomEventAction(int playerNr, bool inactive) override;
  void customEventAction(int playerNr, RelayKit::Common::nByte eventCode,
                         const RelayKit::Common::Object& content) override;
  void connectReturn(int code, const JString& text, const JString& label) override;
  void disconnectReturn() override;
  void createRoomReturn(int localNr, const Hashtable& room, const Hashtable& player, int code,
                        const JString& text) override;
  void joinOrCreateRoomReturn(int localNr, const Hashtable& room, const Hashtable& player, int code,
                              const JString& text) override;
  void joinRoomReturn(int localNr, const Hashtable& room, const Hashtable& player, int code,
                      const JString& text) override;
  void joinRandomRoomReturn(int localNr, const Hashtable& room, const Hashtable& player, int code,
                            const JString& text) override;
  void leaveRoomReturn(int code, const JString& text) override;
  void joinLobbyReturn() override;
  void leaveLobbyReturn() override;
  void onLobbyStatsResponse(const JVector<Lb::LobbyStatsResponse>& stats) override;
  void onLobbyStatsUpdate(const JVector<Lb::LobbyStatsResponse>& stats) override;
  void onAvailableRegions(const JVector<JString>& regions, const JVector<JString>& servers) override;

  // Sends the remote 722 line and answers true when this object's generation is no longer
  // its slot's.
  bool IsStaleCallback(const char* name) const;

  int32_t state = 0;
  Lb::Client client;
  RelayKit::Common::DebugLogger logger;
  int slotIndex;
  int32_t generation;
  // Beside the written fields: the room's local player number (0 outside a room), which
  // the sender rule of event 80 needs; and the connect still waiting for its lobby token.
  int32_t localPlayerNr = 0;
  bool tokenPending = false;
  // The last raised event's fields, refreshed in place while the next has the same keys.
  RelayKit::Common::Dictionary<RelayKit::Common::nByte, RelayKit::Common::Object> raisedEvent;

 private:
  void RoomReturn(const char* name, int localNr, int code, const JString& text, bool storeError);
};

// The slot's network logic (null when none or for a bad index; no error raised).
NetworkLogic* tvRelay_Logic(int slot);

// Tests give the slots' clients a scripted peer; an empty factory restores the real one.
void SetConnectionPeerFactory(Lb::Client::PeerFactory factory);

// One received custom event of the slot, as customEventAction hands it on after its clock
// note and stale check: the record is rebuilt from the content's dictionary, the sender,
// integrity and filter rules run, and an accepted record is kept. False when dropped.
bool ReceiveSlotEvent(int slot, int playerNr, int eventCode, const RelayKit::Common::Object& content);

// The event dictionary SendOutgoingEvent raises for a record (integrity already in 255),
// appended to out.
void BuildEventDictionary(const struct EventRecord& record,
                          RelayKit::Common::Dictionary<RelayKit::Common::nByte, RelayKit::Common::Object>& out);
// inOut becomes that dictionary: its values set in place when it already holds the same
// int and float keys in order, else built anew. The same entries either way.
void RefreshEventDictionary(const struct EventRecord& record,
                            RelayKit::Common::Dictionary<RelayKit::Common::nByte, RelayKit::Common::Object>& inOut);

// A room request's properties text as room properties: key, value pairs separated by
// commas (an unpaired last key is dropped); the keys in their order into keys. False,
// nothing filled, for a text of 512 bytes or more.
constexpr size_t kRoomPropertiesBytes = 512;
bool ParseRoomProperties(const char* text, Hashtable& properties, JVector<JString>& keys);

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
