/*
 * Tests small helpers that work on GUI objects, and two lookups that need tables of their own. The
 * ObjHelp fixture loads a thirteen-object tree, and its tests check child visibility, the search
 * up the parent chain, the recycling of list rows, the copying of text colours and the choice of
 * localized texts. The two plain tests at the end build layout records and a friend-match state
 * block themselves. Several tests point engine globals at local arrays, and clear them again
 * before those arrays go out of scope.
 */
#include "gui/objhelp.h"

#include "gui/gametext.h"
#include "gui/layoutmods.h"
#include "engine/handler.h"
#include "game/match/friendmatch.h"
#include "gui/check.h"
#include "gui/layoutmod.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "gui/textcode.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 1 (class 6) a parent of three images 2, 3, 4 (class codes 5, 6, 5); 5 a node (class
// 9) under 4; 6 a node without children; 7 a list of rows 8, 9, 10; 11 and 12 texts.
enum : int32_t { kParent = 1, kA, kB, kC, kDeep, kEmpty, kList, kRow0, kRow1, kRow2, kText, kTemplate };

class ObjHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    // Ids follow the order of the Add calls, so this sequence must match the enum above. The
    // second argument is the parent's id.
    d.Add(kObjNode, -1);
    d.Add(kObjNode, 0);
    d.Add(kObjImage, kParent);
    d.Add(kObjImage, kParent);
    d.Add(kObjImage, kParent);
    d.Add(kObjNode, kC);
    d.Add(kObjNode, 0);
    d.Add(kObjNode, 0);
    d.Add(kObjNode, kList);
    d.Add(kObjNode, kList);
    d.Add(kObjNode, kList);
    d.Add(kObjText, 0);
    d.Add(kObjText, 0);
    // Codes 5 and 6 are each used twice, so that the ancestor search has a nearer and a farther
    // candidate to choose between.
    d.SetClassCode(kParent, 6);
    d.SetClassCode(kA, 5);
    d.SetClassCode(kB, 6);
    d.SetClassCode(kC, 5);
    d.SetClassCode(kDeep, 9);
    d.SetClassCode(kTemplate, 11);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_PropagateShown(0, 1, 0);
  }
  // Reads each object's own visible value, not the shown value that also depends on its parents.
  static std::vector<int32_t> Visible(std::initializer_list<int32_t> ids) {
    std::vector<int32_t> v;
    for (int32_t id : ids) v.push_back(tvGui_Object(id)->visible);
    return v;
  }
  static std::vector<int32_t> Children(int32_t parent) {
    std::vector<int32_t> v;
    for (int32_t c = tvGui_Object(parent)->firstChild; c != -1; c = tvGui_Object(c)->nextSibling) v.push_back(c);
    return v;
  }
};

TEST_F(ObjHelp, ChildrenAndSiblings) {
  EXPECT_EQ(tvObj_CountChildren(kParent), 3);
  EXPECT_EQ(tvObj_CountChildren(kEmpty), 0);
  EXPECT_EQ(tvObj_CountChildren(9999), 0);

  tvObj_SetChildrenVisible(kParent, 0);
  EXPECT_EQ(Visible({kA, kB, kC}), (std::vector<int32_t>{0, 0, 0}));
  // With 1 the object is shown and its siblings hidden; with 0 it is the reverse, so the next call
  // turns 0, 1, 0 into 1, 0, 1.
  tvObj_ShowOnlyAmongSiblings(kB, 1);
  EXPECT_EQ(Visible({kA, kB, kC}), (std::vector<int32_t>{0, 1, 0}));
  tvObj_ShowOnlyAmongSiblings(kB, 0);
  EXPECT_EQ(Visible({kA, kB, kC}), (std::vector<int32_t>{1, 0, 1}));
  tvObj_SetChildrenVisible(kParent, 1);
  EXPECT_EQ(Visible({kA, kB, kC}), (std::vector<int32_t>{1, 1, 1}));

  struct Case {
    int32_t id, reference, want;
  } cases[] = {
      {kDeep, kDeep, kDeep},   // the object itself matches first
      {kDeep, kA, kC},         // its parent has class 5
      {kDeep, kB, kParent},    // class 6: past C to the parent
      {kDeep, kList, 0},       // class code 0 of a default node: the root has it too
      {kA, kTemplate, -1},     // nothing up the chain has the text's class
      {kA, 9999, -1},
  };
  // The reference object only supplies the class code to look for. From kDeep the codes met going
  // up are 9, 5, 6 and 0. A result of 0 is therefore the root's id, a real match, and -1 means
  // none.
  for (const auto& c : cases) EXPECT_EQ(tvObj_FindAncestorWithName(c.id, c.reference), c.want) << c.id << " " << c.reference;
}

