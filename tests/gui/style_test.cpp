#include "gui/style.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// 1 the root state (word 0: the game clock), 2 a bar's frame, 3 a bar widget, 4 a
// progress fill, 6 the owner button (a touch area), 10..21 the segment bar's parts
// P10..P21, 300 a styled text, 400 the world camera. The prototypes and colour sources
// keep their own ids.
enum : int32_t { kRoot = 1, kBarFrame = 2, kWidget = 3, kFill = 4, kOwner = 6, kStyled = 300, kCamera = 400 };
constexpr int32_t kLastId = 2625;

void NoHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

uint8_t TypeOf(int32_t id) {
  if (id == kOwner) return kObjTouch;
  if (id == kWidget) return kObjNode;
  const std::vector<int32_t> sources = {136, 137, 147, 167, 168, 170, 179, 180, 181, 196};
  if ((id >= 2 && id <= 4) || (id >= 10 && id <= 21) || (id >= 90 && id <= 112) ||
      std::find(sources.begin(), sources.end(), id) != sources.end())
    return kObjImage;
  if ((id >= 208 && id <= 210) || id == kStyled) return kObjText;
  if (id == kCamera || id == 2606) return kObjTransform;
  if (id == 2625) return kObjMaterial;
  return kObjNode;
}

class Style : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* own = tvStyle_Decls(&n);
    decls_.assign(own, own + n);
    decls_.push_back({kOwner, NoHandler, nullptr, kButtonStateWords * 4});
    decls_.push_back({kWidget, NoHandler, nullptr, 12});
    decls_.push_back({kRoot, NoHandler, nullptr, 8});
    decls_.push_back({346, NoHandler, nullptr, 24});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    memset(tvHandler_StateRegion(), 0, tvHandler_StateRegionBytes());

    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    for (int32_t id = 1; id <= kLastId; ++id) d.Add(TypeOf(id), 0);
    d.SetInstanceSlots(4);
    d.Set(kBarFrame, "width", 200.0f);
    d.Set(kBarFrame, "height", 10.0f);
    d.Set(kOwner, "x", 100.0f);
    d.Set(kOwner, "y", 50.0f);
    d.Set(kOwner, "width", 40.0f);
    d.Set(kOwner, "height", 20.0f);
    d.SetInt(kOwner, "anchorX", 0);
    d.SetInt(kOwner, "anchorY", 0);
    d.AddFont("a.t3t");
    d.AddFont("b.t3t");
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvObj_PropagateShown(0, 1, 0);
    ElementOwner = kOwner;
  }
  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  static float F(int32_t id, uint32_t off) { return tvObj_Field<float>(tvGui_Object(id), off); }
  static uint32_t U(int32_t id, uint32_t off) { return tvObj_Field<uint32_t>(tvGui_Object(id), off); }
  static uint8_t B(int32_t id, uint32_t off) { return tvGui_Bytes(tvGui_Object(id))[off]; }
  static void Put(int32_t id, uint32_t off, uint32_t v) { tvObj_SetField(tvGui_Object(id), off, v); }
  static void PutF(int32_t id, uint32_t off, float v) { tvObj_SetField(tvGui_Object(id), off, v); }
  static void Run(int32_t id, int32_t event) {
    ElementEvent = event;
    tvHandler_CallById(id);
  }
  std::vector<HandlerDecl> decls_;
};

