// The clan chat end to end on loopback: the local backend issues the chat token, the local
// relay's chat name server and front end carry the clan's channel, and a second client of
// the same clan publishes and listens beside the game. The clan snapshot, the menu-bar
// icon and leaving the clan run against the same backend.
#include "net/clan/chatkit.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"

#include "../Chat-cpp/ChatTestSupport.h"
#include "../game/clanbadgefixture.h"
#include "HOST/image.h"
#include "HOST/settings.h"
#include "backendpeer/replies_clans.h"
#include "chat.h"
#include "engine/log.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/file.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/clans.h"
#include "net/backend/relaytoken.h"
#include "net/backend/startup.h"
#include "pollerkit.h"
#include "render/softimage.h"
#include "render/xfiletex.h"
#include "tcfwriter/tcfwriter.h"

#include <ctime>
#include <filesystem>

namespace {

using namespace ChatTest;

// The backend fixture's clan, so that its snapshot and the chat token name the same one.
const std::string kClanIdText = backendpeer::FixtureClan().id;
const char* const kClanId = kClanIdText.c_str();
constexpr const char* kOther = "user-2";
const std::vector<uint8_t> kRelayKey(32, 'r');

std::string Message(const char* id, int32_t epoch, const std::string& msg) {
  return std::string("{\"id\":\"") + id + "\",\"sName\":\"N\",\"msg\":\"" + msg + "\",\"mType\":0,\"role\":1,\"fbId\":\"\",\"epoch\":" +
         std::to_string(epoch) + "}";
}

class ChatBase : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kUpdateClanChatId, sizeof(ClanChatState) / 4}, {kPollChatReportsId, sizeof(ChatReportState) / 4},
            {kChatPanelId, 40}, {kClanScreenId, 40}, {2141, 16},
            {kPostClanMessageId, sizeof(ClanMessageContext) / 4}, {kClanAreaRootId, 16}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanModel_Decls(&n);
    return {d, d + n};
  }
  static constexpr int32_t kClanAreaRootId = 1634;
};

