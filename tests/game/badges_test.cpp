/*
 * Checks how badge ids become rows of icons and dressed 3D models on screen. Each fixture loads
 * its tables from JSON text, builds a small GUI definition in memory whose object ids must match
 * the constants of the badge code, and then calls the builders. A badge leads to its set, and the
 * set to priority and textures, so most expectations follow that chain. Badge lists arrive through
 * globals or handler state words, and results are read back from the GUI objects and model nodes.
 * The tables, handler declarations and definition have to be in place before a builder runs.
 */
#include "game/data/badges.h"

#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "datawriter/datawriter.h"
#include "engine/xfile.h"
#include "gui/check.h"
#include "gui/texslot.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/mdlfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sets 1-3: priorities 5, 9, 5; set 3's ribbon tip names no texture of the definition.
// Badge 4 names set 7, which the table does not have.
constexpr const char* kTables = R"({
 "BadgeSet": [
  {"id": 1, "PriorityOrder": 5, "TextId": 11, "RibbonPath": "tex/ribbon1.tga", "RibbonTrimPath": "tex/trim1.tga",
   "RibbonTipPath": "tex/tip1.tga", "LogoTrimPath": "tex/logotrim.tga"},
  {"id": 2, "PriorityOrder": 9, "TextId": 12, "RibbonPath": "tex/ribbon2.tga", "RibbonTrimPath": "tex/trim1.tga",
   "RibbonTipPath": "tex/tip1.tga"},
  {"id": 3, "PriorityOrder": 5, "TextId": 13, "RibbonPath": "tex/ribbon3.tga", "RibbonTipPath": "tex/missing.tga"}
 ],
 "Badges": [
  {"id": 1, "LogoPath": "tex/logo1.tga", "TextId": 21, "BadgeSet": 1},
  {"id": 2, "LogoPath": "tex/logo2.tga", "TextId": 22, "BadgeSet": 2},
  {"id": 3, "LogoPath": "tex/logo3.tga", "TextId": 23, "BadgeSet": 3, "LogoMaterialObj": "logoNode"},
  {"id": 4, "LogoPath": "tex/logo1.tga", "BadgeSet": 7},
  {"id": 5, "LogoPath": "tex/logo1.tga", "BadgeSet": 1}
 ],
 "ClanDivisions": [{"id": 1, "DivisionOrder": 1, "Enabled": 1}, {"id": 2, "DivisionOrder": 4, "Enabled": 1}],
 "ClanMedals": [
  {"id": 1, "ClanDivision": 1, "Rank": 1, "Badge": 1, "PriorityOrder": 2},
  {"id": 2, "ClanDivision": 2, "Rank": 1, "Badge": 2, "PriorityOrder": 2},
  {"id": 3, "ClanDivision": 1, "Rank": 3, "Badge": 3, "PriorityOrder": 7},
  {"id": 4, "ClanDivision": 2, "Rank": 3, "Badge": 3, "PriorityOrder": 1}
 ]
})";

// The position in this array is the texture's index in the definition, because SetUp adds the
// names in this order. The logo of badge 3 is left out as well as the tip of set 3, which gives
// the icon test two missing textures.
const char* const kTextures[] = {"tex/ribbon1.tga", "tex/ribbon2.tga", "tex/ribbon3.tga", "tex/trim1.tga",
                                 "tex/tip1.tga",    "tex/logotrim.tga", "tex/logo1.tga",   "tex/logo2.tga"};
int32_t Texture(const char* name) {
  for (size_t i = 0; i < std::size(kTextures); ++i)
    if (std::strcmp(kTextures[i], name) == 0) return static_cast<int32_t>(i);
  return -1;
}

float PosY(int32_t id);

// The parent's id follows from the layout in SetUp: the template's eleven objects take 546 to 556,
// so the next one added is 557. A part added to the template moves it.
constexpr int32_t kParent = 557, kViewedProfile = 901;

class BadgesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // BadgeModelTest has the same guard, so whichever suite runs first creates the services and
    // the other finds the pool already there.
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvStr_CreateHeap();
    int32_t n = 0;
    const HandlerDecl* d = Badges_Decls(&n);
    decls_.assign(d, d + n);
    // The backend's viewed profile, whose words 14 and 15 hold the badge list.
    decls_.push_back(tvHandler_Decl(kViewedProfile, nullptr, 31 * 4));
    // The catalogue gets a pointer into decls_, so it is set after the last push_back, which may
    // move the array. As a member, decls_ stays alive until the tables are removed in TearDown.
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGui_SetStateTable(tvStateTable);  // copies of objects take blocks
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    // Both loaders read the same document, so it is closed only after the second one.
    LoadBadgeTables();
    LoadClanTables();
    tvDoc_Close(0);
    // The icon template: 546 with button 547 and its face 548, then base, ribbon, ribbon
    // trim, ribbon tip, the logo holder with logo and logo trim, and the highlight.
    guiwriter::Definition g;
    // Ids are handed out in order of adding. Object 0 is the root, and plain nodes fill the ids up
    // to the template so that the next object added becomes 546.
    g.Add(kObjNode, -1);
    while (g.Count() < kBadgeIconTemplate) g.Add(kObjNode, 0);
    g.Add(kObjTransform, 0);
    // The inner call runs first and makes button 547, whose id is then the parent of face 548.
    g.Add(kObjNode, g.Add(kObjNode, kBadgeIconTemplate));
    for (int k = 0; k < 4; ++k) g.Add(kObjImage, kBadgeIconTemplate);
    const int32_t holder = g.Add(kObjTransform, kBadgeIconTemplate);
    g.Add(kObjImage, holder);
    g.Add(kObjImage, holder);
    g.Add(kObjImage, kBadgeIconTemplate);
    // Confirms the count of the template's parts: a missing or extra object above would shift this
    // id away from 557.
    EXPECT_EQ(g.Add(kObjNode, 0), kParent);
    // Copies take a block of their class: the template's words.
    g.SetClassCode(kBadgeIconTemplate, kBadgeIconTemplate);
    // Rows are made of copies, and one icon alone has eleven objects, so a row of three needs 33
    // besides the row's own.
    g.SetInstanceSlots(512);
    for (const char* t : kTextures) g.AddTexture(t);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGlobals_BuildProgram();
    tvGlobals_SetDefaults();
  }
  // The GUI goes first, while the handler tables and state table it was built with still exist.
  // The user's badge pointer is cleared because it points into user_, which dies with the test.
  void TearDown() override {
    tvGui_Unload();
    tvBadges_Reset();
    tvClanTables_Reset();
    tvUser.badges = nullptr;
    tvUser.badgeCount = tvUser.badgeCapacity = 0;
    tvUserClan.badges = 0;
    tvUserClan.badgeCount = 0;
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
  }

  // The icons of a row, first child first, with their y and their ribbon texture.
  struct Icon {
    float y;
    int32_t ribbon;
    // Compares y without a tolerance, which works because the expected row offsets are whole
    // numbers.
    bool operator==(const Icon&) const = default;
  };
  // Walks the direct children of the parent, so the caller must pass the object that holds the
  // icons itself: the row for user badges, the clip inside the row for clan medals.
  static std::vector<Icon> Icons(int32_t parent) {
    std::vector<Icon> out;
    for (int32_t c = tvObj_GetFirstChild(parent); c > 0 && tvGui_Object(c); c = tvObj_GetNextSibling(c)) {
      // The part ids belong to the template, and each copy has ids of its own, so the ribbon is
      // looked up through its counterpart in this copy.
      const int32_t ribbon = tvObj_FindInCopy(kBadgeIconTemplate, kBadgeIconPartIds[kBadgePartRibbon], c);
      out.push_back({PosY(c), tvObj_GetImage(ribbon)});
    }
    // Built from the last to the first: the child order is the reverse of the row's.
    return {out.rbegin(), out.rend()};
  }
  // Copies the list into a new tracked block and returns its handle. The code under test finds the
  // list by handle and count, both kept in 32-bit words, and not by pointer.
  static uint32_t TrackedList(const std::vector<UserBadge>& list) {
    const uint32_t h = tvMem_ReallocTrackedHandle(0, static_cast<uint32_t>(list.size() * sizeof(UserBadge)));
    std::memcpy(tvMem_TrackedBlock(h), list.data(), list.size() * sizeof(UserBadge));
    return h;
  }
  // The global keeps only a pointer, so the list is moved into the member first. It stays valid
  // until the next call or the end of the test.
  void SetUserBadges(std::vector<UserBadge> list) {
    user_ = std::move(list);
    tvUser.badges = user_.data();
    tvUser.badgeCount = tvUser.badgeCapacity = static_cast<int32_t>(user_.size());
  }

  std::vector<HandlerDecl> decls_;
  std::vector<UserBadge> user_;
};

