// Fuzzes text layout with markup, Arabic shaping, right-to-left reordering and drawing.
// The first four bytes pick the element's settings (wrap mode, single line, ellipsis,
// markup as text, direction, shaping, box width and height); the rest is the text. A
// fixed-advance font keeps it quick. Lines stay inside the text system's buffers and the
// tables never exceed their sizes.
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "render/glyph.h"
#include "render/textdraw.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Inside(const char* p, int32_t n, const char* lo, size_t size) {
  return n >= 0 && p >= lo && p + n <= lo + size;
}

std::vector<uint8_t>* gTextFuzzContainer = nullptr;

void SetUpOnce() {
  testkit::QuietStdout();
  testkit::InitEngineServices(32u << 20);
  tvXFile_Init();
  tcfwriter::Container c;
  std::string d = fontfix::Description({{"size", "20"}, {"linespacing", "20"}, {"baselinefrac", "0.8"}});
  c.AddStored("files/fnt/fixed.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
  gTextFuzzContainer = new std::vector<uint8_t>(c.Build());
  TcfContainer* mounted = tvXFile_MountContainerBytes(gTextFuzzContainer->data(), gTextFuzzContainer->size());
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  guiwriter::Definition g;
  g.Add(1, -1);
  g.AddFont("fnt/fixed.t3t");
  testkit::LoadGui(g.Build());
  tvGui_ResolveFileIndices();
  tvFont_InitEngine();
  tvFont_LoadAll();
  tvText_InitLayoutDefaults();
  tvGlyph_CreateAtlases();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpOnce(), true);
  (void)ready;
  if (size < 4) return 0;
  TextSystem* ts = tvTextSys;
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  text = text.c_str();  // up to the first NUL, as stored texts are
  TextElement e{};
  e.id = -1;
  e.text = text.c_str();
  e.font = 0;
  e.scale = e.sizeFactor = e.glyphFactor = e.lineFactor = 1.0f;
  e.fixedAdvance = 10;
  e.wrapMode = data[0] % 3;
  e.singleLine = (data[0] >> 2) & 1;
  e.ellipsis = (data[0] >> 3) & 1;
  e.markupAsText = (data[0] >> 4) & 1;
  e.direction = static_cast<uint8_t>((data[0] >> 5) % 3);
  e.noBalance = (data[0] >> 7) & 1;
  e.boxW = static_cast<float>(data[1]) * 2;
  e.boxH = static_cast<float>(data[2]) * 2;
  e.alignH = data[3] & 3;
  e.alignV = static_cast<uint8_t>((data[3] >> 2) % 3);
  e.fit = (data[3] >> 4) & 1;
  e.shrinkToFit = (data[3] >> 5) & 1;
  e.outlineFactor = (data[3] >> 6) & 1;
  e.fillImage = -1;
  ts->arabic = (data[3] >> 7) & 1;
  ts->shapingSwitch = (data[1] & 1) ? 1.0f : 0.0f;
  ts->pixelsPerUnit = 1.0f;

  tvText_LayoutElement(ts, &e);
  Check(ts->lineCount >= 0 && ts->lineCount <= kTextMaxLines);
  for (int32_t i = 0; i < ts->lineCount; ++i)
    Check(Inside(ts->lines[i].start, ts->lines[i].length, ts->text, sizeof ts->text));
  if (tvText_IsRtl(ts, &e)) {
    tvText_ReorderRtl(ts, &e);
    for (int32_t i = 0; i < ts->lineCount; ++i)
      Check(Inside(ts->lines[i].start, ts->lines[i].length, ts->text, sizeof ts->text) ||
            Inside(ts->lines[i].start, ts->lines[i].length, ts->reorder, sizeof ts->reorder));
  }
  tvText_DrawElement(ts, &e);
  Check(ts->inlineCount >= 0 && ts->inlineCount <= kTextMaxInlineQuads);
  Check(ts->glyphCount >= 0 && ts->glyphCount <= kTextMaxGlyphQuads && ts->outlineCount <= ts->glyphCount);
  const char* shaped = tvText_ShapeText(ts, text.c_str());
  Check(strlen(shaped) < sizeof ts->shaped);
  return 0;
}
