// The clan search filter: its Search body, the division steps, and Search on screen with
// its cool-down.
#include "pickerfixture.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"
#include "testkit/callanswer.h"

#include <cstring>

namespace {
using namespace pickerfix;
using clansearch::Filter;

// Cases here either call the filter's functions on plain values or drive the popup through
// PickerFixture, which supplies the clicks, the word access and the count of searches sent.
class ClanFilter : public PickerFixture {
 protected:
  void TearDown() override {
    // tvGameData is global, so the rows that the typed name case installs would otherwise still be
    // there for the next test.
    tvGameData.settings = {};
    PickerFixture::TearDown();
  }
};

// The match is on the exact string, so member order counts. Switches at 0 and division 0 are left
// out of the body, while Start and TriggerTypeCode close every one of these.
TEST_F(ClanFilter, BodyMembersInTheirOrder) {
  struct Case {
    const char* what;
    // Values run name, place id, place kind, division, full clans, invite only, qualified. Kind 0
    // is a region, 1 a location, 2 no place: {"", 225, 1, 1, 0, 0, 0} sends location 225 and the
    // region 1 looked up for it.
    Filter filter;
    const char* body;
  } cases[] = {
      {"the defaults", {"", 0, 2, 1, 0, 0, 1}, "\"DivisionId\":1,\"QualifiedClans\":1,\"Start\":0,\"TriggerTypeCode\":2"},
      {"a location sends its region", {"", 225, 1, 1, 0, 0, 0},
       "\"Location\":225,\"Region\":1,\"DivisionId\":1,\"Start\":0,\"TriggerTypeCode\":2"},
      {"a region, every switch, no division", {"", 2, 0, 0, 1, 1, 1},
       "\"Region\":2,\"IncludeFullClans\":1,\"IncludeInviteOnly\":1,\"QualifiedClans\":1,\"Start\":0,"
       "\"TriggerTypeCode\":2"},
      {"a typed name is escaped", {"a\"b\\c", 0, 2, 3, 0, 0, 0},
       "\"Name\":\"a\\\"b\\\\c\",\"DivisionId\":3,\"Start\":0,\"TriggerTypeCode\":2"},
      {"a place outside its table", {"", 999, 1, 0, 0, 0, 0}, "\"Start\":0,\"TriggerTypeCode\":2"},
      {"a kind outside 0-2", {"", 1, 7, 0, 0, 0, 0}, "\"Start\":0,\"TriggerTypeCode\":2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(clanfilter::SearchBody(c.filter), c.body);
  }
}

TEST_F(ClanFilter, EveryBodyReadsBackWhateverTheName) {
  // Each name strains the escaping differently: closing the string and object early, a trailing
  // backslash that would swallow the closing quote, an injected second Start, control bytes,
  // broken UTF-8, printf directives, and the separator U+2028.
  const char* names[] = {"\"}", "a\\", "x\",\"Start\":9", "\x01\x1f\n", "\xff\xc3", "%s%n", "\xe2\x80\xa8"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Filter f{name, 225, clansearch::kLocation, 2, 1, 1, 1};
    for (const std::string& body : {clanfilter::SearchBody(f), clansearch::RefreshBody(f, 1, 0, 0)}) {
      // Both builders return bare members, so the braces are added here to make a document that
      // can be parsed.
      const std::string object = "{" + body + "}";
      EXPECT_EQ(tvDoc_LoadText(1, object.c_str()), 1) << object;
      // Every body is loaded as document 1, so it is closed before the next load.
      tvDoc_Close(1);
    }
  }
}

// A step keeps moving in its direction past closed divisions. From 2 at second 1, it passes 3, 4
// and 5, wraps, and lands on 1.
TEST_F(ClanFilter, DivisionStepsWrapAndSkipWhatIsNotOpen) {
  constexpr int32_t kNow = 1'700'000'000;  // divisions 1-3 and 5 open, 4 not yet
  struct Case {
    int32_t from, step, now, to;
  } cases[] = {
      {5, 1, kNow, 1},   // forward from the highest wraps to 1
      {1, -1, kNow, 5},  // back from 1 reaches the highest
      {3, 1, kNow, 5},   // 4 is skipped both ways
      {5, -1, kNow, 3},
      {2, 1, 1, 1},      // only division 1 is open at second 1
      {2, 1, 0, 2},      // nothing open: stays put
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.step << " at " << c.now);
    EXPECT_EQ(clanfilter::StepClanDivision(c.from, c.step, c.now), c.to);
  }
}

TEST_F(ClanFilter, SearchSendsOnceWithinItsWait) {
  RequestPopup(cs::kSearchFilter, 40);
  ASSERT_TRUE(Active(cs::kSearchFilter));
  EXPECT_EQ(Word(36143, kBtnSelected), 1);  // qualified clans only, by default
  Click(kSearch, 40);
  EXPECT_FALSE(Active(cs::kSearchFilter));
  EXPECT_EQ(SearchCount(), 1) << Calls();
  // An untouched form sends the same members as "the defaults" in the body test.
  EXPECT_NE(Calls().find("\"DivisionId\":1,\"QualifiedClans\":1,\"Start\":0,\"TriggerTypeCode\":2"), std::string::npos);
  RequestPopup(cs::kSearchFilter, 40);
  EXPECT_EQ(Word(kSearch, kBtnDisabled), 1);
  Click(kSearch, 1);
  // The first click closed the popup; its staying open now shows that the disabled button ignored
  // this one.
  EXPECT_TRUE(Active(cs::kSearchFilter));
  EXPECT_EQ(SearchCount(), 1);
}

// A search that the full list of clan calls refuses was sent already: its answer is not
// kept in its slot.
TEST_F(ClanFilter, ARefusedSearchKeepsNoSlot) {
  // Fills every place in the list, so the search's own call cannot be added.
  for (int32_t i = 0; i < kClanListCalls; ++i)
    ASSERT_TRUE(AddClanListCall(QueueServiceCall("Clan/GetLeagueSnapshot", "", 1), kClanLeague));
  RequestPopup(cs::kSearchFilter, 40);
  ASSERT_TRUE(Active(cs::kSearchFilter));
  Click(kSearch, 40);
  ASSERT_EQ(SearchCount(), 1) << Calls();
  // Read straight after the click, while the search is still the last call made.
  const int32_t refused = tvBackend.lastCallId;
  // The count is still at capacity: the search went out without being listed.
  EXPECT_EQ(ClanLists()->pendingCount, kClanListCalls);
  testkit::PumpAnswer(refused, 200, "{\"Clans\":[]}");
  EXPECT_EQ(GetCallReply(refused), nullptr);
}

TEST_F(ClanFilter, ATypedNameIsSearchedEscapedWithinItsLimit) {
  tvGameData.settings.rows.assign(70, SettingsRow{});
  tvGameData.settings.count = 70;
  // Settings row 61 caps the name at 6. The first text is 4 characters, so "xyz" would make 7 and
  // is refused whole, as the label check below confirms.
  tvGameData.settings.rows[61] = {61, 6.0f};
  RequestPopup(cs::kSearchFilter, 40);
  tvAppState.pointWidth = 320;
  tvAppState.pointHeight = 568;
  tvAppState.pixelHeight = 1136;
  Click(36039, 1);
  Plat_UpdateTextEntry(60);
  host::Keyboard_Show(216.0f);
  ASSERT_NE(TextEntry_Window(), nullptr);
  EXPECT_TRUE(TextEntry_Window()->newTextField->Type("a\"b\\"));
  EXPECT_FALSE(TextEntry_Window()->newTextField->Type("xyz"));  // past Settings 61
  Step(1);
  EXPECT_EQ(Shown(36042), "a\"b\\");
  Click(kSearch, 40);
  // The opening brace in the pattern pins Name as the first member, with each quote and backslash
  // doubled up by an escape.
  EXPECT_NE(Calls().find("{\"Name\":\"a\\\"b\\\\\",\"DivisionId\":1,"), std::string::npos) << Calls();
}

TEST_F(ClanFilter, ResetRestoresTheDefaults) {
  RequestPopup(cs::kSearchFilter, 40);
  // The name lives as characters inside the popup's int32 state words, hence the cast; "golf" and
  // its terminator spill into a second word.
  std::strcpy(reinterpret_cast<char*>(&Word(cs::kSearchFilter, clansearch::kFilterName)), "golf");
  Word(cs::kSearchFilter, clansearch::kFilterPlaceId) = 225;
  Word(cs::kSearchFilter, clansearch::kFilterPlaceKind) = clansearch::kLocation;
  Click(kDivisionForward, 1);
  // Confirms the division really left its default, so the later check for 1 proves the reset.
  EXPECT_EQ(Word(cs::kSearchFilter, clansearch::kFilterDivision), 2);
  Word(36109, kBtnSelected) = 1;
  Click(kReset, 2);
  // Reads the form back as the same Filter that SearchBody takes, so the checks cover what a
  // search would send.
  const Filter f = clansearch::ReadFilter();
  EXPECT_EQ(f.name, "");
  EXPECT_EQ(f.placeKind, clansearch::kAnyPlace);
  EXPECT_EQ(f.division, 1);
  EXPECT_EQ(f.includeFull, 0);
  EXPECT_EQ(f.qualified, 1);
  EXPECT_EQ(Shown(kPlaceLabel), "Anywhere");
}

}  // namespace