TEST_F(ObjHelp, RecycleListRow) {
  struct Case {
    const char* what;
    int32_t index;
    int32_t forward;
    int32_t wantIndex;
    int32_t wantMoved;
    int32_t wantPlace;  // 0 last child, 1 first child, -1 not moved
  } cases[] = {
      {"forward past the end", 100, 1, 11, 1, 0},
      {"forward before the start", -1, 1, 11, 1, 1},
      {"backward before the start", -1, 0, 13, 1, 0},
      {"backward past the end", 100, 0, 9, 1, 1},
      {"inside the range", 50, 1, 50, 7, -1},
      {"inside, backward", 0, 0, 0, 7, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows back in order 7, 8, 9; 8 is the row under test.
    tvObj_Reparent(kRow0, kList, 0, 0);
    // Mode 0 appends, so adding all three rows again in turn undoes whatever the previous case
    // moved.
    tvObj_Reparent(kRow1, kList, 0, 0);
    tvObj_Reparent(kRow2, kList, 0, 0);
    // The 7 is neither result the call could write as a flag here, so finding it afterwards proves
    // that a row inside 0 to 99 leaves moved untouched.
    int32_t index = c.index, moved = 7;
    // The valid indices are 0 to 99 and the shown range is 10 to 12. Going backward, a row before
    // the start gets 12 + 1 = 13 and becomes the last child, while one past the end gets 10 - 1 =
    // 9 and becomes the first.
    int32_t next = tvObj_RecycleListRow(kRow1, 0, 99, 10, 12, &index, &moved, c.forward);
    // The next row is fetched before the move, so a caller walking the list can go on. Read
    // afterwards, the sibling link of a row moved to the end would be -1 and stop the walk.
    EXPECT_EQ(next, kRow2);  // as it was before the move
    EXPECT_EQ(index, c.wantIndex);
    EXPECT_EQ(moved, c.wantMoved);
    std::vector<int32_t> order = Children(kList);
    if (c.wantPlace == 0) EXPECT_EQ(order, (std::vector<int32_t>{kRow0, kRow2, kRow1}));
    if (c.wantPlace == 1) EXPECT_EQ(order, (std::vector<int32_t>{kRow1, kRow0, kRow2}));
    if (c.wantPlace == -1) EXPECT_EQ(order, (std::vector<int32_t>{kRow0, kRow1, kRow2}));
  }

  // A shown range at the ends of the integers: the next index saturates, no overflow.
  int32_t index = -1, moved = 0;
  // Backward from before the start would give INT32_MAX + 1, so the index stays at INT32_MAX. The
  // second call does the same at INT32_MIN.
  tvObj_RecycleListRow(kRow1, 0, 99, INT32_MIN, INT32_MAX, &index, &moved, 0);
  EXPECT_EQ(index, INT32_MAX);
  index = 100;
  tvObj_RecycleListRow(kRow1, 0, 99, INT32_MIN, INT32_MAX, &index, &moved, 0);
  EXPECT_EQ(index, INT32_MIN);
}

TEST_F(ObjHelp, CopyTextColours) {
  GuiObject* t = tvGui_Object(kTemplate);
  // Four different values, so a colour copied to the wrong offset would show. Offsets 192 and 196
  // are the first pair, 200 and 204 the second.
  tvObj_SetField<uint32_t>(t, 192, 0x11111111);
  tvObj_SetField<uint32_t>(t, 196, 0x22222222);
  tvObj_SetField<uint32_t>(t, 200, 0x33333333);
  tvObj_SetField<uint32_t>(t, 204, 0x44444444);
  tvObj_CopyTextColours(kText, kTemplate);  // second pair not in use: not copied
  const GuiObject* d = tvGui_Object(kText);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 192), 0x11111111u);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 196), 0x22222222u);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 200), 0xFFFFFFFFu);
  // Byte 174 marks the second pair as in use. It is copied along with the colours.
  tvGui_Bytes(t)[174] = 1;
  tvObj_CopyTextColours(kText, kTemplate);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 200), 0x33333333u);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 204), 0x44444444u);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(d)[174], 1);
  // The template changes first, so that a copy made in spite of an absent id would be noticed.
  tvObj_SetField<uint32_t>(t, 192, 0x55555555);
  tvObj_CopyTextColours(kText, -1);
  tvObj_CopyTextColours(-1, kTemplate);
  EXPECT_EQ(tvObj_Field<uint32_t>(d, 192), 0x11111111u);
}

