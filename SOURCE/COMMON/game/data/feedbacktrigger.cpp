/*
 * Defines the one shared trigger number, which starts at 0.
 */
#include "game/data/feedbacktrigger.h"

int32_t tvFeedbackTriggerType = 0;
