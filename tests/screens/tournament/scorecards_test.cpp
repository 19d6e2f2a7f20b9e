// The scorecards on a mini definition holding their templates: texts, greying and
// highlight per cell, totals per row, and the attempt each kind of record picks.
#include "screens/tournament/scorecards.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "net/backend/tournaments.h"
#include "net/clan/clanchat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using blockfix::ObjectRow;

// Type codes for the second field of an ObjectRow; Rows() uses them to shape the template objects.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4;
// Each card under test is built below this bare node, which lies outside both template groups
// (1907 to 1918 and 1921 to 1932).
constexpr int32_t kParent = 3000;

// Two template groups of the same shape, one rooted at transform 1912 and one at 1926. Ids are
// appended in ascending order, with a parent ahead of its children.
std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> r = {{1907, kImage, 0}, {1908, kText, 0}, {1909, kText, 0}, {1910, kImage, 0},
                              {1911, kImage, 0}};
  r.push_back({1912, kXform, 0});
  // Six children in a fixed order: images at 1913, 1914 and 1918, nodes at 1915 to 1917. The first
  // two nodes are children 2 and 3, which is why CellAt adds 2 to the strip number.
  for (int32_t i = 1; i <= 6; ++i) r.push_back({1912 + i, i == 3 || i == 4 || i == 5 ? kNode : kImage, 1912});
  for (auto [id, t] : std::vector<std::pair<int32_t, uint8_t>>{{1921, kImage}, {1922, kText}, {1923, kText},
                                                               {1924, kImage}, {1925, kImage}})
    r.push_back({id, t, 0});
  r.push_back({1926, kXform, 0});
  for (int32_t i = 1; i <= 6; ++i) r.push_back({1926 + i, i == 3 || i == 4 || i == 5 ? kNode : kImage, 1926});
  r.push_back({kParent, kNode, 0});
  return r;
}

// Zero-based child lookup along the sibling links: Child(card, 1) takes the first child and
// follows one link. A missing object or too few children gives a negative id, so nested calls
// carry a failure through to the caller.
int32_t Child(int32_t id, int32_t n) {
  const GuiObject* o = tvGui_Object(id);
  int32_t c = o ? o->firstChild : -1;
  while (c >= 0 && n-- > 0) c = tvGui_Object(c)->nextSibling;
  return c;
}

// The characters are copied into a std::string before the DynString is released, so the result
// outlives the engine's string.
std::string TextOf(int32_t id) {
  DynString s{};
  tvObj_GetTextStr(&s, id);
  std::string out = tvStr_Text(&s);
  tvStr_Free(&s);
  return out;
}

// The whole 32-bit colour word; the tests read its top byte apart from the rest to check greying.
uint32_t ColourOf(int32_t text) { return tvObj_Field<uint32_t>(tvGui_Object(text), objfield::kTextColour); }

// One cell of a built card: its layered object (-1 in message cards) and text element.
struct CellIds {
  int32_t layered, text;
};
// Walks card, row, strip, column, then the text. Strip 0 is child 2 of the row and strip 1 is
// child 3. A layered cell has one more level, so passing the wrong flag lands on another object.
CellIds CellAt(int32_t card, int32_t row, int32_t strip, int32_t col, bool layered) {
  const int32_t s = Child(Child(card, row), 2 + strip);
  const int32_t holder = Child(s, col);
  const int32_t cell = layered ? Child(holder, 0) : holder;
  return {layered ? holder : -1, Child(cell, 0)};
}
// Strip 1 has the caption in column 0, the nine scores in columns 1 to 9 and the total in column
// 10. Message cards need layered set to false.
std::string Bottom(int32_t card, int32_t row, int32_t col, bool layered = true) {
  return TextOf(CellAt(card, row, 1, col, layered).text);
}
// Layer 0's word 34 of the cell's layered object: 0 greyed, 1 not.
float Word34(int32_t card, int32_t row, int32_t col) {
  // Byte offset 136 is word 34 times 4 bytes.
  return tvObj_Field<float>(tvGui_Object(CellAt(card, row, 1, col, true).layered), 136);
}

