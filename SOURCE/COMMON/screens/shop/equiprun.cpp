// The equipment run: with "debug.equipment_run = 1" in the host settings (never in the
// shipped ones; read on the first step).
#include "screens/shop/equiprun.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "screens/account/account.h"

#include <cstdlib>
#include <iterator>

namespace equiprun {
struct Stop {
  int32_t screen;
  const char* name;
};
constexpr Stop kStops[] = {{1376, "clubs"}, {1528, "balls"}, {1375, "bags"}};
// The home's picture is taken 1.5 s after the menus start, before the first stop; each
// stop's 2 s into its 3 s (run.sh: the "picture" line + 120 ticks).
constexpr int32_t kSettleFrames = 120, kOpenFrames = 120, kStopFrames = 180;

enum Phase : int32_t { kUnread, kOff, kWaitHome, kOpening, kShowing, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0, g_stop = 0;

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.equipment_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

// A state the screen host can switch to: a state object of the definition with a block.
bool InDefinition(int32_t screen) {
  const GuiObject* o = tvGui_Object(screen);
  return o && o->type == kObjScript && o->scriptClass == 1 && tvHandler_StateAtLeast(screen, 10);
}

void Request(const Stop& s) {
  if (!InDefinition(s.screen)) {
    tvLog_Printf("equipment run: the definition has no %s screen %d; its picture shows what is there", s.name,
                 s.screen);
    g_phase = kShowing;
    tvLog_Printf("equipment run: %s picture", s.name);
  } else {
    stateblock::RequestScreen(s.screen);
    tvLog_Printf("equipment run: opening the %s screen %d", s.name, s.screen);
    g_phase = kOpening;
  }
  g_frames = 0;
}

void Step() {
  ++g_frames;
  const Stop& s = kStops[g_stop];
  switch (g_phase) {
    case kWaitHome: {
      const bool home = tvState_IsActive(popuplayer::kHomeScreen) && tvUserPoll.callId == 0;
      if (!home) {
        g_frames = 0;
        return;
      }
      if (g_frames >= kSettleFrames) Request(s);
      return;
    }
    case kOpening:
      if (tvState_IsActive(s.screen)) {
        tvLog_Printf("equipment run: %s screen open", s.name);
      } else if (g_frames < kOpenFrames) {
        return;
      } else {
        tvLog_Printf("equipment run: the %s screen %d did not open in %d frames", s.name, s.screen, kOpenFrames);
      }
      tvLog_Printf("equipment run: %s picture", s.name);
      g_phase = kShowing;
      g_frames = 0;
      return;
    case kShowing:
      if (g_frames < kStopFrames) return;
      if (++g_stop >= static_cast<int32_t>(std::size(kStops))) {
        tvLog_Printf("equipment run: done");
        g_phase = kDone;
        return;
      }
      Request(kStops[g_stop]);
      return;
    default:
      return;
  }
}
}  // namespace equiprun

void EquipmentRun_Step() {
  using namespace equiprun;
  if (g_phase == kUnread) g_phase = Setting() ? kWaitHome : kOff;
  if (g_phase != kOff && g_phase != kDone) Step();
}
