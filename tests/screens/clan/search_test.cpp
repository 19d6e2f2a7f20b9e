// The clan search screen in the menu rig: the refresh's bodies and cool-down, the results'
// order, filtering and rows, a row's tap, and the introduction's timeline.
#include "screens/clan/search.h"
#include "testkit/callanswer.h"

#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace clansearch;
using screenrig::Rig;

constexpr int32_t kHost = 1112, kHostRequested = 13, kPopupHost = 1732, kPopupRequested = 13;
constexpr int32_t kRefresh = 23062, kPointsSort = 22857, kDivisionSort = 22851, kNameSort = 22845;
constexpr int32_t kFirstRow = 22868, kRowStride = 9;
constexpr int32_t kList = clanscreens::kClanSearchResults;

struct Clan {
  const char* id;
  const char* name;
  int32_t points, division, members, location, region;
};

std::string ClansJson(const std::vector<Clan>& clans) {
  std::string out = "{\"Clans\":[";
  for (size_t i = 0; i < clans.size(); ++i) {
    const Clan& c = clans[i];
    out += (i ? "," : "") + std::string("{\"Id\":\"") + c.id + "\",\"n\":\"" + c.name + "\",\"dId\":" +
           std::to_string(c.division) + ",\"bg\":1,\"fg\":1,\"fgc\":1,\"bgc\":1,\"st\":1,\"l\":" +
           std::to_string(c.location) + ",\"r\":" + std::to_string(c.region) + ",\"mc\":" + std::to_string(c.members) +
           ",\"p\":" + std::to_string(c.points) + "}";
  }
  return out + "]}";
}

class ClanSearchScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    tvDoc_Close(0);
    // The rows' element blocks name their parts, as their generated handlers do.
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t row = kFirstRow + k * kRowStride;
      for (int32_t part = 1; part <= 7; ++part) rig_.SetWord(row, part, row + 1 + part);
    }
  }
  void TearDown() override {
    tvClanTables_Reset();
    ResetClanScreenWords();
    tvStr_Assign(&tvUserClan.clanId, "");
  }

  void Open() {
    rig_.SetWord(kHost, kHostRequested, clanscreens::kClanSearch);
    for (int32_t i = 0; i < 30 && !rig_.Active(clanscreens::kClanSearch); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(clanscreens::kClanSearch));
  }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  // The outstanding search answered with these clans, the list built again.
  void Answer(const std::vector<Clan>& clans) {
    ClanListState* st = ClanLists();
    ASSERT_NE(st, nullptr);
    int32_t id = 0;
    for (int32_t i = 0; i < st->pendingCount; ++i)
      if (st->kinds[i] == kClanSearch) id = st->ids[i];
    if (id == 0) {  // none sent yet: one as the area root sends it
      id = QueueServiceCall("Clan/Search", "", 1);
      ASSERT_TRUE(AddClanListCall(id, kClanSearch));
    }
    const std::string reply = ClansJson(clans);
    testkit::AnswerCall(id, 200, reply);
    PollClanListReplies();
    ASSERT_EQ(ClanLists()->rowCount, static_cast<int32_t>(clans.size()));
    rig_.Frame();  // the reply is listed without a touch
  }
  std::vector<int32_t> Order() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < rig_.Word(kList, kOrderCount); ++i) out.push_back(rig_.Word(kList, kOrderWords + i));
    return out;
  }
  std::vector<std::string> Searches() {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig_.CallsOf("Clan/Search")) out.push_back(c.data);
    return out;
  }

  Rig rig_;
};

constexpr const char* kDefaultBody = "\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":1";

// A refresh sends the default query once; while it is out and for 3 s after it was sent
// the button is disabled and a click sends nothing.
TEST_F(ClanSearchScreen, RefreshSendsTheDefaultQueryAndWaitsItsCoolDown) {
  Open();
  EXPECT_EQ(rig_.Word(22704, kBtnSelected), 1);  // the search tab
  rig_.ClearCalls();
  Click(kRefresh);
  ASSERT_EQ(Searches(), std::vector<std::string>{kDefaultBody});
  rig_.Frame();
  EXPECT_EQ(rig_.Word(kRefresh, kBtnDisabled), 1);
  Answer({{"clan-000001", "Alpha", 5, 1, 3, 0, 1}});
  Click(kRefresh);  // answered, but within the cool-down
  EXPECT_EQ(Searches().size(), 1u);
  rig_.Frames(180);
  EXPECT_EQ(rig_.Word(kRefresh, kBtnDisabled), 0);
  Click(kRefresh);
  EXPECT_EQ(Searches().size(), 2u);
  EXPECT_TRUE(rig_.Events(298).empty());  // the Refresh event is for advanced searches only
}

