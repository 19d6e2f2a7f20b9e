// The putting strip and putt tuning panel: installed rows against the panel's list, a
// fixture of the strip and panel driven by touches, and the toggles and read-outs.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"

#include "engine/handler.h"
#include "game/match/puttsettings.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/match/matchblocks.h"
#include "scripts/match/puttreadouts.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <limits>
#include <string>
#include <vector>

namespace {

using blockfix::Form;
using blockfix::TableShape;
// The range is closed at both ends: 5707 is the strip's container and 6118 the last field
// read-out, and the click counter below also walks it inclusively.
constexpr int32_t kFirst = 5707, kLast = 6118;
constexpr uint8_t kNode = 1, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

// The panel's list: buttons, toggles S (selected) and P (pressed), read-outs by field word.
const std::vector<int32_t> kSwitches = {5710, 5716, 5721, 5726, 5731, 5737, 5808, 5813, 5818,
                                        5823, 5828, 5833, 5838, 5843, 5853, 5904, 6030};
const std::vector<int32_t> kPresses = {5742, 5751, 5756, 5761, 5766, 5771, 5776, 5782, 5787, 5796, 5803, 5848,
                                       6035, 6040};
// Each id starts a step row. The first button is at +0 with its toggle at +1, and a second button
// is at +5 with its toggle at +6. Row 5860 thus has buttons 5860 and 5865, coloured through 5861
// and 5866.
const std::vector<int32_t> kStepUps = {5860, 5875, 5890, 5910, 5926, 5941, 5956, 5971,
                                       5986, 6001, 6016, 6047, 6062, 6077, 6092, 6107};
struct FieldReadout {
  int32_t id, word;  // the word of PuttSettingsRecord
};
// Pairs the text object with the record word it prints. Changing pathFadeRad, for example, must
// show up in 5871 through word 5. A wrong word here fails both the installed-row check and the
// live-value test.
const FieldReadout kFieldReadouts[] = {
    {5871, 5},  {5886, 6},  {5901, 7},  {5921, 3},  {5937, 19}, {5952, 20}, {5967, 21},
    {6012, 22}, {6027, 23}, {6058, 30}, {6073, 31}, {6088, 32}, {6103, 33}, {6118, 34},
};
const TplButton kPush{2433}, kContainer{2429}, kHeld{2434};
const TplElement kEmpty{};
const ColourToggleParams kSelected{5}, kPressed{4};
const LayerReadoutParams kAlphaA{38217}, kAlphaB{38219};
// The catalogue's forms hold pointers into this vector, so it has to outlive them and must not
// grow once the first address has been taken.
std::vector<PuttSettingField> g_fields;  // one per field read-out, kept for the forms

std::vector<int32_t> Plus(const std::vector<int32_t>& ids, int32_t k) {
  std::vector<int32_t> out;
  for (int32_t id : ids) out.push_back(id + k);
  return out;
}
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the expected side of the comparison. Every id in the range must fall in one form: 62 push
// buttons, the container, the held button, one empty element, 63 toggles and 18 read-outs make
// 146.
blockfix::Catalogue PanelCatalogue() {
  // 17 switches, 14 presses and two buttons for each of the 16 step rows give 63. Dropping 5796,
  // which is listed under the held form instead, leaves 62.
  std::vector<int32_t> buttons = Join(Join(Plus(kSwitches, 0), Plus(kPresses, 0)), Join(kStepUps, Plus(kStepUps, 5)));
  std::erase(buttons, 5796);
  // 5796 stays in here although it left the button list: its toggle 5797 is an ordinary pressed
  // toggle. 14 presses and twice 16 step toggles make the 46 stated below.
  std::vector<int32_t> pressToggles = Join(Plus(kPresses, 1), Join(Plus(kStepUps, 1), Plus(kStepUps, 6)));
  blockfix::Catalogue c;
  c.forms = {
      blockfix::Expect("push buttons", TplKind::kButton, &kPush, buttons),
      blockfix::Expect("strip container", TplKind::kButton, &kContainer, {5707}),
      blockfix::Expect("held button", TplKind::kButton, &kHeld, {5796}),
      blockfix::Expect("empty", TplKind::kElement, &kEmpty, {5718}),
      Form{"toggles S", 17, Plus(kSwitches, 1), ColourToggle, &kSelected},
      Form{"toggles P", 46, pressToggles, ColourToggle, &kPressed},
      Form{"alpha A", 1, {5982}, LayerReadout, &kAlphaA},
      Form{"alpha B", 1, {5997}, LayerReadout, &kAlphaB},
      Form{"preset index", 1, {5793}, PuttSettingIndexReadout, nullptr},
      Form{"fade mode", 1, {5855}, PathFadeModeText, nullptr},
  };
  // All records are pushed before the loop below takes any address, because a reallocation in
  // between would leave earlier forms pointing at freed memory. Clearing first keeps a second call
  // from appending another 14 records.
  g_fields.clear();
  for (const FieldReadout& r : kFieldReadouts) g_fields.push_back({r.word});
  for (size_t i = 0; i < g_fields.size(); ++i)
    c.forms.push_back(Form{"field " + std::to_string(kFieldReadouts[i].word), 1, {kFieldReadouts[i].id},
                           PuttSettingReadout, &g_fields[i]});
  std::vector<int32_t> pressPairs = kPresses;
  std::erase(pressPairs, 5796);  // its own behaviour
  // The number is how many consecutive ids a repeat spans from its base: 7 covers +0 to +6 of a
  // step row, 2 covers a button and its toggle.
  c.groups = {{"step rows", kStepUps, 7}, {"switch pairs", kSwitches, 2}, {"press pairs", pressPairs, 2}};
  return c;
}

// Adds the five panel controllers to the library's templates. The first three carry a parameter
// record and get a comparer for it; the last two take none, matching the null parameters in their
// forms. 16 bytes are the four words each controller keeps.
std::vector<blockfix::TemplateInfo> Templates() {
  std::vector<blockfix::TemplateInfo> t(blockfix::LibraryTemplates().begin(), blockfix::LibraryTemplates().end());
  t.push_back({ColourToggle, "ColourToggle", blockfix::SameRecord<ColourToggleParams>, 16});
  t.push_back({PuttSettingReadout, "PuttSettingReadout", blockfix::SameRecord<PuttSettingField>, 16});
  t.push_back({LayerReadout, "LayerReadout", blockfix::SameRecord<LayerReadoutParams>, 16});
  t.push_back({PuttSettingIndexReadout, "PuttSettingIndexReadout", nullptr, 16});
  t.push_back({PathFadeModeText, "PathFadeModeText", nullptr, 16});
  return t;
}

TEST(PuttPanel, InstalledRowsAreThePanelsList) {
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  EXPECT_EQ(decls.size(), 146u);
  blockfix::Report report = blockfix::Check(PanelCatalogue(), decls, Templates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  int32_t buttons = 0, controllers = 0;
  // Counts independently of the catalogue, so a mistake shared by list and rows still shows.
  // Buttons are recognised by function, controllers by block size; 64 + 81 leaves one row over,
  // the empty element 5718.
  for (const HandlerDecl& d : decls) {
    buttons += d.fn == tvTpl_Button;
    controllers += d.stateBytes == 16;
  }
  EXPECT_EQ(buttons, 64);
  EXPECT_EQ(controllers, 81) << "toggles and read-outs keep four words";
}

// The strip under its container, the panel's rows under the panel node 5746, the two path
// projection objects whose layers the alpha read-outs show.
const TableShape kStripShapes[] = {
    {5707, kNode, -1},
    {5718, kImage, 5707},
    {5742, kTouch, 5707, {1000, 0, 150, 40}},
    {5743, kImage, 5742},
};
// In the pair and step shapes the first number is an offset from each repeat's base, not an object
// id as in the strip shapes. The last number names the object the repeats hang under, since their
// own parent is -1.
const TableShape kStripPairShapes[] = {
    {0, kTouch, -1, {0, 0, 150, 40}, false, 0, 50, 5707},
    {1, kImage, 0},
};
const TableShape kPressPairShapes[] = {
    {0, kTouch, -1, {200, 0, 150, 40}, false, 0, 50, 5746},
    {1, kImage, 0},
};
const TableShape kSwitchPairShapes[] = {
    {0, kTouch, -1, {400, 0, 150, 40}, false, 0, 50, 5746},
    {1, kImage, 0},
};
// Offsets 0, 1, 5 and 6 mirror the step rows of the catalogue. The two touch areas lie in separate
// columns, x 600 to 750 and 800 to 950, so a tap on one button cannot land on the other.
const TableShape kStepShapes[] = {
    {0, kTouch, -1, {600, 0, 150, 40}, false, 0, 50, 5746},
    {1, kImage, 0},
    {5, kTouch, -1, {800, 0, 150, 40}, false, 0, 50, 5746},
    {6, kImage, 5},
};
// Shapes for the rows that do not repeat. Nearly all hang under 5746, so hiding that one node
// hides every read-out at once, which the idle test relies on.
std::vector<TableShape> ReadoutShapes() {
  std::vector<TableShape> s = {{5746, kNode, 5707}, {5793, kText, 5746, {1200, 0, 300, 40}},
                               {5796, kTouch, 5746, {1000, 100, 150, 40}}, {5797, kImage, 5796},
                               {5855, kText, 5746, {1200, 50, 300, 40}}};
  float y = 100;
  // y is raised before it is used, so the first field read-out sits at 150 and the fourteenth at
  // 800. The two alpha read-outs continue at 850 and 900.
  for (const FieldReadout& r : kFieldReadouts) s.push_back({r.id, kText, 5746, {1200, y += 50, 300, 40}});
  for (int32_t layered : {5982, 5997}) s.push_back({layered, kText, 5746, {1600, y += 50, 300, 40}});
  // The loops above append out of id order, so the list is sorted by id afterwards. The two
  // material objects are added after the sort and still keep the order, as their ids are the
  // largest.
  std::sort(s.begin(), s.end(), [](const TableShape& a, const TableShape& b) { return a.offset < b.offset; });
  s.push_back({38217, kMaterial, -1});
  s.push_back({38219, kMaterial, -1});
  return s;
}

// The 18 text objects the panel writes: index, fade mode, two alphas and 14 fields. The idle
// test's expected counts depend on this total.
std::vector<int32_t> ReadoutIds() {
  std::vector<int32_t> ids = {5793, 5855, 5982, 5997};
  for (const FieldReadout& r : kFieldReadouts) ids.push_back(r.id);
  return ids;
}

// Loads the real putt tables onto made-up geometry and lets a driver run frames over them. A test
// calls Create first, then changes inputs and runs frames before it reads text or colour back.
class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::span<const TplTable> tables = MatchPuttTables();
    ASSERT_EQ(tables.size(), 6u);
    std::vector<TableShape> readouts = ReadoutShapes();
    // Matched to the tables by position alone, so this order must follow MatchPuttTables. The
    // spans only view their arrays, which is why the read-out shapes are held in a local that
    // lives through the loop.
    std::span<const TableShape> shapes[] = {kStripShapes, kStripPairShapes, kPressPairShapes,
                                            kSwitchPairShapes, kStepShapes, readouts};
    for (size_t t = 0; t < tables.size(); ++t) {
      blockfix::TableBlock part;
      ASSERT_TRUE(blockfix::FromTable(tables[t], shapes[t], 0, &part)) << tables[t].name;
      block_.rows.insert(block_.rows.end(), part.rows.begin(), part.rows.end());
      block_.decls.insert(block_.decls.end(), part.decls.begin(), part.decls.end());
    }
    ASSERT_EQ(block_.decls.size(), 146u);
    // The settings blocks go into a copy. The member list stays limited to the panel's own 146
    // blocks, and those are what DefaultsHold compares.
    std::vector<HandlerDecl> decls = block_.decls;
    if (withSettings_) {
      int32_t n = 0;
      const HandlerDecl* d = PuttSettings_Decls(&n);
      decls.insert(decls.end(), d, d + n);
    }
    ASSERT_TRUE(driver_.LoadBlock(block_.rows, decls));
  }
  bool DefaultsHold() const { return blockfix::AtRest(block_.decls); }
  // A null text becomes an empty string, so a read-out that was never written compares equal to
  // "".
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  static uint32_t Colour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), 108); }

  bool withSettings_ = true;
  blockfix::TableBlock block_;
  blockfix::Driver driver_;
};

