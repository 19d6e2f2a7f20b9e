#pragma once
#include <cstdint>

#include "render/gl.h"

// The draw commit: the render state's program through its ShaderKey, then only the state
// and uniforms that differ from what was applied (and from what the program last had)
// are flagged and handed to tvGL_ApplyState before the draw. Main thread only.

// What each program last received.
struct ProgramUniforms {
  float material[24];
  float model[16], projection[16], view[16];
  float highlight[4], rangeCol[4], mulCol[4];
  float effects[8][8];
  float lightMaterial[44];
  float material2[40];
  float materialValues[kGlMaterialFloats];  // in flush order
  float sceneValues[kGlSceneFloats];
  LightBlock lights;
  int32_t viewCounter, lightVersion, frameCounter, frameCounter2;
};
extern ProgramUniforms tvProgramUniforms[kGlPrograms];

// The draw itself, run once the state is applied (the mesh drawing installs its own).
using DrawIssueFn = void (*)(void* user);
void tvRender_SetDrawIssue(DrawIssueFn fn, void* user);
// The installed draw, so that a caller can put it back after its own.
void tvRender_GetDrawIssue(DrawIssueFn* fn, void** user);

// apply = 0 only selects the program (for the render slot); 1 also applies and draws.
void tvRender_CommitDraw(int32_t apply);
// Applies the flagged groups and issues the draw.
void tvRender_CommitState();
// Every program's record differs from any value: the next use uploads everything.
void tvRender_InvalidateProgramCaches();
// Clears every dirty flag of the applied state.
void tvRender_ClearDirty();
