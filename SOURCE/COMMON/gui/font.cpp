#include "gui/font.h"

void tvFont_InitEngine() {}
void tvFont_FreeAll() {}
void tvFont_LoadAll() {}
void tvFont_ClearPartnerSwitch() {}
