#pragma once
#include <cstdint>
#include <optional>

#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"

// The create clan screen (1637) over the new-clan form of its block.
namespace clancreate {

constexpr int32_t kClanRootButton = 22665;  // the clan area's root button, held while Create is out
constexpr int32_t kCreateButton = 22833;
constexpr int32_t kNoGemsBox = 2044;

// Steps a value within 1..last (last below 1 counts as 1): down from 1 or below gives
// last, up from last or above gives 1.
int32_t StepCyclic(int32_t value, int32_t step, int32_t last);
// Settings 52 as whole gems; 0 when not a positive number.
int32_t ClanPrice();
// Create's request from the form: a location with its row's region, or a region. None
// (with a log line) for another place kind or a location outside its table.
std::optional<ClanSettingsRequest> CreateRequest(const NewClanForm& form);

}  // namespace clancreate
