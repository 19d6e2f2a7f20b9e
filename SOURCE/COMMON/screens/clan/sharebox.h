#pragma once
#include <cstdint>
#include <string>

#include "scripts/menus/menus.h"

// The clan share box (2087): the player's words with a shared replay (kind 0, from the
// share hub) or a round's scorecard (kind 1, from the clan tournament card), posted into
// the clan chat.
namespace sharebox {
constexpr int32_t kShareBox = 2087;
enum Word : int32_t {
  kEditing = 10,
  kLimit = 11,       // Settings row 48
  kCount = 12,       // code points of the message
  kLeft = 13,
  kUntouched = 14,   // the message is still the default text
  kOpenPending = 15, // the entry opens on the first update, whatever the button runtime did
  kShareKind = 79,   // written by the opener: 1 a scorecard, 0 a replay
  kMessage = 80,     // 256 words: the message, 1,024 bytes
  kWords = 336,
};
constexpr int32_t kRoot = 37388, kTitle = 37398, kField = 37425, kPlaceholder = 37427, kCounter = 37428,
                  kCaption = 37419, kClose = 37400, kSend = 37412, kFieldButton = 37421;
// The scorecard pop-up's share button and its label, which the share marks used.
constexpr int32_t kCardShareButton = kScorecardShare, kCardShareLabel = kScorecardShareLabel;

// The data of event 76 after a scorecard share: the tournament (its name escaped). A
// replay's is ShareJson_Build's with "clanchat" as the way it went.
std::string ScorecardEventJson(int32_t tournamentId, const char* tournamentName);

void RunClanShareBox(int32_t id, const void* params);
}  // namespace sharebox
