// The message box, connection error and notice pop-ups (33576-33670): the installed
// catalogue against the forms their descriptions give, the push-down button's shadow and
// lift, each pop-up run from its own rows with taps, and the message states that fill the
// box, with 1789's text by error code.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/shaper.h"

#include "HOST/recorder.h"
#include "Relay/connection.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "screens/account/messages.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace blockfix::described;

// The records as the descriptions state them, written here and not taken from the tables.
const TplElement kFixedHeight = [] {
  // A lambda builds the record because Fit has no argument for the height used here. It makes the
  // ordinary fit, changes one field and leaves the result const.
  TplElement e = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
  e.heightWhenShown = 160.0f;
  return e;
}();
// The shadow starts at y 6 and the cap at y -2, so the shadow lies 8 lower, the same distance that
// kLift moves the face. It is shown only while its owner is not pressed.
const TplElement kShadow = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kOwner, -2, 6, 4, 4);
  e.show = TplShow::kOwnerNotPressed;
  return e;
}();
const TplElement kPanelPart = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
const TplElement kCap = Fit(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kPlainCaption = Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
const TplElement kCaption208 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220),
                 kCaption209 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 209, 230);
const TplElement kTitle = Text(208, 230), kMessage = Text(209, 235), kText222 = Text(208, 222);
const TplElement kFrame90 = FramedBy(-1, 90, TplRef::kParent, 4), kFrame91 = FramedBy(168, 91, TplRef::kParent, 20);
const TplElement kInner136 = FramedBy(136, 102, TplRef::kOwner, 4), kOuter137 = FramedBy(137, 103, TplRef::kOwner, 20);
const TplElement kInner144 = FramedBy(144, 102, TplRef::kOwner, 4), kOuter145 = FramedBy(145, 103, TplRef::kOwner, 20);
// The two numbers are the y position at rest and when pressed. The press test sees the face pass 4
// on its way to 8 and come back to 0 after the release.
const TplPress kLift{TplPressKind::kSpringY, 0.0f, 8.0f};

using Form = blockfix::ListedForm;
// Unlike the equipment screens, these blocks have no entries without a handler, so the forms must
// account for each declaration in the range.
struct Block {
  const char* name;
  // Both ends belong to the range. Id 33630 lies between the first two blocks and is in neither of
  // them.
  int32_t first, last;
  std::vector<Form> forms;
};

// The blocks are in id order, and the catalogue test matches them by position with its expected
// counts, so the two lists have to change together.
std::vector<Block> Blocks() {
  return {
      {"message box and two-button panel",
       33576,
       33629,
       {{TplKind::kButton, &kGroup, {33576, 33605}},
        {TplKind::kElement, &kFixedHeight, {33581}},
        {TplKind::kElement, &kPanelPart, {33582, 33583, 33584}},
        {TplKind::kElement, &kTitle, {33586}},
        {TplKind::kElement, &kMessage, {33588}},
        {TplKind::kButton, &kPush, {33590, 33614}},
        {TplKind::kPress, &kFace, {33591, 33599, 33616, 33625}},
        {TplKind::kElement, &kShadow, {33592}},
        {TplKind::kPress, &kLift, {33593}},
        {TplKind::kElement, &kCap, {33594}},
        {TplKind::kElement, &kPlainCaption, {33595}},
        {TplKind::kButton, &kBack, {33597, 33623}},
        {TplKind::kPress, &kSpring, {33598, 33615, 33624}},
        {TplKind::kElement, &kInner144, {33601, 33627}},
        {TplKind::kElement, &kOuter145, {33602, 33628}},
        {TplKind::kElement, &kShine, {33603, 33620, 33629}},
        {TplKind::kElement, &kFrame90, {33609}},
        {TplKind::kElement, &kFrame91, {33610}},
        {TplKind::kElement, &kText221, {33612}},
        {TplKind::kElement, &kInner136, {33618}},
        {TplKind::kElement, &kOuter137, {33619}},
        {TplKind::kElement, &kCaption208, {33621}}}},
      {"connection error pop-up",
       33631,
       33650,
       {{TplKind::kButton, &kGroup, {33631}},
        {TplKind::kElement, &kFrame90, {33635}},
        {TplKind::kElement, &kFrame91, {33636}},
        {TplKind::kElement, &kText221, {33639, 33640}},
        {TplKind::kElement, &kText222, {33641}},
        {TplKind::kButton, &kPush, {33643}},
        {TplKind::kPress, &kSpring, {33644}},
        {TplKind::kPress, &kFace, {33645}},
        {TplKind::kElement, &kInner136, {33647}},
        {TplKind::kElement, &kOuter137, {33648}},
        {TplKind::kElement, &kShine, {33649}},
        {TplKind::kElement, &kCaption208, {33650}}}},
      {"notice pop-up",
       33651,
       33670,
       {{TplKind::kButton, &kGroup, {33651}},
        {TplKind::kElement, &kFixedHeight, {33655}},
        {TplKind::kElement, &kPanelPart, {33656, 33657, 33658}},
        {TplKind::kElement, &kTitle, {33659}},
        {TplKind::kElement, &kMessage, {33660, 33661, 33662, 33663}},
        {TplKind::kButton, &kPush, {33665}},
        {TplKind::kPress, &kFace, {33666}},
        {TplKind::kElement, &kShadow, {33667}},
        {TplKind::kPress, &kLift, {33668}},
        {TplKind::kElement, &kCap, {33669}},
        {TplKind::kElement, &kCaption209, {33670}}}},
  };
}

