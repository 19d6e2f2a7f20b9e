// The HUD's top bar (2255) and hole banner (2257) over the sample definition's match HUD:
// placement by canvas size and safe inset, the slide and growth windows, the texts they
// fill, the markers, the hold and the closing button.
#include "game/match/hudbars.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

using namespace hudid;

constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kRightName = kName + kSecondBar, kRightMarker = kMarker + kSecondBar;
constexpr int32_t kRightChip = kChipNumber + kSecondBar;

// The sample's HUD and prototypes in a definition of their own: the other ids are plain
// objects under the root.
std::vector<uint8_t> HudDefinition() {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  // Every id the HUD's and the ball drawer's shapes name, wherever it sits; the rest are
  // plain objects.
  for (int32_t id = 1; id < kHandlerSlots; ++id) {
    int32_t parent = 0;
    uint8_t type = kObjNode, scriptClass = 0;
    bool visible = true;
    guiwriter::MatchHudShape(id, &parent, &type, &scriptClass, &visible);
    // The spin panel's read-outs hang in the ball drawer's panel.
    guiwriter::BallDrawerShape(id, &parent, &type, &scriptClass, &visible);
    d.Add(type, parent);
    d.SetVisible(id, visible);
    if (scriptClass) d.SetScriptClass(id, scriptClass);
  }
  guiwriter::AddMatchHudLooks(d, d.AddFont("fnt/main.t3t"));
  return d.Build();
}

class HudBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // The buttons whose disable words the states move, and the user's record, until their
    // blocks come with their screens.
    std::span<const HandlerDecl> game = GameCatalogue_Build({});
    const int32_t blocks[][2] = {{kRightPlayerButton, kButtonStateWords},
                                 {kSpinButton, kButtonStateWords},
                                 {kUserRecord, kUserSelectedBag + 1},
                                 {kRealtimeMatch, kRealtimeMarkersOff + 1}};
    for (const auto& [id, words] : blocks) {
      bool declared = false;
      for (const HandlerDecl& d : game) declared = declared || d.id == id;
      if (!declared) extra_.push_back({id, nullptr, nullptr, static_cast<uint32_t>(words) * 4});
    }
    tvHandler_RemoveTables();
    GameCatalogue_Set(extra_);
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    ASSERT_TRUE(testkit::LoadGui(HudDefinition()));
    tvGui_SetStateTable(tvStateTable);
    HudBars_Match() = HudMatchView{};
    savedCanvas_[0] = tvSettings.canvasWidth, savedCanvas_[1] = tvSettings.canvasHeight;
    savedTexts_ = tvLocalizedTexts;
    tvSettings.canvasWidth = 1920;
    tvSettings.canvasHeight = 1080;
    tvHandler_StateById(kSafeAreaId)[kSafeInsetLeft] = 44;
    tvHandler_StateById(kRootStateId)[kRootStepTime] = std::bit_cast<int32_t>(kDt);
  }
  void TearDown() override {
    tvStr_Free(&tvUser.name);
    tvUser.totalTrophies = 0;
    tvLocalizedTexts = savedTexts_;
    tvSettings.canvasWidth = savedCanvas_[0], tvSettings.canvasHeight = savedCanvas_[1];
    HudBars_Match() = HudMatchView{};
    tvGui_Unload();
    tvGui_SetStateTable(nullptr);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
  }
  static void Run(int32_t state, int32_t phase) {
    testkit::RunPass(state, phase);
  }
  static int32_t* Bar() { return tvHandler_StateById(kTopBarState); }
  static int32_t* Banner() { return tvHandler_StateById(kHoleBannerState); }
  // Both states asked open and entered; frames updates of both.
  static void Open() {
    Bar()[kTopBarOpen] = 1;
    Banner()[kHudOpen] = 1;
    Run(kTopBarState, kPhaseEnter);
    Run(kHoleBannerState, kPhaseEnter);
  }
  static void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      Run(kTopBarState, kPhaseUpdate);
      Run(kHoleBannerState, kPhaseUpdate);
    }
  }
  static float Field(int32_t id, uint32_t offset) { return tvObj_Field<float>(tvGui_Object(id), offset); }
  static float X(int32_t id) { return Field(id, 80); }
  static float Y(int32_t id) { return Field(id, 84); }
  static float ScaleY(int32_t id) { return Field(id, 72); }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  std::vector<HandlerDecl> extra_;
  float savedCanvas_[2] = {};
  LocalizedTextTable savedTexts_{};
};

TEST_F(HudBarsTest, PlacesTheBarsAndBannerByCanvasSizeAndTopInset) {
  testkit::ErrorCapture errors;
  Open();
  struct Case {
    float width, height;
  } cases[] = {{1920, 1080}, {2400, 1080}, {1920, 3408}};
  for (const Case& c : cases) {
    tvSettings.canvasWidth = c.width;
    tvSettings.canvasHeight = c.height;
    Frames(1);
    const float half = c.width * 0.5f;
    EXPECT_EQ(X(kTopBar), half) << c.width;
    EXPECT_EQ(Y(kTopBar), 44.0f) << c.width;
    EXPECT_EQ(X(kLeftBar), -half) << c.width;
    for (int32_t id : {kRightBar, kBarExtraA, kBarExtraB}) EXPECT_EQ(X(id), half) << id << " at " << c.width;
    EXPECT_EQ(tvPlace_Width(kBarBack), c.width) << c.width;
    EXPECT_EQ(X(kBanner), c.width) << c.width;
    EXPECT_EQ(Y(kBanner), 44.0f) << c.width;
  }
  EXPECT_TRUE(errors.Codes().empty());
}

