// The two connection slots over the load-balancing kit: connect with the lobby token,
// service, regions, the slot queries and the listener's connection callbacks.
#include "Relay/connection.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BaseCharString.h"
#include "Relay/networklogic.h"
#include "Relay/slots.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"

namespace {
// Distance between the generation numbers of successive connects. IsStaleCallback compares these
// numbers to recognise a callback from a connection that its slot has since replaced.
constexpr int32_t kGenerationStep = 123;

SlotModule g_module;
SlotCallObserver g_observer = nullptr;
Lb::Client::PeerFactory g_peerFactory;
// The region the client reported after a connect without a preset one, and the first
// random choice of the process (kept for every later connect).
JString g_lastRegion, g_chosenRegion;

// Returns the factory set through SetConnectionPeerFactory, or else one that builds the standard
// peer. It is asked while a NetworkLogic is being constructed, so a factory set later reaches only
// the connections made after it.
Lb::Client::PeerFactory MakePeerFactory() {
  if (g_peerFactory) return g_peerFactory;
  return [](RelayKit::Relay::RelayListener& listener, RelayKit::Common::nByte protocol) {
    return std::make_unique<Lb::Peer>(listener, protocol);
  };
}

// The null and empty tests must come first, as the comparisons read the text. "0" has to match
// exactly, while "Not Joined" matches in any case.
bool IsNoRegion(const char* region) {
  return !region || !region[0] || std::strcmp(region, "0") == 0 || strcasecmp(region, "Not Joined") == 0;
}

// The region text is shared by both slots. Changing it here keeps the remote log's region in step
// with it.
void SetRegionText(const char* text) {
  tvStr_SafeCopy(g_module.regionText, text);
  Plat_SetRemoteLogRegion(g_module.regionText);
}

// A refused or absent lobby token ends the connect as the relay's refusal would.
void FailForToken(NetworkLogic& logic, ConnectionSlot& slot, const char* why) {
  // Clearing the flag stops ServiceConnections from asking for the token again for this
  // connection.
  logic.tokenPending = false;
  logic.state = kSlotFailed;
  slot.errorCode = Lb::ErrorCode::INVALID_AUTHENTICATION;
  tvStr_SafeCopy(slot.errorText, why);
  tvLog_Printf("relay slot %d: %s", logic.slotIndex, why);
}

// Starts the client's connect once the lobby token is at hand; waits (state 2) while the
// backend has none yet.
void ConnectWhenTokenReady(NetworkLogic& logic) {
  ConnectionSlot* slot = tvRelay_SlotQuiet(logic.slotIndex);
  const RelayNetDoor& door = tvRelayDoor();
  if (!door.lobbyToken) return FailForToken(logic, *slot, "no lobby token door");
  const char* token = door.lobbyToken();
  if (!token) {
    // A backend that answered without a token fails the connect once, rather than asking
    // again every few seconds for as long as the slot waits.
    if (door.lobbyTokenFailed && door.lobbyTokenFailed()) return FailForToken(logic, *slot, "no lobby token from the backend");
    // ServiceConnections calls this function again on each pass while the flag is set, so waiting
    // blocks nothing.
    logic.tokenPending = true;
    return;
  }
  // Cleared before the connect starts, otherwise the next service pass would start it a second
  // time.
  logic.tokenPending = false;
  // The relay's name server takes a custom authentication: the backend's token, url-encoded.
  Lb::AuthenticationValues values;
  values.setType(Lb::AuthenticationType::CUSTOM);
  values.setUserID(JString(g_module.userId));
  // Encoding keeps characters such as '&' or '=' inside the token from being read as parameter
  // separators.
  std::string parameters = "token=" + tvStr_UrlEncoded(token);
  values.setParameters(JString(parameters.c_str()));
  // Overwrites this local copy of the token once the values have been set from it. The volatile
  // pointer keeps the compiler from dropping writes to a string that is not read again.
  volatile char* p = parameters.data();
  for (size_t i = 0; i < parameters.size(); ++i) p[i] = 0;
  const char* address = door.environmentText ? door.environmentText("PADD") : "";
  bool started;
  // An address longer than two characters is used directly as a master server; null or anything
  // shorter goes to the default name server.
  if (address && std::strlen(address) > 2)
    started = logic.client.connect(values, JString(g_module.userId), JString(address), Lb::ServerType::MASTER_SERVER);
  else
    started = logic.client.connect(values, JString(g_module.userId), Lb::getDefaultNameServerAddress(),
                                   Lb::ServerType::NAME_SERVER);
  // A connect that did not start is recorded here, so that polling the slot shows a failure with
  // code -1 instead of leaving it connecting.
  if (!started) {
    logic.state = kSlotFailed;
    slot->errorCode = -1;
    tvStr_SafeCopy(slot->errorText, "connect refused by the client");
  }
}

void Tell(const char* op, int slot, const char* room = "", const char* properties = "", int32_t number = 0,
          const char* region = "") {
  // Null texts become "" so that an observer can read every field. The other pointers are passed
  // on as received, so an observer that keeps a text beyond the call should copy it.
  if (g_observer)
    g_observer(SlotCall{op, slot, room ? room : "", properties ? properties : "", number, region ? region : ""});
}

// Holds one error per slot: a newer one replaces an older one that TakeConnectionError has not yet
// collected.
void StoreError(int slot, int32_t code, const char* text) {
  if (ConnectionSlot* s = tvRelay_SlotQuiet(slot)) {
    s->errorCode = code;
    tvStr_SafeCopy(s->errorText, text);
  }
}
}  // namespace

