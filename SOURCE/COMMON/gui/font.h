#pragma once

// Font descriptions and the font engine.
void tvFont_InitEngine();
void tvFont_FreeAll();
void tvFont_LoadAll();
void tvFont_ClearPartnerSwitch();
