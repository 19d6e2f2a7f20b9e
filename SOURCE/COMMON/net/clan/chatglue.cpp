// The glue around the realtime kit's chat client: one client at most, its listener, the
// connect with a chat token of the backend.
#include "net/clan/chatkit.h"
#include "net/clan/clanchat.h"

#include "BaseCharString.h"
#include "ValueObject.h"
#include "engine/log.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "net/backend/relaytoken.h"

#include <cctype>
#include <cstring>
#include <string>

using RelayKit::Common::JString;
using RelayKit::Common::JVector;
using RelayKit::Common::Object;
using RelayKit::Common::UTF8String;
using RelayKit::Common::ValueObject;

namespace {

constexpr int32_t kIdBytes = 512;

struct Glue {
  int32_t state = 0;
  int32_t error = 0;
  int32_t connectPending = 0;  // waiting for the chat token
  int kitState = 0;
  char userId[kIdBytes] = {};
  char channel[kIdBytes] = {};
  std::unique_ptr<RelayKit::Chat::Client> client;
  RelayKit::Chat::Client::PeerFactory peerFactory;
};
extern Glue g_glue;

class ChatListener final : public RelayKit::Chat::Listener {
 public:
  void debugReturn(int, const JString& text) override { UTF8String discarded(text); }
  void onClientStateChange(int state) override { g_glue.kitState = state; }
  void connectionErrorReturn(int code) override { Fail(code); }
  void clientErrorReturn(int code) override { Fail(code); }
  void warningReturn(int) override {}
  void serverErrorReturn(int code) override { Fail(code); }
  void connectReturn(int code, const JString&) override {
    if (code != 0) {
      // A refused token is of no further use: the next connect asks for a new one.
      RelayToken_Forget(RelayTokenScope::Chat);
      g_glue.error = 1;
      return;
    }
    g_glue.state = 2;
    if (!g_glue.client) return;
    JVector<JString> channels;
    channels.addElement(JString(g_glue.channel));
    g_glue.client->opSubscribe(channels, kChatHistoryLength);
  }
  void disconnectReturn() override { g_glue.state = 0; }
  void subscribeChannelsReturn(const JVector<JString>&, const JVector<bool>&) override { g_glue.state = 3; }
  void unsubscribeChannelsReturn(const JVector<JString>&) override { g_glue.error = 1; }
  void onUserStatusUpdate(const JString&, int, bool, const Object&) override {}
  void onChannelMessages(const JString& channelName, const JVector<JString>& senders,
                         const JVector<Object>& messages) override {
    if (UTF8String(channelName).cstr() != std::string(g_glue.channel)) return;
    const unsigned n = senders.getSize() < messages.getSize() ? senders.getSize() : messages.getSize();
    for (unsigned i = 0; i < n; ++i) {
      const Object& message = messages[i];
      // Clan messages are texts; anything else is not ours to show.
      if (message.getType() != RelayKit::Common::TypeCode::STRING || message.getDimensions() != 0) {
        tvLog_Printf("clan chat: a message that is not a text dropped");
        continue;
      }
      const UTF8String text(ValueObject<JString>(message).getDataCopy());
      PushIncomingChatMessage(UTF8String(senders[i]).cstr(), text.cstr());
    }
  }
  void onPrivateMessageReceived(const JString&, const Object&, const JString&) override {}

