// The spin and bag panels on the match rig: what the player sees of the club's spin limits,
// where a drag puts the spin and how it reaches the shot, which touches close the panels,
// the panels they hold shut while open, a locked bag's message, and the club-data rows a
// bag's clubs take.
#include "matchrig/matchrig.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/spinbag.h"
#include "game/data/equipment.h"
#include "game/sim/shotbag.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/match/netphase.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/tween.h"
#include "render/pick.h"
#include "guiwriter/guiwriter.h"
#include "screens/catalogue/catalogue.h"
#include "datawriter/datawriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
using matchrig::Touch;
namespace mh = guiwriter::matchhud;
using namespace spinbag;

constexpr int32_t kOpen = 30, kHold = 31, kMarkersHold = 27, kMarkersDelay = 29, kDisabled = 2, kClicked = 6,
                  kTreeHits = 33;
constexpr int32_t kButtonWords = 66, kClickedValue = 55, kTreeArmed = 37;
constexpr int32_t kSpinButton = 5536, kBagButton = 3629, kPanelHolder = 3639;
constexpr float kRim = mh::kSpinBallRadius;  // the sample's ball radius in canvas units
// A touch is read at its pixel's centre: up to a pixel off the ball's radius.
constexpr float kDragTolerance = 1.0f / kRim;

int32_t Selected() { return tvUser.selectedLocker; }

class SpinBag : public ::testing::Test {
 protected:
  void SetUp() override {
    // The realtime layer's blocks the panels mirror in game mode 106: the opponent's panel
    // words (853), spin (854) and step flags (843).
    rig_.DeclareMissingBlocks({{kMirrorPanels, kMirrorBagOpen + 1}, {kMirrorSpin, kMirrorSide + 1}, {kMirrorSteps, kMirrorSpinDot + 1}});
    // The attribute icons' button group, whose tapped value the rig's tests write.
    rig_.extraDecls.push_back({mh::kAttributeButtons, nullptr, nullptr, kButtonWords * 4});
    ASSERT_TRUE(rig_.Start());
    // The spin button's panel opens as the turn opens it.
    Rig::SetOpenRequest(hud::kSpinButtonPanel, 1);
    for (int32_t i = 0; i < 60 && Rig::Tween(hud::kSpinButtonPanel).state != kTweenOpen; ++i) rig_.Frame();
    ASSERT_EQ(tvMatchPlayers[0].currentSlot, matchrig::kDriverSlot);
    driver_ = tvGameData.clubData.Get(tvMatchPlayers[0].clubData[matchrig::kDriverSlot]);
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    rig_.Fingers({});
    rig_.Frame();
    tvSpinBag_SetOwnedBagsQuery(nullptr);
    tvLocalizedTexts = savedTexts_;
    tvClanTables_Reset();
    tvMatchNetValues.localStatus = 0.0f;
    tvUser.selectedLocker = savedBag_;
  }
  // The driver's spin: back spin to -lower, top spin to upper (both / 100 of the row), side
  // within +-side.
  void Limits(float lower, float upper, float side) {
    driver_->minSpin = -lower * 100.0f;
    driver_->maxSpin = upper * 100.0f;
    Rig::SetBallSideSpin(tvMatchPlayers[tvMatch.currentPlayer].selectedBall, side);
    ApplyEquipmentModifiers(tvMatchPlayers[tvMatch.currentPlayer].clubData[matchrig::kDriverSlot],
                            tvMatchPlayers[tvMatch.currentPlayer].selectedBall, 0, 1);
  }
  // Opening runs the container's tween in: the body enters at once, the pad is at its full
  // size once the tween is open.
  void OpenSpin() {
    Rig::SetWord(kSpinContainer, kOpen, 1);
    rig_.Frame();
    ASSERT_EQ(Rig::Current(kSpinContainer), kSpinBody);
    for (int32_t i = 0; i < 60 && Rig::Tween(kSpinContainer).state != kTweenOpen; ++i) rig_.Frame();
    ASSERT_EQ(Rig::Tween(kSpinContainer).state, kTweenOpen);
  }
  // Closing runs the container's tween out; the body leaves once it is closed.
  void CloseSpin() {
    Rig::SetWord(kSpinContainer, kOpen, 0);
    UntilClosed(kSpinContainer);
    ASSERT_EQ(Rig::Current(kSpinContainer), 0);
  }
  // Frames until a container whose request went has run its tween out (at most a second).
  void UntilClosed(int32_t container) {
    for (int32_t i = 0; i < 60 && Rig::Current(container) != 0; ++i) rig_.Frame();
  }
  // The canvas point over the ball's centre, and a finger held at an offset from it.
  Touch Centre() {
    Touch c{};
    EXPECT_TRUE(Rig::TouchPoint(mh::kSpinPadButton, &c.x, &c.y));
    // The pick's point, moved onto the pad's centre.
    float dx = 0, dy = 0;
    EXPECT_TRUE(tvPick_AreaPoint(c.x, c.y, mh::kSpinPadButton, tvPick_ViewOf(mh::kSpinPadButton), &dx, &dy));
    return {c.x - dx, c.y - dy};
  }
  void Drag(Touch from, float dx, float dy) {
    rig_.Fingers({from});
    rig_.Frame();
    rig_.Fingers({{from.x + dx, from.y + dy}});
    rig_.Frames(2);
    rig_.Fingers({});
    rig_.Frame();
  }
  static float Side() { return Rig::Float(kSpinContainer, kSpinSide); }
  static float Vertical() { return Rig::Float(kSpinContainer, kSpinVertical); }