TEST(ShopPopups, InstalledCatalogueHoldsTheFormsOfEachBlock) {
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // Handlers per block in the order of Blocks(). The connection error's 13 are its 12 forms, of
  // which the one for kText221 lists two ids.
  const size_t expectedCounts[] = {36, 13, 16};
  size_t b = 0;
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block.first, block.last, block.forms, {});
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.listed, expectedCounts[b++]);
    EXPECT_EQ(check.decls.size(), check.listed) << "no handler beyond the forms, no id twice";
    for (const HandlerDecl& d : check.decls) {
      // Expected state size by kind: 66 words, or 264 bytes, for a button and 3 words, or 12
      // bytes, for an element. Zero for press handlers means that their size is not checked, not
      // that it must be 0.
      const uint32_t words = d.fn == tvTpl_Button ? 66 : d.fn == tvTpl_Press ? 0 : 3;
      if (words) {
        EXPECT_EQ(d.stateBytes, words * 4) << d.id;
      }
    }
  }
}

// The pop-up blocks: the three from the message box to the notice pop-up.
std::span<const TplBlock> PopupBlocks() {
  // Skips to the first block from 33576 on and counts those that end by 33670. Both loops need the
  // shop list in ascending order. If no block qualified, the span would be empty and a loop over
  // it would test nothing.
  std::span<const TplBlock> all = ShopBlocks();
  size_t k = 0, n = 0;
  while (k < all.size() && all[k].first < 33576) ++k;
  while (k + n < all.size() && all[k + n].last <= 33670) ++n;
  return all.subspan(k, n);
}

// Each pop-up shaped from its rows alone, created and run for 100 frames of taps on its
// buttons, then scribbled over and reset.
TEST(ShopPopups, EachPopupRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  // Indexed in step with PopupBlocks(): four buttons in the message box block, one in each of the
  // others. The group buttons at the blocks' roots are not tapped, as no click is asked of them.
  const std::vector<int32_t> buttons[] = {{33590, 33597, 33614, 33623}, {33643}, {33665}};
  for (size_t k = 0; k < PopupBlocks().size(); ++k) {
    const TplBlock& block = PopupBlocks()[k];
    SCOPED_TRACE(block.name);
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    const int32_t holders[] = {33500};
    // Each pop-up is shaped from a span of one block, so it has to work without objects from its
    // neighbours. One block takes one holder.
    blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(std::span<const TplBlock>(&block, 1), holders);
    ASSERT_EQ(shaped.refused, 0);
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    // Loading alone must leave the defaults in the state words, before any reset or update has
    // run.
    EXPECT_EQ(blockfix::DefaultsDiffer(shaped.decls), "");
    driver.Create();
    std::vector<int> clicks(buttons[k].size());
    driver.SetBetween([&] {
      // Clicks are added up between frames, since the clicked word does not stay set after a tap.
      // Reading it only after the run would miss the earlier clicks.
      for (size_t b = 0; b < buttons[k].size(); ++b) clicks[b] += blockfix::Driver::Words(buttons[k][b])[kBtnClicked];
    });
    while (driver.FrameCount() < 100) {
      for (int32_t b : buttons[k]) driver.Tap(b, 3);
      // The extra frame gives the panel one update without a new tap before the next round starts.
      driver.Frame();
    }
    for (size_t b = 0; b < buttons[k].size(); ++b) EXPECT_GT(clicks[b], 0) << buttons[k][b];
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
    // The reset comes after the run, so it has to restore state that a hundred frames of taps have
    // changed as well as the words scribbled over.
    EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
  }
}

