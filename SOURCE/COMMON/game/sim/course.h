#pragma once

// Course collision of the loaded hole: empties the collision grid (every array, the mesh
// and object tables, the size, counts and statistics). Queries on it then report no hit.
void Course_FreeCollision();
// When a match ends.
void Course_ReleaseCollision();