  Rig rig_;
  ClubDataRow* driver_ = nullptr;
  LocalizedTextTable savedTexts_ = tvLocalizedTexts;
  int32_t savedBag_ = tvUser.selectedLocker;
};

// A club that cannot spin one way greys that axis's track (alpha 96 of 255); the others
// stay opaque.
TEST_F(SpinBag, AxisWithoutSpinIsGreyed) {
  struct Case {
    const char* name;
    float lower, upper, side;
    float upperAlpha, lowerAlpha, sideAlpha;  // of 255
  } cases[] = {
      {"all axes", 1.5f, 2.5f, 1.0f, 255, 255, 255},
      {"no top spin", 1.5f, 0.0f, 1.0f, 96, 255, 255},
      {"no back spin", 0.0f, 2.5f, 1.0f, 255, 96, 255},
      {"no side spin", 1.5f, 2.5f, 0.0f, 255, 255, 96},
      {"none at all", 0.0f, 0.0f, 0.0f, 96, 96, 96},
  };
  for (const Case& c : cases) {
    Limits(c.lower, c.upper, c.side);
    OpenSpin();
    EXPECT_NEAR(Rig::Alpha(mh::kUpperTrack + 1) * 255.0f, c.upperAlpha, 0.5f) << c.name;
    EXPECT_NEAR(Rig::Alpha(mh::kLowerTrack + 1) * 255.0f, c.lowerAlpha, 0.5f) << c.name;
    EXPECT_NEAR(Rig::Alpha(mh::kSideTrack + 1) * 255.0f, c.sideAlpha, 0.5f) << c.name;
    CloseSpin();
  }
}

// The open spin panel shows whole on the canvas: the pad the ball grows into from the spin
// button, and with the drawer open the panel's catcher and its ball list, which the drawer
// lays out above the canvas's foot.
TEST_F(SpinBag, OpenPanelAndDrawerShowOnTheCanvas) {
  namespace bd = guiwriter::balldrawer;
  OpenSpin();
  Rig::SetOpenRequest(hud::kBallDrawerContainer, 1);
  for (int32_t i = 0; i < 60 && Rig::Tween(hud::kBallDrawerContainer).state != kTweenOpen; ++i) rig_.Frame();
  ASSERT_EQ(Rig::Tween(hud::kBallDrawerContainer).state, kTweenOpen);
  struct Area {
    const char* name;
    int32_t id;
    float halfW, halfH;  // the part of the area that must show around its centre
  } areas[] = {
      {"the spin pad", mh::kSpinPadButton, 240, 240},
      {"the panel's catcher", bd::kCatcher, 0, 0},
      {"the ball list", bd::kListArea, bd::kListW / 2, bd::kListH / 2},
  };
  for (const Area& a : areas) {
    Touch c{};
    ASSERT_TRUE(Rig::TouchPoint(a.id, &c.x, &c.y)) << a.name;
    EXPECT_GE(c.x - a.halfW, 0.0f) << a.name;
    EXPECT_LE(c.x + a.halfW, matchrig::kCanvasWidth) << a.name;
    EXPECT_GE(c.y - a.halfH, 0.0f) << a.name;
    EXPECT_LE(c.y + a.halfH, matchrig::kCanvasHeight) << a.name;
  }
  // The pad and the list stand apart: a finger on the ball never lands on a card.
  Touch pad{}, list{};
  ASSERT_TRUE(Rig::TouchPoint(mh::kSpinPadButton, &pad.x, &pad.y));
  ASSERT_TRUE(Rig::TouchPoint(bd::kListArea, &list.x, &list.y));
  EXPECT_GE(pad.x - 240.0f, list.x + bd::kListW / 2);
}