TEST_F(Style, FramePrototypeInstanceTakesItsLookAndFitsItsOwner) {
  const uint32_t colours[4] = {0xFF102030, 0x80405060, 0x11223344, 0xFFFFFF00};
  const uint32_t colourOffsets[4] = {108, 116, 120, 124};
  for (int k = 0; k < 4; ++k) Put(170, colourOffsets[k], colours[k]);
  for (int k = 0; k < 8; ++k) PutF(93, 176 + 4 * k, 0.125f * k);
  int32_t copy = tvObj_CloneUnder(93, 0, 1);
  ASSERT_GT(copy, kLastId);
  for (int k = 0; k < 8; ++k) PutF(copy, 176 + 4 * k, 0.0f);

  Run(copy, -1);  // create: colours from 170, texture corners from 93
  for (int k = 0; k < 4; ++k) EXPECT_EQ(U(copy, colourOffsets[k]), colours[k]) << k;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(F(copy, 176 + 4 * k), 0.125f * k) << k;

  Run(copy, 1);  // owner neither moved nor changed: no fit
  EXPECT_EQ(F(copy, 76), 20.0f);
  W(kOwner)[kBtnAreaMoved] = 1;
  Run(copy, 1);
  EXPECT_EQ(F(copy, 68), 96.0f);  // 4 left of and above the owner
  EXPECT_EQ(F(copy, 72), 46.0f);
  EXPECT_EQ(F(copy, 76), 48.0f);  // 8 wider, 208 taller
  EXPECT_EQ(F(copy, 80), 228.0f);
  EXPECT_EQ(F(93, 68), 0.0f);  // the prototype itself stays where it is

  // 105 takes its height margin from the owner's saved height: trunc(20 - 45 / 2) = -2.
  W(kOwner)[kBtnSavedHeight] = 45;
  Run(105, 1);
  EXPECT_EQ(F(105, 80), 18.0f);
  // 112 has no colour source and takes 111's corners.
  Put(112, 108, 0x01020304);
  PutF(111, 180, 0.75f);
  Run(112, -1);
  EXPECT_EQ(U(112, 108), 0x01020304u);
  EXPECT_EQ(F(112, 180), 0.75f);
}

TEST_F(Style, CopiesSkipNegativeIdsAndCheckTheFont) {
  testkit::ErrorCapture errors;
  Put(167, 108, 0xAABBCCDD);
  tvObj_CopyImageColours(-1, 167);
  tvObj_CopyImageColours(kFill, -1);
  EXPECT_EQ(U(kFill, 108), 0xFFFFFFFFu);
  tvObj_CopyImageColours(kFill, 167);
  EXPECT_EQ(U(kFill, 108), 0xAABBCCDDu);

  tvGui_Bytes(tvGui_Object(209))[68] = 1;
  for (uint32_t off : {144u, 148u, 152u, 184u, 188u}) Put(209, off, off);
  tvGui_Bytes(tvGui_Object(209))[176] = 7;
  tvObj_SetChangedFlag(tvGui_Object(kStyled), 0);
  tvObj_CopyTextStyle(kStyled, 209);
  EXPECT_EQ(B(kStyled, 68), 1);
  for (uint32_t off : {144u, 148u, 152u, 184u, 188u}) EXPECT_EQ(U(kStyled, off), off);
  EXPECT_EQ(B(kStyled, 176), 7);
  EXPECT_TRUE(tvObj_IsChanged(tvGui_Object(kStyled)));
  EXPECT_TRUE(errors.Codes().empty());

  // A font beyond the font list is reported and not taken; the style words still are.
  tvGui_Bytes(tvGui_Object(210))[68] = 5;
  Put(210, 144, 99);
  tvObj_CopyTextStyle(kStyled, 210);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{static_cast<int32_t>(RuntimeError::BadValue)}));
  EXPECT_EQ(B(kStyled, 68), 1);
  EXPECT_EQ(U(kStyled, 144), 99u);

  // The text prototypes copy their style onto an instance on every update pass.
  int32_t copy = tvObj_CloneUnder(209, 0, 1);
  tvGui_Bytes(tvGui_Object(copy))[68] = 255;
  Run(copy, 1);
  EXPECT_EQ(B(copy, 68), 1);
}

TEST_F(Style, ColourLerp) {
  const uint32_t a = 0xFF102030, b = 0x80405060;
  struct Case {
    float t;
    uint32_t want;
  } cases[] = {{2.0f, b}, {1.0f, b}, {0.0f, a}, {-3.0f, a}, {0.5f, 0xBF283848}};
  for (const auto& c : cases) EXPECT_EQ(tvCalc_ColourLerp(c.t, a, b), c.want) << c.t;
}

