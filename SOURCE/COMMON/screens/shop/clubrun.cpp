/*
 * Walks through one club upgrade without a player, a step per ClubRun_Step call: wait for the home
 * screen, open a club's overview, touch its action, wait for the upgrade pop-up's middle and log
 * the state once the user call has ended. The phase, frame count, club and touch point live in
 * globals, and the phase only moves forward. Each change of phase restarts the frame count, which
 * serves both as settling time and as time limit. Every ending goes through Finish, after which
 * the calls do nothing.
 */
#include "screens/shop/shoppanels.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/clubupgrades.h"
#include "game/data/equipment.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "render/pick.h"
#include "screens/account/account.h"
#include "screens/shop/clubpanel.h"

#include <bit>
#include <cstdlib>

// The club run: a scripted upgrade for a headless run's screenshot (see shoppanels.h).
namespace clubrun {

// The give-up limit holds for a single phase, not for the run as a whole.
constexpr int32_t kOverviewPanel = 1844, kSettleFrames = 60, kGiveUpFrames = 1200;
constexpr float kMidTimeline = 5.0f;  // seconds into 1823's timeline: three rows up, the fourth counting

// Listed in the order they are passed through; kOff and kDone are the two in which nothing more
// happens.
enum Phase : int32_t { kUnread, kOff, kWaitHome, kWaitOverview, kWaitUpgrade, kWaitMiddle, kWaitReply, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0, g_club = 0;
// Kept from one frame to the next so that the finger lifts exactly where it went down.
float g_tapX = 0, g_tapY = 0;
bool g_lift = false;  // a touch went down last frame: lift it

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.club_run", text, sizeof text);
  // Only a leading number equal to 1 turns the run on; empty text or a word reads as 0.
  return std::strtol(text, nullptr, 10) == 1;
}

bool Active(int32_t id) { return tvState_IsActive(id); }

// The first owned club whose action is the upgrade, with the cards and coins for it.
int32_t FindUpgradableClub() {
  for (int32_t i = 0; tvUser.ownedClubs && i < tvUser.ownedClubCount; ++i) {
    ClubStats s;
    GetClubStatsAtLevel(&s, tvUser.ownedClubs[i].clubId);
    // canUpgrade is tested as well because ClubActionFor does not look at it; the second test then
    // rules out a boost and a lack of coins.
    if (s.canUpgrade && ClubActionFor(s, tvUser.coins) == ClubAction::kUpgrade) {
      tvLog_Printf("club run: club %d at level %d, %d of %d cards, %lld coins for %d", s.clubId, s.level, s.quantity,
                   s.nextCards, static_cast<long long>(tvUser.coins), s.nextCost);
      return s.clubId;
    }
  }
  // Id 0 stands for no club.
  return 0;
}

// A null reason is the normal end, whose line has already been logged.
void Finish(const char* why) {
  if (why) tvLog_Printf("club run: %s", why);
  g_phase = kDone;
}

void Step() {
  ++g_frames;
  // Runs ahead of the phases, one frame after the touch went down, when the phase is already
  // kWaitUpgrade.
  if (g_lift) {
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_tapX)),
                        static_cast<int32_t>(tvInput_FromCanvasY(g_tapY)), 2);
    g_lift = false;
  }
  switch (g_phase) {
    case kWaitHome: {
      const bool home = Active(popuplayer::kHomeScreen) && Active(kPopupContainerStateId) && tvUserPoll.callId == 0;
      if (!home) {
        // Any interruption starts the count again, so home must hold for 60 frames in a row. This
        // path returns before the limit at the end, so the wait for home has no timeout.
        g_frames = 0;
        return;
      }
      if (g_frames < kSettleFrames) return;
      g_club = FindUpgradableClub();
      if (g_club == 0) return Finish("no owned club can be upgraded");
      int32_t* view = tvHandler_StateAtLeast(kClubOverviewId, clubview::kClubViewWords);
      int32_t* layer = tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1);
      if (!view || !layer) return Finish("no overview or pop-up layer block");
      // The club goes in before the request, so the overview opens on it.
      view[clubview::kWClub] = g_club;
      layer[kHostRequestedPanel] = kClubOverviewId;
      tvLog_Printf("club run: opening the overview %d of club %d", kClubOverviewId, g_club);
      g_phase = kWaitOverview;
      g_frames = 0;
      return;
    }
    case kWaitOverview: {
      // A break leads to the give-up test below the switch, while a return after progress skips
      // it.
      if (!Active(kClubOverviewId) || tvPanel_Transition(kOverviewPanel).state != kTweenOpen) break;
      // Pressed as a finger would: down on the drawn button this frame, up the next.
      if (!tvPick_AreaMiddle(clubview::kActionButton, &g_tapX, &g_tapY))
        return Finish("the overview's action is no touch area");
      tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(g_tapX)),
                          static_cast<int32_t>(tvInput_FromCanvasY(g_tapY)), 0);
      g_lift = true;
      tvLog_Printf("club run: pressing the overview's action %d", clubview::kActionButton);
      g_phase = kWaitUpgrade;
      g_frames = 0;
      return;
    }
    case kWaitUpgrade:
      if (!Active(kClubUpgradeId)) break;
      tvLog_Printf("club run: upgrade pop-up %d open, call %d sent", kClubUpgradeId, tvUserPoll.callId);
      g_phase = kWaitMiddle;
      g_frames = 0;
      return;
    case kWaitMiddle: {
      const int32_t* w = Active(kClubUpgradeId) ? tvHandler_StateAtLeast(kClubUpgradeId, clubupgrade::kWords) : nullptr;
      if (!w) return Finish("the upgrade pop-up closed before its middle");
      // The block holds 32-bit words; this one carries the bits of a float and would be
      // meaningless converted as an integer.
      const float t = std::bit_cast<float>(w[clubupgrade::kWTime]);
      if (t < kMidTimeline) break;
      tvLog_Printf("club run: mid-timeline at %.2f s", static_cast<double>(t));
      g_phase = kWaitReply;
      g_frames = 0;
      return;
    }
    case kWaitReply: {
      if (tvUserPoll.callId != 0) break;
      // Looked up again by club id after the reply; a club no longer found is logged with level
      // -1.
      const int32_t i = FindOwnedClubIndex(g_club);
      tvLog_Printf("club run: reply read, club %d at level %d, error word %d", g_club,
                   i >= 0 ? tvUser.ownedClubs[i].level : -1, tvUserPoll.failed);
      return Finish(nullptr);
    }
    default: return;
  }
  if (g_frames > kGiveUpFrames) Finish("gave up waiting");
}

}  // namespace clubrun

void ClubRun_Step() {
  using namespace clubrun;
  // The setting is read on the first call only, so changing it later has no effect.
  if (g_phase == kUnread) {
    g_phase = Setting() ? kWaitHome : kOff;
    if (g_phase == kWaitHome) tvLog_Printf("club run: waiting for the home screen %d", popuplayer::kHomeScreen);
  }
  if (g_phase != kOff && g_phase != kDone) Step();
}
