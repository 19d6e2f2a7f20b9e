/*
 * Compares object records byte by byte with the ones the definition writer produces, and checks
 * how visibility, text and flag changes are stored. Records come from two sources:
 * guiwriter::Definition builds a definition that testkit::LoadGui turns into tvObjectTable, where
 * the ids returned by Add are the indices, while tvObj_NewRecordWithDefaults makes single records
 * outside the table. A test frees such single records itself, owned blocks first; TearDown unloads
 * the loaded tree. Several tests set shown bytes, counters or the changed flag by hand before a
 * call, so that what they read afterwards comes from that call.
 */
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ObjRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  // Runs as well after tests that loaded nothing or have already unloaded, so tvGui_Unload has to
  // cope with there being no GUI.
  void TearDown() override { tvGui_Unload(); }
};

// The writer's creation defaults and the runtime's agree byte for byte, handle words
// aside (the runtime's blocks are its own).
TEST_F(ObjRecordTest, CreationDefaultsMatchTheWriterForEveryType) {
  for (uint8_t type = 1; type <= 20; ++type) {
    guiwriter::Definition d;
    // The root takes id 0, which gives the record under test a parent to hang from.
    d.Add(1, -1);
    int32_t id = d.Add(type, 0);
    const uint8_t* written = d.Record(id);
    GuiObject* made = tvObj_NewRecordWithDefaults(type);
    ASSERT_NE(made, nullptr) << int(type);
    const auto* bytes = reinterpret_cast<const uint8_t*>(made);
    // The first 56 bytes stay out of this comparison; of them just the changed bit in the flag
    // byte at 43 is compared, after the loop.
    for (int32_t off = 56; off < guiwriter::RecordSize(type); ++off) {
      // Leaves out bytes 96 to 99 of type 13 and bytes 64 to 83 of type 14. The other bytes from
      // 56 to the end of the record must match.
      bool handleWord = (type == 13 && off >= 96 && off < 100) || (type == 14 && off >= 64 && off < 84);
      if (handleWord) continue;
      ASSERT_EQ(bytes[off], written[off]) << "type " << int(type) << " byte +" << off;
    }
    EXPECT_EQ(made->flags & kObjChanged, written[43] & kObjChanged) << int(type);
    // The owned blocks are reached through the record, so they go while the record still exists.
    tvObj_FreeOwnedBlocks(made);
    tvMem_Free(made);
  }
  // 0 and 21 are the first values outside the range 1 to 20 and give null rather than a record.
  EXPECT_EQ(tvObj_NewRecordWithDefaults(0), nullptr);
  EXPECT_EQ(tvObj_NewRecordWithDefaults(21), nullptr);
}

TEST_F(ObjRecordTest, DefaultsOfNamedFields) {
  GuiObject* text = tvObj_NewRecordWithDefaults(kObjText);
  EXPECT_EQ(tvObj_Field<uint8_t>(text, objfield::kTextFont), 255);
  EXPECT_EQ(tvObj_Field<uint32_t>(text, 192), 0xFFFFFFFFu);
  EXPECT_EQ(tvObj_Field<uint32_t>(text, 196), 0xFF000000u);
  EXPECT_EQ(tvObj_IsChanged(text), 1);
  // A new record has no text at all, unlike one given the empty text through tvObj_SetText, which
  // holds a non-null "".
  EXPECT_EQ(tvObj_Text(text), nullptr);
  GuiObject* curve = tvObj_NewRecordWithDefaults(kObjCurve);
  // The value block exists although the count is 0, so a null test on it says nothing about
  // whether there are values.
  EXPECT_NE(tvObj_CurveValues(curve), nullptr);
  EXPECT_EQ(tvObj_Field<int32_t>(curve, objfield::kCurveValueCount), 0);
  GuiObject* path = tvObj_NewRecordWithDefaults(kObjPath);
  PathCurve c = tvObj_PathCurve(path);
  ASSERT_EQ(c.pointCount, 10);
  EXPECT_EQ(c.points[9].x, 9.0f);
  EXPECT_NE(c.lengthTable, nullptr);
  // The last of the ten points lies at x = 9, and a straight run from 0 to there is 9 long. The
  // length is a computed sum and gets a tolerance; the point must be exact.
  EXPECT_NEAR(c.totalLength, 9.0f, 0.01f);
  GuiObject* set = tvObj_NewRecordWithDefaults(kObjTextureSet);
  EXPECT_EQ(tvObj_Field<int16_t>(set, 56), -1);
  EXPECT_EQ(tvObj_Field<int16_t>(set, 58), 0);
  for (GuiObject* o : {text, curve, path, set}) {
    tvObj_FreeOwnedBlocks(o);
    tvMem_Free(o);
  }
}

