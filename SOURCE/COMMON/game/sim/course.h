#pragma once

// Course collision of the loaded hole.
void Course_FreeCollision();
