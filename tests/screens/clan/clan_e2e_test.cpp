// End to end: a player without a clan, started cold against the local backend peer's clan
// store, enters the clan area: one default search, then the inbox; the results sort and
// turn about; the filter's search keeps its members' order; a full open clan's join opens
// the box that says why, a successful one closes the layer for the welcome; countdown
// boxes re-render once per server second and close themselves; the unread badge follows
// its table.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clansearch.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/schedule.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanunread.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/profile.h"
#include "screens/clan/search.h"
#include "testkit/logcapture.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <bit>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bp = backendpeer;
namespace cs = clanscreens;
namespace srch = clansearch;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114;
constexpr int32_t kSortByPoints = 22857, kSortByName = 22845;
constexpr int32_t kTooFullBox = 2063;
constexpr int32_t kFilterField = 36039, kFilterSearch = 36170;
constexpr int32_t kAreaInboxTimerWord = 14, kAreaInboxIntervalWord = 15;  // of the area's block
constexpr const char* kDefaultSearch = R"("DivisionId":1,"Start":0,"QualifiedClans":1,"TriggerTypeCode":1)";


int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class ClanEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    store = bp::ServeClanSearchFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
    // The search screen's and the area's buttons, which the sample draws as plain objects.
    for (int32_t button : {kSortByPoints, kSortByName, 22716, 22851, 23053, 23062, 27597, 22687, kFilterField,
                           kFilterSearch, clanprofile::kJoinButton})
      rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 0);
  }
  // The area's panel stands at the definition's root: it goes under the menu root as the
  // game's tree has it, then the search screen is asked for.
  void EnterArea() {
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanSearch); }, kBudgetMs)) << "no search screen";
  }
  bool Called(const char* service, size_t times) {
    return rig.RunUntil([&] { return rig.peer.CallsOf(service).size() >= times; }, kBudgetMs);
  }
  static const ClanListRow* Rows(int32_t* count) {
    ClanListState* st = ClanLists();
    *count = st ? st->rowCount : 0;
    return st ? ClanRows(st->rows) : nullptr;
  }
  bool ResultsIn() {
    return rig.RunUntil(
        [] {
          const ClanListState* st = ClanLists();
          return st && st->pendingCount == 0 && st->rowCount > 0;
        },
        kBudgetMs);
  }
  // The listed rows in the listed order.
  static std::vector<const ClanListRow*> Listed() {
    int32_t n = 0;
    const ClanListRow* rows = Rows(&n);
    std::vector<const ClanListRow*> listed;
    const int32_t count = Word(cs::kClanSearchResults, srch::kOrderCount);
    for (int32_t i = 0; rows && i < count; ++i) {
      const int32_t at = Word(cs::kClanSearchResults, srch::kOrderWords + i);
      if (at >= 0 && at < n) listed.push_back(&rows[at]);
    }
    return listed;
  }
  // Names as signed bytes over the shorter length: below 0 when a lists before b.
  static int SignedCompare(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
      if (*a != *b) return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
    return 0;
  }
  // The sample globals give no inbox interval (the area asks again after every reply): an
  // hour, as a server would set it, keeps the inbox as its next reply leaves it.
  bool InboxIn() {
    SetWord(cs::kClanArea, kAreaInboxTimerWord, 0);
    SetWord(cs::kClanArea, kAreaInboxIntervalWord, std::bit_cast<int32_t>(3600.0f));
    return rig.RunUntil(
        [] {
          const ClanInboxState* inbox = ClanInbox();
          return inbox && inbox->callId == 0 && inbox->requestCount > 0;
        },
        kBudgetMs);
  }
  static bool InboxPending() { return ClanInbox()->callId != 0; }
  // A join leaves the player in a clan: the next start is again a player without one.
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanSearchStore> store;
};

TEST_F(ClanEndToEnd, EnteringTheAreaSearchesOnceThenAsksTheInbox) {
  // The login's own clan replies may have asked for the inbox already.
  ASSERT_TRUE(rig.RunUntil([] { return ClanInbox()->callId == 0; }, kBudgetMs));
  const size_t inboxBefore = rig.peer.CallsOf("Clan/GetInboxMessages").size();
  rig.ClearEvents();
  EnterArea();
  ASSERT_TRUE(Called("Clan/GetInboxMessages", inboxBefore + 1)) << "no inbox request";
  ASSERT_TRUE(ResultsIn());
  for (int i = 0; i < 60; ++i) rig.Frame();
  const auto searches = rig.peer.CallsOf("Clan/Search");
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].data, std::string("{") + kDefaultSearch + "}");
  const int search = rig.Find("call Clan/Search"), inbox = rig.Find("call Clan/GetInboxMessages");
  ASSERT_GE(search, 0);
  EXPECT_GT(inbox, search) << "the inbox follows the search";
  // The page holds one more than the client keeps: it keeps 50 and notes there are more.
  int32_t n = 0;
  Rows(&n);
  EXPECT_EQ(n, kClanSearchRows);
  EXPECT_EQ(ClanLists()->moreThan50, 1);
  for (int32_t i = 0; i < n; ++i) EXPECT_STRNE(tvStr_Text(&Rows(&n)[i].clanId), bp::clansearchfix::kBeyondPage);
}

