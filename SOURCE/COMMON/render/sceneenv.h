#pragma once
#include <cstdint>

// The hole's environment values that drawing reads: written by the hole scene set-up,
// reset with it. The snow block is tvSnowSettings (render/snow.h).
struct SunFogRecord {
  int32_t on;          // the fog takes the sun colour toward the sun
  uint32_t fogColour;  // 0xAARRGGBB
  uint32_t sunColour;
};

struct SceneEnvironment {
  float skyHeading;              // degrees
  float goldenShot[2];           // (1, 2) in a golden-shot event, else (0, 0)
  int32_t goldenShotWords[2];    // cleared by every set-up
  int32_t goldenShotViews[2];    // the views the golden-shot targets feed; -1 none
  // The last "floor" node's parent's parent and parent (node instances, -1 none): node
  // emitters under them stay where they were placed.
  int32_t floorGrandparent, floorParent;
  SunFogRecord sunFog;
  float windSway;  // foliage sway per unit of wind (the hole view keeps it; 0 without wind)
};

SceneEnvironment& tvSceneEnv();
void tvSceneEnv_Reset();