TEST_F(ObjRecordTest, TypeAndFlagQueries) {
  // The range runs past 1 to 20 at both ends, so that values which are no type are seen to answer
  // 0 too.
  for (int32_t t = -1; t <= 22; ++t) {
    bool visual = t == 3 || t == 4 || t == 10 || t == 11 || t == 15 || t == 16;
    EXPECT_EQ(tvObj_IsVisualType(t), visual ? 1 : 0) << t;
  }
  GuiObject o{};
  // Both flags are set together to show that the two queries are independent: neither flag hides
  // the other.
  o.flags = kObjNotPerFrame | kObjPerFrame;
  EXPECT_EQ(tvObj_IsExcluded(&o), 1);
  EXPECT_EQ(tvObj_IsPerFrame(&o), 1);
  EXPECT_EQ(tvObj_IsChanged(&o), 0);
  // The return value is the flags from before the call. Setting therefore returns them without
  // kObjChanged, and clearing, two lines further on, returns them with it.
  EXPECT_EQ(tvObj_SetChangedFlag(&o, 1), kObjNotPerFrame | kObjPerFrame);
  EXPECT_EQ(tvObj_IsChanged(&o), 1);
  EXPECT_EQ(tvObj_SetChangedFlag(&o, 0), kObjNotPerFrame | kObjPerFrame | kObjChanged);
  EXPECT_EQ(o.flags, kObjNotPerFrame | kObjPerFrame);
}

TEST_F(ObjRecordTest, SetVisibleCarriesShownDownAndStopsWhereUnchanged) {
  guiwriter::Definition d;
  int32_t root = d.Add(1, -1);
  int32_t a = d.Add(1, root);
  int32_t a1 = d.Add(1, a);
  int32_t a2 = d.Add(1, a);
  int32_t b = d.Add(1, root);
  d.SetVisible(a2, false);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  auto shown = [](int32_t id) { return tvObjectTable[id]->shown; };
  // The shown bytes are set by hand to agree with the visible ones, because a walk that stops
  // where nothing changes depends on a consistent start.
  for (int32_t id : {root, a, a1, b}) tvObjectTable[id]->shown = 1;
  tvObjectTable[a2]->shown = 0;

  tvObj_SetVisible(a, 0);
  EXPECT_EQ(shown(a), 0);
  EXPECT_EQ(shown(a1), 0);
  EXPECT_EQ(shown(a2), 0);
  EXPECT_EQ(shown(b), 1);
  tvObj_SetVisible(a1, 1);  // under a hidden parent
  EXPECT_EQ(tvObjectTable[a1]->visible, 1);
  EXPECT_EQ(shown(a1), 0);
  // a1 had its visible set to 1 while a was hidden; that setting takes effect now that the parent
  // is shown.
  tvObj_SetVisible(a, 1);
  EXPECT_EQ(shown(a1), 1);
  EXPECT_EQ(shown(a2), 0);  // its own visible is 0
  tvObj_SetVisible(root, 0);  // the root's shown is its own visible
  EXPECT_EQ(shown(root), 0);
  EXPECT_EQ(shown(b), 0);
  tvObj_SetVisible(root, 1);
  EXPECT_EQ(shown(root), 1);
  EXPECT_EQ(shown(a1), 1);
}

