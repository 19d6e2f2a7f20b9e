#include "engine/frame.h"
#include "engine/log.h"
#include "engine/startprof.h"
#include "render/gl.h"
#include "render/shader.h"

#include <EGL/egl.h>

#include <cstring>

ShaderCache tvShaderCache;

// Stored last word first. The first draws text, the rest cover the texture blends, lit
// materials, specials, effects and overlays the game draws; the last is a lit,
// normal-mapped material.
const char* const kShaderWarmUpKeys_[kShaderWarmUpKeys] = {
    "00000000-00000000-00000000-18000000-00000111-00000000",
    "00000000-00000000-00000000-04000000-00000111-00000000",
    "00000000-00000000-00000000-08000000-00000111-00000000",
    "00000000-00000000-00000000-0c000000-00000131-00000000",
    "00000000-00000000-00000000-10000000-00000131-00000000",
    "00000000-00000000-00000000-14000000-00000111-00000000",
    "00000000-00000000-00000000-1c000000-00000111-00000000",
    "00000000-00000000-00000000-20000000-00000111-00000000",
    "00000000-00000000-00000000-28000000-00000111-00000000",
    "00000000-00000000-00000000-2c000000-00000111-00000000",
    "00000000-00000000-00000000-30000000-00000111-00000000",
    "00000000-00000000-00000000-34000000-00000111-00000000",
    "00000000-00000000-00000000-38000000-00000131-00000000",
    "00000000-00000000-00000000-3c000000-00000111-00000000",
    "00000000-00000000-00000000-40000000-00000131-00000000",
    "00000000-00000000-00000000-44000000-00000131-00000000",
    "00000000-00000000-00000000-14000000-00000101-00000000",
    "00000000-00000000-00000000-08000100-00000111-00000000",
    "00000000-00000000-00000000-08000200-00000111-00000000",
    "00000000-00000000-00000000-08000000-00000111-00800000",
    "00000000-00000000-00000000-08040000-00000111-00000000",
    "00000000-00000000-00000000-24000004-10010013-00000003",
    "00000000-00000000-00000000-24000004-20030013-00000003",
    "00000000-00000000-00000000-24000004-10110013-00000003",
    "00000000-00000000-00000000-24000004-22130013-00000003",
    "00000000-00000000-00000000-24000004-400f0013-00000003",
    "00000000-00000000-00000000-24000004-443f0013-00000003",
    "00000000-00000000-00000000-24000004-1011001f-0000000f",
    "00000000-00000004-00000000-24000000-10010033-00000013",
    "00000000-00000000-00000000-24000000-10010033-00008023",
    "00000000-00000000-00000000-24000000-10010033-00110083",
    "00000000-00000000-00000000-24000000-10110033-00003043",
    "00000000-00000040-00000000-24000000-10010033-00040003",
    "00000000-00000000-00000000-240b8000-10010133-00080003",
    "00000000-00000000-00000000-24000010-10010013-00000003",
    "00000000-00000000-00000000-24000420-10010013-00000003",
    "00000000-00000000-00000000-24000030-10010013-00000003",
    "00000000-00000000-00000000-24000040-10010013-00000003",
    "00000000-00000000-00000000-24000050-10010013-00000003",
    "00000000-00000000-00000000-24000060-10010013-00000003",
    "00000000-00000000-00000000-24001000-10010013-00000003",
    "00000000-00000000-00000000-24200000-10010013-00000003",
    "00000000-00000000-00000000-24000000-10010213-00000003",
    "00000000-00000000-00000000-24102000-00000113-00000023",
    "00000000-00000000-00000001-08000000-00000111-00000000",
    "00000000-00000000-00000002-08000000-00000111-00000000",
    "00000000-00000000-00000003-08000000-00000111-00000000",
    "00000000-00000000-00000004-08000000-00000111-00000000",
    "00000000-00000000-00000005-08000000-00000111-00000000",
    "00000000-00000000-00000006-08000000-00000111-00000000",
    "00000000-00000000-00000007-08000000-00000111-00000000",
    "00000000-00000000-00000008-08000000-00000111-00000000",
    "00000000-00000000-00000009-08000000-00000111-00000000",
    "00000000-00000000-0000000a-08000000-00000111-00000000",
    "00000000-00000000-0000000b-08000000-00000111-00000000",
    "00000000-00000000-00000591-08000000-00000111-00000000",
    "00000000-00000000-00000000-24004000-00000013-01000002",
    "00000000-00000000-00000000-24004000-00000013-02000002",
    "00000000-00000000-00000000-24004000-00000013-03000002",
    "02020002-01140000-00000000-24000001-00000033-03400902",
    "00000000-00000000-00000000-24000000-100103ff-00000003",
    "00000000-00000010-00000000-24000004-2013003f-0000506f",
};