TEST_F(Style, ProgressFill) {
  ProgressState s{-1.0f, 1.3f, kBarFrame, kFill, 1};
  tvObj_Show(kFill, 1.0f);
  tvObj_SetProgressFill(kFill, &s);
  EXPECT_EQ(s.applied, 1.0f);
  EXPECT_EQ(s.requested, 1.0f);
  EXPECT_EQ(s.changed, 1);
  EXPECT_EQ(F(kFill, 68), -100.0f);
  EXPECT_EQ(F(kFill, 76), 200.0f);
  EXPECT_EQ(F(kFill, 72), -5.0f);
  EXPECT_EQ(F(kFill, 80), 10.0f);
  tvObj_SetProgressFill(kFill, &s);
  EXPECT_EQ(s.changed, 0);

  // Hidden, the bar keeps its old fill until it shows again.
  tvObj_Show(kFill, 0.0f);
  s.requested = 0.25f;
  tvObj_SetProgressFill(kFill, &s);
  EXPECT_EQ(s.applied, 1.0f);
  EXPECT_EQ(F(kFill, 76), 200.0f);
  tvObj_Show(kFill, 1.0f);
  tvObj_SetProgressFill(kFill, &s);
  EXPECT_EQ(F(kFill, 76), 50.0f);
}

// Copies that write a type's fields at fixed offsets, onto objects of other types packed
// back to back: each destination is followed in the file by a neighbour whose record,
// links first, must come through untouched, and so must the destination itself.
class PackedCopies : public ::testing::Test {
 protected:
  static constexpr int32_t kImageProto = 1, kTextProto = 2;
  void SetUp() override {
    testkit::InitEngineServices();
    d_.Add(kObjNode, -1);
    d_.Add(kObjImage, 0);
    d_.Add(kObjText, 0);
    for (uint8_t type : {kObjNode, kObjTransform, kObjImage, kObjText, kObjTouch, kObjClip, kObjScript,
                         kObjHeaderOnly, kObjCamera, kObjLight}) {
      int32_t dest = d_.Add(type, 0);
      destinations_.push_back(dest);
      // The neighbour sits under an id list and a clip so that its links are not -1.
      int32_t list = d_.Add(kObjIdList, dest);
      int32_t clip = d_.Add(kObjClip, list);
      d_.Add(kObjNode, clip);
    }
    ASSERT_TRUE(testkit::LoadGui(d_.Build()));
    tvObj_BuildTypeLists();
    GuiObject* image = tvGui_Object(kImageProto);
    for (uint32_t off = 108; off < 208; off += 4) tvObj_SetField<uint32_t>(image, off, 0xA5A5A5A5u);
    GuiObject* text = tvGui_Object(kTextProto);
    for (uint32_t off : {144u, 148u, 152u, 184u, 188u, 192u, 196u, 200u, 204u})
      tvObj_SetField<uint32_t>(text, off, 0x5A5A5A5Au);
    tvGui_Bytes(text)[174] = 1;  // the second pair too
  }
  static std::vector<uint8_t> Record(int32_t id) {
    const uint8_t* b = tvGui_Bytes(tvGui_Object(id));
    return {b, b + tvGui_TypeSize(b[0])};
  }
  guiwriter::Definition d_;
  std::vector<int32_t> destinations_;
};

