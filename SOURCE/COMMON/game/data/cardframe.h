#pragma once
#include <cstdint>

struct HandlerDecl;

// Dressing shared by every club card: the rarity frame with its level number, the boosted
// look, the highlighted face and the one hop every highlighted card makes in step. The
// parts are found by their place in the card's subtree, so the template's child order
// (frame subtree: emitter, frame with its shine, tile, badge, level text, glow) is fixed.
constexpr int32_t kSetCardHighlightColoursId = 1458, kShowClubCardFrameId = 1459, kUpdatePulseAnimationId = 1461,
                  kRestoreCardTransformId = 1462, kMarkCardSecondChildId = 1463;

// The shared pulse's block (object 1461's state).
enum PulseWord : int32_t {
  kPulseTime = 0,
  kPulseCycle = 1,
  kPulseWindow = 2,  // a TimeWindow, words 2-10
  kPulseRotation = 11,
  kPulseScale = 14,
  kPulsePosition = 17,
  kPulseClock = 20,  // engine clock of the last step
  kPulseWords = 21,
};

void ShowClubCardFrame(int32_t frame, int32_t rarity, int32_t level, int32_t imageSource, int32_t boosted);
void SetCardHighlightColours(int32_t face, int32_t imageSource, int32_t on);
void RestoreCardTransform(int32_t card, int32_t mark);
void MarkCardSecondChild(int32_t card, int32_t mark);
// reset = 1 on a screen's enter, 0 on every update; the rest steps at most once per
// engine clock value, however many cards call it in a frame.
void UpdatePulseAnimation(int32_t reset);

const HandlerDecl* CardFrame_Decls(int32_t* count);
