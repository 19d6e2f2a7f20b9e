// Fuzzes an element block's GUI definition as an update pack may change it: the rows'
// object types, parents and rectangles and hidden flags, then raw patches of the written
// records' type bytes and tree links; a definition that loads is created and run for two
// frames (a touch down, then up) under the fixed catalogue of the block.
// Input: 8-byte edits (op, row, a, value), at most 64 of them.
#include "blockfix/driver.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "gui/behaviour.h"
#include "scripts/templates/templates.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using blockfix::ObjectRow;
using blockfix::Role;

// 300 screen button; four copies at stride 7 of: 301 area button, 302 image, 303 text,
// 304 clip, 305 transform holding 306 image, 307 nested area button; 329 a hidden node
// holding element 330.
constexpr int32_t kFzScreen = 300, kFzFirst = 301, kFzStride = 7, kFzCopies = 4;
constexpr int32_t kFzEdits = 64;
constexpr TplButton kFzScreenButton{kBhvNone, -1}, kFzArea{kBhvStandard, -1}, kFzNested{kBhvDelayedPress, 2449};
constexpr TplElement kFzFrame{{}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};

std::vector<ObjectRow> FzRows() {
  return {
      {kFzScreen, 1, 0, Role::kButton},
      {kFzFirst, 5, kFzScreen, Role::kButton, {40, 40, 300, 50}, kFzCopies, kFzStride, false, 0, 80},
      {kFzFirst + 1, 3, kFzFirst, Role::kElement, {}, kFzCopies, kFzStride},
      {kFzFirst + 2, 4, kFzFirst, Role::kElement, {}, kFzCopies, kFzStride},
      {kFzFirst + 3, 6, kFzFirst, Role::kElement, {}, kFzCopies, kFzStride},
      {kFzFirst + 4, 2, kFzFirst, Role::kPlain, {10, 10}, kFzCopies, kFzStride},
      {kFzFirst + 5, 3, kFzFirst + 4, Role::kElement, {}, kFzCopies, kFzStride},
      {kFzFirst + 6, 5, kFzFirst, Role::kButton, {60, 45, 40, 40}, kFzCopies, kFzStride, false, 0, 80},
      {329, 1, kFzScreen, Role::kPlain, {}, 1, 0, true},
      {330, 3, 329, Role::kElement},
  };
}

std::vector<HandlerDecl> FzDecls() {
  constexpr uint32_t kButton = blockfix::kButtonBlockBytes, kElement = blockfix::kElementBlockBytes;
  std::vector<HandlerDecl> d = {{kFzScreen, tvTpl_Button, &kFzScreenButton, kButton, blockfix::ButtonDefaults},
                                {330, tvTpl_ElementStandardFit, &kFzFrame, kElement, blockfix::ElementDefaults}};
  for (int32_t k = 0; k < kFzCopies; ++k) {
    int32_t base = kFzFirst + k * kFzStride;
    d.push_back({base, tvTpl_Button, &kFzArea, kButton, blockfix::ButtonDefaults});
    d.push_back({base + 6, tvTpl_Button, &kFzNested, kButton, blockfix::ButtonDefaults});
    for (int32_t offset : {1, 2, 3, 5})
      d.push_back({base + offset, tvTpl_ElementStandardFit, &kFzFrame, kElement, blockfix::ElementDefaults});
  }
  return d;
}

struct FzEdit {
  uint8_t op, row;
  uint16_t a;
  int32_t value;
};
static_assert(sizeof(FzEdit) == 8);

// Never destroyed: its unload at exit would run after the engine's own statics are gone.
blockfix::Driver* g_fzDriver = nullptr;
std::vector<HandlerDecl> g_fzDecls;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_fzDriver = new blockfix::Driver();
  g_fzDecls = FzDecls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t count = size / sizeof(FzEdit);
  if (count > kFzEdits) return 0;
  std::vector<ObjectRow> rows = FzRows();
  struct Patch {
    uint32_t object, field;
    int32_t value;
  };
  std::vector<Patch> patches;
  float touchX = 50, touchY = 50;
  for (size_t i = 0; i < count; ++i) {
    FzEdit e;
    memcpy(&e, data + i * sizeof e, sizeof e);
    ObjectRow& r = rows[e.row % rows.size()];
    switch (e.op % 6) {
      case 0:
        r.type = static_cast<uint8_t>(1 + static_cast<uint32_t>(e.value) % 20);
        break;
      case 1:
        r.parent = e.value % 400;
        break;
      case 2:
        (&r.rect.x)[e.a % 4] = std::bit_cast<float>(e.value);
        break;
      case 3:
        r.hidden = !r.hidden;
        break;
      case 4:
        patches.push_back({e.a, static_cast<uint32_t>(e.row), e.value});
        break;
      case 5:
        touchX = static_cast<float>(e.a);
        touchY = static_cast<float>(e.value % 2048);
        break;
    }
  }
  std::vector<uint8_t> bytes;
  try {
    guiwriter::Definition d = blockfix::Write(rows);
    bytes = d.Build();
    // Raw patches of the record's type byte, visible byte and tree links.
    constexpr uint32_t kFields[] = {0, 41, 44, 48, 52};
    for (const Patch& p : patches) {
      int32_t id = static_cast<int32_t>(p.object % static_cast<uint32_t>(d.Count()));
      uint32_t field = kFields[p.field % std::size(kFields)];
      uint32_t at = d.RecordOffset(id) + field;
      if (field <= 41) bytes[at] = static_cast<uint8_t>(field == 0 ? p.value : p.value & 1);
      else guiwriter::Patch32(bytes, at, p.value);
    }
  } catch (const std::exception&) {
    return 0;  // rows that make no depth-first tree cannot be written
  }
  if (!g_fzDriver->Load(bytes, g_fzDecls, blockfix::TopButtons(rows))) return 0;
  g_fzDriver->Create();
  g_fzDriver->Down(touchX, touchY);
  g_fzDriver->Frame();
  g_fzDriver->Up();
  g_fzDriver->Frame(2);
  return 0;
}