TEST_F(PackedCopies, WriteOnlyATypeThatHoldsTheField) {
  struct Case {
    const char* builtin;
    std::function<void(int32_t)> copy;
    uint8_t holder;  // the one type written; 0: any type whose record is long enough
    uint32_t end;    // one past the last byte written
  } cases[] = {
      {"tvObj_CopyImageColours", [](int32_t d) { tvObj_CopyImageColours(d, kImageProto); }, kObjImage, 128},
      {"tvObj_CopyImageStyle", [](int32_t d) { tvObj_CopyImageStyle(d, kImageProto); }, kObjImage, 208},
      {"tvObj_CopyTextColours", [](int32_t d) { tvObj_CopyTextColours(d, kTextProto); }, kObjText, 208},
      {"tvObj_CopyTextStyle", [](int32_t d) { tvObj_CopyTextStyle(d, kTextProto); }, kObjText, 192},
      {"tvPlace_StoreField", [](int32_t d) { tvPlace_StoreField(d, 136, 0.5f); }, 0, 140},
  };
  for (const Case& c : cases) {
    for (int32_t dest : destinations_) {
      uint8_t type = tvGui_Object(dest)->type;
      SCOPED_TRACE(std::string(c.builtin) + " onto type " + std::to_string(type));
      int32_t neighbour = dest + 1;
      std::vector<uint8_t> before = Record(dest), next = Record(neighbour);
      const GuiObject links = *tvGui_Object(neighbour);
      ASSERT_EQ(links.parent, dest);
      ASSERT_NE(links.idListLink, -1);
      testkit::LogCapture log;
      c.copy(dest);
      EXPECT_EQ(Record(neighbour), next);
      const GuiObject* n = tvGui_Object(neighbour);
      EXPECT_EQ(n->clipLink, links.clipLink);
      EXPECT_EQ(n->frameLink, links.frameLink);
      EXPECT_EQ(n->idListLink, links.idListLink);
      EXPECT_EQ(n->firstChild, links.firstChild);
      bool holds = c.holder ? type == c.holder : tvGui_TypeSize(type) >= static_cast<int32_t>(c.end);
      if (holds) {
        EXPECT_NE(Record(dest), before);
        EXPECT_EQ(log.Lines().size(), 0u);
      } else {
        EXPECT_EQ(Record(dest), before);
        EXPECT_EQ(log.Count(c.builtin), 1);
      }
    }
  }
  // A prototype of another type is not read as one.
  std::vector<uint8_t> text = Record(destinations_[3]);
  testkit::LogCapture log;
  tvObj_CopyImageColours(destinations_[2], kTextProto);
  tvObj_CopyTextColours(destinations_[3], kImageProto);
  EXPECT_EQ(Record(destinations_[3]), text);
  EXPECT_EQ(log.Lines().size(), 2u);
}

class SegmentBar : public Style {
 protected:
  SegmentBarState Bar(float v1, float v2, float v3, float v4, float fast) {
    SegmentBarState s{};
    float v[4] = {v1, v2, v3, v4};
    for (int k = 0; k < 4; ++k) {
      s.value[2 * k] = -1.0f;
      s.value[2 * k + 1] = v[k];
    }
    s.fastStripe = fast;
    s.frame = kBarFrame;
    for (int k = 0; k < 12; ++k) s.part[k] = 10 + k;
    s.pending = 1;
    return s;
  }
  static bool Shown(int32_t id) { return tvGui_Object(id)->visible != 0; }
};

