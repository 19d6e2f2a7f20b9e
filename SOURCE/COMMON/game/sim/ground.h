#pragma once
#include <cstdint>

// The course height under a point: out = (x, y, ground z + offset) where the vertical
// segment through the point meets the course, else (x, y, z), and then CollisionHit names
// no triangle and no surface, only the point (x, y, z).
void DropPointToGround(float out[3], float x, float y, float z, float offset);
