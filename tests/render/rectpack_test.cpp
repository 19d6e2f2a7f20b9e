/*
 * Checks a rectangle packer by allocating blocks, changing their state and comparing the corners
 * its records then hold. A test builds a packer with Make, reads one record through At or a whole
 * linked list through List, and leaves the last packer to TearDown. Allocation hands back a record
 * index or -1, and marking that record used or free is a separate step on which the area, fill and
 * victim checks depend. Free lists are compared as sets, so their order matters just where the
 * rebalance test picks its pair by position.
 */
#include "engine/frame.h"
#include "render/rectpack.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using Box = std::array<int, 4>;

class RectPack : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  void TearDown() override { tvRectPack_Destroy(p); }
  // Overwrites p without destroying what it held, so a test that makes several packers destroys
  // each one first.
  void Make(int w, int h, int capacity = 32) { p = tvRectPack_Create(capacity, 1, 0x4000 + 5, w, h); }
  // Corners, not sizes: x1 and y1 lie one past the block, so 10 x 10 at the origin reads {0, 0,
  // 10, 10}.
  Box At(int i) const { return {p->rects[i].x0, p->rects[i].y0, p->rects[i].x1, p->rects[i].y1}; }
  // Follows the next indices from the list's head until a negative one ends it. Two records with
  // equal corners would show up as one entry.
  std::set<Box> List(int list) const {
    std::set<Box> s;
    for (int i = p->head[list]; i >= 0; i = p->rects[i].next) s.insert(At(i));
    return s;
  }
  RectPacker* p = nullptr;
};