float PosY(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  // The position is three floats, so y lies 4 bytes in. A missing object gives a value far from
  // any expected offset, and the comparison then fails instead of crashing.
  return o ? tvObj_Field<float>(o, objfield::kXformPosition + 4) : -1e9f;
}

// The third field is the order value, which decides between entries whose sets have equal
// priority.
UserBadge Entry(int32_t id, int32_t rank) { return {id, 0, rank, 10, 0, 0}; }

TEST_F(BadgesTest, TablesLoadByIdAndUnknownIdsFindNothing) {
  ASSERT_NE(BadgeRowOf(3), nullptr);
  EXPECT_STREQ(tvStr_Text(&BadgeRowOf(3)->logoMaterialObj), "logoNode");
  EXPECT_EQ(BadgeRowOf(3)->textId, 23);
  ASSERT_NE(BadgeSetOf(2), nullptr);
  EXPECT_EQ(BadgeSetOf(2)->priorityOrder, 9);
  EXPECT_STREQ(tvStr_Text(&BadgeSetOf(1)->logoTrimPath), "tex/logotrim.tga");
  // Covers a negative id, zero, the first id past the table, one further out and a huge one.
  for (int32_t id : {-1, 0, 4, 6, 1 << 30}) EXPECT_EQ(BadgeSetOf(id), nullptr) << id;
  // Medals 3 and 4 both name badge 3, and the first of them is returned. The clan row's order
  // depends on this choice, as their priorities are 7 and 1.
  EXPECT_EQ(FindClanMedalByBadge(3), 3);
  EXPECT_EQ(FindClanMedalByBadge(9), -1);
  EXPECT_EQ(FindClanMedalByBadge(0), -1);
}

// Set priorities 5, 9, 5 with orders 2, 1, 1: the priority-9 badge, then order 1, then 2.
TEST_F(BadgesTest, RowOrdersBySetPriorityThenOrderValue) {
  SetUserBadges({Entry(1, 2), Entry(2, 1), Entry(3, 1)});
  const int32_t row = BuildUserBadgeRow(kParent);
  ASSERT_GT(row, 0);
  EXPECT_EQ(tvObj_GetParent(row), kParent);
  // Icons stand 30 apart from y 0. Badges 1 and 3 tie at priority 5, so order value 1 puts badge 3
  // ahead although it comes later in the list.
  EXPECT_EQ(Icons(row), (std::vector<Icon>{{0, Texture("tex/ribbon2.tga")},
                                           {30, Texture("tex/ribbon3.tga")},
                                           {60, Texture("tex/ribbon1.tga")}}));
}

