#pragma once
#include <cstdint>

// Colour prototypes of item rarities: image elements 151-165 hold three looks (A, B, C)
// per rarity, the plain look first, then rarities 2 to 5.

constexpr int32_t kGetRarityPrototypeBId = 696, kGetRarityPrototypeCId = 697, kGetRarityPrototypeAId = 698;

// The prototype element of the look for a rarity; rarities outside 2..5 get the plain look.
int32_t GetRarityPrototypeA(int32_t rarity);
int32_t GetRarityPrototypeB(int32_t rarity);
int32_t GetRarityPrototypeC(int32_t rarity);
