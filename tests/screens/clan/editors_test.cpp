// The clan name and description editors in the menu rig: the name's length and sameness
// rules, the server's check with its three refusals and its time limit, the forms each
// target takes (the new clan's outside a clan, the settings' inside, with the rename cost),
// and the helpers that cut texts at whole characters and mark refused words.
#include "screens/clan/editors.h"

#include "HOST/recorder.h"
#include "blockfix/minigui.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace clannames;
namespace cs = clanscreens;

constexpr int32_t kShortest = 3, kLongest = 12, kLongestDescription = 20, kRenameCost = 100;
constexpr int32_t kPopupRequested = 13, kInputLock = 1734;
constexpr const char* kClanName = "Eagles";
constexpr const char* kClanDescription = "We fly";

std::vector<std::string> gTexts;
std::vector<const char*> gTextPtrs;

void SetSettings() {
  tvGameData.settings.rows.assign(70, SettingsRow{});
  tvGameData.settings.count = 70;
  for (int32_t id = 0; id < 70; ++id) tvGameData.settings.rows[id].id = id;
  tvGameData.settings.rows[54].value = kRenameCost;
  tvGameData.settings.rows[60].value = kShortest;
  tvGameData.settings.rows[61].value = kLongest;
  tvGameData.settings.rows[64].value = kLongestDescription;
}

void SetLastError(const char* text) {
  std::snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", text);
}

// Words of a text object's colour pair.
uint32_t TextColour(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o ? tvObj_Field<uint32_t>(o, objfield::kTextColour) : 0;
}

class ClanEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // The panels stand under the pop-up layer's input lock, as in the game's tree (the
    // rig's depth-first fixture hangs them beside it).
    tvState_AttachToParent(cs::kNameEditorPanel, kInputLock);
    tvState_AttachToParent(cs::kDescriptionPanel, kInputLock);
    SetSettings();
    gTexts.assign(3000, "");
    for (size_t i = 0; i < gTexts.size(); ++i) gTexts[i] = "t" + std::to_string(i);
    gTextPtrs.clear();
    for (const std::string& t : gTexts) gTextPtrs.push_back(t.c_str());
    tvLocalizedTexts = {gTextPtrs.data(), static_cast<int32_t>(gTextPtrs.size())};
    tvStr_Assign(&tvUser.name, "Golfer");
    tvUser.gems = 50;
    ASSERT_NE(NewClanFormBlock(), nullptr);
    ASSERT_NE(ClanSettingsFormBlock(), nullptr);
    ASSERT_NE(ClanReplies(), nullptr);
  }
  void TearDown() override {
    rig_.SetWord(kPopupContainerStateId, kPopupRequested, 0);
    rig_.Frames(30);
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
    tvGameData.settings = {};
    tvLocalizedTexts = {};
    tvStr_Assign(&tvUser.name, "");
    tvUser.gems = 0;
    tvUserClan.inClan = 0;
    tvStr_Assign(&tvUserClan.name, "");
    tvStr_Assign(&tvUserClan.description, "");
    ClanProfanityWords().clear();
    if (ClanReplyState* st = ClanReplies()) *st = ClanReplyState{};
  }

  void PutInClan() {
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.name, kClanName);
    tvStr_Assign(&tvUserClan.description, kClanDescription);
    ClanSettingsForm* f = ClanSettingsFormBlock();
    tvStr_SafeCopy(f->name, kClanName);
    tvStr_SafeCopy(f->description, kClanDescription);
    f->nameChanged = f->descriptionChanged = 0;
  }
  bool RunTo(int32_t state, int32_t frames = 120) {
    for (int32_t i = 0; i < frames && !rig_.Active(state); ++i) rig_.Frame();
    return rig_.Active(state);
  }
  void Open(int32_t popup) {
    rig_.SetWord(kPopupContainerStateId, kPopupRequested, popup);
    ASSERT_TRUE(RunTo(popup, 30));
    rig_.Frames(40);
    rig_.ClearCalls();
  }
  // The text as if typed, the keyboard closed.
  void Type(int32_t state, int32_t editingWord, int32_t textWord, size_t bytes, const std::string& text) {
    if (rig_.Word(state, editingWord) != 0) {
      rig_.SetWord(state, editingWord, 0);
      Plat_CloseKeyboard();
      Plat_CloseTextEntry();
    }
    int32_t* w = tvHandler_StateAtLeast(state, static_cast<uint32_t>(textWord) + static_cast<uint32_t>(bytes / 4));
    ASSERT_NE(w, nullptr);
    std::memset(w + textWord, 0, bytes);
    std::memcpy(w + textWord, text.data(), std::min(text.size(), bytes - 1));
    rig_.Frame();
  }
  void TypeName(const std::string& name) { Type(cs::kNameEditor, kEditing, kName, kNameBytes, name); }
  void TypeDescription(const std::string& d) { Type(cs::kDescriptionEditor, kDescEditing, kDescTextWord, kDescBytes, d); }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  bool OkBlocked() { return rig_.Word(kOk, kBtnBlocked) != 0; }
  static int32_t CallId() { return ClanReplies()->callId; }
  // OK on a valid name up to the check, with the check's frame open.
  void SendCheck(const std::string& name) {
    TypeName(name);
    ASSERT_FALSE(OkBlocked()) << name;
    Click(kOk);
    ASSERT_GT(CallId(), 0);
    ASSERT_TRUE(RunTo(cs::kNameCheck));
    rig_.Frames(20);
  }
  void Answer(int32_t status, const std::string& reply, const char* error = "") {
    SetLastError(error);
    testkit::AnswerCall(CallId(), status, reply);
    PollClanReplies();
  }
  screenrig::Rig rig_;
};

