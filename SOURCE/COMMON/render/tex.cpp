#include "render/tex.h"

void tvTex_Refresh() {}
void tvTex_Reload() {}
void tvTex_ReloadAll() {}
void tvTex_RequestRefresh(int32_t) {}
void tvTex_EvictUnflagged() {}
void tvTex_EvictFlagged() {}
void tvTex_PurgeSpare() {}
void tvTex_ClearFrameCounters() {}
void tvTex_ClearKeptList() {}