TEST_F(ObjRecordTest, SetTextTable) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t t = d.Add(4, 0);
  d.SetText(t, "Hole 1");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  GuiObject* o = tvObjectTable[t];
  // Reads the record anew on each call, so it can be compared before and after a set.
  auto count = [o] { return tvObj_Field<uint8_t>(o, objfield::kTextChangeCount); };
  struct Case {
    const char* text;
    int32_t force;
    const char* stored;
    int countStep;
  };
  // The cases run in order on one object, each starting from the text the one before it left. The
  // final "" counts as unchanged because the null case has just stored the empty text.
  const Case cases[] = {
      {"Hole 1", 0, "Hole 1", 0},             // same text: nothing changes
      {"Hole 1", 1, "Hole 1", 1},             // forced
      {"Par &amp; 3", 0, "Par & 3", 1},       // unescaped
      {"Line\\nTwo", 0, "Line\nTwo", 1},      // backslash n
      {nullptr, 0, "", 1},                    // null is the empty text
      {"", 0, "", 0},
  };
  for (const Case& c : cases) {
    // Without this the mark from an earlier case would still be set, and the unchanged cases would
    // fail.
    tvObj_SetChangedFlag(o, 0);
    uint8_t before = count();
    tvObj_SetText(t, c.text, c.force);
    ASSERT_NE(tvObj_Text(o), nullptr) << (c.text ? c.text : "null");
    EXPECT_STREQ(tvObj_Text(o), c.stored);
    // The counter is one byte, so the sum is cut to a byte before comparing: 255 + 1 gives 0, not
    // 256.
    EXPECT_EQ(count(), static_cast<uint8_t>(before + c.countStep)) << c.stored;
    EXPECT_EQ(tvObj_IsChanged(o), c.countStep ? 1 : 0) << c.stored;
  }
}

TEST_F(ObjRecordTest, SetTextTakesTextsLongerThanTheOldBuffer) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t t = d.Add(4, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  std::string longText(20000, 'a');
  longText += "&amp;";
  tvObj_SetText(t, longText.c_str(), 0);
  ASSERT_NE(tvObj_Text(tvObjectTable[t]), nullptr);
  // 20000 letters plus the five characters of the escape, which shrink to a single ampersand, make
  // 20001.
  EXPECT_EQ(strlen(tvObj_Text(tvObjectTable[t])), 20001u);
  tvGui_Unload();
  tvObj_SetText(t, "no definition", 0);  // does nothing
}

// A text set on a node or an image (a definition that does not match the code) is refused
// with a line: writing it would reach past the record into the next object's links.
TEST_F(ObjRecordTest, SetTextOnAnotherTypeChangesNothing) {
  guiwriter::Definition d;
  d.Add(1, -1);
  // Each target has a plain node added right after it, whose parent link is checked at the end
  // along with the target's own sibling link.
  const int32_t node = d.Add(1, 0), next = d.Add(1, 0), image = d.Add(3, 0), after = d.Add(1, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  for (int32_t id : {node, image}) {
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(tvObjectTable[id]),
                                reinterpret_cast<uint8_t*>(tvObjectTable[id]) + guiwriter::RecordSize(d.Type(id)));
    // With force set, the shortcut for an unchanged text cannot be why nothing happens; the
    // refusal has to come from the type.
    tvObj_SetText(id, "hello", 1);
    EXPECT_EQ(0, memcmp(before.data(), tvObjectTable[id], before.size())) << id;
  }
  EXPECT_EQ(tvObjectTable[node]->nextSibling, next);
  EXPECT_EQ(tvObjectTable[image]->nextSibling, after);
  EXPECT_EQ(tvObjectTable[next]->parent, 0);
  EXPECT_EQ(tvObjectTable[after]->parent, 0);
}

TEST_F(ObjRecordTest, ChangeCountWraps) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t t = d.Add(4, 0);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // Starts the counter at its highest value, so a single forced set has to bring it to 0 rather
  // than leave it at 255.
  tvObj_SetField<uint8_t>(tvObjectTable[t], objfield::kTextChangeCount, 255);
  tvObj_SetText(t, "x", 1);
  EXPECT_EQ(tvObj_Field<uint8_t>(tvObjectTable[t], objfield::kTextChangeCount), 0);
}

}  // namespace
