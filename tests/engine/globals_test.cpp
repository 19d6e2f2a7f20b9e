#include "engine/globals.h"

#include "engine/handler.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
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