// Supplies the loaded templates, the localized texts, the stage table and one tournament entry
// through the engine's globals. Tests fill an attempt, build a card and read it back through the
// object tree.
class ScorecardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<HandlerDecl> decls = {
        {kOtherTournamentsPollerId, nullptr, nullptr, sizeof(OtherTournamentsPollState)},
        {kUpdateClanChatId, nullptr, nullptr, sizeof(ClanChatState)},
    };
    guiwriter::Definition gui = blockfix::Write(Rows(), 0);
    gui.SetInstanceSlots(2000);
    ASSERT_TRUE(driver.Load(gui.Build(), decls, {}));
    tvStr_CreateHeap();
    // Each text spells its own index, so an expected "T1445" shows which entry the card asked for.
    for (int32_t i = 0; i < 2000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    // The pointers refer into the strings of the texts array, so those strings must not be changed
    // while the table is in use.
    for (int32_t i = 0; i < 2000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 2000};
    tvTours.stages.rows.assign(3, TournamentStageRow{});
    // Rounds 0 and 1 in the tests go with stage rows 1 and 2, hence a 9-hole and an 18-hole round.
    tvTours.stages.rows[1].numberOfGames = 9;
    tvTours.stages.rows[2].numberOfGames = 18;
    tvTours.stages.count = 3;
    entry = std::make_unique<TournamentEntry>();
    tvUser.tournaments = entry.get();
    tvUser.tournamentCount = 1;
    // 77 is the attempt id the member test looks for in round 0; 1 and 2 match the stage rows
    // above.
    tvClanTournamentScoreViews = {{0, 0, {77, 0, 0, 0, 0}, {1, 2, 0, 0, 0}}};
  }
  // The globals point into this fixture's memory, so they are cleared before its members are
  // destroyed.
  void TearDown() override {
    tvClanTournamentScoreViews.clear();
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvTours.stages.rows.clear();
    tvTours.stages.count = 0;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
  }
  // Replaces the whole attempt and marks it started. Hole numbers count from 1: scores {0, 3, -2,
  // 1} give holes 1 to 4 and a holeCount of 4. The caller must not pass more scores than the holes
  // array has room for.
  static void Fill(TournamentRound& r, std::vector<int32_t> scores, int32_t id = 0, int32_t state = 1) {
    r = {};
    r.roundId = id;
    r.roundState = state;
    r.startedAt = 1;
    for (size_t k = 0; k < scores.size(); ++k) r.holes[k] = {static_cast<int32_t>(k + 1), scores[k]};
    r.holeCount = static_cast<int32_t>(scores.size());
  }

  blockfix::Driver driver;
  std::array<std::string, 2000> texts;
  std::array<const char*, 2000> pointers{};
  std::unique_ptr<TournamentEntry> entry;
};

