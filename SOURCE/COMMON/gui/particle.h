#pragma once

// Particle system.
void tvParticle_Init();
void tvParticle_ResetPool();