TEST_F(HudBarsTest, SlidesInAlongCurve36AndOutWhenHeld) {
  Open();
  EXPECT_FALSE(Shown(kTopBar));
  EXPECT_FALSE(Shown(kBanner));
  // The top bar's tween runs 0.5 s: the slide over its first 0.375 s, the growth of the
  // player panels over 0.125-0.5 s; the banner slides over its 0.375 s.
  for (int32_t frame = 1; frame <= 36; ++frame) {
    Frames(1);
    const float t = static_cast<float>(frame) * kDt;
    ASSERT_TRUE(Shown(kTopBar)) << frame;
    ASSERT_TRUE(Shown(kBanner)) << frame;
    const float slide = std::min(t / 0.375f, 1.0f), grow = std::clamp((t - 0.125f) / 0.375f, 0.0f, 1.0f);
    EXPECT_NEAR(Y(kBarSlide), Lerp(tvObj_EvalAnim(36, slide), -200, 0), 1e-3f) << frame;
    EXPECT_NEAR(ScaleY(kPlayerScaled), tvObj_EvalAnim(36, grow), 1e-4f) << frame;
    EXPECT_NEAR(ScaleY(kChipScaled + kSecondBar), tvObj_EvalAnim(36, grow), 1e-4f) << frame;
    EXPECT_NEAR(X(kBannerSlide), Lerp(tvObj_EvalAnim(36, slide), 200, 0), 1e-3f) << frame;
  }
  EXPECT_EQ(Y(kBarSlide), 0.0f);
  EXPECT_EQ(X(kBannerSlide), 0.0f);
  EXPECT_EQ(ScaleY(kPlayerScaled), 1.0f);

  // A hold closes the banner; the spin button is disabled from the first closing update
  // until it is closed, then both come back by themselves when the hold ends.
  int32_t* spin = tvButton_Words(kSpinButton);
  ASSERT_NE(spin, nullptr);
  Banner()[kHudHold] += 1;
  Frames(1);
  EXPECT_EQ(Banner()[kHudClosing], 1);
  EXPECT_EQ(spin[kBtnDisabled], 1);
  EXPECT_TRUE(Shown(kBanner));
  Frames(30);
  EXPECT_FALSE(Shown(kBanner));
  EXPECT_EQ(Banner()[kHudClosing], 0);
  EXPECT_EQ(spin[kBtnDisabled], 0);
  EXPECT_EQ(X(kBannerSlide), 200.0f);
  Banner()[kHudHold] -= 1;
  Frames(1);
  EXPECT_TRUE(Shown(kBanner));
  EXPECT_TRUE(Shown(kTopBar));  // the bar was not held
}

TEST_F(HudBarsTest, FillsTheBannerAndTheBarsFromTheUserAndTheMatch) {
  const char* texts[300] = {};
  texts[kBannerGameText] = "Bag";
  tvLocalizedTexts = {texts, 300};
  tvHandler_StateById(kUserRecord)[kUserSelectedBag] = 2;
  ASSERT_TRUE(tvStr_Assign(&tvUser.name, "Fixture Player"));
  tvUser.totalTrophies = 1234;
  // The right player's button takes clicks only online.
  int32_t* right = tvButton_Words(kRightPlayerButton);
  ASSERT_NE(right, nullptr);
  Open();
  EXPECT_EQ(right[kBtnDisabled], 1);
  Frames(1);
  EXPECT_EQ(Text(kBannerText), "Bag");
  EXPECT_EQ(Text(kBagNumber), "3");
  EXPECT_EQ(Text(kName), "Fixture Player");
  EXPECT_EQ(Text(kChipNumber), "1234");
  EXPECT_EQ(Text(kRightName), "Opponent");

  // Online from the second slot: the local player's bar is the right one.
  HudBars_Match().online = 1;
  HudBars_Match().localSlot = 1;
  HudBars_Match().opponentName = "Rival";
  Run(kTopBarState, kPhaseEnter);
  EXPECT_EQ(right[kBtnDisabled], 0);
  Frames(1);
  EXPECT_EQ(Text(kRightName), "Fixture Player");
  EXPECT_EQ(Text(kRightChip), "1234");
  EXPECT_EQ(Text(kName), "Rival");

  // A game text the table lacks falls back as the lookup does: an empty text.
  tvLocalizedTexts = {};
  Run(kHoleBannerState, kPhaseEnter);
  EXPECT_EQ(Text(kBannerText), "");
}

TEST_F(HudBarsTest, MarkersFollowTheTurnOfflineAndTheSlotOnline) {
  // The realtime match state's flag (843, word 604) hides both.
  struct Case {
    int32_t online, current, slot, realtimeOff;
    bool left, right;
  } cases[] = {
      {0, 0, 1, 0, true, false}, {0, 1, 0, 0, false, true}, {1, 0, 1, 0, false, true},
      {1, 1, 0, 0, true, false}, {0, 0, 0, 1, false, false},
  };
  Open();
  for (const Case& c : cases) {
    HudBars_Match().online = c.online;
    HudBars_Match().currentPlayer = c.current;
    HudBars_Match().localSlot = c.slot;
    tvHandler_StateById(kRealtimeMatch)[kRealtimeMarkersOff] = c.realtimeOff;
    Frames(1);
    EXPECT_EQ(Shown(kMarker), c.left) << c.online << c.current << c.slot << c.realtimeOff;
    EXPECT_EQ(Shown(kRightMarker), c.right) << c.online << c.current << c.slot << c.realtimeOff;
  }
}

}  // namespace