SlotModule& tvRelay_Module() { return g_module; }

NetworkLogic* tvRelay_Logic(int slot) {
  ConnectionSlot* s = tvRelay_SlotQuiet(slot);
  return s ? s->logic : nullptr;
}

void SetConnectionPeerFactory(Lb::Client::PeerFactory factory) { g_peerFactory = std::move(factory); }
void SetSlotCallObserver(SlotCallObserver observer) { g_observer = observer; }
void TellSlotCall(const char* op, int slot, const char* room, const char* properties, int32_t number) {
  Tell(op, slot, room, properties, number);
}

// ---- NetworkLogic ----

NetworkLogic::NetworkLogic(int slot, int32_t generation_, const JString& applicationId, bool useTcp,
                           RelayKit::Common::nByte regionMode)
    : client(*this, applicationId, JString("1.0"), MakePeerFactory(),
             useTcp ? RelayKit::Relay::ConnectionProtocol::TCP : RelayKit::Relay::ConnectionProtocol::UDP, true,
             regionMode),
      logger(Level::WARNINGS),
      slotIndex(slot),
      generation(generation_) {
  // Every line of the client and of this object ends in debugReturn, which drops it.
  logger.setListener(this);
  client.setLogLevel(Level::ALL);
  logger.setLogLevel(Level::ALL);
  // This listener belongs to the kit's shared logger, not to this client, so with two slots the
  // connection constructed last receives its lines.
  RelayKit::Common::Base::setListener(this);
  RelayKit::Common::Base::setLogLevel(Level::ALL);
  client.setJoinLobbyAfterConnect(false);
}

// Detaches only if this object is still the listener; the other slot's connection may have taken
// the shared logger over since.
NetworkLogic::~NetworkLogic() {
  // The kit's shared logger must not keep a listener that is gone.
  if (RelayKit::Common::Base::getLogger().getListener() == this) RelayKit::Common::Base::setListener(nullptr);
}

bool NetworkLogic::IsStaleCallback(const char* name) const {
  const ConnectionSlot* slot = tvRelay_SlotQuiet(slotIndex);
  // The callback is current when the slot still carries the generation this object was built with.
  // A missing slot also counts as not stale, because there is nothing to compare with.
  if (!slot || slot->generation == generation) return false;
  char line[256];
  tvStr_Format(std::span<char>(line), "Checksum error - got %i  expecting - %i - name %s", generation, slot->generation,
               name);
  Plat_LogRemote(line, 2, g_module.userId, 722);
  return true;
}

// Drops the text; the stale check runs only for the remote log line it writes on a mismatch.
void NetworkLogic::debugReturn(int, const JString&) { IsStaleCallback("debugReturn"); }

void NetworkLogic::connectionErrorReturn(int code) {
  if (IsStaleCallback("connectionErrorReturn")) return;
  StoreError(slotIndex, code, "connectionErrorReturn");
  RELAYKIT_LOG(logger, Level::ERRORS, L"code: %d", code);
  // Unlike the client and server error callbacks below, which leave the state alone, a connection
  // error returns the slot to idle.
  state = kSlotIdle;
}

