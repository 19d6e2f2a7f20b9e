#pragma once
// The clan chat's screens in the menu rig: game texts "t<id>", the Settings rows they read,
// a clan member, and the native field and keyboard of the host layer (a typed line, a
// keyboard of a chosen height in engine units).
#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace chatfix {
constexpr const char* kUser = "user-000001";
constexpr const char* kClanId = "clan-\"00042";
constexpr int32_t kMaxLength = 200;

class ChatRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    saved_ = tvAppState;
    tvAppState.pointHeight = 667.0f;  // the window sizes the keyboard against the screen
    tvAppState.pixelHeight = 1334.0f;
    tvGameData.settings.rows.assign(70, SettingsRow{});
    tvGameData.settings.count = 70;
    for (int32_t id = 0; id < 70; ++id) tvGameData.settings.rows[id].id = id;
    tvGameData.settings.rows[48].value = 120;
    tvGameData.settings.rows[62].value = kMaxLength;
    texts_.assign(3000, "");
    for (size_t i = 0; i < texts_.size(); ++i) texts_[i] = "t" + std::to_string(i);
    ptrs_.clear();
    for (const std::string& t : texts_) ptrs_.push_back(t.c_str());
    tvLocalizedTexts = {ptrs_.data(), static_cast<int32_t>(ptrs_.size())};
    Startup_SetUserId(kUser);
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, kClanId);
    ASSERT_NE(ClanReplies(), nullptr);
  }
  void TearDown() override {
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig_.SetWord(kScreenHostId, kHostRequestedPanel, 1118);
    rig_.Frames(30);
    host::Keyboard_Hide();
    TextEntry_Reset();
    tvGameData.settings = {};
    tvLocalizedTexts = {};
    tvUserClan.inClan = 0;
    tvStr_Assign(&tvUserClan.clanId, "");
    tvClanScreens.chatEligible = 0;
    tvAppState = saved_;
  }
  // Runs frames until the state is active; false when it never came.
  bool RunTo(int32_t state, int32_t frames = 30) {
    for (int32_t i = 0; i < frames && !rig_.Active(state); ++i) rig_.Frame();
    return rig_.Active(state);
  }
  // The keyboard up with a height of k engine units as Plat_GetKeyboardHeight reads it
  // (the window adds its margin of a twentieth of the screen).
  static void ShowKeyboard(float k) {
    Plat_UpdateTextEntry(60);
    // The player touches the field: it takes the keyboard.
    if (host::TextField* f = Field()) f->BecomeFirstResponder();
    host::Keyboard_Show(100.0f);
    const float margin = static_cast<float>(static_cast<int>(tvAppState.pixelHeight / 20));
    const float perPoint = (Plat_GetKeyboardHeight() - margin) / 100.0f;
    ASSERT_GT(perPoint, 0.0f);
    host::Keyboard_Show((k - margin) / perPoint);
    ASSERT_NEAR(Plat_GetKeyboardHeight(), k, 0.25f);
  }
  static host::TextField* Field() {
    EditWindowViewController* w = TextEntry_Window();
    return w ? w->newTextField.get() : nullptr;
  }
  std::string TextAt(int32_t state, int32_t word) {
    const int32_t* w = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1u);
    return w ? std::string(reinterpret_cast<const char*>(w + word)) : std::string();
  }
  screenrig::Rig rig_;
  AppState saved_{};
  std::vector<std::string> texts_;
  std::vector<const char*> ptrs_;
};
}  // namespace chatfix
