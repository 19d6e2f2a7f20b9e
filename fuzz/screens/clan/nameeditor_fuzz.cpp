// Fuzzes the clan name and description editors with typed bytes. Mode byte 0: the rest is a
// typed name (to its first NUL, at most the editor's buffer): the length the editor counts
// and its OK must follow Settings 60-61, and a name it lets through and the server accepts
// lands in the new-clan form NUL-terminated, within Settings 61 characters and on a whole
// character. Mode byte 1: the rest is a typed description, which OK puts into the form cut
// at Settings 64 characters and the form's buffer, on a whole character. Mode byte 2: the
// rest is a name and, after a NUL, words one a line: marking them leaves the name whole.
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/editors.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace clannames;
namespace cs = clanscreens;
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kShortest = 3, kLongest = 12, kLongestDescription = 40;

// A broken property names its line, then stops the run.
#define Check(ok)                                                       \
  do {                                                                  \
    if (!(ok)) {                                                        \
      std::fprintf(stderr, "nameeditor_fuzz: line %d fails\n", __LINE__); \
      __builtin_trap();                                                 \
    }                                                                   \
  } while (0)
// A form text: NUL inside its buffer, within the characters, ending on a whole character,
// and a prefix of what was typed.
void CheckFormText(const char* text, size_t bytes, int32_t most, const std::string& typed) {
  const size_t length = strnlen(text, bytes);
  Check(length < bytes);
  Check(tvStr_CountChars(text) <= most);
  Check(ClanTextCut(text, INT32_MAX, bytes) == length);
  Check(typed.compare(0, length, text, length) == 0);
}

bool RunTo(int32_t state) {
  for (int32_t i = 0; i < 120 && !g_rig->Active(state); ++i) g_rig->Frame();
  return g_rig->Active(state);
}
void Open(int32_t popup) {
  g_rig->SetWord(kPopupContainerStateId, 13, popup);
  Check(RunTo(popup));
}
void CloseAll() {
  g_rig->SetWord(kPopupContainerStateId, 13, 0);
  g_rig->Frames(20);
}
void Type(int32_t state, int32_t editingWord, int32_t word, size_t bytes, const std::string& text) {
  g_rig->SetWord(state, editingWord, 0);
  int32_t* w = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + static_cast<uint32_t>(bytes / 4));
  Check(w != nullptr);
  std::memset(w + word, 0, bytes);
  std::memcpy(w + word, text.data(), std::min(text.size(), bytes - 1));
  g_rig->Frame();
}
void Click(int32_t button) {
  g_rig->SetWord(button, kBtnClicked, 1);
  g_rig->Frame();
  g_rig->SetWord(button, kBtnClicked, 0);
}

void TypedName(const std::string& typed) {
  NewClanForm* form = NewClanFormBlock();
  Check(form != nullptr);
  std::memset(form->name, 0, sizeof form->name);
  Open(cs::kNameEditor);
  Type(cs::kNameEditor, kEditing, kName, kNameBytes, typed);
  const int32_t* w = tvHandler_StateAtLeast(cs::kNameEditor, kEditorWords);
  const char* kept = reinterpret_cast<const char*>(w + kName);
  Check(strnlen(kept, kNameBytes) < kNameBytes);
  const int32_t length = g_rig->Word(cs::kNameEditor, kLength);
  Check(length == tvStr_CountChars(kept));
  const bool allowed = length >= kShortest && length <= kLongest;
  Check((g_rig->Word(kOk, kBtnBlocked) == 0) == allowed);
  if (allowed) {
    Click(kOk);
    ClanReplyState* st = ClanReplies();
    Check(st && st->callId > 0);
    Check(RunTo(cs::kNameCheck));
    testkit::AnswerCall(st->callId, 200, "{\"Response\":\"OK\"}");
    PollClanReplies();
    Check(RunTo(cs::kNameAccepted));
    CheckFormText(form->name, sizeof form->name, kLongest, typed);
    Check(std::strcmp(form->name, kept) == 0);
  }
  CloseAll();
}

void TypedDescription(const std::string& typed) {
  NewClanForm* form = NewClanFormBlock();
  Check(form != nullptr);
  Open(cs::kDescriptionEditor);
  Type(cs::kDescriptionEditor, kDescEditing, kDescTextWord, kDescBytes, typed);
  Click(kDescOk);
  CheckFormText(form->description, sizeof form->description, kLongestDescription, typed);
  CloseAll();
}

void Marked(std::string name, std::string list) {
  // The marks are the only '[' left, so stripping them cannot eat a typed one.
  std::replace(name.begin(), name.end(), '[', '(');
  std::replace(list.begin(), list.end(), '[', '(');
  std::vector<std::string> words;
  for (size_t from = 0; from <= list.size();) {
    const size_t end = std::min(list.find('\n', from), list.size());
    words.push_back(list.substr(from, end - from));
    from = end + 1;
  }
  std::string marked = MarkProfaneWords(name.c_str(), words);
  Check(marked.size() < kMarkedBytes);
  for (const char* tag : {"[#ffff0000]", "[#ffffffff]"})
    for (size_t at; (at = marked.find(tag)) != std::string::npos;) marked.erase(at, std::strlen(tag));
  // The name comes back whole (a name past the bound cut on a whole character).
  const std::string whole =
      name.size() >= kMarkedBytes ? name.substr(0, ClanTextCut(name.c_str(), INT32_MAX, kMarkedBytes)) : name;
  Check(marked == whole);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  // The editors' panels under the pop-up layer's input lock, as in the game's tree.
  tvState_AttachToParent(cs::kNameEditorPanel, cs::kPopupHolder);
  tvState_AttachToParent(cs::kDescriptionPanel, cs::kPopupHolder);
  tvGameData.settings.rows.assign(70, SettingsRow{});
  tvGameData.settings.count = 70;
  for (int32_t id = 0; id < 70; ++id) tvGameData.settings.rows[id].id = id;
  tvGameData.settings.rows[60].value = kShortest;
  tvGameData.settings.rows[61].value = kLongest;
  tvGameData.settings.rows[64].value = kLongestDescription;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* p = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1, end = strnlen(p, n);
  const std::string text(p, end);
  switch (data[0] % 3) {
    case 0: TypedName(text); break;
    case 1: TypedDescription(text); break;
    default: Marked(text, end < n ? std::string(p + end + 1, n - end - 1) : ""); break;
  }
  tvBackend_Reset();
  return 0;
}