// A refresh that the full list of clan calls refuses was sent already: its answer is not
// kept in its slot, and once the waiting calls are answered the list takes as many again.
TEST_F(ClanSearchScreen, ARefusedRefreshKeepsNoSlot) {
  Open();
  std::vector<int32_t> waiting;
  for (int32_t i = 0; i < kClanListCalls; ++i) {
    waiting.push_back(QueueServiceCall("Clan/GetLeagueSnapshot", "", 1));
    ASSERT_TRUE(AddClanListCall(waiting.back(), kClanLeague));
  }
  rig_.ClearCalls();
  Click(kRefresh);
  ASSERT_EQ(Searches().size(), 1u);
  const int32_t refused = tvBackend.lastCallId;
  EXPECT_EQ(ClanLists()->pendingCount, kClanListCalls);
  testkit::PumpAnswer(refused, 200, ClansJson({}));
  EXPECT_EQ(GetCallReply(refused), nullptr);
  for (int32_t id : waiting) testkit::AnswerCall(id, 500, "");
  PollClanListReplies();
  ASSERT_EQ(ClanLists()->pendingCount, 0);
  int32_t taken = 0;
  while (taken < kClanListCalls + 1 && AddClanListCall(QueueServiceCall("Clan/Search", "", 1), kClanSearch)) ++taken;
  EXPECT_EQ(taken, kClanListCalls);
}

// The advanced refresh: members in their order, the name escaped, a location with its
// region, unknown places and kinds as any place, the page start kept only within 50-99
// with more found.
TEST_F(ClanSearchScreen, TheAdvancedBodyKeepsItsMemberOrderAndResetsThePageStart) {
  struct Case {
    Filter filter;
    int32_t start, more;
    const char* want;
  } cases[] = {
      {{"", 0, kAnyPlace, 0, 0, 0, 1}, 100, 1,
       "\"MinimumRequiredPlayerLevel\":1,\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":2"},
      {{"a\"b", 225, kLocation, 3, 1, 1, 0}, 60, 1,
       "\"MinimumRequiredPlayerLevel\":1,\"DivisionId\":3,\"Start\":60,\"Name\":\"a\\\"b\",\"Location\":225,"
       "\"Region\":1,\"IncludeFullClans\":1,\"IncludeInviteOnly\":1,\"TriggerTypeCode\":2"},
      {{"x", 2, kRegion, 2, 0, 0, 0}, 60, 0,
       "\"MinimumRequiredPlayerLevel\":1,\"DivisionId\":2,\"Start\":0,\"Region\":2,\"TriggerTypeCode\":2"},
      {{"", 999, kLocation, 1, 0, 0, 0}, 0, 0,
       "\"MinimumRequiredPlayerLevel\":1,\"DivisionId\":1,\"Start\":0,\"TriggerTypeCode\":2"},
  };
  for (const Case& c : cases) {
    const std::string body = RefreshBody(c.filter, 1, c.start, c.more);
    EXPECT_EQ(body, c.want);
    ASSERT_EQ(tvDoc_LoadText(0, ("{" + body + "}").c_str()), 1) << body;  // parses back
    tvDoc_Close(0);
  }
  EXPECT_EQ(RefreshBody(Filter{"x\"", 1, kRegion, 4, 1, 1, 1}, 0, 70, 1), kDefaultBody);

  // Through the screen: the filter's record, a page start of 100 and the Refresh event.
  Open();
  rig_.SetWord(kList, kAdvancedFilters, 1);
  rig_.SetWord(clanscreens::kSearchFilter, kFilterPlaceKind, 7);  // read as any place
  rig_.SetWord(clanscreens::kSearchFilter, kFilterDivision, 2);
  std::memcpy(blockfix::Driver::Words(clanscreens::kSearchFilter) + kFilterName, "Ab", 3);
  tvClanScreens.searchTotal = 100;
  rig_.ClearCalls();
  Click(kRefresh);
  EXPECT_EQ(Searches(), std::vector<std::string>{
                            "\"MinimumRequiredPlayerLevel\":1,\"DivisionId\":2,\"Start\":0,\"Name\":\"Ab\","
                            "\"TriggerTypeCode\":2"});
  EXPECT_EQ(tvClanScreens.searchTotal, 0);
  EXPECT_EQ(rig_.Events(298), std::vector<std::string>{"{\"buttonLabel\":\"Refresh\"}"});
}

// Points first, high to low; a second click reverses; names compare as signed bytes with
// equal prefixes in reply order; divisions high to low.
TEST_F(ClanSearchScreen, SortButtonsOrderAndReverseTheList) {
  Open();
  Answer({{"clan-000001", "beta", 10, 2, 1, 0, 1},
          {"clan-000002", "alphabet", 30, 1, 1, 0, 1},
          {"clan-000003", "alpha", 20, 3, 1, 0, 1},
          {"clan-000004", "\xC3\xA9t\xC3\xA9", 30, 1, 1, 0, 1}});
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 3, 2, 0}));
  const struct {
    int32_t button;
    std::vector<int32_t> want;
  } steps[] = {
      {kPointsSort, {0, 2, 1, 3}},    // reversed; equal points keep reply order
      {kNameSort, {3, 1, 2, 0}},      // a byte above 127 is below 'a'
      {kNameSort, {0, 1, 2, 3}},      // reversed, the prefix pair still in reply order
      {kDivisionSort, {2, 0, 1, 3}},  // a new mode starts high to low
      {kPointsSort, {1, 3, 2, 0}},
  };
  for (const auto& s : steps) {
    Click(s.button);
    rig_.Frame();
    EXPECT_EQ(Order(), s.want) << s.button;
  }
  EXPECT_TRUE(rig_.Shown(22861));  // the points arrow only
  EXPECT_FALSE(rig_.Shown(22849));
}

