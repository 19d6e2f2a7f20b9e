#pragma once
#include <cstdint>

#include "scripts/replays_divisions_clansearch/rdcrecords.h"

// The tour fee buy-back pop-up (1335) and its panel (1334).
namespace tourbuyback {
constexpr int32_t kState = 1335, kPanel = 1334;
constexpr int32_t kRoot = rdcrecord::kBuyBackRoot, kScaled = 22589, kBackground = 22595, kHeading = 22605,
                  kTourLine = 22606, kFee = 22608, kExplanation = 22609, kDiscount = 22611, kIcon = 22613,
                  kName = 22614, kBuyButton = rdcrecord::kBuyButton, kPrice = 22623, kOriginalPrice = 22624,
                  kCloseButton = rdcrecord::kBuyBackClose;
constexpr int32_t kHomeScreen = 1118;
constexpr int32_t kCallWord = 10;  // the BuyBackTourFee call waiting for its reply (0 none)
constexpr int32_t kWords = 11;
}  // namespace tourbuyback
