#include "engine/globals.h"

#include "engine/handler.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

float AsFloat(int32_t w) {
  float f;
  memcpy(&f, &w, 4);
  return f;
}

// Block of handler 7: word 0 a counter, word 1 "no selection" (-1), word 2 a speed of
// 0.25, then an array of four 12-byte rows whose first row is the template.
void PanelDefaults(int32_t* b) {
  b[1] = -1;
  float speed = 0.25f;
  memcpy(&b[2], &speed, 4);
  b[4] = 3106;  // template row: an element id, -1, 0
  b[5] = -1;
}
constexpr StateCopy kPanelRows[] = {{16, 12, 4}};

void ListDefaults(int32_t* b) { b[0] = 1; }

const HandlerDecl kDecls[] = {
    {7, nullptr, nullptr, 64, PanelDefaults, kPanelRows, 1},
    {9, nullptr, nullptr, 8, ListDefaults},
    {11, nullptr, nullptr, 32, nullptr},
};

class GlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvHandler_SetCatalogue(kDecls, 3);
    tvHandler_InstallTables();
  }
  int32_t* Block(int32_t id) { return tvStateTable->blocks[id]; }
};

TEST_F(GlobalsTest, ResetRestoresDefaultsAndCarriesTemplateIntoEveryRow) {
  tvGlobals_Reset();
  int32_t* p = Block(7);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], -1);
  EXPECT_EQ(AsFloat(p[2]), 0.25f);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(p[4 + row * 3], 3106);
    EXPECT_EQ(p[5 + row * 3], -1);
    EXPECT_EQ(p[6 + row * 3], 0);
  }
  EXPECT_EQ(Block(9)[0], 1);
  EXPECT_EQ(Block(11)[7], 0);
}

TEST_F(GlobalsTest, ResetUndoesHandlerChangesAndOnlyTouchesTheRegion) {
  static int32_t outside = 0;
  tvGlobals_Reset();
  outside = 77;
  Block(7)[0] = 5;
  Block(7)[1] = 12;
  Block(7)[13] = 99;  // last row's id
  Block(11)[3] = -8;
  tvGlobals_Reset();
  EXPECT_EQ(Block(7)[0], 0);
  EXPECT_EQ(Block(7)[1], -1);
  EXPECT_EQ(Block(7)[13], 3106);
  EXPECT_EQ(Block(11)[3], 0);
  EXPECT_EQ(outside, 77);
}

TEST_F(GlobalsTest, ProgramZeroesOnlyWhatCopiesDoNotWrite) {
  const ResetProgram& p = tvGlobals_Program();
  uint64_t zeroed = 0, copied = 0;
  for (const auto& z : p.zeros) zeroed += z.bytes;
  for (const auto& c : p.copies) copied += c.bytes;
  // Every byte of the region is written exactly once by the zero and copy lists.
  EXPECT_EQ(zeroed + copied, p.regionBytes);
  EXPECT_EQ(copied, 36u);            // three rows of 12 bytes
  EXPECT_EQ(p.copies.size(), 2u);    // doubling: one row, then two
  EXPECT_EQ(p.stores.size(), 5u);    // -1, 0.25, the template's two words, list word
}

TEST_F(GlobalsTest, ZeroListClearsAndCopyListReplicatesTheTemplate) {
  tvGlobals_Reset();
  int32_t* p = Block(7);
  p[0] = 9;
  p[13] = 77;  // the last row: written by the copies only
  tvGlobals_ZeroList();
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[4], 0);  // the template too: the stores write it
  EXPECT_EQ(p[13], 77);
  p[4] = 55;
  tvGlobals_CopyList();
  for (int row = 1; row < 4; ++row) EXPECT_EQ(p[4 + row * 3], 55) << row;
}

TEST_F(GlobalsTest, ImageEqualsTheProgramRunOnTheRegion) {
  uint8_t* region = tvHandler_StateRegion();
  uint32_t n = tvHandler_StateRegionBytes();
  memset(region, 0x5A, n);
  tvGlobals_RunProgram();
  std::vector<uint8_t> byProgram(region, region + n);
  memset(region, 0x33, n);
  tvGlobals_SetDefaults();
  EXPECT_EQ(std::vector<uint8_t>(region, region + n), byProgram);
}

// Every byte of every default reaches the image, wherever it lies against a copied
// range: before it, inside its last word, just past it, in the template.
struct DefaultAt {
  uint32_t byte, width;
  uint32_t value;
};
DefaultAt g_default;

void OneDefault(int32_t* block) { memcpy(reinterpret_cast<uint8_t*>(block) + g_default.byte, &g_default.value, g_default.width); }