TEST_F(SegmentBar, LaysOutItsPartsFromTheValues) {
  for (int32_t p = 10; p <= 21; ++p) tvObj_Show(p, 1.0f);
  W(kRoot)[0] = std::bit_cast<int32_t>(0.0f);
  SegmentBarState s = Bar(0.25f, 0.5f, 0.75f, 1.5f, 0.0f);
  tvObj_UpdateSegmentBar(kWidget, &s);
  EXPECT_EQ(s.pending, 0);
  EXPECT_EQ(s.value[7], 1.0f);  // V4 clamped
  // P16 fills a quarter, P15 half; P13 draws P11's image instead of P11.
  EXPECT_EQ(F(16, 76), 50.0f);
  EXPECT_EQ(F(16, 68), -100.0f);
  EXPECT_EQ(F(16, 136), 0.25f);
  EXPECT_EQ(F(15, 76), 100.0f);
  EXPECT_TRUE(Shown(13));
  EXPECT_FALSE(Shown(11));
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(13), 60), 11);
  // P17 covers V1..V3: from x -50, 100 wide, window 0.25..0.75.
  EXPECT_TRUE(Shown(17));
  EXPECT_EQ(F(17, 68), -50.0f);
  EXPECT_EQ(F(17, 76), 100.0f);
  EXPECT_EQ(F(17, 128), 0.25f);
  EXPECT_EQ(F(17, 136), 0.75f);
  EXPECT_FALSE(Shown(19));  // no fast stripe
  EXPECT_FALSE(Shown(18));
  EXPECT_EQ(F(12, 76), 200.0f);
  // Restyled: mode bytes and the stripe colours.
  EXPECT_EQ(B(16, 101), 1);
  EXPECT_EQ(B(17, 101), 2);
  EXPECT_EQ(U(17, 116), 0xFFFF8000u);
  // Stripes at clock 0: window 1 .. 1 + V3 / 4.
  EXPECT_EQ(F(11, 128), 1.0f);
  EXPECT_EQ(F(11, 136), 1.1875f);
  EXPECT_EQ(F(11, 140), 0.25f);

  // The stripe moves with the clock every pass, even without new values.
  W(kRoot)[0] = std::bit_cast<int32_t>(1.0f);
  tvObj_UpdateSegmentBar(kWidget, &s);
  EXPECT_EQ(F(11, 128), 0.75f);
}

TEST_F(SegmentBar, HidesWhatItsValuesDoNotCover) {
  for (int32_t p = 10; p <= 21; ++p) tvObj_Show(p, 1.0f);
  SegmentBarState below = Bar(0.5f, 0.0f, 0.25f, 0.0f, 1.0f);
  tvObj_UpdateSegmentBar(kWidget, &below);
  EXPECT_FALSE(Shown(17));  // V3 below V1
  EXPECT_FALSE(Shown(15));
  EXPECT_TRUE(Shown(18));   // fast stripe drawn through P18 in P19's place
  EXPECT_FALSE(Shown(19));

  for (int32_t p = 10; p <= 21; ++p) tvObj_Show(p, 1.0f);
  SegmentBarState none = Bar(0.5f, 0.0f, 0.0f, 0.0f, 1.0f);
  tvObj_UpdateSegmentBar(kWidget, &none);
  for (int32_t p : {11, 13, 17, 18, 19}) EXPECT_FALSE(Shown(p)) << p;

  // A hidden widget does nothing at all.
  tvObj_Show(kWidget, 0.0f);
  SegmentBarState later = Bar(1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  tvObj_UpdateSegmentBar(kWidget, &later);
  EXPECT_EQ(later.pending, 1);
  EXPECT_EQ(later.value[0], -1.0f);
}

TEST_F(Style, TintByHeadingBlendsTheMaterial) {
  W(346)[5] = kCamera;
  int32_t* tint = W(8);
  tint[0] = 1;
  tint[1] = static_cast<int32_t>(0xFF000000u);
  tint[2] = static_cast<int32_t>(0xFFFF8000u);
  // Camera and reference facing the same way: t = 0, the first colour.
  tvObj_SetRotX(kCamera, 90.0f);
  tvObj_SetRotX(2606, 90.0f);
  tvHandler_CallById(8);
  EXPECT_NEAR(std::bit_cast<float>(tint[3]), 0.0f, 1e-6f);
  EXPECT_NEAR(F(2625, 120), 0.0f, 1e-6f);
  // Opposite ways: t = 1, the second colour.
  tvObj_SetRotX(2606, -90.0f);
  tvHandler_CallById(8);
  EXPECT_NEAR(std::bit_cast<float>(tint[3]), 1.0f, 1e-6f);
  EXPECT_NEAR(F(2625, 120), 1.0f, 1e-6f);
  EXPECT_NEAR(F(2625, 124), 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(F(2625, 128), 0.0f, 1e-6f);
  // Disabled: nothing changes.
  tint[0] = 0;
  tvObj_SetRotX(2606, 90.0f);
  tvHandler_CallById(8);
  EXPECT_NEAR(std::bit_cast<float>(tint[3]), 1.0f, 1e-6f);
}

}  // namespace
