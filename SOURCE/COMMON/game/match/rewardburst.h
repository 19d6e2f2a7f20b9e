#pragma once
#include <cstdint>
#include <vector>

#include "gui/ids.h"

struct HandlerDecl;

// Reward bursts: an amount of coins, gems, balls, clan points or club cards flies from a
// point to the counter that receives it. A burst is an actor that splits the amount into
// pieces, spawns one piece actor per piece, follows the target while they fly and removes
// itself after the last arrival; a piece builds a small subtree (model or card, glow,
// sparkle emitter), flies it along authored curves and plays its arrival. Main thread only.

// What the HUD shows on top of the user's totals while coins and gems fly: each coin or
// gem piece adds its amount when it starts and takes it off when it is removed.
struct RewardCounters {
  int32_t coinsInFlight;   // coins of selector 0 in flight
  int32_t pendingCoins[2]; // by counter selector (0, 1)
  int32_t pendingGems;
};
extern RewardCounters tvRewardCounters;
void tvRewardCounters_Reset();

// Handler-table slots.
namespace rewardid {
constexpr int32_t kCoinBurstTemplate = 2533, kCoinPieceTemplate = 2534;
constexpr int32_t kSpawnCoinBurst = 2535, kCoinBurstHandler = 2536, kSpawnCoinPiece = 2537, kCoinPieceHandler = 2538;
constexpr int32_t kSpawnCoinBurstB = 2539, kCoinBurstHandlerB = 2540;
constexpr int32_t kGemBurstTemplate = 2542, kGemPieceTemplate = 2543;
constexpr int32_t kSpawnGemBurst = 2544, kGemBurstHandler = 2545, kSpawnGemPiece = 2546, kGemPieceHandler = 2547;
constexpr int32_t kBallBurstTemplate = 2549, kBallPieceTemplate = 2550;
constexpr int32_t kSpawnBallPrizeBurst = 2551, kBallPrizeBurstHandler = 2552;
constexpr int32_t kSpawnBallBurst = 2553, kBallBurstHandler = 2554;  // 2553's block: ids 0-9, counts 10-19
constexpr int32_t kSpawnBallPiece = 2555, kBallPieceHandler = 2556;
constexpr int32_t kClanBurstTemplate = 2585, kClanPieceTemplate = 2586;
constexpr int32_t kSpawnClanPointsBurst = 2587, kClanBurstHandler = 2588;
constexpr int32_t kSpawnClanPointPiece = 2589, kClanPieceHandler = 2590;
constexpr int32_t kSpawnClanPointPieceB = 2591, kClanPieceHandlerB = 2592;
constexpr int32_t kCardBurstTemplate = 2594, kCardPieceTemplate = 2595;
constexpr int32_t kCardFrame = 2597, kCardBack = 2598;
constexpr int32_t kSpawnCardBurst = 2599, kCardBurstHandler = 2600, kSpawnCardPiece = 2601, kCardPieceHandler = 2602;
// Objects the pieces read.
constexpr int32_t kGlowImage = 194;         // the glow's texture
constexpr int32_t kSparkleDefinition = 241; // the pieces' particle definition
constexpr int32_t kClanViewpoint = 37891;   // the depth-layered path looks from here
constexpr int32_t kClanPieceBReference = 26593;
constexpr int32_t kClanCounter = 27961;     // a clan-point burst's target when it has none
constexpr int32_t kBallButton = 27905;      // pressed on each ball arrival
constexpr int32_t kClanButton = 27956;      // pressed on arrivals at kClanCounter
constexpr int32_t kEffectsLayer = 37871;    // the parent object callers give
}  // namespace rewardid

// Every burst and piece template's block: the actor template class's size.
constexpr int32_t kRewardTemplateWords = kActorTemplateClassBytes / 4;
constexpr int32_t kBallBurstSlots = 10;

// Burst words (from actor word 8). Coin and gem: amount 8, longest flight 9, target 10,
// start 11-13, tracked target 14-16, coin counter selector 17. Clan points and cards:
// amount 8, arrived 9, longest 10, target 11, start 12-14, tracked 15-17, card rarity 18.
// Balls: amount 8 (one kind) or counts 8-17 and ids 18-27 (up to ten kinds), ball id 18
// (one kind), arrived 28, longest 29, target 30, start 31-33, tracked 34-36.

// Spawners: a burst actor linked under actorParent (its objects under objectParent);
// its id, or -1 with nothing written when the copy fails. Callers pass the effects layer
// 37871, attach mode 0, the reward chain's root 2528 and link mode 0.
int32_t SpawnCoinBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t counterSelector,
                       int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnCoinBurstB(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t counterSelector,
                             int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnGemBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t objectParent,
                           int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnBallPrizeBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t ballId,
                                 int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
// Takes its ball ids and counts from block 2553, which the caller fills first.
int32_t tvFx_SpawnBallBurst(float x, float y, float z, int32_t targetObject, int32_t objectParent, int32_t attachMode,
                            int32_t actorParent, int32_t linkMode);
int32_t SpawnClanPointsBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t objectParent,
                             int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnCardBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t rarity,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);

// Piece spawners: the bursts pass themselves as object and actor parent with modes 0.
int32_t tvFx_SpawnCoinPiece(float x, float y, float z, float duration, int32_t amount, int32_t counterSelector,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnGemPiece(int32_t index, float x, float y, float z, float duration, int32_t amount,
                           int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnBallPiece(float x, float y, float z, float duration, int32_t amount, int32_t ballId,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnClanPointPiece(int32_t index, float x, float y, float z, float duration, int32_t amount,
                                 int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
// One piece from one object to another, without a burst (the clan screens).
int32_t tvFx_SpawnClanPointPieceB(int32_t index, int32_t startObject, int32_t targetObject, float duration,
                                  int32_t amount, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                                  int32_t linkMode);
int32_t tvFx_SpawnCardPiece(float x, float y, float z, float duration, int32_t amount, int32_t rarity,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);

// The pieces of an amount: one unit each while fewer than ten are given, then half of
// what remains (at least 1). Nothing for an amount below 1.
void tvFx_SplitAmount(int32_t amount, std::vector<int32_t>& pieces);
// Flight time of piece k of count: timing A (k = 0..count-1, 1.5 s to 3 s) or timing B
// (k = 1..count, just over 1 s to 2.25 s).
float tvFx_FlightTimeA(int32_t k, int32_t count);
float tvFx_FlightTimeB(int32_t k, int32_t count);
// The ten-ball burst's units round-robin from slot 1 (1, 2, ..., 9, 0, 1, ...): each slot
// with a count left gives one unit, its ball id. Counts below 0 read 0. False (and no
// units) when the total passes kBallBurstMaxUnits.
constexpr int64_t kBallBurstMaxUnits = 1 << 20;
bool tvFx_ListBallUnits(const int32_t ids[kBallBurstSlots], const int32_t counts[kBallBurstSlots],
                        std::vector<int32_t>& units);

// Slots of every spawner, burst and piece handler, the template objects' blocks (64
// words: actor record unlinked, idle) and the kinds' own blocks.
const HandlerDecl* RewardBurst_Decls(int32_t* count);