TEST_F(RectPack, BestFitSplitsTheRestIntoAtMostTwoPieces) {
  struct Case {
    const char* name;
    int pw, ph, w, h;
    std::set<Box> rest;
  } cases[] = {
      {"exact fit takes it whole", 64, 64, 64, 64, {}},
      {"wide: bottom under the block, right over the whole height", 100, 40, 10, 10,
       {{0, 10, 10, 40}, {10, 0, 100, 40}}},
      {"tall: right beside the block, bottom across the whole width", 40, 100, 10, 10,
       {{10, 0, 40, 10}, {0, 10, 40, 100}}},
      {"no room", 8, 8, 9, 1, {{0, 0, 8, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.pw, c.ph);
    int spares = p->spareCount;
    int i = tvRectPack_Alloc(p, c.w, c.h);
    std::set<Box> free = List(kRectFree);
    if (c.w <= c.pw && c.h <= c.ph) {
      ASSERT_GE(i, 0);
      EXPECT_EQ(At(i), (Box{0, 0, c.w, c.h}));
      // The block has not been marked used yet and may still be on the free list, so it is taken
      // out before the leftovers are compared.
      free.erase(At(i));
      // A split costs one spare record for each leftover piece: 10 x 10 out of 100 x 40 takes two,
      // an exact fit none.
      EXPECT_EQ(p->spareCount, spares - static_cast<int>(c.rest.size()));
    } else {
      EXPECT_EQ(i, -1);
    }
    EXPECT_EQ(free, c.rest);
    tvRectPack_Destroy(p);
    // TearDown destroys p as well, so a stale pointer here would be freed twice.
    p = nullptr;
  }
}

TEST_F(RectPack, PrefersTheClosestFitAndKeepsSparesForSplits) {
  Make(64, 64, 8);
  int a = tvRectPack_Alloc(p, 16, 64);  // leaves a 48 x 64 piece
  tvRectPack_SetRectState(p, a, kRectUsed);
  // 16 * 64 = 1024 of the page's 4096, counted once the block is marked used.
  EXPECT_FLOAT_EQ(p->fill, 0.25f);
  int b = tvRectPack_Alloc(p, 48, 8);  // the leftover fits exactly in width
  EXPECT_EQ(At(b), (Box{16, 0, 64, 8}));
  tvRectPack_SetRectState(p, b, kRectUsed);
  // 8 records: each split takes spares until three or fewer remain.
  int n = 0;
  while (tvRectPack_Alloc(p, 1, 1) >= 0 && n < 100) ++n;
  // The loop marks nothing used, so the same small block may be handed out again and again; the
  // bound of 100 ends it in that case.
  EXPECT_LE(p->spareCount, 3);
  EXPECT_EQ(p->spareLow, p->spareCount);
}

TEST_F(RectPack, FreedNeighboursMergeBack) {
  Make(64, 16);
  int a = tvRectPack_Alloc(p, 32, 16);
  tvRectPack_SetRectState(p, a, kRectUsed);
  int b = tvRectPack_Alloc(p, 32, 16);
  tvRectPack_SetRectState(p, b, kRectUsed);
  EXPECT_EQ(p->usedArea, 64 * 16);
  tvRectPack_SetRectState(p, b, kRectFree);
  tvRectPack_SetRectState(p, a, kRectFree);
  // Both halves are free by now; starting from a, the merge has to find b on its right and leave
  // one record for the whole page.
  tvRectPack_MergeFree(a, p);
  EXPECT_EQ(List(kRectFree), (std::set<Box>{{0, 0, 64, 16}}));
  EXPECT_EQ(p->usedArea, 0);
  // The protected rectangle is never grown.
  int c = tvRectPack_Alloc(p, 32, 16);
  tvRectPack_SetRectState(p, c, kRectUsed);
  tvRectPack_SetRectState(p, c, kRectFree);
  p->protectedRect = c;
  tvRectPack_MergeFree(c, p);
  // c and the other half are free neighbours again, as above, but protection keeps them two
  // records.
  EXPECT_EQ(List(kRectFree).size(), 2u);
}

TEST_F(RectPack, VictimIsTheLeastRecentlyUsedNotProtectedNorRecent) {
  Make(64, 64);
  int r[4];
  for (int& i : r) {
    i = tvRectPack_Alloc(p, 8, 8);
    tvRectPack_SetRectState(p, i, kRectUsed);
  }
  tvFrame.renderFrame = 10;
  tvRectPack_Touch(p, r[0]);
  tvFrame.renderFrame = 12;
  tvRectPack_Touch(p, r[1]);
  tvFrame.renderFrame = 20;
  tvRectPack_Touch(p, r[2]);  // previous frame
  tvFrame.renderFrame = 21;
  tvRectPack_Touch(p, r[3]);  // this frame
  // Fixes r[0] as the oldest, so that protection alone can be the reason it is passed over in the
  // next check.
  p->rects[r[0]].stamp = 10;
  p->protectedRect = r[0];
  EXPECT_EQ(tvRectPack_PickVictim(p), r[1]);
  p->protectedRect = kRectNoProtect;
  EXPECT_EQ(tvRectPack_PickVictim(p), r[0]);
  tvRectPack_SetRectState(p, r[0], kRectFree);
  tvRectPack_SetRectState(p, r[1], kRectFree);
  // What is left in use was touched in frames 20 and 21; with the current frame at 21 both are too
  // recent, so there is no victim.
  EXPECT_EQ(tvRectPack_PickVictim(p), -1);
}

// Two free rectangles in an L: the pair is re-cut when that makes the squarer of the two
// squarer; either way they still cover the same area.
TEST_F(RectPack, RebalanceRecutsLShapedFreePairs) {
  struct Case {
    const char* name;
    Box q, r;  // q first in the free list
    int rPage;
    // In the first case a 4 x 1 and an 8 x 3 piece become 4 x 4 and 4 x 3: 28 units of area before
    // and after.
    Box wantQ, wantR;
  } cases[] = {
      {"r below, right edges equal, r wider", {4, 0, 8, 1}, {0, 1, 8, 4}, 0, {4, 0, 8, 4}, {0, 1, 4, 4}},
      {"r below, left edges equal, r wider", {0, 0, 4, 1}, {0, 1, 8, 4}, 0, {0, 0, 4, 4}, {4, 1, 8, 4}},
      // Re-cut once, then the reverse pair would make it worse again: it stays.
      {"r right, bottoms equal, r taller", {0, 4, 1, 8}, {1, 0, 4, 8}, 0, {0, 4, 4, 8}, {1, 0, 4, 4}},
      {"r right, tops equal, r taller", {0, 0, 1, 4}, {1, 0, 4, 8}, 0, {0, 0, 4, 4}, {1, 4, 4, 8}},
      {"no squarer cut", {4, 0, 8, 4}, {0, 4, 8, 6}, 0, {4, 0, 8, 4}, {0, 4, 8, 6}},
      {"other page", {4, 0, 8, 1}, {0, 1, 8, 4}, 1, {4, 0, 8, 1}, {0, 1, 8, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(8, 8);
    // One allocation leaves exactly two free records besides the used one.
    tvRectPack_SetRectState(p, tvRectPack_Alloc(p, 1, 1), kRectUsed);
    // The free list's order decides which record plays q, so the pair is taken from the head and
    // its successor.
    const int qi = p->head[kRectFree];
    ASSERT_GE(qi, 0);
    const int ri = p->rects[qi].next;
    ASSERT_GE(ri, 0);
    ASSERT_EQ(p->rects[ri].next, -1);
    auto set = [&](int i, const Box& b) {
      p->rects[i].x0 = static_cast<int16_t>(b[0]), p->rects[i].y0 = static_cast<int16_t>(b[1]);
      p->rects[i].x1 = static_cast<int16_t>(b[2]), p->rects[i].y1 = static_cast<int16_t>(b[3]);
    };
    set(qi, c.q);
    set(ri, c.r);
    // With the same corners as the first case, a different page alone must stop the re-cut.
    p->rects[ri].page = static_cast<uint8_t>(c.rPage);
    tvRectPack_Rebalance(p);
    EXPECT_EQ(At(qi), c.wantQ);
    EXPECT_EQ(At(ri), c.wantR);
    tvRectPack_Destroy(p);
    p = nullptr;
  }
}

// A taller page keeps every rectangle where it was; its new rows are free room that joins a
// full-width free strip above them, and a reset covers the taller page.
TEST_F(RectPack, GrowingAPageKeepsRectanglesAndAddsRoomBelow) {
  Make(64, 16);
  int a = tvRectPack_Alloc(p, 64, 10);
  ASSERT_GE(a, 0);
  tvRectPack_SetRectState(p, a, kRectUsed);
  // Just 6 of the 16 rows are still free.
  EXPECT_EQ(tvRectPack_Alloc(p, 20, 20), -1);
  EXPECT_FALSE(tvRectPack_GrowPage(p, 0, 16));  // not taller
  EXPECT_FALSE(tvRectPack_GrowPage(p, 1, 32));  // no such page
  ASSERT_TRUE(tvRectPack_GrowPage(p, 0, 32));
  EXPECT_EQ(At(a), (Box{0, 0, 64, 10}));
  // The strip left over in rows 10 to 16 and the new rows 16 to 32 come out as one record.
  EXPECT_EQ(List(kRectFree), (std::set<Box>{{0, 10, 64, 32}}));
  EXPECT_EQ(p->totalArea, 64 * 32);
  EXPECT_FLOAT_EQ(p->fill, 640.0f / (64 * 32));
  int b = tvRectPack_Alloc(p, 20, 20);
  ASSERT_GE(b, 0);
  EXPECT_EQ(At(b), (Box{0, 10, 20, 30}));
  tvRectPack_Reset(p);
  EXPECT_EQ(List(kRectFree), (std::set<Box>{{0, 0, 64, 32}}));
}

TEST_F(RectPack, BadSizesAreRefused) {
  EXPECT_EQ(tvRectPack_Create(4, 1, 0, 64, 64), nullptr);
  EXPECT_EQ(tvRectPack_Create(64, 1, 0, 0, 64), nullptr);
  // Corners are stored as 16-bit signed values, which end at 32767.
  EXPECT_EQ(tvRectPack_Create(64, 1, 0, 40000, 64), nullptr);
  Make(16, 16);
  EXPECT_EQ(tvRectPack_Alloc(p, 0, 4), -1);
  // These calls have no result to compare: the test passes if indices outside the 32 records are
  // ignored without a crash.
  tvRectPack_SetRectState(p, -1, kRectUsed);
  tvRectPack_SetRectState(p, 999, kRectUsed);
  tvRectPack_Touch(p, 999);
}

}  // namespace
