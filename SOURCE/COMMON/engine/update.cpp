#include "engine/update.h"

void tvUpdate_Start() {}
void tvUpdate_Abort() {}
