#pragma once
#include <cstdint>

#include "screens/profile/profile.h"

// QR ball gifting (1978-1997) and its prize reveal (1989-1994): the words other screens,
// the gift poller and the tests read.
namespace qrgift {
// Words of the main state 1981. The gift poller (911) writes the own code, its flag and
// number, clears the scanned code and sets the message line.
enum GiftingWord : int32_t {
  kScannerOpen = 13, kRenewTimer = 14, kOwnCode = 15, kCodeReceived = 144, kCodeNumber = 145,
  kCodeRequested = 146, kRenewInterval = 147, kScannedCode = 148, kMessageText = 288, kMessageTimer = 294,
  kMessagePeriod = 295, kCodeShown = 296, kHintShown = 297, kPanelDelay = 298, kPanelTarget = 299,
  kMessageDelay = 300, kMessageTarget = 301, kHintDelay = 302, kHintTarget = 303, kViewfinder = 305,
  kGiftingWords = 310,
};
constexpr int32_t kScannedCodeBytes = 512;  // 511 characters and the NUL
// A scanned code goes out only when it is printable ASCII of at most this many bytes.
constexpr int32_t kMaxSentCodeBytes = 128;

// Words of the animation blocks 1996 and 1997 (called by the root, not states).
enum AnimWord : int32_t {
  kAnimPlayTime = 9, kAnimLength = 10, kAnimGo = 39, kAnimCameraGranted = 40, kAnimLineClock = 59,
  kAnimLinePeriod = 60, kAnimFlash = 61, kAnimFlashFade = 62, kAnimTurn = 63, kAnimWords = 64,
};

// Words of the reveal's parent 1989 (10 and 11 written by the gift poller).
enum PrizeWord : int32_t {
  kPrizeBallSet = 10, kPrizeCount = 11, kPrizeTime = 12, kPrizeDuration = 13, kPrizeWindow = 14,
  kPrizeBallModel = 23, kPrizeNodes = 24, kPrizeCamNode = 27, kPrizeRarity = 28, kPrizeWords = 32,
};
// Words of the prize card 1992.
enum CardWord : int32_t {
  kCardTime = 0, kCardTarget = 1, kCardFlight = 2, kCardFlip = 11, kCardFill = 24, kCardBefore = 20,
  kCardAfter = 21, kCardBoxSize = 22, kCardShown = 23, kCardFillFrom = 33, kCardFillTo = 34, kCardTick = 35,
  kCardTickTime = 44, kCardTickLength = 45, kCardWords = 48,
};

// Objects the tests look at.
constexpr int32_t kOwnCodeImage = 30387, kCloseButton = 30305, kHelpButton = 30315, kMessageClose = 30421,
                  kMessageTitle = 30411, kMessageBody = 30412, kCountdown = 30414, kCountdownText = 30415,
                  kCardCount = 30242, kCardCountStart = 30577, kCardFillBar = 30238, kCardTrack = 30235,
                  kCardGift = 30297;
constexpr int32_t kOwnCodeSlot = 0, kOwnCodeModule = 4;
constexpr int32_t kQrTextureBase = 40;  // dynamic texture 40 + slot

// What ShowQrCodeImage drew: the modules per side, the texture side and the
// texture-coordinate maximum it gave the object.
struct QrImage {
  int32_t modules = 0, side = 0;
  float uMax = 0.0f, vMax = 0.0f;
};
// Draws the QR code of text into dynamic texture 40 + slot at pixelsPerModule, on a
// square power-of-two texture, and shows it on object with the texture-coordinate maximum
// (modules x pixels per module) / side. Nothing drawn (modules 0) for a text no code holds.
QrImage ShowQrCodeImage(const char* text, int32_t object, int32_t pixelsPerModule, int32_t slot);

// A scanned code that may go to the server: 1 to kMaxSentCodeBytes bytes of printable ASCII.
bool IsSendableCode(const char* code);
}  // namespace qrgift
