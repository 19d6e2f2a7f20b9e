// The won boxes' row (1121): four slots, their unlock countdowns, arrivals and taps.
#include "screens/home/home.h"

#include <bit>

namespace {
void WonBoxStateDefaults(int32_t* b) {
  b[0] = -1;
  b[2] = std::bit_cast<int32_t>(4.0f);
  b[5] = std::bit_cast<int32_t>(1.0f);
  b[26] = std::bit_cast<int32_t>(5.0f);
}
}  // namespace

void UpdateWonBoxRow(int32_t, int32_t) {}

void WonBoxes_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kWonBoxStateId, nullptr, nullptr, static_cast<uint32_t>(kWonBoxStateWords) * 4u, WonBoxStateDefaults});
}
