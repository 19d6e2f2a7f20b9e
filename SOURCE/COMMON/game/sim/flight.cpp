/*
 * Simulates one golf shot frame by frame and leaves the result in tvShotPhysics.
 * SimulateBallFlight looks up the club, solves a launch speed, then repeats: record the frame's
 * start, run the step for the ball's state, test flagstick and objects, carry the end over as the
 * next start. The step functions share one Flight and hand control to each other through its
 * state. Surface values and CollisionHit are shared globals that later calls overwrite, so they
 * have to be loaded before use and copied before the next cast. At the end the summary is derived
 * from the last frame and, if asked for, a text record is built.
 */
#include "game/sim/flight.h"

#include <cstring>
#include <span>

#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/contacts.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "gui/calc.h"

// The server replays validated shots through these same steps, so every constant and the
// order of every f32 operation below is part of the contract: products are rounded before
// they are added (the library builds with -ffp-contract=off), vector sums go through the
// tvCalc_ helpers, and nothing reads a clock or a random source.

FlightState tvFlightState;
// SolveLaunchSpeed leaves its step count here, and the side fade reads trialSteps as the predicted
// flight length, so the solver has to run first.
LaunchSolverState tvLaunchSolver;
FlightPlayback tvFlightPlayback;
int32_t tvGolfGameState = 0;

