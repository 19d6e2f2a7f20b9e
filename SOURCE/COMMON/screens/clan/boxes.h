#pragma once
#include <cstdint>
#include <span>

#include "net/backend/clans.h"

// The clan dialog box (root 37195) and the states that fill it: the notice boxes, the
// countdown boxes, the store boxes and the invitation confirmation, each a constant row
// run by one handler. Openers write a box's fields (words below) into its block, then
// request the box on the pop-up layer.
namespace clanboxes {
// Objects of the shared box.
constexpr int32_t kRoot = 37195, kPanelBody = 37196, kPanelShown = 37204, kFrame = 37201, kInnerPanel = 37205,
                  kClose = 37209, kTitle = 37217, kTitleHolder = 37218, kBody = 37219, kSpare = 37230,
                  kSpareText = 37231, kOneRow = 37232, kOneButton = 37233, kOneLabel = 37240, kLeftRow = 37241,
                  kLeftButton = 37242, kLeftLabel = 37249, kRightRow = 37250, kRightButton = 37251,
                  kRightLabel = 37258;
// The tall box's information strip with its help button and progress bar, and the kick
// box's third button row.
constexpr int32_t kStrip = 37220, kHelp = 37221, kStripText = 37228, kBar = 37259, kBarFill = 37264,
                  kBarText = 37269, kThirdRow = 37270, kThirdButton = 37271, kThirdLabel = 37278;
constexpr int32_t kUnbanBox = 2082;  // its first field is the user id to unban (a DynString)
constexpr int32_t kChatBanBox = kClanChatBanBox, kRecordingNotice = 2091;
constexpr int32_t kSwitchClanBox = 2060, kKickBox = 2072, kLeaveBox = 2074, kLeaderLeavesBox = 2076;
constexpr int32_t kProfileRefreshWord = 10;  // of the player profile pop-up

// Fields of the boxes' blocks, after the state record.
enum BoxWord : int32_t {
  kIndexWord = 10,         // 2057 (set on enter), 2065, 2069, 2083: a position in the inbox request list
  kTargetUserWord = 11,    // 2057: DynString, the invitee's user id
  kHeldNameWord = 10,      // 2055: DynString, the name in its body
  kInviteUserWord = 10,    // 2054: DynString invitee id, DynString name, trigger type code
  kInviteNameWord = 12,
  kInviteTriggerWord = 14,
  kMemberIndexWord = 11,   // 2084: a position in the member detail list
  // The member-action boxes 2070-2077: DynString user id, DynString name, the role.
  kActionUserWord = 10,
  kActionNameWord = 12,
  kActionRoleWord = 14,
  kJoinClanWord = 10,  // 2060: DynString, the clan to join; then its step and result
  kSwitchStepWord = 12,
  kSwitchResultWord = 13,
  kBanLastSecondWord = 10,  // 2081: the server second last shown
  kBanModeWord = 11,        // 2081: 1 a ban, 2 a suspension with an end time
  kClosedWord = 15,        // a countdown box that closed itself: it does not close again
  kBoxWords = 16,
};
// Where a countdown's remaining time comes from.
enum class Countdown : uint8_t {
  kNone,
  kInviteCooldown,   // 2057: the kind-12 message about the target user
  kCopiedExpiry,     // 2065: the message's expiry, copied on enter
  kMessageExpiry,    // 2069, 2083: the message's expiry, read at every refresh
  kKickCooldown,     // 2078: "kickAt" + the own role's "KickCooldownSecs"
  kCustomMessage,    // 2079: "CusMSent" + Settings 53
  kNudge,            // 2084: the member's "tna" + Settings 69
  kChatBan,          // 2081: the clan chat suspension's end (the clan replies' ban values)
};
enum class BodyForm : uint8_t { kText, kSetting50, kHeldName, kCountdown };
// The member-action boxes' layouts; notices keep the frame their row describes.
enum class Layout : uint8_t { kNotice, kTwoButtons, kKick, kLeave, kSwitch, kUnban };
// What a member-action box's title or body text is formatted with.
enum class TextArg : uint8_t { kNone, kName, kNameRoleAbove, kNameRoleBelow, kRoleBelow, kClanName };
enum class OkAction : uint8_t { kClose, kStore };

constexpr float kKeep = -1.0e9f;  // a geometry value the box leaves as it is

struct ClanBoxRow {
  int32_t id, title, body, label;
  BodyForm form;
  Countdown countdown;
  int16_t lastWord;     // the last second shown; -1 none
  bool rows;            // shows the one-button row and hides the two-button rows
  float titleY, frameHeight, rowY, bodyHeight, innerHeight, innerExitHeight;
  int32_t spareText;    // 37230 shown with this text in 37231 (0: hidden)
  float spareY;
  OkAction ok;
  int32_t storeTrigger;  // the store's trigger type code
  bool resetsButtons;    // 2063: the root's button state takes its changed flag
  // The member-action boxes.
  Layout layout = Layout::kNotice;
  TextArg titleArg = TextArg::kNone, bodyArg = TextArg::kNone;
  const char* method = nullptr;    // the "Clan" call the confirm sends
  const char* dataKey = nullptr;   // its one "Data" member, the box's user id; null: no data
  int32_t action = 0;              // MemberActionCode
  int8_t roleShift = 0;            // the other party's new role: the member's role plus this,
  int8_t roleSet = 0;              // or this when not 0
  bool oneLowering = false;        // close and OK in one pass lower the layer once
  bool chatOnExit = false;         // the exit lets the clan chat go when it is not wanted
};
// Writes a member-action box's fields (user id, name, role) and requests it on the
// pop-up layer.
void OpenMemberActionBox(int32_t box, const char* userId, const char* name, int32_t role);
}  // namespace clanboxes
