#include "gui/web.h"

void tvWeb_InitTable() {}
void tvWeb_UpdateAll() {}
void tvWeb_PlaceLikeButton() {}
void tvWeb_CloseAll() {}