TEST(ClanTextCuts, WholeCharactersWithinCountAndBuffer) {
  struct Case {
    const char* text;
    int32_t chars;
    size_t bytes, want;
  } cases[] = {
      {"abcdef", 3, 64, 3},
      {"abc", 10, 64, 3},
      {"\xc3\xa9t\xc3\xa9", 2, 64, 3},        // characters, not bytes
      {"ab\xe2\x9b\xb3", 3, 5, 2},            // the three-byte character and the NUL do not fit
      {"ab\xe2\x9b\xb3", 3, 6, 5},            // they fit exactly
      {"ab\xe2\x9b", 5, 64, 2},                // a sequence the NUL cuts short is dropped
      {"", 5, 64, 0},
      {"abc", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClanTextCut(c.text, c.chars, c.bytes), c.want);
  }
  char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};  // no NUL: the buffer's end is one
  CutClanText(buffer, 100);
  EXPECT_STREQ(buffer, "abcdefg");
}

TEST(ClanProfanity, MarksEachListedWordFoundAfterTheLastHit) {
  const std::string red = "[#ffff0000]", white = "[#ffffffff]";
  EXPECT_EQ(MarkProfaneWords("BadWorse", {"Bad", "Worse"}), red + "Bad" + white + red + "Worse" + white);
  // Case-sensitive; a word not found is skipped and the search goes on from the last hit.
  EXPECT_EQ(MarkProfaneWords("bad Worse", {"Bad", "Worse"}), "bad " + red + "Worse" + white);
  EXPECT_EQ(MarkProfaneWords("Worse Bad", {"Worse", "Worse"}), red + "Worse" + white + " Bad");
  // Fewer than two words mark nothing.
  EXPECT_EQ(MarkProfaneWords("Bad", {"Bad"}), "Bad");
  // A word that would cut a character in two is not marked.
  EXPECT_EQ(MarkProfaneWords("\xc3\xa9x", {"\xc3", "x"}), "\xc3\xa9" + red + "x" + white);
  // However many hits, the marked name stays within its bound, on whole marks.
  const std::string many(400, 'a');
  const std::string marked = MarkProfaneWords(many.c_str(), {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a",
                                                             "a", "a", "a", "a", "a", "a", "a", "a", "a", "a",
                                                             "a", "a", "a", "a", "a", "a", "a", "a", "a", "a",
                                                             "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"});
  EXPECT_LT(marked.size(), kMarkedBytes);
  EXPECT_NE(marked.find(red), std::string::npos);
  // Without its marks it is the name again: no mark went in half.
  std::string bare = marked;
  for (const std::string& mark : {red, white})
    for (size_t at; (at = bare.find(mark)) != std::string::npos;) bare.erase(at, mark.size());
  EXPECT_EQ(bare, many);
}

TEST_F(ClanEditors, OkFollowsTheLengthInCharactersAndTheClanName) {
  Open(cs::kNameEditor);
  struct Case {
    std::string name;
    bool blocked;
  } cases[] = {
      {"ab", true},                              // one less than Settings 60
      {"abc", false},                            // exactly Settings 60
      {"abcdefghijkl", false},                   // exactly Settings 61
      {"abcdefghijklm", true},                   // one more
      {"\xc3\xa9t\xc3\xa9", false},              // three characters in five bytes
      {"\xe2\x9b\xb3\xe2\x9b\xb3", true},        // six bytes, two characters
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeName(c.name);
    EXPECT_EQ(OkBlocked(), c.blocked);
    EXPECT_EQ(rig_.Text(kFieldText), c.name);
  }
  // A blocked OK sends nothing.
  TypeName("ab");
  Click(kOk);
  EXPECT_EQ(CallId(), 0);
  EXPECT_TRUE(rig_.CallsOf("Clan/ValidateName").empty());
  EXPECT_TRUE(rig_.Active(cs::kNameEditor));
}

