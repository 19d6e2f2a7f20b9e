/*
 * Provides the render cache's entry points as empty functions; calling them changes nothing.
 */
#include "gui/rcache.h"

void tvRCache_Init() {}
void tvRCache_ReleaseAll() {}
