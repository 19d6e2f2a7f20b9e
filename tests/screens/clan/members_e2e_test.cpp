// End to end: a clan member, started cold against the local backend peer, opens the
// members screen: the snapshot comes back and the drawn rows list the members by points
// (equal points the lower role id first) and the former members after them, latest
// leaver first; a tap on a drawn member's row asks for that member's profile and opens the
// member view on them.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clanmembers.h"
#include "backendpeer/replies_clans.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/clan/clanmodel.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"
#include "screens/clan/members.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace cs = clanscreens;
namespace cm = clanmembers;
namespace bp = backendpeer;
constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kSampleRows = 8;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class ClanMembersEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rig.bundleFonts = true;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // The fixture user belongs to the peer's fixture clan.
    std::string user = rig.peer.UserJson();
    const bp::ClanFacts clan = bp::FixtureClan();
    const std::string data = "\"UserData\":{";
    const size_t at = user.find(data);
    ASSERT_NE(at, std::string::npos) << user;
    user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clan.id + "\",\"n\":\"Fixture\",\"r\":2,\"jt\":1,\"p\":500},");
    rig.peer.SetUserJson(user);
    // Equal points twice (roles 3 and 1, then 4 and 2), and two former members.
    rig.peer.SetAnswerFn("Clan/GetSnapshot", [clan](const bp::Call& call) {
      const std::string self = call.userId.empty() ? "fixture-user" : call.userId;
      return bp::ClanMembersSnapshotJson(clan,
                                         {{"member-000001", "Elder Ann", 700, 3},
                                          {self, "Fixture Player", 500, 2},
                                          {"member-000002", "Leader Bo", 700, 1},
                                          {"member-000003", "Quiet \"Cy\"", 900, 4},
                                          {"member-000004", "Member Di", 500, 4}},
                                         {{"gone-000001", "Left Early", 300, 1000}, {"gone-000002", "Left Late", 20, 5000}});
    });
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 1);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // The area's panel goes under the menu root as the game's tree has it; then the members
  // screen is asked for and its snapshot read.
  void Open() {
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    SetWord(kScreenHostId, kHostRequestedPanel, cs::kMembersScreen);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kMembersScreen); }, kBudgetMs)) << "no members screen";
    ASSERT_TRUE(rig.RunUntil([] { return !ClanModelRequestPending(-1) && Word(cs::kMembersList, cm::kListedCount) == 7; },
                             kBudgetMs))
        << "listed " << Word(cs::kMembersList, cm::kListedCount);
    for (int i = 0; i < 30; ++i) rig.Frame();  // the panels have opened
  }
  // The drawn rows top to bottom: each row's name with its row object.
  static std::vector<std::pair<std::string, int32_t>> Drawn() {
    std::vector<std::pair<float, int32_t>> rows;
    for (int32_t k = 0; k < kSampleRows; ++k) {
      const int32_t row = cm::kFirstRow + k * cm::kRowStride;
      if (!blockfix::Probes::Shown(row)) continue;
      float x = 0, y = 0;
      blockfix::Probes::Position(row + cm::kRowPlace, &x, &y);
      rows.push_back({y, row});
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& [y, row] : rows) out.push_back({coldstart::ObjectText(row + cm::kRowName), row});
    return out;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ClanMembersEndToEnd, TheListSortsAsDrawnAndARowTapOpensTheMember) {
  Open();
  EXPECT_TRUE(coldstart::WritePicture("clan_members.png"));
  const auto drawn = Drawn();
  std::vector<std::string> names;
  for (const auto& [name, row] : drawn) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Quiet \"Cy\"", "Leader Bo", "Elder Ann", "Fixture Player", "Member Di",
                                             "Left Late", "Left Early"}));
  ASSERT_EQ(drawn.size(), 7u);

  // The second drawn row is the leader (the third member of the reply).
  const size_t profiles = rig.peer.CallsOf("User/GetProfile").size();
  ASSERT_TRUE(rig.Tap(drawn[1].second + cm::kRowButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("User/GetProfile").size() > profiles; }, kBudgetMs))
      << "no profile request";
  EXPECT_EQ(rig.peer.CallsOf("User/GetProfile").back().data, "{\"Id\":\"member-000002\"}");
  EXPECT_EQ(Word(cs::kMemberView, memberview::kMemberIndexWord), 2);
  EXPECT_EQ(Word(cs::kMemberView, memberview::kSourcePositionWord), 1);
}

}  // namespace
