/*
 * Builds a small world in which the member view can be opened without the rest of the game.
 * Configure and AddPages fill the pop-up fixture's global lists with states, objects, buttons and
 * state memory, and must run before the base SetUp. ViewFixture then loads the role table, pins
 * the server clock to kNow and fills the player's clan rows. Tests prepare facts, call Open, read
 * state words or visibility, and Close again. The lists and clan data are shared globals, so
 * TearDown empties them for the next test.
 */
#pragma once
// The member view on the pop-up layer fixture: its panel and both tabs under the input
// lock, the objects and buttons the view addresses, three chart pages of the page
// template, and a clan of four whose leader is the player; for the tests and the chart's
// bench.
#include "../popupfixture.h"

#include "blockfix/probes.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/objxform.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"
#include "testkit/callanswer.h"

#include <string>

namespace memberviewfix {
using namespace memberview;
using namespace popupfixture;
// kOwnId is an index into kUsers and the member rows, not a user id; the fixture signs in as
// kUsers[kOwnId].
constexpr int32_t kOwnId = 0, kNow = 1'700'000'001;
// Two chart pages from the page template: a row, its body, and the body's 64 parts.
constexpr int32_t kPageBase = 36486, kPageStride = 88, kPageCount = 3;  // contiguous: depth first
// The body's children are not evenly spaced, since some have children of their own: part 0 owns
// two more ids and parts 2 to 5 own five each. From part 6 on, ids run singly. Part 63 of page 1
// is 36574 + 30 + 57 = 36661, the last id before page 2 at 36662.
inline int32_t PartId(int32_t page, int32_t part) {  // part as the body's children come
  const int32_t base = kPageBase + kPageStride * page;
  if (part == 0) return base + 2;
  if (part == 1) return base + 5;
  if (part < 6) return base + 6 + 6 * (part - 2);
  return base + 30 + (part - 6);
}
// The ids made here must agree with PartId. A page uses base to base + 87, which is why the stride
// is 88: changing a group's size moves everything after it.
inline void AddPages() {
  pfExtraObjects.push_back({36484, kObjTransform, 0});
  pfExtraObjects.push_back({36485, 1, 36484});
  for (int32_t id : {36931, 36933}) pfExtraObjects.push_back({id, kObjTransform, 0});
  for (int32_t id : {36932, 36934, 36937}) pfExtraObjects.push_back({id, kObjText, 0});
  pfExtraObjects.push_back({36938, kObjImage, 0});
  for (int32_t p = 0; p < kPageCount; ++p) {
    const int32_t base = kPageBase + kPageStride * p, body = base + 1;
    pfExtraObjects.push_back({base, 1, 36485});
    pfExtraObjects.push_back({body, kObjTransform, base});
    pfExtraObjects.push_back({base + 2, kObjTransform, body});
    pfExtraObjects.push_back({base + 3, kObjText, base + 2});
    pfExtraObjects.push_back({base + 4, kObjImage, base + 2});
    pfExtraObjects.push_back({base + 5, kObjImage, body});
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t group = base + 6 + 6 * i;
      pfExtraObjects.push_back({group, kObjTransform, body});
      pfExtraObjects.push_back({group + 1, kObjImage, group});
      pfExtraObjects.push_back({group + 2, kObjText, group});
      for (int32_t j = 0; j < 3; ++j) pfExtraObjects.push_back({group + 3 + j, kObjImage, group});
    }
    // 58 single images, parts 6 to 63. With the transform, the image and the four groups before
    // them the body has 64 children.
    for (int32_t k = 0; k < 58; ++k) pfExtraObjects.push_back({base + 30 + k, kObjImage, body});
  }
}
inline const char* const kUsers[] = {"user-000000", "user-000001", "user-000002", "user-000003"};

inline void Configure() {
  namespace cs = clanscreens;
  // Each pair is a state and its parent. Both tabs hang under the one panel, so they can replace
  // each other while the panel stays.
  pfExtraStates = {{cs::kMemberViewPanel, popuplayer::kInputLock}, {cs::kMemberView, cs::kMemberViewPanel},
                   {cs::kMemberStats, cs::kMemberViewPanel}};
  for (int32_t id : {36953, 36962, 36971, 36980, 36989, 36994}) pfExtraObjects.push_back({id, kObjTransform, 0});
  pfExtraObjects.push_back({kPanelBody, kObjTransform, 0});
  for (int32_t id : {36470, 36472, 36477, 36947}) pfExtraObjects.push_back({id, kObjText, 0});
  pfExtraButtons = {kPopupRoot, kClose, kMainTab, kStatsTabButton, kPromoteButton, kDemoteButton, kKickButton,
                    memberview::kLeaveButton, kBackButton, kForwardButton};
  // A button needs an object of the same id too, so the list is walked once more.
  for (int32_t id : pfExtraButtons) pfExtraObjects.push_back({id, 1, 0});
  AddPages();
  std::vector<HandlerDecl> decls;
  ClanMemberView_Decls(decls);
  int32_t n = 0;
  // Each table function returns its first entry and writes its length to n, so the entries are
  // copied before the next call overwrites n.
  for (auto table : {ClanModel_Decls, Clan_Decls, Shot_Decls}) {
    const HandlerDecl* d = table(&n);
    decls.insert(decls.end(), d, d + n);
  }
  // The global kUserIdWord is meant: memberview has a constant of the same name, hence the leading
  // colons.
  decls.push_back({kStateLogin, nullptr, nullptr, (::kUserIdWord + kUserIdBytes / 4 + 4) * 4});
  // The clan profile's state and member order, which the arrows browse while it is open.
  decls.push_back({cs::kClanProfile, nullptr, nullptr, 40 * 4});
  // The count is word 11 and the order starts at word 13 + 32 = 45, which leaves room for 100
  // members.
  decls.push_back({cs::kProfileMembers, nullptr, nullptr, (13 + 32 + 100) * 4});
  decls.push_back({cs::kClanArea, nullptr, nullptr, 16 * 4});
  decls.push_back({2078, nullptr, nullptr, 16 * 4});
  for (int32_t p = 0; p < kPageCount; ++p) decls.push_back({kPageBase + kPageStride * p, nullptr, nullptr, 2 * 4});
  decls.push_back({clanscreens::kBoxPanel2053, nullptr, nullptr, 16 * 4});
  // The boxes get only state memory. That is enough for a test to read back the user and role the
  // view stored in a box it requested.
  for (int32_t box : {2070, 2071, 2072, 2073, 2074, 2075, 2076, 2077})
    decls.push_back({box, nullptr, nullptr, clanboxes::kBoxWords * 4});
  pfStandIns = decls;
}

