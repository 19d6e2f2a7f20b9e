// The clan settings editor on the pop-up layer: what a fresh start shows, the changed test
// that enables Save, the arrows' wraps, the place picker's write-back, the rename-cost bar,
// the gem check, the exact UpdateSettings bodies and the reply that closes it.
#include "pickerfixture.h"

#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "net/backend/clans.h"
#include "screens/clan/boxes.h"
#include "screens/clan/settings.h"
#include "testkit/callanswer.h"

#include <cstring>
#include <string>

namespace {
using namespace pickerfix;
namespace st = clansettings;

constexpr int32_t kEditorStandIns[] = {cs::kComposerPanel, cs::kBadgeComposer, cs::kNameEditorPanel,
                                       cs::kNameEditor, cs::kDescriptionPanel, cs::kDescriptionEditor};
constexpr int32_t kSettingsButtons[] = {st::kRoot,         st::kClose,      st::kNameButton, st::kBadgeButton, st::kPlaceButton,
                                        st::kDescriptionButton, st::kJoinBack, st::kJoinForward, st::kLevelBack, st::kLevelForward,
                                        st::kSave};
constexpr int32_t kRenameCost = 100;

// Icons of each component type (two each, the first by Order listed first) and two roles,
// the second without the right to rename.
constexpr const char* kIconTables = R"({
 "ClanIcons": [
  {"id": 1, "Order": 2, "Standard": 1, "ComponentType": 1}, {"id": 2, "Order": 1, "Standard": 1, "ComponentType": 1},
  {"id": 3, "Order": 1, "Standard": 1, "ComponentType": 2}, {"id": 4, "Order": 2, "Standard": 1, "ComponentType": 2},
  {"id": 5, "Order": 1, "Standard": 1, "ComponentType": 3}, {"id": 6, "Order": 2, "Standard": 1, "ComponentType": 3},
  {"id": 7, "Order": 1, "Standard": 1, "ComponentType": 4}, {"id": 8, "Order": 2, "Standard": 1, "ComponentType": 4}
 ],
 "ClanRoles": [{"id": 1, "Settings": 1, "ClanName": 1}, {"id": 2, "Settings": 1, "ClanName": 0}]
})";

void Configure() {
  pickerfix::Configure();
  const cs::ClanStateId tree[][2] = {
      {cs::kComposerPanel, cs::ClanStateId(popuplayer::kInputLock)}, {cs::kBadgeComposer, cs::kComposerPanel},
      {cs::kClanSettingsPanel, cs::ClanStateId(popuplayer::kInputLock)}, {cs::kClanSettings, cs::kClanSettingsPanel},
      {cs::kBoxPanel, cs::ClanStateId(popuplayer::kInputLock)}, {cs::ClanStateId(st::kNotEnoughGemsBox), cs::kBoxPanel},
      {cs::kNameEditorPanel, cs::ClanStateId(popuplayer::kInputLock)}, {cs::kNameEditor, cs::kNameEditorPanel},
      {cs::kDescriptionPanel, cs::ClanStateId(popuplayer::kInputLock)},
      {cs::kDescriptionEditor, cs::kDescriptionPanel}};
  for (const auto& s : tree) pfExtraStates.push_back({s[0], s[1]});
  std::sort(pfExtraStates.begin(), pfExtraStates.end(), [](const PfState& a, const PfState& b) { return a.id < b.id; });
  auto add = [](std::initializer_list<int32_t> ids, uint8_t type) {
    for (int32_t id : ids) pfExtraObjects.push_back({id, type, 0});
  };
  add({st::kRoot, st::kNameGroup, st::kNameReadOnly, st::kBadge, st::kCostShown}, kObjNode);
  add({st::kBody}, kObjMaterial);
  add({st::kCostBar}, kObjTransform);
  add({st::kPlaceFlag}, kObjImage);
  add({35470, 35475, 35486, 35496, 35498, 35507, 35516, 35528, 35551, st::kNameText, st::kNamePlaceholder,
       st::kNameReadOnlyText, st::kPlaceText, st::kDescriptionText, st::kDescriptionPlaceholder, st::kDescriptionCount, st::kJoinText,
       st::kLevelText, st::kCostText, st::kGems},
      kObjText);
  for (int32_t b : kSettingsButtons)
    if (b != st::kRoot) add({b}, kObjTouch);
  pfExtraButtons.insert(pfExtraButtons.end(), std::begin(kSettingsButtons), std::end(kSettingsButtons));
  // The clan box that the gem check opens.
  namespace cb = clanboxes;
  add({cb::kRoot, cb::kPanelShown, cb::kOneRow, cb::kLeftRow, cb::kRightRow, cb::kSpare, cb::kTitleHolder, cb::kFrame,
       cb::kInnerPanel},
      kObjNode);
  add({cb::kPanelBody}, kObjMaterial);
  add({cb::kTitle, cb::kBody, cb::kOneLabel, cb::kSpareText}, kObjText);
  add({cb::kClose, cb::kOneButton}, kObjTouch);
  pfExtraButtons.insert(pfExtraButtons.end(), {cb::kRoot, cb::kClose, cb::kOneButton});
  ClanSettings_Decls(pfStandIns);
  std::vector<HandlerDecl> boxes;
  ClanBoxes_Decls(boxes);
  for (const HandlerDecl& d : boxes)
    if (d.id == cs::kBoxPanel || d.id == st::kNotEnoughGemsBox) pfStandIns.push_back(d);
  for (int32_t id : kEditorStandIns) pfStandIns.push_back({id, tvState_RunCurrentChildren, nullptr, 16 * 4});
  pfStandIns.push_back({st::kClanChatScreen, nullptr, nullptr, 16 * 4});
  pfStandIns.push_back({kClanReplyPollerId, nullptr, nullptr, sizeof(ClanReplyState)});
}

