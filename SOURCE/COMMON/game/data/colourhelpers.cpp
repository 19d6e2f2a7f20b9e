/*
 * Maps an item rarity to its prototype element; the three getters share one formula and differ by
 * look.
 */
#include "game/data/colourhelpers.h"

#include "engine/handler.h"

namespace {

constexpr int32_t kRarityPlainPrototype = 151;  // look A of the plain rarity; B and C follow

int32_t RarityPrototype(int32_t rarity, int32_t look) {
  // Rarity 4 gives row 3, so look B is 151 + 3 * 3 + 1 = 161; rarity 9 gives row 0.
  int32_t row = rarity >= 2 && rarity <= 5 ? rarity - 1 : 0;
  return kRarityPlainPrototype + 3 * row + look;
}

}  // namespace

int32_t GetRarityPrototypeA(int32_t rarity) {
  HandlerScope scope(kGetRarityPrototypeAId);
  return RarityPrototype(rarity, 0);
}

int32_t GetRarityPrototypeB(int32_t rarity) {
  HandlerScope scope(kGetRarityPrototypeBId);
  return RarityPrototype(rarity, 1);
}

int32_t GetRarityPrototypeC(int32_t rarity) {
  HandlerScope scope(kGetRarityPrototypeCId);
  return RarityPrototype(rarity, 2);
}
