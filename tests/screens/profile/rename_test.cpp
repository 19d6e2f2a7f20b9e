// The rename chain in the menu rig: names refused before any call, the check and the
// rename with their answers, a rejected name's markup, one call at a time, the waiting
// pop-up's time-out and a failed call, a typed name, and the body whatever the name holds.
#include "screens/profile/profile.h"
#include "screens/profile/rename.h"
#include "testkit/callanswer.h"

#include "HOST/keyboard.h"
#include "IPH/IOSClasses/EditWindowViewController.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "screenrig/screenrig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using namespace renamechain;

constexpr int32_t kMin = 3, kMax = 12;
constexpr const char* kCurrent = "Golfer";

void SetLimits() {
  tvGameData.settings.rows.assign(60, SettingsRow{});
  tvGameData.settings.count = 60;
  tvGameData.settings.rows[45] = {45, static_cast<float>(kMin)};
  tvGameData.settings.rows[46] = {46, static_cast<float>(kMax)};
}

class Rename : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    SetLimits();
    tvStr_Assign(&tvUser.name, kCurrent);
    tvAppState.pointWidth = 320;
    tvAppState.pointHeight = 568;
    tvAppState.pixelHeight = 1136;
  }
  void TearDown() override {
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig_.Frames(30);
    host::Keyboard_Hide();
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
    Plat_UpdateTextEntry(60);
    tvGameData.settings = {};
    tvStr_Assign(&tvUser.name, "");
    tvUser.profilePresent = tvUser.facebookConnected = 0;
    tvClientData.spr = 0;
    if (RenameState* r = RenameStateBlock()) {
      r->callId = r->accepted = r->rejected = r->failed = 0;
      tvStr_Free(&r->text);
    }
  }

  // Requests the entry as the own profile's button does and lets the frame open.
  void Open() {
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, kRenameEntry);
    for (int32_t i = 0; i < 30 && !rig_.Active(kRenameEntry); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(kRenameEntry));
    rig_.Frames(40);
    rig_.ClearCalls();
  }
  // The keyboard closed and the text set as if typed.
  void SetName(const std::string& name) {
    if (rig_.Word(kRenameEntry, kKeyboardWord) != 0) {
      rig_.SetWord(kRenameEntry, kKeyboardWord, 0);
      Plat_CloseKeyboard();
      Plat_CloseTextEntry();
    }
    int32_t* w = tvHandler_StateAtLeast(kRenameEntry, kEntryWords);
    ASSERT_NE(w, nullptr);
    tvStr_SafeCopy(std::span<char>(reinterpret_cast<char*>(w + kTextWord), kTextBytes), name.c_str());
    rig_.Frame();
  }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  // Runs frames until the state is in a pass.
  bool RunTo(int32_t state, int32_t frames = 120) {
    for (int32_t i = 0; i < frames && !rig_.Active(state); ++i) rig_.Frame();
    return rig_.Active(state);
  }
  std::string Text(int32_t id) const { return rig_.Text(id); }
  static int32_t CallId() { return RenameStateBlock() ? RenameStateBlock()->callId : 0; }
  std::vector<screenrig::Call> Renames() const { return rig_.CallsOf("User/Rename"); }
  static std::string Body(const std::string& name, int32_t checkOnly) {
    return "\"Name\":\"" + name + "\",\"CheckOnly\":" + std::to_string(checkOnly);
  }
  // OK on a valid name up to the check's call, answered with reply.
  void CheckAnswered(const std::string& name, int32_t status, const std::string& reply) {
    SetName(name);
    Click(kOk);
    ASSERT_GT(CallId(), 0);
    ASSERT_EQ(Renames().size(), 1u);
    EXPECT_EQ(Renames()[0].data, Body(name, 1));
    ASSERT_TRUE(RunTo(kRenameWaiting));
    rig_.Frames(20);  // fully shown
    testkit::AnswerCall(CallId(), status, reply);
  }
  screenrig::Rig rig_;
};

TEST(RenameRules, LengthsWithinSettingsAndTheSameNameInAnotherCase) {
  SetLimits();
  struct Case {
    const char* name;
    int32_t length;
    bool valid;
  } cases[] = {
      {"", 0, false},
      {"ab", 2, false},                        // one less than Settings 45
      {"abc", 3, true},                        // exactly Settings 45
      {"abcdefghijkl", 12, true},              // exactly Settings 46
      {"abcdefghijklm", 13, false},            // one more
      {"GOLFER", 6, false},                    // the current name in another case
      {"\xc3\xa9t\xc3\xa9", 3, true},          // characters, not bytes
      {"\xe2\x9b\xb3\xe2\x9b\xb3", 2, false},  // six bytes, two characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NameCheck check = CheckName(c.name, kCurrent);
    EXPECT_EQ(check.length, c.length);
    EXPECT_EQ(check.Valid(), c.valid);
  }
  tvGameData.settings = {};
}