namespace {

constexpr float kDegToRadF = 0.017453292f;
constexpr float kGravity = 9.81f;
// Tested on the end of an air step, and at the frame start for the other states.
constexpr float kLostBelowZ = -50.0f;
// Stand-ins when the given club data row names a club outside the Club table.
constexpr int32_t kFallbackClubDataRow = 561, kFallbackClub = 57;
constexpr int32_t kCupEntrySwitchId = 257, kLongPuttId = 40;
constexpr uint32_t kSaveWorkBytes = 1048576;
// Leaves 4096 bytes of the 1048576-byte work block. A frame that starts at the limit still writes
// up to three pieces, each formatted in a 512-byte line.
constexpr int32_t kSaveFrameLinesUpTo = 0xFF000;
// A trial trajectory or roll that has not ended by then never will (no step time, or zero
// drag or friction from damaged parameters); a real one ends within a few thousand steps.
constexpr int32_t kMaxTrialSteps = 1 << 16;

float StepTime() { return tvSettings.frameTime; }
float WorldScale() { return tvSceneWords.worldScaleK; }

// Falls back to the origin when there is no current player record, so callers need no null test.
const float* PlayerPosition() {
  static const float kOrigin[3] = {0, 0, 0};
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  return p ? p->position : kOrigin;
}

// Rounds up by way of the floor: 2.3 gives -floor(-2.3) = 3.
int32_t Ceil(float a) { return tvCalc_Truncate(-tvCalc_Floor(-a)); }

// The club type in bag slot 0 is the putter's.
bool IsPutterType(int32_t clubType) {
  const std::vector<int32_t>& slots = tvGameData.enabledClubTypesBySlot;
  // With an empty table no club counts as the putter, and the shot is solved as an air shot.
  return !slots.empty() && slots[0] == clubType;
}

Vec3 Add(const Vec3& a, const Vec3& b) {
  Vec3 r;
  tvCalc_VecAdd(&r, a.x, a.y, a.z, b.x, b.y, b.z);
  return r;
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
  Vec3 r;
  tvCalc_VecSub(&r, a.x, a.y, a.z, b.x, b.y, b.z);
  return r;
}
Vec3 Scale(const Vec3& a, float s) {
  Vec3 r;
  tvCalc_VecScale(&r, a.x, a.y, a.z, s);
  return r;
}
float Dot(const Vec3& a, const Vec3& b) { return tvCalc_VecDot(a.x, a.y, a.z, b.x, b.y, b.z); }
float Length(const Vec3& a) { return tvCalc_VecLength(a.x, a.y, a.z); }
Vec3 Normalise(const Vec3& a) {
  Vec3 r;
  tvCalc_VecNormalise(&r, a.x, a.y, a.z);
  return r;
}
Vec3 Load(const float* p) { return {p[0], p[1], p[2]}; }
void Store(float* out, const Vec3& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Inputs of a shot as the flight uses them, kept for the saved text.
struct ShotArgs {
  float target[3], ball[3];
  int32_t surface;
  float spinAngle, userSpin;
  int32_t ballId, clubDataRow, kind;
  float wind[3];
  float sideSpin;
};

struct Flight {
  ShotArgs args;
  // Differs from args.clubDataRow after a fallback: the saved text keeps the row that was asked
  // for.
  int32_t physicsRow;  // the club data row the physics use (after the fallback)
  int32_t clubType;
  bool putt, real, cupPlayed, lost;
  int32_t cupEntrySwitch;
  int32_t groundMask;
  float dt, k, r;
  float launch[3];  // the solver's speed and corrections
  Vec3 u;          // horizontal launch direction
  Vec3 pin;
  float cupRadius;
  // Height of the ground 0.04 along x and y from the pin over the average of four samples. Users
  // divide by 0.04 to get a slope.
  float slopeX, slopeY;

  // Start and end of the current step, and the velocity. A step writes p1, and the loop copies it
  // to p0 once all contacts have had their say.
  Vec3 p0, p1, v;
  // The side velocity stays apart from v until a course contact merges the two. addVelocity is a
  // distance per step, not per second.
  Vec3 sideVelocity, sideAcceleration, addVelocity, wind;
  Vec3 carriedNormal;
  Vec3 rimNormal;
  float spin, sideSpin;
  int32_t state, surface;
  // Degrees around the pin with 0 along +y, speed along the rim (positive as the angle grows), and
  // horizontal distance of the ball's centre from the pin.
  float rimAngle, rimSpeed, rimOffset;
  int32_t rimGrace, cupBottomCount;
  int32_t frameNumber;
  float pathLength;
};

// The cup wall keeps the ball inside the cup radius, taking half the speed into it back.
void CupWall(Flight& f) {
  const ShotPhysics& p = tvShotPhysics;
  Vec3 nn;
  // The normalise call returns the length it divided by, here the horizontal distance from the
  // pin.
  const float distance = tvCalc_VecNormalise(&nn, f.p1.x - f.pin.x, f.p1.y - f.pin.y, 0.0f);
  const Vec3 n = {nn.x, nn.y, nn.z};
  if (distance > f.cupRadius - f.r) {
    const float d = Dot(f.v, n);
    // The part along the wall keeps 95 percent, the part into it is turned round and halved. With
    // n = (1, 0, 0) and v = (2, 1, 0) the result is (-1, 0.95, 0).
    f.v = Add(Scale(Sub(f.v, Scale(n, d)), 0.95f), Scale(Scale(n, d), -0.5f));
    // The extra 0.0001 puts the ball just inside the limit, so that rounding doesn't make the next
    // step find it in the wall again.
    const float keep = (f.cupRadius - f.r) - 0.0001f;
    f.p1.x = f.pin.x + n.x * keep;
    f.p1.y = f.pin.y + n.y * keep;
  }
  (void)p;
}

// Cup entry from the air; true when the ball went in.
bool CupEntry(Flight& f, const Vec3& d) {
  ShotPhysics& p = tvShotPhysics;
  const float e = tvCalc_VecLength(f.p1.x - f.pin.x, f.p1.y - f.pin.y, 0.0f);
  if (!(e < f.cupRadius + 0.5f && f.p1.z - f.pin.z < 0.0f)) return false;
  // For a falling ball, the share of the step that lies below the pin's height. Ending 0.2 below
  // it with d.z = -0.5 gives 0.4, so q is the end moved back by 0.4 of the step: where the ball
  // crossed the cup's mouth.
  const float t = (f.pin.z - f.p1.z) / -d.z;
  const float qx = f.p1.x - t * d.x, qy = f.p1.y - t * d.y;
  if (!(tvCalc_VecLength(qx - f.pin.x, qy - f.pin.y, 0.0f) < f.cupRadius + 0.02f)) return false;
  // A ball can enter the cup more than once in a shot, and this latch lets the first entry alone
  // set the outcome.
  if (p.cupTouched == 0) {
    p.cupTouched = 1;
    if (p.firstContactFrame == 0) p.firstContactFrame = f.frameNumber;
    if (f.real) tvShotOutcome.enteredCup = 1;
  }
  CupWall(f);
  if (f.p1.z - f.pin.z < -p.cupDepth) f.p1.z = f.pin.z - p.cupDepth;
  f.state = kBallDropping;
  return true;
}

// Both have to go together: the velocity is already merged into v at a contact, and an
// acceleration left behind would build it up again after the bounce.
void StopSideFade(Flight& f) { f.sideVelocity = f.sideAcceleration = {0, 0, 0}; }

// Course contact of an air step: a bounce, a roll or water.
void AirContact(Flight& f, FlightFrame& frame) {
  ShotPhysics& p = tvShotPhysics;
  // Cleared so that a hit which sets no triangle reads 0 and not the index of an earlier cast.
  CollisionHit.triangle = 0;
  int32_t mask = f.groundMask;
  // A step that starts over the cup and ends outside it is tested with mask 3, the one used by
  // shots that don't play the cup.
  if (f.cupEntrySwitch == 0 &&
      tvCalc_VecLength(f.p0.x - f.pin.x, f.p0.y - f.pin.y, 0.0f) < f.cupRadius &&
      !(tvCalc_VecLength(f.p1.x - f.pin.x, f.p1.y - f.pin.y, 0.0f) < f.cupRadius))
    mask = 3;
  // Both ends are lowered by the ball's radius, so the ball's lowest point is tested and not its
  // centre.
  if (!CollideSegmentWithCourse(f.p0.x, f.p0.y, f.p0.z - f.r, f.p1.x, f.p1.y, f.p1.z - f.r, mask)) return;
  frame.contactFlags |= kContactCourseInAir;
  frame.triangle = tvCalc_Truncate(CollisionHit.triangle);
  f.surface = GetBallLieSurface();
  p.objectContact = tvLieSurfaceFlag;
  // Has to come before the bounce below, which uses the thresholds and factors of the surface just
  // hit.
  LoadSurfacePhysics(f.surface, f.physicsRow, f.args.ballId);
  f.v = Add(f.v, f.sideVelocity);
  // Copied out of the shared CollisionHit, because calls further down may cast again.
  const Vec3 h = {CollisionHit.px, CollisionHit.py, CollisionHit.pz};
  Vec3 n = {CollisionHit.sx, CollisionHit.sy, CollisionHit.sz};
  f.carriedNormal = n;
  // The solver's height correction was worked out for the way to the target. Left in place it
  // would go on lifting or pressing the ball on each air step after the bounce; one of 0.01 or
  // less stays.
  if (tvCalc_Abs(f.addVelocity.z) > 0.01f) f.addVelocity.z = 0.0f;
  // Frame 30 as the loop counts its frames, from 0 (the frame number counts from 1).
  if (f.surface != 5 && !f.cupPlayed && f.frameNumber - 1 >= 30) {
    Vec3 g;
    GetGroundNormal(&g, h.x, h.y);
    n = {g.x, g.y, g.z};
  }
  // The count starts at 1, so the first contact goes to entry 1 and entry 0 stays 0. It stops at
  // 32, the last index used being 31.
  if (p.bounceCount <= 31) p.bounceList[p.bounceCount++] = f.frameNumber;
  if (p.firstContactFrame == 0) {
    Store(p.firstLanding, h);
    p.landingMiss = tvCalc_VecLength(h.x - p.target[0], h.y - p.target[1], 0.0f);
    p.firstContactFrame = f.frameNumber;
  }
  // The count already includes this contact. With waterSkips 0 the first contact makes it 2, and 1
  // < 2 ends the shot; with waterSkips 2 a ball ends here on its third contact, and before that it
  // bounces like on any surface. Contacts on land count too.
  if (f.surface == 10 && p.waterSkips + 1 < p.bounceCount) {
    f.v = {0, 0, 0};
    if (p.waterFrame == -1) p.waterFrame = f.frameNumber;
    f.state = kBallInWater;
    f.surface = 10;
    StopSideFade(f);
    return;
  }
  // The rest of the step beyond the hit is dropped: the ball waits just off the surface for the
  // next frame.
  f.p1 = Add(h, Scale(n, f.r + p.contactOffset));
  float d = Dot(n, f.v);
  Vec3 vn = Scale(n, d);
  Vec3 vt = Sub(f.v, vn);
  Store(frame.contactPoint, h);
  Store(frame.contactNormal, n);
  if ((f.surface == 4 || f.surface == 5) && f.v.z < 0.0f) {
    // Soft ground: the ball digs in and comes up steeper.
    n = Normalise(Add(n, {0.0f, 0.0f, f.v.z * -0.075f}));
    // The split has to be redone for the changed normal. Falling at 10 adds 0.75 to n.z before
    // normalising: a level normal stays as it is, a tilted one turns toward the vertical.
    d = Dot(n, f.v);
    vn = Scale(n, d);
    vt = Sub(f.v, vn);
  }
  // d is negative when the ball moves into the surface. Slower than the threshold, it keeps its
  // velocity and starts to roll.
  if (d < -p.bounceThreshold) {
    const float lt = Length(vt);
    // Divided by the length and multiplied back instead of scaled by bounceLength alone, since the
    // rounding of each operation has to match the server's. The test keeps a straight drop from
    // dividing by zero.
    if (lt != 0.0f) vt = Scale(vt, (lt * p.bounceLength) / lt);
    vn = Scale(n, -(d * p.bounceHeight));
    f.v = Add(vt, vn);
    // Spin pushes along the launch direction, backward when negative, and side spin pushes to the
    // right of it for positive values. Both act at their strength before the bounce and are
    // weakened after it.
    f.v.x = f.v.x + (f.u.x * f.spin) * p.spinSpeedBounce;
    f.v.y = f.v.y + (f.u.y * f.spin) * p.spinSpeedBounce;
    f.v.x = f.v.x + (f.u.y * f.sideSpin) * p.sideSpinSpeedBounce;
    f.v.y = f.v.y - (f.u.x * f.sideSpin) * p.sideSpinSpeedBounce;
    f.sideSpin = f.sideSpin * p.sideSpinMultiBounce;
    f.spin = f.spin * p.spinMultiBounce;
    f.state = kBallInAir;
  } else {
    f.state = kBallRolling;
  }
  StopSideFade(f);
}

// Changes the velocity first and moves the ball with the new one, in the order drag, gravity and
// lift, wind, side fade. Swapping any of these changes the path.
void AirStep(Flight& f, FlightFrame& frame, int32_t kind) {
  const ShotPhysics& p = tvShotPhysics;
  // The path text and the flight JSON carry it to the server.
  frame.airHeight = frame.height;
  const float dt = f.dt;
  // The world scale divides drag and lift but multiplies gravity: with k = 2 drag is halved and
  // gravity is 19.62.
  const float drag = p.drag / f.k, lift = p.lift / f.k, g = -(f.k * kGravity);
  const float s = Length(f.v);
  // Drag grows with the square of the speed. At speed 50, drag 0.004 and a step of 0.02 the ball
  // loses 0.02 * 0.004 * 2500 = 0.2 and flies on at 49.8.
  if (s != 0.0f) f.v = Scale(f.v, (s - dt * (drag * (s * s))) / s);
  f.v.z = (dt * g + f.v.z) + lift * (dt * (f.v.y * f.v.y + f.v.x * f.v.x));
  if (kind & kShotWind) {
    // Full strength 30 units above the ground, none on it.
    const float strength = tvCalc_Clamp(frame.height / 30.0f, 0.0f, 1.0f);
    f.v = Add(f.v, Scale(Scale(f.wind, strength), dt * p.windFactor));
  }
  f.sideVelocity = Add(f.sideVelocity, Scale(f.sideAcceleration, dt));
  // addVelocity goes in without dt because it is already a distance per step.
  const Vec3 d = Add(Add(Scale(f.v, dt), f.addVelocity), Scale(f.sideVelocity, dt));
  Store(frame.effectiveVelocity, Scale(d, 1.0f / dt));
  f.p1 = Add(f.p0, d);
  Store(frame.end, f.p1);
  if (f.p1.z < kLostBelowZ) {
    f.lost = true;
    return;
  }
  // The cup is asked before the course. Once the ball is in, the ground contact is skipped and
  // can't turn the drop into a bounce.
  if (f.cupPlayed && f.cupEntrySwitch == 0 && CupEntry(f, d)) return;
  ShotPhysics& pw = tvShotPhysics;
  // Frame of the first fall below the player's height; 0 means not yet, as frame numbers start at
  // 1.
  if (pw.descentFrame == 0 && f.v.z < 0.0f && f.p1.z < PlayerPosition()[2]) pw.descentFrame = f.frameNumber;
  AirContact(f, frame);
}

// Moves the ball first, then looks for the ground below its new place, and applies slope, spin and
// friction in that order. The early returns leave the velocity to the next state, apart from
// water, which clears it.
void GroundStep(Flight& f, FlightFrame& frame) {
  ShotPhysics& p = tvShotPhysics;
  const float dt = f.dt;
  f.p1 = Add(f.p0, Scale(f.v, dt));
  // After a ball has left the rim outward, each ground step inside the cup radius uses up one
  // grace step instead of taking it back into the cup.
  if (f.cupPlayed && Length(Sub(f.p1, f.pin)) < f.cupRadius) {
    if (f.rimGrace == 0) {
      f.state = kBallAboveCup;
      return;
    }
    --f.rimGrace;
  }
  CollisionHit.triangle = 0;
  // Looks from 1 above to 1 below the ball's centre. No ground in that span means the ball has run
  // over an edge and flies on.
  if (!CollideSegmentWithCourse(f.p1.x, f.p1.y, f.p1.z + 1.0f, f.p1.x, f.p1.y, f.p1.z - 1.0f, f.groundMask)) {
    f.state = kBallInAir;
    return;
  }
  frame.contactFlags |= kContactGroundRolling;
  frame.triangle = tvCalc_Truncate(CollisionHit.triangle);
  f.surface = GetBallLieSurface();
  p.objectContact = tvLieSurfaceFlag;
  LoadSurfacePhysics(f.surface, f.physicsRow, f.args.ballId);
  if (f.surface == 10) {
    f.v = {0, 0, 0};
    if (p.waterFrame == -1) p.waterFrame = f.frameNumber;
    f.state = kBallInWater;
    return;
  }
  const Vec3 ground = {CollisionHit.px, CollisionHit.py, CollisionHit.pz + f.r};
  // Frame 1 is left out, so a putt that starts slightly above the ground is set down on it instead
  // of becoming airborne.
  if (f.frameNumber != 1 && f.p1.z > ground.z + 0.01f) {
    // Over a drop the ball leaves the ground where it is.
    f.state = kBallInAir;
    return;
  }
  f.p1 = ground;
  const Vec3 n = {CollisionHit.sx, CollisionHit.sy, CollisionHit.sz};
  const float g = -(f.k * kGravity);
  // g is negative, so the ball gains speed the way the normal leans, which is downhill. With n.x =
  // 0.1, k = 1 and dt = 0.02, v.x grows by 0.01962.
  f.v.x = f.v.x - dt * (n.x * g);
  f.v.y = f.v.y - dt * (n.y * g);
  f.carriedNormal = n;
  const float s1 = Length(f.v);
  // The vertical speed follows from the height change, after the speed before it was taken for the
  // comparison below.
  f.v.z = (f.p1.z - f.p0.z) / dt;
  const float s2 = Length(f.v);
  // A step in the mesh must not turn into speed. Rising 0.1 in 0.02 s makes v.z = 5; a ball
  // rolling level at 1 would then have about 5.1, and is scaled back to 1.
  if (s2 - s1 > 3.0f) f.v = Scale(f.v, s1 / s2);
  const float a = dt * p.spinFrictionSpeed;
  // Spin runs toward zero from either side and stops there without changing sign.
  const float spin = f.spin < 0.0f ? tvCalc_Min(f.spin + a, 0.0f) : tvCalc_Max(f.spin - a, 0.0f);
  // The push is proportional to the spin lost in this step, so it ends when the spin does.
  // Backspin, being negative, slows a ball rolling along the launch direction.
  f.v.x = f.v.x + p.spinForce * (f.u.x * (f.spin - spin));
  f.v.y = f.v.y + p.spinForce * (f.u.y * (f.spin - spin));
  f.spin = spin;
  frame.spinAfter = spin;
  const float s = Length(f.v);
  // Friction has a part that grows with speed and a constant part that takes the world scale. The
  // late factor below is 2 at frame 2024: 24 / 48 * 2 + 1.
  float decel = dt * (s * p.rollFrictionSpeed + p.rollFriction * f.k);
  // A ball still rolling late gets up to three times the friction by the last frame.
  if (f.frameNumber >= 2001)
    decel = ((static_cast<float>(f.frameNumber - 2000) / 48.0f) * 2.0f + 1.0f) * decel;
  // The floor of exactly 0 is what lets a shot end: a frame that starts with speed 0 turns the
  // state to stopped.
  const float speed = tvCalc_Max(s - decel, 0.0f);
  if (s != 0.0f) f.v = Scale(f.v, speed / s);
  frame.rollDecel = decel;
  frame.rollSpeed = speed;
  f.state = kBallRolling;
}

// Until AboveCupStep has met the rim once, rimNormal is zero and this is simply the pin's height.
float RimGreenHeight(const Flight& f) {
  return (f.pin.z + f.slopeX * (f.rimNormal.x / 0.04f)) + f.slopeY * (f.rimNormal.y / 0.04f);
}

// The ball falls freely while over the hole. The tests run in order: below the green it drops in,
// beyond the radius it rolls on, and after that the rim's edge is checked.
void AboveCupStep(Flight& f) {
  ShotPhysics& p = tvShotPhysics;
  f.v.z = f.v.z + f.dt * -(f.k * kGravity);
  f.p1 = Add(f.p0, Scale(f.v, f.dt));
  const float e = tvCalc_VecLength(f.p1.x - f.pin.x, f.p1.y - f.pin.y, 0.0f);
  if (f.p1.z < RimGreenHeight(f)) {
    f.state = kBallDropping;
    return;
  }
  if (e > f.cupRadius) {
    // The first exit is kept, like the other event frames.
    if (p.rimExitFrame == -1) p.rimExitFrame = f.frameNumber;
    f.state = kBallRolling;
    return;
  }
  const Vec3 m = Normalise({f.p1.x - f.pin.x, f.p1.y - f.pin.y, 0.0f});
  // The rim point nearest the ball, at the pin's height. The ball touches it when its centre is
  // closer than one radius, and is then pushed out to exactly that distance.
  const Vec3 q = Add(f.pin, Scale(m, f.cupRadius));
  const Vec3 o = Sub(f.p1, q);
  if (Length(o) >= f.r) {
    f.state = kBallAboveCup;
    return;
  }
  f.rimNormal = m;
  const Vec3 onRim = Scale(Normalise(o), f.r);
  f.p1 = Add(q, onRim);
  // Angle from the outward direction to the direction of travel, brought into -180 to 180. Travel
  // at 170 and outward at -100 give 270, which becomes -90.
  float delta = tvCalc_Atan2Deg(f.v.x, f.v.y) - tvCalc_Atan2Deg(m.x, m.y);
  if (delta > 180.0f) delta = delta - 360.0f;
  if (delta < -180.0f) delta = delta + 360.0f;
  const float turn = tvCalc_Abs(delta);
  // Within 20 degrees of running along the rim, the ball starts to ride it; any steeper crossing
  // stays a flight over the hole. The sign of delta gives the direction round the cup.
  if (turn > 70.0f && turn < 110.0f) {
    f.state = kBallOnRim;
    f.rimAngle = tvCalc_Atan2Deg(m.x, m.y);
    f.rimSpeed = tvCalc_VecLength(f.v.x, f.v.y, 0.0f);
    if (delta < 0.0f) f.rimSpeed = -f.rimSpeed;
    f.v.z = 0.0f;
    f.rimOffset = f.cupRadius - tvCalc_VecLength(onRim.x, onRim.y, 0.0f);
  } else {
    f.state = kBallAboveCup;
  }
}

// Replaces the free motion by one round the cup: angle and distance from the pin are advanced, and
// the position is built from them. v is left alone until the ball falls in or leaves.
void RimStep(Flight& f) {
  ShotPhysics& p = tvShotPhysics;
  const float R = f.cupRadius, r = f.r;
  if (p.rimRollFrame == -1) p.rimRollFrame = f.frameNumber;
  // 57.301865, not 180 / pi: the rim's own constant.
  f.rimAngle = f.rimAngle + (f.rimSpeed * (f.dt / R)) * 57.301865f;
  const float sn = tvCalc_SinDeg(f.rimAngle), cs = tvCalc_CosDeg(f.rimAngle);
  const float offset = f.rimOffset;
  // Height of the ball's centre above the edge it leans on. With r = 5 and a gap R - offset of 3
  // it is 4, so the ball sits 1 lower than on flat ground. The inner maximum keeps the root off
  // negative numbers.
  const float b = tvCalc_Sqrt(tvCalc_Max(0.0f, r * r - (R - offset) * (R - offset)));
  const float loss = tvCalc_Abs(f.dt * (f.rimSpeed * p.rollFrictionSpeed + p.rollFriction * f.k));
  // The speed never falls below 0.1 in size, so the ball can't come to rest on the edge.
  f.rimSpeed = f.rimSpeed > 0.0f ? tvCalc_Max(f.rimSpeed - loss, 0.1f) : tvCalc_Min(f.rimSpeed + loss, -0.1f);
  f.p1.x = f.pin.x - offset * sn;
  f.p1.y = f.pin.y + offset * cs;
  f.p1.z = (((f.pin.z + r) - f.slopeX * ((offset * sn) / 0.04f)) + f.slopeY * ((offset * cs) / 0.04f)) - (r - b);
  // Speed drives the ball outward, and the gap to the rim pulls it inward in the next line. The
  // balance of the two decides whether a ride ends in the cup or on the green.
  f.rimOffset = offset + tvCalc_Abs(f.rimSpeed) * p.rimSpeedGain;
  f.rimOffset = f.rimOffset - p.rimPush * (R - f.rimOffset);
  f.state = kBallOnRim;
  // The gap now exceeds the ball's radius, so the edge no longer holds it. The velocity it gets
  // points along the rim, built from the angle and the signed speed.
  if (f.rimOffset < R - r) {
    f.v = {-f.rimSpeed * cs, -f.rimSpeed * sn, 0.0f};
    f.state = kBallDropping;
  } else if (f.rimOffset > R) {
    f.v = {-f.rimSpeed * cs, -f.rimSpeed * sn, 0.0f};
    f.state = kBallRolling;
    f.rimGrace = 5;  // five ground steps before the cup can take the ball again
  }
}

void DropStep(Flight& f) {
  ShotPhysics& p = tvShotPhysics;
  // -1 means not holed yet, so the outcome marks are set on the first drop step alone.
  if (p.holedFrame == -1) {
    p.holedFrame = f.frameNumber;
    if (f.real) {
      const float* player = PlayerPosition();
      if (f.putt) {
        // Needed here for the long putt test. SimulateBallFlight writes this field again from the
        // last frame.
        p.finalFlatDistance = tvCalc_VecLength(f.p0.x - player[0], f.p0.y - player[1], 0.0f);
        float longPutt = 0.0f;
        tvGlobalValue_Find(kLongPuttId, &longPutt);
        if (p.finalFlatDistance >= longPutt) tvShotOutcome.longPuttHoled = 1;
      } else {
        tvShotOutcome.holedNotPutter = 1;
      }
    }
  }
  f.v.z = f.v.z + f.dt * -(f.k * kGravity);
  f.p1 = Add(f.p0, Scale(f.v, f.dt));
  CupWall(f);
  f.state = kBallDropping;
  // The fall speed is kept on the bottom: each step sinks again and is put back, and the count of
  // those steps ends the shot.
  if (f.p1.z - f.pin.z < -p.cupDepth) {
    f.p1.z = f.pin.z - p.cupDepth;
    if (p.cupBottomFrame < 0) p.cupBottomFrame = f.frameNumber;
    // At rest on the 150th step on the bottom.
    if (f.cupBottomCount >= 149) {
      f.v.z = 0.0f;
      f.state = kBallInCup;
    }
    ++f.cupBottomCount;
  }
}

// Objects are met by the way from the start to the end of the step, widened by the radius.
void ObjectContact(Flight& f, FlightFrame& frame) {
  const ShotPhysics& p = tvShotPhysics;
  const Vec3 dir = Normalise(Sub(f.p1, f.p0));
  // Lengthened at both ends by the radius, so an object the ball's edge reaches is met before its
  // centre gets there.
  const Vec3 a = Sub(f.p0, Scale(dir, f.r)), b = Add(f.p1, Scale(dir, f.r));
  if (!CollideSegmentWithObjects(a.x, a.y, a.z, b.x, b.y, b.z)) return;
  frame.contactFlags |= kContactObject;
  if (tvCalc_Truncate(CollisionHit.objectKind) == 2) {
    // The slow-down and scatter depend only on the ball's own numbers, so a replay agrees.
    const float low = p.objectValues[2], high = p.objectValues[3], scatter = p.objectValues[4];
    // Stands in for a random number: the fraction of a large multiple of the velocity's sum. A sum
    // of 2 gives 246.912, so 0.912; between 0.2 and 0.6 the factor is about 0.565. Changing the
    // order of the additions changes the result.
    const float mix = ((f.v.x + f.v.y) + f.v.z) * 123.456f;
    const float frac = mix - tvCalc_Floor(mix);
    f.v = Scale(f.v, low + frac * (high - low));
    const float fx = f.p1.x - tvCalc_Floor(f.p1.x), fy = f.p1.y - tvCalc_Floor(f.p1.y),
                fz = f.p1.z - tvCalc_Floor(f.p1.z);
    // Fractions of the position, 0 to 1, are stretched to -1 to 1, so scatter is the largest push
    // on an axis. The ball isn't moved here and goes on through the object.
    f.v.x = f.v.x + scatter * (2.0f * fx - 1.0f);
    f.v.y = f.v.y + scatter * (2.0f * fy - 1.0f);
    f.v.z = f.v.z + scatter * (2.0f * fz - 1.0f);
    return;
  }
  const Vec3 n = {CollisionHit.nx, CollisionHit.ny, CollisionHit.nz};
  const Vec3 h = {CollisionHit.px, CollisionHit.py, CollisionHit.pz};
  f.p1 = Add(h, Scale(n, f.r + p.contactOffset));
  const float k = Dot(f.v, n);
  // The part along the surface is kept whole; the part into it is reversed and scaled by
  // objectValues[1].
  f.v = Add(Sub(f.v, Scale(n, k)), Scale(n, -(k * p.objectValues[1])));
}

// Catches an airborne ball whose step ended in or too close to the ground, lifts it to rest on the
// surface and makes it roll. The cast starts 0.15 above the centre, so a ball buried deeper isn't
// found.
void GroundSnap(Flight& f, FlightFrame& frame) {
  if (!CollideSegmentWithCourse(f.p1.x, f.p1.y, f.p1.z + 0.15f, f.p1.x, f.p1.y, f.p1.z - 1.0f, 1)) return;
  if (!(CollisionHit.pz + f.r > f.p1.z)) return;
  f.p1 = {CollisionHit.px, CollisionHit.py, CollisionHit.pz + f.r};
  f.state = kBallRolling;
  frame.contactFlags |= kContactSnapped;
}

void ResetSummary(ShotPhysics& p) {
  // Event frames use two marks for "not yet": 0 for descent and first contact, -1 for the others.
  // Tests elsewhere depend on which one a field uses.
  p.bounceCount = 1;
  for (int32_t& b : p.bounceList) b = 0;
  p.landingMiss = 0.0f;
  p.descentFrame = 0, p.descentTime = 0.0f;
  p.firstContactFrame = 0, p.firstContactTime = 0.0f;
  p.firstLanding[0] = p.firstLanding[1] = p.firstLanding[2] = 0.0f;
  p.holedFrame = p.cupBottomFrame = p.rimExitFrame = p.rimRollFrame = p.waterFrame = p.flagstickFrame = -1;
  p.cupTouched = 0;
  // A marker left by the last shot would mark a flight that meets no ground at all.
  p.objectContact = 0;
  for (int32_t k = 0; k < 3; ++k) p.flagstickImpulse[k] = p.flagstickPoint[k] = 0.0f;
  p.apex = -99999.0f;
}

void WriteFrameStart(Flight& f, FlightFrame& frame, int32_t n) {
  ShotPhysics& p = tvShotPhysics;
  // The frames are reused from shot to shot, so old contact data has to be cleared. The end is
  // preset to the start, which leaves a valid frame if the flight stops here.
  frame = {};
  Store(frame.start, f.p0);
  Store(frame.end, f.p0);
  Store(frame.velocity, f.v);
  frame.surface = f.surface;
  float ground[3];
  DropPointToGround(ground, f.p0.x, f.p0.y, f.p0.z, 0.0f);
  frame.height = f.p0.z - ground[2];
  const int32_t previous = n > 0 ? n - 1 : 0;
  // Adds the way from the previous frame's start. Frame 0 compares with its own start, stored
  // above, and adds 0.
  f.pathLength = f.pathLength + Length(Sub(f.p0, Load(p.frames[previous].start)));
  frame.pathLength = f.pathLength;
  frame.speed = Length(f.v);
  frame.spin = frame.spinAfter = f.spin;
  frame.state = f.state;
  frame.rimOffset = f.state == kBallOnRim ? f.rimOffset : 0.0f;
  Store(frame.carriedNormal, f.carriedNormal);
}

// ---- The saved shot text ----

struct TextSink {
  std::span<char> buffer;
  char line[512];
  template <class... A>
  void Line(const char* format, A... args) {
    tvStr_Format(std::span<char>(line), format, args...);
    tvStr_AppendAtOffset(buffer, line);
  }
};

// The bit pattern as hex carries a float without loss: 1.0 becomes 3f800000.
uint32_t Bits(float x) { return static_cast<uint32_t>(tvCalc_FloatBits(x)); }

void AppendValidata(TextSink& t, const ShotArgs& a) {
  const ShotPhysics& p = tvShotPhysics;
  // Needs at least one frame. The start is taken as the final position because the loop stops
  // right after recording a frame's start.
  const FlightFrame& last = p.frames[p.frameCount - 1];
  static const char* const kAxis[3] = {"X", "Y", "Z"};
  char key[64];
  t.Line("{\r\n");
  t.Line(" \"VALIDATA\":{\r\n");
  t.Line("  \"holeID\":\"%d\",\r\n", tvMatch.holeId);
  // Writes three keys for a vector, such as targetPosX, targetPosY and targetPosZ.
  auto group = [&](const char* name, const float* v) {
    for (int32_t k = 0; k < 3; ++k) {
      tvStr_Format(std::span<char>(key), "%s%s", name, kAxis[k]);
      t.Line("  \"%s\":\"%08x\",\r\n", static_cast<const char*>(key), Bits(v[k]));
    }
  };
  group("targetPos", a.target);
  group("playerPos", a.ball);
  t.Line("  \"surface\":\"%d\",\r\n", a.surface);
  t.Line("  \"spinAngle\":\"%08x\",\r\n", Bits(a.spinAngle));
  t.Line("  \"userSpin\":\"%08x\",\r\n", Bits(a.userSpin));
  t.Line("  \"ballID\":\"%d\",\r\n", a.ballId);
  t.Line("  \"clubDataID\":\"%d\",\r\n", a.clubDataRow);
  group("windDir", a.wind);
  t.Line("  \"numFrames\":\"%d\",\r\n", p.frameCount);
  group("finalPos", last.start);
  t.Line("  \"finalState\":\"%d\"\r\n", last.state);
  t.Line(" }\r\n");
  t.Line("}\r\n");
}

void BuildSavedText(const Flight& f) {
  const ShotPhysics& p = tvShotPhysics;
  const ShotArgs& a = f.args;
  // The text is owned by tvFlightState. The old one goes before the new one is built, so a failed
  // allocation leaves none rather than that of another shot.
  if (tvFlightState.savedText) {
    tvBlk_Free(tvFlightState.savedText);
    tvFlightState.savedText = nullptr;
  }
  char* work = static_cast<char*>(tvBlk_Alloc(kSaveWorkBytes));
  if (!work) {
    tvLog_Printf("saved shot text: no room for its %u-byte work block", kSaveWorkBytes);
    return;
  }
  TextSink t{std::span<char>(work, kSaveWorkBytes - 1), {}};
  // The append offset is kept by the string helpers, not by TextSink, so this call has to stay
  // ahead of the first Line.
  tvStr_AppendAtOffset({}, nullptr);
  AppendValidata(t, a);
  t.Line("\r\n\r\n\r\n");
  const FlightFrame& last = p.frames[p.frameCount - 1];
  t.Line("target %f %f %f\r\n", a.target[0], a.target[1], a.target[2]);
  t.Line("playerp %f %f %f\r\n", a.ball[0], a.ball[1], a.ball[2]);
  t.Line("spinangle %f\r\n", a.spinAngle);
  t.Line("userspin %f\r\n", a.userSpin);
  t.Line("winddir %f %f %f\r\n", a.wind[0], a.wind[1], a.wind[2]);
  t.Line("final pos %f %f %f\r\n", last.start[0], last.start[1], last.start[2]);
  t.Line("loftangle %f\r\n", p.loftAngle);
  t.Line("res %f %f %f\r\n", f.launch[0], f.launch[1], f.launch[2]);
  t.Line("targlevlen %f dz %f\r\n", p.flatDistance, p.rise);
  t.Line("scl %f mag %f airr %f grav %f\r\n", f.k, p.lift, p.drag, p.gravity);
  t.Line("clubTypeId %d startInAir %d angle %f\r\n", f.clubType, f.putt ? 0 : 1, p.loftAngle);
  t.Line("windf %f modifier %f\r\n", p.windFactor, p.windMultiplier);
  t.Line("startvel.x %f startvel.y %f\r\n", f.u.x, f.u.y);
  t.Line("\r\n");
  if (tvSettings.releaseFlag == 0.0f) {
    t.Line("NumFrames %d\r\n", p.frameCount);
    for (int32_t i = 0; i < p.frameCount && tvStr_GetAppendOffset() <= kSaveFrameLinesUpTo; ++i) {
      const FlightFrame& fr = p.frames[i];
      t.Line("Frame %03d : st %d surf %d : spd %f %f %f pos %f %f %f spn %f frc %f spd %f tri %d", i, fr.state,
             fr.surface, fr.velocity[0], fr.velocity[1], fr.velocity[2], fr.start[0], fr.start[1], fr.start[2],
             fr.spinAfter, fr.rollDecel, fr.rollSpeed, fr.triangle);
      if (fr.triangle != 0) {
        if (fr.state == kBallRolling)
          t.Line(" roll nrm %f %f %f ", fr.carriedNormal[0], fr.carriedNormal[1], fr.carriedNormal[2]);
        else
          t.Line(" cpos %f %f %f cnrm %f %f %f ", fr.contactPoint[0], fr.contactPoint[1], fr.contactPoint[2],
                 fr.contactNormal[0], fr.contactNormal[1], fr.contactNormal[2]);
      }
      t.Line("\r\n");
    }
  }
  const size_t length = strnlen(work, kSaveWorkBytes);
  char* text = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length + 4)));
  if (text) memcpy(text, work, length);
  else tvLog_Printf("saved shot text: no room for its %zu bytes", length);
  // Null when the copy could not be allocated; the work block is given back either way.
  tvFlightState.savedText = text;
  tvBlk_Free(work);
}

