// The front end's tab bar, its curved strip and the club count badges in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "HOST/analytics.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/clansummary.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/schedule.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "render/mesh.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// Each button id is its holder's id in kHolders plus one, in the same left-to-right order, so
// index 0 is the social tab and index 4 the clan tab.
constexpr int32_t kSocialTab = 27884, kBagTab = 27905, kHomeTab = 27934, kShopTab = 27939, kClanTab = 27956;
// Shapes and separators have consecutive ids: tab n is drawn by kFirstShape + n, and the line on
// its left is kFirstSeparator + n - 1, which leaves tab 0 without one.
constexpr int32_t kArcMesh = 27856, kMarkerMesh = 27858, kFirstShape = 27860, kFirstSeparator = 27871;
// Each tab's holder under 27882, its button the next id.
constexpr int32_t kHolders[] = {27883, 27904, 27933, 27938, 27955};
constexpr int32_t kSpareHolder = 27980;
constexpr int32_t kStripNoticeText = 27903, kClanNoticeText = 27979, kClubNoticeText = 27932, kClubNotice = 27921;
// The width is twice the 1080 units that the strip meshes span, so in the geometry test a GUI
// position is the mesh position times 2.
constexpr float kWidth = 2160, kHeight = 1620;
constexpr int32_t kDivisionName = 2990;

// The texts these tests tell apart.
struct TextRow {
  int32_t id;
  const char* text;
};
// The ids index straight into TextTable's 3000 entries with no range check, so each must stay
// below 3000.
constexpr TextRow kTexts[] = {
    {925, "Shop"},     {1280, "Offer"},         {1464, "Scan a ball"},       {1465, "Rewards"},
    {2371, "From %s (%i)"}, {2408, "Clans open"}, {2699, "Help desk"},     {2700, "%i new replays"},
    {2912, "Top level"}, {2918, "Top level, boost"}, {2921, "Next level"}, {kDivisionName, "Gold"},
};

// Swaps the global text table for one that holds just the rows of kTexts, with null for other ids,
// and puts the old one back on destruction. The global points into texts_, so an instance must
// outlive whatever reads the texts. That is why the tests declare it before their Rig, which is
// then destroyed first.
class TextTable {
 public:
  TextTable() : saved_(tvLocalizedTexts), texts_(3000, nullptr) {
    for (const TextRow& t : kTexts) texts_[static_cast<size_t>(t.id)] = t.text;
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
  }
  ~TextTable() { tvLocalizedTexts = saved_; }

 private:
  LocalizedTextTable saved_;
  std::vector<const char*> texts_;
};

// What the tests change outside the rig, put back after each.
void Restore() {
  tvGlobalValue_Clear();
  // Rows and count are separate fields that SetSetting raises together, so both have to be
  // emptied.
  tvGameData.settings.rows.clear();
  tvGameData.settings.count = 0;
  tvDivision_Reset();
  ClearUserClanInfo();
  tvServiceNotices.clanDisabled = 0;
  tvUser.maxAchievedDivisionId = 0;
  tvUser.newItemCount = 0;
  host::Analytics::SetFetchedValue("QRBallGifting", "");
}

// Writes one settings row and grows the table when needed. SetSetting(59, 5) on an empty table
// gives 60 rows and a count of 60; a following SetSetting(52, 12) overwrites row 52 and leaves the
// count at 60.
void SetSetting(int32_t id, float value) {
  auto& t = tvGameData.settings;
  if (static_cast<int32_t>(t.rows.size()) <= id) t.rows.resize(static_cast<size_t>(id) + 1);
  t.rows[static_cast<size_t>(id)] = {id, value};
  t.count = std::max(t.count, id + 1);
}

// Clubs by kind: upgradeable r, boostable x, at the top level m, boost running n.
ClubUpgradeCounts Counts(int32_t r, int32_t x, int32_t m, int32_t n) { return {r, x, m, n, -1, -1, -1}; }

MeshVertexWords Vertex(int32_t mesh, int32_t v) {
  MeshVertexWords out{};
  tvObj_MeshGetVertex(&out, mesh, v);
  return out;
}

class TabBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the rig starts, because gtest runs TearDown even after a fatal failure in
    // SetUp, and TearDown would then write the initial zeros into the canvas size.
    savedWidth = tvSettings.canvasWidth;
    savedHeight = tvSettings.canvasHeight;
    ASSERT_TRUE(rig.Start());
    tvSettings.canvasWidth = kWidth;
    tvSettings.canvasHeight = kHeight;
    rig.Frames(2);
  }
  void TearDown() override {
    Restore();
    tvSettings.canvasWidth = savedWidth;
    tvSettings.canvasHeight = savedHeight;
  }
  // Holds the clicked word for exactly one frame. Clearing it afterwards keeps the next frame from
  // seeing the same click again, so n calls are n clicks over n frames.
  void Click(int32_t tab) {
    Rig::SetWord(tab, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(tab, kBtnClicked, 0);
  }
  testkit::LogCapture log;
  TextTable texts;
  float savedWidth = 0, savedHeight = 0;
  Rig rig;
};

TEST_F(TabBar, TabsKeepTheirWordsUntilTheGlobalsLoadThenFollowThem) {
  ASSERT_EQ(tvGlobalValue_Count(), 0);
  for (int32_t tab : {kSocialTab, kBagTab, kShopTab, kClanTab}) {
    // 7 is neither of the values 0 and 1 expected further down, so finding it intact after two
    // frames shows that the bar wrote nothing while no globals were loaded.
    Rig::SetWord(tab, kBtnDisabled, 7);
    Rig::SetWord(tab, kBtnBlocked, 7);
  }
  rig.Frames(2);
  for (int32_t tab : {kSocialTab, kBagTab, kShopTab, kClanTab}) {
    EXPECT_EQ(Rig::Word(tab, kBtnDisabled), 7) << tab;
    EXPECT_EQ(Rig::Word(tab, kBtnBlocked), 7) << tab;
  }
  // 1 usable, 2 inactive and shown disabled, anything else inactive only; the clan tab
  // stays usable in clan-tab mode.
  tvGlobalValue_Set(57, 1);
  // Global 57 governs the social tab, 65 the bag, 64 the shop and 56 the clan tab. The shop's 3
  // therefore gives disabled 1 with look 0, while the bag's 2 gives 1 for both.
  tvGlobalValue_Set(65, 2);
  tvGlobalValue_Set(64, 3);
  tvGlobalValue_Set(56, 2);
  struct Case {
    int32_t mode, tab, disabled, look;
  };
  // The clan tab appears twice under the same global value 2: mode 1 overrides it and the tab
  // stays usable, mode 0 lets it through and both words become 1.
  const Case cases[] = {{1, kSocialTab, 0, 0}, {1, kBagTab, 1, 1}, {1, kShopTab, 1, 0}, {1, kClanTab, 0, 0},
                        {0, kClanTab, 1, 1}};
  for (const Case& c : cases) {
    Rig::SetWord(kTabBarId, kTabBarClanModeWord, c.mode);
    rig.Frame();
    EXPECT_EQ(Rig::Word(c.tab, kBtnDisabled), c.disabled) << c.tab << " mode " << c.mode;
    EXPECT_EQ(Rig::Word(c.tab, kBtnBlocked), c.look) << c.tab << " mode " << c.mode;
  }
  Rig::SetWord(kTabBarId, kTabBarClanModeWord, 1);
}

TEST_F(TabBar, TabClicksRequestTheirScreens) {
  tvGlobalValue_Set(57, 1);
  tvGlobalValue_Set(65, 1);
  tvGlobalValue_Set(64, 0);
  struct Case {
    int32_t tab, screen;
  };
  // The home tab requests its screen without a global being set for it. The shop, with global 64
  // at 0, must leave the request word alone.
  const Case cases[] = {{kSocialTab, 1366}, {kBagTab, 1376}, {kHomeTab, 1118}, {kShopTab, -1}};
  for (const Case& c : cases) {
    // Reset to -1 for each case, so that a request left by the previous tab cannot pass for this
    // one's.
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Click(c.tab);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), c.screen) << c.tab;
  }
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
}