TEST_F(ObjHelp, CodeAndFlagTexts) {
  // Index 1401 is the highest one expected below, hence 1402 entries. Each text holds its own
  // index, so a result shows which entry was picked.
  std::vector<std::string> texts(1402);
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = "text " + std::to_string(i);
  std::vector<const char*> table;
  for (const auto& s : texts) table.push_back(s.c_str());
  tvLocalizedTexts = {table.data(), static_cast<int32_t>(table.size())};
  testkit::ErrorCapture errors;
  auto text = [] { return std::string(tvObj_Text(tvGui_Object(kText)) ? tvObj_Text(tvGui_Object(kText)) : ""); };
  // The codes do not map by a fixed offset: 0 gives 583, 8 gives 678 and 74 gives 680. Codes 0 and
  // -64 share a text, while -6 and 12 have none. Among the flag values, 0x100 lies above the low
  // eight bits and changes nothing.
  struct Case {
    bool flags;
    int32_t value;
    const char* want;  // null: the text stays as it was
  } cases[] = {
      {false, 70, "text 589"}, {false, -6, nullptr}, {false, 75, "text 1401"}, {false, 0, "text 583"},
      {false, 8, "text 678"},  {false, 74, "text 680"}, {false, 12, nullptr}, {false, -64, "text 583"},
      {true, 0xC0, "text 700"}, {true, 0x41, "text 816"}, {true, 63, "text 785"}, {true, 0x100, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Reset for each case, or a value without a text would seem to keep the text of the case
    // before.
    tvObj_SetText(kText, "before", 0);
    c.flags ? tvText_SetFlagText(kText, c.value) : tvText_SetCodeText(kText, c.value);
    EXPECT_EQ(text(), c.want ? c.want : "before");
  }
  EXPECT_TRUE(errors.Codes().empty());
  // An absent id is ignored without a report, unlike an object of the wrong type.
  tvText_SetCodeText(-1, 0);
  EXPECT_TRUE(errors.Codes().empty());
  tvText_SetCodeText(kA, 0);  // an image: reported, nothing written
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{static_cast<int32_t>(RuntimeError::NotText)}));
  tvLocalizedTexts = {};
}

