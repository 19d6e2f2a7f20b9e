// The clan chat's peers against the landed chat: the local relay's scripted clan member
// posts a history of every message kind, which the game's chat list takes whole, and
// records what the game posts; the local backend answers the chat's clan calls with the
// eligibility and ban values a test sets.
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"

#include "HOST/settings.h"
#include "backendpeer/replies_clanchat.h"
#include "backendpeer/replies_clans.h"
#include "chat.h"
#include "chatmember.h"
#include "engine/doc.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "net/backend/clans.h"
#include "net/backend/relaytoken.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <ctime>

namespace {

// The string lives at namespace scope because kClanId points into it. It must stay defined before
// kClanId, as initialisation within a file follows the order of definition.
const std::string kClanIdText = backendpeer::FixtureClan().id;
const char* const kClanId = kClanIdText.c_str();
// The backend peer and the local relay get the same key, so the relay can accept the chat tokens
// the backend hands out.
const std::vector<uint8_t> kRelayKey(32, 'r');

// The state blocks and handlers sit in a base class of their own because WithPeer is a template
// that wraps a fixture.
class PeersBase : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    // Block sizes are counted in 32-bit words, hence the division of each sizeof by 4.
    return {{kUpdateClanChatId, sizeof(ClanChatState) / 4}, {kPollChatReportsId, sizeof(ChatReportState) / 4},
            {kChatPanelId, 40}, {kClanScreenId, 40}, {2141, 16},
            {kPostClanMessageId, sizeof(ClanMessageContext) / 4}, {1634, 16}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanModel_Decls(&n);
    return {d, d + n};
  }
};

// Three parties run in one process: the game's chat code, a local relay and a scripted member on
// that relay. Poll moves each of them one step per frame, so a test waits with Frames for a
// condition and does not expect a result straight after a call.
class ClanChatPeers : public pollerkit::WithPeer<PeersBase> {
 protected:
  void SetUp() override {
    WithPeer::SetUp();
    now = static_cast<int64_t>(::time(nullptr));
    peer.SetRelayKey(kRelayKey);
    peer.SetUserJson(std::string("{\"Clan\":{\"id\":\"") + kClanId + "\"}}");
    // The returned store is shared with the backend's handlers, so a value a test sets later shows
    // up in the next answer.
    chatAnswers = backendpeer::ServeClanChat(peer, now);
    LocalRelay::ChatOptions options;
    options.backendKey = kRelayKey;
    relay = std::make_unique<LocalRelay::Chat>(options);
    // The relay must be running before its name server address is read into the settings and
    // before the member is started on it.
    ASSERT_TRUE(relay->start());
    host::Settings_Set("chat.name_server", relay->nameServerAddress(LocalRelay::Transport::UDP).c_str());
    Startup_SetUserId(PeerUserId());
    tvStr_Assign(&tvUserClan.clanId, kClanId);
    tvUserClan.inClan = 1;
    LocalRelay::ChatMemberOptions member;
    member.clanId = kClanId;
    // With an empty step list the member posts its standard history, the one historyTexts
    // describes.
    other = std::make_unique<LocalRelay::ChatMember>(*relay, member, std::vector<LocalRelay::ChatMemberStep>{});
    ASSERT_TRUE(other->start());
  }
  void TearDown() override {
    DisconnectClanChat();
    ClearIncomingChatMessages();
    ClearClanChatList();
    RelayToken_Reset();
    ForgetWaitingClanAsks();
    // The member was built on a reference to the relay, so it has to go first.
    other.reset();
    relay.reset();
    // The string is freed before the struct is overwritten, as the assignment below would lose its
    // pointer.
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan = {};
    tvStr_Free(&tvUser.name);
    // The setting outlives the fixture, and the address it held belongs to a relay that has
    // stopped.
    host::Settings_Set("chat.name_server", "");
    WithPeer::TearDown();
  }
  void Poll() override {
    relay->service(0);
    ServiceClanChat();
    UpdateClanChat();
    other->service();
    tvBackend_RunFrontEndPollers();
  }
  static std::string Text(const DynString& s) { return tvStr_Text(&s); }

  int64_t now = 0;
  std::shared_ptr<backendpeer::ClanChatStore> chatAnswers;
  std::unique_ptr<LocalRelay::Chat> relay;
  std::unique_ptr<LocalRelay::ChatMember> other;
};