TEST_F(BadgesTest, RowCountsAndUnknownBadges) {
  // A row holds at most three icons. Entries are dropped when the badge is unknown (99, -3) or its
  // set is (badge 4 names set 7), and when none is left the builder returns -1 and makes no row.
  struct Case {
    const char* name;
    std::vector<UserBadge> list;
    size_t icons;  // 0: no row
  } cases[] = {
      {"none", {}, 0},
      {"five give three", {Entry(1, 1), Entry(2, 1), Entry(3, 1), Entry(5, 4), Entry(1, 9)}, 3},
      {"unknown ids skipped", {Entry(4, 1), Entry(99, 1), Entry(-3, 1), Entry(2, 1)}, 1},
      {"only unknown", {Entry(4, 1), Entry(1 << 30, 1)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUserBadges(c.list);
    const int32_t row = BuildUserBadgeRow(kParent);
    if (c.icons == 0) {
      EXPECT_EQ(row, -1);
      continue;
    }
    ASSERT_GT(row, 0);
    EXPECT_EQ(Icons(row).size(), c.icons);
    // Removes the row so that the next case starts with an empty parent.
    tvObj_Delete(row);
  }
}

TEST_F(BadgesTest, ViewedAndHandedListsRespectTheirCounts) {
  const uint32_t viewed = TrackedList({Entry(1, 1), Entry(2, 1)});
  // Asks for 16 words because the count sits in word 15.
  int32_t* p = tvHandler_StateAtLeast(kViewedProfile, 16);
  ASSERT_NE(p, nullptr);
  p[14] = static_cast<int32_t>(viewed);
  p[15] = 2;
  int32_t row = BuildViewedProfileBadgeRow(kParent);
  ASSERT_GT(row, 0);
  // Both entries have order value 1, so set priority alone decides: 9 for badge 2 comes before 5
  // for badge 1.
  EXPECT_EQ(Icons(row), (std::vector<Icon>{{0, Texture("tex/ribbon2.tga")}, {30, Texture("tex/ribbon1.tga")}}));
  // A count past the block reads only what the block holds.
  p[15] = 1000;
  row = BuildViewedProfileBadgeRow(kParent);
  ASSERT_GT(row, 0);
  EXPECT_EQ(Icons(row).size(), 2u);
  // A zero handle means no list, even with the count still at 1000.
  p[14] = 0;
  EXPECT_EQ(BuildViewedProfileBadgeRow(kParent), -1);

  int32_t* w = tvHandler_StateAtLeast(kBuildBadgeRowFromListId, 3);
  ASSERT_NE(w, nullptr);
  // Badge 4 drops out for its unknown set. Badges 3 and 5 tie on priority 5 and order value 1, and
  // they come out in list order.
  w[kBadgeListHandleWord] = static_cast<int32_t>(TrackedList({Entry(3, 1), Entry(5, 1), Entry(4, 1)}));
  w[kBadgeListCountWord] = 3;
  row = BuildBadgeRowFromList(kParent);
  ASSERT_GT(row, 0);
  EXPECT_EQ(Icons(row), (std::vector<Icon>{{0, Texture("tex/ribbon3.tga")}, {30, Texture("tex/ribbon1.tga")}}));
  // Here the handle still names a filled block, so the zero count alone has to prevent the row.
  w[kBadgeListCountWord] = 0;
  EXPECT_EQ(BuildBadgeRowFromList(kParent), -1);
}

TEST_F(BadgesTest, IconShowsFoundPartsOnly) {
  const int32_t copy = tvObj_CloneUnder(kBadgeIconTemplate, kParent, 1);
  ASSERT_GT(copy, 0);
  // Turns a part number into the id of that part within this copy, going through the template's
  // id.
  auto part = [&](int32_t k) { return tvObj_FindInCopy(kBadgeIconTemplate, kBadgeIconPartIds[k], copy); };
  auto shown = [&](int32_t k) { return tvObj_IsVisible(part(k)) != 0.0f; };
  // The booleans are the visibility wanted after the call. Without the logo its trim is hidden
  // too, while the ribbon tip stays, since it depends on the set's texture.
  struct Case {
    const char* name;
    int32_t badge, showLogo, flag;
    bool base, tip, logo, logoTrim;
    int32_t ribbon;
  } cases[] = {
      {"set 1 with logo", 1, 1, 0, true, true, true, true, Texture("tex/ribbon1.tga")},
      {"no logo, flag set", 1, 0, 1, false, true, false, false, Texture("tex/ribbon1.tga")},
      // Set 3's tip texture is missing, as is badge 3's logo and the set's logo trim.
      {"missing textures hide their parts", 3, 1, 0, true, false, false, false, Texture("tex/ribbon3.tga")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows each part before the call, so a hidden part was hidden by this case and not left over
    // from the one before.
    for (int32_t k = 0; k < kBadgeParts; ++k) tvObj_Show(part(k), 1.0f);
    ShowBadgeIcon(copy, c.badge, c.showLogo, 0.5f, 120.0f, c.flag);
    EXPECT_EQ(shown(kBadgePartBase), c.base);
    EXPECT_EQ(shown(kBadgePartRibbonTip), c.tip);
    EXPECT_EQ(shown(kBadgePartLogo), c.logo);
    EXPECT_EQ(shown(kBadgePartLogoTrim), c.logoTrim);
    EXPECT_FALSE(shown(kBadgePartHighlight));
    EXPECT_EQ(tvObj_GetImage(part(kBadgePartRibbon)), c.ribbon);
    // The height is the same 128 for each case, whichever ribbon texture is set.
    EXPECT_FLOAT_EQ(tvPlace_Height(part(kBadgePartRibbon)), 128.0f);
    if (c.showLogo) {
      EXPECT_FLOAT_EQ(PosY(part(kBadgePartLogoHolder)), 120.0f);
    }
  }
  // The copy keeps its own parts in words 1-8.
  const int32_t* w = tvHandler_StateAtLeast(copy, kBadgeParts + 1);
  ASSERT_NE(w, nullptr);
  for (int32_t k = 0; k < kBadgeParts; ++k) EXPECT_EQ(w[k + 1], part(k)) << k;
  // A badge or set outside the tables changes nothing.
  tvObj_Show(part(kBadgePartBase), 0.0f);
  // With logo 1 and flag 0 a known badge shows the base, as the first case proves. The base was
  // hidden just above, so if it is still hidden the call returned without touching the copy. Badge
  // 4 has a row but no set, 99 and -1 have no row.
  for (int32_t badge : {4, 99, -1}) ShowBadgeIcon(copy, badge, 1, 1.0f, 0.0f, 0);
  EXPECT_FALSE(shown(kBadgePartBase));
}

// Medal priority first (badge 3's first medal: 7), then the medal's division order (badge 2:
// division 2, order 4, before badge 1's division 1), then the entry's order value.
TEST_F(BadgesTest, ClanMedalRowOrder) {
  // Badge 4 has no medal and no known set, so four entries give three icons. Badge 2 has the
  // higher order value, 9 against 5, yet comes before badge 1, which shows that the division order
  // is compared first.
  std::vector<ClanBadgeRow> medals = {{1, 0, 5, 0}, {2, 0, 9, 0}, {3, 0, 9, 0}, {4, 0, 1, 0}};
  const auto bytes = static_cast<uint32_t>(medals.size() * sizeof(ClanBadgeRow));
  tvUserClan.badges = tvMem_ReallocTrackedHandle(0, bytes);
  std::memcpy(tvMem_TrackedBlock(tvUserClan.badges), medals.data(), bytes);
  tvUserClan.badgeCount = 4;
  const int32_t row = BuildClanMedalRow(kParent);
  ASSERT_GT(row, 0);
  // The clan row puts a clip object between the row and its icons, so the icons are read one level
  // deeper than in the user's row.
  const int32_t clip = tvObj_GetFirstChild(row);
  ASSERT_EQ(tvGui_Object(clip)->type, kObjClip);
  // The spacing is again 30, but the first icon starts at -115: -115, -85, -55.
  EXPECT_EQ(Icons(clip), (std::vector<Icon>{{-115, Texture("tex/ribbon3.tga")},
                                            {-85, Texture("tex/ribbon2.tga")},
                                            {-55, Texture("tex/ribbon1.tga")}}));
  tvUserClan.badgeCount = 0;
  EXPECT_EQ(BuildClanMedalRow(kParent), -1);
}

// ---- The badge models, from the sample's tables and model files ----

namespace mw = modelwriter;
// SetUp adds these three objects right after the material kBadgeIconMaterial, so the numbers
// depend on that id being 574. A new object between them shifts all that follow.
constexpr int32_t kRibbonModel = 575, kIconModel = 576, kIconChild = 577;

// Uses real model files in a mounted container instead of the flat icon template, because the
// nodes and materials checked here exist only in a loaded model.
class BadgeModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvStr_CreateHeap();
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : mw::BadgeModels()) c.AddFile("files/" + name, bytes);
    // The container's bytes are kept in a member so that they outlive SetUp, as the models are
    // read from the mounted image.
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    const std::string tables = datawriter::Write({datawriter::SampleBadgeSets(), datawriter::SampleBadges()});
    ASSERT_EQ(tvDoc_LoadText(0, tables.c_str()), 1);
    LoadBadgeTables();
    tvDoc_Close(0);
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    while (g.Count() < kBadgeRibbonMaterial) g.Add(kObjNode, 0);
    while (g.Count() <= kBadgeIconMaterial) g.Add(kObjTextureSet, 0);
    // Both model objects start without a model (-1), so an index found later was set by
    // ShowBadgeModel.
    g.Put16(g.Add(kObjModel, 0), mdlobj::kModel, -1);
    g.Put16(g.Add(kObjModel, 0), mdlobj::kModel, -1);
    g.Add(kObjNode, kIconModel);
    g.SetInstanceSlots(8);
    for (const char* t : guiwriter::badgelooks::kTextures) g.AddTexture(t);
    for (const char* m : guiwriter::badgelooks::kModels) g.AddModel(m);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    // The file names come from the definition, so their indices can be resolved only after it is
    // loaded, and before the models are requested.
    tvGui_ResolveFileIndices();
    tvMdl_Request("MDL/", 1);
  }
  void TearDown() override {
    // Models are dropped before the GUI that refers to them. The file layer is then set up afresh,
    // which ends the use of image_ before the member is destroyed.
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    tvXFile_Init();
    tvBadges_Reset();
  }
  // -1 when the model has no such node.
  static int32_t Hidden(int32_t object, const char* node) {
    // A node that is missing gives -1, which matches neither 0 nor 1, so a renamed node fails the
    // test instead of passing as visible.
    const int32_t at = tvModel_FindNode(object, node);
    return at < 0 ? -1 : (tvModel_Node(at)->flags & kNodeHidden) != 0 ? 1 : 0;
  }
  static int32_t Material(int32_t object, const char* node) {
    const int32_t at = tvModel_FindNode(object, node);
    return at < 0 ? -1 : tvModel_Node(at)->materials[0];
  }
  std::vector<uint8_t> image_;
};