// A clan of 50 members is hidden only with advanced filters and IncludeFullClans off.
TEST_F(ClanSearchScreen, FullClansAreHiddenUnlessAskedFor) {
  Open();
  const struct {
    int32_t advanced, includeFull;
    std::vector<int32_t> want;
  } cases[] = {{1, 0, {1}}, {1, 1, {0, 1}}, {0, 0, {0, 1}}};
  for (const auto& c : cases) {
    rig_.SetWord(kList, kAdvancedFilters, c.advanced);
    rig_.SetWord(kFullClansSwitch, kBtnSelected, c.includeFull);
    Answer({{"clan-000001", "Full", 90, 1, 50, 0, 1}, {"clan-000002", "Open", 10, 1, 49, 0, 1}});
    EXPECT_EQ(Order(), c.want) << c.advanced << c.includeFull;
  }
}

// Rows show their clans (a location's flag, else the region's), an empty list says so, and
// a tap asks for the profile with the trigger of the search kind.
TEST_F(ClanSearchScreen, RowsShowTheirClansAndATapOpensTheProfile) {
  Open();
  Answer({});
  EXPECT_TRUE(rig_.Shown(23050));
  Answer({{"clan-000001", "First", 20, 1, 3, 0, 2}, {"clan-000002", "Second", 10, 1, 3, 225, 1}});
  rig_.Frame();
  EXPECT_FALSE(rig_.Shown(23050));
  const int32_t second = kFirstRow + kRowStride;
  EXPECT_EQ(rig_.Text(kFirstRow + 2), "First");
  EXPECT_EQ(rig_.Text(second + 2), "Second");
  ASSERT_GE(tvTex_FindByName("flag_americas"), 0);
  EXPECT_EQ(tvObj_GetImage(kFirstRow + 5), tvTex_FindByName("flag_americas"));  // location 0: the region's
  EXPECT_EQ(tvObj_GetImage(second + 5), tvTex_FindByName("flag_gbr"));
  EXPECT_FALSE(rig_.Shown(kFirstRow + 2 * kRowStride));  // past the list
  const struct {
    int32_t advanced, row;
    const char* id;
    int32_t trigger;
  } taps[] = {{0, kFirstRow, "clan-000001", 46}, {1, second, "clan-000002", 47}};
  for (const auto& t : taps) {
    rig_.SetWord(kList, kAdvancedFilters, t.advanced);
    rig_.ClearCalls();
    ClanReplies()->callId = 0;
    Click(t.row + 8);
    const auto calls = rig_.CallsOf("Clan/GetProfile");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, std::string("\"ClanId\":\"") + t.id + "\"");
    EXPECT_EQ(ClanReplies()->kind, kClanProfile);
    EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, 21), t.trigger);
    rig_.Frame();
    EXPECT_TRUE(rig_.Active(clanscreens::kClanProfile));
    rig_.SetWord(kPopupHost, kPopupRequested, 0);
    rig_.Frames(2);
  }
}

