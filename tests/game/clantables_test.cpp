/*
 * Checks how the clan tables are read from JSON text and what is computed and drawn from them:
 * ordered lists, medals, stroke colours, ribbons, badges with their glow, and the menu-bar icon.
 * ClanTablesTest loads a table text through document slot 0 into the global tables before a test
 * and resets them after it. ClanBadgeTest builds on it with a GL context, a mounted container of
 * generated textures and a small GUI holding the badge template, so its tests can read back parts,
 * colours and pixels. The tables, the user's clan, HandlerResult and the image slots are
 * process-wide, so the tests depend on the teardown order.
 */
#include "game/data/clantables.h"

#include "HOST/egl.h"
#include "HOST/image.h"
#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/xfile.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"
#include "guiwriter/guiwriter.h"
#include "clanbadgefixture.h"
#include "game/data/loadtables.h"
#include "imgfix/imgfix.h"
#include "render/dyntex.h"
#include "engine/mem.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/render.h"
#include "render/softimage.h"
#include "render/xfiletex.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace clanbadgefixture;

// Rows are addressed by id, and no id here is 0, so row 0 exists but stays unfilled: ids 1 to 4
// make five division rows. Divisions 2 and 4 share order 2 to test ties, and division 3 is the one
// with Enabled 0. A new row can change the expected lists and row counts of several tests.
constexpr const char* kClanTables = R"({
 "ClanDivisions": [
  {"id": 1, "DivisionOrder": 5, "Enabled": 100, "PerkGolfBags": 3, "PerkGemBonus": 0.5, "RibbonPath": "tex/r1.tga"},
  {"id": 2, "DivisionOrder": 2, "Enabled": 100, "RibbonPath": "tex/none.tga"},
  {"id": 3, "DivisionOrder": 1, "Enabled": 0, "RibbonPath": "ab"},
  {"id": 4, "DivisionOrder": 2, "Enabled": 7}
 ],
 "ClanLocations": [
  {"id": 1, "TextId": 9, "Enabled": 0, "Flag": "tex/f1.tga"},
  {"id": 2, "TextId": 8, "Enabled": 1, "Flag": "tex/f2.tga", "Abbreviation": "AB"}
 ],
 "ClanIcons": [
  {"id": 1, "Order": 3, "Standard": 1, "ComponentType": 2, "ColourSwatch": "FF000000"},
  {"id": 2, "Order": 1, "Standard": 1, "ComponentType": 2, "ColourSwatch": "FF804020"},
  {"id": 3, "Order": 3, "Standard": 1, "ComponentType": 2},
  {"id": 4, "Order": 0, "Standard": 0, "ComponentType": 2},
  {"id": 5, "Order": 0, "Standard": 1, "ComponentType": 7},
  {"id": 6, "Order": 0, "Standard": 1, "ComponentType": 1},
  {"id": 7, "Order": 0, "Standard": 1, "ComponentType": 3, "ColourSwatch": "80FF0000"}
 ],
 "ClanMedals": [
  {"id": 1, "ClanDivision": 1, "Rank": 10, "Badge": 40},
  {"id": 2, "ClanDivision": 1, "Rank": 3, "Badge": 41},
  {"id": 3, "ClanDivision": 1, "Rank": 1, "Badge": 42},
  {"id": 4, "ClanDivision": 2, "Rank": 10000000, "Badge": 43},
  {"id": 5, "ClanDivision": 3, "Rank": -5, "Badge": 44}
 ]
})";

class ClanTablesTest : public ::testing::Test {
 protected:
  // The string heap has to exist before SetUp loads the first table, because the rows hold engine
  // strings such as ribbonPath.
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override { Load(kClanTables); }
  // The clan id is freed before the struct is cleared; the other way round the clearing would drop
  // the only handle to the string and leak it.
  void TearDown() override {
    tvDoc_Close(0);
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan = {};
    tvClan_ResetBadges();
    tvClanTables_Reset();
  }
  // The document is closed before a test looks at anything, so the tests see what the tables kept
  // and not the document. A failed ASSERT here leaves only this helper; the calling test goes on.
  static void Load(const char* text) {
    ASSERT_EQ(tvDoc_LoadText(0, text), 1);
    LoadClanTables();
    tvDoc_Close(0);
  }
  // A span has no equality operator, so the list is copied into a vector that EXPECT_EQ can
  // compare and print.
  static std::vector<int32_t> List(std::span<const int32_t> s) { return {s.begin(), s.end()}; }
};