class ClanChatEndToEnd : public pollerkit::WithPeer<ChatBase> {
 protected:
  void SetUp() override {
    WithPeer::SetUp();
    peer.SetRelayKey(kRelayKey);
    peer.SetUserJson(std::string("{\"Clan\":{\"id\":\"") + kClanId + "\"}}");
    LocalRelay::ChatOptions options;
    options.backendKey = kRelayKey;
    options.clock = [this] { return static_cast<long long>(::time(nullptr)) + relayClockShift; };
    relay = std::make_unique<LocalRelay::Chat>(options);
    ASSERT_TRUE(relay->start());
    host::Settings_Set("chat.name_server", relay->nameServerAddress(LocalRelay::Transport::UDP).c_str());
    Startup_SetUserId(PeerUserId());
    tvStr_Assign(&tvUserClan.clanId, kClanId);
    tvUserClan.inClan = 1;
    LoadBadgeFixture();
  }
  // The badge tables and textures of the game's clan tests, from which the menu-bar icon's
  // reference picture was drawn: the textures as the build's files and the GUI's names.
  void LoadBadgeFixture() {
    ASSERT_EQ(tvDoc_LoadText(0, clanbadgefixture::kBadgeTables), 1);
    LoadClanTables();
    tvDoc_Close(0);
    tvXFile_Init();
    tcfwriter::Container c;
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    for (const clanbadgefixture::BadgeTexture& t : clanbadgefixture::kBadgeTextures) {
      c.AddStored(std::string("files/") + t.name, imgfix::Packed32(clanbadgefixture::Shape(t.side, t.shape), t.side, t.side));
      d.AddTexture(t.name);
    }
    files = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(files.data(), files.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    tvXFile_BuildTextureIndex();
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    host::Settings_Set("app_group.container", (folders.documents / "group").string());
  }
  void TearDown() override {
    tvGui_Unload();
    tvXFile_ResetTable();
    tvImage_FreeAll();
    tvClan_ResetBadges();
    tvClanTables_Reset();
    DisconnectClanChat();
    ClanChatListener().disconnectReturn();
    ClearIncomingChatMessages();
    ClearClanChatList();
    RelayToken_Reset();
    other.reset();
    relay.reset();
    for (DynString* text : {&tvUserClan.clanId, &tvUserClan.name, &tvUserClan.description}) tvStr_Free(text);
    tvUserClan = {};
    tvStr_Free(&tvUser.name);
    host::Settings_Set("chat.name_server", "");
    WithPeer::TearDown();
  }
  void Poll() override {
    relay->service(0);
    ServiceClanChat();
    UpdateClanChat();
    if (other) other->client.service(true);
    tvBackend_RunFrontEndPollers();
    PollClanMemberModel();
  }
  static std::string FileText(const char* name) {
    void* block = tvFile_LoadToBlock(name);
    if (!block) return "<none>";
    std::string text(static_cast<const char*>(block));
    tvBlk_Free(block);
    return text;
  }
  // A second member's client, subscribed to the clan's channel at the front end.
  void ConnectOther() {
    other = std::make_unique<Other>();
    AuthenticationValues values;
    values.setType(AuthenticationType::CUSTOM);
    values.setParameters(JString(("token=" + relay->backendToken(kOther, kClanId, 3600)).c_str()));
    ASSERT_TRUE(other->client.connect(values, JString(relay->nameServerAddress(LocalRelay::Transport::UDP).c_str())));
    ASSERT_TRUE(Frames([&] { return other->client.getState() == ClientState::ConnectedToFrontEnd; }));
    ASSERT_TRUE(other->client.opSubscribe(names({kClanId}), 0));
    ASSERT_TRUE(Frames([&] { return other->listener.callText().find("subscribed(1") != std::string::npos; }));
  }
  struct Other {
    Other() : client(listener, JString("app"), JString("1.0")) { client.setLogLevel(DebugLevel::ALL); }
    RecordingListener listener;
    Client client;
  };
  std::unique_ptr<LocalRelay::Chat> relay;
  std::unique_ptr<Other> other;
  long long relayClockShift = 0;
  std::vector<uint8_t> files;
};

TEST_F(ClanChatEndToEnd, TokenFrontEndHistoryPublishAndForgedSender) {
  testkit::LogCapture log;
  ConnectOther();
  for (int i = 0; i < kChatHistoryLength; ++i) {
    Object m;
    MakeKitTextObject(m, Message(kOther, 1000 + i, "h" + std::to_string(i)).c_str());
    ASSERT_TRUE(other->client.opPublishMessage(JString(kClanId), m));
  }
  ASSERT_TRUE(Frames([&] { return relay->channelSenders(kClanId).size() == static_cast<size_t>(kChatHistoryLength); }));

  OpenClanChatIfAllowed();
  ASSERT_TRUE(Frames([&] { return GetChatClientState() == 3; }, 8000));
  // The subscribe asked for the history of 100, which arrives in one event.
  const auto subscribes = relay->requestsOf(LocalRelay::ChatRole::FRONT_END, OperationCode::SUBSCRIBE);
  ASSERT_EQ(subscribes.size(), 2u);
  const Object* history = subscribes[1].parameters.getValue(ParameterCode::HISTORY_LENGTH);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(ValueObject<int>(*history).getDataCopy(), kChatHistoryLength);
  ASSERT_TRUE(Frames([&] { return IncomingChatMessageCount() > 0 || ClanChat()->historyTaken != 0; }));
  if (ClanChat()->historyTaken == 0) {
    EXPECT_EQ(IncomingChatMessageCount(), kChatHistoryLength);
    UpdateClanChat();
  }
  EXPECT_EQ(ClanChat()->entryCount, kChatHistoryLength);
  EXPECT_EQ(std::string(tvStr_Text(&ClanChat()->entries[99].msg)), "h99");

  // The game's kind-1 message, every text escaped, reaches the other member with the
  // game's sender.
  tvStr_Assign(&tvUser.name, "Me \"the\" best");
  tvUserClan.ownRole = 2;
  SetClanMessageOtherParty(kOther, "N\\o\n", 1);
  other->listener.clear();
  const int32_t epoch = GetServerTime();
  ASSERT_EQ(PostClanMessage("", 1), 1);
  ASSERT_TRUE(Frames([&] { return other->listener.callText().find("messages(1") != std::string::npos; }));
  const Channel* channel = other->client.getPublicChannel(JString(kClanId));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(narrow(channel->getSenders()[channel->getMessageCount() - 1]), "user-1");
  const std::string received = narrow(ValueObject<JString>(channel->getMessages()[channel->getMessageCount() - 1]).getDataCopy());
  auto golden = [](int32_t at) {
    return "{\"id\":\"user-1\",\"sName\":\"Me \\\"the\\\" best\",\"mType\":1,\"role\":2,\"fbId\":\"\",\"epoch\":" +
           std::to_string(at) + ",\"oId\":\"user-2\",\"oName\":\"N\\\\o\\n\",\"outcome\":1}";
  };
  EXPECT_TRUE(received == golden(epoch) || received == golden(epoch + 1)) << received;
  ASSERT_TRUE(Frames([&] { return std::string(tvStr_Text(&ClanChat()->entries[99].id)) == "user-1"; }));
  EXPECT_EQ(ClanChat()->entries[99].mType, 1);

  // The other member claims to be the user: the relay names the real sender.
  Object forged;
  MakeKitTextObject(forged, Message("user-1", 2000, "not me").c_str());
  ASSERT_TRUE(other->client.opPublishMessage(JString(kClanId), forged));
  ASSERT_TRUE(Frames([&] { return log.Contains("does not match its id"); }));
  EXPECT_EQ(std::string(tvStr_Text(&ClanChat()->entries[99].oName)), "N\\o\n");

  // No token in the engine's log, the other client's level-4 log or the relay's records.
  const std::string otherToken = relay->backendToken(kOther, kClanId, 3600);
  const std::string mac = otherToken.substr(otherToken.rfind('.') + 1);
  const char* held = RelayToken_Get(RelayTokenScope::Chat);
  ASSERT_NE(held, nullptr);
  const std::string ownMac = std::string(held).substr(std::string(held).rfind('.') + 1);
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("token="), std::string::npos) << line;
    EXPECT_EQ(line.find(ownMac.substr(0, 16)), std::string::npos) << line;
  }
  EXPECT_FALSE(other->listener.logs.empty());
  for (const std::string& line : other->listener.logs) {
    EXPECT_EQ(line.find(mac.substr(0, 16)), std::string::npos) << line;
    EXPECT_EQ(line.find("token="), std::string::npos) << line;
  }
}