TEST(GlobalsImage, EveryDefaultByteAroundACopysEndSurvives) {
  testkit::InitEngineServices();
  constexpr uint32_t kBlock = 64;
  const StateCopy templates[] = {{0, 6, 3}, {4, 10, 2}, {16, 12, 3}, {8, 16, 3}, {1, 5, 5}};
  const DefaultAt values[] = {{0, 1, 48}, {0, 2, 48}, {0, 2, 0x0201}, {0, 4, 0x04030201}, {0, 4, 0xFFFFFFFFu}};
  for (const StateCopy& t : templates) {
    uint32_t end = t.templateOffset + t.recordBytes * t.count;
    for (const DefaultAt& v : values) {
      uint32_t from = end >= 6 ? end - 6 : 0;
      for (uint32_t at = from; at <= end + 6 && at + v.width <= kBlock; ++at) {
        SCOPED_TRACE("template at " + std::to_string(t.templateOffset) + " of " + std::to_string(t.count) + "x" +
                     std::to_string(t.recordBytes) + ", " + std::to_string(v.width) + "-byte default " +
                     std::to_string(v.value) + " at byte " + std::to_string(at));
        g_default = DefaultAt{at, v.width, v.value};
        // What the block must read: the defaults, then the template over every record.
        uint8_t expected[kBlock] = {};
        OneDefault(reinterpret_cast<int32_t*>(expected));
        for (uint32_t r = 1; r < t.count; ++r)
          memcpy(expected + t.templateOffset + r * t.recordBytes, expected + t.templateOffset, t.recordBytes);

        const StateCopy copies[] = {t};
        const HandlerDecl decls[] = {{3, nullptr, nullptr, kBlock, OneDefault, copies, 1}};
        tvHandler_RemoveTables();
        tvHandler_SetCatalogue(decls, 1);
        tvHandler_InstallTables();
        auto* block = reinterpret_cast<uint8_t*>(tvStateTable->blocks[3]);
        memset(tvHandler_StateRegion(), 0x5A, tvHandler_StateRegionBytes());
        tvGlobals_SetDefaults();
        ASSERT_EQ(std::vector<uint8_t>(block, block + kBlock), std::vector<uint8_t>(expected, expected + kBlock));
        memset(tvHandler_StateRegion(), 0x5A, tvHandler_StateRegionBytes());
        tvGlobals_RunProgram();
        ASSERT_EQ(std::vector<uint8_t>(block, block + kBlock), std::vector<uint8_t>(expected, expected + kBlock));
      }
    }
  }
  tvHandler_RemoveTables();
}

// Blocks whose defaults leave zero gaps of every length around the reset's chunk and gap
// sizes, up to the region's last byte: the image must equal the program's run on them.
struct GapLayout {
  std::vector<std::pair<uint32_t, int32_t>> words;  // byte offset and value
};

void GapDefaults(int32_t* block, int32_t, const void* data) {
  for (const auto& [at, v] : static_cast<const GapLayout*>(data)->words) memcpy(reinterpret_cast<uint8_t*>(block) + at, &v, 4);
}

TEST(GlobalsImage, ZeroGapsOfEveryLengthUpToTheRegionsEnd) {
  testkit::InitEngineServices();
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const uint32_t gaps[] = {0, 1, 3, 4, 5, 31, 32, 33, 63, 64, 65, 95, 96, 97, 200};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int32_t blocks = 1 + static_cast<int32_t>(next(6));
    std::vector<GapLayout> layouts(static_cast<size_t>(blocks));
    std::vector<StateCopy> copies(static_cast<size_t>(blocks));
    std::vector<HandlerDecl> decls;
    for (int32_t b = 0; b < blocks; ++b) {
      GapLayout& l = layouts[static_cast<size_t>(b)];
      uint32_t at = next(3) * 4;
      const uint32_t bytes = 4 + next(400) * 4;
      while (at + 4 <= bytes) {
        l.words.emplace_back(at, static_cast<int32_t>(next(0xFFFFFFu) + 1) << (8 * next(2)));
        at += 4 + gaps[next(std::size(gaps))] / 4 * 4;
      }
      copies[static_cast<size_t>(b)] = StateCopy{0, 8, bytes >= 16 ? 2u : 0u};
      decls.push_back(HandlerDecl{b + 1, nullptr, nullptr, bytes, nullptr, &copies[static_cast<size_t>(b)],
                                  bytes >= 16 && next(2) ? 1 : 0, GapDefaults, &l});
    }
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls.data(), blocks);
    tvHandler_InstallTables();
    uint8_t* region = tvHandler_StateRegion();
    const uint32_t n = tvHandler_StateRegionBytes();
    memset(region, 0x5A, n);
    tvGlobals_RunProgram();
    const std::vector<uint8_t> byProgram(region, region + n);
    for (uint8_t fill : {0x33, 0x00, 0xFF}) {
      memset(region, fill, n);
      tvGlobals_SetDefaults();
      ASSERT_EQ(std::vector<uint8_t>(region, region + n), byProgram) << "over bytes " << int{fill};
    }
  }
  tvHandler_RemoveTables();
}

const StateCopy kTooLong[] = {{0, 12, 4}};
const HandlerDecl kBadDecls[] = {{5, nullptr, nullptr, 40, nullptr, kTooLong, 1}};

TEST(GlobalsBadDecl, TemplateArrayPastItsBlockIsRefused) {
  testkit::InitEngineServices();
  testkit::LogCapture log;
  tvHandler_SetCatalogue(kBadDecls, 1);
  tvHandler_InstallTables();
  EXPECT_TRUE(log.Contains("bad template array in the state block of 5"));
  EXPECT_TRUE(tvGlobals_Program().copies.empty());
}

}  // namespace
