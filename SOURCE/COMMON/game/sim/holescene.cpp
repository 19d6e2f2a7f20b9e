#include "game/sim/holescene.h"

#include <algorithm>
#include <cstdio>

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/courseload.h"

void LoadHoleCollisionScene(int32_t holeId) {
  HandlerScope scope(kLoadHoleCollisionSceneId);
  const HoleRow* hole = holeId < tvGameData.holes.count ? tvGameData.holes.Get(holeId) : nullptr;
  if (!hole) {
    tvLog_Printf("hole %i: no such row", holeId);
    return;
  }
  tvMatch.holeId = holeId;
  // Table paths name build files below "files/".
  const char* path = tvStr_Text(&hole->libraryPath);
  char joined[kFileNameMax + 1], name[kFileNameMax + 1];
  int written = snprintf(joined, sizeof joined, "files/%s", path ? path : "");
  const bool fits = written >= 0 && static_cast<size_t>(written) < sizeof joined &&
                    tvXFile_NormaliseName(name, sizeof name, joined);
  const int32_t fileIndex = fits ? tvXFile_FindIndex(name) : -1;
  if (fileIndex < 0) tvLog_Printf("hole %i: model %s not in the build", holeId, path ? path : "");
  Course_LoadCollision(fileIndex, kHoleSceneModelObject);
  const CollisionGrid& g = tvCollisionGrid;
  float z = 0;
  if (CollideSegmentWithCourse(g.pinX, g.pinY, 1000.0f, g.pinX, g.pinY, -1000.0f, 255)) z = CollisionHit.pz;
  float* pin = tvPinTarget.geometry.point;
  pin[0] = g.pinX, pin[1] = g.pinY, pin[2] = z;
}

int32_t FindCourseOfHole(int32_t holeId) {
  const GameTable<CourseRow>& courses = tvGameData.courses;
  const int32_t n = std::min(courses.count, static_cast<int32_t>(courses.rows.size()));
  for (int32_t c = 0; c < n; ++c)
    for (int32_t h : courses.rows[static_cast<size_t>(c)].holes)
      if (h == holeId) return c;
  return -1;
}