TEST_F(ClanChatEndToEnd, AnExpiredTokenEndsInState8) {
  relayClockShift = 7200;  // the relay's clock is past the backend's one-hour token
  OpenClanChatIfAllowed();
  ASSERT_TRUE(Frames([&] { return GetClanChatKitState() == ClientState::Disconnecting; }, 8000));
  ASSERT_TRUE(Frames([&] { return ClanChatClient() == nullptr; }));
  EXPECT_EQ(GetChatClientState(), 0);
  EXPECT_EQ(RelayToken_ExpiresAt(RelayTokenScope::Chat), 0);
}

// The clan's snapshot, its menu-bar icon and leaving it, the game's way against the local
// backend, with the chat open.
TEST_F(ClanChatEndToEnd, SnapshotFillsTheClanIconMatchesAndLeavingResetsIt) {
  const backendpeer::ClanFacts clan = backendpeer::FixtureClan();
  RequestClanSnapshots();
  ASSERT_TRUE(Frames([] { return ClanModel()->requestCount == 0 && ClanLists()->pendingCount == 0 && ClanReplies()->callId == 0; }));
  ASSERT_EQ(peer.CallsOf("Clan/GetSnapshot").size(), 1u);
  EXPECT_EQ(ClanModel()->error, 0);
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), kClanId);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), clan.name.c_str());
  const int32_t look[5] = {tvUserClan.bg, tvUserClan.fg, tvUserClan.bgc, tvUserClan.fgc, tvUserClan.st};
  const int32_t want[5] = {clan.bg, clan.fg, clan.bgc, clan.fgc, clan.style};
  EXPECT_TRUE(std::equal(look, look + 5, want));
  // The user is the second member; the history's day-3 item lifts the curve from day 3.
  EXPECT_EQ(ClanModel()->ownPosition, 1);
  ASSERT_EQ(tvUserClan.memberDetailCount, 3);
  EXPECT_STREQ(tvStr_Text(&UserClanMembers()[1].member.userId), PeerUserId());
  EXPECT_EQ(ClanModel()->clanHistory[0].days[1], 300);
  EXPECT_EQ(ClanModel()->clanHistory[0].days[27], 800);
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"),
            "{\"ClanMemberSnapshots\":[{\"id\":\"member-2\",\"p\":1700},{\"id\":\"user-1\",\"p\":1500},"
            "{\"id\":\"member-3\",\"p\":1000}],\"UserId\":\"user-1\"}");
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt").rfind("{\"ClanLeagueSnapshots\":[{", 0), 0u);

  // The menu-bar icon of the clan's look, pixel for pixel, against the game test's reference
  // (which that test writes anew on request).
  ShowUserClanIcon();
  int w = 0, h = 0, rw = 0, rh = 0;
  std::vector<uint8_t> got, reference;
  ASSERT_TRUE(host::Image_ReadPng((folders.documents / "group" / "clanIcon.png").string(), &w, &h, &got));
  ASSERT_TRUE(host::Image_ReadPng(TV_CLAN_ICON_REFERENCE, &rw, &rh, &reference));
  ASSERT_EQ(rw * 1000 + rh, w * 1000 + h);
  EXPECT_TRUE(got == reference);

  // With the chat open, the leave box's call: the clan area root is showing.
  OpenClanChatIfAllowed();
  ASSERT_TRUE(Frames([] { return GetChatClientState() == 3; }, 8000));
  tvClientData.MaxBagLoad = 3;
  tvUser.selectedLocker = 2;
  Block(kClanAreaRootId)[2] = 2;
  ClanModel()->leaveFlag = 1;
  const int32_t call = SendServiceCall("Clan", "Leave", 0, 1);
  ASSERT_TRUE(QueueClanModelRequest({call, kClanRequestMemberAction, 0, kMemberLeave, -1, -1}));
  ASSERT_TRUE(Frames([] { return ClanModel()->requestCount == 0; }));
  // The next UpdateClanChat closes the chat; the leave's own clan message, published in
  // the reply's frame, still reaches the channel.
  EXPECT_EQ(GetChatClientState(), 3);
  UpdateClanChat();
  EXPECT_EQ(GetChatClientState(), 0);
  ASSERT_TRUE(Frames([&] { return !relay->channelSenders(kClanId).empty(); }));
  EXPECT_EQ(relay->channelSenders(kClanId), std::vector<std::string>{PeerUserId()});
  const auto publishes = relay->requestsOf(LocalRelay::ChatRole::FRONT_END, OperationCode::PUBLISH);
  ASSERT_EQ(publishes.size(), 1u);
  const Object* left = publishes[0].parameters.getValue(ParameterCode::MESSAGE);
  ASSERT_NE(left, nullptr);
  EXPECT_NE(narrow(ValueObject<JString>(*left).getDataCopy()).find("\"mType\":4"), std::string::npos);
  EXPECT_EQ(tvUserClan.inClan, 0);
  EXPECT_EQ(ClanModel()->leaveFlag, 0);
  EXPECT_EQ(tvUser.selectedLocker, 0);
  EXPECT_EQ(tvClientData.MaxBagLoad, 1);
  ASSERT_TRUE(Frames([this] { return !peer.CallsOf("User/SelectBag").empty(); }));
  EXPECT_EQ(peer.CallsOf("User/SelectBag")[0].data, "{\"BagId\":1}");
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt"), "{}");
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
  EXPECT_EQ(peer.CallsOf("Clan/Leave")[0].data, "{}");

  // The backend now finds the user in no clan: a snapshot asked for anyway has no members.
  ASSERT_TRUE(SetCallData("\"Season\":%i", 0));
  const int32_t again = SendServiceCall("Clan", "GetSnapshot", 1, 1);
  ASSERT_TRUE(QueueClanModelRequest({again, kClanRequestSnapshot, 1, kMemberActionNone, -1, -1}));
  ASSERT_TRUE(Frames([] { return ClanModel()->requestCount == 0; }));
  EXPECT_EQ(tvUserClan.inClan, 0);
  EXPECT_EQ(tvUserClan.memberDetailCount, 0);
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
}

}  // namespace