std::string UserClanJson(int32_t level, int32_t location, int32_t region, int32_t joinType = 2) {
  return "\"id\":\"clan-000777\",\"n\":\"Seven\",\"d\":\"Our clan\",\"bg\":2,\"fg\":4,\"fgc\":6,\"bgc\":8,\"st\":1,"
         "\"jt\":" + std::to_string(joinType) + ",\"mrpl\":" + std::to_string(level) + ",\"l\":" + std::to_string(location) + ",\"r\":" +
         std::to_string(region);
}

class ClanSettingsEditor : public PopupFixture {
 protected:
  void SetUp() override {
    saved_ = tvAppState;
    Configure();
    PopupFixture::SetUp();
    gTexts.assign(10000, "");
    for (size_t i = 0; i < gTexts.size(); ++i) gTexts[i] = "t" + std::to_string(i);
    for (const auto& [id, text] : datawriter::ClanTexts()) gTexts[static_cast<size_t>(id)] = text;
    gTextPtrs.clear();
    for (const std::string& t : gTexts) gTextPtrs.push_back(t.c_str());
    tvLocalizedTexts = {gTextPtrs.data(), static_cast<int32_t>(gTextPtrs.size())};
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    LoadDivisionTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    ASSERT_TRUE(tvDoc_LoadText(0, kIconTables));
    LoadClanTables();
    tvDoc_Close(0);
    ASSERT_EQ(tvDivisions.order.size(), 4u);
    tvGameData.settings.rows.resize(70);
    tvGameData.settings.count = 70;
    tvGameData.settings.rows[st::kRenameCostSetting] = {st::kRenameCostSetting, static_cast<float>(kRenameCost)};
    tvGameData.settings.rows[st::kDescriptionSetting] = {st::kDescriptionSetting, 200.0f};
    tvUser.gems = 1234567;
    tvClanScreens.mode = 2;  // the clan area is open
    SetClan(UserClanJson(3, 4, 2));
  }
  void TearDown() override {
    ClearUserClanInfo();
    tvUser.gems = 0;
    tvGameData.settings = {};
    tvDivision_Reset();
    ResetClanScreenWords();
    tvAppState = saved_;
    tvClanTables_Reset();
    tvLocalizedTexts = {nullptr, 0};
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  // The user's clan as a reply reads it, the user its leader (role 1).
  static void SetClan(const std::string& clan) {
    const std::string doc = "{\"Clan\":{" + clan + "}}";
    ASSERT_TRUE(tvDoc_LoadText(0, doc.c_str()));
    ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
    tvDoc_Close(0);
    tvUserClan.inClan = 1;
    tvUserClan.ownRole = 1;
  }
  void Open() {
    RequestPopup(cs::kClanSettings, 40);
    ASSERT_TRUE(Active(cs::kClanSettings));
  }
  static ClanSettingsForm& F() { return *ClanSettingsFormBlock(); }
  static bool SaveEnabled() { return Word(st::kSave, kBtnDisabled) == 0; }
  // The form as an editing pop-up leaves it: the display runs again.
  void Edit(void (*change)(ClanSettingsForm&)) {
    change(F());
    F().refresh = 1;
    Step(1);
  }
  static int32_t UpdateCount() {
    const std::string all = Calls();
    int32_t n = 0;
    const std::string service = "\"Service\":\"Clan/UpdateSettings\"";
    for (size_t at = all.find(service); at != std::string::npos; at = all.find(service, at + 1)) ++n;
    return n;
  }
  static std::string Shown(int32_t object) { return tvObj_Text(tvGui_Object(object)); }
  static bool Visible(int32_t object) { return tvObj_IsVisible(object) != 0.0f; }
  static float BarPos(int32_t axis) {
    return tvObj_Field<float>(tvGui_Object(st::kCostBar), objfield::kXformPosition + 4 * static_cast<uint32_t>(axis));
  }
  AppState saved_{};
};

// A clan whose details never arrived (minimum level 0) opens on the placeholder text and
// the first icon of each list; a complete clan opens on its own values.
TEST_F(ClanSettingsEditor, FreshStartFromTheClan) {
  tvUserClan.minimumRequiredPlayerLevel = 0;  // the short form left it unread
  Open();
  EXPECT_EQ(Shown(st::kDescriptionText), st::kMissingDetails);
  EXPECT_EQ(F().minimumLevel, 1);
  EXPECT_EQ(Shown(st::kLevelText), tvGameText(tvDivisions.divisions.Get(1)->name));
  EXPECT_EQ(F().background, 2);  // Order 1 of type 1
  EXPECT_EQ(F().foreground, 3);
  EXPECT_EQ(F().foregroundColour, 5);
  EXPECT_EQ(F().backgroundColour, 7);
  EXPECT_EQ(F().stroke, 0);
  EXPECT_EQ(F().placeKind, 0);
  EXPECT_EQ(F().place, 1);
  EXPECT_EQ(Shown(st::kJoinText), "t2274");
  EXPECT_STREQ(F().name, "Seven");
  EXPECT_TRUE(SaveEnabled());  // level 1 differs from the clan's 0
  RequestPopup(0, 30);

  SetClan(UserClanJson(3, 4, 2));
  Open();
  EXPECT_EQ(Shown(st::kDescriptionText), "Our clan");
  EXPECT_EQ(Shown(st::kNameText), "Seven");
  EXPECT_EQ(Shown(st::kDescriptionCount), "8/200");
  EXPECT_EQ(Shown(st::kJoinText), "t2275");
  EXPECT_EQ(Shown(st::kGems), FormatNumberWithSeparators(1234567));
  EXPECT_EQ(Shown(st::kPlaceText), tvGameText(ClanLocationRows()[4].textId));
  EXPECT_EQ(F().placeKind, 1);
  EXPECT_TRUE(Visible(st::kNameGroup));
  EXPECT_FALSE(Visible(st::kNameReadOnly));
  EXPECT_FALSE(SaveEnabled());
  // A clan with a region only opens on it.
  RequestPopup(0, 30);
  SetClan(UserClanJson(3, 0, 3));
  Open();
  EXPECT_EQ(F().placeKind, 0);
  EXPECT_EQ(F().place, 3);
  EXPECT_FALSE(SaveEnabled());
}

// Outside values never index a table: the level comes into the Divisions list, an icon
// outside its list becomes the list's first; texts too long for the form end on a whole
// character.
TEST_F(ClanSettingsEditor, OutsideValuesAreTakenIntoTheTables) {
  std::string longName(300, 'a');
  longName.replace(254, 2, "\xC3\xA9");  // é across the 255-byte limit
  tvUserClan.minimumRequiredPlayerLevel = 99;
  tvUserClan.bg = 555;
  tvUserClan.fgc = -3;
  tvStr_Assign(&tvUserClan.name, longName.c_str());
  Open();
  EXPECT_EQ(F().minimumLevel, 4);
  EXPECT_EQ(Shown(st::kLevelText), tvGameText(tvDivisions.divisions.Get(4)->name));
  EXPECT_EQ(F().background, 2);
  EXPECT_EQ(F().foregroundColour, 5);
  EXPECT_EQ(F().foreground, 4);  // in its list: kept
  EXPECT_EQ(std::strlen(F().name), 254u);
}

// Changing only the join type enables Save and changing it back disables it; the arrows
// wrap at both ends.
TEST_F(ClanSettingsEditor, JoinTypeAndLevelArrows) {
  Open();
  ASSERT_FALSE(SaveEnabled());
  Click(st::kJoinForward, 1);
  EXPECT_EQ(F().joinType, 3);
  EXPECT_EQ(Shown(st::kJoinText), "t2276");
  EXPECT_TRUE(SaveEnabled());
  Click(st::kJoinBack, 1);
  EXPECT_EQ(F().joinType, 2);
  EXPECT_FALSE(SaveEnabled());
  Click(st::kJoinBack, 1);
  Click(st::kJoinBack, 1);
  EXPECT_EQ(F().joinType, 3);  // 1 back gives 3
  Click(st::kJoinForward, 1);
  EXPECT_EQ(F().joinType, 1);  // 3 forward gives 1

  Click(st::kLevelForward, 1);
  EXPECT_EQ(F().minimumLevel, 4);
  Click(st::kLevelForward, 1);
  EXPECT_EQ(F().minimumLevel, 1);  // after the last comes 1
  EXPECT_EQ(Shown(st::kLevelText), tvGameText(tvDivisions.divisions.Get(1)->name));
  Click(st::kLevelBack, 1);
  EXPECT_EQ(F().minimumLevel, 4);  // before 1 the last
}

// The changed test against the clan, each field alone; a clan with a location that is
// switched to a region always counts as changed, even to the location's own region.
TEST_F(ClanSettingsEditor, ChangedTestField) {
  struct Case {
    const char* name;
    void (*change)(ClanSettingsForm&);
    bool changed;
  } cases[] = {
      {"nothing", [](ClanSettingsForm&) {}, false},
      {"name flag", [](ClanSettingsForm& f) { f.nameChanged = 1; }, true},
      {"description flag", [](ClanSettingsForm& f) { f.descriptionChanged = 1; }, true},
      {"level", [](ClanSettingsForm& f) { f.minimumLevel = 2; }, true},
      {"background", [](ClanSettingsForm& f) { f.background = 1; }, true},
      {"foreground colour", [](ClanSettingsForm& f) { f.foregroundColour = 5; }, true},
      {"stroke", [](ClanSettingsForm& f) { f.stroke = 2; }, true},
      {"another location", [](ClanSettingsForm& f) { f.place = 3; }, true},
      {"to its own region", [](ClanSettingsForm& f) { f.place = 2, f.placeKind = 0; }, true},
      {"the same location again", [](ClanSettingsForm& f) { f.place = 4, f.placeKind = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Edit(c.change);
    EXPECT_EQ(SaveEnabled(), c.changed);
    EXPECT_EQ(F().changed, c.changed ? 1 : 0);
    RequestPopup(0, 30);
  }
  // A region clan: another region counts, its own does not.
  SetClan(UserClanJson(3, 0, 3));
  Open();
  Edit([](ClanSettingsForm& f) { f.place = 1; });
  EXPECT_TRUE(SaveEnabled());
  Edit([](ClanSettingsForm& f) { f.place = 3; });
  EXPECT_FALSE(SaveEnabled());
}

// The place button opens the picker on the editor's place; Done writes the choice back
// and the editor shows it.
TEST_F(ClanSettingsEditor, PlaceThroughThePicker) {
  Open();
  Click(st::kPlaceButton, 40);
  ASSERT_TRUE(Active(cs::kRegionPicker));
  EXPECT_EQ(Word(cs::kRegionList, clanpicker::kChosenId), 4);
  EXPECT_EQ(Word(cs::kRegionList, clanpicker::kChosenKind), clanpicker::kLocation);
  Word(cs::kRegionList, clanpicker::kChosenId) = 3;
  Word(cs::kRegionList, clanpicker::kChosenKind) = clanpicker::kRegion;
  Step(1);
  Click(kDone, 40);
  EXPECT_FALSE(Active(cs::kRegionPicker));
  ASSERT_TRUE(Active(cs::kClanSettings));
  EXPECT_EQ(F().place, 3);
  EXPECT_EQ(F().placeKind, 0);
  EXPECT_EQ(Shown(st::kPlaceText), tvGameText(ClanRegionRows()[3].textId));
  EXPECT_TRUE(SaveEnabled());
}

// The rename-cost bar drops in while the name changed and leaves when it no longer has.
TEST_F(ClanSettingsEditor, RenameCostBar) {
  Open();
  EXPECT_FALSE(Visible(st::kCostShown));
  EXPECT_FLOAT_EQ(BarPos(0), -500.0f);
  Edit([](ClanSettingsForm& f) { f.nameChanged = 1; });
  Step(30);
  EXPECT_TRUE(Visible(st::kCostShown));
  EXPECT_FLOAT_EQ(BarPos(1), 64.0f);
  Edit([](ClanSettingsForm& f) { f.nameChanged = 0; });
  Step(30);
  EXPECT_FALSE(Visible(st::kCostShown));
  EXPECT_FLOAT_EQ(BarPos(1), -100.0f);
}

// A new name with fewer gems than Settings 54 opens the gem box (its panel under the
// editor) and sends nothing; with enough gems it goes out.
TEST_F(ClanSettingsEditor, RenameNeedsTheGems) {
  tvUser.gems = kRenameCost - 1;
  Open();
  Edit([](ClanSettingsForm& f) { std::strcpy(f.name, "Eight"), f.nameChanged = 1; });
  Click(st::kSave, 1);
  EXPECT_EQ(Word(kHost, kHostRequestedPanel), st::kNotEnoughGemsBox);
  EXPECT_EQ(tvState_Record(cs::kBoxPanel)->parent, cs::kClanSettings);
  EXPECT_EQ(UpdateCount(), 0) << Calls();
  Step(40);
  EXPECT_TRUE(Active(st::kNotEnoughGemsBox));
  EXPECT_EQ(Shown(clanboxes::kBody), "t2754");
  // With the gems the rename goes out.
  tvUser.gems = kRenameCost;
  Click(st::kSave, 1);
  EXPECT_NE(Word(kHost, kHostRequestedPanel), st::kNotEnoughGemsBox);
  EXPECT_EQ(UpdateCount(), 1) << Calls();
}

// The exact bodies for a location and a region, name and description escaped; nothing
// goes out while another clan call is out.
TEST_F(ClanSettingsEditor, UpdateSettingsBodies) {
  struct Case {
    const char* name;
    int32_t place, kind;
    const char* body;
  } cases[] = {
      {"location", 4, 1,
       "\"Name\":\"A \\\"q\\\" \\\\ b\\nc\",\"Location\":4,\"Region\":2,\"Description\":\"say \\\"hi\\\"\\\\\\nbye\","
       "\"JoinType\":2,\"MinimumRequiredPlayerLevel\":3,\"Foreground\":4,\"Background\":2,\"ForegroundColour\":6,"
       "\"BackgroundColour\":8,\"Stroke\":1"},
      {"region", 3, 0,
       "\"Name\":\"A \\\"q\\\" \\\\ b\\nc\",\"Region\":3,\"Description\":\"say \\\"hi\\\"\\\\\\nbye\","
       "\"JoinType\":2,\"MinimumRequiredPlayerLevel\":3,\"Foreground\":4,\"Background\":2,\"ForegroundColour\":6,"
       "\"BackgroundColour\":8,\"Stroke\":1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvBackend_Reset();
    tvClanScreens.mode = 2;
    Open();
    static int32_t place, kind;
    place = c.place, kind = c.kind;
    Edit([](ClanSettingsForm& f) {
      std::strcpy(f.name, "A \"q\" \\ b\nc");
      std::strcpy(f.description, "say \"hi\"\\\nbye");
      f.nameChanged = f.descriptionChanged = 1;
      f.place = place, f.placeKind = kind;
    });
    // Another clan call out: nothing is sent.
    ClanReplies()->callId = 99;
    Click(st::kSave, 1);
    EXPECT_EQ(UpdateCount(), 0);
    ClanReplies()->callId = 0;
    Click(st::kSave, 1);
    ASSERT_EQ(UpdateCount(), 1) << Calls();
    EXPECT_NE(Calls().find(std::string("{") + c.body + "}"), std::string::npos) << Calls();
    EXPECT_EQ(ClanReplies()->kind, kClanSettings);
    RequestPopup(0, 30);
  }
}

// The reply (kind 3) takes the clan's new settings and closes the editor, which returns
// its companions to the holder and asks the chat to open its entry again.
TEST_F(ClanSettingsEditor, ReplyClosesTheEditor) {
  Open();
  tvState_AttachToParent(cs::kBoxPanel, cs::kClanSettings);  // as a refused rename leaves it
  for (int32_t panel : {cs::kNameEditorPanel, cs::kDescriptionPanel, cs::kComposerPanel, cs::kPickerPanel})
    EXPECT_EQ(tvState_Record(panel)->parent, cs::kClanSettings) << panel;
  Click(st::kJoinForward, 1);
  Click(st::kSave, 1);
  ASSERT_EQ(UpdateCount(), 1);
  testkit::AnswerCall(ClanReplies()->callId, 200, "{\"Clan\":{" + UserClanJson(3, 4, 2, 3) + "}}");
  PollClanReplies();
  EXPECT_EQ(ClanReplies()->callId, 0);
  EXPECT_EQ(tvUserClan.joinType, 3);
  Step(40);
  EXPECT_FALSE(Active(cs::kClanSettings));
  for (int32_t panel : {cs::kNameEditorPanel, cs::kDescriptionPanel, cs::kComposerPanel, cs::kPickerPanel,
                        cs::kBoxPanel})
    EXPECT_EQ(tvState_Record(panel)->parent, cs::kPopupHolder) << panel;
  EXPECT_EQ(Word(st::kClanChatScreen, st::kChatEntryStateWord), 1);
  EXPECT_FALSE(Visible(st::kRoot));
}

// The badge button hands the look to the composer in its word order; the name button
// asks for the name editor only for a role that may rename.
TEST_F(ClanSettingsEditor, ComposerAndNameEditorRequests) {
  Open();
  Click(st::kBadgeButton, 1);
  const int32_t look[] = {4, 2, 6, 8, 1};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Word(cs::kBadgeComposer, st::kComposerLookWord + i), look[i]) << i;
  Step(40);
  EXPECT_TRUE(Active(cs::kBadgeComposer));
  EXPECT_TRUE(Active(cs::kClanSettings));
  RequestPopup(0, 30);

  tvUserClan.ownRole = 2;
  Open();
  EXPECT_FALSE(Visible(st::kNameGroup));
  EXPECT_TRUE(Visible(st::kNameReadOnly));
  Click(st::kNameButton, 40);
  EXPECT_FALSE(Active(cs::kNameEditor));
  tvUserClan.ownRole = 1;
  Click(st::kNameButton, 40);
  EXPECT_TRUE(Active(cs::kNameEditor));
}

}  // namespace