TEST_F(Panel, AHundredFramesOfTouchesRunCleanAndAResetRestoresTheDefaults) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  EXPECT_TRUE(DefaultsHold());
  driver_.Create();
  // All zero and index 0: every field read-out 0.00, the mode off, the index 0, switches grey.
  for (const FieldReadout& r : kFieldReadouts) EXPECT_EQ(Text(r.id), "0.00") << r.id;
  EXPECT_EQ(Text(5855), "Path Fade Off");
  EXPECT_EQ(Text(5793), "0");
  for (int32_t s : kSwitches) EXPECT_EQ(Colour(s + 1), kColourToggleOff) << s;
  int clicks = 0;
  // Counts a click in each pass where a button's clicked word is 1, so a word left standing for
  // two passes would be counted twice and break the total. The block-size filter avoids reading
  // that word from blocks that are not buttons.
  driver_.SetBetween([&clicks] {
    for (int32_t id = kFirst; id <= kLast; ++id)
      if (tvHandler_StateWords(id) == kButtonStateWords) clicks += blockfix::Driver::Words(id)[kBtnClicked] == 1;
  });
  int rounds = 0;
  // Whole rounds are played until at least 100 frames have passed. The expected total is therefore
  // tied to the rounds counted, not to how many frames a tap or hold takes.
  for (; driver_.FrameCount() < 100; ++rounds) {
    for (int32_t b : {5710, 5751, 5808, 5860, 5865, 5742}) driver_.Tap(b);
    driver_.Hold(5796, 4);
    driver_.Up();
    driver_.Frame();
    // 700 units across is far more than the button's 150 width, so the finger is outside when it
    // lifts.
    driver_.Drag(6107, 700, 0, 3);
  }
  EXPECT_EQ(clicks, 7 * rounds) << "six taps and the held button's release; the drag slides off";
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_FALSE(log.Contains("button runtime"));
  driver_.Reset();
  EXPECT_TRUE(DefaultsHold());
}

