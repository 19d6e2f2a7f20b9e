#pragma once
#include <bit>
#include <cstdint>

#include "engine/handler.h"
#include "game/match/matchstates.h"

// The ball-in-flight state's (2191) block: the flight state plays the simulated flight back;
// its camera phase (a child state) owns the flight clock and advances it.
namespace flightword {
enum Word : int32_t {
  kBallX = 10, kBallY = 11, kBallZ = 12,  // the sampled ball position
  kSurface = 13,                          // surface of the current frame (float)
  kClock = 17,                            // FlightClock: seconds since launch (float)
  kDuration = 18,                         // the flight's duration (float)
  kLaunch = 19,
  kNextBounce = 28,
  kCupBottomDone = 29, kHoledDone = 30, kRimExitDone = 31, kFinished = 32,
  kSpin = 33,                             // 33-48: the ball's spin orientation (4 x 4 floats)
  kMarkerWindow = 49,                     // 49-57: the distance marker's pop-in TimeWindow
  kRollSurface = 58, kRollVoice = 59, kMarkerSound = 60, kLandingDone = 61, kRimRollDone = 62,
  kFireworkTimer = 63, kFireworkInterval = 64, kFireworksLeft = 65,
  kPinHit = 66, kPinVelocity = 67, kPinDisplacement = 68,
  kPreviousFrame = 69, kFrame = 70, kFraction = 71,
  kPreviousPinDistance = 72, kPinDistance = 73,
  kWords = 80,
};
}  // namespace flightword

// 2191's block; null while it is missing or too small (the pack sets block sizes).
inline int32_t* FlightWords() { return tvHandler_StateAtLeast(matchid::kBallInFlight, flightword::kWords); }
// FlightClock: 0 without the block.
inline float FlightClock() {
  const int32_t* w = FlightWords();
  return w ? std::bit_cast<float>(w[flightword::kClock]) : 0.0f;
}
inline void SetFlightClock(float seconds) {
  if (int32_t* w = FlightWords()) w[flightword::kClock] = std::bit_cast<int32_t>(seconds);
}
