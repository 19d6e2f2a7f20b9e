// The profile bar panel (1116): the player's picture, trophies, badges and division over
// the home screen, laid out by the screen, and the friend screen that the login deferred.
#include "screens/home/home.h"

#include "engine/settings.h"
#include "game/data/badges.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/startup.h"
#include "render/profilepic.h"

#include <cstring>

namespace profilebar {
using namespace homeblock;

// Fills the panel when it is entered, places its parts when the screen size changes and takes its
// badge rows down again on exit. ProfileBarPanel picks one of these by the handler phase and then
// runs the child states. The panel's state words tie the phases together: they hold the ids of the
// badge rows built on enter, the screen size record and the flag for a deferred friend screen.
constexpr int32_t kHomeTab = 27934, kTabSelectedWord = 5, kTabRadioWord = 7, kRadioTarget = 1718;
constexpr int32_t kFriendsScreen = 1266, kFriendsTriggerWord = 10, kFriendsTriggerProfileBar = 19;
constexpr int32_t kPictures[] = {7611, 27841};
constexpr int32_t kTrophyTexts[] = {7615, 27845};
// Entry i belongs to the row word kProfileBarRowWord + i. Enter and Exit both loop over exactly
// two, so another parent needs another word and both loops changed.
constexpr int32_t kBadgeParents[] = {7610, 27840};
constexpr int32_t kRibbons[] = {7614, 27844};

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

// The user's current division; 0 without a league entry.
int32_t CurrentDivision() {
  // The index is checked against the league count before use: with 3 leagues only 0 to 2 reach the
  // table, and a negative index gives 0.
  const int32_t i = tvUser.currentLeague;
  if (!tvUser.leagues || i < 0 || i >= tvUser.leagueCount) return 0;
  return tvUser.leagues[i].divisionId;
}

void ShowPlayer() {
  // An id shorter than three characters counts as no account, and the default picture is shown
  // instead.
  const bool ownPicture = std::strlen(tvUser.facebookId) >= 3;
  for (int32_t id : kPictures) ownPicture ? ShowProfilePictureSlot(0, id) : ShowDefaultProfilePicture(id);
  for (int32_t id : kTrophyTexts) SetObjectTextInt(id, tvUser.totalTrophies);
  // Division 0 leaves the ribbons as they are; nothing here clears them.
  if (const int32_t division = CurrentDivision(); division > 0)
    for (int32_t id : kRibbons) SetDivisionRibbon(id, division);
}

void ServeDeferredFriendScreen(int32_t* w) {
  if (w[kProfileBarFriendScreenWord] == 0) return;
  // The flag is cleared before the global value is tested, so a request made while the feature is
  // off is dropped and does not come back on a later enter.
  w[kProfileBarFriendScreenWord] = 0;
  float friends = 0;
  // A missing global value counts as off, the same as one other than 1.
  if (!tvGlobalValue_Find(52, &friends) || friends != 1.0f) return;
  SetWord(kHomeScreenId, kDeferInvite, 0);
  SetWord(kScreenHostId, kHostRequestedPanel, kFriendsScreen);
  SetWord(kFriendsScreen, kFriendsTriggerWord, kFriendsTriggerProfileBar);
}

void Enter(int32_t* w) {
  tvObj_Show(7381, 1.0f);
  SetWord(kHomeTab, kTabSelectedWord, 1);
  SetWord(kRadioTarget, kTabStripSelectedWord, Word(kHomeTab, kTabRadioWord));
  ShowPlayer();
  // The panel owns these rows: each enter builds new ones, and the ids kept here are the only way
  // Exit can find them to delete.
  for (int32_t i = 0; i < 2; ++i) w[kProfileBarRowWord + i] = BuildUserBadgeRow(kBadgeParents[i]);
  ServeDeferredFriendScreen(w);
}

void PlaceForScreen(int32_t* w) {
  // The rest runs only when the size record reports a change, so a position set elsewhere is not
  // corrected every frame.
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kProfileBarScreenSizeWord))) return;
  const float H = tvSettings.canvasHeight;
  const int32_t* safe = tvHandler_StateById(kSafeAreaId);
  const float top = safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f;
  const float bottom = safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
  tvPlace_SetY(7599, top - H * 0.5f);
  tvPlace_SetY(7600, H * 0.15f);
  // The three heights stack into one offset: heights of 100, 60 and 40 put the objects below at y
  // 200.
  const float bars = tvPlace_Height(7599) + tvPlace_Height(7600) + tvPlace_Height(7622);
  for (int32_t id : {7627, 7800, 7810}) tvPlace_SetY(id, bars);
  // With a canvas height of 800 and a bottom inset of 40 this gives 200 - 40 = 160.
  for (int32_t id : {7738, 7396}) tvPlace_SetY(id, H * 0.25f - bottom);
  tvPlace_SetY(7744, tvPlace_Height(7738) + 60.0f);
}

void Exit(int32_t* w) {
  SetWord(kHomeTab, kTabSelectedWord, 0);
  for (int32_t i = 0; i < 2; ++i) {
    tvObj_Delete(w[kProfileBarRowWord + i]);  // no row (-1) deletes nothing
    // Resetting the id keeps a repeated exit from deleting by a stale one.
    w[kProfileBarRowWord + i] = -1;
  }
}

}  // namespace profilebar

void ProfileBarPanel(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kProfileBarWords);
  // In the create phase nothing runs, not even the children; in the other phases they run after
  // the panel's own work.
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) profilebar::Enter(w);
  if (HandlerPhase == kPhaseUpdate) profilebar::PlaceForScreen(w);
  if (HandlerPhase == kPhaseExit) profilebar::Exit(w);
  tvState_RunChildren(id);
}
