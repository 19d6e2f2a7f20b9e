#include "gui/obj.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// 0 root
//   1 node (class 0, a 16-byte state block)
//     2 text   3 image   4 node
//   5 node
//     6 touch area
//   7 transform
//     8 node (hidden)
constexpr int32_t kAuthored = 9;
constexpr int32_t kSlots = 10;
const int32_t kClassSizes[] = {16};

ObjectStateTable g_states;

std::vector<int32_t> Children(int32_t id) {
  std::vector<int32_t> out;
  for (int32_t c = tvGui_Object(id)->firstChild; c != -1; c = tvGui_Object(c)->nextSibling) out.push_back(c);
  return out;
}

std::vector<int32_t> TypeList(int32_t type) {
  std::vector<int32_t> out;
  tvObj_ForEachOfType(type, [](int32_t id, void* user) { static_cast<std::vector<int32_t>*>(user)->push_back(id); },
                      &out);
  return out;
}

int32_t UsedSlots() {
  int32_t n = 0;
  for (int32_t id = kAuthored; id < kAuthored + kSlots; ++id) n += tvObj_Exists(id) == 2;
  return n;
}

class ObjTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(kSlots); }
  void TearDown() override {
    tvObj_FreeAllInstances();
    tvGui_SetStateTable(nullptr);
  }

  void Load(int32_t slots) {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(4, 1);
    d.Add(3, 1);
    d.Add(1, 1);
    d.Add(1, 0);
    d.Add(5, 5);
    d.Add(2, 0);
    d.Add(1, 7);
    d.Record(1)[2] = 0;  // class code 0
    d.Record(1)[3] = 0;
    d.Record(8)[41] = 0;
    d.SetInstanceSlots(slots);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    memset(&g_states, 0, sizeof g_states);
    tvStateTable = &g_states;
    tvGui_SetStateTable(&g_states);
    g_states.blocks[1] = sourceState_;
    g_states.bytes[1] = sizeof sourceState_;
    for (int i = 0; i < 4; ++i) sourceState_[i] = 100 + i;
    tvObj_CreateTreePool();
    tvObj_SetClassSizes(kClassSizes, 1);
    tvObj_PropagateShown(0, 1, 0);
    tvObj_BuildTypeLists();
  }

  int32_t sourceState_[4] = {};
};

TEST_F(ObjTreeTest, ExistsAndNew) {
  struct Case {
    int32_t id;
    int32_t expected;
  } cases[] = {{-1, 0}, {0, 1}, {8, 1}, {kAuthored, 0}, {kAuthored + kSlots - 1, 0}, {kAuthored + kSlots, 0}};
  for (const auto& c : cases) EXPECT_EQ(tvObj_Exists(c.id), c.expected) << c.id;

  int32_t id = tvObj_New(4, 5);
  ASSERT_GE(id, kAuthored);
  EXPECT_EQ(tvObj_Exists(id), 2);
  GuiObject* o = tvGui_Object(id);
  EXPECT_EQ(o->type, 4);
  EXPECT_EQ(o->classCode, -1);
  EXPECT_EQ(o->source, 0);
  EXPECT_EQ(o->shown, 1);
  EXPECT_EQ(o->flags & (kObjVisual | kObjSubtreeVisual), kObjVisual | kObjSubtreeVisual);
  EXPECT_EQ(o->flags & kObjChanged, kObjChanged);  // a new text element is due for drawing
  EXPECT_TRUE(tvGui_Object(5)->flags & kObjSubtreeVisual);
  EXPECT_TRUE(tvGui_Object(0)->flags & kObjSubtreeVisual);
  EXPECT_EQ(Children(5), (std::vector<int32_t>{6, id}));
  EXPECT_EQ(TypeList(4).front(), id);  // instances go to the head of their type list
  EXPECT_EQ(g_states.blocks[id], nullptr);

  // Under a hidden parent the new object is visible but not shown; under a transform it
  // takes the transform as its frame.
  int32_t hidden = tvObj_New(3, 8);
  EXPECT_EQ(tvGui_Object(hidden)->visible, 1);
  EXPECT_EQ(tvGui_Object(hidden)->shown, 0);
  EXPECT_EQ(tvGui_Object(hidden)->frameLink, 7);
  int32_t nested = tvObj_New(2, 7);
  EXPECT_EQ(tvGui_Object(nested)->sameTypeLink, 7);
  EXPECT_FLOAT_EQ(reinterpret_cast<float*>(tvGui_Object(nested))[17], 1.0f);  // scale x at +68

  // Refused: bad parent, bad type. Nothing is created.
  int32_t before = UsedSlots();
  EXPECT_EQ(tvObj_New(4, 99), 0);
  EXPECT_EQ(tvObj_New(4, kAuthored + kSlots - 1), 0);  // an empty slot is no parent
  EXPECT_EQ(tvObj_New(21, 5), 0);
  EXPECT_EQ(tvObj_New(0, 5), 0);
  EXPECT_EQ(UsedSlots(), before);
}

