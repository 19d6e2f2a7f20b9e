#pragma once
#include <cstdint>

// Setters of model objects (type 16) that reach their node instances.

// The model index (-1 .. model count - 1, else 35): the old model's nodes go, the new
// model's come.
void tvObj_SetModel(int32_t id, int32_t model);
// A material object id for one of the eight override slots of a live node instance (a
// slot outside 0..7 does nothing); byte 101 tells whether any node of the tree has one.
void tvObj_SetNodeMaterial(int32_t id, int32_t node, int32_t slot, int32_t material);
// The node's local matrix: turned about Z, Y, then X (degrees), rows scaled, translated.
void tvObj_SetNodeTransform(int32_t id, int32_t node, float rx, float ry, float rz, float sx, float sy, float sz,
                            float tx, float ty, float tz);