TEST_F(ClanChatPeers, TheMembersHistoryOfEveryKindArrivesAndATypedLineReachesTheMember) {
  // Called just for the number of texts, so default options and a time of 0 will do.
  const size_t historySize = LocalRelay::ChatMember::historyTexts({}, 0).size();
  // The member has to finish, and the relay has to hold its whole history, before the game
  // subscribes. That way the entries reach the game as channel history.
  ASSERT_TRUE(Frames([&] { return other->finished() && relay->channelSenders(kClanId).size() == historySize; }, 8000));

  OpenClanChatIfAllowed();
  ASSERT_TRUE(Frames([] { return GetChatClientState() == 3; }, 8000));
  ASSERT_TRUE(Frames([&] { return ClanChat()->entryCount == static_cast<int32_t>(historySize); }));
  // The list is filled from its end, with the newest entry in the last slot. Thirteen entries
  // therefore start at index kClanChatEntries - 13, and e[0] is the oldest.
  const ClanChatEntry* e = ClanChat()->entries + kClanChatEntries - historySize;
  const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 9, 0};
  ASSERT_EQ(historySize, std::size(kinds));
  for (size_t i = 0; i < historySize; ++i) {
    EXPECT_EQ(e[i].mType, kinds[i]) << i;
    EXPECT_EQ(Text(e[i].id), "member-2") << i;
    EXPECT_EQ(Text(e[i].sName), "Second \"Two\"") << i;
    EXPECT_EQ(e[i].role, 2) << i;
    if (i) EXPECT_EQ(e[i].epoch, e[i - 1].epoch + 60) << i;
  }
  EXPECT_LT(e[historySize - 1].epoch, GetServerTime());
  EXPECT_EQ(Text(e[0].msg), "Hello \"clan\" \\ caf\xc3\xa9 \xe2\x9b\xb3");
  EXPECT_EQ(Text(e[1].oId), "member-3");
  EXPECT_EQ(Text(e[1].oName), "Third");
  EXPECT_EQ(e[1].outcome, 2);
  EXPECT_EQ(Text(e[6].oName), "Fifth");
  // The three kind-7 entries are at indexes 7 to 9. Several of their numbers rise by one per shot,
  // so swapped entries would be noticed.
  for (int shot = 0; shot < 3; ++shot) {
    const ClanChatEntry& s = e[7 + shot];
    EXPECT_EQ(s.myShot, shot);
    EXPECT_EQ(s.sNumP0, 2 + shot);
    EXPECT_EQ(s.sNumP1, 5 + shot);
    EXPECT_EQ(s.hId, 4 + shot);
    EXPECT_EQ(s.cId, 3);
    EXPECT_EQ(s.gType, 1);
    EXPECT_EQ(Text(s.oCName), "Rival \"Hawks\"");
    // Five one-digit fields are packed into one number: back 2, front 3, backC 4, frontC 1 and
    // stroke 1 give 23411.
    EXPECT_EQ(s.back * 10000 + s.front * 1000 + s.backC * 100 + s.frontC * 10 + s.stroke, 23411);
    // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
    EXPECT_EQ(Text(s.rId).rfind("5f0c2a9e-", 0), 0u);
  }
  EXPECT_EQ(e[10].tournId, 12);
  EXPECT_EQ(e[10].sId, 2);
  ASSERT_EQ(e[10].holeCount, 18);
  EXPECT_EQ(e[10].holes[0].holeId, 101);
  EXPECT_EQ(e[10].holes[17].holeId, 118);
  // The expected score follows the member's pattern: 2 + 18 % 4 is 4 for the last hole.
  EXPECT_EQ(e[10].holes[17].score, 2 + 18 % 4);
  EXPECT_EQ(Text(e[11].oName), "Sixth");
  EXPECT_EQ(Text(e[12].msg), "Birdie on this one");
  EXPECT_EQ(e[12].cId * 100 + e[12].hId, 307);

  // A typed line with quotes, a backslash and a non-ASCII character reaches the member as
  // kind-0 JSON that parses back to the same text.
  const char* typed = "Say \"hi\" \\ to the caf\xc3\xa9";
  tvStr_Assign(&tvUser.name, "Me");
  // A result of 1 means the line went out at once, as the chat is subscribed by now. A queued line
  // would give 0.
  ASSERT_EQ(PostClanMessage(typed, 0), 1);
  ASSERT_TRUE(Frames([&] { return !other->received().empty(); }));
  ASSERT_EQ(other->received().size(), 1u);
  EXPECT_EQ(other->received()[0].sender, PeerUserId());
  const std::string& got = other->received()[0].text;
  // The raw text is checked before parsing, so the escaping on the wire is tested apart from the
  // game's own reader.
  EXPECT_NE(got.find("\\\"hi\\\" \\\\ to"), std::string::npos) << got;
  ASSERT_EQ(tvDoc_LoadText(0, got.c_str()), 1) << got;
  DynString msg{}, id{};
  tvDoc_ChildTextInto(0, 0, "msg", &msg);
  tvDoc_ChildTextInto(0, 0, "id", &id);
  EXPECT_EQ(Text(msg), typed);
  EXPECT_EQ(Text(id), PeerUserId());
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "mType"), 0);
  tvStr_Free(&msg);
  tvStr_Free(&id);
  tvDoc_Close(0);
  // The relay's echo: the game's own list reads its line back the same.
  ASSERT_TRUE(Frames([&] { return Text(ClanChat()->entries[kClanChatEntries - 1].id) == PeerUserId(); }));
  EXPECT_EQ(Text(ClanChat()->entries[kClanChatEntries - 1].msg), typed);
}