// The list is built when the player acts: points first turn the list about from the
// natural order (lowest first), the same button again lists highest first, and the name
// button lists names in ascending signed-byte order over the shorter length.
TEST_F(ClanEndToEnd, ResultsSortAndTurnAbout) {
  EnterArea();
  ASSERT_TRUE(ResultsIn());
  rig.Frame();
  struct Step {
    int32_t button, mode, natural;
  } steps[] = {{kSortByPoints, srch::kByPoints, 0}, {kSortByPoints, srch::kByPoints, 1}, {kSortByName, srch::kByName, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.button << " natural " << s.natural);
    ASSERT_TRUE(rig.Click(s.button));
    rig.Frame();
    EXPECT_EQ(Word(cs::kClanSearchResults, srch::kSortMode), s.mode);
    EXPECT_EQ(Word(cs::kClanSearchResults, srch::kNaturalOrder), s.natural);
    const std::vector<const ClanListRow*> listed = Listed();
    ASSERT_EQ(listed.size(), static_cast<size_t>(kClanSearchRows));
    for (size_t k = 1; k < listed.size(); ++k) {
      const ClanListRow& a = *listed[k - 1];
      const ClanListRow& b = *listed[k];
      if (s.mode == srch::kByPoints)
        EXPECT_TRUE(s.natural ? a.points >= b.points : a.points <= b.points) << k;
      else
        EXPECT_LE(SignedCompare(tvStr_Text(&a.name), tvStr_Text(&b.name)), 0) << k;
    }
  }
}

// The filter's own search: the typed name escaped, then the division, the page start and
// the trigger type, in that order as the peer reads them.
TEST_F(ClanEndToEnd, TheFiltersSearchKeepsItsMemberOrder) {
  if (std::string m = coldstart::MissingStates({cs::kSearchFilter}); !m.empty()) GTEST_SKIP() << "waits for the search filter " << m;
  // The entry takes neither quotes nor backslashes: the bytes above 0x7F go through.
  const std::string typed = "\xC3\x89lan 1";
  EnterArea();
  ASSERT_TRUE(ResultsIn());
  coldstart::Rig::OpenPopup(cs::kSearchFilter);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kSearchFilter); }, kBudgetMs));
  ASSERT_TRUE(rig.Click(kFilterField));
  ASSERT_TRUE(rig.RunUntil([this] { return rig.Type("", false); }, kBudgetMs)) << "no text entry";
  ASSERT_TRUE(rig.Type(typed, true));
  rig.Frame();
  ASSERT_TRUE(rig.Click(kFilterSearch));
  ASSERT_TRUE(Called("Clan/Search", 2));
  const std::vector<bp::ClanSearchQuery> searches = store->Searches();
  ASSERT_EQ(searches.size(), 2u);
  const bp::ClanSearchQuery& q = searches[1];
  EXPECT_TRUE(q.ok) << q.raw;
  EXPECT_EQ(q.members, (std::vector<std::string>{"Name", "DivisionId", "Start", "TriggerTypeCode"})) << q.raw;
  EXPECT_EQ(q.name, typed) << q.raw;
  EXPECT_EQ(q.triggerTypeCode, 2);
  EXPECT_EQ(Word(cs::kClanSearchResults, srch::kAdvancedFilters), 1);
}