TEST_F(ObjTreeTest, SlotsRoundRobinAndExhaustion) {
  Load(4);
  std::vector<int32_t> got;
  for (int i = 0; i < 4; ++i) got.push_back(tvObj_New(1, 5));
  // The cursor moves before each search, so the first search starts at the second slot.
  EXPECT_EQ(got, (std::vector<int32_t>{kAuthored + 1, kAuthored + 2, kAuthored + 3, kAuthored + 0}));
  std::vector<int32_t> children = Children(5);
  EXPECT_EQ(tvObj_New(1, 5), -1);
  EXPECT_EQ(tvObj_CloneUnder(6, 5, 1), -1);
  EXPECT_EQ(Children(5), children);  // the tree is unchanged
  tvObj_Delete(kAuthored + 2);
  EXPECT_EQ(tvObj_Exists(kAuthored + 2), 0);
  EXPECT_EQ(tvObj_New(1, 0), kAuthored + 2);  // a freed id is handed out again at once

  Load(0);
  EXPECT_EQ(tvObj_New(1, 5), -1);
}

TEST_F(ObjTreeTest, CloneCopiesSubtreeWithOwnState) {
  int32_t copy = tvObj_CloneUnder(1, 5, 2);
  ASSERT_GE(copy, kAuthored);
  EXPECT_EQ(UsedSlots(), 8);
  std::vector<int32_t> under5 = Children(5);
  ASSERT_EQ(under5.size(), 3u);
  EXPECT_EQ(under5[1], copy);
  for (int32_t c : {under5[1], under5[2]}) {
    const GuiObject* o = tvGui_Object(c);
    EXPECT_EQ(o->source, 1);
    EXPECT_EQ(o->parent, 5);
    std::vector<int32_t> kids = Children(c);
    ASSERT_EQ(kids.size(), 3u);
    const int32_t sources[] = {2, 3, 4};
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(tvGui_Object(kids[k])->source, sources[k]);
      EXPECT_EQ(tvGui_Object(kids[k])->type, tvGui_Object(sources[k])->type);
    }
    int16_t cache;
    memcpy(&cache, reinterpret_cast<uint8_t*>(tvGui_Object(kids[0])) + 56, 2);
    EXPECT_EQ(cache, -1);  // a copied text element has no render-cache entry yet
    ASSERT_NE(g_states.blocks[c], nullptr);
    EXPECT_NE(g_states.blocks[c], sourceState_);
    EXPECT_EQ(memcmp(g_states.blocks[c], sourceState_, 16), 0);
  }
  // The copies' own state blocks change apart from the source's.
  g_states.blocks[under5[1]][0] = 7;
  EXPECT_EQ(sourceState_[0], 100);
  EXPECT_EQ(tvGui_Object(1)->firstChild, 2);
  EXPECT_EQ(Children(1), (std::vector<int32_t>{2, 3, 4}));
}

// A copy works out only its own subtree's flags and its parent's: every object must still
// hold what a walk of the whole tree gives, up to the root.
TEST_F(ObjTreeTest, CloneLeavesTheFlagsAWholeWalkGives) {
  const int32_t objects = kAuthored + kSlots;
  auto flags = [&] {
    std::vector<int> out;
    for (int32_t id = 0; id < objects; ++id) out.push_back(tvObj_Exists(id) ? tvGui_Object(id)->flags : -1);
    return out;
  };
  tvObj_UpdateVisualFlags(0);
  // The touch area's node goes under the transform, whose subtree had no touch area;
  // the text node's copies go under it as the last children.
  ASSERT_GE(tvObj_CloneUnder(5, 7, 1), kAuthored);
  ASSERT_GE(tvObj_CloneUnder(1, 5, 1), kAuthored);
  const std::vector<int> incremental = flags();
  tvObj_UpdateVisualFlags(0);
  EXPECT_EQ(incremental, flags());
  EXPECT_NE(tvGui_Object(7)->flags & kObjSubtreeTouch, 0);
  EXPECT_EQ(Children(5).size(), 2u);
}

