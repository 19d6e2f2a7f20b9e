// The match HUD in a local match on the match rig, as a player uses it: during a turn the
// spin button opens the spin panel, a drag on the ball chooses the spin and a touch outside
// closes it; the drawer equips an owned ball and asks for the ball set pop-up for one not
// owned; a phrase goes out and shows in the local bubble; the shot then takes the spin. A
// whole scripted match leaves every hold count and disable word where it found them. The
// rig runs no button runtime: a click is the button's clicked word, a grid's choice its
// list's chosen word, as the runtime leaves them.
#include "matchrig/matchrig.h"

#include "engine/handler.h"
#include "engine/trackedlist.h"
#include "game/data/chatitems.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/ballgrid.h"
#include "game/match/balllists.h"
#include "game/match/chatpickers.h"
#include "game/match/hudbars.h"
#include "game/match/matchstates.h"
#include "game/match/quickchat.h"
#include "game/sim/holerun.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlservice.h"
#include "render/pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
namespace mh = guiwriter::matchhud;

constexpr int32_t kSpinButton = 5536;
constexpr int32_t kSpinSideWord = hud::kSpinSideWord, kSpinVerticalWord = hud::kSpinVerticalWord;
constexpr float kRim = mh::kSpinBallRadius;  // the sample's ball radius in canvas units
constexpr float kDragTolerance = 1.0f / kRim;

ScriptedShot Shot(int32_t slot, float power) {
  ScriptedShot s;
  s.slot = slot;
  s.power = power;
  return s;
}

int32_t ModelOf(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjModel ? tvObj_Field<int16_t>(o, 64) : -2;
}

class MatchHud : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shop's ball set pop-up is not built here: its block, as the tap writes it.
    rig_.extraDecls.push_back({ballgridid::kBallSetPopup, nullptr, nullptr, (ballgridid::kPopupModeWord + 1) * 4});
    LoadChatItems();
    ASSERT_TRUE(rig_.Start());
    tvBallGrid_SetTutorialDoneQuery([] { return 1; });
    NoChoice();
  }
  void TearDown() override {
    tvBallGrid_SetTutorialDoneQuery(nullptr);
    rig_.Fingers({});
    rig_.Frame();
  }
  static void NoChoice() {
    Rig::SetWord(chatid::kPhraseList, kBtnClickedValue, -1);
    Rig::SetWord(chatid::kIconList, kBtnClickedValue, -1);
  }
  // One frame with a button clicked.
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  bool RunUntil(const std::function<bool()>& done, int32_t limit) {
    for (int32_t f = 0; f < limit && !done(); ++f) rig_.Frame();
    return done();
  }
  // The canvas point over the spin ball's centre.
  static matchrig::Touch PadCentre() {
    matchrig::Touch c{};
    EXPECT_TRUE(Rig::TouchPoint(mh::kSpinPadButton, &c.x, &c.y));
    float dx = 0, dy = 0;
    EXPECT_TRUE(tvPick_AreaPoint(c.x, c.y, mh::kSpinPadButton, tvPick_ViewOf(mh::kSpinPadButton), &dx, &dy));
    return {c.x - dx, c.y - dy};
  }
  // The card of ball b in the drawer's grid, clicked.
  void TapDrawerCard(int32_t b) {
    const int32_t* grid = tvHandler_StateAtLeast(ballgridid::kGridA, kGridWordsB);
    ASSERT_NE(grid, nullptr);
    const int32_t* listed = ListRows<int32_t>(grid[kGridListed]);
    int32_t t = 0;
    while (t < grid[kGridListedCount] && listed[t] != b) ++t;
    ASSERT_LT(t, grid[kGridListedCount]) << "ball " << b << " is listed";
    constexpr int32_t kCards = 24, kCardIds = 36;
    const int32_t root = ballgridid::kContainerA + 1 + kCardIds * (kCards - 1 - t);
    Click(tvHandler_StateById(root)[kCardButton]);
  }

  Rig rig_;
};

