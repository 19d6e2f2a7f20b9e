#include "game/data/clantables.h"

#include "HOST/image.h"
#include "HOST/settings.h"
#include "engine/doc.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "game/data/loadtables.h"
#include "render/softimage.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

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
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  void SetUp() override { Load(kClanTables); }
  void TearDown() override {
    tvDoc_Close(0);
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan = {};
    tvClan_ResetBadges();
    tvClanTables_Reset();
  }
  static void Load(const char* text) {
    ASSERT_EQ(tvDoc_LoadText(0, text), 1);
    LoadClanTables();
    tvDoc_Close(0);
  }
  static std::vector<int32_t> List(std::span<const int32_t> s) { return {s.begin(), s.end()}; }
};

TEST_F(ClanTablesTest, EnabledDivisionsAndComponentListsAreOrderedAndStableOnReload) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(ClanDivisionRowCount(), 5);
    // Equal orders keep file order; a division with Enabled 0 is not listed.
    EXPECT_EQ(List(ClanEnabledDivisions()), (std::vector<int32_t>{2, 4, 1}));
    EXPECT_EQ(GetClanDivisionSortIndex(1), 2);
    EXPECT_EQ(GetClanDivisionSortIndex(3), -1);
    EXPECT_EQ(GetClanDivisionSortIndex(99), -1);
    // Orders 3, 1, 3: 2, 1, 3; not standard and unknown types go nowhere.
    EXPECT_EQ(List(ClanIconComponents(2)), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(List(ClanIconComponents(1)), (std::vector<int32_t>{6}));
    EXPECT_EQ(List(ClanIconComponents(3)), (std::vector<int32_t>{7}));
    EXPECT_TRUE(ClanIconComponents(4).empty());
    EXPECT_TRUE(ClanIconComponents(7).empty());
    Load(kClanTables);
  }
  EXPECT_EQ(ClanDivisionGolfBags(1), 3);
  EXPECT_FLOAT_EQ(ClanDivisionGemBonus(1), 0.5f);
  EXPECT_EQ(ClanDivisionGolfBags(5), -1);
  EXPECT_STREQ(tvStr_Text(&ClanDivisionRows()[1].ribbonPath), "tex/r1.tga");
}

TEST_F(ClanTablesTest, LocationsNotEnabledStayEmpty) {
  auto rows = ClanLocationRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].textId, 0);
  EXPECT_EQ(rows[1].flag.length, 0);
  EXPECT_EQ(rows[2].textId, 8);
  EXPECT_STREQ(tvStr_Text(&rows[2].abbreviation), "AB");
}

TEST_F(ClanTablesTest, AMissingOrEmptyTableKeepsItsRowsAndLists) {
  Load(R"({"ClanDivisions": [{"id": 0, "DivisionOrder": 1, "Enabled": 1}], "ClanIcons": []})");
  EXPECT_EQ(ClanDivisionRowCount(), 5);
  EXPECT_EQ(List(ClanEnabledDivisions()), (std::vector<int32_t>{2, 4, 1}));
  EXPECT_EQ(List(ClanIconComponents(2)), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(ClanMedalRows().size(), 6u);
}

TEST_F(ClanTablesTest, MedalForRank) {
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
  const uint32_t row7 = 0xAFFE5F5Fu;  // from 0x80FF0000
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
    int32_t inClan, bg, st;
    float rebuilt;
  } steps[] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, -1, 0, 0}, {1, 2, 0, 1}, {1, 2, 2, 1}, {0, 2, 2, 1}};
  for (const Step& s : steps) {
    tvUserClan.inClan = s.inClan;
    tvStr_Assign(&tvUserClan.clanId, s.inClan ? "c1" : "");
    tvUserClan.bg = s.bg;
    tvUserClan.fg = tvUserClan.fgc = tvUserClan.bgc = 1;
    tvUserClan.st = s.st;
    std::filesystem::remove(icon);
    HandlerResult = -1.0f;
    ShowUserClanIcon();
    EXPECT_EQ(HandlerResult, s.rebuilt) << s.inClan << " " << s.bg << " " << s.st;
    // A rebuild saves a 256 x 256 picture and leaves no image slot behind.
    int w = 0, h = 0;
    std::vector<uint8_t> png;
    EXPECT_EQ(host::Image_ReadPng(icon.string(), &w, &h, &png), s.rebuilt == 1.0f);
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
  d.AddTexture("tex/other.tga");
  const int32_t ribbon = d.AddTexture("tex/r1.tga");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // A missing texture or a path under 3 characters leaves the image; an id outside the
  // table takes division 1.
  struct Case {
    int32_t division, image;
  } cases[] = {{2, -1}, {3, -1}, {99, ribbon}, {1, ribbon}};
  for (const Case& c : cases) {
    tvObj_SetImage(image, -1);
    SetClanDivisionRibbon(image, c.division);
    EXPECT_EQ(tvObj_GetImage(image), c.image) << c.division;
  }
  tvGui_Unload();
}

}  // namespace
