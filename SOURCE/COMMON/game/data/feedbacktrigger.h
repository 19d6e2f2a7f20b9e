#pragma once
#include <cstdint>

// What led to the customer feedback pop-up (2001): its openers write it, its analytics read it.
extern int32_t tvFeedbackTriggerType;
