// The screen after a match and its social prompts (slot 1713).
#include "screens/home/home.h"

int32_t ChooseScreenAfterMatch() { return kHomeScreenId; }