// The second pass looks at tables that were loaded twice from the same text. A loader that
// appended to its lists instead of rebuilding them would pass the first round and show doubled
// entries in the second.
TEST_F(ClanTablesTest, EnabledDivisionsAndComponentListsAreOrderedAndStableOnReload) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(ClanDivisionRowCount(), 5);
    // Equal orders keep file order; a division with Enabled 0 is not listed.
    EXPECT_EQ(List(ClanEnabledDivisions()), (std::vector<int32_t>{2, 4, 1}));
    // The sort index is the zero-based place in the enabled list {2, 4, 1}, so division 1 with
    // order 5 is at 2. A disabled division and an id outside the table both read -1.
    EXPECT_EQ(GetClanDivisionSortIndex(1), 2);
    EXPECT_EQ(GetClanDivisionSortIndex(3), -1);
    EXPECT_EQ(GetClanDivisionSortIndex(99), -1);
    // Orders 3, 1, 3: 2, 1, 3; not standard and unknown types go nowhere.
    EXPECT_EQ(List(ClanIconComponents(2)), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(List(ClanIconComponents(1)), (std::vector<int32_t>{6}));
    EXPECT_EQ(List(ClanIconComponents(3)), (std::vector<int32_t>{7}));
    // No icon has type 4. Icon 5 is standard and has type 7, yet asking for type 7 gives an empty
    // list, not that icon.
    EXPECT_TRUE(ClanIconComponents(4).empty());
    EXPECT_TRUE(ClanIconComponents(7).empty());
    Load(kClanTables);
  }
  EXPECT_EQ(ClanDivisionGolfBags(1), 3);
  EXPECT_FLOAT_EQ(ClanDivisionGemBonus(1), 0.5f);
  // Id 5 is one past the last row, so it tests the exact upper bound.
  EXPECT_EQ(ClanDivisionGolfBags(5), -1);
  EXPECT_STREQ(tvStr_Text(&ClanDivisionRows()[1].ribbonPath), "tex/r1.tga");
}

// A locked bag names the division whose perk first grants it (the lowest order) and its
// number; the name is an argument, never a format; no division or clans off: the notice.
TEST_F(ClanTablesTest, LockedBagTextNamesTheFirstDivisionAsAnArgument) {
  Load(R"({"ClanDivisions": [
      {"id": 0, "TextIDName": 11, "DivisionOrder": 5, "Enabled": 1, "PerkGolfBags": 3},
      {"id": 1, "TextIDName": 12, "DivisionOrder": 2, "Enabled": 1, "PerkGolfBags": 3},
      {"id": 2, "TextIDName": 13, "DivisionOrder": 1, "Enabled": 1, "PerkGolfBags": 4}]})");
  // The index is built from the rows, so this call has to follow the load.
  IndexDivisionsByGolfBagPerk();
  // The table must reach past 2372, the entry that holds the sentence pattern; 12 and 13 are the
  // TextIDName values of divisions 1 and 2.
  std::vector<std::string> texts(2400);
  texts[12] = "Gold %s%n 100%";
  texts[13] = "Silver";
  texts[2372] = "%s grants bag %i";
  // These pointers refer into the strings of texts, so texts must not change while the table is
  // installed.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
  // Bags count from 0 and perk values from 1. Bag 2 is perk value 3, granted by division 0 (order
  // 5) and division 1 (order 2), so the text names division 1 and prints 3. Bag 3 is perk value 4,
  // granted by division 2 alone. Bag 4 would need value 5, which no row grants.
  struct Case {
    int32_t bag;
    bool named;
    const char* text;
  } cases[] = {{2, true, "Gold %s%n 100% grants bag 3"}, {3, true, "Silver grants bag 4"}, {4, false, nullptr}, {-5, false, nullptr}};
  for (const Case& c : cases) {
    char out[256];
    EXPECT_EQ(FormatLockedBagText(std::span<char>(out), c.bag), c.named) << c.bag;
    if (c.text) EXPECT_STREQ(out, c.text) << c.bag;
  }
  tvLocalizedTexts = saved;
}

// Per golf-bag perk value the row of the lowest order, the first of equal orders; a value
// no row grants reads -1, also after a table that granted it is replaced.
TEST_F(ClanTablesTest, PerkIndexTakesTheFirstLowestOrderAndForgetsAnEarlierTable) {
  Load(R"({"ClanDivisions": [
      {"id": 0, "TextIDName": 10, "DivisionOrder": 4, "Enabled": 1, "PerkGolfBags": 0},
      {"id": 1, "TextIDName": 11, "DivisionOrder": 3, "Enabled": 1, "PerkGolfBags": 2},
      {"id": 2, "TextIDName": 12, "DivisionOrder": 3, "Enabled": 1, "PerkGolfBags": 2},
      {"id": 3, "TextIDName": 13, "DivisionOrder": 1, "Enabled": 1, "PerkGolfBags": 9},
      {"id": 4, "TextIDName": 14, "DivisionOrder": 7, "Enabled": 1, "PerkGolfBags": 9},
      {"id": 5, "TextIDName": 15, "DivisionOrder": 0, "Enabled": 1, "PerkGolfBags": 10}]})");
  IndexDivisionsByGolfBagPerk();
  // Value 2 is tied between rows 1 and 2 at order 3, so row 1 stands; for value 9, row 3 with
  // order 1 beats row 4 with order 7. Row 5 has the lowest order of all but grants 10, so it must
  // not appear anywhere.
  const int32_t first[] = {0, -1, 1, -1, -1, -1, -1, -1, -1, 3};
  for (int32_t p = 0; p < kGolfBagPerkValues; ++p) EXPECT_EQ(GolfBagPerkDivision(p), first[p]) << p;
  EXPECT_EQ(GolfBagPerkDivision(10), -1) << "outside 0-9";
  EXPECT_EQ(GolfBagPerkDivision(-1), -1);
  // Values 0, 2 and 9 were granted by the table before and must read -1 again, while value 4 goes
  // to row 1, whose order 1 is below row 0's order 2.
  Load(R"({"ClanDivisions": [
      {"id": 0, "TextIDName": 10, "DivisionOrder": 2, "Enabled": 1, "PerkGolfBags": 4},
      {"id": 1, "TextIDName": 11, "DivisionOrder": 1, "Enabled": 1, "PerkGolfBags": 4}]})");
  IndexDivisionsByGolfBagPerk();
  for (int32_t p = 0; p < kGolfBagPerkValues; ++p) EXPECT_EQ(GolfBagPerkDivision(p), p == 4 ? 1 : -1) << p;
}

