#pragma once
#include <cstdint>

// The flight simulation's record: the shot geometry, the flight summary, the flight record
// and the physics parameters. One record lives for the whole process: InitShotPhysics
// stores the defaults the first time it runs, the global values then set the spin scale,
// the per-shot values are reloaded before each shot (LoadSurfacePhysics) and every
// SimulateBallFlight rewrites the geometry, the summary and the record.

inline constexpr int32_t kFlightMaxFrames = 2048;
inline constexpr int32_t kFlightBounceSlots = 32;

// One engine step of a flight; 34 words.
struct FlightFrame {
  float start[3];  // position at the start of the step
  float end[3];    // position at the end of the step
  float velocity[3];  // at the start of the step
  int32_t surface;    // SurfaceTypes id under the ball; 11 marks out of bounds on the last frame
  float height;       // above the ground below the ball
  float pathLength;   // travelled since launch
  float speed;        // length of velocity
  float spin;         // at the start of the step
  int32_t state;      // BallState at the start of the step
  float rimOffset;    // ball centre from the pin axis while rolling round the rim
  float carriedNormal[3];  // contact normal carried from the last ground step
  float spinAfter;         // after this step's rolling friction
  float contactPoint[3];
  float contactNormal[3];
  float rollDecel;
  float rollSpeed;  // after friction
  int32_t triangle;
  int32_t contactFlags;  // FlightContact bits
  float airHeight;       // above the ground, air steps only
  float effectiveVelocity[3];  // an air step's whole displacement / dt
};
static_assert(sizeof(FlightFrame) == 34 * 4);

enum BallState : int32_t {
  kBallStopped = 0,
  kBallInAir = 1,
  kBallRolling = 2,
  kBallAboveCup = 3,
  kBallOnRim = 4,
  kBallDropping = 5,
  kBallInCup = 6,
  kBallInWater = 7,
};

// FlightFrame::contactFlags.
enum FlightContact : int32_t {
  kContactCourseInAir = 1,
  kContactGroundRolling = 2,
  kContactObject = 4,  // a collision object or the flagstick
  kContactSnapped = 8,
};

// ShotKind bits: what a simulation is for.
enum ShotKindBits : int32_t {
  kShotWind = 0x01,
  kShotSideFadeA = 0x02,
  kShotSideFadeB = 0x04,
  kShotPreview = 0x08,  // stop once the bounce count reaches the preview limit
  kShotCup = 0x10,      // play cup and pin; ground class mask 1 instead of 3
  kShotFlagstick = 0x40,
};
inline constexpr int32_t kShotReal = 0x33, kShotRealValidated = 0x73;
// '3' or 's': sets the once-only flag and records the outcome flags.
inline bool tvShot_IsReal(int32_t kind) { return (kind | kShotFlagstick) == kShotRealValidated; }

// Set to 1 by a real shot; the last three words belong to the match code.
struct ShotOutcomeFlags {
  int32_t enteredCup;
  int32_t longPuttHoled;  // from at least Global value 40
  int32_t endedOnWater;   // last frame on surface 10
  int32_t endedOnBunker;  // last frame on surface 9
  int32_t holedNotPutter;
  int32_t match[3];
};
extern ShotOutcomeFlags tvShotOutcome;

struct ShotPhysics {
  // Shot geometry, written at the start of every simulation.
  float target[3];
  float delta[3];      // target - ball
  float direction[3];  // delta normalised
  float distance;
  float flatDistance;
  float rise;       // target z - ball z
  float spinAngle;  // degrees
  float gravity;

  // Flight summary; -1 marks an event that did not happen.
  int32_t descentFrame;  // counted from 1; 0 when never
  float descentTime;
  int32_t firstContactFrame;  // counted from 1; 0 when none
  float firstContactTime;
  float firstLanding[3];
  float landingMiss;
  int32_t holedFrame;
  int32_t cupBottomFrame;
  int32_t bounceCount;  // entries used in bounceList; starts at 1
  int32_t bounceList[kFlightBounceSlots];

  // Flight record.
  FlightFrame frames[kFlightMaxFrames];
  int32_t frameCount;
  float duration;  // (frameCount - 1) x dt

  // Physics parameters.
  float drag, lift;  // used divided by the world scale
  float windFactor;
  float rollFriction, rollFrictionSpeed;
  float ballRadius, cupDepth, bounceThreshold, contactOffset;
  float spinScale;  // launch speed x spin into the spin value; Global value 5
  float bounceHeight, bounceLength, spinFrictionSpeed, spinForce, spinMultiBounce, spinSpeedBounce;
  float rimPush, rimSpeedGain;
  float needleSpeedFactor, arcWidthFactor;  // lie surface ModNeedleSpeed, ModArcWidth
  int32_t previewBounceLimit;               // ceil(club pathBounceLength + 1)
  float apex;
  float windMultiplier, effect3Factor;
  float pathBounceLength, maxSpin, minSpin, loftAngle;  // the club's; loft in degrees
  int32_t waterSkips;
  int32_t rimExitFrame, rimRollFrame, waterFrame;  // -1: not happened
  float sideSpinScale, sideSpinSpeedBounce, sideSpinMultiBounce;
  // Settings 21, 22, 18, 19, 20: unused, object restitution, drag-object slow-down low and
  // high, drag-object scatter.
  float objectValues[5];
  int32_t cupTouched, flagstickFrame;
  float flagstickImpulse[3];
  float flagstickPoint[3];
  float sideFadeVelocity[3];
  float wind[3];  // wind direction x wind multiplier
  float addVelocity[3];
  float sideFadeAcceleration[3];
  int32_t objectContact;  // 1 when the flight ended on an object, out of bounds or lost
  float finalDistance;
  float finalFlatDistance;
};
extern ShotPhysics tvShotPhysics;

constexpr int32_t kInitShotPhysicsId = 463;

// Stores the defaults on its first run; later runs (a GUI reload's start step) keep the
// record, so the spin scale of the global values stays.
void InitShotPhysics();
// Zeroes the record; the next InitShotPhysics stores the defaults again.
void tvShotPhysics_Reset();