// Badge 1 (set 1: trimmed, with a tip) and badge 2 (set 2: no trim) on the profile models;
// badge 2 on the clan models, whose wide ribbon stands in for the untrimmed one.
TEST_F(BadgeModelTest, NodesAndMaterialsFollowTheSet) {
  // The kind picks the ribbon model, 0 for the profile and 1 for the clan, and the badge's set
  // picks the nodes. In the clan case the ribbon node is hidden but still gets the ribbon
  // material, just like the wide one that replaces it.
  struct Case {
    int32_t badge, kind;
    const char* ribbonModel;
    std::vector<std::pair<const char*, int32_t>> hidden;     // ribbon model nodes
    std::vector<std::pair<const char*, int32_t>> materials;  // ribbon model nodes
  } cases[] = {
      {1, 0, "MDL/BadgeRibbon/BadgeRibbon.bdl",
       {{"dummys", 1}, {"ribbon", 0}, {"ribbonTrim", 0}, {"ribbonTip", 0}},
       {{"ribbon", kBadgeRibbonMaterial}, {"ribbonTrim", kBadgeRibbonTrimMaterial}, {"ribbonTip", kBadgeRibbonTipMaterial}}},
      {2, 0, "MDL/BadgeRibbon/BadgeRibbon.bdl",
       {{"dummys", 1}, {"ribbon", 0}, {"ribbonTrim", 1}, {"ribbonTip", 0}},
       {{"ribbon", kBadgeRibbonMaterial}}},
      {2, 1, "MDL/clanRibbon/clanRibbon.bdl",
       {{"dummys", 1}, {"ribbon", 1}, {"ribbonWide", 0}, {"ribbonTrim", 1}},
       {{"ribbon", kBadgeRibbonMaterial}, {"ribbonWide", kBadgeRibbonMaterial}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.badge) + "/" + std::to_string(c.kind));
    // The icon's child is shown again for each case, so finding it invisible at the end proves
    // that this call hid it.
    tvObj_Show(kIconChild, 1.0f);
    ShowBadgeModel(kRibbonModel, kIconModel, c.badge, c.kind);
    // The wanted index is looked up by name, so the test does not depend on the order in which the
    // models were added.
    EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kRibbonModel), objfield::kModelIndex), tvMdl_FindByName(c.ribbonModel));
    for (const auto& [node, hidden] : c.hidden) EXPECT_EQ(Hidden(kRibbonModel, node), hidden) << node;
    for (const auto& [node, material] : c.materials) EXPECT_EQ(Material(kRibbonModel, node), material) << node;
    EXPECT_EQ(Hidden(kIconModel, "iconTrim"), 0);
    EXPECT_EQ(Material(kIconModel, "iconTrim"), kBadgeIconTrimMaterial);
    EXPECT_EQ(Material(kIconModel, "icon"), kBadgeIconMaterial);
    if (c.kind == 0) {
      EXPECT_EQ(Hidden(kIconModel, "iconTrimQualifier"), 1);
    }
    EXPECT_EQ(tvObj_IsVisible(kIconChild), 0.0f);
  }
  // The profile icon carries the badge's logo on its layer 0.
  ShowBadgeModel(kRibbonModel, kIconModel, 3, 0);
  const int32_t logo = tvTex_FindByName("tex/cache/icons/badges/logo3.png");
  // Stops here if the logo is not among the textures, since the slot below is worked out from this
  // index.
  ASSERT_GE(logo, 0);
  // The texture set stores the GUI slot of the texture, not its index, so the index is converted
  // before comparing. The first 16-bit entry is layer 0.
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kBadgeIconMaterial), appearfield::kTexSetSlots), tvTex_GuiTextureSlot(logo));
  // An unknown badge changes nothing.
  tvObj_Show(kIconChild, 1.0f);
  // A known badge would hide the child, as the loop shows, so a child still visible means the call
  // stopped before changing anything.
  ShowBadgeModel(kRibbonModel, kIconModel, 99, 0);
  EXPECT_EQ(tvObj_IsVisible(kIconChild), 1.0f);
}

}  // namespace