// Scrolled two rows down, the four rows show items 2-5, item v in row v mod 4 at its place;
// the rows that left the top moved to the end of their parent's children.
TEST_F(ClanSearchScreen, ScrolledRowsShowTheirItemsInTheRowRing) {
  Open();
  std::vector<Clan> clans;
  const char* names[] = {"C0", "C1", "C2", "C3", "C4", "C5"};
  for (int32_t i = 0; i < 6; ++i) clans.push_back({"clan-000001", names[i], 60 - i, 1, 3, 0, 1});
  Answer(clans);
  auto* b = blockfix::Driver::Words(22802);
  reinterpret_cast<ScrollState*>(b + kCtlOwnWords)->applied[1] = -(2 * 142.0f + 91.0f);
  rig_.Frame();
  for (int32_t item = 2; item < 6; ++item) {
    const int32_t row = kFirstRow + (item % 4) * kRowStride;
    EXPECT_EQ(rig_.Text(row + 2), names[item]);
    float x = 0, y = 0;
    rig_.Position(row + 1, &x, &y);
    EXPECT_FLOAT_EQ(y, 91.0f + 142.0f * static_cast<float>(item)) << item;
  }
  EXPECT_EQ(tvObj_GetFirstChild(22867), kFirstRow + 2 * kRowStride);
}

// A place's flag is its row's bare texture name: a name with a path in it, a short one, an
// id outside the table and an unknown kind's region all clear the image.
TEST_F(ClanSearchScreen, ShowClanPlaceTakesOnlyBareFlagNamesOfKnownRows) {
  ASSERT_TRUE(tvDoc_LoadText(0, "{\"ClanRegions\":[{\"id\":1,\"TextId\":0,\"Flag\":\"flag_europe\"},"
                                "{\"id\":2,\"TextId\":9001,\"Flag\":\"tex/rig/ribbon.png\"},"
                                "{\"id\":3,\"TextId\":9002,\"Flag\":\"flag_\"}]}"));
  LoadClanTables();
  tvDoc_Close(0);
  const int32_t flag = kFirstRow + 5;
  ASSERT_GE(tvTex_FindByName(Rig::kRibbonTexture), 0);  // listed, yet a path is no flag
  const struct {
    int32_t index, isLocation;
    const char* want;  // null: cleared
  } cases[] = {{1, 0, "flag_europe"}, {2, 0, nullptr}, {3, 0, nullptr}, {9, 0, nullptr}, {-1, 0, nullptr},
               {225, 1, "flag_gbr"}, {226, 1, nullptr}, {100000, 1, nullptr}, {1, 2, "flag_europe"}};
  for (const auto& c : cases) {
    tvObj_SetImage(flag, tvTex_FindByName("flag_americas"));
    ShowClanPlace(0, flag, c.index, c.isLocation);
    EXPECT_EQ(tvObj_GetImage(flag), c.want ? tvTex_FindByName(c.want) : -1) << c.index << " " << c.isLocation;
  }
}

// Entering restarts the timeline at 0; at 14.9 s the last window is open, and the frame that
// wraps the time plays the first one again.
TEST_F(ClanSearchScreen, TheIntroductionRestartsOnEntryAndWraps) {
  constexpr int32_t kIntro = clanscreens::kClanIntro, kFirst = 1640, kLast = 1666;
  auto window = [](int32_t script) { return reinterpret_cast<const TimeWindow*>(blockfix::Driver::Words(script)); };
  for (int32_t visit = 0; visit < 2; ++visit) {
    Open();
    rig_.Frame();
    EXPECT_LT(rig_.Float(kIntro, 0), 0.1f) << visit;
    EXPECT_FLOAT_EQ(rig_.Float(kIntro, 1), 15.0f);
    rig_.Frames(30);
    rig_.SetWord(kHost, kHostRequested, 1118);
    rig_.Frames(3);
  }
  Open();
  rig_.SetFloat(kIntro, 0, 14.9f);
  rig_.Frame();
  EXPECT_EQ(window(kLast)->changed, 1);
  EXPECT_GT(window(kLast)->progress, 0.5f);
  // 14.9 + 1/60 still below 15: one more frame lands past the wrap.
  while (rig_.Float(kIntro, 0) > 1.0f) rig_.Frame();
  rig_.Frame();
  EXPECT_EQ(window(kFirst)->changed, 1);
  EXPECT_LT(window(kFirst)->progress, 0.2f);
}

}  // namespace