// A full open clan's join opens the box that says so; a clan with room takes the player,
// the pop-up layer closes and the welcome reveal is asked for.
TEST_F(ClanEndToEnd, AJoinIsRefusedWhenFullAndWelcomedWhenTaken) {
  if (std::string m = coldstart::MissingStates({cs::kClanProfile}); !m.empty()) GTEST_SKIP() << "waits for the clan profile " << m;
  EnterArea();
  ASSERT_TRUE(ResultsIn());
  ASSERT_TRUE(InboxIn());
  struct Case {
    const char* clan;
    int32_t reached;
  } cases[] = {{bp::clansearchfix::kFull, kTooFullBox}, {bp::clansearchfix::kOpen, cs::kWelcomeReveal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clan);
    // As a result row opens it: the profile asked for, then the pop-up. The pop-up shows
    // what came by its entry (nothing here raises its refresh flag on a later reply), so
    // the reply is waited for first.
    ASSERT_GT(RequestClanProfile(c.clan), 0);
    ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
    ASSERT_STREQ(tvStr_Text(&tvViewedClan.clanId), c.clan);
    SetWord(cs::kClanProfile, clanprofile::kTriggerWord, 46);
    SetWord(cs::kClanProfile, clanprofile::kOwnClanWord, 0);
    coldstart::Rig::OpenPopup(cs::kClanProfile);
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          return rig.StateActive(cs::kClanProfile) && Word(cs::kClanProfile, clanprofile::kJoinTypeWord) != 0 &&
                 !InboxPending();
        },
        kBudgetMs))
        << "no profile";
    for (int i = 0; i < 5; ++i) rig.Frame();
    ASSERT_TRUE(rig.Click(clanprofile::kJoinButton));
    EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(c.reached); }, kBudgetMs)) << c.reached;
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(cs::kClanProfile); }, kBudgetMs));
  }
  // The profile counts the members its reply lists (five here), so the full clan's join
  // goes out and the peer's refusal opens the box.
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_EQ(store->UserClan(), bp::clansearchfix::kOpen);
}

// A countdown box shows the time left once per server second and closes itself when it
// runs out, on the first new second. The wall clock moves on a second every ten frames.
TEST_F(ClanEndToEnd, CountdownBoxesRenderOncePerSecondAndCloseThemselves) {
  constexpr int32_t kExpiryBox = 2069, kLastShownWord = 11;
  EnterArea();
  testkit::HeldWallClock wall;
  ASSERT_TRUE(InboxIn()) << "no inbox requests";
  ClanInboxMessage* requests = ClanInboxRequests();
  ASSERT_NE(requests, nullptr);
  // Two seconds left on the first request, read afresh by the box every second.
  requests[0].expiresAt = GetServerTime() + 2;
  SetWord(kExpiryBox, clanboxes::kIndexWord, 0);
  coldstart::Rig::OpenPopup(kExpiryBox);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kExpiryBox); }, kBudgetMs));
  int renders = 0;
  int32_t shown = Word(kExpiryBox, kLastShownWord);
  const int32_t opened = GetServerTime();
  ASSERT_EQ(shown, opened);
  // The second in which the box closed itself: it fades out after that, for as long as
  // the frames take, without drawing again.
  int32_t closedAt = 0, frames = 0;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        if (Word(kExpiryBox, kLastShownWord) != shown) {
          shown = Word(kExpiryBox, kLastShownWord);
          ++renders;
          EXPECT_EQ(GetServerTime(), shown) << "rendered in the second it changed";
        }
        if (++frames % 10 == 0) wall.Advance(1);
        if (closedAt == 0 && Word(kExpiryBox, clanboxes::kClosedWord) == 1) closedAt = shown;
        return !rig.StateActive(kExpiryBox);
      },
      kBudgetMs))
      << "the box stays open";
  ASSERT_NE(closedAt, 0);
  EXPECT_EQ(renders, closedAt - opened) << "one drawing a second until it closed";
  EXPECT_EQ(renders, 2) << "two seconds were left when it was set";
  EXPECT_EQ(Word(kExpiryBox, clanboxes::kClosedWord), 1);
}

// The clan button's badge after the inbox came: the inbox's unread count, "99+" above 99,
// hidden at 0 and while clans are disabled.
TEST_F(ClanEndToEnd, TheBadgeFollowsItsTable) {
  using P = blockfix::Probes;
  // The holder's own flag: the sample keeps the tab bar it sits in hidden.
  const auto visible = [] {
    const GuiObject* o = tvGui_Object(kClanBadgeHolder);
    return o && o->visible != 0;
  };
  EnterArea();
  ASSERT_TRUE(InboxIn());
  UpdateClanUnreadBadge();
  const int32_t fromServer = ClanInbox()->unreadCount;
  EXPECT_EQ(visible(), fromServer != 0);
  if (fromServer != 0) {
    EXPECT_EQ(P::Text(kClanBadgeCount), std::to_string(fromServer));
  }
  const struct {
    int32_t unread, disabled;
    bool shown;
    const char* text;
  } cases[] = {{150, 0, true, "99+"}, {99, 0, true, "99"}, {0, 0, false, nullptr}, {5, 1, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unread);
    ClanInbox()->unreadCount = c.unread;
    tvServiceNotices.clanDisabled = c.disabled;
    UpdateClanUnreadBadge();
    EXPECT_EQ(visible(), c.shown);
    if (c.text) {
      EXPECT_EQ(P::Text(kClanBadgeCount), c.text);
    }
  }
  tvServiceNotices.clanDisabled = 0;
}

}  // namespace
