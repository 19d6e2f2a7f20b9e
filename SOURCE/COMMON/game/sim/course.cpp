#include "game/sim/course.h"

void Course_FreeCollision() {}
