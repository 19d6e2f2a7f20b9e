// Subsystems keep their pools' pointers: a memory shutdown must leave none of them pointing
// into freed memory, so the next start makes each pool afresh.
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/thread.h"
#include "gui/obj.h"
#include "render/mdlfile.h"

#include <gtest/gtest.h>

namespace {

TEST(PoolCache, ShutdownMakesEachSubsystemPoolAgain) {
  struct Case {
    const char* what;
    void (*make)();
  } cases[] = {
      {"string heap", [] { tvStr_CreateHeap(); }},
      {"tree", [] { tvObj_CreateTreePool(); }},
      {"mdl", [] { (void)tvMdl_Pool(); }},
  };
  tvThread_InitMain();
  tvSettings.mainPoolSize = 1024 * 1024;
  tvSettings.mainPoolHeaders = 256;
  tvSettings.modelPoolSize = 1024 * 1024;
  tvSettings.modelPoolHeaders = 256;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 2; ++round) {
      tvMem_Shutdown();
      tvMem_Init();
      int32_t before = tvMem_Totals().pools;  // the main pool
      c.make();
      EXPECT_EQ(tvMem_Totals().pools, before + 1) << "round " << round;
    }
  }
  tvStr_CreateHeap();
  tvObj_CreateTreePool();
  ASSERT_NE(tvStringHeap, nullptr);
  ASSERT_NE(tvObjTree.pool, nullptr);
  tvMem_Shutdown();
  EXPECT_EQ(tvStringHeap, nullptr);
  EXPECT_EQ(tvObjTree.pool, nullptr);
}

}  // namespace