// The rejected parts in red, the rest white; fragments searched on from the last match;
// the search stops at the first fragment not found or one that would cut a character.
TEST(RenameRules, RejectedMarkupWrapsEachFoundFragment) {
  const std::string r = "[#ffff0000]", w = "[#ffffffff]";
  struct Case {
    const char* name;
    const char* fragments;
    std::string markup;
  } cases[] = {
      {"Bad golfer", "Bad", r + "Bad" + w + " golfer"},
      {"a bad bad end", "BAD\nbad", "a " + r + "bad" + w + " " + r + "bad" + w + " end"},
      {"bad end", "bad\nbad", r + "bad" + w + " end"},  // the second is searched after the first
      {"one two", "zzz\ntwo", "one two"},
      {"one two", "", "one two"},
      {"%s%n [x]", "%n", "%s" + r + "%n" + w + " [x]"},
      {"\xc3\xa9t\xc3\xa9", "\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RejectedMarkup(c.name, c.fragments), c.markup);
  }
}

// Whatever the name holds, the body is one valid object that gives the name back.
TEST(RenameRules, TheBodyParsesBackToTheName) {
  const char* names[] = {"a\"b\\c", "\"}", "x\",\"CheckOnly\":0,\"y\":\"", "\x01\x1f\n\t", "%s%n", "\xe2\x80\xa8"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteRenameData(name, 1));
    const std::string object = std::string("{") + tvBackend.CallDataBuffer + "}";
    tvBackend.CallDataBuffer[0] = 0;
    ASSERT_EQ(tvDoc_LoadText(1, object.c_str()), 1) << object;
    DynString back{};
    tvDoc_ChildTextInto(1, 0, "Name", &back);
    EXPECT_EQ(std::string(tvStr_Text(&back)), name);
    EXPECT_EQ(tvDoc_GetChildInt(1, 0, "CheckOnly"), 1);
    tvStr_Free(&back);
    tvDoc_Close(1);
  }
}

TEST_F(Rename, RefusedNamesSendNothingAndTakeTheDisabledLook) {
  Open();
  EXPECT_EQ(Text(kFieldText), kCurrent);
  const char* refused[] = {"", "   ", "ab", " ab  ", "abcdefghijklm", "golfer", "  GOLFER "};
  for (const char* name : refused) {
    SCOPED_TRACE(std::string("'") + name + "'");
    SetName(name);
    EXPECT_EQ(rig_.Word(kOk, kBtnBlocked), 1);
    Click(kOk);
    EXPECT_TRUE(rig_.Active(kRenameEntry));
    EXPECT_EQ(rig_.Word(kOk, kBtnBlocked), 1);
    EXPECT_EQ(rig_.Word(kRenameEntry, kEntryNextWord), 0);
    EXPECT_TRUE(Renames().empty());
    EXPECT_EQ(CallId(), 0);
  }
  // Spaces around are trimmed away before the check: twelve characters pass.
  SetName("  abcdefghijkl  ");
  EXPECT_EQ(rig_.Word(kOk, kBtnBlocked), 0);
  Click(kOk);
  ASSERT_EQ(Renames().size(), 1u);
  EXPECT_EQ(Renames()[0].data, Body("abcdefghijkl", 1));
}

TEST_F(Rename, CheckThenConfirmThenRenameSetsTheName) {
  Open();
  CheckAnswered("Ace Putter", 200, "{\"Response\":\"true\"}");
  ASSERT_TRUE(RunTo(kRenameConfirm));
  EXPECT_EQ(Text(kNameBox), "Ace Putter");
  rig_.Frames(20);
  Click(kOk);
  const auto calls = Renames();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].data, Body("Ace Putter", 0));
  ASSERT_TRUE(RunTo(kRenameWaiting));
  rig_.Frames(20);
  testkit::AnswerCall(CallId(), 200, "{\"Response\":true}");
  ASSERT_TRUE(RunTo(kRenameDone));
  EXPECT_STREQ(tvStr_Text(&tvUser.name), "Ace Putter");
  EXPECT_EQ(Text(kProfileName), "Ace Putter");
  EXPECT_EQ(Text(kNameBox), "[z1.25]Ace Putter");
  EXPECT_EQ(tvUser.profilePresent, 1);
  // Nothing secures the account yet: OK asks for it once, through the account pop-up.
  rig_.Frames(20);
  Click(kOk);
  EXPECT_EQ(tvClientData.spr, 1);
  EXPECT_EQ(rig_.Word(1938, 10), 1);
}

// A secured account closes the result; its exit refreshes the board on show (the global one).
TEST_F(Rename, TheResultClosesAndRefreshesTheBoardOnShow) {
  tvUser.facebookConnected = 1;
  Open();
  CheckAnswered("Ace Putter", 200, "{\"Response\":\"true\"}");
  ASSERT_TRUE(RunTo(kRenameConfirm));
  rig_.Frames(20);
  Click(kOk);
  ASSERT_TRUE(RunTo(kRenameWaiting));
  rig_.Frames(20);
  testkit::AnswerCall(CallId(), 200, "{\"Response\":\"true\"}");
  ASSERT_TRUE(RunTo(kRenameDone));
  rig_.Frames(20);
  rig_.ClearCalls();
  rig_.SetWord(1294, 2, 1);  // the global board is in a pass
  Click(kOk);
  rig_.Frames(60);
  rig_.SetWord(1294, 2, 0);
  EXPECT_FALSE(rig_.Active(kRenamePanel));
  EXPECT_EQ(tvClientData.spr, 0);
  const auto boards = rig_.CallsOf("User/GetLeaderboard");
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_NE(boards[0].data.find("Global"), std::string::npos) << boards[0].data;
}

