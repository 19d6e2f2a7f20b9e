#pragma once
#include <cstdint>
#include <string>

// The rename chain (1747-1753): one frame (objects 35309-35369) shared by the entry, the
// server's check, the confirmation, the rejection, the cancel confirmation and the result.
namespace renamechain {

// Frame objects.
constexpr int32_t kRoot = 35309, kScaled = 35311, kSpinner = 35321, kTitle = 35324, kError = 35325,
                  kBodyText = 35326, kField = 35328, kFieldText = 35331, kHint = 35333, kHelp = 35335,
                  kHelpText = 35341, kOk = 35343, kCancelText = 35350, kCancel = 35353, kNameBox = 35369,
                  kNameRow = 35368;
constexpr int32_t kProfileName = 29061;

// 1747's block: the automatic-flow flag the home screen sets.
constexpr int32_t kAutoFlowWord = 44, kPanelBlockWords = 45;
// 1748's block: keyboard open, the text (256 bytes), error colour, length in characters,
// transition, leaving, next pop-up, keyboard seen up and the copy taken when the keyboard opens.
constexpr int32_t kKeyboardWord = 12, kTextWord = 13, kTextBytes = 256, kErrorColourWord = 77, kLengthWord = 78,
                  kEntryPositionWord = 79, kEntryLeavingWord = 90, kEntryNextWord = 91, kKeyboardSeenWord = 92, kEntryBackupWord = 93,
                  kEntryWords = kEntryBackupWord + kTextBytes / 4;
// 1753's block.
constexpr int32_t kWaitProgressWord = 18, kWaitPositionWord = 19, kWaitDurationWord = 20, kWaitLeavingWord = 21,
                  kWaitNextWord = 22, kWaitSenderWord = 23, kWaitSpinWord = 24, kWaitTimeWord = 25,
                  kWaitTimeoutWord = 26, kWaitErrorWord = 27, kWaitErrorPosWord = 28, kWaitErrorTargetWord = 29,
                  kWaitWords = 30;
constexpr float kWaitTimeout = 30.0f;

// A name as OK judges it: trimmed of spaces at both ends, its length in characters within
// Settings rows 45-46, and not the current name ignoring case.
struct NameCheck {
  int32_t length = 0;
  bool inRange = false, same = false;
  bool Valid() const { return inRange && !same; }
};
NameCheck CheckName(const char* trimmed, const char* current);

// User/Rename's data for name (escaped whatever it holds); false when it does not fit.
bool WriteRenameData(const char* name, int32_t checkOnly);
// Sends User/Rename for the rename poller (914): nothing while a rename call is pending.
// True when the call went out.
bool SendRename(const char* name, int32_t checkOnly);

// The name with each rejected fragment in red and the rest white. fragments holds the
// reply's fragments one a line; each is searched (ignoring case) from the end of the last
// match, and the search stops at the first one not found. Built by copying: the name is
// never a format.
std::string RejectedMarkup(const char* name, const char* fragments);

}  // namespace renamechain