void NetworkLogic::clientErrorReturn(int code) {
  if (IsStaleCallback("clientErrorReturn")) return;
  StoreError(slotIndex, code, "clientErrorReturn");
  RELAYKIT_LOG(logger, Level::ERRORS, L"code: %d", code);
}

void NetworkLogic::warningReturn(int code) {
  if (IsStaleCallback("warningReturn")) return;
  RELAYKIT_LOG(logger, Level::WARNINGS, L"code: %d", code);
}

void NetworkLogic::serverErrorReturn(int code) {
  if (IsStaleCallback("serverErrorReturn")) return;
  StoreError(slotIndex, code, "serverErrorReturn");
  RELAYKIT_LOG(logger, Level::ERRORS, L"code: %d", code);
}

void NetworkLogic::joinRoomEventAction(int, const JVector<int>&, const Lb::Player* player) {
  const JString name = player ? player->getName() : JString();
  RELAYKIT_LOG(logger, Level::INFO, L"%ls joined the game", name.cstr());
}

void NetworkLogic::leaveRoomEventAction(int playerNr, bool) {
  RELAYKIT_LOG(logger, Level::INFO, L"player %d left", playerNr);
}

void NetworkLogic::connectReturn(int code, const JString& text, const JString&) {
  if (IsStaleCallback("connectReturn")) return;
  // An empty region text means that this connect had no preset region, so the client's best-ping
  // region is taken and remembered for later connects. This runs before the result code is
  // examined, so a failed connect fills the text too.
  if (!g_module.regionText[0]) {
    g_lastRegion = client.getBestPingRegion();
    SetRegionText(UTF8String(g_lastRegion).cstr());
    if (std::strcmp(g_module.regionText, "0") == 0) SetRegionText("");
  }
  // After this line the region text is never empty; "test" stands in when the client named no
  // region or "0".
  if (!g_module.regionText[0]) SetRegionText("test");
  RELAYKIT_LOG(logger, Level::INFO, L"code %d", code);
  if (code != 0) {
    RELAYKIT_LOG(logger, Level::ERRORS, L"%ls", text.cstr());
    state = kSlotFailed;
    StoreError(slotIndex, code, UTF8String(text).cstr());
    // A refused token is of no further use: the next connect asks the backend again.
    if (code == Lb::ErrorCode::INVALID_AUTHENTICATION || code == Lb::ErrorCode::CUSTOM_AUTHENTICATION_FAILED) {
      if (tvRelayDoor().forgetLobbyToken) tvRelayDoor().forgetLobbyToken();
    }
    return;
  }
  client.setMaxResendCount(g_module.maxResendCount);
  // Clamped before the cast so that the value fits one byte: -1 becomes 0 and 300 becomes 255.
  client.setEarlyResendCount(static_cast<RelayKit::Common::nByte>(
      g_module.earlyResendCount < 0 ? 0 : (g_module.earlyResendCount > 255 ? 255 : g_module.earlyResendCount)));
  // Reached only with code 0. Room requests other than a rejoin need this state.
  state = kSlotConnected;
}

void NetworkLogic::disconnectReturn() {
  if (IsStaleCallback("disconnectReturn")) return;
  RELAYKIT_LOG(logger, Level::INFO, L"disconnected");
  state = kSlotIdle;
  localPlayerNr = 0;
}

void NetworkLogic::joinLobbyReturn() {
  if (IsStaleCallback("joinLobbyReturn")) return;
  RELAYKIT_LOG(logger, Level::INFO, L"joined the lobby");
}

void NetworkLogic::leaveLobbyReturn() {
  if (IsStaleCallback("leaveLobbyReturn")) return;
  RELAYKIT_LOG(logger, Level::INFO, L"left the lobby");
}

void NetworkLogic::onLobbyStatsResponse(const JVector<Lb::LobbyStatsResponse>& stats) {
  JString text;
  stats.toString(text);
  RELAYKIT_LOG(logger, Level::INFO, L"%ls", text.cstr());
}

void NetworkLogic::onLobbyStatsUpdate(const JVector<Lb::LobbyStatsResponse>& stats) {
  JString text;
  stats.toString(text);
  RELAYKIT_LOG(logger, Level::INFO, L"%ls", text.cstr());
}