 private:
  static void Fail(int code) {
    if (code != 0) g_glue.error = 1;
  }
};
// The listener is made before the glue and so outlives a client still held at exit.
ChatListener g_listener;
Glue g_glue;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The field at index of a dotted chat token ("EXPIRY.USERID_HEX.CLANID_HEX.MAC_HEX"), decoded from
// hex; false when the token has no such well-formed field.
bool TokenField(const char* token, int index, std::string& out) {
  const char* p = token;
  for (int i = 0; i < index; ++i) {
    p = strchr(p, '.');
    if (!p) return false;
    ++p;
  }
  const char* end = strchr(p, '.');
  const size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
  if (n == 0 || n % 2 != 0 || n > 2 * kIdBytes) return false;
  out.clear();
  for (size_t i = 0; i < n; i += 2) {
    const int hi = HexValue(p[i]), lo = HexValue(p[i + 1]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == 0) return false;
    out += c;
  }
  return true;
}

void DropClient() {
  g_glue.client.reset();
  g_glue.state = 0;
}

// The connect itself, once the chat token is at hand.
void ConnectWithToken(const char* token) {
  std::string userId, clanId;
  if (!TokenField(token, 1, userId) || !TokenField(token, 2, clanId) || clanId != g_glue.channel) {
    // A token of another clan (the user just switched) or of no known form: ask again at
    // the next connect rather than loop on it now.
    RelayToken_Forget(RelayTokenScope::Chat);
    g_glue.connectPending = 0;
    tvLog_Printf("clan chat: the chat token does not name this clan, not connected");
    return;
  }
  g_glue.connectPending = 0;
  DropClient();
  const JString appId(EnvironmentBuffer("PCID"));
  if (g_glue.peerFactory)
    g_glue.client = std::make_unique<RelayKit::Chat::Client>(g_listener, appId, JString("1.0"), g_glue.peerFactory);
  else
    g_glue.client = std::make_unique<RelayKit::Chat::Client>(g_listener, appId, JString("1.0"));
  g_glue.client->setRegion(JString("EU"));
  // Made at each connect from the current login: the relay knows the user by the token.
  RelayKit::Chat::AuthenticationValues values;
  values.setType(RelayKit::Chat::AuthenticationType::CUSTOM);
  values.setUserID(JString(userId.c_str()));
  std::string parameters = "token=" + tvStr_UrlEncoded(token);
  values.setParameters(JString(parameters.c_str()));
  volatile char* p = parameters.data();
  for (size_t i = 0; i < parameters.size(); ++i) p[i] = 0;
  g_glue.error = 0;
  if (!g_glue.client->connect(values, RelayKit::Chat::Client::getDefaultNameServerAddress())) g_glue.error = 1;
}

}  // namespace

void MakeKitTextObject(Object& out, const char* text) { out = ValueObject<JString>(JString(text ? text : "")); }

void SetClanChatPeerFactory(RelayKit::Chat::Client::PeerFactory factory) { g_glue.peerFactory = std::move(factory); }
int GetClanChatKitState() { return g_glue.kitState; }
RelayKit::Chat::Client* ClanChatClient() { return g_glue.client.get(); }
RelayKit::Chat::Listener& ClanChatListener() { return g_listener; }

void ConnectClanChat(const char* userId, const char* clanId) {
  // The chat state stays 0 until the front end accepts, and the screens ask again while it
  // is 0: a connect to the same clan already under way is kept, not started over.
  const int kit = g_glue.client ? g_glue.client->getState() : 0;
  const bool underWay = g_glue.connectPending != 0 || (g_glue.client && g_glue.error == 0 &&
                                                        kit != RelayKit::Chat::ClientState::Disconnecting &&
                                                        kit != RelayKit::Chat::ClientState::Disconnected);
  if (underWay && clanId && strcmp(clanId, g_glue.channel) == 0) {
    if (g_glue.connectPending != 0 && !g_glue.client)
      if (const char* token = RelayToken_Get(RelayTokenScope::Chat)) ConnectWithToken(token);
    return;
  }
  CopyWholeUtf8(g_glue.userId, sizeof g_glue.userId, userId ? userId : "");
  CopyWholeUtf8(g_glue.channel, sizeof g_glue.channel, clanId ? clanId : "");
  DropClient();
  g_glue.error = 0;
  g_glue.connectPending = 1;
  if (const char* token = RelayToken_Get(RelayTokenScope::Chat)) ConnectWithToken(token);
}

void DisconnectClanChat() {
  g_glue.connectPending = 0;
  // A text published since the last service (a leave's own message) goes out before the
  // client does: dropping it would lose what the caller was told was sent.
  if (g_glue.client && g_glue.state == 3) g_glue.client->sendOutgoingCommands();
  DropClient();
}

void PublishClanChatText(const char* text) {
  if (g_glue.state != 3 || !g_glue.client) return;
  Object message;
  MakeKitTextObject(message, text);
  g_glue.client->opPublishMessage(JString(g_glue.channel), message);
}

void ServiceClanChat() {
  if (g_glue.connectPending != 0 && !g_glue.client)
    if (const char* token = RelayToken_Get(RelayTokenScope::Chat)) ConnectWithToken(token);
  if (g_glue.client) g_glue.client->service(true);
  // Never inside a callback: the client is dropped once its service has returned.
  if (g_glue.error != 0) {
    DropClient();
    g_glue.error = 0;
  }
}

int32_t GetChatClientState() { return g_glue.state; }