// The push-down button: the shadow goes in the update in which the owner becomes pressed,
// while the face's lift sinks toward 8; both come back after the release.
TEST(ShopPopups, PressHidesTheShadowInThePressingUpdateWhileTheLiftSinks) {
  // Follows one press of button 33590 frame by frame, since the shadow has to react at once while
  // the lift takes time.
  testkit::ErrorCapture errors;
  const int32_t holders[] = {33500};
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(PopupBlocks().subspan(0, 1), holders);
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  driver.Create();
  // Two frames let the pop-up settle, so the shadow's visibility below is its resting state and
  // not left over from creation.
  driver.Frames(2);
  constexpr int32_t kButton = 33590, kShadowId = 33592, kLiftId = 33593;
  EXPECT_EQ(tvObj_IsVisible(kShadowId), 1.0f);
  float x = 0, y = 0;
  blockfix::Driver::WorldCentre(kButton, &x, &y);
  driver.Down(x, y);
  int frames = 0;
  // The press may take a few frames to register, so the loop waits for the pressed word and gives
  // up after 5. In each frame without a press the shadow must still be visible, which rules out
  // hiding it too early.
  while (blockfix::Driver::Words(kButton)[kBtnPressed] == 0 && frames < 5) {
    driver.Frame();
    ++frames;
    if (blockfix::Driver::Words(kButton)[kBtnPressed] == 0) {
      EXPECT_EQ(tvObj_IsVisible(kShadowId), 1.0f);
    }
  }
  ASSERT_EQ(blockfix::Driver::Words(kButton)[kBtnPressed], 1);
  // No frame has run since the one that set the pressed word, so the shadow was hidden in that
  // same update. A shadow that followed one update late would fail here.
  EXPECT_EQ(tvObj_IsVisible(kShadowId), 0.0f) << "hidden in the update that saw the press";
  const float restY = 0.0f;
  driver.Frames(10);
  // Position is stored as floats, so 4 bytes past its start is the y value.
  float liftY = tvObj_Field<float>(tvGui_Object(kLiftId), objfield::kXformPosition + 4);
  // Past 4 means more than half of the way to 8. The exact spot after 10 frames depends on the
  // spring, so the test asks for the direction and a fair distance only.
  EXPECT_GT(liftY, restY + 4.0f) << "the face sinks toward 8";
  driver.Up();
  driver.Frames(60);
  EXPECT_EQ(tvObj_IsVisible(kShadowId), 1.0f);
  // A spring approaches its rest position gradually, hence 60 frames and a tolerance of 0.05
  // instead of an exact comparison.
  EXPECT_NEAR(tvObj_Field<float>(tvGui_Object(kLiftId), objfield::kXformPosition + 4), restY, 0.05f);
  EXPECT_TRUE(errors.Codes().empty());
}

// ---- The message states ----------------------------------------------------------------
class GameTexts {
 public:
  // Replaces the global text table with one of 3000 entries for the life of the object. Entries
  // start as empty strings and not null, so a lookup the test did not prepare still finds a valid
  // text.
  GameTexts() {
    saved_ = tvLocalizedTexts;
    texts_.assign(3000, "");
    // All names are added before any c_str() is taken. Adding to the vector can move its strings,
    // and pointers taken in the same loop could then point at storage that is gone.
    for (int32_t k = 714; k <= 719; ++k) names_.push_back("text " + std::to_string(k));
    for (int32_t k = 714; k <= 719; ++k) texts_[k] = names_[k - 714].c_str();
    texts_[719] = "Error %s #";  // a game text with a conversion of its own
    // The global table points straight into texts_, so that vector must not grow afterwards.
    // Replacing an entry is fine and is seen at once.
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
  }
  // Puts the saved table back, so later tests do not read pointers into this object.
  ~GameTexts() { tvLocalizedTexts = saved_; }
  // Stores the pointer, not a copy, so the text has to live as long as the table uses it. An entry
  // outside the 3000 throws instead of writing past the end.
  void Set(int32_t entry, const char* text) { texts_.at(static_cast<size_t>(entry)) = text; }

