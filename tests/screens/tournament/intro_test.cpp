// The tournament introduction's pages under the screen host, their taps and return
// screens, and the side objects at the screen's edges.
#include "screens/tournament/intro.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/probes.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "game/data/tours.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "screens/tournament/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using blockfix::Probes;

constexpr int32_t kHost = kScreenHostId, kEventsHub = 1124;
constexpr int32_t kIntroCounter = 16588;  // the pages' panels count into its word 2

void HostState(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// States (script class 1) under the host, then the objects the pages address.
struct StateRow {
  int32_t id, parent;
};
constexpr StateRow kStates[] = {
    {kHost, 0},       {kEventsHub, kHost}, {kIntroPanel, kHost}, {kIntroRoot, kIntroPanel},
    {1581, kIntroRoot}, {kIntroStages, 1581}, {1583, kIntroRoot}, {kIntroEntry, 1583},
    {1585, kIntroRoot}, {kIntroRounds, 1585}, {1587, kIntroRoot}, {kIntroTies, 1587},
    {1589, kHost},    {kSideObjects, 1589}, {kStagesTab, kHost},
};
constexpr int32_t kTexts[] = {16597, 16600, 16602, 16603, 16610, 16611, 16612, 16613, 16614, 16615, 16616, 16617,
                              16620, 16621, 16622, 16623, 16626, 16627, 16630, 16631, 16633, 16640, 16657, 16658};
constexpr int32_t kPlain[] = {kIntroCounter, 16601, 16618, 16628, 16632, kIntroFaqButton};
constexpr int32_t kTransforms[] = {16589, 18872, 18874, 18882, 18883};
constexpr int32_t kLayered[] = {16598};

class Intro : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<blockfix::ObjectRow> rows;
    for (const StateRow& s : kStates) rows.push_back({.id = s.id, .type = 7, .parent = s.parent});
    for (int32_t id : kTexts) rows.push_back({.id = id, .type = 4});
    for (int32_t id : kPlain) rows.push_back({.id = id, .type = 1});
    for (int32_t id : kTransforms) rows.push_back({.id = id, .type = 2});
    for (int32_t id : kLayered) rows.push_back({.id = id, .type = 19});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    guiwriter::Definition gui = blockfix::Write(rows);
    for (const StateRow& s : kStates) gui.SetScriptClass(s.id, 1);

    Tournament_Decls(decls_);
    decls_.push_back({kHost, HostState, nullptr, 32 * 4, tvState_PanelHostDefaults});
    for (int32_t id : {kEventsHub, int32_t{kStagesTab}}) decls_.push_back({id, tvState_RunCurrentChildren, nullptr, 32 * 4});
    decls_.push_back({kTournamentBannerId, nullptr, nullptr, 32 * 4});
    decls_.push_back({kSafeAreaId, nullptr, nullptr, 16});
    decls_.push_back({kIntroFaqButton, nullptr, nullptr, kButtonStateWords * 4});
    decls_.push_back({kIntroCounter, nullptr, nullptr, 16});
    ASSERT_TRUE(driver_.Load(gui.Build(), decls_, {}));
    driver_.SetBetween([this] {
      if (tap_) tvTouch.ended = 1.0f;
      tap_ = false;
      tvState_RunFrame(kHost);
    });
    tvState_Start(kHost);
  }
  void TearDown() override {
    tvState_Reset();
    tvSettings.canvasWidth = width_;
    tvSettings.canvasHeight = height_;
  }

  void Frame(bool tap = false) {
    tap_ = tap;
    driver_.Frame();
  }
  // Asks the host for a screen and runs frames until it is entered.
  void Open(int32_t screen) {
    Probes::SetWord(kHost, kHostRequestedPanel, screen);
    for (int32_t i = 0; i < 120 && !Probes::Active(screen); ++i) Frame();
    ASSERT_TRUE(Probes::Active(screen)) << screen;
  }
  int32_t Requested() { return Probes::Word(kHost, kHostRequestedPanel); }
  // Frames until the page shows its hint; the frames it took.
  int32_t UntilHint() {
    int32_t frames = 0;
    while (!Probes::Shown(kIntroTapHint) && frames < 200) Frame(), ++frames;
    return frames;
  }
  // The page now running under the root: the intro's page, or the screen it went back to.
  int32_t TapOn() {
    UntilHint();
    Frame(true);
    const int32_t next = Requested();
    for (int32_t i = 0; i < 120; ++i) {
      Frame();
      if (Probes::Active(next)) break;
    }
    return next;
  }

  std::vector<HandlerDecl> decls_;
  blockfix::Driver driver_;
  bool tap_ = false;
  float width_ = tvSettings.canvasWidth, height_ = tvSettings.canvasHeight;
};

