/*
 * Builds a twelve-object interface tree in memory and checks the object queries against it: tree
 * walks, lookup in a copied subtree, hit tests, touch switching, id slots and id lists. The
 * fixture loads a fresh tree for each test and clears the shared query state, so a test may change
 * records without affecting the next one. Object fields are read and written as raw bytes at fixed
 * offsets, before the load through the definition builder and after it through the live record.
 * Handler runs are observed through a global list of object ids.
 */
#include "gui/query.h"

#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/pick.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 0 root
//   1 node
//     2 touch (centre 100,100, 40 x 40)
//     3 touch (left-top 90,90, 40 x 40)
//     4 node
//   5 clip (0,0 100 x 100)
//     6 touch (centre 100,100, 40 x 40)
//   7 node (hidden)
//     8 touch (centre 100,100)
//   9 id list
//     10 id list
//   11 image
constexpr int32_t kCount = 12;

// Gives the live record, not a copy, so a byte written through it changes what the next query
// sees.
uint8_t* Raw(int32_t id) { return reinterpret_cast<uint8_t*>(tvGui_Object(id)); }

void PutF(uint8_t* r, uint32_t offset, float v) { memcpy(r + offset, &v, 4); }
void Rect(uint8_t* r, uint32_t at, float x, float y, float w, float h) {
  PutF(r, at, x);
  PutF(r, at + 4, y);
  PutF(r, at + 8, w);
  PutF(r, at + 12, h);
}
// The rectangle fills bytes 68 to 83, so the two anchor bytes follow it directly. With anchor 1
// the point is the centre: x 100 and width 40 cover 80 to 120. With anchor 0 it is the left-top
// corner: 90 covers 90 to 130.
void Touch(uint8_t* r, float x, float y, uint8_t anchor) {
  Rect(r, 68, x, y, 40, 40);
  r[84] = r[85] = anchor;
}

// The count is a 16-bit value right behind the ids: eight ids of 4 bytes from offset 56 end at 88.
int32_t ListCount(int32_t id) {
  int16_t n;
  memcpy(&n, Raw(id) + 88, 2);
  return n;
}
int32_t ListId(int32_t id, int k) {
  int32_t v;
  memcpy(&v, Raw(id) + 56 + 4 * k, 4);
  return v;
}
int32_t Word(int32_t id, uint32_t offset) {
  int32_t v;
  memcpy(&v, Raw(id) + offset, 4);
  return v;
}

ObjectHandlerTable g_handlers;
// A global because the handler installed in SetUp is a lambda without captures.
std::vector<int32_t> g_calls;

class Query : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    // Ids follow the order of the Add calls, parents before their children and each subtree in one
    // run. The tree drawing above, the Record calls below and the subtree-end cases depend on this
    // order.
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(5, 1);
    d.Add(5, 1);
    d.Add(1, 1);
    d.Add(6, 0);
    d.Add(5, 5);
    d.Add(1, 0);
    d.Add(5, 7);
    d.Add(18, 0);
    d.Add(18, 9);
    d.Add(3, 0);
    Touch(d.Record(2), 100, 100, 1);
    Touch(d.Record(3), 90, 90, 0);
    Touch(d.Record(6), 100, 100, 1);
    Touch(d.Record(8), 100, 100, 1);
    Rect(d.Record(5), 84, 0, 0, 100, 100);
    // Hides object 7; its child 8 keeps its own byte, so a miss on 8 must come from the parent.
    d.Record(7)[41] = 0;
    // Byte 40 is the script class that TreeWalks reads back as 2.
    d.Record(4)[40] = 2;
    // Room beyond the loaded objects for FindInCopy, which clones four objects and creates two
    // more.
    d.SetInstanceSlots(8);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
    // The query state is global. IdSlots expects 0 in the slots it never fills, and that holds
    // only from a cleared start.
    memset(&tvObjQuery, 0, sizeof tvObjQuery);
    g_calls.clear();
    // Object 4 is the one object given a handler, so a run for another id leaves g_calls
    // unchanged.
    g_handlers.slots[4].fn = [](int32_t id, const void*) { g_calls.push_back(id); };
    tvGui_InstallHandlerTable(&g_handlers);
    // Hit tests go through view 0's default 2D camera: canvas units on the screen.
    tvGlScreen.width = 1024.0f, tvGlScreen.height = 768.0f;
    tvView_ResetAll();
    tvView_SetRoot(0, 0, 1);
    tvView_UpdateAll();
  }
  void TearDown() override {
    tvObj_FreeAllInstances();
    tvView_ResetAll();
    tvGlScreen = GlScreen{};
  }
};

