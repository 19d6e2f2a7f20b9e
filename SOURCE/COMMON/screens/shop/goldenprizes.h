#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The golden-shot prize screen (1876), a pop-up that the golden-shot title (2149) asks
// for before the attempt: the prize rings grow and reveal, and the player plays, leaves or
// buys a credit pack. The free-box countdown (1878) offers a golden shot until the next
// free box.
constexpr int32_t kGoldenShotPrizesId = 1876, kFreeBoxCountdownId = 1878;

namespace goldenprizes {
// Words of 1876's block (floats unless said).
enum Word : int32_t {
  kPending = 10,      // a pack purchase waits for its outcome (int)
  kChosenTour = 11,   // the tour whose wagering tier names a ring's box (int, -1 none)
  kMeshes = 12,       // ring slot j's mesh object in word 12 + j (int)
  kGrowth = 22,       // TimeWindow of slot j at 22 + 9j
  kClock = 112, kEnd = 113, kGrowthDelay = 114, kGrowthLength = 115,
  kRadius = 116,      // outer radius of ring j at 116 + j
  kPitch = 126, kCentre = 127, kSpacing = 129, kWidthFactor = 130,
  kReveal = 131,      // TimeWindow of slot j at 131 + 9j
  kRevealDelay = 221, kRevealLength = 222,
  kRaysTime = 234, kRaysPeriod = 235,
  kWords = 236,
};

// Objects.
constexpr int32_t kPanel = 1875, kRoot = 30709, kBackdrop = 30724, kCourse = 30726, kHole = 30727, kWindTitle = 30729,
                  kWind = 30731, kHelp = 30733, kQuestion = 30739, kDifficulty = 30740, kTarget = 30746,
                  kAllWonGlow = 30747, kRaysA = 30748, kRaysB = 30750, kMarkers = 30752, kTitle = 30964,
                  kAllWonGlowB = 30965, kAllWonText = 30966, kCreditsGroup = 30967, kInfo = 30968, kButtons = 30977,
                  kLeave = 30978, kLeaveText = 30976, kCreditsTitle = 30985, kPlay = 30987, kCredits = 30994,
                  kBuyA = 30996, kPriceA = 31003, kBuyB = 31005, kPriceB = 31012, kPacksTitle = 31013,
                  kCreditsNote = 31014;
// The ring buttons (first child of each marker under kMarkers), one marker's subtree apart.
constexpr int32_t kRingButton = 30754, kRingStride = 21;
constexpr int32_t kRingView = 38184, kMeshParent = 38186, kTargetTexture = 16452;
constexpr int32_t kPackRowA = 42, kPackRowB = 43;

enum Layout : int32_t { kLayoutA = 0, kLayoutB = 1, kLayoutC = 2 };
struct LayoutInputs {
  int32_t wonCount, ringCount, grace, credits, freePremiumCredits, shotType;
  int32_t untilWindow, window;  // global value 68 - now and Settings row 9 (both 0 without value 68)
};
// A: nothing to buy or play; B: buy a pack; C: play.
Layout ChooseLayout(const LayoutInputs& in);

// Slot j's marker under 30752 and the parts of its subtree (0 when missing).
struct RingSlot {
  int32_t marker, button, highlight, prizeGroup, prizeFirst, labelOffset, nameGroup, nameText, chestGroup,
      chestImage, wonMark;
};
RingSlot FindRingSlot(int32_t j);
}  // namespace goldenprizes

// Words of 1878's block.
namespace freebox {
enum Word : int32_t { kRefresh = 13, kLastSecond = 15, kWords = 16 };
constexpr int32_t kRoot = 34423, kTimer = 34430, kTitle = 34435, kBody = 34436, kClose = 34438, kPlay = 34447,
                  kPlayText = 34454;
}  // namespace freebox

void GoldenPrizes_Decls(std::vector<HandlerDecl>& out);
