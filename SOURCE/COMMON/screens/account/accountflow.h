#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/popup.h"
#include "game/data/stateblock.h"

// What the account flow's pop-ups share: their ids, the flow's words (game/data/ids.h)
// through checked accessors, the tap-outside test, the stored login keys and the panels.
namespace accountflow {
// Pop-ups of the flow and the two general message pop-ups.
constexpr int32_t kFacebookLink = 1940, kOtherAccountCard = 1946, kFacebookSwitchConfirm = 1948,
                  kSameAccountNotice = 1950, kNewGameConfirm = 1952, kAccountLinkedCard = 1954,
                  kAccountSwitchConfirm = 1956, kLeaveFlowNotice = 1965, kRestartPrompt = 1969, kTourMessage = kTourMessagePopupId;
// Their child panels (1937, the dialog's backdrop, is the shop's row of its block of objects).
constexpr int32_t kDialogPanel = 1937, kFacebookPanel = 1939, kMediumPanel = 1941, kCodePanel = 1943,
                  kOtherCardPanel = 1945, kFacebookSwitchPanel = 1947, kSameAccountPanel = 1949,
                  kNewGamePanel = 1951, kLinkedCardPanel = 1953, kSwitchPanel = 1955, kLeaveNoticePanel = 1964,
                  kNoticePanel = 1966, kRestartPanel = 1968, kTourMessagePanel = 1970;
constexpr int32_t kInputLock = 1734;  // where the notice panels are parked between pop-ups
// The sliding two-button panel shared by 1948, 1952 and 1965.
constexpr int32_t kSlideHolder = 35063, kSlideBody = 35064, kSlideBackground = 35066;
// Notice kinds of 1967.
enum NoticeKind : int32_t {
  kNoticeNoAccount = 1,
  kNoticeBadEmail = 2,
  kNoticeBadPhone = 3,
  kNoticeBadCode = 4,
  kNoticeUnprotectedNewGame = 5,
  kNoticeDailyLimit = 6,
};
// Medium types of the recovery calls.
constexpr int32_t kMediumEmail = 1, kMediumPhone = 2, kMediumFacebook = 3;

// `accountFlowMode` of 1938 (0 when the block is missing).
int32_t Mode();
void SetMode(int32_t mode);
// The flow's int words by owner state and word (0 / nothing when the block is short).
using stateblock::Word;
using stateblock::SetWord;
// `foundPlayerId` of 1938, "" when unset.
const char* FoundPlayerId();
void SetFoundPlayerId(const char* id);
// The text buffers `mediumText` (1942) and `codeText` (1944), NUL-terminated; an empty
// span when the block is missing.
std::span<char> MediumText();
std::span<char> CodeText();

// The account's protection flags of the user record.
bool FacebookLinked();  // the user's Facebook id has more than 3 characters
bool Protected();       // Facebook, a verified e-mail or a verified phone
// The user id of the session ("0" before a login).
const char* UserId();
// Identity ids compare ignoring case.
bool SameId(const char* a, const char* b);

// Requests notice kind of 1967.
void RequestNotice(int32_t kind);
// Closes this pop-up and the levels below it.
void Close(int32_t levels);
// Asks the frame step for a full restart; the login reads the stored keys.
void Restart();
// A button's input-block words (2 and 3).
void SetBlocked(int32_t button, bool blocked);
// The panel is opening or open (state above closed) / fully open.
bool PanelShown(int32_t panel);
bool PanelOpen(int32_t panel);
// The tap-outside test, once per update: a touch beginning on touchArea sets *flag; when
// a touch ends this frame, it counts as a tap outside when blockArea is not blocked,
// neither *flag nor touchArea's touch-inside word is set, and panel is opening or open.
// *flag is cleared whenever a touch ends.
bool TapOutside(int32_t touchArea, int32_t blockArea, int32_t* flag, int32_t panel);
// Attaches the notice panels 1964 and 1966 below parent.
void AttachNotices(int32_t parent);

// Stored login keys (the host writes them to a file only the user can read). Never log
// them: they carry identity ids and recovery codes.
std::string Stored(const char* key);
void Store(const char* key, const char* value);
}  // namespace accountflow

// Each part of the flow appends its states' declarations; AccountFlow_Decls gathers them
// with the panels.
void SecurityDialog_Decls(std::vector<HandlerDecl>& out);
void AccountNotices_Decls(std::vector<HandlerDecl>& out);
void FacebookLink_Decls(std::vector<HandlerDecl>& out);
void RecoveryMedium_Decls(std::vector<HandlerDecl>& out);
void RecoveryCode_Decls(std::vector<HandlerDecl>& out);
void AccountSwitch_Decls(std::vector<HandlerDecl>& out);
void AccountFlow_Decls(std::vector<HandlerDecl>& out);