TEST_F(ClanTablesTest, LocationsNotEnabledStayEmpty) {
  auto rows = ClanLocationRows();
  ASSERT_EQ(rows.size(), 3u);
  // Location 1 has a TextId and a Flag in the text, but its Enabled is 0, so the row exists and
  // none of its values are taken over.
  EXPECT_EQ(rows[1].textId, 0);
  EXPECT_EQ(rows[1].flag.length, 0);
  EXPECT_EQ(rows[2].textId, 8);
  EXPECT_STREQ(tvStr_Text(&rows[2].abbreviation), "AB");
}

TEST_F(ClanTablesTest, AMissingOrEmptyTableKeepsItsRowsAndLists) {
  // This covers three ways of having nothing to load: a division table whose only id is 0, an
  // empty icon array, and no medal table at all. The counts and lists still have to be those from
  // SetUp; the six medal rows are ids 1 to 5 plus row 0.
  Load(R"({"ClanDivisions": [{"id": 0, "DivisionOrder": 1, "Enabled": 1}], "ClanIcons": []})");
  EXPECT_EQ(ClanDivisionRowCount(), 5);
  EXPECT_EQ(List(ClanEnabledDivisions()), (std::vector<int32_t>{2, 4, 1}));
  EXPECT_EQ(List(ClanIconComponents(2)), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(ClanMedalRows().size(), 6u);
}

TEST_F(ClanTablesTest, MedalForRank) {
  // The medal with the smallest Rank that is not below the given rank wins. In division 1 the
  // Ranks are 10, 3 and 1: rank 2 takes Rank 3 (medal 2), rank 3 takes it too because the limit is
  // inclusive, and rank 0 takes Rank 1 (medal 3). Rank 11 is beyond them all and falls back to the
  // largest, medal 1. Division 9 has no medals and gives -1.
  struct Case {
    int32_t division, rank, medal;
  } cases[] = {
      {1, 2, 2}, {1, 11, 1}, {1, 0, 3}, {1, 3, 2},
      {2, 1, 4},   // a Rank of 10,000,000 never qualifies, but is still the largest
      {3, 1, -1},   // a negative Rank is never the fallback
      {9, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindClanMedalForRank(c.division, c.rank), c.medal) << c.division << " " << c.rank;
}

TEST_F(ClanTablesTest, StrokeColours) {
  // Swatch x 0.625 + white x 0.375, each channel truncated (so 255 comes out 254).
  const uint32_t row1 = 0xFE5F5F5Fu;  // from opaque black
  // White adds 255 x 0.375 = 95.625 to each channel. Alpha 0x80 gives 80 + 95.625, truncated to
  // 175 or 0xAF; red 255 comes out as 0xFE; green and blue 0 become 95 or 0x5F.
  const uint32_t row7 = 0xAFFE5F5Fu;  // from 0x80FF0000
  // Style 0 picks the background colour and style 1 the foreground colour; other styles give plain
  // white whatever the colours are. A chosen colour outside the table, 0 or 99 here, is replaced
  // by row 1.
  struct Case {
    int32_t bg, fg, style;
    uint32_t colour;
  } cases[] = {
      {4, 7, 1, row7}, {7, 4, 0, row7}, {0, 7, 0, row1}, {4, 99, 1, row1}, {4, 7, 2, 0xFFFFFFFFu}, {4, 7, -1, 0xFFFFFFFFu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetClanBadgeStrokeColour(c.bg, c.fg, c.style), c.colour) << c.bg << " " << c.fg << " " << c.style;
}

TEST_F(ClanTablesTest, UserClanIconIsRebuiltOnlyWhenTheClanOrItsLookChanges) {
  testkit::SandboxFolders folders;
  const std::filesystem::path group = folders.documents / "group", icon = group / "clanIcon.png";
  host::Settings_Set("app_group.container", group.string());
  // Out-of-range values clamp to row 1, so -1 and 1 are the same look.
  struct Step {
    // Each step is compared with the look left by the step before it. The fifth step changes bg
    // from 1 to -1 and st from 1 to 0, yet both clamp back to 1, so no rebuild is expected. The
    // last step only leaves the clan and must still rebuild.
    int32_t inClan, bg, st;
    float rebuilt;
  } steps[] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, -1, 0, 0}, {1, 2, 0, 1}, {1, 2, 2, 1}, {0, 2, 2, 1}};
  for (const Step& s : steps) {
    tvUserClan.inClan = s.inClan;
    tvStr_Assign(&tvUserClan.clanId, s.inClan ? "c1" : "");
    tvUserClan.bg = s.bg;
    tvUserClan.fg = tvUserClan.fgc = tvUserClan.bgc = 1;
    tvUserClan.st = s.st;
    // Without this the picture of an earlier step would still be there, and a step that should not
    // rebuild could not be told from one that did.
    std::filesystem::remove(icon);
    // The preset is neither of the two expected answers, so a 0 proves that the handler wrote its
    // result.
    HandlerResult = -1.0f;
    ShowUserClanIcon();
    EXPECT_EQ(HandlerResult, s.rebuilt) << s.inClan << " " << s.bg << " " << s.st;
    // A rebuild saves a 256 x 256 picture and leaves no image slot behind.
    int w = 0, h = 0;
    std::vector<uint8_t> png;
    EXPECT_EQ(host::Image_ReadPng(icon.string(), &w, &h, &png), s.rebuilt == 1.0f);
    // Both sides are checked in one number: 256 x 1000 + 256 = 256256.
    if (s.rebuilt == 1.0f) EXPECT_EQ(w * 1000 + h, 256256);
    EXPECT_EQ(tvImageSlots[0].pixels, nullptr);
    EXPECT_EQ(tvImageSlots[1].pixels, nullptr);
  }
  host::Settings_Reset();
}

TEST_F(ClanTablesTest, DivisionRibbon) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  const int32_t image = d.Add(kObjImage, 0);
  // This unrelated texture takes the first id, so the ribbon's id is not 0 and a zeroed image
  // field cannot pass for the right ribbon.
  d.AddTexture("tex/other.tga");
  const int32_t ribbon = d.AddTexture("tex/r1.tga");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // A missing texture or a path under 3 characters leaves the image; an id outside the
  // table takes division 1.
  struct Case {
    int32_t division, image;
  } cases[] = {{2, -1}, {3, -1}, {99, ribbon}, {1, ribbon}};
  for (const Case& c : cases) {
    // Clearing the image first makes "left as it was" visible as -1; otherwise the ribbon of an
    // earlier case could hide a wrong result.
    tvObj_SetImage(image, -1);
    SetClanDivisionRibbon(image, c.division);
    EXPECT_EQ(tvObj_GetImage(image), c.image) << c.division;
  }
  tvGui_Unload();
}

