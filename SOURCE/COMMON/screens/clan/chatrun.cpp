// The clan chat run: a returning clan member opens the clan chat for a headless run's
// screenshot (debug.clanchat_run = 1). From the home screen it goes as a player does: it taps
// the clan tab, waits for the clan screen (passing the season's results that a first visit
// shows before it), taps its chat button (and the chat consent's continue when that shows),
// and watches the chat while the local relay's scripted member posts its history and then a
// line.
#include "screens/clan/chatrun.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/clan/clanchat.h"
#include "render/pick.h"
#include "screens/account/account.h"
#include "screens/clan/clanscreens.h"

#include <cstdlib>
#include <utility>

namespace clanchatrun {

constexpr int32_t kClanTab = 27956, kChatButton = 23332, kConsent = 1977, kConsentContinue = 37456,
                  kSeasonContinue = 26595, kResultClose = 26577;
constexpr int32_t kSettleFrames = 60, kPanelFrames = 40, kButtonFrames = 600,
                  kConnectFrames = 60, kQuietFrames = 120, kWatchFrames = 180, kLineWaitFrames = 1800, kGiveUpFrames = 7200, kHoldFrames = 2;

enum Phase : int32_t { kUnread, kOff, kWaitHome, kWaitClan, kWaitButton, kWaitChat, kWatch, kDone };
Phase g_phase = kUnread;
int32_t g_frames = 0;  // frames in this phase
int32_t g_ready = 0;   // frames what the phase waits for has been on screen
tvPick_RunFinger g_finger(kHoldFrames);
int32_t g_seen = 0;          // chat entries counted last frame
int32_t g_still = 0;         // frames the count has not moved
int32_t g_history = -1;      // the count once the history settled, -1 before
int32_t g_lineFrames = -1;   // frames since a line came after the history, -1 none yet
bool g_connected = false;    // the run connected the chat itself
bool g_consentTapped = false;

bool Setting() {
  char text[16] = {};
  Plat_GetSetting("debug.clanchat_run", text, sizeof text);
  return std::strtol(text, nullptr, 10) == 1;
}

bool Active(int32_t id) { return tvState_IsActive(id); }
// Placed in the GUI's state tree: a declared handler alone has a block but no parent.
bool InGui(int32_t id) {
  const StateRecord* r = tvState_Record(id);
  return r && r->parent > 0;
}

void Finish(const char* why) {
  if (why) tvLog_Printf("clan chat run: %s", why);
  g_phase = kDone;
}

void Next(Phase phase) {
  g_phase = phase;
  g_frames = g_ready = 0;
}

// Counts the frames a wanted sight has held; false (and the count back to 0) without it.
bool Held(bool on, int32_t frames) {
  g_ready = on ? g_ready + 1 : 0;
  return on && g_ready >= frames;
}

// A tap on a drawn area's part on the screen, as a finger taps.
bool Tap(int32_t area) { return tvObj_IsShown(area) != 0.0f && g_finger.Tap(area); }

// A visit without a saved league look opens on the season's results (or the division's
// result): passed as a player passes it, with its drawn button, the clan screen follows.
// True while such a screen shows.
bool PassSeasonScreen() {
  for (const auto& [screen, button] : {std::pair{clanscreens::kSeasonResults, kSeasonContinue},
                                       std::pair{clanscreens::kSeasonResultScreen, kResultClose}}) {
    if (!Active(screen) || Active(clanscreens::kClanScreen)) continue;
    if (Held(true, kPanelFrames) && Tap(button)) {
      tvLog_Printf("clan chat run: passing the season screen %d with its button %d", screen, button);
      g_ready = 0;
    }
    return true;
  }
  return false;
}

// The clan screen keeps the chat connected; until it does, the run connects it as the
// screen would, once, so that the member's history still comes in.
void KeepChat() {
  if (g_connected || GetChatClientState() != 0 || g_frames < kConnectFrames) return;
  g_connected = true;
  tvLog_Printf("clan chat run: the chat is not connected: connecting it as the clan screen does");
  OpenClanChatIfAllowed();
}

// The chat list as it comes in: the history once its count holds still, then each newer
// line with its kind.
void FollowChat() {
  const ClanChatState* st = ClanChat();
  const int32_t count = st ? st->entryCount : 0;
  if (count != g_seen) {
    if (g_history >= 0 && count > g_seen && st) {
      const ClanChatEntry& e = st->entries[kClanChatEntries - 1];
      tvLog_Printf("clan chat run: a new line arrived: kind %d from \"%s\" (%d messages)", e.mType, tvStr_Text(&e.id),
                   count);
      if (g_lineFrames < 0) g_lineFrames = 0;
    }
    g_seen = count;
    g_still = 0;
  } else if (++g_still == kQuietFrames && count > 0 && g_history < 0) {
    g_history = count;
    tvLog_Printf("clan chat run: the history arrived: %d messages", count);
  }
  if (g_lineFrames >= 0) ++g_lineFrames;
}

void Step() {
  ++g_frames;
  g_finger.Step();
  if (g_phase > kWaitClan) FollowChat();
  switch (g_phase) {
    case kWaitHome: {
      const bool home = Active(popuplayer::kHomeScreen) && Active(kPopupContainerStateId) && tvUserPoll.callId == 0;
      if (!Held(home, kSettleFrames)) {
        g_frames = 0;
        return;
      }
      if (!Tap(kClanTab)) break;
      tvLog_Printf("clan chat run: tapping the clan tab %d", kClanTab);
      return Next(kWaitClan);
    }
    case kWaitClan: {
      if (PassSeasonScreen()) break;
      if (!Held(Active(clanscreens::kClanScreen), kPanelFrames)) {
        // Without the clan screen in this GUI its chat button cannot be reached: once the
        // tab's entrance has run, the chat is watched on whatever the tab shows.
        if (!InGui(clanscreens::kClanScreen) && g_frames > kButtonFrames) {
          tvLog_Printf("clan chat run: the clan tab has run its entrance, but this GUI has no clan screen %d",
                       clanscreens::kClanScreen);
          return Next(kWatch);
        }
        break;
      }
      tvLog_Printf("clan chat run: the clan screen %d is open", clanscreens::kClanScreen);
      return Next(kWaitButton);
    }
    case kWaitButton:
      KeepChat();
      if (Tap(kChatButton)) {
        tvLog_Printf("clan chat run: tapping the chat button %d", kChatButton);
        return Next(kWaitChat);
      }
      if (g_frames > kButtonFrames) {
        tvLog_Printf("clan chat run: the clan screen draws no chat button %d", kChatButton);
        return Next(kWatch);
      }
      break;
    case kWaitChat:
      KeepChat();
      if (Active(kConsent) && !g_consentTapped && Held(true, kPanelFrames) && Tap(kConsentContinue)) {
        g_consentTapped = true;
        tvLog_Printf("clan chat run: accepting the chat consent %d", kConsent);
        break;
      }
      if (!Active(clanscreens::kClanChatScreen)) break;
      tvLog_Printf("clan chat run: the chat screen %d opens", clanscreens::kClanChatScreen);
      return Next(kWatch);
    case kWatch: {
      KeepChat();
      // A few seconds of the chat after the member's line (or of the history, when the line
      // does not come), then the picture.
      const bool settled = g_lineFrames >= kWatchFrames || (g_history >= 0 && g_frames >= kLineWaitFrames);
      if (!settled) break;
      tvLog_Printf("clan chat run: picture of the chat: %d messages, %s", g_seen,
                   Active(clanscreens::kClanChatScreen) ? "the chat screen open" : "no chat screen");
      return Finish(nullptr);
    }
    default:
      return;
  }
  if (g_frames > kGiveUpFrames) Finish("gave up waiting");
}

}  // namespace clanchatrun

void ClanChatRun_Step() {
  using namespace clanchatrun;
  if (g_phase == kUnread) {
    g_phase = Setting() ? kWaitHome : kOff;
    if (g_phase == kWaitHome) tvLog_Printf("clan chat run: waiting for the home screen %d", popuplayer::kHomeScreen);
  }
  if (g_phase != kOff && g_phase != kDone) Step();
}
