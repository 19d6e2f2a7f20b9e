#include "gui/obj.h"

void tvObj_CreateTreePool() {}
void tvObj_TreeTick() {}
void tvObj_FreeAllInstances() {}
void tvObj_ResetEmitters() {}
void tvObj_ClearTouched(int32_t) {}
void tvObj_FreeLoadedBuffers() {}
void tvGui_ResetForGameStart() {}