TEST_F(ClanEditors, TheClanOwnNameKeepsOkDisabled) {
  PutInClan();
  Open(cs::kNameEditor);
  EXPECT_EQ(rig_.Text(kFieldText), kClanName);  // the settings form's name to start from
  EXPECT_TRUE(OkBlocked());
  TypeName("Hawks");
  EXPECT_FALSE(OkBlocked());
  TypeName(kClanName);
  EXPECT_TRUE(OkBlocked());
}

TEST_F(ClanEditors, AcceptedNameGoesIntoTheNewClanFormOutsideAClan) {
  std::strcpy(NewClanFormBlock()->name, "Old");
  Open(cs::kNameEditor);
  EXPECT_EQ(rig_.Text(kFieldText), "Old");
  EXPECT_EQ(rig_.Text(kTitle), "t2352");
  SendCheck("Q\"u\\o");
  const auto calls = rig_.CallsOf("Clan/ValidateName");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"Name\":\"Q\\\"u\\\\o\"");
  EXPECT_EQ(rig_.Text(kTitle), "t1691");
  Answer(200, "{\"Response\":\"OK\"}");
  ASSERT_TRUE(RunTo(cs::kNameAccepted));
  EXPECT_STREQ(NewClanFormBlock()->name, "Q\"u\\o");
  EXPECT_EQ(NewClanFormBlock()->refresh, 1);
  EXPECT_EQ(rig_.Text(kCreateName), "Q\"u\\o");
  EXPECT_EQ(rig_.Text(kBody), "t2356");
  EXPECT_EQ(rig_.Text(kOkText), "t910");
  // The settings form is not touched outside a clan.
  EXPECT_EQ(ClanSettingsFormBlock()->nameChanged, 0);
  rig_.Frames(20);
  Click(kOk);
  rig_.Frames(60);
  EXPECT_FALSE(rig_.Active(cs::kNameAccepted));
  EXPECT_FALSE(rig_.Active(cs::kNameEditorPanel));
}

