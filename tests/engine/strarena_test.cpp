/*
 * Checks how a StringArena packs string copies into linked 64 KB chunks, when it starts a new
 * chunk, and when it gives a string a block of its own. The fixture's arena serves the tests of a
 * single arena, while the last test uses the engine's global array of arenas through an index.
 * Those globals outlive a test, so it frees them before it ends.
 */
#include "engine/strarena.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"

#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class StrArena : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvStrArena_InitEngine();
  }
  // Also runs on an arena that was never filled, as in the engine arena test.
  void TearDown() override { tvStrArena_Free(&arena); }
  StringArena arena{};
};

// A string takes its length plus a NUL. After 61,439 bytes, 61,440 are used and 4,096 left: 5,001
// do not fit, so the chunk is abandoned. With 4,097 left it stays current, and the string gets a
// block of 5,001 bytes rounded up to 5,008.
TEST_F(StrArena, ChunksAbandonedChunksAndSeparateBlocks) {
  enum Where { Current, NewChunk, Separate };
  struct Case {
    const char* name;
    size_t before;  // a first string of this many bytes, 0 for none
    size_t length;
    Where where;
    int32_t used, total, abandoned, chunks;
  } cases[] = {
      // The total counts every chunk and block but an arena's first chunk.
      {"fits an empty arena's first chunk", 0, 65533, Current, 65534, 0, 0, 1},
      {"one byte more goes to its own block", 0, 65534, Separate, 0, 65536, 0, 2},
      {"4,096 bytes free: the chunk is given up", 61439, 5000, NewChunk, 5001, 65536, 4096, 2},
      {"4,097 bytes free: the chunk stays", 61438, 5000, Separate, 61439, 5008, 0, 2},
      {"a string of 65,535 bytes never takes a chunk", 61439, 65535, Separate, 61440, 65536, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one arena, so its counters must return to zero first.
    tvStrArena_Free(&arena);
    if (c.before) {
      ASSERT_NE(tvStrArena_AddChars(&arena, std::string(c.before, 'b').c_str(), c.before), nullptr);
    }
    // Null when the case adds no first string; the arena then creates its first chunk during the
    // call below.
    StringArenaNode* head = arena.head;
    std::string text(c.length, 'x');
    char* copy = tvStrArena_AddChars(&arena, text.c_str(), c.length);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(strlen(copy), c.length);
    EXPECT_EQ(arena.used, c.used);
    EXPECT_EQ(arena.total, c.total);
    EXPECT_EQ(arena.abandoned, c.abandoned);
    EXPECT_EQ(arena.chunks, c.chunks);
    if (c.where == Separate) {
      if (head) {
        EXPECT_EQ(arena.head, head);  // the current chunk stays current
      }
      // A separate block is linked behind the head, so later strings keep filling the current
      // chunk.
      EXPECT_EQ(arena.head->next->data, copy);
    } else if (c.where == NewChunk) {
      EXPECT_EQ(arena.head->next, head);
      EXPECT_EQ(arena.head->data, copy);
    } else {
      EXPECT_EQ(arena.head->data, copy);
    }
  }
}

TEST_F(StrArena, CopiesLikeStrncpy) {
  const char text[] = "ab\0cdef";
  char* copy = tvStrArena_AddChars(&arena, text, 6);
  ASSERT_NE(copy, nullptr);
  // Copying stops at the NUL after "ab", and the rest of the 6 bytes plus the terminator are zero.
  EXPECT_EQ(std::string(copy, 7), std::string("ab\0\0\0\0\0", 7));
  EXPECT_EQ(arena.used, 7);
  char* whole = tvStrArena_AddString(&arena, "name.png");
  EXPECT_STREQ(whole, "name.png");
  // Strings are packed without alignment, directly after the previous terminator.
  EXPECT_EQ(whole, copy + 7);
  EXPECT_STREQ(tvStrArena_AddChars(&arena, nullptr, 3), "");
  EXPECT_EQ(tvStrArena_AddString(nullptr, "x"), nullptr);
}

TEST_F(StrArena, CopiesStayValidAsTheArenaGrows) {
  std::vector<std::pair<const char*, std::string>> kept;
  // Roughly 80 bytes each, 1.6 MB in all, which fills well over ten chunks. Contents are compared
  // only after the last add, so a copy that was moved or overwritten would show.
  for (int i = 0; i < 20000; ++i) {
    std::string s = "files/tex/cache/icons/item_" + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'z');
    kept.emplace_back(tvStrArena_AddString(&arena, s.c_str()), s);
  }
  EXPECT_GT(arena.chunks, 10);
  for (const auto& [copy, original] : kept) ASSERT_EQ(copy, original);
}

TEST_F(StrArena, EngineArenas) {
  // Bad indexes and empty or null text must return this very pointer, hence the pointer comparison
  // below.
  const char* empty = tvStrArena_EmptyText();
  struct Case {
    int32_t index;
    const char* text;
    bool stored;
  } cases[] = {{8, "x", false}, {-1, "x", false}, {0, "", false}, {0, nullptr, false}, {0, "name", true},
               {7, "last", true}};
  for (const auto& c : cases) {
    const char* copy = tvStrArena_AddToPool(c.index, c.text);
    if (c.stored) {
      EXPECT_NE(copy, c.text);
      EXPECT_STREQ(copy, c.text);
      EXPECT_EQ(tvEngineArenas[c.index].chunks, 1);
    } else {
      EXPECT_EQ(copy, empty) << c.index;
    }
  }
  // Adding to arenas 0 and 7 must not allocate anything in another one.
  EXPECT_EQ(tvEngineArenas[1].head, nullptr);
  tvStrArena_FreeAll();
  for (const auto& a : tvEngineArenas) {
    EXPECT_EQ(a.head, nullptr);
    EXPECT_EQ(a.total, 0);
    EXPECT_EQ(a.chunks, 0);
  }
  // After a free the next add starts a new first chunk.
  EXPECT_STREQ(tvStrArena_AddToPool(0, "again"), "again");
  EXPECT_EQ(tvEngineArenas[0].chunks, 1);
  EXPECT_EQ(tvEngineArenas[0].used, 6);
  tvStrArena_FreeAll();
}

}  // namespace