// ---- Badges ----

int32_t TextureId(const char* name) {
  // The position in kBadgeTextures is also the GUI texture id, because SetUp adds the textures in
  // this same order.
  for (size_t i = 0; i < std::size(kBadgeTextures); ++i)
    if (std::string(kBadgeTextures[i].name) == name) return static_cast<int32_t>(i);
  // A misspelt name gives -2, which differs from both "no image" (-1) and the hidden mark (-3), so
  // the ASSERT_GE in the parts test stops on it.
  return -2;
}

// The parts of a badge (see Part) and the objects the badges are drawn on.
constexpr int32_t kGlowPart = 0, kBgOutline = 1, kFgOutline = 2, kBgHolder = 3, kBgElement = 4, kFgHolder = 5,
                  kFgElement = 6, kFgDetail = 7;
// The template takes nine objects: its root, glow, two outlines, two holders with one element
// each, and the detail. The two target objects follow directly after it, and SetUp checks that
// they got these ids.
constexpr int32_t kBadgeObject = kClanBadgeTemplate + 9, kBareObject = kClanBadgeTemplate + 10;

class ClanBadgeTest : public ClanTablesTest {
 protected:
  // The glow is a render target: a headless GL context, made once for the process.
  static void SetUpTestSuite() {
    ClanTablesTest::SetUpTestSuite();
    // The function-local static keeps one context for the process even if the suite is set up
    // again, as when tests are repeated.
    static host::GLContext* context = host::Gl_CreateContext();
    ASSERT_NE(context, nullptr) << host::Gl_LastError();
    ASSERT_TRUE(host::Gl_MakeCurrent(context));
    tvDynTex_Init();  // image objects ask it whether the glow target is live
  }
  // The base SetUp is not called on purpose of content: these tests need kBadgeTables, whose icons
  // name textures of the container. The container is mounted before the texture index is built
  // from it, and the GUI is loaded last.
  void SetUp() override {
    tvClanTables_Reset();
    Load(kBadgeTables);
    tvXFile_Init();
    tcfwriter::Container c;
    for (const BadgeTexture& t : kBadgeTextures)
      c.AddStored(std::string("files/") + t.name, imgfix::Packed32(Shape(t.side, t.shape), t.side, t.side));
    files_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(files_));
    tvXFile_BuildTextureIndex();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    while (d.Count() < kClanBadgeTemplate) d.Add(kObjNode, 0);
    // The order of these children is what Part relies on to find a piece, so a change here needs
    // the same change in kPlaces.
    const int32_t root = d.Add(kObjNode, 0);
    d.Add(kObjImage, root);  // glow
    d.Add(kObjImage, root);  // background outline
    d.Add(kObjImage, root);  // foreground outline
    d.Add(kObjImage, d.Add(kObjMaterial, root));
    d.Add(kObjImage, d.Add(kObjMaterial, root));
    d.Add(kObjImage, root);  // detail
    EXPECT_EQ(d.Add(kObjNode, 0), kBadgeObject);
    EXPECT_EQ(d.Add(kObjNode, 0), kBareObject);
    d.SetInstanceSlots(32);
    for (const BadgeTexture& t : kBadgeTextures) d.AddTexture(t.name);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
  }
  // The GUI goes first, while the textures and the glow target its images refer to still exist.
  // The base teardown comes last, as it resets the tables and the badge state.
  void TearDown() override {
    tvClan_SetLeagueEndQuery(nullptr);
    tvServerClockOffset = 0;
    tvGui_Unload();
    tvXFile_ResetTable();
    tvImage_FreeAll();
    // The glow target's constant is an image id that carries the dynamic texture flag; the mask
    // strips it to get the number the render target functions take.
    tvDynTex_Destroy(kClanBadgeGlowTarget & ~kDynTexIdBase);
    ClanTablesTest::TearDown();
  }
  // The part of the badge drawn on an object: its place among the copy's children, and
  // for an element the first child of its colour holder there.
  static int32_t Part(int32_t object, int32_t part) {
    // Elements hang under their holders, so both share a sibling number. For kFgElement the walk
    // takes four steps from the glow to the second holder, then goes down to its first child. The
    // object must already have a copy of the template, or there is no first child to start from.
    constexpr struct {
      int32_t sibling;
      bool holderChild;
    } kPlaces[] = {{0, false}, {1, false}, {2, false}, {3, false}, {3, true}, {4, false}, {4, true}, {5, false}};
    const int32_t root = tvGui_Object(object)->firstChild;
    int32_t id = tvGui_Object(root)->firstChild;
    for (int32_t i = 0; i < kPlaces[part].sibling; ++i) id = tvGui_Object(id)->nextSibling;
    return kPlaces[part].holderChild ? tvGui_Object(id)->firstChild : id;
  }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  // Layer 0 of a colour holder back as 0xAARRGGBB.
  static uint32_t LayerColour(int32_t holder) {
    // The layer stores its channels as floats in the order red, green, blue, alpha. They are
    // copied out bytewise, since the record is raw memory, and rounded so that a stored 128/255
    // comes back as exactly 128.
    const uint8_t* b = tvGui_Bytes(tvGui_Object(holder)) + appearfield::kLayerFloats;
    auto channel = [b](int k, int shift) {
      float v;
      std::memcpy(&v, b + 4 * k, 4);
      return static_cast<uint32_t>(std::lround(v * 255.0f)) << shift;
    };
    return channel(3, 24) | channel(0, 16) | channel(1, 8) | channel(2, 0);
  }
  // Uploads into the glow texture while fn runs (each is one drawing of the glow).
  template <class Fn>
  static int GlowUploads(Fn fn) {
    // The filter records one GL call only, so the count does not depend on how else the glow is
    // drawn. The recorder lives on the stack and must be uninstalled before the function returns.
    GlRecorder rec;
    rec.filter = {"glTexSubImage2D"};
    tvGLRec_Install(&rec);
    fn();
    tvGLRec_Install(nullptr);
    return static_cast<int>(rec.calls.size());
  }
  // Whether the glow shows icon 1's ring: the texture's alpha at a point of the ring that
  // no other outline nor its blur reaches.
  static bool GlowShowsRing() {
    GlImage img;
    tvGL_ReadTarget(&tvGlDevice, &img, kClanBadgeGlowTarget & ~kDynTexIdBase);
    if (!img.pixels) return false;
    // The target is 512 pixels wide, so column 301 in row 256 lies about 45 pixels right of the
    // middle. Icon 1's ring has side 96 and covers radii from 33.6 to 48, while icon 3's diamond
    // reaches 32 and the fallback ring 22.
    const uint8_t alpha = img.pixels[(static_cast<size_t>(256) * img.width + 301) * 4 + 3];
    // Reading the target allocates the pixels, and freeing them is up to the caller.
    tvMem_Free(img.pixels);
    return alpha > 100;
  }
  // Held as a member so that the container's bytes last as long as the test that has them mounted.
  std::vector<uint8_t> files_;
};