 private:
  LocalizedTextTable saved_;
  std::vector<std::string> names_;
  std::vector<const char*> texts_;
};

// Codes -11 and -5 share text 715, and codes without a text of their own get 719 with the code
// appended. Since 719 contains %s, a result such as \"Error %s # 404\" proves that the game text
// was passed as an argument.
TEST(MessageStates, ErrorCodeTextByCodeAndTheOthersThroughTheCheckedFormatter) {
  GameTexts texts;
  const struct {
    int32_t code, text;
    const char* shown;
  } cases[] = {
      {-12, 714, "text 714"}, {-11, 715, "text 715"}, {-5, 715, "text 715"},         {-10, 716, "text 716"},
      {-4, 718, "text 718"},  {-1, 717, "text 717"},  {-2, 719, "Error %s # -2"}, {404, 719, "Error %s # 404"},
      {7, 719, "Error %s # 7"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(messagebox::MessageBox_ErrorText(c.code, out), c.text) << c.code;
    EXPECT_STREQ(out, c.shown) << c.code << ": the game text is shown as it stands, never the format";
  }
}

TEST(MessageStates, OneRowAStateInstalledWithAStateBlockThatHoldsTheCode) {
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, messagebox::kFirstState, messagebox::kLastState);
  // Sixteen states are expected between the first and last state id, and the loop below then
  // requires the same function for each.
  ASSERT_EQ(decls.size(), 16u);
  const HandlerFn fn = decls.front().fn;
  for (const HandlerDecl& d : decls) {
    EXPECT_EQ(d.fn, fn) << d.id << ": one table-driven state";
    // Word n starts at byte 4 * n, so a block of exactly that size would end just before the error
    // code. The size must therefore be strictly greater.
    EXPECT_GT(d.stateBytes, static_cast<uint32_t>(messagebox::kErrorCodeWord) * 4) << d.id;
    const auto* row = static_cast<const messagebox::MessageRow*>(d.params);
    ASSERT_NE(row, nullptr);
    // The row names its own state. Comparing it with the handler's id catches a table in which
    // rows and ids have slipped against each other.
    EXPECT_EQ(row->state, d.id);
  }
}

