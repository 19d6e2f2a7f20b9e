#pragma once
#include <cstdint>
#include <span>

#include "net/clan/clanmessages.h"

// The clan inbox pop-up (2034) with its message list (2037) and the custom message editor
// (2036): the words other states write, the objects the tests tap, and the pieces of the
// list's build that the tests, the fuzzer and the bench reach without a screen.
namespace claninbox {

// 2034's block after the state record.
enum InboxWord : int32_t { kRefreshWord = 11, kJoinProgressWord = 12, kInboxWords = 16 };
// 2036's block: the message and the copy taken when editing starts are 256 bytes each.
enum EditorWord : int32_t {
  kEditingWord = 10, kCountWord = 11, kMaxWord = 12, kLeftWord = 13, kKeyboardSeenWord = 14,
  kMessageWord = 16, kMessageBytes = 256, kSavedWord = kMessageWord + kMessageBytes / 4,
  kEditorWords = kSavedWord + kMessageBytes / 4,
};

constexpr int32_t kMaxEntries = kMaxInboxMessages;
constexpr int32_t kReportedMax = 50, kReportedKeep = 25;
constexpr int32_t kRowPoolMax = 32;
// 2037's block: the entries (message indexes), their heights and tops, the row pool and
// the ids of the messages this player reported (DynStrings); the running clan tournament's
// end for the kind-17 rows' countdown.
enum ListWord : int32_t {
  kListRefreshWord = 10, kPoolCountWord = 11, kEntryCountWord = 12, kColumnsWord = 13, kContentHeightWord = 14,
  kFirstColumnXWord = 15, kFirstVisibleWord = 16, kTourTypeWord = 17, kTourIndexWord = 18, kBubbleShownWord = 19,
  kBubbleMessageWord = 20, kBubbleFadeWord = 21, kLastSecondWord = 22, kReportedCountWord = 23,
  kReportedWord = 24,
  kPoolWord = kReportedWord + 2 * kReportedMax,
  kEntryWord = kPoolWord + kRowPoolMax,
  kHeightWord = kEntryWord + kMaxEntries,
  kTopWord = kHeightWord + kMaxEntries,
  kTourEndWord = kTopWord + kMaxEntries,
  kListWords = kTourEndWord + 1,
};
// A row's block: the item and dirty flag the recycling keeps, then its parts' ids.
enum RowWord : int32_t {
  kRowItem = 0, kRowDirty = 1, kRowFrame = 2, kRowAccept = 3, kRowReject = 4, kRowDismiss = 5, kRowHelp = 6,
  kRowPictureButton = 7, kRowPicture = 8, kRowTitle = 9, kRowBody = 10, kRowAcceptLabel = 11, kRowRejectLabel = 12,
  kRowIcon = 13, kRowTime = 14, kRowSender = 15, kRowSenderButton = 16, kRowBadge = 17, kRowSenderRole = 18,
  kRowTouch = 19, kRowExpiry = 20, kRowDismissed = 21, kRowWords = 22,
};
// The rows of the sample definition: kRows copies of the template 28129, each a group
// whose first child is the body that the list places, then its parts in RowWord's order
// from the frame (the part of word p is row + p for p in kRowFrame..kRowExpiry).
constexpr int32_t kRowStride = 21, kRows = 8;
constexpr int32_t RowPart(int32_t row, int32_t word) { return row + word; }
// The touch areas among the parts (button blocks).
constexpr int32_t kRowButtons[] = {kRowAccept, kRowReject, kRowDismiss, kRowHelp, kRowPictureButton,
                                   kRowSenderButton, kRowTouch};

// Objects of the pop-ups.
constexpr int32_t kInboxRoot = 28097, kInboxBody = 28098, kInboxPanel = 28104, kInboxClose = 28110,
                  kInboxTitle = 28118, kEmptyText = 28125, kListScroll = 28126, kListView = 28127,
                  kRowParent = 28128, kFirstRow = 28129, kMeasureText = 28729, kBubble = 28732,
                  kBubbleButton = 28733, kBubbleText = 28751, kComposeButton = 28753, kComposeText = 28760,
                  kCountBubble = 22695;
constexpr int32_t kEditorRoot = 37114, kEditorBody = 37116, kEditorTitle = 37124, kEditorClose = 37126,
                  kSendButton = 37138, kSendLabel = 37145, kFieldButton = 37147, kFieldText = 37151,
                  kPlaceholder = 37153, kCounter = 37154;

constexpr float kRowWidth = 942.0f, kTouchWidth = 910.0f, kGap = 16.0f;

// The kinds a list shows: those with a height of their own. Others are skipped.
bool ListedKind(int32_t kind);
// An entry's height by kind; bodyHeight is the laid-out height of a kind-2 text.
float EntryHeight(int32_t kind, int32_t bodyCharacters, float bodyHeight);
// Messages the list shows: expiry 0 or after now, a kind it lays out, kind 2 only with
// consent. Their indexes into messages, at most capacity; their count.
int32_t SelectEntries(std::span<const ClanInboxMessage> messages, int32_t now, bool consent, std::span<int32_t> out);
// The settings-changed body's format text (2581 + n, or 2884 + n from role 99) and the
// phrase texts found in details, in order; 0 when nothing was found.
int32_t SettingsChangedPhrases(const char* details, int32_t senderRole, int32_t* phrases, int32_t* count);
// UTF-8 characters of a text (a cut sequence counts as one).
int32_t CharacterCount(const char* text);
// Adds id to the reported ids (DynStrings at list + kReportedWord): at 50 only the newest 25
// stay. True when it was added.
bool AddReported(int32_t* list, const char* id);
bool IsReported(const int32_t* list, const char* id);

// The running clan tournament the kind-17 rows count down to: the entrance's nudge test's
// running entry among the schedule's clan tournaments, Settings 70 its grace. Type and
// channel -1 and end 0 when the schedule has none.
struct RunningTournament {
  int32_t type, index, end;
};
RunningTournament RunningClanTournament(int32_t now);

// The list's build over the inbox notices (the enter or refresh of 2037).
void BuildClanInboxList(int32_t* list);
void RunClanInboxList();

}  // namespace claninbox