TEST_F(Intro, TheFirstPageTakesNoTapBeforeItsHintAndTheTapOfTheHintsFrame) {
  Open(kIntroStages);
  EXPECT_EQ(Probes::Word(kIntroRoot, kIntroReturnWord), kEventsHub);  // nothing set: the events hub
  const int32_t before = Requested();
  // Taps within the first second are ignored and show no hint.
  for (int32_t i = 0; i < 30; ++i) {
    Frame(true);
    ASSERT_FALSE(Probes::Shown(kIntroTapHint)) << i;
  }
  EXPECT_EQ(Requested(), before);
  EXPECT_LT(Probes::Float(kIntroStages, kPageClock), 1.0f);
  // The clock reaches the second with the hint still hidden; the next frame shows it, and
  // a tap in that very frame moves on.
  while (Probes::Float(kIntroStages, kPageClock) < 1.0f) Frame();
  EXPECT_FALSE(Probes::Shown(kIntroTapHint));
  Frame(true);
  EXPECT_TRUE(Probes::Shown(kIntroTapHint));
  EXPECT_EQ(Requested(), kIntroEntry);
  EXPECT_EQ(Probes::Word(kIntroStages, kPageDone), 1);
}

TEST_F(Intro, TheSequenceEndsAtTheReturnScreenAndOnlyTheStagesTabShowsTheTies) {
  const struct {
    int32_t returnTo;
    std::vector<int32_t> pages;
  } cases[] = {
      {0, {kIntroEntry, kIntroRounds, kEventsHub}},
      {kStagesTab, {kIntroEntry, kIntroRounds, kIntroTies, kStagesTab}},
      {kEventsHub, {kIntroEntry, kIntroRounds, kEventsHub}},
  };
  for (const auto& c : cases) {
    Probes::SetWord(kTournamentBannerId, kContextIntroSeen, 0);
    Probes::SetWord(kIntroRoot, kIntroReturnWord, c.returnTo);
    Open(kIntroStages);
    for (int32_t want : c.pages) ASSERT_EQ(TapOn(), want) << c.returnTo;
    EXPECT_TRUE(Probes::Active(c.pages.back()));
    EXPECT_FALSE(Probes::Active(kIntroRoot));
    EXPECT_EQ(Probes::Word(kTournamentBannerId, kContextIntroSeen), 1) << c.returnTo;
  }
}

TEST_F(Intro, HoldingTheFaqButtonIsNeverThePagesTap) {
  Probes::SetWord(kIntroRoot, kIntroReturnWord, kStagesTab);
  Open(kIntroStages);
  ASSERT_EQ(TapOn(), kIntroEntry);
  ASSERT_EQ(TapOn(), kIntroRounds);
  ASSERT_EQ(TapOn(), kIntroTies);
  UntilHint();
  int32_t* faq = tvButton_Words(kIntroFaqButton);
  ASSERT_NE(faq, nullptr);
  const int32_t before = Requested();
  for (int32_t word : {kBtnPressed, kBtnClicked}) {
    faq[word] = 1;
    Frame(true);
    faq[word] = 0;
    EXPECT_EQ(Requested(), before) << word;
    EXPECT_EQ(Probes::Word(kIntroTies, kPageDone), 0);
  }
  Frame(true);
  EXPECT_EQ(Requested(), kStagesTab);
  EXPECT_FALSE(Probes::Shown(kIntroTapHint));  // the last pages hide it again
}

TEST_F(Intro, TheSideObjectsStandAtTheScreensEdges) {
  tvSettings.canvasWidth = 640.0f;
  tvSettings.canvasHeight = 1136.0f;
  Probes::SetWord(kSafeAreaId, kSafeInsetLeft, 30);
  Open(kSideObjects);
  for (int32_t side : {18872, 18882}) {
    const GuiObject* o = tvGui_Object(side);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(o, objfield::kXformPosition), side == 18872 ? -320.0f : 320.0f);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(o, objfield::kXformPosition + 4), 30.0f - 568.0f);
    EXPECT_TRUE(Probes::Shown(side));
  }
  // A new screen size moves them on the next pass.
  tvSettings.canvasWidth = 800.0f;
  Frame();
  EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(18882), objfield::kXformPosition), 400.0f);
  tvState_SwitchNow(kHost, kEventsHub);
  EXPECT_FALSE(Probes::Shown(18872));
  EXPECT_FALSE(Probes::Shown(18882));
}

}  // namespace
