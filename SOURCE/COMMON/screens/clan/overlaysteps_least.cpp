// Least form of the overlay's shared steps until the entrance's rows land beside it: every
// id gives a row without effect. Goes when entrance.cpp defines OverlayStep.
#include "screens/clan/overlaysteps.h"

const cltimeline::Step& OverlayStep(int32_t id) {
  static const cltimeline::Step kNoOverlayStep{};
  (void)id;
  return kNoOverlayStep;
}