TEST_F(Panel, TogglesTurnWhiteOrGreyInThePassTheirOwnerChanges) {
  driver_.Create();
  // A switch: the putting state writes the selected word between the passes.
  for (int32_t on : {1, 0, 1, 0}) {
    driver_.SetBetween([on] { blockfix::Driver::Words(5808)[kBtnSelected] = on; });
    driver_.Frame();
    EXPECT_EQ(Colour(5809), on ? kColourToggleOn : kColourToggleOff) << on;
    EXPECT_EQ(Colour(5814), kColourToggleOff) << "another switch stays";
  }
  // Removes the writer so that nothing but touches changes button words from here on. Switch 5808
  // was last written 0 and stays grey.
  driver_.SetBetween({});
  // A step button: white while pressed, grey again on release.
  driver_.Hold(5860, 3);
  EXPECT_EQ(Colour(5861), kColourToggleOn);
  EXPECT_EQ(Colour(5866), kColourToggleOff);
  driver_.Up();
  for (int frame = 0; frame < 3; ++frame) {  // the release's pass still shows the click pressed
    driver_.Frame();
    // Compares with the button's own pressed word instead of fixing the frame of the change. The
    // check after the loop then demands that the toggle has gone grey by the third frame.
    bool pressed = blockfix::Driver::Words(5860)[kBtnPressed] != 0;
    EXPECT_EQ(Colour(5861), pressed ? kColourToggleOn : kColourToggleOff) << frame;
  }
  EXPECT_EQ(Colour(5861), kColourToggleOff);
  // Only the first colour word is written.
  EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(5861), 116), 0xFFFFFFFFu);
}

