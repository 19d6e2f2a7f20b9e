#include "engine/input.h"

void tvInput_Init() {}
void tvInput_Update() {}
void tvInput_OnTouch(int, float, float) {}
void tvInput_ClearTouches() {}