TEST_F(TabBar, LockedClanTabSendsItsEventAtMostOnceAMinute) {
  // Setting 59 is the division that opens the clans and 52 the number in the locked notice: with
  // division 5 named Gold, text 2371 becomes "From Gold (12)". The user has reached division 2 so
  // far, which keeps the tab locked.
  SetSetting(59, 5);
  SetSetting(52, 12);
  tvDivisions.divisions.rows.resize(6);
  tvDivisions.divisions.count = 6;
  tvDivisions.divisions.rows[5].name = kDivisionName;
  tvUser.maxAchievedDivisionId = 2;
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
  rig.ClearCalls();
  struct Tap {
    int32_t afterSeconds, taps;
    size_t events;  // sent so far
  };
  // Added up, the taps fall at 0, 0, 30, 59, 60, 119 and 120 seconds. Events go out at 0, 60 and
  // 120, so a gap of exactly 60 seconds is enough and taps in between do not restart the minute.
  const Tap taps[] = {{0, 1, 1}, {0, 20, 1}, {30, 1, 1}, {29, 3, 1}, {1, 1, 2}, {59, 1, 2}, {1, 1, 3}};
  for (const Tap& t : taps) {
    rig.AdvanceSeconds(t.afterSeconds);
    for (int32_t i = 0; i < t.taps; ++i) Click(kClanTab);
    EXPECT_EQ(rig.Events(297).size(), t.events) << "after " << t.afterSeconds << " s";
  }
  // The division in the event is 1 although maxAchievedDivisionId is 2, so the two are separate
  // values. The status is 4 while the tab is locked and 2 below, once the clans are open.
  for (const std::string& body : rig.Events(297)) EXPECT_EQ(body, "{\"userDivisionId\":1,\"userClanStatus\":4}");
  EXPECT_EQ(Rig::Text(kClanNoticeText), "From Gold (12)");
  EXPECT_EQ(Rig::Word(kTabBarId, kTabBarNoticeWord), 1);
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), -1);

  // Disabled clans show the clan notice and send nothing; a reached division opens the clans.
  tvServiceNotices.clanDisabled = 1;
  // Two minutes pass first, so that the once-a-minute limit cannot be what holds the event back;
  // the disabled clans have to do it.
  rig.AdvanceSeconds(120);
  rig.ClearCalls();
  Click(kClanTab);
  EXPECT_TRUE(rig.Events(297).empty());
  tvServiceNotices.clanDisabled = 0;
  // Equal to setting 59: reaching the division exactly is enough to open the clans.
  tvUser.maxAchievedDivisionId = 5;
  Click(kClanTab);
  ASSERT_EQ(rig.Events(297).size(), 1u);
  EXPECT_EQ(rig.Events(297)[0], "{\"userDivisionId\":1,\"userClanStatus\":2}");
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1638);
}

// The friend-invite notice falls due once the last prompt ("MFSNotif") lies longer than
// global value 83 back; the stored time is outside input and saturates.
TEST_F(TabBar, FriendInviteNoticeFallsDueAfterTheGap) {
  tvGlobalValue_Set(83, 60);
  tvObj_Show(27891, 0.0f);  // no request count on the social tab
  struct Case {
    std::string stored;
    int32_t due;
  };
  // With a gap of 60, a prompt 100 seconds back is due and one 10 seconds back is not. 99999999999
  // does not fit 32 bits and stays in the future, so it is not due; its negative lies far in the
  // past and is. An absent value and one that is no number both count as due.
  const Case cases[] = {{"", 1},
                        {std::to_string(Rig::Now() - 100), 1},
                        {std::to_string(Rig::Now() - 10), 0},
                        {"99999999999", 0},
                        {"-99999999999", 1},
                        {"soon", 1}};
  for (const Case& c : cases) {
    Plat_SetStoredString("MFSNotif", c.stored.c_str());
    // Cleared for each case, so that a 1 read below was set by this stored value and not by an
    // earlier one.
    Rig::SetWord(kTabStripId, kTabStripInviteDueWord, 0);
    rig.AdvanceSeconds(1);  // checked once a server second
    rig.Frame();
    EXPECT_EQ(Rig::Word(kTabStripId, kTabStripInviteDueWord), c.due) << "\"" << c.stored << "\"";
  }
}

