#include "screens/sample/samplescreen.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/catalogue.h"
#include "gui/gui.h"
#include "gui/mesh.h"
#include "gui/objrecord.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/view.h"

#include <cstring>

namespace {
constexpr int32_t kSampleScreenId = 38138, kSampleScriptId = 38139, kSampleMeshId = 38143;
constexpr int32_t kSampleImageSlot = 1, kSamplePanelSlot = 2, kSampleQrTarget = 0x4003;

// RGBA bytes of a packed 0xRRGGBBAA.
void SamplePut(uint8_t* p, uint32_t rgba) {
  p[0] = static_cast<uint8_t>(rgba >> 24), p[1] = static_cast<uint8_t>(rgba >> 16);
  p[2] = static_cast<uint8_t>(rgba >> 8), p[3] = static_cast<uint8_t>(rgba);
}

void SampleTexture(int32_t slot, int32_t side, uint32_t (*colourAt)(int32_t x, int32_t y, int32_t side)) {
  uint8_t pixels[16 * 16 * 4];
  if (side > 16 || !tvDynTex_Create(slot, side, side, 32, 0)) return;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) SamplePut(pixels + 4 * (y * side + x), colourAt(x, y, side));
  tvGL_UpdateTextureRect(&tvGlDevice, slot, 0, 0, pixels, side, side);
}

// Four quadrants: red, green / blue, white.
uint32_t SampleQuadrants(int32_t x, int32_t y, int32_t side) {
  bool right = x >= side / 2, bottom = y >= side / 2;
  if (!bottom) return right ? 0x00FF00FFu : 0xFF0000FFu;
  return right ? 0xFFFFFFFFu : 0x0000FFFFu;
}

// A blue frame of a quarter of the side around a yellow middle.
uint32_t SamplePanel(int32_t x, int32_t y, int32_t side) {
  int32_t b = side / 4;
  bool border = x < b || y < b || x >= side - b || y >= side - b;
  return border ? 0x2040C0FFu : 0xFFD020FFu;
}

void SampleMesh() {
  const GuiObject* o = tvGui_Object(kSampleMeshId);
  if (!o || o->type != kObjMesh) return;
  tvObj_MeshSetSize(kSampleMeshId, 4, 6);
  for (int32_t v = 0; v < 4; ++v) {
    float right = static_cast<float>(v & 1), bottom = static_cast<float>(v >> 1);
    tvObj_MeshSetVertex(kSampleMeshId, v, right, bottom, kSampleMeshX + right * kSampleMeshSide,
                        kSampleMeshY + bottom * kSampleMeshSide, 0, kSampleMeshColour);
  }
  const int32_t corners[6] = {0, 1, 2, 2, 1, 3};
  for (int32_t i = 0; i < 6; ++i) tvObj_MeshSetIndex(kSampleMeshId, i, corners[i]);
  tvObj_MeshSetRange(kSampleMeshId, 0, 6);
  tvObj_MeshCommit(kSampleMeshId);
}

void SampleScript(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* done = tvHandler_State();
  if (done && *done == 0) {
    *done = 1;
    tvSampleScreen_Setup();
  }
  tvHandler_Leave();
}

const HandlerDecl kSampleCatalogue[] = {{kSampleScriptId, SampleScript, nullptr, 4, nullptr, nullptr, 0}};
}  // namespace

void tvSampleScreen_Register() {
  if (tvHandler_Catalogue().count == 0) GameCatalogue_Set(kSampleCatalogue);
}

void tvSampleScreen_Setup() {
  if (!tvGuiDefinition || tvGuiDefinition->objectCount <= kSampleScriptId) return;
  SampleTexture(kSampleImageSlot, 4, SampleQuadrants);
  SampleTexture(kSamplePanelSlot, 16, SamplePanel);
  if (tvQR_MakeImage("brassfell", kSampleQrTarget, 4) == 0) tvLog_Printf("sample screen: no QR image");
  SampleMesh();
}

void tvSampleScreen_PointView0() {
  tvView_ResetAll();
  tvView_SetRoot(0, 0, kSampleScreenId);
  tvView_SetClearColour(0, 1);
  tvView_SetClearDepth(0, 1);
}