TEST_F(ClanBadgeTest, BadgePartsFollowTheLookAndFallBack) {
  // The two tints must differ, or the cases for style 0 and style 1 could not tell which colour
  // was used.
  const uint32_t row1 = GetClanBadgeStrokeColour(1, 1, 0), row3 = GetClanBadgeStrokeColour(3, 3, 0);
  ASSERT_NE(row1, row3);
  constexpr int32_t kHidden = -3;  // the part is hidden: its texture is not looked at
  struct Case {
    const char* name;
    // Mind the order: the icons come as background, foreground, but the colours as foreground,
    // background. In {1, 1, 3, 3, 1, 0} background icon 1 gets colour 1 and foreground icon 3 gets
    // colour 3.
    ClanLook look;  // division, background, foreground, foreground colour, background colour, style
    int32_t bgOutline, bgElement, fgOutline, fgElement, detail;  // textures
    uint32_t bgTint, fgTint, bgHolder, fgHolder;
  } cases[] = {
      {"all in range, style 0 tints with the background colour", {1, 1, 3, 3, 1, 0}, TextureId("tex/bgs1.tga"),
       TextureId("tex/bg1.tga"), TextureId("tex/fgs3.tga"), TextureId("tex/fg3.tga"), TextureId("tex/fgd3.tga"), row1, row1,
       0xFF2040C0u, 0xFF00C060u},
      {"style 1 tints with the foreground colour", {1, 1, 3, 3, 1, 1}, TextureId("tex/bgs1.tga"), TextureId("tex/bg1.tga"),
       TextureId("tex/fgs3.tga"), TextureId("tex/fg3.tga"), TextureId("tex/fgd3.tga"), row3, row3, 0xFF2040C0u, 0xFF00C060u},
      {"icons naming no texture take the fallbacks", {1, 2, 2, 1, 3, 2},
       TextureId("tex/cache/icons/clanicons/background/BGS_1.tga"), TextureId("tex/cache/icons/clanicons/background/BG_1.tga"),
       TextureId("tex/cache/icons/clanicons/foreground/FGS_1.tga"), TextureId("tex/cache/icons/clanicons/foreground/FG_1.tga"),
       TextureId("tex/cache/icons/clanicons/foreground/FGD_1.tga"), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF00C060u, 0xFF2040C0u},
      {"a background colour outside the table hides the background", {1, 1, 3, 3, 99, 0}, kHidden, kHidden,
       TextureId("tex/fgs3.tga"), TextureId("tex/fg3.tga"), TextureId("tex/fgd3.tga"), 0, row1, 0, 0xFF00C060u},
      {"icons 0 and 4 (one past the table) hide their parts", {1, 0, 4, 3, 1, 0}, kHidden, kHidden, kHidden, kHidden, kHidden,
       0, 0, 0, 0},
      {"a foreground colour below 1 hides the foreground", {1, 3, 1, -7, 3, 1}, TextureId("tex/fgs3.tga"),
       TextureId("tex/fg3.tga"), kHidden, kHidden, kHidden, row1, 0, 0xFF00C060u, 0},
  };
  // Halving is exact in floating point, so the widths can be compared for equality: side 96 must
  // come out as 48.
  const float scale = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowClanBadge(kBadgeObject, &c.look, scale, 0);
    const struct {
      int32_t part, texture;
    } parts[] = {{kBgOutline, c.bgOutline}, {kBgElement, c.bgElement}, {kFgOutline, c.fgOutline},
                 {kFgElement, c.fgElement}, {kFgDetail, c.detail}};
    for (const auto& p : parts) {
      const int32_t id = Part(kBadgeObject, p.part);
      EXPECT_EQ(Shown(id), p.texture != kHidden) << "part " << p.part;
      if (p.texture == kHidden) continue;
      ASSERT_GE(p.texture, 0);
      EXPECT_EQ(tvObj_GetImage(id), p.texture) << "part " << p.part;
      EXPECT_EQ(tvPlace_Width(id), kBadgeTextures[p.texture].side * scale) << "part " << p.part;
    }
    // A hidden part's tint and holder colour are not compared, so the zeros in those cases only
    // fill the columns.
    if (c.bgOutline != kHidden) {
      EXPECT_EQ(tvObj_GetImageColour(Part(kBadgeObject, kBgOutline), 0), c.bgTint);
      EXPECT_EQ(LayerColour(Part(kBadgeObject, kBgHolder)), c.bgHolder);
    }
    if (c.fgOutline != kHidden) {
      EXPECT_EQ(tvObj_GetImageColour(Part(kBadgeObject, kFgOutline), 0), c.fgTint);
      EXPECT_EQ(LayerColour(Part(kBadgeObject, kFgHolder)), c.fgHolder);
    }
    EXPECT_FALSE(Shown(Part(kBadgeObject, kGlowPart)));
  }
  // The template was copied once, by the first call.
  const int32_t root = tvGui_Object(kBadgeObject)->firstChild;
  // An id at or past the definition's own objects belongs to a runtime copy, and the missing
  // sibling shows that six calls on the same object left just one.
  EXPECT_GE(root, tvGuiDefinition->objectCount);
  EXPECT_EQ(tvGui_Object(root)->nextSibling, -1);
}