// The arc and the tab meshes after the window of a selection has run out.
TEST_F(TabBar, StripMeshesFollowTheArcAndTheSelectedTabFillsTheWidth) {
  // Expected height on a circle of radius 5000. 24708400 is 5000 squared minus 540 squared, so the
  // arc term vanishes at both ends, x = -540 and 540, where the rows lie at -256, 0 and 256. In
  // the middle, at x = 0, each row's y is about 29.2 less.
  auto arcY = [](float x, int32_t row) {
    return static_cast<float>(row) * 256.0f - 256.0f - (std::sqrt(25000000.0f - x * x) - std::sqrt(24708400.0f));
  };
  // The arc has 26 columns of three vertices, stored column by column. Column 25 ends at -540 + 25
  // * 43.2 = 540 with u = 1, so the samples cover both ends and two places between.
  for (int32_t c : {0, 7, 12, 25})
    for (int32_t r = 0; r < 3; ++r) {
      const MeshVertexWords v = Vertex(kArcMesh, c * 3 + r);
      const float x = -540.0f + 43.2f * static_cast<float>(c);
      EXPECT_NEAR(v.x, x, 1e-3f) << c << "," << r;
      EXPECT_NEAR(v.y, arcY(x, r), 1e-2f) << c << "," << r;
      EXPECT_NEAR(v.u, 0.04f * static_cast<float>(c), 1e-6f);
      EXPECT_EQ(v.colour, r == 2 ? 0xFF000000u : 0xFFFFFFFFu) << c << "," << r;
    }
  EXPECT_NEAR(Vertex(kArcMesh, 0).y, -256.0f, 1e-3f);
  EXPECT_NEAR(Vertex(kArcMesh, 25 * 3 + 1).y, 0.0f, 1e-3f);

  for (int32_t selected : {3, 0, 4}) {
    Rig::SetWord(kTabStripId, kTabStripSelectedWord, selected);
    rig.Frames(40);
    float x = -540.0f;
    for (int32_t tab = 0; tab < 5; ++tab) {
      // One wide tab and four narrow ones fill the strip exactly: 305.1 + 4 * 193.725 = 1080.
      // Running x through the loop therefore has to end at 540.
      const float width = tab == selected ? 305.1f : 193.725f;
      const int32_t shape = kFirstShape + tab;
      EXPECT_NEAR(Vertex(shape, 0).x, x, 1e-2f) << "tab " << tab << " of " << selected;
      // A tab shape has six columns of two vertices, so vertex 0 lies on its left edge and vertex
      // 11 on its right.
      EXPECT_NEAR(Vertex(shape, 5 * 2 + 1).x, x + width, 1e-2f) << "tab " << tab << " of " << selected;
      // The vertex colour depends on the tab's place and not on the selection: tab 3 gives 120,
      // which is 0xFF787878.
      const uint32_t grey = static_cast<uint32_t>(40 * tab);
      EXPECT_EQ(Vertex(shape, 0).colour, 0xFF000000u | grey << 16 | grey << 8 | grey);
      const int32_t holder = kHolders[tab];
      const float scale = kWidth / 1080.0f;
      // The holder sits at the middle of its tab. With tab 0 selected, its holder lies at 2 *
      // (-540 + 152.55) = -774.9.
      EXPECT_NEAR(tvObj_Field<float>(tvGui_Object(holder), objfield::kXformPosition), scale * (x + width / 2), 1e-2f)
          << "holder of tab " << tab;
      EXPECT_NEAR(tvPlace_Width(holder + 1), scale * width, 1e-2f) << "button of tab " << tab;
      if (tab > 0) {
        const MeshVertexWords border = Vertex(kFirstSeparator + tab - 1, 2);
        EXPECT_NEAR(border.x, x, 1e-2f) << "separator before " << tab;
        EXPECT_EQ(border.colour, 0x40FFFFFFu);
      }
      x += width;
    }
    EXPECT_NEAR(x, 540.0f, 1e-2f);
    // The marker is 512 wide and centred on the selected tab, whose middle is at -540 + 193.725 *
    // selected + 152.55; taking off half the marker gives -643.45. For tab 3 it runs from -62.275
    // to 449.725.
    const float marker = static_cast<float>(selected) * 193.725f - 643.45f;
    EXPECT_NEAR(Vertex(kMarkerMesh, 0).x, marker, 1e-2f);
    EXPECT_NEAR(Vertex(kMarkerMesh, 5 * 3).x, marker + 512.0f, 1e-2f);
    EXPECT_EQ(Vertex(kMarkerMesh, 0).colour >> 24, 0u);
    EXPECT_EQ(Vertex(kMarkerMesh, 1).colour >> 24, 255u);
  }
  // Five tabs are in use, so the sixth shape, the fifth separator and the spare holder must stay
  // hidden.
  EXPECT_FALSE(Rig::Shown(kFirstShape + 5));
  EXPECT_FALSE(Rig::Shown(kFirstSeparator + 4));
  EXPECT_FALSE(Rig::Shown(kSpareHolder));
  EXPECT_TRUE(Rig::Shown(kHolders[0]));
}