// The states run over the box shaped from its rows: each shows the box and writes its
// row's texts on entering, acts on its main button, and hides the box on leaving.
TEST(MessageStates, EnterFillsTheBoxTheButtonsActAndLeaveHidesIt) {
  testkit::ErrorCapture errors;
  GameTexts texts;
  texts.Set(265, "OK");
  texts.Set(2214, "No opponent");
  texts.Set(267, "Nobody to play");
  texts.Set(828, "Sorry");
  texts.Set(767, "Error");
  const int32_t holders[] = {33500};
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(PopupBlocks().subspan(0, 1), holders);
  // The pop-up layer's host (its panel words) and the message states.
  shaped.decls.push_back({kPopupContainerStateId, nullptr, nullptr, 16 * 4});
  // Adds the message states to the shaped box's declarations. This has to happen before LoadBlock,
  // which sets up the handler table that run looks them up in.
  MessageBox_Decls(shaped.decls);
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  driver.Create();
  driver.Frames(2);
  auto text = [](int32_t id) { return std::string(tvObj_Text(tvGui_Object(id))); };
  // Calls one state's handler directly with the phase it should see, so enter, update and exit
  // happen exactly when the test says. The phase is global and stays set until the end of the
  // test, where it is put back to 0.
  auto run = [](int32_t state, int32_t phase) {
    ASSERT_NE(tvHandlerTable, nullptr);
    const HandlerEntry& e = tvHandlerTable->slots[state];
    ASSERT_NE(e.fn, nullptr) << state;
    HandlerPhase = phase;
    e.fn(state, e.params);
  };
  int32_t* host = blockfix::Driver::Words(kPopupContainerStateId);
  int32_t* button = blockfix::Driver::Words(messagebox::kMainButton);
  int32_t* second = blockfix::Driver::Words(messagebox::kSecondButton);
  ASSERT_TRUE(host && button && second);

  const struct {
    int32_t state;
    const char* title;
    const char* message;
    float second;
  } cases[] = {{1783, "No opponent", "Nobody to play", 0.0f},
               // No download watch: no tour named and no second request, so text 767.
               {1795, "Sorry", "Error", 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The box is hidden first, so finding it visible after the enter phase shows that the state
    // itself turned it on.
    tvObj_Show(messagebox::kRoot, 0.0f);
    run(c.state, kPhaseEnter);
    EXPECT_EQ(tvObj_IsVisible(messagebox::kRoot), 1.0f);
    EXPECT_EQ(text(messagebox::kTitle), c.title);
    EXPECT_EQ(text(messagebox::kMessage), c.message);
    EXPECT_EQ(text(messagebox::kCaption), "OK");
    EXPECT_EQ(tvObj_IsVisible(messagebox::kSecondGroup), c.second);
    // One pop-up open; nothing clicked keeps it; the main button closes it.
    host[kHostTargetLevel] = host[kHostOpenLevel] = host[kHostReadyLevel] = 1;
    run(c.state, kPhaseUpdate);
    EXPECT_EQ(host[kHostOpenLevel], 1);
    // The click is put into the button's word by hand for one update, as no frame runs here that
    // would turn a tap into a click or clear it again.
    button[kBtnClicked] = 1;
    run(c.state, kPhaseUpdate);
    button[kBtnClicked] = 0;
    EXPECT_EQ(host[kHostOpenLevel], 0) << "closed";
    // The second button closes only where it is shown.
    host[kHostTargetLevel] = host[kHostOpenLevel] = 1;
    second[kBtnClicked] = 1;
    run(c.state, kPhaseUpdate);
    second[kBtnClicked] = 0;
    // With 1783 the second group is hidden, so the click on it is ignored and the level stays 1.
    // With 1795 it is shown and the level drops to 0.
    EXPECT_EQ(host[kHostOpenLevel], c.second > 0 ? 0 : 1);
    run(c.state, kPhaseExit);
    EXPECT_EQ(tvObj_IsVisible(messagebox::kRoot), 0.0f);
  }

  // 1789 shows its code's text; a title the row leaves alone stays as it was.
  blockfix::Driver::Words(kPopupDownloadFailedId)[messagebox::kErrorCodeWord] = -7;
  // Code -7 has no text of its own and so takes entry 719 with the code appended. The title was
  // \"Sorry\" from 1795, so finding \"Error\" shows that this state wrote it.
  run(kPopupDownloadFailedId, kPhaseEnter);
  EXPECT_EQ(text(messagebox::kTitle), "Error");
  EXPECT_EQ(text(messagebox::kMessage), "Error %s # -7");
  run(1784, kPhaseEnter);
  EXPECT_EQ(text(messagebox::kTitle), "Error") << "1784 has no title of its own";

  // 1790's button asks the match container to leave the match.
  const int32_t pending = tvStateTree.pendingCount;
  run(1790, kPhaseEnter);
  button[kBtnClicked] = 1;
  run(1790, kPhaseUpdate);
  button[kBtnClicked] = 0;
  // Exactly one switch was queued. The count taken before is the index of the new entry, which the
  // next two checks read as from 2132 to 2251.
  ASSERT_EQ(tvStateTree.pendingCount, pending + 1);
  EXPECT_EQ(tvStateTree.pendingFrom[pending], 2132);
  EXPECT_EQ(tvStateTree.pendingTo[pending], 2251);
  run(1790, kPhaseExit);
  tvStateTree.pendingCount = pending;  // nothing left for the next case
  HandlerPhase = 0;
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// The connection-error and match pop-ups over all three shaped panels.
class MatchMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    texts_.Set(265, "OK");
    texts_.Set(267, "Nobody to play");
    texts_.Set(771, "Nobody in your league");
    texts_.Set(1228, "Connection failed");
    texts_.Set(1292, "Connection lost");
    texts_.Set(829, "Back in %s");
    // The numbers stand in two identical lists: the first loop makes the names, the second hands
    // out their pointers in the same order. A text added to one list has to go in the same place
    // in the other.
    for (int32_t t : {37, 655, 1402, 1403, 1404, 1405, 1406, 1409, 1846, 1448, 1497, 1498}) {
      names_.push_back("text " + std::to_string(t));
    }
    int32_t k = 0;
    for (int32_t t : {37, 655, 1402, 1403, 1404, 1405, 1406, 1409, 1846, 1448, 1497, 1498}) texts_.Set(t, names_[k++].c_str());
    const int32_t holders[] = {33500, 33500, 33500};
    // One holder is needed per block, so the test stops here if the shop list no longer yields
    // three pop-up blocks.
    ASSERT_EQ(PopupBlocks().size(), std::size(holders));
    shaped_ = blockfix::ShapeBlocks(PopupBlocks(), holders);
    // The match-ended panel's body box and button row, which its states move: transforms
    // under the panel, as the GUI has them.
    for (int32_t id : {messagebox::kEndedBodyBox, messagebox::kEndedButtonRow}) {
      blockfix::ObjectRow row;
      row.id = id;
      row.type = 2;
      row.parent = messagebox::kEndedRoot;
      // The two extra objects go in front of the first greater id, which keeps the rows in
      // ascending order like those the shaper made.
      auto at = std::find_if(shaped_.rows.begin(), shaped_.rows.end(), [id](const blockfix::ObjectRow& r) { return r.id > id; });
      shaped_.rows.insert(at, row);
    }
    // These entries have no function and serve as plain state memory that the message states read
    // and the tests write.
    for (int32_t id : {kPopupContainerStateId, 972, 1028, 910}) shaped_.decls.push_back({id, nullptr, nullptr, 16 * 4});
    // This one gets 160 words because the match-ended test uses word 141, which the 16 words given
    // to the others would not hold.
    shaped_.decls.push_back({2144, nullptr, nullptr, 160 * 4});
    MessageBox_Decls(shaped_.decls);
    ASSERT_TRUE(driver_.LoadBlock(shaped_.rows, shaped_.decls));
    driver_.Create();
    // Taken after Create, so switches queued while starting up are not counted as results of a
    // test.
    pending_ = tvStateTree.pendingCount;
  }
  // The switch queue and the phase are global. Cutting the queue back to its saved length drops
  // what the test queued, so the next test starts as this one did.
  void TearDown() override {
    tvStateTree.pendingCount = pending_;
    HandlerPhase = 0;
  }
  static void Run(int32_t state, int32_t phase) {
    const HandlerEntry& e = tvHandlerTable->slots[state];
    ASSERT_NE(e.fn, nullptr) << state;
    HandlerPhase = phase;
    e.fn(state, e.params);
  }
  static std::string Text(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  // Puts an error into slot 0, the slot that TakeConnectionError(0, ...) reads in the test below.
  // Reading takes the error away, so each case has to set it again.
  static void SlotError(int32_t code, const char* text) {
    ConnectionSlot* slot = tvRelay_Slot(0);
    slot->errorCode = code;
    std::strcpy(slot->errorText, text);
  }
  // Returns the from and to ids of the switches queued since the given index and leaves the queue
  // as it is. If nothing was added, the list is empty.
  static std::vector<std::pair<int32_t, int32_t>> Switches(int32_t from) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = from; k < tvStateTree.pendingCount; ++k) out.push_back({tvStateTree.pendingFrom[k], tvStateTree.pendingTo[k]});
    return out;
  }

  std::vector<std::string> names_ = std::vector<std::string>();
  GameTexts texts_;
  blockfix::ShapedBlocks shaped_;
  blockfix::Driver driver_;
  int32_t pending_ = 0;
};