// Without the game's class sizes a copy's block is as large as its source's, so that
// the copies made in the meantime (effect actors) have their words.
TEST_F(ObjTreeTest, WithoutClassSizesACopyTakesItsSourcesBlockSize) {
  tvObj_SetClassSizes(nullptr, 0);
  int32_t copy = tvObj_CloneUnder(1, 5, 1);
  tvObj_SetClassSizes(kClassSizes, 1);
  ASSERT_GE(copy, kAuthored);
  ASSERT_NE(g_states.blocks[copy], nullptr);
  EXPECT_EQ(g_states.bytes[copy], sizeof sourceState_);
  EXPECT_EQ(memcmp(g_states.blocks[copy], sourceState_, sizeof sourceState_), 0);
  // Objects without a block or a class still get none.
  for (int32_t c : Children(copy)) EXPECT_EQ(g_states.blocks[c], nullptr) << c;
}

TEST_F(ObjTreeTest, CloneRefusalsAndPartialCopies) {
  struct Case {
    const char* what;
    int32_t source, parent, count, expected;
  } cases[] = {
      {"count 0", 1, 5, 0, -1},
      {"under itself", 1, 1, 1, -1},
      {"under its own child", 1, 2, 1, -1},
      {"a transform under its own child", 7, 8, 1, -1},
      {"source is the root", 0, 5, 1, 0},
      {"absent source", kAuthored, 5, 1, 0},
      {"absent parent", 1, 99, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tvObj_CloneUnder(c.source, c.parent, c.count), c.expected);
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(Children(1), (std::vector<int32_t>{2, 3, 4}));
  }
  // Ten slots hold two whole copies of four objects and a third with its first child.
  int32_t first = tvObj_CloneUnder(1, 5, 3);
  EXPECT_GE(first, kAuthored);
  EXPECT_EQ(UsedSlots(), kSlots);
  std::vector<int32_t> under5 = Children(5);
  ASSERT_EQ(under5.size(), 4u);
  EXPECT_EQ(Children(under5[3]).size(), 1u);
  EXPECT_EQ(tvObj_CloneUnder(1, 5, 1), -1);
}

TEST_F(ObjTreeTest, ReparentModes) {
  int32_t x = 6;  // the touch area moves in from node 5
  struct Case {
    const char* what;
    int32_t id, parent, mode, reference;
    std::vector<int32_t> children1;
  } cases[] = {
      {"mode 0 appends", 2, 1, 0, -1, {3, 4, 2}},
      {"mode 1 puts first", 4, 1, 1, -1, {4, 2, 3}},
      {"mode 2 before a later child", 4, 1, 2, 3, {2, 4, 3}},
      {"mode 2 before the first child appends", 3, 1, 2, 2, {2, 4, 3}},
      {"mode 2 with a stranger appends", 2, 1, 2, 6, {3, 4, 2}},
      {"mode 3 after a child", 2, 1, 3, 3, {3, 2, 4}},
      {"mode 3 after the last child", 2, 1, 3, 4, {3, 4, 2}},
      {"mode 3 with a stranger appends", 2, 1, 3, 99, {3, 4, 2}},
      {"from another parent, first", x, 1, 1, -1, {6, 2, 3, 4}},
      {"under its own descendant: nothing", 1, 4, 0, -1, {2, 3, 4}},
      {"under itself: nothing", 1, 1, 0, -1, {2, 3, 4}},
      {"the root never moves", 0, 4, 0, -1, {2, 3, 4}},
      {"mode 4 is refused", 2, 1, 4, -1, {2, 3, 4}},
      {"mode -1 is refused", 2, 1, -1, -1, {2, 3, 4}},
      {"absent parent is refused", 2, 99, 0, -1, {2, 3, 4}},
      {"absent id is refused", kAuthored, 1, 0, -1, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kSlots);
    tvObj_Reparent(c.id, c.parent, c.mode, c.reference);
    EXPECT_EQ(Children(1), c.children1);
    for (int32_t k : Children(1)) EXPECT_EQ(tvGui_Object(k)->parent, 1);
  }
  // A moved touch area carries its flags to its new ancestors and takes its new shown state.
  Load(kSlots);
  tvObj_Reparent(6, 8, 0, -1);
  EXPECT_TRUE(Children(5).empty());
  EXPECT_EQ(tvGui_Object(6)->shown, 0);
  EXPECT_EQ(tvGui_Object(6)->frameLink, 7);
  EXPECT_TRUE(tvGui_Object(8)->flags & kObjSubtreeTouch);
  EXPECT_TRUE(tvGui_Object(7)->flags & kObjSubtreeTouch);
  EXPECT_FALSE(tvGui_Object(5)->flags & kObjSubtreeTouch);
}