TEST_F(ClanBadgeTest, ANullLookHidesEveryPartAndGlowsIconsOneAndOne) {
  EXPECT_EQ(GlowUploads([] { ShowClanBadge(kBadgeObject, nullptr, 0.25f, 1); }), 1);
  for (int32_t part : {kBgOutline, kBgElement, kFgOutline, kFgElement, kFgDetail})
    EXPECT_FALSE(Shown(Part(kBadgeObject, part))) << part;
  const int32_t glow = Part(kBadgeObject, kGlowPart);
  EXPECT_TRUE(Shown(glow));
  EXPECT_EQ(tvObj_GetImage(glow), kClanBadgeGlowTarget);
  // The glow covers its whole 512-pixel target, so a scale of 0.25 gives 128.
  EXPECT_EQ(tvPlace_Width(glow), 128.0f);
  EXPECT_EQ(tvPlace_Height(glow), 128.0f);
  EXPECT_TRUE(GlowShowsRing());
  // The pair it drew was 1 and 1: nothing to draw again.
  EXPECT_EQ(GlowUploads([glow] { RenderClanBadgeGlow(glow, 1, 1); }), 0);
  // A badge drawn without glow hides it; a bare object gets no parts and no glow.
  ShowClanBadge(kBadgeObject, nullptr, 0.25f, 0);
  EXPECT_FALSE(Shown(glow));
  testkit::LogCapture log;
  const ClanLook look{1, 1, 3, 3, 1, 0};
  // The small badge does not copy the template itself. It needs an object that ShowClanBadge has
  // already filled, and otherwise logs and leaves without touching the glow.
  EXPECT_EQ(GlowUploads([&look] { ShowClanBadgeSmall(kBareObject, &look, 1.0f); }), 0);
  EXPECT_EQ(tvGui_Object(kBareObject)->firstChild, -1);
  EXPECT_TRUE(log.Contains("has no badge parts"));
}

