#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The rewards section of the gift hub (1371): everything the server holds for the user to
// collect (the social reward, bundles, chests, league prizes, rewards), each row with its
// collect button. The page writes the section's top y (float bits) into word 10 and the
// refresh flag into word 11 of 1371's block and calls it by id; the section keeps its
// bottom y (float) in word 0.
constexpr int32_t kRewardsSection = 1371;
constexpr int32_t kRewardsBottomWord = 0, kRewardsTopWord = 10, kRewardsRefreshWord = 11;

// Anything waiting in the section: a bundle, a chest, an uncollected league prize of an
// ended interval, an uncollected reward or the social reward flag.
bool RewardsWaiting();

void RewardsSection_Decls(std::vector<HandlerDecl>& out);
