#pragma once
#include <bit>
#include <cstdint>

// Word places shared by the reward bursts and their pieces (inside game/match only).

// Where a burst kind keeps its fields (actor words); -1: the kind has none.
struct BurstLayout {
  int8_t amount, arrived, longest, target, start, tracked, kindData;
};
constexpr BurstLayout kCoinGemBurstWords{8, -1, 9, 10, 11, 14, 17};
constexpr BurstLayout kClanCardBurstWords{8, 9, 10, 11, 12, 15, 18};
constexpr BurstLayout kBallBurstWords{8, 28, 29, 30, 31, 34, 18};
constexpr int32_t kBallBurstCounts = 8;  // the ten-ball burst: counts 8-17, ids 18-27
constexpr int32_t kBallBurstIds = 18;
constexpr int32_t kBurstWords = 37;      // every burst kind fits in these

// Piece words: one layout for every piece kind.
namespace pieceword {
constexpr int32_t kElapsed = 9;      // float seconds
constexpr int32_t kDuration = 10;    // float seconds
constexpr int32_t kPosition = 11;    // position node
constexpr int32_t kSpin = 12;        // spin node
constexpr int32_t kTilt = 13;        // tilt node
constexpr int32_t kGlow = 14;        // glow image
constexpr int32_t kModel = 15;       // model instance (-1 for cards)
constexpr int32_t kEmitter = 16;     // sparkle emitter
constexpr int32_t kAmount = 17;
constexpr int32_t kStart = 18;       // three floats
constexpr int32_t kTarget = 21;      // three floats
constexpr int32_t kSideX = 24;       // float sideways factors
constexpr int32_t kSideY = 25;
constexpr int32_t kStartSpinX = 26;  // float, the kinds with two spins
constexpr int32_t kIndex = 27;       // k within the burst (clan points)
constexpr int32_t kStartSpin = 28;   // float, about z
constexpr int32_t kNextSparkle = 29; // float seconds
constexpr int32_t kKindData = 30;    // counter selector, ball id or rarity
constexpr int32_t kStartObject = 31; // clan point B
constexpr int32_t kTargetObject = 32;
constexpr int32_t kIdList = 33;      // clan points: the model's id-list parent
constexpr int32_t kCounted = 34;     // 1 once the amount is on the HUD counters
constexpr int32_t kFrameCopy = 35;  // cards: the copies of the frame and back objects
constexpr int32_t kBackCopy = 36;
constexpr int32_t kWords = 37;
}  // namespace pieceword

inline float RewardF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
inline void RewardSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

struct HandlerDecl;
// The ball's model: its Ball row's "ModelPath", the basic ball when empty or not a row.
const char* RewardBallModelPath(int32_t ballId);
// The piece kinds' slots and blocks (appended to the bursts' declarations).
const HandlerDecl* RewardPiece_Decls(int32_t* count);
