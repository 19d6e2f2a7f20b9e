#pragma once
#include <cstdint>

// The shot physics parameters that the flight simulation reads. The record lives for the
// whole process: InitShotPhysics stores the defaults the first time it runs, the global
// values then set the spin scale, and the per-shot values are reloaded before each shot.
struct ShotPhysics {
  float gravity;
  float drag, lift;  // used divided by the world scale
  float windFactor;
  float rollFriction, rollFrictionSpeed;
  float ballRadius, cupDepth, bounceThreshold, contactOffset;
  float spinScale;  // launch speed x spin into the spin value; Global value 5
  float bounceHeight, bounceLength, spinFrictionSpeed, spinForce, spinMultiBounce, spinSpeedBounce;
  float rimPush, rimSpeedGain;
  float apex;
  float windMultiplier, effect3Factor;
  float pathBounceLength, maxSpin, minSpin, loftAngle;  // the club's; loft in degrees
  int32_t waterSkips;
  int32_t rimExitFrame, rimRollFrame, waterFrame;  // -1: not happened
  float sideSpinScale, sideSpinSpeedBounce, sideSpinMultiBounce;
  float objectValues[5];
  int32_t cupTouched, flagstickFrame;
};
extern ShotPhysics tvShotPhysics;

// Stores the defaults on its first run; later runs (a GUI reload's start step) keep the
// record, so the spin scale of the global values stays.
void InitShotPhysics();
// Zeroes the record; the next InitShotPhysics stores the defaults again.
void tvShotPhysics_Reset();