// A shot whose club data cannot be found stays where it lies: one frame at rest.
void EndAtRest(const Flight& f) {
  ShotPhysics& p = tvShotPhysics;
  ResetSummary(p);
  FlightFrame& frame = p.frames[0];
  frame = {};
  Store(frame.start, f.p0);
  Store(frame.end, f.p0);
  frame.surface = f.args.surface;
  frame.state = kBallStopped;
  p.frameCount = 1;
  p.duration = 0.0f;
  tvFlightPlayback = {0.0f, 1.0f};
}

}  // namespace

// Runs the whole shot in one call. The bits of kind choose what takes part: wind, side fade, cup,
// flagstick, the short preview. Frames and summary of the previous run in tvShotPhysics are
// overwritten.
void SimulateBallFlight(float targetX, float targetY, float targetZ, float ballX, float ballY, float ballZ,
                        int32_t surface, float spinAngle, float userSpin, int32_t ballId, int32_t clubDataRow,
                        int32_t kind, float windX, float windY, float windZ, float sideSpin, int32_t saveFlag) {
  HandlerScope scope(kSimulateBallFlightId);
  // While a real shot's latch is set each call returns here, previews included, and the stored
  // flight stays as it is.
  if (tvFlightState.onceOnly) return;
  ShotPhysics& p = tvShotPhysics;
  Flight f{};
  f.args = {{targetX, targetY, targetZ}, {ballX, ballY, ballZ}, surface, spinAngle, userSpin, ballId,
            clubDataRow, kind, {windX, windY, windZ}, sideSpin};
  f.p0 = {ballX, ballY, ballZ};
  f.surface = surface;
  f.dt = StepTime();
  f.k = WorldScale();
  p.target[0] = targetX, p.target[1] = targetY, p.target[2] = targetZ;
  p.spinAngle = spinAngle;

  const GameDataTables& g = tvGameData;
  f.physicsRow = clubDataRow;
  const ClubDataRow* clubData = g.clubData.Get(clubDataRow);
  if (!clubData) {
    tvLog_Printf("flight: club data row %d is not in ClubData; the ball stays", clubDataRow);
    EndAtRest(f);
    return;
  }
  int32_t club = clubData->club;
  if (club < 0 || club >= g.clubs.count) {
    f.physicsRow = kFallbackClubDataRow;
    club = kFallbackClub;
    if (!g.clubData.Get(kFallbackClubDataRow) || !g.clubs.Get(kFallbackClub)) {
      tvLog_Printf("flight: club %d of club data row %d is unknown and the fallback rows %d/%d are missing",
                   clubData->club, clubDataRow, kFallbackClubDataRow, kFallbackClub);
      EndAtRest(f);
      return;
    }
  }
  f.clubType = g.clubs.Get(club)->clubType;
  f.real = tvShot_IsReal(kind);
  // Set after the club lookups, so a shot that ended at rest for lack of data doesn't block the
  // next one.
  if (f.real) tvFlightState.onceOnly = 1;

  const Vec3 target = {targetX, targetY, targetZ};
  const Vec3 delta = Sub(target, f.p0);
  Store(p.delta, delta);
  Store(p.direction, Normalise(delta));
  p.distance = Length(delta);
  p.flatDistance = tvCalc_VecLength(ballX - targetX, ballY - targetY, 0.0f);
  p.rise = targetZ - ballZ;

  // Has to run before the solvers, which take drag, lift and loft from tvShotPhysics.
  LoadSurfacePhysics(surface, f.physicsRow, ballId);

  f.putt = IsPutterType(f.clubType);
  if (!f.putt) {
    SolveLaunchSpeed(f.launch, p.flatDistance, p.rise, p.loftAngle, 0, 0.0f);
  } else {
    // This call loads the physics of surface 5 into tvShotPhysics, whatever the ball lies on,
    // until the first ground step loads the real surface.
    f.launch[0] = SolvePuttSpeed(p.flatDistance, f.physicsRow, ballId);
    f.launch[1] = f.launch[2] = 0.0f;
  }
  const float speed = f.launch[0];

  // Heading first, then the loft as a turn about the ball's own x axis: the y axis of the
  // turned frame is the launch direction.
  Mat44 turn;
  tvMat44_Identity(&turn);
  tvMat44_RotateZ(&turn, tvCalc_Atan2Deg(p.direction[0], p.direction[1]) * kDegToRadF);
  tvMat44_RotateX(&turn, p.loftAngle * kDegToRadF);
  f.v = Scale({turn.m[4], turn.m[5], turn.m[6]}, speed);
  f.u = Normalise({f.v.x, f.v.y, 0.0f});
  f.addVelocity = {f.launch[1] * f.u.x, f.launch[1] * f.u.y, f.launch[2]};
  // The bounce count starts at 1. A pathBounceLength of 2.5 gives ceil(3.5) = 4, so a preview ends
  // after three bounces.
  p.previewBounceLimit = Ceil(p.pathBounceLength + 1.0f);

  ResetSummary(p);
  const ClubTypeRow* type = g.clubTypes.Get(f.clubType);
  const float spinShift = type ? static_cast<float>(type->spinShift) : 0.0f;
  // The club's shift is in hundredths: shift 20 and userSpin 0.5 give (20 + 50) / 100 = 0.7 of the
  // launch speed, before spinScale.
  f.spin = p.spinScale * (speed * ((spinShift + userSpin * 100.0f) / 100.0f));
  f.sideSpin = (speed * sideSpin) * p.sideSpinScale;

  f.wind = kind & kShotWind ? Scale({windX, windY, windZ}, p.windMultiplier) : Vec3{0, 0, 0};
  Store(p.wind, f.wind);

  if (kind & (kShotSideFadeA | kShotSideFadeB)) {
    const float hs = tvCalc_VecLength(f.v.x, f.v.y, 0.0f);
    const Vec3 side = {-f.u.y, f.u.x, 0.0f};
    const float t = tvCalc_TanDeg(spinAngle);
    // side points left of the launch direction, so a positive angle starts the ball to the right.
    // With hs = 40, t = 1 and a 2 s flight it starts at 40 sideways and is turned by 80 / 2 = 40
    // per second.
    f.sideVelocity = Scale(side, -(hs * t));
    const float flightTime = f.dt * static_cast<float>(tvLaunchSolver.trialSteps);
    // The sideways speed runs from -hs t to +hs t over the predicted flight: the ball
    // bends away and back onto the aim line.
    if (flightTime != 0.0f) f.sideAcceleration = Scale(side, (hs * t + hs * t) / flightTime);
  }
  Store(p.sideFadeVelocity, f.sideVelocity);
  Store(p.sideFadeAcceleration, f.sideAcceleration);
  Store(p.addVelocity, f.addVelocity);

  f.pin = Load(tvPinTarget.geometry.point);
  f.cupRadius = tvPinTarget.cupRadius;
  f.r = p.ballRadius;
  const float h0 = SampleCupGroundHeight(0.04f, 0.0f), h1 = SampleCupGroundHeight(0.0f, 0.04f);
  const float h2 = SampleCupGroundHeight(-0.04f, 0.0f), h3 = SampleCupGroundHeight(0.0f, -0.04f);
  const float average = (((h0 + h1) + h2) + h3) * 0.25f;
  // On an even slope the four samples average to the height at the centre, so this is the rise
  // over 0.04.
  f.slopeX = h0 - average;
  f.slopeY = h1 - average;

  f.cupPlayed = (kind & kShotCup) != 0;
  f.groundMask = f.cupPlayed ? 1 : 3;
  float entrySwitch = 0.0f;
  tvGlobalValue_Find(kCupEntrySwitchId, &entrySwitch);
  f.cupEntrySwitch = tvCalc_Truncate(entrySwitch);

  f.state = kBallInAir;
  if (f.putt) {
    f.state = kBallRolling;
    f.v.z = 0.0f;
  }

  int32_t written = 0;
  // Each frame is recorded before the end tests, so the last one holds the resting place and final
  // state. What the step then meets is added to the same frame.
  for (int32_t n = 0; n < kFlightMaxFrames; ++n) {
    f.frameNumber = n + 1;
    if (p.apex < f.p0.z) p.apex = f.p0.z;
    FlightFrame& frame = p.frames[n];
    WriteFrameStart(f, frame, n);
    written = n + 1;
    // A ball in water also has speed 0 but must keep its own state.
    if (frame.speed == 0.0f && f.state != kBallInWater) f.state = frame.state = kBallStopped;
    if (f.state == kBallStopped || f.state == kBallInCup || f.state == kBallInWater) break;
    if ((kind & kShotPreview) && p.bounceCount >= p.previewBounceLimit) break;
    if (f.p0.z < kLostBelowZ && f.state != kBallInAir) {
      f.lost = true;
      break;
    }
    f.p1 = f.p0;
    switch (f.state) {
      case kBallInAir: AirStep(f, frame, kind); break;
      case kBallRolling: GroundStep(f, frame); break;
      case kBallAboveCup: AboveCupStep(f); break;
      case kBallOnRim: RimStep(f); break;
      case kBallDropping: DropStep(f); break;
      default: break;
    }
    if (f.lost) break;
    // The comparison relies on the order of the state values, so reordering them changes which
    // states can meet the flagstick.
    if ((kind & kShotFlagstick) && f.state <= kBallAboveCup) {
      float position[3] = {f.p1.x, f.p1.y, f.p1.z}, velocity[3] = {f.v.x, f.v.y, f.v.z};
      if (CollideBallWithFlagstick(position, velocity)) {
        f.p1 = Load(position), f.v = Load(velocity);
        frame.contactFlags |= kContactObject;
        if (p.flagstickFrame == -1) p.flagstickFrame = f.frameNumber;
      }
    }
    ObjectContact(f, frame);
    // Comes after the object contact, which may have moved the ball into the ground.
    if (f.state == kBallInAir) GroundSnap(f, frame);
    Store(frame.end, f.p1);
    f.p0 = f.p1;
  }

  p.frameCount = written;
  // The last frame has no step after it: 101 frames last 100 steps.
  p.duration = static_cast<float>(written - 1) * f.dt;
  FlightFrame& last = p.frames[written - 1];
  if (f.real) {
    if (last.surface == 10) tvShotOutcome.endedOnWater = 1;
    if (last.surface == 9) tvShotOutcome.endedOnBunker = 1;
  }
  p.descentTime = static_cast<float>(p.descentFrame) * f.dt;
  p.firstContactTime = static_cast<float>(p.firstContactFrame) * f.dt;
  const float* player = PlayerPosition();
  p.finalDistance = tvCalc_VecLength(last.start[0] - player[0], last.start[1] - player[1], last.start[2] - player[2]);
  p.finalFlatDistance = tvCalc_VecLength(last.start[0] - player[0], last.start[1] - player[1], 0.0f);
  // Replaces the last frame's surface, so it has to follow the water and bunker marks, which read
  // the real one. The saved text comes later still and uses the final summary.
  if (f.lost || p.objectContact != 0) {
    last.surface = 11;
    p.objectContact = 1;
  }
  tvFlightPlayback = {0.0f, static_cast<float>(written)};
  if (saveFlag) BuildSavedText(f);
}

