// End to end: a clan member, started cold against the local backend peer (and the local
// relay's chat), confirms member actions in their boxes: a kick sends the member's id and,
// after the peer's reply, posts the clan message on the clan's channel and drops the
// member; an action the caller's role lacks, or a kick inside the cooldown, is refused by
// the peer, shows its reason and changes nothing; a clan switch leaves, posts the farewell
// on the old channel, joins and reaches the welcome reveal.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "backendpeer/replies_clanactions.h"
#include "backendpeer/replies_clans.h"
#include "backendpeer/replies_clansearch.h"
#include "chat.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/clansummary.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "screens/account/messages.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {
namespace bp = backendpeer;
namespace cs = clanscreens;
namespace cb = clanboxes;

constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kServiceMessage = 1794;
constexpr int32_t kClanChatKeepAliveWord = 14;  // of the menu root
constexpr int32_t kButtons[] = {cb::kRoot,        cb::kClose,       cb::kOneButton, cb::kLeftButton,
                                cb::kRightButton, cb::kThirdButton, cb::kHelp};

int32_t& Word(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, word + 1)[word]; }

class ClanActionsEndToEnd : public ::testing::Test {
 protected:
  // The peer's fixture clan as the user's own, its members from the action store; the
  // clan area open so that its pollers run.
  // With the local relay's chat: the user's data names the clan, so that the chat token
  // does, and the game's chat connects to the relay.
  void Start(int callerRole, bool searchStore = false, bool chat = false) {
    for (int32_t b : kButtons) rig.extraDecls.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    if (chat) {
      LocalRelay::ChatOptions options;
      options.backendKey = std::vector<uint8_t>(32, 0x5A);  // the rig's relay key
      relay = std::make_unique<LocalRelay::Chat>(options);
      ASSERT_TRUE(relay->start());
      rig.extraSettings.push_back({"chat.name_server", relay->nameServerAddress(LocalRelay::Transport::UDP)});
    }
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [&](coldstart::Rig& r) {
      if (searchStore) search = bp::ServeClanSearchFixture(r.peer, static_cast<int64_t>(::time(nullptr)));
      if (chat) {
        std::string user = r.peer.UserJson();
        user.insert(1, "\"Clan\":{\"id\":\"" + bp::FixtureClan().id + "\"},");
        r.peer.SetUserJson(user);
      }
    }));
    store = bp::ClanMemberActionFixture(Startup_UserId(), callerRole);
    bp::ServeClanMemberActions(rig.peer, store, true);
    const std::string doc = "{\"Clan\":" + bp::ClanObjectJson(bp::FixtureClan()) + "}";
    ASSERT_EQ(tvDoc_LoadText(0, doc.c_str()), 1);
    ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
    tvDoc_Close(0);
    tvUserClan.ownRole = callerRole;
    ASSERT_EQ(tvUserClan.inClan, 1);
    // The menu root keeps the chat while the clan screens ask it to.
    if (chat) Word(kMenuRoot, kClanChatKeepAliveWord) = 1 << 24;
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    Word(kScreenHostId, kHostRequestedPanel) = cs::kClanSearch;
    RequestClanSnapshots();
    ASSERT_TRUE(Run([] { return rig_StateArea() && tvUserClan.memberDetailCount == 3; }))
        << "no members; details " << tvUserClan.memberDetailCount;
  }
  // Frames until done, the relay serviced between them.
  bool Run(const std::function<bool()>& done) {
    return rig.RunUntil(
        [&] {
          if (relay) relay->service(0);
          return done();
        },
        shope2e::kBudgetMs);
  }
  static bool rig_StateArea() { return tvState_IsActive(cs::kClanArea); }
  static int32_t DetailOf(const char* userId) {
    const OwnClanMemberRow* rows = UserClanMembers();
    for (int32_t i = 0; rows && i < tvUserClan.memberDetailCount; ++i)
      if (std::string(tvStr_Text(&rows[i].member.userId)) == userId) return i;
    return -1;
  }
  // As the member view opens a box over its member.
  void OpenBox(int32_t box, const char* userId, const char* name) {
    const int32_t index = DetailOf(userId);
    ASSERT_GE(index, 0) << userId;
    Word(cs::kMemberView, memberview::kMemberIndexWord) = index;
    cb::OpenMemberActionBox(box, userId, name, UserClanMembers()[index].member.role);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(box); }, shope2e::kBudgetMs)) << box;
    for (int i = 0; i < 30; ++i) rig.Frame();  // the panel's opening
  }
  static std::string Queued() {
    std::string all;
    const ClanMessageContext* ctx = ClanMessages();
    for (int32_t i = 0; ctx && i < QueuedClanMessageCount(); ++i) all += tvStr_Text(&ctx->queue[i]);
    return all;
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanMemberActions> store;
  std::shared_ptr<bp::ClanSearchStore> search;
  std::unique_ptr<LocalRelay::Chat> relay;
};

TEST_F(ClanActionsEndToEnd, AKickSendsTheIdThenPostsTheKickAndDropsTheMember) {
  Start(1, false, true);
  // As the clan screen does when it opens.
  OpenClanChatIfAllowed();
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "chat state " << GetChatClientState();
  const std::string clan = bp::FixtureClan().id;
  const size_t kept = relay->channelSenders(clan).size();
  OpenBox(cb::kKickBox, "member-3", "Third");
  ASSERT_TRUE(rig.Click(cb::kThirdButton));
  ASSERT_TRUE(Run([&] { return rig.peer.CallsOf("Clan/Kick").size() == 1; }));
  EXPECT_EQ(rig.peer.CallsOf("Clan/Kick")[0].data, R"({"ToBeKickedUserId":"member-3"})");
  ASSERT_TRUE(Run([] { return tvUserClan.memberDetailCount == 2; }));
  EXPECT_EQ(DetailOf("member-3"), -1);
  EXPECT_EQ(store->RoleOf("member-3"), 0);
  // One message went out on the clan's channel, from the user, none waits: the kick's.
  ASSERT_TRUE(Run([&] { return relay->channelSenders(clan).size() == kept + 1; })) << Queued();
  EXPECT_EQ(relay->channelSenders(clan).back(), Startup_UserId());
  EXPECT_EQ(Queued(), "");
  EXPECT_FALSE(rig.StateActive(kServiceMessage));
}

