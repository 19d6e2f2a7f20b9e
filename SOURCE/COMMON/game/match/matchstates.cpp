#include "game/match/matchstates.h"

#include "engine/maths.h"
#include "gui/calc.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/match/matchclub.h"
#include "game/match/hudpanels.h"
#include "game/match/matchdecls.h"
#include "game/match/replay.h"
#include "game/match/spinbag.h"
#include "game/match/resultwidgets.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"

// The bottom of the aiming view's height range (the ball's height + 0.5), where the pitch
// curve gives a low look along the aim; the aiming pose's own height frames the whole shot
// from far above and would leave the ball below the screen.
float AimViewHeight() { return tvShotCamera.lowHeight; }

ObjectTransform BehindBallPose() {
  ObjectTransform pose{};
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return pose;
  const float* dir = tvAimTarget.geometry.flatDirection;
  const float height = AimViewHeight();
  pose.position[0] = p->position[0] + dir[0] * -2.0f;
  pose.position[1] = p->position[1] + dir[1] * -2.0f;
  pose.position[2] = height;
  pose.rotation[0] = EvalShotViewCurve(height);
  pose.rotation[2] = tvCalc_Atan2Deg(dir[0], dir[1]);
  pose.scale[0] = pose.scale[1] = pose.scale[2] = 1.0f;
  return pose;
}

const ClubTypeRow& MatchClub::Type() const {
  static const ClubTypeRow kNone{};
  return type ? *type : kNone;
}
const ClubDataRow& MatchClub::Data() const {
  static const ClubDataRow kNone{};
  return data ? *data : kNone;
}

MatchClub CurrentMatchClub() {
  MatchClub c;
  c.player = tvMatch_CurrentRecord();
  if (!c.player || c.player->currentSlot < 0 || c.player->currentSlot >= kMatchBagSlots) return c;
  const GameDataTables& g = tvGameData;
  c.slot = c.player->currentSlot;
  c.club = c.player->clubs[c.slot];
  c.dataRow = c.player->clubData[c.slot];
  c.level = c.player->levels[c.slot];
  c.data = g.clubData.Get(c.dataRow);
  c.row = g.clubs.Get(c.club);
  if (!c.row) return c;
  c.type = g.clubTypes.Get(c.row->clubType);
  c.slot0Type = !g.enabledClubTypesBySlot.empty() && c.row->clubType == g.enabledClubTypesBySlot[0];
  // The rarity's top level, read from its row: without one a club has no ceiling to pass
  // (GetClubMaxLevel would read 0 there and boost every level).
  const RarityRow* r = g.rarities.Get(c.row->rarity);
  c.overMax = r && c.level > r->maxUpgradeLevel;
  c.boosted = c.overMax && c.row->rarity < 6;
  return c;
}

void PlaceCameraBehindBallWithMarkers(bool boosted) {
  ShotCamera_SetPose(BehindBallPose());
  InitAimLineMeshes(boosted ? 1 : 0);
  UpdateAimMarkers(1, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, boosted ? 1 : 0);
}

void MatchStates_Decls(std::vector<HandlerDecl>& out) {
  IntroStates_Decls(out);
  RingStates_Decls(out);
  AimingStates_Decls(out);
  TurnStates_Decls(out);
  BallBasket_Decls(out);
  CameraStates_Decls(out);
  GestureStates_Decls(out);
  AimHudStates_Decls(out);
  ViewControl_Decls(out);
  HoleViewStates_Decls(out);
  TurnSetUpStates_Decls(out);
  RoadStates_Decls(out);
  FlightStates_Decls(out);
  ResultWidgets_Decls(out);
  GoldenShotStates_Decls(out);
  LeaveStates_Decls(out);
  ReplayShooter_Decls(out);
  ShotEndStates_Decls(out);
  ResultStates_Decls(out);
  FlightCamStates_Decls(out);
  CineCamStates_Decls(out);
  HudPanels_Decls(out);
  AnnouncementStates_Decls(out);
  PuttGuideStates_Decls(out);
  QuickChatStates_Decls(out);
  LiveStreamStates_Decls(out);
  SpinBagStates_Decls(out);
  Replay_Decls(out);
  MatchStubStates_Decls(out);
}
