// A memory restart frees the model pool with every other: the model service and the node
// table forget it, and the next use builds them in fresh pools. A program of its own: the
// restart takes the whole engine's memory with it.
#include "engine/mem.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

namespace rendertest {
namespace {

TEST(MdlPoolRestart, AMemoryRestartForgetsTheModelPoolAndItsNodeTable) {
  testkit::InitEngineServices(8u << 20);
  tvModel_InitTables();
  tvModel_AllocScratch();
  const int32_t node = tvModel_AllocNode();
  ASSERT_GE(node, 0);
  ASSERT_NE(tvModel_Node(node), nullptr);
  EXPECT_EQ(tvMem_Totals().pools, 2);  // main and "mdl"

  tvMem_Shutdown();
  EXPECT_EQ(tvModel_HighWater(), 0);
  EXPECT_EQ(tvModel_Node(node), nullptr) << "no record in freed memory";
  EXPECT_EQ(tvModel_Scratch(0), nullptr);

  testkit::InitEngineServices(8u << 20);
  EXPECT_EQ(tvMem_Totals().pools, 1);
  tvModel_InitTables();
  EXPECT_EQ(tvMem_Totals().pools, 2) << "a fresh model pool";
  EXPECT_GT(tvModel_HighWater(), 0);
  EXPECT_EQ(tvMem_CheckPool(tvMdl_Pool()), nullptr);
  EXPECT_GE(tvModel_AllocNode(), 0);
  tvMem_Shutdown();
}

}  // namespace
}  // namespace rendertest