TEST_F(Panel, ReadoutsShowTheLiveValues) {
  driver_.Create();
  PuttSettingsRecord* live = LivePuttSettings();
  ASSERT_NE(live, nullptr);
  int32_t* presets = blockfix::Driver::Words(puttid::kPresetTable);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The cases share one live record and run in order. "fade 3 leaves it" needs the Pin text from
  // the case before it, and "fade 1 again" shows the read-out still reacts after a value it
  // ignored.
  struct Case {
    const char* what;
    void (*set)(PuttSettingsRecord*, int32_t*);
    int32_t readout;
    const char* shown;
  } cases[] = {
      {"0.25", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeRad = 0.25f; }, 5871, "0.25"},
      {"two decimals", [](PuttSettingsRecord* l, int32_t*) { l->fresnelPower = 2.0f; }, 6073, "2.00"},
      {"fade 1", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeMode = 1; }, 5855, "Path Fade From Ball"},
      {"fade 2", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeMode = 2; }, 5855, "Path Fade From Pin"},
      {"fade 3 leaves it", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeMode = 3; }, 5855, "Path Fade From Pin"},
      {"fade 1 again", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeMode = 1; }, 5855, "Path Fade From Ball"},
      {"fade 0", [](PuttSettingsRecord* l, int32_t*) { l->pathFadeMode = 0; }, 5855, "Path Fade Off"},
      {"index 10", [](PuttSettingsRecord*, int32_t* p) { p[puttid::kPresetIndexWord] = 10; }, 5793, "10"},
      {"index -1", [](PuttSettingsRecord*, int32_t* p) { p[puttid::kPresetIndexWord] = -1; }, 5793, "-1"},
      {"alpha A from the layer", [](PuttSettingsRecord*, int32_t*) { tvObj_SetLayerD(38217, 0, 0.35f); }, 5982, "0.35"},
      {"alpha B from the layer", [](PuttSettingsRecord*, int32_t*) { tvObj_SetLayerD(38219, 0, 1.0f); }, 5997, "1.00"},
  };
  for (const Case& c : cases) {
    c.set(live, presets);
    driver_.Frame();
    EXPECT_EQ(Text(c.readout), c.shown) << c.what;
  }
  // A NaN never equals what was shown: written again on every update pass.
  live->fresnelRed = nan;
  driver_.Frame();
  // The exact spelling of a formatted NaN can differ between C libraries, so the text is captured
  // once and later passes are compared with that.
  const std::string nanText = Text(6088);
  EXPECT_NE(nanText.find("nan"), std::string::npos) << nanText;
  for (int pass = 0; pass < 3; ++pass) {
    // Overwrites the object's text behind the controller's back. With an unchanged ordinary number
    // "stale" would remain; here each pass has to replace it.
    tvObj_SetTextC(6088, "stale");
    driver_.Frame();
    EXPECT_EQ(Text(6088), nanText) << pass;
  }
  live->fresnelRed = 0.5f;
  driver_.Frame();
  EXPECT_EQ(Text(6088), "0.50");
}