// A missing relative is -1, while a bad id gives 0 from tvObj_GetParent, the same number as the
// root's id. A subtree ends just before the next object outside it: 10 has no next sibling, its
// parent 9 is followed by 11, so the end is 10.
TEST_F(Query, TreeWalks) {
  struct Case {
    const char* what;
    int32_t (*fn)(int32_t);
    int32_t id, expected;
  } cases[] = {
      {"parent", tvObj_GetParent, 2, 1},
      {"parent of the root", tvObj_GetParent, 0, -1},
      {"parent of a bad id is 0", tvObj_GetParent, 99, 0},
      {"parent of an empty slot is 0", tvObj_GetParent, kCount, 0},
      {"first child", tvObj_GetFirstChild, 1, 2},
      {"no first child", tvObj_GetFirstChild, 2, -1},
      {"last child", tvObj_GetLastChild, 1, 4},
      {"last child of the root", tvObj_GetLastChild, 0, 11},
      {"no last child", tvObj_GetLastChild, 3, -1},
      {"next sibling", tvObj_GetNextSibling, 2, 3},
      {"no next sibling", tvObj_GetNextSibling, 4, -1},
      {"previous of a first child", tvObj_GetPrevSibling, 2, -1},
      {"previous of a second child", tvObj_GetPrevSibling, 3, 2},
      {"previous of the root", tvObj_GetPrevSibling, 0, -1},
      {"subtree end", tvObj_GetSubtreeEnd, 1, 4},
      {"subtree end of a leaf", tvObj_GetSubtreeEnd, 2, 2},
      {"subtree end climbs", tvObj_GetSubtreeEnd, 4, 4},
      {"subtree end climbs two levels", tvObj_GetSubtreeEnd, 10, 10},
      {"subtree end of the last object", tvObj_GetSubtreeEnd, 11, kCount - 1},
      {"subtree end of the root", tvObj_GetSubtreeEnd, 0, kCount - 1},
      {"script class", tvObj_GetScriptClass, 4, 2},
      {"script class of the root fails", tvObj_GetScriptClass, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.id), c.expected) << c.what;
  EXPECT_STREQ(tvObj_NameOf(3), "Unknown");
}