TEST(LayoutMod, TournamentTakesTheLastRowBundleTheFirst) {
  // Records 1 and 2 share tournament 3 and bundle 7, so only the search direction decides between
  // them.
  std::vector<LayoutModRecord> records(5);
  records[1] = {1, 2, {0, 0}, 1, 3, 7, {}, nullptr};
  records[2] = {2, 2, {0, 0}, 1, 3, 7, {}, nullptr};
  records[3] = {3, 2, {0, 0}, 1, 4, 8, {}, nullptr};
  int32_t rows[4][kLayoutModCells] = {};
  // A cell holds a record index, with 0 for empty. Kind 2 is looked up in cell 1, so kind 1 reads
  // cell 0, which is empty in every row.
  rows[0][1] = 1;
  rows[1][1] = 2;
  rows[2][1] = 3;
  rows[3][1] = 77;  // names no record: skipped
  // Both lookups get the same rows, and this must be set before the case array, whose initializers
  // already make the calls.
  tvLayoutMods = {records.data(), static_cast<int32_t>(records.size()), {rows, 4}, {rows, 4}};
  struct Case {
    const char* what;
    int32_t got, want;
  } cases[] = {
      {"tournament 3: the later of two rows", tvLayoutMod_FindByTournament(3, 2), 2},
      {"bundle 7: the earlier of two rows", tvLayoutMod_FindByBundle(7, 2), 1},
      {"tournament 4", tvLayoutMod_FindByTournament(4, 2), 3},
      {"no such tournament", tvLayoutMod_FindByTournament(5, 2), -1},
      {"an empty cell", tvLayoutMod_FindByBundle(7, 1), -1},
      {"kind 0", tvLayoutMod_FindByTournament(3, 0), -1},
      {"kind 20", tvLayoutMod_FindByBundle(7, 20), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  tvLayoutMods = {};
  EXPECT_EQ(tvLayoutMod_FindByTournament(3, 2), -1);
  EXPECT_EQ(tvLayoutMod_FindByBundle(7, 2), -1);
}

// Does no work of its own; it is declared so that the friend-match object gets a state block,
// which an object without a handler lacks.
void FriendNoHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

TEST(FriendMatch, CollectDistinctRowKeys) {
  testkit::InitEngineServices();
  const HandlerDecl decls[] = {{kFriendMatchState, FriendNoHandler, nullptr, kFriendMatchWords * 4}};
  tvHandler_SetCatalogue(decls, 1);
  tvHandler_InstallTables();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  // Fills the ids up to the tested handler's own, so that it exists as an object.
  for (int32_t id = 1; id <= kCollectDistinctRowKeysId; ++id) d.Add(kObjNode, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  int32_t* w = tvHandler_StateById(kFriendMatchState);
  ASSERT_NE(w, nullptr);
  memset(w, 0, kFriendMatchWords * 4);
  w[kFriendSelected] = 4;
  w[kFriendKeys] = 9;
  w[kFriendKeyCount] = 1;
  // The list starts as 9. Key 5 is added, 3 is skipped as the call's argument, the second 5 and
  // the 9 are already listed, and 8 is added, giving 9, 5, 8.
  const int32_t rowKeys[] = {5, 3, 5, 9, 3, 8};
  for (int32_t k : rowKeys) w[kFriendRowKeys + w[kFriendRowCount]++] = k;
  CollectDistinctRowKeys(3);
  EXPECT_EQ(w[kFriendSelected], -1);
  EXPECT_EQ(std::vector<int32_t>(w + kFriendKeys, w + kFriendKeys + w[kFriendKeyCount]),
            (std::vector<int32_t>{9, 5, 8}));

  // Counts as received: the list stops at its 20 places, the rows at the column's 100,
  // and a negative key count is logged and taken as an empty list.
  testkit::LogCapture log;
  memset(w, 0, kFriendMatchWords * 4);
  // All row keys differ and none equals the argument 0, so only the limits can stop the
  // collecting. Starting from an empty list, place 19 receives 1000 + 19 = 1019.
  for (int32_t r = 0; r < kFriendMatchRows; ++r) w[kFriendRowKeys + r] = 1000 + r;
  w[kFriendRowCount] = 5000;
  w[kFriendKeyCount] = -5;
  CollectDistinctRowKeys(0);
  EXPECT_EQ(w[kFriendKeyCount], kFriendMatchKeys);
  EXPECT_EQ(w[kFriendKeys + 19], 1019);
  EXPECT_EQ(log.Count("key count"), 1);
  tvHandler_RemoveTables();
}

}  // namespace
