#include "gui/place.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "engine/xfile.h"
#include "gui/texdim.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

// 1 the reference (a touch area), 2 a frame image, 3 a text element, 4 a clip; 5 a
// column controller over rows 6 and 8 with their first children 7 and 9; 10 a container
// of two images (11 with texture "wide", 12 with "tall") and the text 13.
enum : int32_t {
  kRef = 1, kFrame, kText, kClip, kColumn, kRowA, kFirstA, kRowB, kFirstB,
  kBox, kImageA, kImageB, kLabel,
};

void NoHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

float g_labelWidth = 0;
int g_widthQueries = 0;
float LabelWidth(int32_t id) {
  ++g_widthQueries;
  return id == kLabel ? g_labelWidth : -1.0f;
}

// Drawing's sizes as loaded: "wide" 100 x 30, "tall" 20 x 25 loaded at half size (laid
// out at double size).
void TextureSize(float* out, int32_t texture) {
  const float wide[3] = {100, 30, 0}, tall[3] = {20, 25, 1}, none[3] = {0, 0, 0};
  const float* s = texture == 0 ? wide : texture == 1 ? tall : none;
  for (int32_t i = 0; i < 3; ++i) out[i] = s[i];
}

class Place : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* own = tvPlace_Decls(&n);
    decls_.assign(own, own + n);
    decls_.push_back({kColumn, NoHandler, nullptr, 16});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());
    for (const HandlerDecl& d : decls_)
      if (d.defaults) d.defaults(tvStateTable->blocks[d.id]);  // as the global reset does

    tvXFile_Init();
    tvXFile_AllocTable(2);
    int32_t wide = tvXFile_AddEntry(kFileInPack, nullptr, -1, "files/tex/wide.png", 0);
    int32_t tall = tvXFile_AddEntry(kFileInPack, nullptr, -1, "files/tex/tall.png", 0);
    ASSERT_GE(wide, 0);
    ASSERT_GE(tall, 0);
    tvGui_SetTextureSizeQuery(TextureSize);

    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjTouch, 0);
    d.Add(kObjImage, 0);
    d.Add(kObjText, 0);
    d.Add(kObjClip, 0);
    d.Add(kObjTransform, 0);
    d.Add(kObjTransform, kColumn);
    d.Add(kObjImage, kRowA);
    d.Add(kObjTransform, kColumn);
    d.Add(kObjImage, kRowB);
    d.Add(kObjNode, 0);
    d.Add(kObjImage, kBox);
    d.Add(kObjImage, kBox);
    d.Add(kObjText, kBox);
    d.SetInt(kImageA, "texture", d.AddTexture("tex/wide.png"));
    d.SetInt(kImageB, "texture", d.AddTexture("tex/tall.png"));
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvPlace_SetTextWidthQuery(LabelWidth);
  }
  void TearDown() override {
    tvPlace_SetTextWidthQuery(nullptr);
    tvGui_SetTextureSizeQuery(nullptr);
    tvXFile_ResetTable();
  }
  static void SetRef(float x, float y, float w, float h, uint8_t ax, uint8_t ay) {
    GuiObject* r = tvGui_Object(kRef);
    tvObj_SetField(r, 68, x);
    tvObj_SetField(r, 72, y);
    tvObj_SetField(r, 76, w);
    tvObj_SetField(r, 80, h);
    tvGui_Bytes(r)[84] = ax;
    tvGui_Bytes(r)[85] = ay;
  }
  static float F(int32_t id, uint32_t off) { return tvObj_Field<float>(tvGui_Object(id), off); }
  static uint8_t B(int32_t id, uint32_t off) { return tvGui_Bytes(tvGui_Object(id))[off]; }
  std::vector<HandlerDecl> decls_;
};

