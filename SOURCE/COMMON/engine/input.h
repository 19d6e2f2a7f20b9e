#pragma once

// Touch input: touches arrive from the platform in points.
void tvInput_Init();
void tvInput_Update();
// phase 0 began, 1 moved, 2 ended, 3 cancelled; other phases are ignored.
void tvInput_OnTouch(int phase, float x, float y);
void tvInput_ClearTouches();
