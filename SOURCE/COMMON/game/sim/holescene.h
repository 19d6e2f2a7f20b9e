#pragma once
#include <cstdint>

inline constexpr int32_t kLoadHoleCollisionSceneId = 423, kFindCourseOfHoleId = 434;
// The hole's model object, owner of the collision's placed objects.
inline constexpr int32_t kHoleSceneModelObject = 2626;

// The bare hole scene for shot tests, without the match's decorations: the sky box (not
// while the shot-replay test runs), the hole model in 2626 with its collision, collision
// nodes and "holetop" hidden, the hole's lights (ambient into 2604 only), pin 0 and the
// row's driver target ("DriverTarget", else the pin x 0.8 dropped onto the course). Sets
// the current hole and its course. The models are requested here (keep 1); a previous
// hole's are not released, its callers do that.
void LoadHoleCollisionScene(int32_t holeId);

// The Course row whose nine holes hold the hole: first among the six courses of the
// match's tour (when the tour is a row from 1 up), else the first row of the whole table;
// -1 when none.
int32_t FindCourseOfHole(int32_t holeId);
