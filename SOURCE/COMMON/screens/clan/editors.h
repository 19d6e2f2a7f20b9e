#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The clan name and description editors (2046-2052): one dialog frame shared by the name
// editor, the server's check, the rejection and the acceptance, and the description
// editor's own frame. They write into the settings form in a clan, else the new-clan form.
namespace clannames {

// Name frame objects.
constexpr int32_t kNameRoot = 37279, kNameBody = 37281, kSpinner = 37295, kTitle = 37298, kBody = 37300,
                  kField = 37302, kFieldText = 37306, kPlaceholder = 37308, kOk = 37318, kOkText = 37325,
                  kCancel = 37327, kNameRow = 37334, kNameBox = 37335, kHelp = 35341;
// Description frame objects.
constexpr int32_t kDescRoot = 37336, kDescBody = 37338, kDescTitle = 37346, kDescClose = 37348, kDescOk = 37360,
                  kDescOkText = 37367, kDescField = 37369, kDescText = 37373, kDescPlaceholder = 37375,
                  kDescCounter = 37376;
// What the editors fill on the create screen and in the settings editor.
constexpr int32_t kCreateName = 22741, kCreateDescription = 22780, kCreateCounter = 22783;
constexpr int32_t kSettingsName = 35480, kSettingsDescription = 35521, kSettingsCounter = 35524,
                  kSettingsCost = 35581;

// 2047's block: editing, length in characters, next pop-up, closing, red text, the frame's
// position and progress, keyboard seen up, the name and its copy at the start of editing.
enum EditorWord : int32_t {
  kEditing = 10, kLength, kNext, kClosing, kRed, kPosition, kProgress, kKeyboardSeen,
  kName = 20, kSaved = kName + 64, kEditorWords = kSaved + 64,
};
// 2049's block: answer, next, waiting time and limit, spinner phase, error, shake and its
// limit, the frame, the return state and the call being waited for.
enum CheckWord : int32_t {
  kAnswer = 10, kCheckNext, kWaited, kLimit, kSpin, kError, kShake, kShakeLimit, kCheckPosition, kCheckProgress,
  kCheckClosing, kReturn, kCall, kCheckWords,
};
// 2048's and 2050's: the frame.
enum BoxWord : int32_t { kBoxNext = 10, kBoxPosition, kBoxProgress, kBoxClosing, kBoxWords };
// 2052's: editing, count, maximum, keyboard seen up, the text.
enum DescWord : int32_t { kDescEditing = 10, kDescCount, kDescMax, kDescKeyboardSeen, kDescTextWord = 16,
                          kDescWords = kDescTextWord + 128 };
constexpr size_t kNameBytes = 256, kDescBytes = 512;
constexpr float kCheckLimit = 30.0f;
constexpr size_t kMarkedBytes = 1024;  // the rejected name with its colour marks

// The bytes of text's first maxChars characters that fit in maxBytes with the NUL, never
// ending inside a character (a sequence cut short by the NUL counts as cut).
size_t ClanTextCut(const char* text, int32_t maxChars, size_t maxBytes);
// Cuts the NUL-terminated text in its buffer to maxChars characters, in place.
void CutClanText(std::span<char> buffer, int32_t maxChars);
// The name with each listed word it holds (case-sensitive, each searched from the end of
// the last hit) enclosed in red and white marks; marks only while at least two words are
// listed and only while the result stays within kMarkedBytes.
std::string MarkProfaneWords(const char* name, const std::vector<std::string>& words);
// The word list of the profanity check, as its poller keeps it (empty until one is read).
std::vector<std::string>& ClanProfanityWords();

}  // namespace clannames