TEST_F(ClanBadgeTest, GlowIsDrawnAgainOnlyForANewPair) {
  // This call is here to create the parts; with the glow off it uploads nothing that could disturb
  // the counts below.
  ShowClanBadge(kBadgeObject, nullptr, 1.0f, 0);
  const int32_t image = Part(kBadgeObject, kGlowPart);
  // Icons outside the table add nothing: their glow is empty.
  struct Step {
    // The pair 99 and -5 still costs one upload, because the ring of the pair before has to be
    // wiped, and is then remembered like any other pair. In the last step icon 1 is the
    // foreground, and its ring shows there as well.
    int32_t bg, fg, uploads;
    bool ring;
  } steps[] = {{1, 3, 1, true}, {1, 3, 0, true}, {99, -5, 1, false}, {99, -5, 0, false}, {3, 1, 1, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.bg << " " << s.fg);
    EXPECT_EQ(GlowUploads([&] { RenderClanBadgeGlow(image, s.bg, s.fg); }), s.uploads);
    EXPECT_EQ(GlowShowsRing(), s.ring);
    EXPECT_EQ(tvObj_GetImage(image), kClanBadgeGlowTarget);
    EXPECT_EQ(tvImageSlots[0].pixels, nullptr);
    EXPECT_EQ(tvImageSlots[1].pixels, nullptr);
  }
  // A lost target (a restart) is made and drawn again for the same pair.
  tvDynTex_Destroy(kClanBadgeGlowTarget & ~kDynTexIdBase);
  EXPECT_EQ(GlowUploads([image] { RenderClanBadgeGlow(image, 3, 1); }), 1);
  EXPECT_TRUE(GlowShowsRing());
}

TEST_F(ClanBadgeTest, SmallBadgeDrawsOutlinesWhiteAndLeavesColours) {
  const ClanLook full{1, 1, 3, 3, 1, 1};
  ShowClanBadge(kBadgeObject, &full, 1.0f, 0);
  const int32_t detail = tvObj_GetImage(Part(kBadgeObject, kFgDetail));
  const uint32_t bgHolder = LayerColour(Part(kBadgeObject, kBgHolder));
  // The glow takes the look's icons as they are: icon 0 is not drawn as icon 1's ring.
  struct Case {
    // Colours of 99 would hide both halves of a full badge, but the small one looks only at the
    // icons. Icon 0 and icon 4, one past the table, hide their half. The ring shows only where
    // icon 1 itself is used; in the last case icon 2's smaller fallback ring does not reach the
    // tested point.
    ClanLook look;
    bool bgShown, fgShown, ring;
  } cases[] = {{{1, 3, 1, 99, 99, 0}, true, true, true},
               {{1, 0, 3, 1, 1, 0}, false, true, false},
               {{1, 2, 4, 1, 1, 0}, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look.background * 10 + c.look.foreground);
    // The icon pairs (3, 1), (0, 3) and (2, 4) all differ, so each case has to draw the glow once.
    EXPECT_EQ(GlowUploads([&c] { ShowClanBadgeSmall(kBadgeObject, &c.look, 2.0f); }), 1);
    EXPECT_EQ(GlowShowsRing(), c.ring);
    EXPECT_EQ(Shown(Part(kBadgeObject, kBgOutline)), c.bgShown);
    EXPECT_EQ(Shown(Part(kBadgeObject, kBgElement)), c.bgShown);
    EXPECT_EQ(Shown(Part(kBadgeObject, kFgOutline)), c.fgShown);
    EXPECT_EQ(Shown(Part(kBadgeObject, kFgElement)), c.fgShown);
    if (c.bgShown) EXPECT_EQ(tvObj_GetImageColour(Part(kBadgeObject, kBgOutline), 0), 0xFFFFFFFFu);
    if (c.fgShown) EXPECT_EQ(tvObj_GetImageColour(Part(kBadgeObject, kFgOutline), 0), 0xFFFFFFFFu);
    // The detail and the colour holders keep what the full badge gave them.
    EXPECT_TRUE(Shown(Part(kBadgeObject, kFgDetail)));
    EXPECT_EQ(tvObj_GetImage(Part(kBadgeObject, kFgDetail)), detail);
    EXPECT_EQ(LayerColour(Part(kBadgeObject, kBgHolder)), bgHolder);
    const int32_t glow = Part(kBadgeObject, kGlowPart);
    EXPECT_TRUE(Shown(glow));
    EXPECT_EQ(tvPlace_Width(glow), 1024.0f);
  }
  EXPECT_EQ(tvObj_GetImage(Part(kBadgeObject, kBgOutline)),
            TextureId("tex/cache/icons/clanicons/background/BGS_1.tga"));  // icon 2 fell back
}