// A member's script: posts with the clock and its id put in, an await that sees the game's
// line, and a refused script naming its line.
TEST_F(ClanChatPeers, AScriptedMemberAnswersTheGamesLine) {
  // The first script fails on its second line because "soon" is not a number, which shows that
  // lines are counted from 1. In the good script the comment line yields no step, so two remain.
  std::vector<LocalRelay::ChatMemberStep> steps;
  std::string error;
  EXPECT_FALSE(LocalRelay::ChatMember::parseScript("post {}\nsleep soon\n", steps, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  ASSERT_TRUE(LocalRelay::ChatMember::parseScript(
      "# answers a greeting\n"
      "await \"msg\":\"ping timeout 8000\n"
      "post {\"id\":\"$me\",\"sName\":\"Bot\",\"msg\":\"pong\",\"mType\":0,\"role\":1,\"fbId\":\"\",\"epoch\":$now-5}\n",
      steps, error))
      << error;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].ms, 8000);
  // The standard member from SetUp is replaced, and the new one takes a different user id so that
  // its answer can be told apart.
  other.reset();
  LocalRelay::ChatMemberOptions options;
  options.userId = "member-3";
  options.clanId = kClanId;
  other = std::make_unique<LocalRelay::ChatMember>(*relay, options, steps);
  ASSERT_TRUE(other->start());
  // The member must be subscribed before the game posts, or its await could miss the line.
  ASSERT_TRUE(Frames([&] { return other->subscribed(); }));
  OpenClanChatIfAllowed();
  ASSERT_TRUE(Frames([] { return GetChatClientState() == 3; }, 8000));
  tvStr_Assign(&tvUser.name, "Me");
  ASSERT_EQ(PostClanMessage("ping", 0), 1);
  ASSERT_TRUE(Frames([&] { return other->finished(); }, 8000));
  // The log is searched too, so that an await which ran out of time fails the test.
  for (const std::string& line : other->takeLogLines()) EXPECT_EQ(line.find("timed out"), std::string::npos) << line;
  ASSERT_TRUE(Frames([&] { return Text(ClanChat()->entries[kClanChatEntries - 1].msg) == "pong"; }));
  const ClanChatEntry& pong = ClanChat()->entries[kClanChatEntries - 1];
  EXPECT_EQ(Text(pong.id), "member-3");
  // "$now-5" was filled when the member posted; a second may have turned since.
  const int64_t posted = static_cast<int64_t>(relay->now()) - 5;
  // If the member posted at second 100 and the relay's clock now reads 101, the entry holds 95
  // while posted is 96.
  EXPECT_TRUE(pong.epoch == posted || pong.epoch == posted - 1) << pong.epoch << " vs " << posted;
}

// The chat's clan calls as the game sends and reads them: the eligibility either way and
// the ban values of the clan profile.
TEST_F(ClanChatPeers, TheBackendAnswersEligibilityAndBanValuesAsSet) {
  // A callId of 0 means the reply has been taken and no clan call is outstanding.
  auto settle = [&] { return Frames([] { return ClanReplies()->callId == 0; }); };
  // True comes first on purpose. The second round then starts with chatEligible at 1, and the
  // check for 0 right after the request shows that asking clears the old answer.
  for (bool eligible : {true, false}) {
    chatAnswers->SetEligible(eligible);
    ASSERT_GT(RequestChatEligibility(kClanId), 0);
    EXPECT_EQ(tvClanScreens.chatEligible, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(tvClanScreens.chatEligible, eligible ? 1 : 0);
  }
  chatAnswers->SetChatSuspendedUntil(now + 3600);
  ASSERT_GT(RequestClanProfile(kClanId), 0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(ClanReplies()->chatSuspendedUntil, static_cast<int32_t>(now + 3600));
  EXPECT_EQ(ClanReplies()->chatBanned, 0);
  // The suspension is lifted before the ban is set, so that chatBanned is tested on its own.
  chatAnswers->SetChatSuspendedUntil(0);
  chatAnswers->SetBannedFromChat(true);
  ASSERT_GT(RequestClanProfile(kClanId), 0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(ClanReplies()->chatBanned, 1);
  ASSERT_EQ(peer.CallsOf("Clan/IsUserEligibleForChat").size(), 2u);
  EXPECT_EQ(peer.CallsOf("Clan/IsUserEligibleForChat")[0].data, std::string("{\"ClanId\":\"") + kClanId + "\"}");
}

}  // namespace