TEST_F(TabBar, CountBadgesPickNewCardsThenUpgradesThenTopLevelClubs) {
  struct Case {
    ClubUpgradeCounts counts;
    int32_t newCards, stage;
    const char* notice;  // "" none
    int32_t badge;       // shown badge, 0 none
    const char* count;
  };
  // The first three rows show the badge order: new cards win over two upgrades, upgrades win over
  // a top-level club, and top-level clubs are counted last. Boostable clubs alone give a notice at
  // stage 0, none at stage 1, and no badge at either.
  const Case cases[] = {
      {Counts(2, 0, 1, 0), 3, 0, "Top level", 27909, "3"},
      {Counts(2, 0, 1, 1), 0, 0, "", 27913, "2"},
      {Counts(0, 0, 2, 0), 0, 1, "Top level, boost", 27917, "2"},
      {Counts(0, 1, 0, 0), 0, 0, "Next level", 0, ""},
      {Counts(0, 1, 0, 0), 0, 1, "", 0, ""},
      {Counts(0, 0, 0, 0), 0, 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    // Emptied by hand before each call, so that an expected "" proves that this call wrote no
    // notice.
    tvObj_SetText(kClubNoticeText, "", 0);
    ShowClubBadges(c.counts, c.newCards, c.stage);
    const std::string name = std::to_string(c.newCards) + "/" + std::to_string(c.counts.upgradeable) + "/" +
                             std::to_string(c.counts.maxLevel) + " stage " + std::to_string(c.stage);
    EXPECT_EQ(Rig::Text(kClubNoticeText), c.notice) << name;
    EXPECT_EQ(Rig::Word(kClubBadgesId, kClubBadgesNoticeWord), c.notice[0] ? 1 : 0) << name;
    for (int32_t badge : {27909, 27913, 27917}) EXPECT_EQ(Rig::Shown(badge), badge == c.badge) << name << " " << badge;
    // The count is the object three ids after its badge, for instance 27912 for badge 27909.
    if (c.badge) {
      EXPECT_EQ(Rig::Text(c.badge + 3), c.count) << name;
    }
  }
  // The home screen's door counts the user's clubs first; the bar shows the club notice
  // in place of the badges while the home screen runs.
  tvUser.newItemCount = 4;
  ShowHomeCountBadges();
  EXPECT_TRUE(Rig::Shown(27909));
  EXPECT_EQ(Rig::Text(27912), "4");
  ShowClubBadges(Counts(0, 0, 1, 0), 0, 0);
  rig.Frame();
  EXPECT_TRUE(Rig::Shown(kClubNotice));
  EXPECT_FALSE(Rig::Shown(27917));
}

// The clan introduction hint, set up on the bar's entry: a touch while the clan tab's
// marker shows marks it seen for good; any other touch off the clan tab only hides it.
TEST(TabBarClanHint, ATouchOnTheMarkerMarksTheIntroductionSeen) {
  testkit::LogCapture log;
  TextTable texts;
  for (bool marker : {true, false}) {
    // A new rig for each pass. The second pass expects SCI at 0 after the first has set it to 1,
    // and Restore does not touch that field, so the test relies on the rig for a clean start.
    Rig rig;
    SetSetting(59, 3);
    // Reaches setting 59 before the rig starts, because the hint is chosen when the bar is
    // entered.
    tvUser.maxAchievedDivisionId = 3;
    ASSERT_TRUE(rig.Start());
    rig.Frames(30);
    EXPECT_EQ(Rig::Text(kClanNoticeText), "Clans open");
    EXPECT_EQ(Rig::Word(kTabBarId, kTabBarNoticeWord), 1);
    EXPECT_FLOAT_EQ(Rig::Scale(27968), 1.0f);
    // Forces the marker on or off directly, so that the same touch at (5, 5) exercises both
    // outcomes.
    tvObj_Show(27976, marker ? 1.0f : 0.0f);
    rig.Driver().Down(5, 5);
    rig.Frame();
    rig.Driver().Up();
    rig.Frame();
    EXPECT_EQ(Rig::Word(kTabBarId, kTabBarNoticeWord), 0) << marker;
    EXPECT_EQ(tvClientData.SCI, marker ? 1 : 0);
    EXPECT_EQ(rig.CallsOf("User/Update").size(), marker ? 1u : 0u);
    // The notice word drops with the touch, but the hint itself is given 30 frames to shrink from
    // scale 1 to 0.
    rig.Frames(30);
    EXPECT_FLOAT_EQ(Rig::Scale(27968), 0.0f) << marker;
    Restore();
  }
}

// The strip notice in rigs of their own: the QR allowance is worked out once a visit.
TEST(TabStripNotice, QrGiftingNoticeOnlyForANonZeroRemoteValue) {
  testkit::LogCapture log;
  TextTable texts;
  struct Case {
    const char* remote;
    bool qr;
  };
  const Case cases[] = {{"", false}, {"0", false}, {"zero", false}, {"1", true}, {"99999999999", true}};
  for (const Case& c : cases) {
    Rig rig;
    // Has to be in place before the rig starts, since a value set later in the visit would not be
    // looked at again.
    host::Analytics::SetFetchedValue("QRBallGifting", c.remote);
    tvGlobalValue_Set(164, 1);
    ASSERT_TRUE(rig.Start());
    rig.Frames(5);
    EXPECT_EQ(Rig::Text(kStripNoticeText) == "Scan a ball", c.qr) << "\"" << c.remote << "\"";
    EXPECT_EQ(Rig::Word(kTabStripId, 41), c.qr ? 1 : 0) << "\"" << c.remote << "\"";
    // Marked seen and saved once, however many frames pass.
    EXPECT_EQ(tvClientData.ballGiftsNotifSeen, Rig::Now()) << "\"" << c.remote << "\"";
    EXPECT_TRUE(rig.CallsOf("User/Update").empty()) << "\"" << c.remote << "\"";
    Restore();
  }
}

// Adds the causes from the weakest to the strongest without taking any away, so each change of
// text shows that the new cause outranks those already present. The notice word falls back to 0
// once all three are gone.
TEST(TabStripNotice, HelpDeskThenRewardsThenReplays) {
  testkit::LogCapture log;
  TextTable texts;
  Rig rig;
  ASSERT_TRUE(rig.Start());
  rig.Frames(2);
  EXPECT_EQ(Rig::Word(kTabStripId, 41), 0);
  Rig::SetWord(896, 2, 3);  // three new favourites
  rig.Frame();
  EXPECT_EQ(Rig::Text(kStripNoticeText), "3 new replays");
  tvUserPoll.collectableAchievements = 1;
  rig.Frame();
  EXPECT_EQ(Rig::Text(kStripNoticeText), "Rewards");
  TovrinAppDelegate::Shared()->helpCampaignUnreadMsgs = 2;
  rig.Frame();
  EXPECT_EQ(Rig::Text(kStripNoticeText), "Help desk");
  // Restore does not cover these values, so the test clears them itself.
  TovrinAppDelegate::Shared()->helpCampaignUnreadMsgs = 0;
  tvUserPoll.collectableAchievements = 0;
  Rig::SetWord(896, 2, 0);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kTabStripId, 41), 0);
  Restore();
}

}  // namespace