TEST_F(ObjTreeTest, DeleteFreesInstancesOnly) {
  int32_t a = tvObj_New(1, 1);
  int32_t b = tvObj_CloneUnder(2, 1, 1);
  int32_t inner = tvObj_New(3, a);
  tvFrame.pickedObject = inner;
  ASSERT_EQ(UsedSlots(), 3);
  struct Case {
    const char* what;
    int32_t id;
    int32_t used;
  } cases[] = {
      {"the root", 0, 3}, {"negative", -5, 3}, {"empty slot", kAuthored + kSlots - 1, 3},
      {"out of range", 500, 3}, {"authored parent of instances", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tvObj_Delete(c.id);
    EXPECT_EQ(UsedSlots(), c.used);
  }
  EXPECT_EQ(Children(1), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(tvObj_Exists(b), 0);
  EXPECT_EQ(tvFrame.pickedObject, 0);
  EXPECT_EQ(TypeList(3), (std::vector<int32_t>{3}));
  EXPECT_EQ(TypeList(4), (std::vector<int32_t>{2}));
  EXPECT_EQ(g_states.blocks[a], nullptr);

  // Deleting a copy frees its subtree and unlinks it from the type lists.
  int32_t copy = tvObj_CloneUnder(1, 5, 1);
  EXPECT_EQ(UsedSlots(), 4);
  tvObj_Delete(copy);
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(Children(5), (std::vector<int32_t>{6}));
  EXPECT_EQ(TypeList(1), (std::vector<int32_t>{0, 1, 4, 5, 8}));
}

TEST_F(ObjTreeTest, FreeAllInstancesAndLogLines) {
  tvObj_CloneUnder(1, 5, 2);
  tvObj_New(2, 7);
  tvObj_FreeAllInstances();
  EXPECT_EQ(UsedSlots(), 0);
  EXPECT_EQ(Children(5), (std::vector<int32_t>{6}));
  EXPECT_EQ(Children(7), (std::vector<int32_t>{8}));
  EXPECT_EQ(TypeList(2), (std::vector<int32_t>{7}));

  testkit::LogCapture log;
  tvObj_Unparent(0);
  EXPECT_TRUE(log.Contains("Cannont unparent head node, stupid"));
  EXPECT_EQ(tvGui_Object(0)->parent, -1);
}

TEST_F(ObjTreeTest, BuildDerivedData) {
  struct Case {
    int32_t id;
    int32_t frame, sameType;
    uint8_t flags;  // visual and touch bits
  } cases[] = {
      {0, -1, -1, kObjSubtreeVisual | kObjSubtreeTouch},
      {1, -1, 0, kObjSubtreeVisual},
      {2, -1, -1, kObjVisual | kObjSubtreeVisual},
      {4, -1, 1, 0},
      {5, -1, 0, kObjSubtreeTouch},
      {8, 7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const GuiObject* o = tvGui_Object(c.id);
    EXPECT_EQ(o->frameLink, c.frame);
    EXPECT_EQ(o->sameTypeLink, c.sameType);
    EXPECT_EQ(o->flags & (kObjVisual | kObjSubtreeVisual | kObjSubtreeTouch), c.flags);
  }
  EXPECT_EQ(TypeList(1), (std::vector<int32_t>{0, 1, 4, 5, 8}));
  EXPECT_EQ(tvGui_Object(8)->shown, 0);
  EXPECT_EQ(tvGui_Object(7)->shown, 1);
}

}  // namespace
