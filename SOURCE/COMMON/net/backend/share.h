#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handler.h"

// The shot share screen and what leads to it after a match: the white flash (2246), the
// share screen (2248) with its side panel (2247), the replay state (2249) and two small
// states (2252, 2253). They run in the match tree (game/match/matchtree.h).

namespace share {
constexpr int32_t kFlash = 2246, kSidePanel = 2247, kScreen = 2248, kReplay = 2249, kPopupState = 2252,
                  kGroup = 2253;

// Words of the share screen's block.
enum ScreenWord : int32_t {
  kCompactIndex = 10,  // the shot in CompactShots, -1 none
  kShotIndex = 11,     // the shot in the user's ShotRow list, -1 none
  kNext = 13,          // the state to switch to when leaving
  kLeaveScreen = 14,   // the front-end screen after leaving the match
  kFeatured = 15,      // 1: the shot came from CompactShots
  kReenter = 16,       // the enter work runs again on the next update
  kShareVideo = 18,    // a replay was recorded: show its preview
  kReplayRequest = 21,
  kShareOffered = 22,  // set by the leave state when a match ends
  kScreenWords = 32,
};

// The flash's block: its fade window.
constexpr int32_t kFlashWindow = 10, kFlashClock = 19, kFlashWords = 20;
constexpr float kFlashSeconds = 0.375f;
// The flash's object; its first child takes the white.
constexpr int32_t kFlashObject = 3172;

// The side panel's block: OpenCloseTween 10-16, TimeWindow 17-25, closing flag 26, open
// request 27, hold 28, screen-size record 29-31.
constexpr int32_t kPanelTween = 10, kPanelWindow = 17, kPanelClosing = 26, kPanelOpen = 27, kPanelHold = 28,
                  kPanelScreen = 29, kPanelWords = 32;
constexpr float kPanelSeconds = 0.5f;

// The replay state's started flag.
constexpr int32_t kReplayStarted = 10, kReplayWords = 12;

// The screen's objects: root, tour background and icon, banner, texts and buttons.
constexpr int32_t kRootObject = 3397, kBackground = 3401, kTourIcon = 3405, kIconHolder = 3187, kBanner = 3407;
constexpr int32_t kPanelRoot = 3396, kPanelBody = 3398, kPanelSide = 3451;
constexpr int32_t kHoleText = 3427, kHeadText = 3419, kDescText = 3429, kNameText = 3412, kClanText = 3414,
                  kClanBadge = 3413, kPicture = 3409, kSubText = 3459, kReplayText = 3438, kShareText = 3450;
constexpr int32_t kReplayButton = 3431, kShareButton = 3440, kCloseButton = 3452, kShareRow = 3430,
                  kShareExtra = 3439;

// Game texts.
constexpr int32_t kTextShotOfTheRound = 990, kTextOffered = 991, kTextPlain = 2716, kTextShooterScore = 658,
                  kTextSub = 996, kTextReplay = 1001, kTextShare = 1002;

// The analytics events of a share: offered (263) and shared as a video (76).
constexpr int32_t kEventOffered = 263, kEventShared = 76;
// The achievement a shared video unlocks, while its status is 1 or less.
constexpr int32_t kShareAchievement = 33;
// Global value 56: sharing on (1).
constexpr int32_t kSharingGlobal = 56;
// The flash's leave screen.
constexpr int32_t kFlashLeaveScreen = 1327;
// The share hub (2089, the clan-share pop-up) and its words: the shared state (kHubShared
// once a replay went into the clan chat, or when the replay came from the chat screen
// 1680) and whether its chat button took the "shared" label.
constexpr int32_t kShareHub = 2089, kHubSharedWord = 11, kHubLabelWord = 12, kHubShared = 2;
constexpr int32_t kReplayListScreen = 1680;
// The pop-up 2252 asks for.
constexpr int32_t kSmallPopup = 1737;
}  // namespace share

// The values of the share JSON (the data of events 263 and 76); the names are outside
// texts and are escaped by the builder. They are copies: texts of the string heap move.
struct ShareJsonValues {
  int32_t featuredKind = 0;  // shot-of-the-round kind: 0 a replay
  bool shootout = false;
  int32_t shotNumber = 0, par = 0, tourId = 0;
  std::string tourName;
  int32_t courseId = 0;
  std::string courseName;
  int32_t holeId = 0;
  std::string holeName;
  bool fromCompactShots = false;  // trigger 23 "ShotOfTheRound", else 14 "ReplayDialog"
  int32_t gameMode = 0;
  bool ballInHole = false;
};
// shareMethod: the way the share went ("clanchat" from the clan share box); escaped.
std::string ShareJson_Build(const ShareJsonValues& v, const char* shareMethod = "unknowable");
// The values of the share screen's ShotRow entry for event 263 or 76; false without an entry.
bool ShareJson_Values(int32_t event, ShareJsonValues* out);

struct ShotRow;
// The stored shot the share screen shows (its index word), null without one.
const ShotRow* ShareScreen_Shot();

// The share screen's enter work, run on enter and on a re-enter request (fuzzers, tests).
void ShareScreen_EnterWork(int32_t* block);

void Share_Decls(std::vector<HandlerDecl>& out);
const HandlerDecl* Share_DeclList(int32_t* count);