TEST_F(Rename, ATakenNameShowsItsFragmentInRed) {
  Open();
  CheckAnswered("Taken Name", 200, "{\"Response\":[\"Taken\"]}");
  ASSERT_TRUE(RunTo(kRenameRejected));
  EXPECT_EQ(Text(kNameBox), "[#ffff0000]Taken[#ffffffff] Name");
  rig_.Frames(20);
  Click(kOk);
  ASSERT_TRUE(RunTo(kRenameEntry));
}

// A reply whose fragment merely holds "true" is a rejection, not an acceptance.
TEST_F(Rename, OnlyTrueItselfAccepts) {
  Open();
  CheckAnswered("True Blue", 200, "{\"Response\":\"Trueblue\"}");
  ASSERT_TRUE(RunTo(kRenameRejected));
  EXPECT_FALSE(rig_.Active(kRenameConfirm));
}

TEST_F(Rename, NoSecondCallWhileOneIsPending) {
  Open();
  SetName("First Name");
  Click(kOk);
  ASSERT_EQ(Renames().size(), 1u);
  EXPECT_FALSE(SendRename("Other Name", 1));
  ASSERT_TRUE(RunTo(kRenameWaiting));
  Click(kOk);  // blocked while its next pop-up is set
  EXPECT_EQ(Renames().size(), 1u);
}

TEST_F(Rename, TheWaitTimesOutBackToTheEntryWithTheError) {
  Open();
  SetName("Slow Server");
  Click(kOk);
  ASSERT_TRUE(RunTo(kRenameWaiting));
  const int32_t unanswered = CallId();
  // 30 s of frames without an answer, then the error's pop and the frame's close.
  for (int32_t i = 0; i < 29 * 60; ++i) rig_.Frame();
  EXPECT_TRUE(rig_.Active(kRenameWaiting));
  ASSERT_TRUE(RunTo(kRenameEntry, 5 * 60));
  EXPECT_EQ(rig_.Word(kRenameEntry, kErrorColourWord), 1);
  // The late answer is dropped; the next OK sends again.
  testkit::AnswerCall(unanswered, 200, "{\"Response\":\"true\"}");
  rig_.Frames(2);
  EXPECT_EQ(CallId(), 0);
  rig_.ClearCalls();
  SetName("Slow Server");
  Click(kOk);
  EXPECT_EQ(Renames().size(), 1u);
}

TEST_F(Rename, AFailedCallReturnsToTheEntry) {
  Open();
  CheckAnswered("Down Server", 500, "");
  ASSERT_TRUE(RunTo(kRenameEntry, 5 * 60));
  EXPECT_EQ(rig_.Word(kRenameEntry, kErrorColourWord), 1);
  EXPECT_STREQ(tvStr_Text(&tvUser.name), kCurrent);
}

// Typed through the keyboard: Return closes it, and the typed name is what OK sends.
TEST_F(Rename, ATypedNameIsSentOnOk) {
  Open();
  Plat_UpdateTextEntry(60);
  host::Keyboard_Show(216.0f);
  ASSERT_NE(TextEntry_Window(), nullptr);
  host::TextField& field = *TextEntry_Window()->newTextField;
  ASSERT_TRUE(field.DeleteBackward(field.text.size()));
  ASSERT_TRUE(field.Type("Zed Q"));
  EXPECT_FALSE(field.Type("0123456789"));  // past Settings 46 + 1 characters
  rig_.Frame();
  EXPECT_EQ(Text(kFieldText), "Zed Q");
  field.PressReturn();
  rig_.Frame();
  EXPECT_EQ(rig_.Word(kRenameEntry, kKeyboardWord), 0);
  Click(kOk);
  ASSERT_EQ(Renames().size(), 1u);
  EXPECT_EQ(Renames()[0].data, Body("Zed Q", 1));
}

TEST_F(Rename, CancelInTheAutomaticFlowAsksFirst) {
  rig_.SetWord(kRenamePanel, kAutoFlowWord, 1);
  Open();
  Click(kCancel);
  ASSERT_TRUE(RunTo(kRenameCancelConfirm));
  rig_.Frames(20);
  Click(kOk);
  rig_.Frames(60);
  EXPECT_FALSE(rig_.Active(kRenameCancelConfirm));
  EXPECT_FALSE(rig_.Active(kRenamePanel));
  EXPECT_EQ(rig_.Word(kRenamePanel, kAutoFlowWord), 0);
}

}  // namespace
