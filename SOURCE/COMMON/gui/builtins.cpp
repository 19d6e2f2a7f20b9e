#include "gui/builtins.h"

void tvSys_CloseScriptFiles() {}
void tvPool_FreeAll() {}
void tvBlk_FreeAll() {}
