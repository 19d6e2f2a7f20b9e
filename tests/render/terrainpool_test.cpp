// A memory restart frees the terrain pool with every other: the terrain forgets its
// caches and cells, and the next use makes them in a fresh pool. A program of its own:
// the restart takes the whole engine's memory with it.
#include "engine/mem.h"
#include "render/terrain.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

namespace rendertest {
namespace {

TEST(TerrainPoolRestart, AMemoryRestartForgetsTheCachesAndCells) {
  testkit::InitEngineServices(8u << 20);
  ASSERT_TRUE(tvGrass_AllocCells());
  tvTerrain_UpdateScatter(0, 0, 0);
  ASSERT_NE(tvTerrain_ScatterTile(0, 0), nullptr);
  EXPECT_EQ(tvMem_Totals().pools, 2);  // main and "ter"

  tvMem_Shutdown();
  EXPECT_EQ(tvTerrain_ScatterTile(0, 0), nullptr) << "nothing read from freed memory";
  EXPECT_EQ(tvGrass_Cell(0, 0), nullptr);
  EXPECT_FALSE(tvTerrain.nearGrassOn);

  testkit::InitEngineServices(8u << 20);
  ASSERT_TRUE(tvGrass_AllocCells()) << "a fresh pool";
  EXPECT_EQ(tvMem_Totals().pools, 2);
  tvTerrain_Free();
  EXPECT_EQ(tvMem_Totals().pools, 1);
  tvMem_Shutdown();
}

}  // namespace
}  // namespace rendertest