void NetworkLogic::onAvailableRegions(const JVector<JString>& regions, const JVector<JString>& servers) {
  JString a, b;
  regions.toString(a);
  servers.toString(b);
  RELAYKIT_LOG(logger, Level::INFO, L"%ls / %ls", a.cstr(), b.cstr());
  const unsigned count = regions.getSize();
  if (count == 0) {
    // Nothing to choose from: the connect fails rather than divide by the empty list.
    state = kSlotFailed;
    StoreError(slotIndex, Lb::ErrorCode::NO_REGIONS, "no regions");
    tvLog_Printf("relay slot %d: the name server listed no regions", slotIndex);
    client.disconnect();
    return;
  }
  // The choice is made once per process, and both slots reuse it from then on.
  if (g_chosenRegion.length() == 0) {
    const int r = std::rand();
    if (g_lastRegion.length() != 0) {
      const int slash = g_lastRegion.indexOf(L'/');
      // Drops the slash and what follows, since the rest is used as a prefix: "eu/x" becomes "eu",
      // which matches both "eu" and "eu2".
      if (slash >= 0) g_lastRegion = g_lastRegion.substring(0, static_cast<unsigned>(slash));
      unsigned matches[256];
      unsigned found = 0;
      // Collects matching indices from the end of the list, at most 256 of them. With regions eu,
      // us, eu2 and the prefix "eu", matches holds 2 and 0; r = 5 gives 5 % 2 = 1, so index 0,
      // "eu", is chosen.
      for (unsigned i = count; i-- > 0 && found < 256;)
        if (regions[i].startsWith(g_lastRegion)) matches[found++] = i;
      // When no region has the prefix, the choice falls back to the whole list, so a remembered
      // region that is no longer offered does not block the connect.
      g_chosenRegion = found ? regions[matches[static_cast<unsigned>(r) % found]] : regions[static_cast<unsigned>(r) % count];
    } else {
      g_chosenRegion = regions[static_cast<unsigned>(r) % count];
    }
  }
  // A region preset by the caller wins over the process-wide choice.
  if (!g_module.regionText[0]) SetRegionText(UTF8String(g_chosenRegion).cstr());
  client.selectRegion(JString(g_module.regionText));
}

// ---- Slot operations ----

void InitConnectionSlots() {}

void NewConnectionSid(char out[33]) {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char bits[16] = {};
  if (RAND_bytes(bits, sizeof bits) != 1) tvLog_Printf("relay: no random bytes for the sid");
  for (int i = 0; i < 16; ++i) {
    // High half of the byte first, so 0xA7 becomes "a7". Sixteen bytes fill 32 characters, and the
    // terminator takes the 33rd.
    out[2 * i] = kHex[bits[i] >> 4];
    out[2 * i + 1] = kHex[bits[i] & 15];
  }
  out[32] = 0;
}

void ConnectConnectionSlot(int slot, const char* userId, const char* sidText, int32_t maxResendCount,
                           int32_t earlyResendCount, const char* region, int32_t useTcp) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return;
  Tell("connect", slot, "", "", useTcp, region);
  // A played slot gets no client here; GetConnectionState answers for it from playedState.
  if (s->played) return;
  if (s->logic) {
    // Must run before the delete, because it releases the slot's event records and asks the old
    // client to disconnect. The event filter is cleared as well, so a caller has to set it again
    // after reconnecting.
    DisconnectConnectionSlot(slot);
    delete s->logic;
    s->logic = nullptr;
    s->eventFilter = 0;
  }
  RelayKit::Common::nByte mode = Lb::RegionSelectionMode::SELECT;
  // Removes the previous connect's region, since connectReturn and onAvailableRegions take an
  // empty text to mean that none was preset.
  SetRegionText("");
  // SELECT stays in force when a region is given or an earlier connect left one to go by. Only
  // with none of these is the client left to choose by ping, and connectReturn then reads its
  // choice back.
  if (!IsNoRegion(region))
    SetRegionText(region);
  else if (g_chosenRegion.length() == 0 && g_lastRegion.length() == 0)
    mode = Lb::RegionSelectionMode::BEST_PING;
  const RelayNetDoor& door = tvRelayDoor();
  const char* appId = door.environmentText ? door.environmentText("PAID") : "";
  s->logic = new NetworkLogic(slot, g_module.generationCounter, JString(appId ? appId : ""), useTcp != 0, mode);
  // The object and the slot must carry the same number, or the new connection's own callbacks
  // would count as stale. If the counter is 1000, both get 1000 and the next connect gets 1123.
  s->generation = g_module.generationCounter;
  g_module.maxResendCount = maxResendCount;
  g_module.earlyResendCount = earlyResendCount;
  g_module.generationCounter += kGenerationStep;
  // The text has to outlive this call: when the token is not ready yet, ConnectWhenTokenReady
  // reads the user id on a later service pass.
  g_module.userId = userId ? userId : "";
  g_module.sidText = sidText ? sidText : "";
  s->logic->state = kSlotConnecting;
  tvMatchNetValues.localPlayerIndex = -1.0f;
  // Comes last because it reads the user id stored above and may set the state to failed, which a
  // later assignment of kSlotConnecting would hide.
  ConnectWhenTokenReady(*s->logic);
}