TEST_F(MatchMessages, TheErrorNumberFollowsTheFailureKindAndTheSlotErrorIsReadOnce) {
  testkit::ErrorCapture errors;
  // For 1800 the number is 122 plus the failure kind for kinds 0 to 5, so kind 3 gives 125. Kinds
  // 6 and -1 lie outside that range and fall back to 122. State 1801 shows 128 with kind 3, so it
  // does not use the same sum.
  const struct {
    int32_t state, kind;
    const char* number;
    const char* title;
  } cases[] = {
      {1800, 0, "(Error #122)", "Connection failed"}, {1800, 1, "(Error #123)", "Connection failed"},
      {1800, 2, "(Error #124)", "Connection failed"}, {1800, 3, "(Error #125)", "Connection failed"},
      {1800, 4, "(Error #126)", "Connection failed"}, {1800, 5, "(Error #127)", "Connection failed"},
      {1800, 6, "(Error #122)", "Connection failed"}, {1800, -1, "(Error #122)", "Connection failed"},
      {1801, 3, "(Error #128)", "Connection lost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state * 100 + c.kind);
    blockfix::Driver::Words(c.state)[messagebox::kFailureKindWord] = c.kind;
    SlotError(32758, "room gone");
    Run(c.state, kPhaseEnter);
    EXPECT_EQ(Text(messagebox::kConnectionNumber), c.number);
    EXPECT_EQ(Text(messagebox::kConnectionTitle), c.title);
    EXPECT_EQ(Text(messagebox::kConnectionCaption), "OK");
    EXPECT_EQ(tvObj_IsVisible(messagebox::kConnectionRoot), 1.0f);
    // The buffer starts with \"left\", so an empty string afterwards means the call wrote to it
    // and not that it was empty before.
    char text[64] = "left";
    EXPECT_EQ(TakeConnectionError(0, text, sizeof text), 0) << "read once, on enter";
    EXPECT_STREQ(text, "");
    Run(c.state, kPhaseExit);
    EXPECT_EQ(tvObj_IsVisible(messagebox::kConnectionRoot), 0.0f);
    // Leaving clears the kind, so a later enter without a new failure starts from 0 and does not
    // show the previous number.
    EXPECT_EQ(blockfix::Driver::Words(c.state)[messagebox::kFailureKindWord], 0);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(MatchMessages, NoOpponentsShowsTheModesTextAndReportsTheSlotErrorOnce) {
  // Modes 3 and 4 show the league text 771; modes 0 and 2 show the general text 267. The mode is
  // read from the first word of 972.
  const struct {
    int32_t mode;
    const char* body;
  } cases[] = {{0, "Nobody to play"}, {3, "Nobody in your league"}, {4, "Nobody in your league"}, {2, "Nobody to play"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    blockfix::Driver::Words(972)[0] = c.mode;
    SlotError(32758, "Game %s full");
    // Earlier calls are cleared right before the enter, so the single call expected below can only
    // be the report made by this state.
    host::ClearRecordedCalls();
    Run(1783, kPhaseEnter);
    EXPECT_EQ(Text(messagebox::kMessage), c.body);
    const std::vector<std::string> calls = host::RecordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The slot's text is the line's argument as it stands.
    EXPECT_NE(calls[0].find("ErrorCode=81 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("Message=Relay No opponents reported - 32758 'Game %s full')"), std::string::npos) << calls[0];
    // A second enter finds the error taken.
    host::ClearRecordedCalls();
    // Entering again still reports, but with code 0 and an empty text, because the first enter
    // took the error out of the slot.
    Run(1783, kPhaseEnter);
    ASSERT_EQ(host::RecordedCalls().size(), 1u);
    EXPECT_NE(host::RecordedCalls()[0].find("Message=Relay No opponents reported - 0 '')"), std::string::npos);
    Run(1783, kPhaseExit);
  }
}

TEST_F(MatchMessages, TheMaintenanceCountdownStopsAtZeroAndLeavesUnlessTheLostStateSaysTwo) {
  int32_t* host = blockfix::Driver::Words(kPopupContainerStateId);
  // Time left: the body counts down.
  tvGlobalValue_SetExact(68, static_cast<double>(GetServerTime()) + 125.0);
  Run(1793, kPhaseEnter);
  Run(1793, kPhaseUpdate);
  // Text 829 is \"Back in %s\". The first check finds its fixed part, the second makes sure the
  // placeholder was replaced by a time.
  EXPECT_NE(Text(messagebox::kMessage).find("Back in "), std::string::npos);
  EXPECT_NE(Text(messagebox::kMessage), "Back in %s");
  EXPECT_TRUE(Switches(pending_).empty());

  // Past the time: the front end, the pop-ups and the match close for 1028, shown at zero.
  for (int32_t lostWord : {0, 2}) {
    SCOPED_TRACE(lostWord);
    // Each case starts with the queue cut back, so the switches compared below come from this pass
    // alone.
    tvStateTree.pendingCount = pending_;
    blockfix::Driver::Words(1028)[0] = lostWord;
    tvGlobalValue_SetExact(68, static_cast<double>(GetServerTime()) - 30.0);
    Run(1793, kPhaseEnter);
    Run(1793, kPhaseUpdate);
    // The time is 30 seconds past, yet the shown value is 0 and not -30: the countdown stops at
    // zero.
    EXPECT_EQ(blockfix::Driver::Words(1793)[messagebox::kShownWord], 0);
    // The pop-up layer is not running here: its close is planned at once, not queued.
    const std::vector<std::pair<int32_t, int32_t>> expected =
        lostWord == 2 ? std::vector<std::pair<int32_t, int32_t>>{}
                      : std::vector<std::pair<int32_t, int32_t>>{{1114, 0}, {2132, 0}, {0, 1028}};
    // With 0 in the first word of 1028 three switches are queued in this order: 1114 to 0, 2132 to
    // 0, then 0 to 1028. With 2 there, none is queued.
    EXPECT_EQ(Switches(pending_), expected);
  }

  // No maintenance time: the pop-up closes.
  tvStateTree.pendingCount = pending_;
  tvGlobalValue_Set(68, 0.0f);
  // The levels are set to one open pop-up, so the 0 expected afterwards can only come from the
  // close.
  host[kHostTargetLevel] = host[kHostOpenLevel] = host[kHostReadyLevel] = 1;
  Run(1793, kPhaseUpdate);
  EXPECT_EQ(host[kHostOpenLevel], 0);
}

TEST_F(MatchMessages, TheMatchEndedPanelFillsItsLinesByRowAndItsButtonActsByRow) {
  testkit::ErrorCapture errors;
  // Empty strings are expectations too: the panel is shared, so a state has to blank the lines it
  // does not use or the text of the state before would remain. The two line breaks before text
  // 1497 belong to what 1807 writes.
  const struct {
    int32_t state;
    const char *title, *line1, *line2, *line3, *line4, *caption;
    // Used only as a yes or no. When it is not 0, the test expects exactly one queued switch, from
    // 2132 to 2251.
    int32_t switchFrom;  // the OK's queued switch (0 none)
  } cases[] = {
      {1803, "text 1406", "", "", "text 1846", "text 1409", "text 37", 2132},
      {1804, "text 1402", "text 1403", "text 1404", "", "text 1405", "text 37", 2132},
      {1805, "text 1402", "text 655", "text 1448", "", "text 1405", "OK", 0},
      {1806, "text 1402", "", "", "", "", "text 37", 2132},
      {1807, "text 1402", "\n\ntext 1497", "", "", "", "text 1498", 0},
  };
  int32_t* host = blockfix::Driver::Words(kPopupContainerStateId);
  int32_t* button = blockfix::Driver::Words(messagebox::kEndedButton);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    tvStateTree.pendingCount = pending_;
    Run(c.state, kPhaseEnter);
    EXPECT_EQ(tvObj_IsVisible(messagebox::kEndedRoot), 1.0f);
    EXPECT_EQ(Text(messagebox::kEndedTitle), c.title);
    EXPECT_EQ(Text(messagebox::kEndedLine1), c.line1);
    EXPECT_EQ(Text(messagebox::kEndedLine2), c.line2);
    EXPECT_EQ(Text(messagebox::kEndedLine3), c.line3);
    EXPECT_EQ(Text(messagebox::kEndedLine4), c.line4);
    EXPECT_EQ(Text(messagebox::kEndedCaption), c.caption);
    // The request is set to the state's own id first, so the 0 checked further down shows that the
    // button's action cleared it.
    host[kHostRequestedPanel] = c.state;
    blockfix::Driver::Words(2144)[141] = 1;
    // 1807 waits for its wind reply before it looks at the button.
    blockfix::Driver::Words(910)[0] = c.state == 1807 ? 5 : 0;
    button[kBtnClicked] = 1;
    Run(c.state, kPhaseUpdate);
    if (c.state == 1807) {
      // The click is already set during this update. The request staying in place shows that 1807
      // ignored it while the first word of 910 was 5.
      EXPECT_EQ(host[kHostRequestedPanel], c.state) << "the wind reply is still pending";
      blockfix::Driver::Words(910)[0] = 0;
      Run(c.state, kPhaseUpdate);
      // Once the first word of 910 is 0, the same click is acted on, and word 141 of 2144, set to
      // 1 above, goes back to 0.
      EXPECT_EQ(blockfix::Driver::Words(2144)[141], 0);
    }
    button[kBtnClicked] = 0;
    if (c.switchFrom) {
      EXPECT_EQ(Switches(pending_), (std::vector<std::pair<int32_t, int32_t>>{{2132, 2251}})) << "leave to home";
    } else {
      // For 1805 and 1807 the button just closes the pop-up, and no state switch may be queued.
      EXPECT_TRUE(Switches(pending_).empty());
    }
    EXPECT_EQ(host[kHostRequestedPanel], 0) << "the pop-up request cleared";
    Run(c.state, kPhaseExit);
    EXPECT_EQ(tvObj_IsVisible(messagebox::kEndedRoot), 0.0f);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