TEST_F(ClanEditors, RefusalsShowTheirReasonAndMarkRefusedWords) {
  ClanProfanityWords() = {"Bad", "Word"};
  struct Case {
    const char* name;
    const char* error;
    const char* body;
    std::string box;
  } cases[] = {
      {"Taken", "Clan with name Taken already exists", "t2354", "Taken"},
      {"BadWord", "Clan name failed the profanity check.", "t2355",
       "[#ffff0000]Bad[#ffffffff][#ffff0000]Word[#ffffffff]"},
      {"Other", "Something went wrong", "t90", "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(cs::kNameEditor);
    std::strcpy(NewClanFormBlock()->name, "Before");
    SendCheck(c.name);
    Answer(500, "", c.error);
    ASSERT_TRUE(RunTo(cs::kNameRejected));
    EXPECT_EQ(rig_.Text(kBody), c.body);
    EXPECT_EQ(rig_.Text(kNameBox), c.box);
    EXPECT_STREQ(NewClanFormBlock()->name, "Before");  // a refused name is not taken
    // OK goes back to the editor with the typed name, red.
    rig_.Frames(20);
    Click(kOk);
    ASSERT_TRUE(RunTo(cs::kNameEditor));
    rig_.Frames(5);
    EXPECT_EQ(rig_.Text(kFieldText), c.name);
    rig_.SetWord(kPopupContainerStateId, kPopupRequested, 0);
    rig_.Frames(40);
  }
}

TEST_F(ClanEditors, NoAnswerWithinThirtySecondsReturnsToTheEditor) {
  Open(cs::kNameEditor);
  SendCheck("Slowpoke");
  // 29 s of frames: still waiting.
  rig_.Frames(29 * 60);
  EXPECT_TRUE(rig_.Active(cs::kNameCheck));
  EXPECT_GT(CallId(), 0);
  ASSERT_TRUE(RunTo(cs::kNameEditor, 3 * 60));
  rig_.Frames(5);
  EXPECT_EQ(rig_.Word(cs::kNameEditor, kRed), 0);  // valid and not the player's name: no longer red
  EXPECT_EQ(rig_.Text(kFieldText), "Slowpoke");
  // The late answer is taken by the poller; the next OK checks again.
  Answer(200, "{\"Response\":\"OK\"}");
  EXPECT_EQ(CallId(), 0);
  rig_.ClearCalls();
  Click(kOk);
  EXPECT_EQ(rig_.CallsOf("Clan/ValidateName").size(), 1u);
}

TEST_F(ClanEditors, ANewNameInAClanSetsNameChangedAndShowsTheCost) {
  for (const int64_t gems : {int64_t{50}, int64_t{kRenameCost}}) {
    SCOPED_TRACE(gems);
    PutInClan();
    tvUser.gems = gems;
    Open(cs::kNameEditor);
    SendCheck("Hawks");
    Answer(200, "{\"Response\":\"OK\"}");
    ASSERT_TRUE(RunTo(cs::kNameAccepted));
    const ClanSettingsForm* f = ClanSettingsFormBlock();
    EXPECT_STREQ(f->name, "Hawks");
    EXPECT_EQ(f->nameChanged, 1);
    EXPECT_STREQ(NewClanFormBlock()->name, "");
    EXPECT_EQ(rig_.Text(kSettingsName), "Hawks");
    EXPECT_EQ(rig_.Text(kSettingsCost), std::string("t2273: 100") + GemIconMarkup());
    ASSERT_NE(TextColour(227), TextColour(220));
    EXPECT_EQ(TextColour(kSettingsCost), TextColour(gems < kRenameCost ? 227 : 220));
    rig_.SetWord(kPopupContainerStateId, kPopupRequested, 0);
    rig_.Frames(40);
  }
}

TEST_F(ClanEditors, DescriptionChangedOnlyWhenItDiffersFromTheClans) {
  PutInClan();
  struct Case {
    const char* typed;
    int32_t changed;
  } cases[] = {{kClanDescription, 0}, {"We fly high", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Open(cs::kDescriptionEditor);
    EXPECT_EQ(rig_.Text(kDescText), ClanSettingsFormBlock()->description);
    TypeDescription(c.typed);
    Click(kDescOk);
    rig_.Frames(60);
    EXPECT_FALSE(rig_.Active(cs::kDescriptionEditor));
    EXPECT_EQ(ClanSettingsFormBlock()->descriptionChanged, c.changed);
    EXPECT_STREQ(ClanSettingsFormBlock()->description, c.typed);
    EXPECT_EQ(rig_.Text(kSettingsDescription), c.typed);
    EXPECT_EQ(rig_.Text(kSettingsCounter), std::to_string(tvStr_CountChars(c.typed)) + "/20");
  }
  // A clan without a description: only a non-empty text is a change.
  tvStr_Assign(&tvUserClan.description, "");
  Open(cs::kDescriptionEditor);
  TypeDescription("");
  Click(kDescOk);
  rig_.Frames(30);
  EXPECT_EQ(ClanSettingsFormBlock()->descriptionChanged, 0);
}

TEST_F(ClanEditors, OutsideAClanTheDescriptionGoesIntoTheNewClanFormCutAtWholeCharacters) {
  Open(cs::kDescriptionEditor);
  EXPECT_EQ(rig_.Text(kDescCounter), "0/20");
  EXPECT_EQ(rig_.Text(kDescTitle), "t2727");
  // 19 letters and two two-byte characters: cut after the twentieth character.
  TypeDescription("abcdefghijklmnopqrs\xc3\xa9\xc3\xa9");
  EXPECT_EQ(rig_.Text(kDescCounter), "20/20");
  Click(kDescOk);
  rig_.Frames(30);
  EXPECT_STREQ(NewClanFormBlock()->description, "abcdefghijklmnopqrs\xc3\xa9");
  EXPECT_EQ(rig_.Text(kCreateDescription), "abcdefghijklmnopqrs\xc3\xa9");
  EXPECT_EQ(rig_.Text(kCreateCounter), "20/20");
  EXPECT_EQ(ClanSettingsFormBlock()->descriptionChanged, 0);
  // Close leaves the form as it was.
  Open(cs::kDescriptionEditor);
  TypeDescription("Something else");
  Click(kDescClose);
  rig_.Frames(30);
  EXPECT_STREQ(NewClanFormBlock()->description, "abcdefghijklmnopqrs\xc3\xa9");
}

TEST_F(ClanEditors, HelpOpensTheClansQuestionWithTheKeyboardClosed) {
  Open(cs::kNameEditor);
  EXPECT_EQ(rig_.Text(kHelp), "?");
  EXPECT_EQ(rig_.Word(cs::kNameEditor, kEditing), 1);  // the entry opened at once
  host::ClearRecordedCalls();
  Click(kHelp);
  bool shown = false;
  for (const std::string& c : host::RecordedCalls()) shown = shown || c.find("showSingleFaq[1063]") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(rig_.Word(cs::kNameEditor, kEditing), 0);
}
}  // namespace