// The controllers compare values with what they last showed, not with the object's present text or
// colour. Marks planted on the objects therefore survive until a controller really writes, which
// makes every write visible.
TEST_F(Panel, AnIdlePanelSetsNoTextAndAReshownOneEveryTextOnce) {
  driver_.Create();
  LivePuttSettings()->pathFadeLen = 1.5f;
  tvObj_SetLayerD(38217, 0, 0.25f);
  driver_.Frame();
  auto markAll = [] {
    for (int32_t id : ReadoutIds()) tvObj_SetTextC(id, "mark");
  };
  auto marked = [] {
    int n = 0;
    for (int32_t id : ReadoutIds()) n += Text(id) == "mark";
    return n;
  };
  constexpr uint32_t kMarkColour = 0x12345678u;
  auto toggleMarks = [kMarkColour] {
    int n = 0;
    for (int32_t up : kStepUps) n += Colour(up + 1) == kMarkColour;
    return n;
  };
  markAll();
  // Marks only the first toggle of each step row, hence 16. The mark is neither toggle colour, so
  // any write by a controller removes it.
  for (int32_t up : kStepUps) tvObj_SetField<uint32_t>(tvGui_Object(up + 1), 108, kMarkColour);
  driver_.Frames(3);
  EXPECT_EQ(marked(), 18) << "no value changed: no text set";
  EXPECT_EQ(toggleMarks(), 16) << "nor a colour";
  // Hiding alone must write nothing. Showing the node again forces a redraw even though no value
  // changed, and the checks below expect the earlier 1.5 and 0.25 to come back.
  tvObj_Show(5746, 0);
  driver_.Frames(2);
  EXPECT_EQ(marked(), 18);
  tvObj_Show(5746, 1);
  driver_.Frame();
  EXPECT_EQ(marked(), 0) << "shown again: every read-out draws";
  EXPECT_EQ(toggleMarks(), 0) << "and every toggle its colour";
  EXPECT_EQ(Colour(5861), kColourToggleOff);
  EXPECT_EQ(Text(5886), "1.50");
  EXPECT_EQ(Text(5982), "0.25");
  EXPECT_EQ(Text(5855), "Path Fade Off");
  markAll();
  driver_.Frame();
  EXPECT_EQ(marked(), 18) << "once: the next pass is idle again";
}

