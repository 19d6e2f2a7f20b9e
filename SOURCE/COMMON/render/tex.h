#pragma once
#include <cstdint>

// The texture table: texture slots, loading, eviction and refresh.

void tvTex_Refresh();
void tvTex_Reload();
void tvTex_ReloadAll();
void tvTex_RequestRefresh(int32_t frames);
void tvTex_EvictUnflagged();
void tvTex_EvictFlagged();
void tvTex_PurgeSpare();
void tvTex_ClearFrameCounters();
void tvTex_ClearKeptList();