// Refused by the peer: the service message shows its reason; members, roles and the
// message queue stay as they were.
TEST_F(ClanActionsEndToEnd, RefusedActionsShowTheReasonAndChangeNothing) {
  Start(3);  // an elder: kicks without a ban, may not promote
  struct Case {
    int32_t box;
    const char* member;
    int32_t button;
    const char* reason;
  } cases[] = {
      {2070, "member-3", cb::kRightButton, bp::clanactions::kNoPermission},
      {cb::kKickBox, "member-2", cb::kOneButton, bp::clanactions::kOutranked},
      {cb::kKickBox, "member-3", cb::kOneButton, nullptr},  // allowed: starts the cooldown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    const size_t members = store->MemberCount();
    OpenBox(c.box, c.member, "Who");
    ASSERT_TRUE(rig.Click(c.button));
    if (!c.reason) {
      ASSERT_TRUE(rig.RunUntil([&] { return store->MemberCount() == members - 1 && tvUserClan.memberDetailCount == 2; },
                               shope2e::kBudgetMs));
      continue;
    }
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kServiceMessage); }, shope2e::kBudgetMs));
    EXPECT_EQ(coldstart::ObjectText(messagebox::kMessage), c.reason);
    EXPECT_EQ(store->MemberCount(), members);
    EXPECT_EQ(tvUserClan.memberDetailCount, 3);
    EXPECT_EQ(Queued(), "");
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kServiceMessage); }, shope2e::kBudgetMs));
  }
  // A second kick inside the cooldown, as the leader, who outranks the co-leader.
  store->SetCallerRole(1);
  tvUserClan.ownRole = 1;
  const std::string queuedBefore = Queued();
  OpenBox(cb::kKickBox, "member-2", "Second");
  ASSERT_TRUE(rig.Click(cb::kThirdButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kServiceMessage); }, shope2e::kBudgetMs));
  EXPECT_EQ(coldstart::ObjectText(messagebox::kMessage), bp::clanactions::kKickCooldown);
  EXPECT_EQ(store->RoleOf("member-2"), 2);
  EXPECT_EQ(Queued(), queuedBefore);
}

// The switch: Leave with the clan to join, the farewell (kind 4) queued, the old clan
// forgotten, Join, and the joined clan taken on with its welcome.
TEST_F(ClanActionsEndToEnd, ASwitchWalksItsStepsToTheWelcome) {
  Start(4, true, true);
  OpenClanChatIfAllowed();
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "chat state " << GetChatClientState();
  const std::string oldClan = bp::FixtureClan().id;
  const size_t kept = relay->channelSenders(oldClan).size();
  tvStr_Assign(reinterpret_cast<DynString*>(&Word(cb::kSwitchClanBox, cb::kJoinClanWord)), bp::clansearchfix::kOpen);
  coldstart::Rig::OpenPopup(cb::kSwitchClanBox);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cb::kSwitchClanBox); }, shope2e::kBudgetMs));
  for (int i = 0; i < 30; ++i) rig.Frame();
  // The chat up when the leave is confirmed (the clan screen reopens it as it goes).
  ASSERT_TRUE(Run([] {
    if (GetChatClientState() == 0) OpenClanChatIfAllowed();
    return GetChatClientState() == 3;
  }));
  ASSERT_TRUE(rig.Click(cb::kOneButton));
  ASSERT_TRUE(Run([&] { return rig.StateActive(cs::kWelcomeReveal); }))
      << "step " << Word(cb::kSwitchClanBox, cb::kSwitchStepWord);
  ASSERT_EQ(rig.peer.CallsOf("Clan/Leave").size(), 1u);
  EXPECT_EQ(rig.peer.CallsOf("Clan/Leave")[0].data,
            std::string(R"({"ClanToBeJoined":")") + bp::clansearchfix::kOpen + "\"}");
  ASSERT_EQ(rig.peer.CallsOf("Clan/Join").size(), 1u);
  EXPECT_GT(rig.peer.CallsOf("Clan/Join")[0].id, rig.peer.CallsOf("Clan/Leave")[0].id);
  EXPECT_EQ(Word(cb::kSwitchClanBox, cb::kSwitchStepWord), 0);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), bp::clansearchfix::kOpen);
  EXPECT_EQ(tvUserClan.inClan, 1);
  // The joined clan's own name, as its profile gave it, not the creation form's.
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), tvStr_Text(&tvViewedClan.name));
  EXPECT_NE(tvStr_Text(&tvUserClan.name)[0], '\0');
  // The farewell went out on the old clan's channel before the chat closed for the join;
  // when the chat dropped before it could (seen under load), it was dropped with a log line,
  // not kept for the new clan's channel.
  const bool posted = relay->channelSenders(oldClan).size() == kept + 1;
  EXPECT_TRUE(posted || log.Count("messages of the clan left dropped") == 1) << Queued();
  if (posted) EXPECT_EQ(relay->channelSenders(oldClan).back(), Startup_UserId());
  EXPECT_EQ(Queued(), "");
  EXPECT_EQ(ClanChat()->announce, 1);
  EXPECT_EQ(search->UserClan(), bp::clansearchfix::kOpen);
}

}  // namespace