class ViewFixture : public PopupFixture {
 protected:
  void SetUp() override {
    // Comes before the base SetUp, which works from the lists filled here.
    Configure();
    PopupFixture::SetUp();
    // Roles 1 and 2 hold all three rights, role 3 may only kick and role 4 has none. The cooldown
    // of 600 seconds makes a kick 60 seconds ago still count and one 100000 seconds ago not.
    ASSERT_TRUE(tvDoc_LoadText(0,
        "{\"ClanRoles\":[{\"id\":1,\"Promotion\":1,\"Demotion\":1,\"Kick\":1,\"KickCooldownSecs\":600},"
        "{\"id\":2,\"Promotion\":1,\"Demotion\":1,\"Kick\":1,\"KickCooldownSecs\":600},"
        "{\"id\":3,\"Kick\":1,\"KickCooldownSecs\":600},{\"id\":4}]}"));
    LoadClanTables();
    tvDoc_Close(0);
    Startup_SetUserId(kUsers[kOwnId]);
    // The offset makes local time plus offset equal kNow, so cooldowns and chart days do not
    // depend on when the test runs.
    tvServerClockOffset = kNow - static_cast<int32_t>(Plat_GetUnixTime());
    // The player leads a clan of four; member i has role i + 1.
    tvUserClan.inClan = 1;
    tvUserClan.ownRole = 1;
    tvStr_Assign(&tvUserClan.clanId, "clan-000001");
    OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 4, "test");
    for (int32_t i = 0; i < 4; ++i) {
      tvStr_Assign(&rows[i].member.userId, kUsers[i]);
      tvStr_Assign(&rows[i].member.name, "M");
      rows[i].member.role = i + 1;
      // 40, 30, 20 and 10 points: a mean of 25, which the chart test expects as the clan's value.
      rows[i].member.points = 10 * (4 - i);
      rows[i].member.position = i;
    }
    tvUserClan.memberDetailCount = 4;
    ClanLists()->season = 5;
    Area(true);
    // No match is running: the container's sub-state closes.
    tvState_RequestSwitch(kMatchContainer, 0);
    Step(2);
    ASSERT_FALSE(Active(kMatchSubState));
  }
  void TearDown() override {
    Close();
    // Frees four rows by number, not by memberDetailCount, which a test may have set to 0. The row
    // size is the step from one member to the next.
    if (OwnClanMemberRow* rows = UserClanMembers()) FreeClanMemberTexts(&rows->member, 4, sizeof(OwnClanMemberRow));
    tvUserClan.memberDetailCount = 0;
    tvUserClan.memberDetails = 0;
    ClearUserClanInfo();
    tvClientData.kickAt = 0;
    tvClanTables_Reset();
    tvServerClockOffset = 0;
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  // The clan area root's active word, and the clan profile's with its member order.
  static void Area(bool on) { Word(clanscreens::kClanArea, 2) = on ? 2 : 0; }
  // Makes the clan profile count as open and gives it a member order. With {3, 1, 2}, position 2
  // is member 2 and one step back is member 1.
  static void ProfileList(std::initializer_list<int32_t> order) {
    Word(clanscreens::kClanProfile, 2) = 2;
    Word(clanscreens::kProfileMembers, 11) = static_cast<int32_t>(order.size());
    int32_t i = 0;
    for (int32_t index : order) Word(clanscreens::kProfileMembers, 13 + 32 + i++) = index;
  }
  // Member is the row index, position its place in the list being browsed. The backend is reset
  // first so that calls are counted per opening, and the clock offset is taken anew because real
  // seconds have passed since SetUp. A failed assertion leaves only this helper, not the test.
  void Open(int32_t member, int32_t position = 0) {
    tvBackend_Reset();
    tvServerClockOffset = kNow - static_cast<int32_t>(Plat_GetUnixTime());
    OpenClanMemberView(member, position);
    Step(30);
    ASSERT_TRUE(Active(clanscreens::kMemberView));
  }
  // Requests no panel and gives the closing time to finish. TearDown calls it even when a test has
  // closed the view already.
  void Close() {
    Word(kHost, kHostRequestedPanel) = 0;
    Step(30);
  }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) > 0.0f; }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

}  // namespace memberviewfix