TEST_F(Query, FindInCopy) {
  int32_t copy = tvObj_CloneUnder(1, 0, 1);
  ASSERT_GE(copy, kCount);
  std::vector<int32_t> kids;
  // Sibling order is kept by the clone, so kids[0], kids[1] and kids[2] stand for source objects
  // 2, 3 and 4. The lookup is by place in the tree: object 3 is a second child, and 5 as copy root
  // has just one child, which gives -1.
  for (int32_t c = tvGui_Object(copy)->firstChild; c != -1; c = tvGui_Object(c)->nextSibling) kids.push_back(c);
  ASSERT_EQ(kids.size(), 3u);
  struct Case {
    const char* what;
    int32_t sourceRoot, sourceObject, copyRoot, expected;
  } cases[] = {
      {"a child", 1, 3, copy, kids[1]},
      {"the root pair", 1, 1, copy, copy},
      {"not in the source", 1, 6, copy, -1},
      {"copy missing children", 1, 3, 5, -1},
      {"bad source root", 0, 3, copy, -1},
      {"bad copy root", 1, 3, 99, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tvObj_FindInCopy(c.sourceRoot, c.sourceObject, c.copyRoot), c.expected) << c.what;
  // Extra trailing children of the copy are no mismatch.
  tvObj_New(1, kids[2]);
  // The copy now has four children against the source's three, and kids[2] has a child where
  // object 4 has none.
  tvObj_New(1, copy);
  EXPECT_EQ(tvObj_FindInCopy(1, 4, copy), kids[2]);
}

// The near edge belongs to an area and the far edge does not: 80 hits and 120 misses for centre
// 100 and width 40. A clip cuts further: object 6 also covers 80 to 120, but its parent ends at
// 100, so 105 misses.
TEST_F(Query, HitTests) {
  struct Case {
    const char* what;
    float x, y;
    int32_t id;
    float expected;
  } cases[] = {
      {"centre-anchored, inside", 100, 100, 2, 1},
      {"centre-anchored, left edge", 80, 100, 2, 1},
      {"centre-anchored, right edge is out", 120, 100, 2, 0},
      {"centre-anchored, above", 100, 79, 2, 0},
      {"top-left anchored, inside", 125, 125, 3, 1},
      {"top-left anchored, before it", 89, 100, 3, 0},
      {"inside its clip", 95, 95, 6, 1},
      {"outside its clip", 105, 105, 6, 0},
      {"under a hidden parent", 100, 100, 8, 0},
      {"not a touch area", 100, 100, 11, 0},
      {"bad id", 100, 100, 99, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tvObj_HitTest(c.x, c.y, c.id, 0), c.expected) << c.what;

  Raw(2)[94] = 1;  // inverted: a hit becomes a miss and a miss a hit
  EXPECT_EQ(tvObj_HitTest(100, 100, 2, 0), 0.0f);
  EXPECT_EQ(tvObj_HitTest(500, 500, 2, 0), 1.0f);
  // Must be undone, as the tree cases below count object 2 as a normal area.
  Raw(2)[94] = 0;

  // The result is the number of areas hit in the subtree. At 85,85 object 2 (from 80) is hit and
  // object 3 (from 90) is not, which gives 1.
  struct TreeCase {
    const char* what;
    float x, y;
    int32_t id;
    float expected;
  } trees[] = {
      {"two overlapping areas", 100, 100, 1, 2},
      {"one of them", 85, 85, 1, 1},
      {"whole tree, hidden one left out", 95, 95, 0 + 1, 2},
      {"clip subtree", 95, 95, 5, 1},
      {"nothing there", 500, 500, 1, 0},
      {"the root fails the check", 100, 100, 0, 0},
  };
  for (const auto& c : trees) {
    EXPECT_EQ(tvObj_HitTestTree(c.x, c.y, c.id, 0), c.expected) << c.what;
    // The count starts again with each call, even one refused for its id; otherwise the rows would
    // add up.
    EXPECT_EQ(tvObjQuery.hitCount, static_cast<int32_t>(c.expected)) << c.what;
  }
}

// The word at 64 is set when touch is off. Object 6 lies outside the subtree of 1 and keeps 0.
TEST_F(Query, TouchEnable) {
  tvObj_TreeSetTouchEnabled(1, 0.0f);
  EXPECT_EQ(Word(2, 64), 1);
  EXPECT_EQ(Word(3, 64), 1);
  EXPECT_EQ(Word(6, 64), 0);
  // A fraction must switch touch on; cut to an integer first, 0.5 would count as off.
  tvObj_TreeSetTouchEnabled(1, 0.5f);
  EXPECT_EQ(Word(2, 64), 0);
  EXPECT_EQ(Word(3, 64), 0);
}

// The rows build on each other: each expected array holds what the earlier rows stored, so their
// order matters.
TEST_F(Query, IdSlots) {
  struct Case {
    const char* what;
    int32_t slot, id;
    int32_t slots[4];
  } cases[] = {
      {"slot 0", 0, 4, {4, 0, 0, 0}},
      {"slot 3", 3, 2, {4, 0, 0, 2}},
      {"slot 4 is refused", 4, 3, {4, 0, 0, 2}},
      {"negative slot is refused", -1, 3, {4, 0, 0, 2}},
      {"bad id stores nothing", 1, 99, {4, 0, 0, 2}},
      {"the root stores nothing", 1, 0, {4, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    tvObj_StoreIdSlot(c.slot, c.id);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tvObjQuery.idSlots[k], c.slots[k]) << c.what << " " << k;
  }
  // Slot 1 was never filled, and 4 and -1 are out of range; none of them may run a handler.
  for (int32_t slot : {0, 1, 3, 4, -1}) tvObj_RunStoredHandler(slot);
  EXPECT_EQ(g_calls, (std::vector<int32_t>{4}));  // slot 3 holds 2, which has no handler
}

// An id added at a list also goes into the lists below it, so list 10 fills up along with list 9.
TEST_F(Query, IdLists) {
  for (int32_t id = 1; id <= 8; ++id) tvObj_TreeAddToLists(9, id);
  EXPECT_EQ(ListCount(9), 8);
  EXPECT_EQ(ListCount(10), 8);
  tvObj_TreeAddToLists(10, 11);  // the ninth into list 10: full, left alone
  EXPECT_EQ(ListCount(10), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ListId(10, k), k + 1);
  tvObj_TreeAddToLists(0, 99);  // bad id: nothing
  // Clearing works downwards: list 10 is emptied, ids included, and its parent 9 keeps its eight.
  tvObj_TreeClearLists(10);
  EXPECT_EQ(ListCount(10), 0);
  EXPECT_EQ(ListId(10, 0), 0);
  EXPECT_EQ(ListCount(9), 8);
  // The root is a valid start here, unlike in the hit tests, and reaches both lists. A count of 1
  // afterwards shows that both were emptied.
  tvObj_TreeClearLists(0);
  tvObj_TreeAddToLists(0, 5);
  EXPECT_EQ(ListCount(9), 1);
  EXPECT_EQ(ListId(9, 0), 5);
  EXPECT_EQ(ListCount(10), 1);
}

}  // namespace
