#pragma once
#include <cstdint>

// 1 when a rewarded video may be offered now (the server allows videos, today's cap is
// not reached and an enabled ad source has one ready), else 0.
int32_t CanShowRewardedVideo();