// To be called before the next shot, as SimulateBallFlight does nothing while the latch is set.
void tvFlight_ClearOnceOnly() { tvFlightState.onceOnly = 0; }

// Searches by halving for the speed whose path, in the vertical plane and without wind, passes the
// height rise at flatDistance. Returns the speed, a 0, and a height correction per step. With
// continueFlag the path is followed on down to floorHeight to find landingX.
void SolveLaunchSpeed(float out[3], float flatDistance, float rise, float loftAngle, int32_t continueFlag,
                      float floorHeight) {
  HandlerScope scope(kSolveLaunchSpeedId);
  LaunchSolverState& s = tvLaunchSolver;
  const ShotPhysics& p = tvShotPhysics;
  const float dt = StepTime(), k = WorldScale();
  const float drag = p.drag / k, lift = p.lift / k, g = -(k * kGravity);
  const float X = flatDistance, Z = rise, F = floorHeight;
  out[0] = out[1] = out[2] = 0.0f;
  s.landingX = -1.0f;
  if (X == 0.0f) {
    s.steps = 0;
    s.trialSteps = 0;
    return;
  }
  const float cosLoft = tvCalc_CosDeg(loftAngle), sinLoft = tvCalc_SinDeg(loftAngle);
  float speed = 10.0f, lower = 1.0f, upper = 100.0f * cosLoft;
  float e = 0.0f, zX = 0.0f, vx = 0.0f, vz = 0.0f;
  int32_t steps = 0;
  // One step with AirStep's drag, gravity and lift, so the search and the flight agree. It changes
  // vx and vz of the enclosing function.
  auto step = [&](float& x, float& z, float& x1, float& z1) {
    const float sp = tvCalc_Sqrt(vx * vx + vz * vz);
    if (sp != 0.0f) {
      const float f = tvCalc_Max(0.0f, 1.0f - drag * (dt * sp));
      vx = vx * f;
      vz = vz * f;
    }
    vz = (dt * g + vz) + lift * (dt * (vx * vx));
    x1 = x + dt * vx;
    z1 = z + dt * vz;
    if (z1 >= F) s.landingX = x1;
    // A ball with hardly any forward speed would never reach the target; it is treated as arriving
    // there far too low, which ends the trial.
    if (vx < 0.001f) {
      x1 = X;
      z1 = -99999.0f;
    }
  };
  float x = 0.0f, z = 0.0f, x1 = 0.0f, z1 = 0.0f;
  for (int32_t iteration = 0; iteration < 30; ++iteration) {
    vx = cosLoft * speed;
    vz = sinLoft * speed;
    x = z = 0.0f;
    steps = 0;
    for (;;) {
      ++steps;
      s.steps = steps;
      step(x, z, x1, z1);
      if (!(x1 < X) || steps >= kMaxTrialSteps) break;
      x = x1, z = z1;
    }
    // Height at the target distance, between the last two points: from (98, 4) to (102, 2) and X =
    // 100 it is 3.
    zX = z + ((X - x) / (x1 - x)) * (z1 - z);
    e = zX - Z;
    if (tvCalc_Abs(e) < 0.001f) break;
    // Still climbing at the target counts as too fast even below it, which steers the search
    // toward a ball that comes down there.
    if (zX > Z || vz > 0.0f) {
      upper = speed;
      speed = (speed + lower) * 0.5f;
    } else {
      lower = speed;
      speed = (speed + upper) * 0.5f;
    }
  }
  s.trialSteps = steps;
  out[0] = speed;
  out[1] = 0.0f;
  // The remaining miss is spread over the steps: 0.5 too high after 100 steps gives -0.005 each. A
  // miss above 1 means the target wasn't reached, and no correction is made.
  out[2] = -e / static_cast<float>(steps);
  if (tvCalc_Abs(e) > 1.0f) out[2] = 0.0f;
  if (continueFlag && zX > F) {
    x = X, z = zX;
    for (int32_t extra = 0; extra < kMaxTrialSteps; ++extra) {
      step(x, z, x1, z1);
      x = x1, z = z1;
      if (!(z > F)) break;
    }
    s.landingX = x;
  }
}

