#pragma once
#include <cstdint>

// Click sounds: controllers in a button's subtree that play a sound of the bank on the
// owner's update pass when its pressed word rises (and 2452 also on a click).

struct ClickSoundParams {
  const char* pressSound;   // played when pressed rises; null: none
  float volume;
  float pitch;
  const char* clickSound;   // played when the clicked word is 1; null: none
};

// The handler of ids 2448..2453, with their parameters (2448 runs 2449's).
void tvClickSound_Run(int32_t id, const void* params);
const ClickSoundParams* tvClickSound_Params(int32_t id);  // null outside 2448..2453
