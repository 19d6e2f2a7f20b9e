#pragma once

// The course terrain's door into the collision grid: ground casts, the course bounds and
// the hole position. Installed at start-up (and by tests); until then the terrain sees
// no course.
void CourseTerrain_Install();
