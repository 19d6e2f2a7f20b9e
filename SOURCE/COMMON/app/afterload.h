#pragma once

// After every GUI load: touch areas untouched, the per-frame list, the root visible and
// the shown bytes carried down from it, the course terrain detail dropped.
void tvGui_AfterLoad();
// The ids whose handlers run every frame: flag bit 0x02 set and 0x01 clear, in id order.
void tvGui_BuildPerFrameList();
// Clears the touch state of every touch area (also when the system cancels touches).
void tvGui_ClearTouchState();
