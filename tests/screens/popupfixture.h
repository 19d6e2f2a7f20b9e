#pragma once
// A small state tree for the pop-up layer's tests: 1 -> 1001 -> 1112 (a stand-in screen
// host over the requested screens' empty rows) and 1732 -> 1733 -> 1734 with the notices,
// the relay and the match option pop-ups; 2132 (the match container) with a sub-state;
// the objects and button blocks that those states address; curve 36 linear. One frame is
// tvState_RunFrame(1001) after the step time is written into the root's word 1.
#include "gui/panel.h"
#include "gui/state.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/gui.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "game/data/matchplayer.h"
#include "net/backend/backend.h"
#include "screens/account/account.h"
#include "screens/panels/panels.h"
#include "screens/shop/shoppanels.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace popupfixture {
using namespace popuplayer;
using namespace matchoptions;
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kMatchSubState = 2133;
// The shop's sliding pop-up body (a row of the shop's table, opened here on its own).
constexpr int32_t kShopSlidePanel = 1873, kShopSlideButton = 34084, kShopSlideBody = 34085;

inline void PfGroup(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
inline void PfHost(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
inline void PfContainer(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[8] = kMatchSubState;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
inline void PfHostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

inline constexpr int32_t kButtons[] = {kMatchButtons, kHomeButtons, kOptionsRoot, kOptionsClose, kSoundSwitch,
                                       kLeaveButton, kLeaveRoot, kLeaveClose, kLeaveConfirm, kCurrencyRoot,
                                       kCurrencyMain, kCurrencyClose};

class PopupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    decls_ = {
        {1, nullptr, nullptr, 64},
        {1001, PfGroup, nullptr, 40},
        {kScreenHostId, PfHost, nullptr, kPanelHostWords * 4, PfHostDefaults},
        {kMatchContainer, PfContainer, nullptr, 40},
        {kMatchSubState, tvState_RunCurrentChildren, nullptr, 40},
        {kMatchScreenState, nullptr, nullptr, 32 * 4},
        {kHomeScreen, tvState_RunCurrentChildren, nullptr, 64 * 4},  // the home screen's stand-in
    };
    for (int32_t b : kButtons) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    decls_.push_back({kShopSlideButton, nullptr, nullptr, kButtonStateWords * 4});
    AccountScreens_Decls(decls_);
    ShopPanels_Decls(decls_);
    FrontEndPanels_Decls(decls_);
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_Reset();
    ASSERT_TRUE(testkit::LoadGui(Build().Build()));
    tvTouch.began = 0;
    tvState_Start(1001);
  }
  void TearDown() override {
    tvTouch.began = 0;
    tvGui_Unload();
  }

  static guiwriter::Definition Build() {
    guiwriter::Definition d;
    d.Add(1, -1);
    auto fill = [&d](int32_t id, int32_t parent) {
      while (d.Count() < id) d.Add(1, parent);
    };
    auto state = [&](int32_t id, int32_t parent) {
      fill(id, parent);
      d.Add(7, parent);
      d.SetScriptClass(id, 1);
    };
    auto object = [&](int32_t id, uint8_t type) {
      fill(id, 0);
      d.Add(type, 0);
    };
    d.Add(1, 0);  // the root script: word 1 of its block is the step time
    fill(36, 1);
    d.Add(13, 1);
    d.SetSampledCurve(36, {0.0f, 1.0f});
    fill(43, 1);
    d.Add(13, 1);
    d.SetSampledCurve(43, {0.0f, 1.0f});
    state(1001, 1);
    state(kScreenHostId, 1001);
    state(kHomeScreen, kScreenHostId);
    state(kShopScreen, kScreenHostId);
    state(kHost, 1001);
    state(kDim, kHost);
    state(kInputLock, kDim);
    state(kRelay, kInputLock);
    state(kMatchNoticePanel, kInputLock);
    state(kMatchNotice, kMatchNoticePanel);
    state(kStateNoticePanel, kInputLock);
    state(kStateNotice, kStateNoticePanel);
    state(kOptionsPanel, kInputLock);
    state(kOptions, kOptionsPanel);
    state(kLeavePanel, kOptions);
    state(kLeave, kLeavePanel);
    state(kCurrencyPanel, kInputLock);
    state(kCurrency, kCurrencyPanel);
    state(kShopSlidePanel, kInputLock);
    state(kMatchContainer, 1001);
    state(kMatchSubState, kMatchContainer);
    object(kDimImage, kObjImage);
    object(kNoticeA, 1);
    object(kOptionsRoot, 1);
    object(kOptionsBody, kObjMaterial);
    object(kLeaveRoot, 1);
    object(kLeaveBody, kObjMaterial);
    object(kStakeLabel, kObjText);
    object(kStakeCoins, kObjText);
    object(kStakeTrophies, kObjText);
    object(kLeaveText, kObjText);
    object(kCurrencyRoot, 1);
    object(kCurrencyBody, kObjMaterial);
    object(kShopSlideBody, kObjTransform);
    fill(kShopSlideBody + 1, 0);
    return d;
  }

  void Step(int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(kDt);
      tvState_RunFrame(1001);
      tvTouch.began = 0;
      for (int32_t b : kButtons) Word(b, kBtnClicked) = 0;
    }
  }
  static int32_t& Word(int32_t id, int32_t word) { return tvHandler_StateById(id)[word]; }
  void RequestPopup(int32_t popup, int32_t frames) {
    Word(kHost, kHostRequestedPanel) = popup;
    Step(frames);
  }
  void Click(int32_t button, int32_t frames) {
    Word(button, kBtnClicked) = 1;
    Step(frames);
  }
  void Tap(int32_t frames) {
    tvTouch.began = 1.0f;
    Step(frames);
  }
  static int32_t Current(int32_t id) { return tvState_Record(id)->current; }
  static bool Active(int32_t id) { return tvState_Record(id)->active != 0; }

  std::vector<HandlerDecl> decls_;
};
}  // namespace popupfixture
