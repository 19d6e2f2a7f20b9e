/*
 * Keeps the process's one flight record and its outcome flags, and fills the record's physics
 * parameters with their defaults. A stored flag lets the filling run once, so values loaded over
 * the defaults later survive repeated calls. The reset zeroes both records and clears the flag
 * together, which lets the next call fill them again.
 */
#include "game/sim/shotphysics.h"

#include "engine/handler.h"
#include "game/data/rootstate.h"

ShotPhysics tvShotPhysics;
ShotOutcomeFlags tvShotOutcome;

namespace {
bool g_shotPhysicsStored = false;
}  // namespace

void InitShotPhysics() {
  HandlerScope scope(kInitShotPhysicsId);
  if (g_shotPhysicsStored) return;
  g_shotPhysicsStored = true;
  // The root state's start step stores the world scale just before.
  const float k = tvSceneWords.worldScaleK;
  ShotPhysics& p = tvShotPhysics;
  p = {};
  p.gravity = 9.81f;
  p.drag = 0.003f, p.lift = 0.005f, p.windFactor = 0.25f;
  p.rollFriction = 1.0f, p.rollFrictionSpeed = 0.2f;
  // Lengths scaled by k are fixed at the scale read here, so the world scale has to be stored
  // before the first call.
  p.ballRadius = 0.03f * k, p.cupDepth = 0.15f, p.bounceThreshold = 2.0f * k, p.contactOffset = 0.01f * k;
  p.spinScale = 200.0f;
  p.bounceHeight = 0.4f, p.bounceLength = 0.7f, p.spinFrictionSpeed = 5000.0f, p.spinForce = 0.01f;
  p.spinMultiBounce = 0.75f, p.spinSpeedBounce = 0.01f;
  p.rimPush = 0.05f, p.rimSpeedGain = 0.001f;
  p.apex = -99999.0f;
  p.windMultiplier = 1.0f, p.effect3Factor = 1.0f;
  // Frame 0 is a valid index, so -1 marks an event that has not happened.
  p.rimExitFrame = p.rimRollFrame = p.waterFrame = -1;
  p.sideSpinScale = 150.0f, p.sideSpinSpeedBounce = 0.01f, p.sideSpinMultiBounce = 0.75f;
  const float objects[5] = {0.8f, 1.0f, 0.2f, 0.6f, 1.0f};
  for (int32_t i = 0; i < 5; ++i) p.objectValues[i] = objects[i];
  p.flagstickFrame = -1;
}

void tvShotPhysics_Reset() {
  tvShotPhysics = {};
  tvShotOutcome = {};
  g_shotPhysicsStored = false;
}
