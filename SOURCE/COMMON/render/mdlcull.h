#pragma once
// Model drawing helpers: frustum tests against the current view and the level-of-detail
// choice of a mesh node. Main thread, inside the draw of the views.

#include <cstdint>

struct MeshFile;

// 0 when a sphere of the radius around the world point is inside the current view's
// frustum, else the number (1 to 6) of the first plane that rejects it. The point goes
// through the render state's view matrix; no current view rejects nothing.
int32_t tvModel_PointInFrustum(float x, float y, float z, float radius);
// As above for a sphere (x, y, z, radius) placed by a row-major matrix: the radius grows by
// the matrix's largest axis length.
int32_t tvModel_SphereInFrustum(const float sphere[4], const float matrix[16]);
// The mesh drawn for a node at the distance from the camera: with levels of detail on, a
// forced level 1 is the full mesh and 2-4 levels 1-3 when they exist; otherwise (or when
// the forced level is missing) beyond 1,200, 400 and 100 the coarsest level that exists
// at or below the band, else the full mesh. Comparisons are strict.
const MeshFile* tvModel_ChooseLevel(const MeshFile* mesh, float distance);
