#pragma once

// After every GUI load: per-frame list, visual and touch flags, type lists.
void tvGui_AfterLoad();
// Releases the dynamic meshes' graphics buffers before a GUI reload.
void tvGui_ReleaseMeshBuffers();
// Clears the touch state of every touch area.
void tvGui_ClearTouchState();