TEST_F(ClanBadgeTest, DivisionAvailabilityAroundNowAndTheLeagueEnd) {
  const int32_t now = GetServerTime();
  // The query is a plain function pointer, so its lambda cannot capture; the static is how the
  // value reaches it.
  static int32_t leagueEnd;
  leagueEnd = now + 1000;
  // Enabled is a time here. A past one gives 2. One up to 60 seconds after the league end gives 1
  // if that end is known: the end is now + 1000, so now + 1060 still counts and now + 1061 does
  // not. Zero means not available, although it lies in the past.
  const std::string table = "{\"ClanDivisions\": [{\"id\": 1, \"Enabled\": " + std::to_string(now - 5) +
                            "}, {\"id\": 2, \"Enabled\": " + std::to_string(now + 1060) + "}, {\"id\": 3, \"Enabled\": " +
                            std::to_string(now + 1061) + "}, {\"id\": 4, \"Enabled\": 0}]}";
  Load(table.c_str());
  struct Case {
    int32_t division, withLeague, withoutLeague;
  } cases[] = {{1, 2, 2}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    tvClan_SetLeagueEndQuery(nullptr);
    EXPECT_EQ(GetClanDivisionAvailability(c.division), c.withoutLeague) << c.division;
    tvClan_SetLeagueEndQuery([] { return leagueEnd; });
    EXPECT_EQ(GetClanDivisionAvailability(c.division), c.withLeague) << c.division;
  }
}

TEST_F(ClanBadgeTest, RetiredHandlerAnswersByTheDivisions) {
  int32_t n = 0;
  // The handler is taken from its declaration table, so its registration under id 623 is tested
  // along with its answer.
  const HandlerDecl* decls = ClanTables_Decls(&n);
  ASSERT_EQ(decls[0].id, 623);
  testkit::LogCapture log;
  decls[0].fn(623, nullptr);
  EXPECT_EQ(HandlerResult, 0.0f);
  EXPECT_EQ(log.Count("not supported anymore!!!"), 1);
  // With no divisions loaded the answer changes from 0 to -1 and nothing is logged, so the log is
  // cleared to prove the silence.
  tvClanTables_Reset();
  log.Clear();
  decls[0].fn(623, nullptr);
  EXPECT_EQ(HandlerResult, -1.0f);
  EXPECT_TRUE(log.Lines().empty());
}

// The menu-bar picture of a known look against the checked-in reference, so that any
// change in how it is composed shows. After a deliberate change, write the reference anew
// with TV_WRITE_CLAN_ICON_REFERENCE=1 and look at the picture before committing it.
TEST_F(ClanBadgeTest, UserClanIconMatchesTheReferencePicture) {
  testkit::SandboxFolders folders;
  const std::filesystem::path group = folders.documents / "group", icon = group / "clanIcon.png";
  host::Settings_Set("app_group.container", group.string());
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-1");
  tvUserClan.bg = 1, tvUserClan.fg = 3, tvUserClan.bgc = 2, tvUserClan.fgc = 3, tvUserClan.st = 0;
  ShowUserClanIcon();
  host::Settings_Reset();
  int w = 0, h = 0;
  std::vector<uint8_t> got;
  ASSERT_TRUE(host::Image_ReadPng(icon.string(), &w, &h, &got));
  const char* reference = TV_CLAN_ICON_REFERENCE;
  // Only a value starting with 1 writes, so setting the variable to 0 still compares. The skip
  // ends the test, so a run that wrote the reference is not reported as a passed comparison.
  if (const char* write = std::getenv("TV_WRITE_CLAN_ICON_REFERENCE"); write && *write == '1') {
    ASSERT_TRUE(host::Image_WritePng(reference, w, h, got.data(), false));
    GTEST_SKIP() << "wrote " << reference;
  }
  int rw = 0, rh = 0;
  std::vector<uint8_t> want;
  ASSERT_TRUE(host::Image_ReadPng(reference, &rw, &rh, &want)) << reference;
  // Equal sizes have to be established first, because the loop below indexes both pictures by the
  // length of one.
  ASSERT_EQ(rw * 1000 + rh, w * 1000 + h);
  size_t differing = 0;
  // This counts bytes, not pixels: one pixel with three changed channels adds 3. There is no
  // tolerance, so a difference of one level already fails.
  for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
