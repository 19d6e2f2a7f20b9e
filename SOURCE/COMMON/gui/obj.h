#pragma once
#include <cstdint>

// Object tree operations.
void tvObj_CreateTreePool();
void tvObj_TreeTick();
void tvObj_FreeAllInstances();
void tvObj_ResetEmitters();
// Clears the touched and pressed words of the object the hit test marked.
void tvObj_ClearTouched(int32_t id);
// Frees what loaded objects own (dynamic mesh buffers, text copies) before a full reset.
void tvObj_FreeLoadedBuffers();
// Start-of-game resets of emitters, touch areas and model instances.
void tvGui_ResetForGameStart();
