/*
 * Checks three engine helpers by what their callers see: the random seed follows the platform
 * clock, raw allocation reads its size through a pointer, and shader text comes from the bundle as
 * an engine memory block. The shader test alone needs the engine services and a sandbox folder.
 */
#include "engine/sys.h"

#include "engine/mem.h"
#include "engine/random.h"
#include "HOST/clock.h"
#include "engine/plat.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

TEST(SysShims, SeedRandomSeedsTheEngineGeneratorFromThePlatformClock) {
  // The clock has to stand still, since it is read here and again by tvSys_SeedRandom. The value
  // is wider than 32 bits, so the cut to the low half counts too.
  host::Clock_UseFake(0x1234'5678'9ABCll);
  int32_t seed = static_cast<int32_t>(static_cast<uint32_t>(Plat_GetTimeMicroseconds()));
  tvRand_Seed(seed);
  uint32_t expected[3] = {tvRand_Next(), tvRand_Next(), tvRand_Next()};
  tvSys_SeedRandom();
  for (uint32_t e : expected) EXPECT_EQ(tvRand_Next(), e);
  host::Clock_UseReal();
}

TEST(SysShims, SysAllocTakesTheSizeItIsPointedAt) {
  size_t size = 4096;
  auto* block = static_cast<uint8_t*>(tvSys_SysAlloc(&size));
  ASSERT_NE(block, nullptr);
  memset(block, 0xAB, size);  // the whole size is usable
  free(block);
  EXPECT_EQ(tvSys_SysAlloc(nullptr), nullptr);
}

TEST(SysShims, ShaderSourcesComeFromTheBundleAsMainPoolTexts) {
  testkit::InitEngineServices();
  testkit::SandboxFolders folders;
  std::ofstream(folders.bundle / "ui.vsh") << "attribute vec4 p;";
  testkit::LogCapture log;
  char* text = tvSys_LoadShaderSource("ui", "vsh");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "attribute vec4 p;");
  EXPECT_GT(tvMem_BlockSize(text), 0u);
  tvMem_Free(text);
  EXPECT_EQ(tvSys_LoadShaderSource("ui", "fsh"), nullptr);
  EXPECT_TRUE(log.Contains("Shader not found ui"));
}

}  // namespace