// Finds by halving the speed whose level roll covers flatDistance; slopes are not considered.
// Results lie between 0.1 and 50, so a longer putt gets close to 50.
float SolvePuttSpeed(float flatDistance, int32_t clubDataRow, int32_t ballId) {
  HandlerScope scope(kSolvePuttSpeedId);
  LoadSurfacePhysics(5, clubDataRow, ballId);
  const ShotPhysics& p = tvShotPhysics;
  const float dt = StepTime();
  // The server's putt solver takes roll friction without the world scale; kept so.
  auto slow = [&](float v) { return tvCalc_Max(v - dt * (p.rollFriction + v * p.rollFrictionSpeed), 0.0f); };
  float speed = 10.0f, lower = 0.1f, upper = 50.0f;
  for (int32_t iteration = 0; iteration < 30; ++iteration) {
    // Friction acts before the first move, so a trial covers slightly less than its starting speed
    // suggests.
    float v = slow(speed);
    float sum = 0.0f;
    for (int32_t n = 0; v != 0.0f && n < kMaxTrialSteps; ++n) {
      sum = sum + dt * v;
      v = slow(v);
    }
    if (sum > flatDistance) {
      upper = speed;
      speed = (speed + lower) * 0.5f;
    } else {
      lower = speed;
      speed = (speed + upper) * 0.5f;
    }
  }
  return speed;
}

void SaveShotText(const char* fileName) {
  HandlerScope scope(kSaveShotTextId);
  const char* text = tvFlightState.savedText;
  if (!text || !fileName) return;
  // The size includes the terminating zero.
  tvXFile_SaveVerified(fileName, text, static_cast<int64_t>(strlen(text)) + 1);
}

// Drops the pointer without freeing the block, so it is for a text whose block someone else has
// taken or released. tvFlight_Reset frees it.
void tvFlight_ForgetSavedText() { tvFlightState.savedText = nullptr; }

void tvFlight_Reset() {
  // Has to come before the state is cleared, which would lose the pointer. Clearing also opens the
  // once-only latch.
  if (tvFlightState.savedText) tvBlk_Free(tvFlightState.savedText);
  tvFlightState = {};
  tvLaunchSolver = {};
  tvGolfGameState = 0;
}
