#include "gui/particle.h"

void tvParticle_Init() {}
void tvParticle_ResetPool() {}
