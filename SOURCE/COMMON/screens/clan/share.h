#pragma once
#include <cstdint>

// The share hub (2089): a replay shared as a screen recording or into the clan chat, and
// the panels that scale the hub (2088) and the share box (2086) in. The hub's words are
// named with the replay screen that writes them (net/backend/share.h).
namespace clanshare {
constexpr int32_t kShareBoxPanel = 2086, kShareBox = 2087, kHubPanel = 2088;
// Word of the share box's block its opener writes: what is shared.
constexpr int32_t kShareKindWord = 79, kShareReplay = 0, kShareScorecard = 1;
// The hub's objects.
constexpr int32_t kHubRoot = 37155, kHubBody = 37156, kHubTitle = 37164, kHubClose = 37166, kRecordButton = 37178,
                  kRecordLabel = 37185, kChatButton = 37187, kChatLabel = 37194;
// The share box's root (its button) and scaled body.
constexpr int32_t kShareBoxRoot = 37388, kShareBoxBody = 37390;
// Texts: the hub's title, the recording label, the chat label before and after a share.
constexpr int32_t kTextHubTitle = 1002, kTextRecord = 2671, kTextShare = 2387, kTextShared = 2577;
// The turn set-up's recording request (the share screen's words are share::'s); the
// sign-in prompt.
constexpr int32_t kRecordRequestWord = 22, kSignInPrompt = 2004;
constexpr int32_t kHubWords = 16;
}  // namespace clanshare
