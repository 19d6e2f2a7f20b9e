#pragma once
#include <cmath>
#include <cstdint>

#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/match/netphase.h"

// What the match network script's files share: its values by role and small readers.
namespace matchnet {

inline int32_t ToInt(float v) { return tvMatchNet_Whole(v); }
inline int32_t Status() { return ToInt(tvMatchNetValues.localStatus); }
inline int32_t Phase() { return ToInt(tvMatchNetValues.netPhase); }
inline void SetStatus(int32_t s) { tvMatchNetValues.localStatus = static_cast<float>(s); }
inline void SetPhase(int32_t p) { tvMatchNetValues.netPhase = static_cast<float>(p); }
// The local seat (0 or 1); -1 outside a room.
inline int32_t LocalIndex() {
  const int32_t i = ToInt(tvMatchNetValues.localPlayerIndex);
  return i == 0 || i == 1 ? i : -1;
}
inline float Global(int32_t id) {
  float v = 0.0f;
  tvGlobalValue_Find(id, &v);
  return std::isfinite(v) ? v : 0.0f;
}
inline int32_t GlobalInt(int32_t id) { return ToInt(Global(id)); }

// Global values the script reads.
constexpr int32_t kGvIntegrity = 78, kGvEarlyResend = 79, kGvMaxResend = 80, kGvPlayerTtl = 81,
                  kGvNoRejoinRecord = 123, kGvLevelOneTier = 130, kGvLongestPause = 206, kGvRunRatioAge = 255,
                  kGvRunRatioTier = 256, kGvRunRatioLimit = 258;

// Matchmaking steps of one tick (matchphases.cpp).
void PhaseStep(int32_t roomTtl, int32_t emptyRoomTtl);

}  // namespace matchnet