void DisconnectConnectionSlot(int slot) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return;
  Tell("disconnect", slot);
  // Releases the slot's incoming records for all 256 event codes. The outgoing record released
  // next belongs to no slot, so disconnecting either slot discards it.
  for (int code = 0; code < 256; ++code) ReleaseIncomingEvent(slot, code);
  ReleaseOutgoingEvent();
  // An idle or failed connection is not asked to disconnect again, so repeating the call does no
  // more than release the records and reset the player values.
  if (s->logic && !s->played && s->logic->state != kSlotIdle && s->logic->state != kSlotFailed) {
    s->logic->tokenPending = false;
    s->logic->client.disconnect();
    // The slot shows failed until the client's disconnectReturn arrives during servicing and sets
    // it to idle.
    s->logic->state = kSlotFailed;
  }
  if (s->logic) s->logic->localPlayerNr = 0;
  tvMatchNetValues.localPlayerIndex = -1.0f;
}

void ServiceConnections() {
  for (int slot = 0; slot < 2; ++slot) {
    NetworkLogic* logic = tvRelay_Logic(slot);
    if (!logic || tvRelay_SlotQuiet(slot)->played) continue;
    // The token comes before the service call, so a connect that starts here is already serviced
    // in the same pass.
    if (logic->tokenPending) ConnectWhenTokenReady(*logic);
    logic->client.service(true);
  }
}

int32_t GetConnectionState(int slot) {
  const ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return 0;
  // The live state counts only for a slot with a connection that is not played; otherwise
  // playedState is reported, even if a connection object exists.
  return s->logic && !s->played ? s->logic->state : s->playedState;
}

void GetConnectionRoomName(int slot, char* out, size_t size) {
  const ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s || !out || !size) return;
  if (!s->logic || s->played || s->logic->state == kSlotIdle)
    tvStr_SafeCopy(std::span<char>(out, size), "Not Joined");
  else
    tvStr_SafeCopy(std::span<char>(out, size), s->roomName);
}

// The region text is module-wide, so two active slots report the same region, the one set last.
// The "Not Joined" given for an idle slot can be passed back to ConnectConnectionSlot, which
// treats it as no region.
void GetConnectionRegion(int slot, char* out, size_t size) {
  const ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s || !out || !size) return;
  if (!s->logic || s->played)
    tvStr_SafeCopy(std::span<char>(out, size), "Not Connected");
  else if (s->logic->state == kSlotIdle)
    tvStr_SafeCopy(std::span<char>(out, size), "Not Joined");
  else
    tvStr_SafeCopy(std::span<char>(out, size), g_module.regionText);
}

void SetConnectionEventFilter(int slot, int32_t value) {
  if (ConnectionSlot* s = tvRelay_Slot(slot)) s->eventFilter = value;
}

int32_t TakeConnectionError(int slot, char* out, size_t size) {
  ConnectionSlot* s = tvRelay_Slot(slot);
  if (!s) return 0;
  // The text must be copied before it is cleared below. With a null buffer or zero size the text
  // is lost, but the code is still returned.
  if (out && size) tvStr_SafeCopy(std::span<char>(out, size), s->errorText);
  const int32_t code = s->errorCode;
  // Reading consumes the error: a second call returns 0 and an empty text until another error is
  // stored.
  s->errorCode = 0;
  s->errorText[0] = 0;
  return code;
}

void GetConnectionDiagnostics(char*) {}
