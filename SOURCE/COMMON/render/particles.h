#pragma once
#include <cstdint>

struct GuiObject;
struct MeshBuffer;

// Particle quads: each emitter's live particles become camera-facing (or attached,
// flat, heading-turned) quads in the particle system's shared quad array, uploaded
// through the emitter's own mesh buffer and drawn by the draw dispatch. Main thread,
// inside the view pass (the camera-facing matrices are the view's being drawn).

// Quad vertex format: position, packed colour, texture coordinates 1; 24 bytes.
constexpr int32_t kParticleVertexFormat = 0x111;
constexpr int32_t kParticleVertexBytes = 24;

// The mesh buffer inside a type-10 record (no type check).
MeshBuffer* tvEmitter_MeshBuffer(GuiObject* record);

// Builds the quads of the emitter's particles, oldest first, into the shared quad array
// and the quad texture array, points the emitter's mesh buffer at them and uploads it.
// The quad count; 0 for an emitter without a definition or particles.
int32_t tvEmitter_BuildQuads(int32_t emitter);

// Binds texture unit 0 to a GUI texture-list entry (or a dynamic texture id): the
// default blank texture for a negative index or one outside the list, the override's
// fixed texture while it is on.
void tvParticle_SetTexture(int32_t textureIndex);

// Marks the textures an emitter's particles cycle through as used (the residency pass):
// its definition's texture name and the frames after it up to "looptex" or "randomtex"
// (at least one, at most 64, inside the list).
void tvParticle_MarkTextures(int32_t emitter);

// The texture index of a definition's texture name plus a texture frame: -1 (drawn
// untextured) when the name is unknown or the sum leaves the texture list.
int32_t tvParticle_TextureIndex(int32_t textureName, float frame);