// A drag from the ball's centre puts the dot under the finger, one ball radius at most;
// the spin is the dot's (right is side spin, up is top spin) within the club's limits, and
// an axis the club cannot spin stays at 0.
TEST_F(SpinBag, DragChoosesSpinWithinTheClubsLimits) {
  struct Case {
    const char* name;
    float lower, upper, side;
    float dx, dy;  // finger from the centre, in ball radii (y down)
    float wantSide, wantVertical;
  } cases[] = {
      {"half way right", 1.5f, 2.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f},
      {"half way up: top spin", 1.5f, 2.5f, 1.0f, 0.0f, -0.5f, 0.0f, 0.5f},
      {"beyond the rim below: back spin 1", 1.5f, 2.5f, 1.0f, 0.0f, 2.0f, 0.0f, -1.0f},
      {"beyond the rim diagonally: on the rim", 1.5f, 2.5f, 1.0f, 2.0f, 2.0f, 0.70710677f, -0.70710677f},
      {"top spin beyond the club's", 1.5f, 0.2f, 1.0f, 0.0f, -1.0f, 0.0f, 0.2f},
      {"side beyond the limit", 1.5f, 2.5f, 0.3f, -0.8f, 0.0f, -0.3f, 0.0f},
      {"no side spin", 1.5f, 2.5f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f},
      {"no back spin", 0.0f, 2.5f, 1.0f, 0.0f, 0.9f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Limits(c.lower, c.upper, c.side);
    ChooseSpin(0.0f, 0.0f);
    OpenSpin();
    Drag(Centre(), c.dx * kRim, c.dy * kRim);
    EXPECT_NEAR(Side(), c.wantSide, kDragTolerance) << c.name;
    EXPECT_NEAR(Vertical(), c.wantVertical, kDragTolerance) << c.name;
    const float x = Rig::Float(kSpinContainer, kSpinDot), y = Rig::Float(kSpinContainer, kSpinDot + 1);
    EXPECT_LE(std::sqrt(x * x + y * y), 1.0f + 1e-5f) << c.name << ": the dot stays on the ball";
    CloseSpin();
  }
}

// Outside a replay, a touch that begins outside the open panel closes it; on the ball or
// on the panel it does not. The spin button opens it again.
TEST_F(SpinBag, TouchOutsideClosesInsideDoesNot) {
  Limits(1.5f, 2.5f, 1.0f);
  OpenSpin();
  Touch pad = Centre(), holder{};
  ASSERT_TRUE(Rig::TouchPoint(kPanelHolder, &holder.x, &holder.y));
  CloseSpin();
  struct Case {
    const char* name;
    Touch at;
    bool holder;  // the panel's holder reports the touch
    bool open;
  } cases[] = {
      {"on the ball", pad, false, true},
      {"on the panel", holder, true, true},
      {"far outside", {40.0f, 1040.0f}, false, false},
  };
  for (const Case& c : cases) {
    OpenSpin();
    // The rig runs no button trees: the panel's holder reports the touch as its runtime would.
    Rig::SetWord(kPanelHolder, kTreeHits, c.holder ? 1 : 0);
    rig_.Fingers({c.at});
    rig_.Frame();
    Rig::SetWord(kPanelHolder, kTreeHits, 0);
    rig_.Fingers({});
    rig_.Frames(2);
    EXPECT_EQ(Rig::Word(kSpinContainer, kOpen), c.open ? 1 : 0) << c.name;
    if (!c.open) UntilClosed(kSpinContainer);
    EXPECT_EQ(Rig::Current(kSpinContainer), c.open ? kSpinBody : 0) << c.name;
    CloseSpin();
  }
  // A click of the spin button (its clicked word, as the button runtime sets it) opens it.
  Rig::SetWord(kSpinButton, kClicked, 1);
  rig_.Frame();
  Rig::SetWord(kSpinButton, kClicked, 0);
  rig_.Frame();
  EXPECT_EQ(Rig::Word(kSpinContainer, kOpen), 1);
  EXPECT_EQ(Rig::Current(kSpinContainer), kSpinBody);
}

// The spin chosen on the panel is what the next shot flies with, after the panel closed.
TEST_F(SpinBag, ChosenSpinReachesTheNextLaunch) {
  Limits(1.5f, 2.5f, 1.0f);
  OpenSpin();
  Drag(Centre(), 0.25f * kRim, 0.5f * kRim);
  rig_.Fingers({{40.0f, 1040.0f}});
  rig_.Frame();
  rig_.Fingers({});
  rig_.Frame();
  UntilClosed(kSpinContainer);
  ASSERT_EQ(Rig::Current(kSpinContainer), 0);
  rig_.ClearLaunches();
  const float* aim = tvAimTarget.geometry.point;
  LaunchShot(aim[0], aim[1], aim[2], kShotPreview);
  ASSERT_FALSE(rig_.Launches().empty());
  EXPECT_NEAR(rig_.Launches().back().input.sideSpin, 0.25f, kDragTolerance);
  EXPECT_NEAR(rig_.Launches().back().input.userSpin, -0.5f, kDragTolerance) << "below the centre: back spin";
}

// While open, the bodies hold the panels they cover shut and disable their buttons; every
// hold and disable word is back where it was once they close, and the player markers wait
// 1.5 s. A hold already there (the ball list's on the hole banner) keeps 2257 shut until
// both are gone.
TEST_F(SpinBag, BodiesHoldOtherPanelsWhileOpen) {
  struct Word {
    int32_t id, word;
  };
  const Word watched[] = {{2257, kHold}, {2277, kHold}, {2278, kHold}, {2290, kMarkersHold}};
  struct Case {
    const char* name;
    int32_t container, body, button;
    int32_t held[4];  // added to the watched words while open
  } cases[] = {
      {"spin panel", kSpinContainer, kSpinBody, kSpinButton, {0, 1, 1, 1}},
      {"bag panel", kBagContainer, kBagBody, kBagButton, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Rig::SetWord(2257, kHold, 1);  // the ball list holds the hole banner
    int32_t before[4];
    for (int32_t i = 0; i < 4; ++i) before[i] = Rig::Word(watched[i].id, watched[i].word);
    const int32_t disabled = Rig::Word(c.button, kDisabled);
    Rig::SetWord(c.container, kOpen, 1);
    rig_.Frame();
    ASSERT_EQ(Rig::Current(c.container), c.body) << c.name;
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(Rig::Word(watched[i].id, watched[i].word), before[i] + c.held[i]) << c.name << " " << watched[i].id;
    EXPECT_EQ(Rig::Word(c.button, kDisabled), disabled + 1) << c.name;
    // The ball list lets go first: the banner stays held by the open panel.
    Rig::SetWord(2257, kHold, Rig::Word(2257, kHold) - 1);
    EXPECT_EQ(Rig::Word(2257, kHold), c.held[0]) << c.name;
    Rig::SetWord(c.container, kOpen, 0);
    UntilClosed(c.container);
    EXPECT_EQ(Rig::Current(c.container), 0) << c.name;
    EXPECT_EQ(Rig::Word(2257, kHold), 0) << c.name << ": the banner may open again";
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(Rig::Word(watched[i].id, watched[i].word), before[i]) << c.name;
    EXPECT_EQ(Rig::Word(c.button, kDisabled), disabled) << c.name;
    // Set on the body's exit; the markers may have counted that frame down since.
    EXPECT_NEAR(Rig::Float(2290, kMarkersDelay), 1.5f, tvSettings.frameTime * 1.01f) << c.name;
  }
}

// A tap on a bag the player has not unlocked names the clan division that grants it and
// keeps the bag; a tap on an unlocked one takes it.
TEST_F(SpinBag, LockedBagNamesItsDivisionAndKeepsTheBag) {
  std::vector<const char*> texts(9200, nullptr);
  texts[2372] = "Reach %s to unlock bag %i";
  texts[9101] = "Silver";
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  const std::string divisions = datawriter::Write(
      {{"ClanDivisions",
        {datawriter::MakeRow(1, {{"TextIDName", datawriter::Int(9100)}, {"DivisionOrder", datawriter::Int(1)},
                                 {"PerkGolfBags", datawriter::Int(2)}}),
         datawriter::MakeRow(2, {{"TextIDName", datawriter::Int(9101)}, {"DivisionOrder", datawriter::Int(2)},
                                 {"PerkGolfBags", datawriter::Int(3)}})}}});
  ASSERT_EQ(tvDoc_LoadText(0, divisions.c_str()), 1);
  LoadClanTables();
  tvDoc_Close(0);
  tvSpinBag_SetOwnedBagsQuery(+[] { return 2; });
  tvUser.selectedLocker = 0;
  Rig::SetWord(kBagContainer, kOpen, 1);
  rig_.Frame();
  ASSERT_EQ(Rig::Current(kBagContainer), kBagBody);
  // Dots 1 and 2 are the player's, 3-5 locked.
  for (int32_t k = 0; k < mh::kBagDotCount; ++k) {
    const int32_t root = mh::kBagDotFirst + k * mh::kBagDotIds;
    EXPECT_EQ(Rig::Shown(root + 9), k >= 2) << "lock of dot " << k + 1;
    EXPECT_EQ(Rig::Shown(root + 3), k == 0) << "ring of dot " << k + 1;
    EXPECT_EQ(Rig::Text(root + 8), std::to_string(k + 1));
  }
  struct Case {
    const char* name;
    int32_t dot;
    int32_t bag;          // selected after the tap
    const char* message;  // "" no message
  } cases[] = {
      {"a locked bag", 2, 0, "Reach Silver to unlock bag 3"},
      {"the second bag", 1, 1, ""},
      {"past the dots", 9, 1, ""},
  };
  for (const Case& c : cases) {
    Rig::SetWord(kBagBody, kBagMessageShown, 0);
    Rig::SetWord(mh::kBagDots, 55, c.dot);
    rig_.Frame();
    Rig::SetWord(mh::kBagDots, 55, -1);
    rig_.Frames(20);
    EXPECT_EQ(Selected(), c.bag) << c.name;
    EXPECT_EQ(Rig::Word(kBagBody, kBagMessageShown), c.message[0] ? 1 : 0) << c.name;
    EXPECT_EQ(Rig::Shown(mh::kBagBubble), c.message[0] != 0) << c.name;
    if (c.message[0]) EXPECT_EQ(Rig::Text(mh::kBagMessage), c.message) << c.name;
  }
  EXPECT_EQ(Rig::Text(3635), "2") << "the banner's bag number";
  for (int32_t s = 0; s < kMatchBagSlots; ++s)
    EXPECT_EQ(tvMatchPlayers[0].clubs[s], tvActiveBag.clubs[s]) << "the local player plays the second bag's clubs, slot " << s;
}

// Every club of a bag takes the first club-data row of its club at its level; a club
// without one keeps its row and says so.
TEST_F(SpinBag, ClubDataIndicesFollowTheBag) {
  GameTable<ClubDataRow>& data = tvGameData.clubData;
  const int32_t base = data.count;
  data.rows.resize(static_cast<size_t>(base + 3));
  const int32_t levels[] = {2, 3, 3};  // the second 3 a later duplicate
  for (int32_t i = 0; i < 3; ++i) {
    ClubDataRow& row = data.rows[static_cast<size_t>(base + i)];
    row = {};
    row.club = matchrig::kDriverClub, row.upgradeLevel = levels[i];
  }
  data.count = base + 3;
  MatchPlayerRecord& p = tvMatchPlayers[1];
  struct Case {
    const char* name;
    int32_t club, level, before, after;
  } cases[] = {
      {"level 2", matchrig::kDriverClub, 2, 0, base},
      {"level 3: the first row", matchrig::kDriverClub, 3, 0, base + 1},
      {"no row at level 9: kept", matchrig::kDriverClub, 9, 5, 5},
      {"an unknown club: kept", 77, 1, 6, 6},
  };
  p.clubCount = static_cast<int32_t>(std::size(cases));
  for (int32_t s = 0; s < p.clubCount; ++s) {
    p.clubs[s] = cases[s].club, p.levels[s] = cases[s].level, p.clubData[s] = cases[s].before;
  }
  p.clubs[5] = matchrig::kDriverClub, p.levels[5] = 2, p.clubData[5] = 4;  // beyond the count
  rig_.ClearLog();
  RefreshClubDataIndices(1);
  for (int32_t s = 0; s < p.clubCount; ++s) EXPECT_EQ(p.clubData[s], cases[s].after) << cases[s].name;
  EXPECT_EQ(p.clubData[5], 4) << "a slot beyond the club count";
  int32_t told = 0;
  for (const std::string& line : rig_.Log())
    told += line.find("no data for club 2 at level 9") != std::string::npos ||
            line.find("no data for club 77 at level 1") != std::string::npos;
  EXPECT_EQ(told, 2);
  data.count = base;
  data.rows.resize(static_cast<size_t>(base));
}

// In game mode 106 the panels follow the opponent's mirrored words, whatever they hold: a
// spin that is not finite reads 0 and every spin stays within this club's limits; an open
// request of 2 or more counts only while the step flags mirror; bag counts and selections
// stay within the dots there are.
TEST_F(SpinBag, MirroredWordsAreCheckedInReplayMode) {
  Limits(1.5f, 2.5f, 1.0f);
  tvMatchNetValues.localStatus = kReplayMode;
  Rig::SetWord(kMirrorSteps, kMirrorOn, 1);
  const float nan = std::nanf(""), inf = INFINITY;
  struct SpinCase {
    const char* name;
    float vertical, side;  // words 6 and 7 of 854
    float wantVertical, wantSide;
  } spins[] = {
      {"within the limits", 0.5f, -0.25f, 0.5f, -0.25f},
      {"not a number", nan, nan, 0.0f, 0.0f},
      {"infinite", -inf, inf, 0.0f, 0.0f},
      {"beyond the club", 7.0f, -3.0f, 1.0f, -1.0f},  // the dot stays on the ball: top spin 1
      {"back spin beyond", -9.0f, 0.0f, -1.0f, 0.0f},
  };
  Rig::SetWord(kMirrorPanels, kMirrorSpinOpen, 1);
  rig_.Frame();
  ASSERT_EQ(Rig::Current(kSpinContainer), kSpinBody);
  for (const SpinCase& c : spins) {
    Rig::SetFloat(kMirrorSpin, kMirrorVertical, c.vertical);
    Rig::SetFloat(kMirrorSpin, kMirrorSide, c.side);
    rig_.Frame();
    EXPECT_FLOAT_EQ(Vertical(), c.wantVertical) << c.name;
    EXPECT_FLOAT_EQ(Side(), c.wantSide) << c.name;
  }
  struct OpenCase {
    const char* name;
    int32_t word, stepFlag;
    bool open;
  } opens[] = {
      {"closed", 0, 0, false}, {"open", 1, 0, true}, {"2 without the step flags", 2, 0, true},
      {"closed again", 0, 0, false}, {"2 without the step flags stays closed", 2, 0, false},
      {"2 with them", 2, 1, true}, {"negative: no request", -5, 0, true},
  };
  for (const OpenCase& c : opens) {
    Rig::SetWord(kMirrorPanels, kMirrorSpinOpen, c.word);
    Rig::SetWord(kMirrorSteps, kMirrorSpinDot, c.stepFlag);
    rig_.Frame();
    if (!c.open) UntilClosed(kSpinContainer);
    EXPECT_EQ(Rig::Current(kSpinContainer), c.open ? kSpinBody : 0) << c.name;
  }
  Rig::SetWord(kMirrorPanels, kMirrorSpinOpen, 0);
  Rig::SetWord(kMirrorSteps, kMirrorSpinDot, 0);
  rig_.Frame();

  struct BagCase {
    const char* name;
    int32_t selected, count;
    int32_t ring;      // the dot with the ring, -1 none
    int32_t unlocked;  // dots without a lock
  } bags[] = {
      {"two bags, the second", 1, 2, 1, 2},
      {"more bags than dots", 0, 99, 0, mh::kBagDotCount},
      {"a selection past the count", 4, 2, -1, 2},
      {"a negative count", 0, -4, -1, 0},
      {"a negative selection", -7, 3, -1, 3},
  };
  Rig::SetWord(kMirrorPanels, kMirrorBagOpen, 1);
  rig_.Frame();
  ASSERT_EQ(Rig::Current(kBagContainer), kBagBody);
  for (const BagCase& c : bags) {
    Rig::SetWord(kMirrorPanels, kMirrorBagSelected, c.selected);
    Rig::SetWord(kMirrorPanels, kMirrorBagCount, c.count);
    rig_.Frame();
    int32_t unlocked = 0;
    for (int32_t k = 0; k < mh::kBagDotCount; ++k) {
      const int32_t root = mh::kBagDotFirst + k * mh::kBagDotIds;
      EXPECT_EQ(Rig::Shown(root + 3), k == c.ring) << c.name << ": ring of dot " << k + 1;
      unlocked += Rig::Shown(root + 9) ? 0 : 1;
    }
    EXPECT_EQ(unlocked, c.unlocked) << c.name;
  }
  EXPECT_EQ(Selected(), 0) << "the opponent's bag is not the user's";
}

// In preview mode the panel's title is the tour's hidden-spin text with the tour's name as
// its argument: a name that looks like a format stays text.
TEST_F(SpinBag, PreviewTitleTakesTheTourNameAsText) {
  std::vector<const char*> texts(9200, nullptr);
  texts[2835] = "Hidden spin on %s";
  texts[2836] = "Spin shown on %s";
  texts[9150] = "100%s %n Tour";
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  GameTable<TourRow>& tours = tvTours.tours;
  const size_t rows = tours.rows.size();
  const int32_t count = tours.count, tour = tvMatch.tour;
  tours.rows.resize(rows + 1);
  tours.rows.back().textId = 9150;
  tours.count = static_cast<int32_t>(rows + 1);
  tvMatch.tour = static_cast<int32_t>(rows);
  Rig::SetWord(459, 54, 1);  // preview mode
  struct Case {
    int32_t hiddenSpin;
    const char* title;
  } cases[] = {{1, "Hidden spin on 100%s %n Tour"}, {2, "Spin shown on 100%s %n Tour"}};
  for (const Case& c : cases) {
    tours.rows.back().hiddenSpin = c.hiddenSpin;
    OpenSpin();
    EXPECT_EQ(Rig::Text(mh::kSpinPreviewTitle), c.title);
    EXPECT_TRUE(Rig::Shown(mh::kSpinPreviewTitle));
    CloseSpin();
  }
  Rig::SetWord(459, 54, 0);
  tvMatch.tour = tour;
  tours.rows.resize(rows);
  tours.count = count;
}

// The ball's attributes show as icons; a tapped one names itself in the tooltip, which
// grows in and goes again when a touch begins elsewhere on the panel.
TEST_F(SpinBag, TappedAttributeShowsItsTooltip) {
  std::vector<const char*> texts(9200, nullptr);
  texts[9170] = "Grip";
  texts[9171] = "More spin on the green";
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  GameTable<SecondaryAttributeRow>& attributes = tvGameData.secondaryAttributes;
  const size_t attributeRows = attributes.rows.size();
  const int32_t attributeCount = attributes.count;
  const size_t grip = std::max<size_t>(attributeRows, 1);  // row 0 is no attribute
  attributes.rows.resize(grip + 1);
  attributes.rows[grip].textId = 9170;
  attributes.rows[grip].descriptionTextId = 9171;
  attributes.count = static_cast<int32_t>(grip + 1);
  BallRow* ball = tvGameData.balls.Get(tvMatchPlayers[0].selectedBall);
  ASSERT_NE(ball, nullptr);
  const BallRow kept = *ball;
  ball->secondaryAttributes[0] = 0;
  ball->secondaryAttributes[1] = static_cast<int32_t>(grip);
  ball->secondaryAttributes[2] = 0;
  OpenSpin();
  EXPECT_FALSE(Rig::Shown(4597));
  EXPECT_TRUE(Rig::Shown(4603));
  EXPECT_EQ(Rig::Text(4608), "Grip");
  EXPECT_FALSE(Rig::Shown(4609));
  struct Case {
    const char* name;
    int32_t tapped;    // the icon tapped, -1 none
    bool touchElsewhere;
    bool shown;
  } cases[] = {
      {"an empty attribute", 0, false, false},
      {"the ball's attribute", 1, false, true},
      {"a touch on the icons", -1, false, true},
      {"a touch elsewhere on the panel", -1, true, false},
  };
  for (const Case& c : cases) {
    Rig::SetWord(mh::kAttributeButtons, kClickedValue, c.tapped);
    Rig::SetWord(mh::kAttributeButtons, kTreeArmed, c.touchElsewhere ? 0 : 1);
    // A touch on the panel (its holder reports it, so the panel stays open).
    Rig::SetWord(kPanelHolder, kTreeHits, c.tapped < 0 ? 1 : 0);
    if (c.tapped < 0) rig_.Fingers({{60.0f, 600.0f}});
    rig_.Frame();
    Rig::SetWord(kPanelHolder, kTreeHits, 0);
    Rig::SetWord(mh::kAttributeButtons, kClickedValue, -1);
    rig_.Fingers({});
    rig_.Frames(30);
    EXPECT_EQ(Rig::Shown(mh::kSpinTip), c.shown) << c.name;
    if (c.shown) EXPECT_EQ(Rig::Text(mh::kSpinTipText), "More spin on the green") << c.name;
  }
  Rig::SetWord(mh::kAttributeButtons, kTreeArmed, 0);
  *ball = kept;
  attributes.rows.resize(attributeRows);
  attributes.count = attributeCount;
}

// The bag's cards are the club screens' (their filler and updater, here recording fakes):
// filled with the bag's clubs on enter and when another bag is chosen, animated every
// update.
std::vector<int32_t> g_filled;
int32_t g_updates = 0;
void FakeFill(int32_t* card, const ClubStats& stats) {
  card[0] = stats.clubId;
  g_filled.push_back(stats.clubId);
}
void FakeUpdate(int32_t*) { ++g_updates; }

TEST_F(SpinBag, BagCardsShowTheChosenBagsClubs) {
  tvSpinBag_SetCardDoor({FakeFill, FakeUpdate});
  tvSpinBag_SetOwnedBagsQuery(+[] { return 2; });
  tvUser.selectedLocker = 0;
  BuildBagClubSlots();
  auto bagClubs = [] {
    std::vector<int32_t> clubs;
    for (int32_t c : tvActiveBag.clubs)
      if (c > 0) clubs.push_back(c);
    return clubs;
  };
  g_filled.clear();
  g_updates = 0;
  Rig::SetWord(kBagContainer, kOpen, 1);
  rig_.Frame();
  rig_.Frame();
  EXPECT_EQ(g_filled, bagClubs()) << "filled on enter";
  for (int32_t k = 0; k < mh::kBagCardCount; ++k) {
    const int32_t club = tvActiveBag.clubs[k];
    if (club > 0) EXPECT_EQ(Rig::Word(mh::kBagCardFirst + k * mh::kBagCardIds, 0), club) << "card " << k;
  }
  g_filled.clear();
  g_updates = 0;
  rig_.Frames(3);
  EXPECT_TRUE(g_filled.empty()) << "not filled again while nothing changes";
  EXPECT_EQ(g_updates, 3 * mh::kBagCardCount) << "every card animated every update";
  Rig::SetWord(mh::kBagDots, 55, 1);
  rig_.Frame();
  Rig::SetWord(mh::kBagDots, 55, -1);
  rig_.Frame();
  ASSERT_EQ(Selected(), 1);
  EXPECT_EQ(g_filled, bagClubs()) << "filled with the second bag's clubs";
  Rig::SetWord(kBagContainer, kOpen, 0);
  rig_.Frame();
  tvSpinBag_SetCardDoor({});
}

}  // namespace