uint32_t tvHex_Parse8(const char* text) {
  uint32_t v = 0;
  for (int32_t i = 0; i < 8; ++i) {
    char c = text ? text[i] : 0;
    uint32_t d = c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                 : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                        : 0;
    v = v << 4 | d;
    if (!c) text = nullptr;  // a short text reads as zeros, never past its end
  }
  return v;
}

void tvShader_ParseKeyText(const char* text, uint32_t key[6]) {
  size_t n = text ? strlen(text) : 0;
  for (int32_t g = 0; g < 6; ++g) {
    size_t at = static_cast<size_t>(g) * 9;
    key[5 - g] = at < n ? tvHex_Parse8(text + at) : 0;
  }
}

namespace {
uint32_t ShaderBucket(const uint32_t k[6]) {
  uint32_t h = k[0] ^ k[1] ^ k[2] ^ k[3] ^ k[4] ^ k[5];
  return (h ^ h >> 8 ^ h >> 16 ^ h >> 24) & 255u;
}
bool g_shaderTableFullTold = false;
// Zeroed bucket words would all name entry 0, whose zeroed link names itself again.
bool g_shaderCacheSetUp = false;
}  // namespace

void tvShader_InitCache() {
  for (int16_t& b : tvShaderCache.buckets) b = -1;
  tvShaderCache.warmPosition = 0;
  g_shaderTableFullTold = false;
  g_shaderCacheSetUp = true;
}

int32_t tvShader_FindProgram(const uint32_t key[6]) {
  if (!g_shaderCacheSetUp) tvShader_InitCache();
  uint32_t bucket = ShaderBucket(key);
  // At most one step per entry: links that a reset left behind cannot hold the walk.
  int32_t steps = kGlPrograms;
  for (int32_t i = tvShaderCache.buckets[bucket]; i >= 0 && i < kGlPrograms && steps-- > 0;
       i = tvGlShader.programs[i].next)
    if (memcmp(tvGlShader.programs[i].key, key, sizeof(uint32_t) * 6) == 0) return i;
  int32_t index = tvGlShader.programCount;
  if (index < 3) index = 3;
  if (index >= kGlPrograms) {
    // The table has no room: the key is refused and draws keep the current program.
    if (!g_shaderTableFullTold) tvLog_Printf("Program table full (%d entries)", kGlPrograms);
    g_shaderTableFullTold = true;
    return -1;
  }
  GlProgramEntry& e = tvGlShader.programs[index];
  memcpy(e.key, key, sizeof(uint32_t) * 6);
  e.name = 0;
  e.next = tvShaderCache.buckets[bucket];
  tvShaderCache.buckets[bucket] = static_cast<int16_t>(index);
  tvGlShader.programCount = index + 1;
  {
    StartStageScope stage(StartStage::kShaders);
    tvGL_BuildProgram(&tvGlDevice, key, index, 3);
  }
  tvFrame_ServiceNetwork();  // a build can take long
  return index;
}

void tvShader_ResetCache() {
  if (!tvShaderCache.resetRequested) return;
  tvShaderCache.resetRequested = 0;
  if (!tvShaderCache.loaded) return;
  tvGL_DeletePrograms(&tvGlDevice);
  tvShader_InitCache();
  tvGL_LoadShaders(&tvGlDevice, "");
}

void tvShader_WarmUp() {
  if (tvShaderCache.warmPosition > kShaderWarmUpKeys - 1) return;
  uint32_t key[6];
  tvShader_ParseKeyText(kShaderWarmUpKeys_[tvShaderCache.warmPosition], key);
  tvShader_FindProgram(key);
  ++tvShaderCache.warmPosition;
}

// The frame step's warm-up: the GL resources come up with the first frame that has a
// current context (the GL view makes it), then one warm-up key per frame once a frame is
// on screen: before it, only the keys the first frame draws with are built, on their use.
void tvShader_WarmNext() {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return;
  StartStageScope stage(StartStage::kShaders);
  if (!tvShaderCache.loaded) {
    tvShaderCache.loaded = 1;
    tvGL_InitState(&tvGlDevice);
    tvGL_InitResources(&tvGlDevice);
  }
  if (tvFrame.framesDrawn == 0) return;
  tvShader_WarmUp();
}
