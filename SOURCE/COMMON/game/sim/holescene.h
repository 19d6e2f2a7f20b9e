#pragma once
#include <cstdint>

inline constexpr int32_t kLoadHoleCollisionSceneId = 423;
// The hole's model object, owner of the collision's placed objects.
inline constexpr int32_t kHoleSceneModelObject = 2626;

// Least form of the bare hole scene for shot tests: the collision of the hole row's model
// and the pin (the grid's pin node, else (0, 0), at the course height there). No sky box,
// lights, model object or driver target yet.
void LoadHoleCollisionScene(int32_t holeId);

// Least form: the index of the first course row whose nine holes hold the hole; -1 when
// none (no tour is consulted yet).
int32_t FindCourseOfHole(int32_t holeId);