// One turn of a local match with the HUD: spin, drawer and chat, then the shot.
TEST_F(MatchHud, ATurnWithTheSpinPanelTheDrawerAndAPhrase) {
  Rig::SetUpLocalMatch();
  rig_.Enter(matchid::kTurnBanner);
  ASSERT_TRUE(RunUntil([] { return Rig::Active(matchid::kTurn) && Rig::Tween(hud::kSpinButtonPanel).state == kTweenOpen; },
                       10 * 60))
      << "the turn opens the spin button's panel";
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];

  // Spin: the button opens the panel, which grows out of it; a ball that allows side spin.
  Rig::SetBallSideSpin(p.selectedBall, 1.0f);
  ApplyEquipmentModifiers(p.clubData[p.currentSlot], p.selectedBall, static_cast<int32_t>(p.lieSurface), 1);
  Click(kSpinButton);
  ASSERT_TRUE(RunUntil([] { return Rig::Tween(hud::kSpinContainer).state == kTweenOpen; }, 60)) << "the spin panel opens";
  EXPECT_EQ(Rig::Current(hud::kSpinContainer), 2268);
  const ClubDataRow* club = tvGameData.clubData.Get(p.clubData[p.currentSlot]);
  ASSERT_NE(club, nullptr);
  const float lower = std::fabs(club->minSpin) / 100.0f, upper = std::fabs(club->maxSpin) / 100.0f;
  // A finger held on the ball a quarter of its radius right and half below the centre.
  const matchrig::Touch c = PadCentre();
  rig_.Fingers({c});
  rig_.Frame();
  rig_.Fingers({{c.x + 0.25f * kRim, c.y + 0.5f * kRim}});
  rig_.Frames(2);
  rig_.Fingers({});
  rig_.Frame();
  const float side = Rig::Float(hud::kSpinContainer, kSpinSideWord);
  const float vertical = Rig::Float(hud::kSpinContainer, kSpinVerticalWord);
  EXPECT_NEAR(side, std::min(0.25f, 1.0f), kDragTolerance) << "right of the centre: side spin to the right";
  EXPECT_NEAR(vertical, -std::min(0.5f, lower), kDragTolerance) << "below the centre: back spin, within the club's";
  EXPECT_LE(vertical, upper);
  // A touch outside the panel closes it; the spin stays chosen.
  rig_.Fingers({{40.0f, 1040.0f}});
  rig_.Frame();
  rig_.Fingers({});
  ASSERT_TRUE(RunUntil([] { return Rig::Current(hud::kSpinContainer) == 0; }, 60)) << "a touch outside closes it";
  EXPECT_FLOAT_EQ(Rig::Float(hud::kSpinContainer, kSpinSideWord), side);

  // The drawer: a ball not owned asks for its set's pop-up, an owned one goes on the player.
  for (BallInventoryEntry& e : p.inventory) e = {};
  p.inventory[0] = {1, 5};
  p.inventory[1] = {2, 13};
  EquipBallForPlayer(tvMatch.currentPlayer, 1);
  const int32_t red = tvMdl_FindByName("mdl/balls/red/red.bdl");
  ASSERT_GE(red, 0);
  Rig::SetWord(balllistid::kDrawerContainer, hud::kContainerOpenWord, 1);
  ASSERT_TRUE(RunUntil([] { return Rig::Current(balllistid::kDrawerContainer) == balllistid::kDrawerPanel; }, 60));
  rig_.Frames(2);
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
  TapDrawerCard(4);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), ballgridid::kBallSetPopup);
  EXPECT_EQ(Rig::Word(ballgridid::kBallSetPopup, ballgridid::kPopupBallWord), 4);
  EXPECT_EQ(p.selectedBall, 1);
  TapDrawerCard(2);
  EXPECT_EQ(p.selectedBall, 2);
  EXPECT_EQ(ModelOf(p.ballModel), red) << "the player's ball on the course is the red one";
  EXPECT_TRUE(RunUntil([] { return Rig::Current(balllistid::kDrawerContainer) == 0; }, 60)) << "the drawer closes";

  // A phrase: the picker takes it into the local slot, id and send time 20 (which its owner
  // counts down a step a frame), and the local
  // bubble shows it for 2 s (and its closing).
  Rig::SetWord(quickchatid::kBar, kHudOpen, 1);
  rig_.Frames(30);
  Click(quickchatid::kChatButton);
  ASSERT_TRUE(RunUntil([] { return Rig::Current(quickchatid::kPicker) == quickchatid::kContent; }, 60));
  rig_.Frames(20);
  Rig::SetWord(chatid::kPhraseList, kBtnClickedValue, 4);
  rig_.Frame();
  NoChoice();
  EXPECT_EQ(Rig::Chat(tvMatch.localSeat).id, 5);
  EXPECT_EQ(Rig::Chat(tvMatch.localSeat).sendTime, 20 - 1) << "20 written, one step counted in the same frame";
  rig_.Frame();
  EXPECT_TRUE(Rig::Shown(quickchatid::kBubbleRoot));
  EXPECT_EQ(Rig::Text(quickchatid::kBubbleText), tvGameText(5));
  int32_t shown = 1;
  while (shown < 400 && Rig::Shown(quickchatid::kBubbleRoot)) rig_.Frame(), ++shown;
  EXPECT_GE(shown, 120);
  EXPECT_LE(shown, 140);

  // The shot: the turn plays on and the launch takes the spin the panel chose.
  rig_.ClearLaunches();
  ScriptedShot drive = Shot(matchrig::kDriverSlot, 0.6f);
  drive.panelSpin = true;
  rig_.Script({drive});
  ASSERT_TRUE(RunUntil([] { return Rig::Active(matchid::kBallInFlight); }, 20 * 60));
  std::vector<matchrig::Launch> real;
  for (const matchrig::Launch& l : rig_.Launches())
    if (tvShot_IsReal(l.kind)) real.push_back(l);
  ASSERT_EQ(real.size(), 1u);
  EXPECT_NEAR(real[0].input.sideSpin, side, 1e-6f);
  EXPECT_NEAR(real[0].input.userSpin, vertical, 1e-6f);
}

// Panels hold each other and disable their buttons in pairs all through a match: once the
// match is over, every count is back at its start.
TEST_F(MatchHud, AScriptedMatchLeavesEveryHoldAndDisableWordWhereItWas) {
  Rig::SetUpLocalMatch();
  const std::vector<int32_t> before = Rig::HudCounts();
  rig_.Script({Shot(matchrig::kDriverSlot, 0.6f), Shot(matchrig::kDriverSlot, 0.95f), Shot(matchrig::kPutterSlot, 3.0f),
               Shot(matchrig::kPutterSlot, 1.0f), Shot(matchrig::kPutterSlot, 1.0f)});
  rig_.Enter(matchid::kHoleLoad);
  bool moved = false;
  for (int32_t f = 0; f < 240 * 60 && !Rig::Active(matchid::kMatchResult); ++f) {
    rig_.Frame();
    moved = moved || Rig::HudCounts() != before;
  }
  ASSERT_TRUE(Rig::Active(matchid::kMatchResult));
  EXPECT_TRUE(moved) << "the match held panels at some point";
  // The match over: its states close.
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  rig_.Frames(2);
  EXPECT_EQ(Rig::HudCounts(), before);
}

}  // namespace
