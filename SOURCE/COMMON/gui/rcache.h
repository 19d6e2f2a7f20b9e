#pragma once

// Render cache of GUI draw commands.
void tvRCache_Init();
void tvRCache_ReleaseAll();