TEST_F(Place, FitCoversTheReferenceWhateverItsAnchors) {
  struct Case {
    const char* what;
    float rx, ry, rw, rh;
    uint8_t ax, ay;
    int32_t dx, dy, dw, dh;
    float x, y, w, h;
  } cases[] = {
      {"centred x, margins", 100, 0, 40, 10, 1, 0, -4, 0, 8, 0, 76, 0, 48, 10},
      {"right and bottom anchors", 100, 50, 40, 20, 2, 2, 0, 0, 0, 0, 60, 30, 40, 20},
      {"left and top, grown frame", 10, 20, 30, 40, 0, 0, -8, -8, 16, 16, 2, 12, 46, 56},
      // Another anchor value takes the element's old coordinate (5, 6) as the offset.
      {"unknown anchors", 10, 20, 30, 40, 7, 9, -1, -1, 2, 2, 15, 26, 32, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GuiObject* e = tvGui_Object(kFrame);
    tvObj_SetField(e, 68, 5.0f);
    tvObj_SetField(e, 72, 6.0f);
    tvGui_Bytes(e)[84] = tvGui_Bytes(e)[85] = 1;
    SetRef(c.rx, c.ry, c.rw, c.rh, c.ax, c.ay);
    tvObj_FitToRef(kFrame, kRef, c.dx, c.dy, c.dw, c.dh, 1);
    EXPECT_EQ(F(kFrame, 68), c.x);
    EXPECT_EQ(F(kFrame, 72), c.y);
    EXPECT_EQ(F(kFrame, 76), c.w);
    EXPECT_EQ(F(kFrame, 80), c.h);
    EXPECT_EQ(B(kFrame, 84), 0);
    EXPECT_EQ(B(kFrame, 85), 0);
  }

  // Disabled: nothing moves; the B form fits the same way.
  SetRef(0, 0, 10, 10, 0, 0);
  tvObj_FitToRef(kFrame, kRef, 0, 0, 0, 0, 0);
  EXPECT_EQ(F(kFrame, 76), 32.0f);
  tvObj_FitToRefB(kFrame, kRef, 1, 2, 3, 4, 1);
  EXPECT_EQ(F(kFrame, 68), 1.0f);
  EXPECT_EQ(F(kFrame, 80), 14.0f);
  // An id without placement values is left alone.
  tvObj_FitToRef(kColumn, kRef, 1, 2, 3, 4, 1);
  tvObj_FitToRef(9999, kRef, 1, 2, 3, 4, 1);
  EXPECT_EQ(F(kColumn, 68), 1.0f);  // the transform's scale x, untouched
}

TEST_F(Place, TextBoxAndClipFits) {
  SetRef(100, 50, 40, 20, 1, 2);
  tvObj_FitTextBoxToRef(kText, kRef, 8, 8, -16, -16, 1);
  EXPECT_EQ(F(kText, 120), 88.0f);
  EXPECT_EQ(F(kText, 124), 38.0f);
  EXPECT_EQ(F(kText, 128), 24.0f);
  EXPECT_EQ(F(kText, 132), 4.0f);
  EXPECT_EQ(B(kText, 136), 0);
  EXPECT_EQ(B(kText, 137), 0);
  EXPECT_EQ(B(kText, 138), 1);  // the text now uses its box
  EXPECT_EQ(B(kText, 68), 255);  // the font byte beside the box is untouched

  struct Case {
    float rx;
    uint8_t ax;
    float clipX;
  } cases[] = {
      {10.7f, 0, 10.0f},   // the corner is cut to whole units first
      {10.7f, 1, -10.0f},  // then shifted by half the width (40)
      {-3.5f, 2, -43.0f},
      {10.7f, 5, 123.0f},  // another anchor leaves the clip x as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ax);
    tvObj_SetField(tvGui_Object(kClip), 84, 123.0f);
    SetRef(c.rx, 0, 40, 20, c.ax, 0);
    tvObj_FitClipToRef(kClip, kRef, 0, 0, 2, -2, 1);
    EXPECT_EQ(F(kClip, 84), c.clipX);
    EXPECT_EQ(F(kClip, 92), 42.0f);
    EXPECT_EQ(F(kClip, 96), 18.0f);
  }
}

TEST_F(Place, CentreTwoRowsOnlyWhenShown) {
  tvObj_SetField(tvGui_Object(kFirstB), 76, 70.0f);
  tvObj_SetField(tvGui_Object(kFirstB), 80, 50.0f);
  int32_t* column = tvHandler_StateById(kColumn);
  tvObj_CentreTwoRows(kColumn);
  EXPECT_EQ(F(kFirstA, 76), 20.0f);  // not shown this pass: untouched
  column[kCtlBecameShown] = 1;
  tvObj_CentreTwoRows(kColumn);
  EXPECT_EQ(F(kFirstA, 76), 70.0f);
  EXPECT_EQ(F(kColumn, 84), -90.0f);  // -(50 + 130) / 2, position y of the node
  EXPECT_EQ(F(kRowA, 84), 0.0f);
  EXPECT_EQ(F(kRowB, 84), 130.0f);
}

TEST_F(Place, SizeFromThirdChild) {
  EXPECT_EQ(GetTextureDimension(0, 0), 100);
  EXPECT_EQ(GetTextureDimension(1, 1), 50);
  EXPECT_EQ(GetTextureDimension(1, 2), 0);
  EXPECT_EQ(GetTextureDimension(7, 0), 0);

  g_labelWidth = 120;
  EXPECT_EQ(tvObj_SizeFromThirdChild(kBox, 0), 120.0f);
  EXPECT_EQ(F(kImageA, 76), 152.0f);  // max(100, 120 + 32)
  EXPECT_EQ(F(kImageA, 80), 30.0f);
  EXPECT_EQ(F(kImageB, 76), 92.0f);  // max(40, 40 - 100 + 152)
  EXPECT_EQ(F(kImageB, 80), 50.0f);

  // The same width again touches nothing, even images moved meanwhile.
  tvObj_SetField(tvGui_Object(kImageA), 76, 1.0f);
  EXPECT_EQ(tvObj_SizeFromThirdChild(kBox, 120), 120.0f);
  EXPECT_EQ(F(kImageA, 76), 1.0f);

  g_labelWidth = 20;  // narrow text: the images keep their texture widths
  EXPECT_EQ(tvObj_SizeFromThirdChild(kBox, 120), 20.0f);
  EXPECT_EQ(F(kImageA, 76), 100.0f);
  EXPECT_EQ(F(kImageB, 76), 40.0f);

  // A container without three children gives the last width back.
  EXPECT_EQ(tvObj_SizeFromThirdChild(kRowA, 7), 7.0f);
}

TEST_F(Place, ScreenSizeChangedOncePerChange) {
  ScreenSizeRecord r{};
  std::vector<int32_t> seen;
  auto canvas = [](float w, float h) {
    tvSettings.canvasWidth = w;
    tvSettings.canvasHeight = h;
  };
  canvas(1920, 1080);
  seen.push_back(tvGui_ScreenSizeChanged(&r));
  seen.push_back(tvGui_ScreenSizeChanged(&r));
  canvas(1080, 1920);  // rotated
  seen.push_back(tvGui_ScreenSizeChanged(&r));
  seen.push_back(tvGui_ScreenSizeChanged(&r));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(r.width, 1080.0f);
  EXPECT_EQ(r.height, 1920.0f);
  EXPECT_EQ(r.changed, 0);
}

}  // namespace