TEST_F(ScorecardsTest, OwnRoundShowsScoresGreyingAndTotals) {
  struct Case {
    const char* name;
    int32_t round;  // stage row 1 (9 holes) or 2 (18 holes)
    std::vector<int32_t> scores;
    std::array<const char*, 4> row0;  // holes 1-3 and the total
    std::array<const char*, 4> row1;  // holes 10-12 and the total
    bool row1Grey;
  };
  // Both played cases add up to 2: 1 - 1 + 2 over nine holes, and 0 + 3 - 2 + 1 over four of
  // eighteen. The total goes on the last row in use, row 0 or row 1.
  const Case cases[] = {
      {"nine holes: row 1 greyed, total on row 0", 0, {1, 0, -1, 0, 0, 0, 0, 0, 2}, {"+1", "0", "-1", "2"},
       {"-", "-", "-", "-"}, true},
      {"eighteen holes, four played", 1, {0, 3, -2, 1}, {"0", "+3", "-2", "-"}, {"-", "-", "-", "2"}, false},
      {"no hole played", 1, {}, {"-", "-", "-", "-"}, {"-", "-", "-", "-"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes every attempt so that none left by the previous case can be picked.
    for (TournamentRound& r : entry->stages[c.round].rounds) r = {0, 0, 0, -1, {}, 0};
    Fill(entry->stages[c.round].rounds[0], c.scores);
    // A first argument of 1 builds the player's own round; the member test passes 0.
    const int32_t card = BuildRoundScorecard(1, c.round, kParent, 0);
    ASSERT_GE(card, 1);
    ASSERT_GE(Child(card, 1), 1);  // two rows whatever the hole count
    EXPECT_EQ(Bottom(card, 0, 0), "T1445");
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Bottom(card, 0, i + 1), c.row0[static_cast<size_t>(i)]);
      EXPECT_EQ(Bottom(card, 1, i + 1), c.row1[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(Bottom(card, 0, 10), c.row0[3]);
    EXPECT_EQ(Bottom(card, 1, 10), c.row1[3]);
    EXPECT_EQ(Word34(card, 0, 1), 1.0f);
    EXPECT_EQ(Word34(card, 1, 1), c.row1Grey ? 0.0f : 1.0f);
    if (c.row1Grey) {
      EXPECT_EQ(ColourOf(CellAt(card, 1, 0, 1, true).text) >> 24, 96u);
    }
    // The next hole to play is gold.
    const int32_t next = static_cast<int32_t>(c.scores.size());
    if (next < 9) {
      EXPECT_EQ(ColourOf(CellAt(card, 0, 0, next + 1, true).text), 0xFFFFC000u);
    }
    tvObj_Delete(card);
  }
}

TEST_F(ScorecardsTest, OwnRoundStepsBackToAStartedAttempt) {
  TournamentStage& st = entry->stages[0];
  for (TournamentRound& r : st.rounds) r = {0, 0, 0, -1, {}, 0};
  // Fill sets a start time and a state, so the overrides below have to come after it. The two
  // scores differ to tell the attempts apart: "+4" means entry 1 was picked, "+5" would mean entry
  // 3.
  Fill(st.rounds[1], {4});
  Fill(st.rounds[3], {5});
  st.rounds[2].startedAt = 0;
  st.rounds[3].startedAt = 0;  // first with a state, never started: back to entry 1
  st.rounds[2].roundState = -1;
  st.rounds[1].roundState = -1;
  st.rounds[3].roundState = 0;
  const int32_t card = BuildRoundScorecard(1, 0, kParent, 0);
  EXPECT_EQ(Bottom(card, 0, 1), "+4");
}

TEST_F(ScorecardsTest, MemberRoundPicksTheChosenOrFinishedAttemptElseDashes) {
  // The state is requested in 32-bit words, hence the size divided by 4.
  auto* p = reinterpret_cast<OtherTournamentsPollState*>(
      tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4));
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* name;
    int32_t round, id, state;
    const char* first;
  };
  // Round 0 goes by id and ignores the state: 77 is found with state 0, while 76 is refused with
  // state 1. Round 1 goes by state 1, whatever the id.
  const Case cases[] = {
      {"current round: the chosen attempt's id", 0, 77, 0, "+2"},
      {"current round: no entry with that id", 0, 76, 1, "-"},
      {"earlier round: the finished attempt", 1, 5, 1, "+2"},
      {"earlier round: none finished", 1, 5, 2, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed attempts have id 0 and state 0, so they match neither rule and only rounds[3] can be
    // picked.
    std::memset(&p->entry, 0, sizeof p->entry);
    Fill(p->entry.stages[c.round].rounds[3], {2}, c.id, c.state);
    const int32_t card = BuildRoundScorecard(0, c.round, kParent, 0);
    ASSERT_GE(card, 1);
    EXPECT_EQ(Bottom(card, 0, 1), c.first);
    // The 9-hole round has its total on row 0. The 18-hole round has it on row 1, so row 0 shows a
    // dash even when an attempt was found.
    EXPECT_EQ(Bottom(card, 0, 10), std::string(c.first) == "-" ? "-" : (c.round == 0 ? "2" : "-"));
    if (std::string(c.first) == "-") {  // no attempt: no hole is the next one
      EXPECT_NE(ColourOf(CellAt(card, 0, 0, 1, true).text), 0xFFFFC000u);
    }
    tvObj_Delete(card);
  }
}

TEST_F(ScorecardsTest, MessageRoundHasItsOwnRowsAndBadIndexesBuildNothing) {
  ClanChatState* chat = ClanChat();
  ASSERT_NE(chat, nullptr);
  // The newest message, at the list's end as the chat keeps it.
  constexpr int32_t kNewest = kClanChatEntries - 1;
  ClanChatEntry& m = chat->entries[kNewest];
  tvStr_Assign(&m.id, "member-000002");
  m.sId = 2;  // 18 holes
  // Ten level holes and a +2 on hole 11, which falls on row 1, column 2. The total is therefore 2,
  // on row 1.
  for (int32_t k = 0; k < 11; ++k) m.holes[k] = {k + 1, k == 10 ? 2 : 0};
  m.holeCount = 11;
  chat->entryCount = 1;
  const int32_t card = BuildMessageScorecard(0, 0, kParent, kNewest);
  ASSERT_GE(card, 1);
  EXPECT_EQ(Bottom(card, 0, 1, false), "0");
  EXPECT_EQ(Bottom(card, 0, 10, false), "-");
  EXPECT_EQ(Bottom(card, 1, 2, false), "+2");
  EXPECT_EQ(Bottom(card, 1, 3, false), "-");
  EXPECT_EQ(Bottom(card, 1, 10, false), "2");
  EXPECT_LT(Child(card, 2), 0);
  // Outside the list, or an empty slot before the messages.
  for (int32_t bad : {-1, 0, kClanChatEntries}) EXPECT_EQ(BuildMessageScorecard(0, 0, kParent, bad), -1);
  // The message is taken back out and its id freed here, while the string heap still exists;
  // TearDown resets that heap.
  chat->entryCount = 0;
  m.holeCount = 0;
  tvStr_Free(&m.id);
}

}  // namespace
