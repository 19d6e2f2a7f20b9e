#pragma once
#include <cstdint>
#include <string>

#include "screens/clan/search.h"

// The clan search filter (2019): the words of its record after those search.h fixes, the
// body of its Search and the division steps.
namespace clanfilter {

enum FilterWord : int32_t {
  kMinimumDivision = 78, kResetFlag = 79, kPlaceChanged = 80, kFieldPressed = 81,
};

// The "Data" members of the filter's Search (first page), typed name escaped.
std::string SearchBody(const clansearch::Filter& filter);
// The clan division one step back (-1) or forward (+1) over 1 .. the enabled count, open
// divisions only (their own Enabled time passed at now); unchanged when none is open.
int32_t StepClanDivision(int32_t division, int32_t step, int32_t now);
// The minimum division one step over 1 .. the Divisions' ordered count.
int32_t StepMinimumDivision(int32_t division, int32_t step);

}  // namespace clanfilter
