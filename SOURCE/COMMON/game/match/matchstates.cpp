#include "game/match/matchstates.h"

#include "engine/maths.h"
#include "gui/calc.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdecls.h"
#include "game/sim/cameras.h"

ObjectTransform BehindBallPose() {
  ObjectTransform pose{};
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return pose;
  const float* dir = tvAimTarget.geometry.flatDirection;
  // The aiming view height: the bottom of its height range (the ball's height + 0.5), where
  // the pitch curve gives a low look along the aim; the aiming pose's own height frames the
  // whole shot from far above and would leave the ball below the screen.
  const float height = tvShotCamera.lowHeight;
  pose.position[0] = p->position[0] + dir[0] * -2.0f;
  pose.position[1] = p->position[1] + dir[1] * -2.0f;
  pose.position[2] = height;
  pose.rotation[0] = EvalShotViewCurve(height);
  pose.rotation[2] = tvCalc_Atan2Deg(dir[0], dir[1]);
  pose.scale[0] = pose.scale[1] = pose.scale[2] = 1.0f;
  return pose;
}

void MatchStates_Decls(std::vector<HandlerDecl>& out) {
  IntroStates_Decls(out);
  RingStates_Decls(out);
  AimingStates_Decls(out);
  TurnStates_Decls(out);
  CameraStates_Decls(out);
  GestureStates_Decls(out);
  AimHudStates_Decls(out);
  ViewControl_Decls(out);
  MatchStubStates_Decls(out);
}
