#include "engine/loader.h"

void tvLoader_Start() {}
void tvLoader_Poll() {}
void tvLoader_Flush() {}
void tvLoader_ClearRequests() {}