class PanelWithoutSettings : public Panel {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp runs, since that is where the flag decides whether the
    // settings blocks are loaded.
    withSettings_ = false;
    Panel::SetUp();
  }
};

TEST_F(PanelWithoutSettings, ReadoutsOfMissingSettingsSkipTheirStep) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(3);
  EXPECT_EQ(LivePuttSettings(), nullptr);
  for (const FieldReadout& r : kFieldReadouts) EXPECT_EQ(Text(r.id), "") << r.id;
  EXPECT_EQ(Text(5855), "");
  EXPECT_EQ(Text(5793), "0") << "the index reads 0 without its table";
  EXPECT_TRUE(errors.Codes().empty());
}

// Controllers on blocks smaller than their four words (an update pack's class sizes) skip.
constexpr ColourToggleParams kShortSelected{5};
constexpr PuttSettingField kShortField{5};
// Starts word 2 at 1, the just-shown mark. The runtime clears it on its own, which the test uses
// to prove that the rows were run at all.
constexpr TplDefault kShortJustShown[] = {{2, false, 1}};
// The controller rows ask for 3 words and do not state the minimum their template needs, so the
// table still builds. That leaves the controllers themselves to notice the short block at run
// time.
constexpr TplRow kShortRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonStateWords},
    {1, TplKind::kPlain, &kShortSelected, 3, kShortJustShown, 1, ColourToggle},
    {2, TplKind::kPlain, &kShortField, 3, kShortJustShown, 1, PuttSettingReadout},
};
constexpr TplTable kShortTable{"short blocks", {700, 0, 1}, kShortRows, 3};

TEST(PuttControllers, ABlockShorterThanFourWordsIsLeftAlone) {
  testkit::ErrorCapture errors;
  const TableShape shapes[] = {{0, kTouch, -1, {0, 0, 100, 40}}, {1, kImage, 0}, {2, kText, 0}};
  blockfix::TableBlock block;
  ASSERT_TRUE(blockfix::FromTable(kShortTable, shapes, 650, &block));
  int32_t n = 0;
  // The settings are loaded on purpose: without them the read-out would stay empty for a different
  // reason and the test would prove nothing about block size.
  const HandlerDecl* d = PuttSettings_Decls(&n);
  block.decls.insert(block.decls.end(), d, d + n);
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  driver.Create();
  // Word 5, the one the short read-out names. With a full block it would print "0.25".
  LivePuttSettings()->pathFadeRad = 0.25f;
  driver.Frames(2);
  EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(701), 108), 0xFFFFFFFFu) << "the colour as created";
  EXPECT_EQ(std::string(tvObj_Text(tvGui_Object(702)) ? tvObj_Text(tvGui_Object(702)) : ""), "");
  EXPECT_EQ(blockfix::Driver::Words(701)[2], 0) << "the runtime's own words still run";
  EXPECT_TRUE(errors.Codes().empty());
}

TEST(PuttControllers, ATableGivingThemShortBlocksIsRefused) {
  testkit::LogCapture log;
  constexpr TplRow rows[] = {
      {0, TplKind::kButton, &tplform::kPush, kButtonStateWords},
      {1, TplKind::kPlain, &kShortSelected, 3, kShortJustShown, 1, ColourToggle, kPuttControllerWords},
  };
  std::vector<HandlerDecl> decls;
  EXPECT_FALSE(tvTpl_BuildDecls({"short toggle", {700, 0, 1}, rows, 2}, decls));
  EXPECT_TRUE(decls.empty());
  EXPECT_TRUE(log.Contains("has a 3-word block, its template needs 4"));
}

}  // namespace
