// The screen after a match and its social prompts (slot 1713): the match's coins and clan
// points handed to the bars, now and then the friend-invite or connect prompt.
#include "screens/home/home.h"

#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace aftermatch {
using namespace homeblock;
constexpr int32_t kModeFixedBag = 7, kModeFriend = 3, kModeTournament = 5;
constexpr int32_t kFixedBagResult = 1346, kToursScreen = 1231, kInviteScreen = 1352, kInboxScreen = 1366;
constexpr int32_t kTournamentScreen = 1599, kPracticeScreen = 1281;
constexpr int32_t kInviteModeWord = 10, kFriendsState = 1369;
constexpr int32_t kHiddenForInvite[] = {8556, 27791, 27806, 27784, 27823, 27816};
constexpr int32_t kShownForInvite[] = {7844, 7856};


// A stored integer: 0 when absent, saturated at the int32 range.
int32_t StoredInt(const char* key) {
  char text[64];
  if (!Plat_GetStoredString(key, text, sizeof text)) return 0;
  return tvDoc_TextToIntGeneral(text, static_cast<int32_t>(tvStr_SafeLen(text)));
}
void StoreInt(const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Plat_SetStoredString(key, text);
}

// A tour unlocked since the tours screen last showed it; a tour it has not shown yet has
// nothing remembered and does not count.
bool NewTourUnlocked() {
  for (int32_t tour : tvTours.offeredTours) {
    if (tour < 0) return false;
    if (tour >= kTourRows || tour >= static_cast<int32_t>(tvTours.unlockShown.size())) continue;
    if (tvTours.unlockShown[static_cast<size_t>(tour)] != tvUser.tourTrophies[tour].unlocked) return true;
  }
  return false;
}

// The match's gains fly into the bars: a loss is a negative burst, which the top bar
// applies at once.
void HandOutRewards(int32_t mode) {
  // A wallet beyond +-2^62 gives the same saturated burst and cannot overflow the subtraction.
  int64_t start = 0;
  if (const int32_t* round = tvHandler_StateAtLeast(matchid::kRound, matchword::kRoundStartCoins + 2))
    std::memcpy(&start, round + matchword::kRoundStartCoins, sizeof start);
  const int64_t wallet = std::clamp<int64_t>(tvUser.coins, INT64_MIN / 2, INT64_MAX / 2);
  const int64_t coins = wallet - std::clamp<int64_t>(start, INT64_MIN / 2, INT64_MAX / 2);
  SetWord(kCurrencyBarId, kBarBurstWord, SaturateInt32(coins));
  const int64_t points = int64_t{tvUserClan.clanPoints} - Word(matchid::kRound, matchword::kRoundStartClanPoints);
  SetWord(kTabBarId, kTabBarBurstWord, mode == kModeFriend ? 0 : SaturateInt32(points));
}

int32_t InviteFriends() {
  SetWord(kInviteScreen, kInviteModeWord, 2);
  for (int32_t id : kHiddenForInvite) tvObj_Show(id, 0.0f);
  for (int32_t id : kShownForInvite) tvObj_Show(id, 1.0f);
  if (tvUser.friendCount > 0)
    SetWord(kFriendsState, 15, 1);
  else if (CountWaitingRequests() == 0)
    SetWord(kFriendsState, 17, 1);
  return kInviteScreen;
}

int32_t NormalScreen(int32_t mode) {
  if (!tvMatch.realtimeMatch) return Global(53) == 1 ? kPracticeScreen : kHomeScreenId;
  return mode == kModeTournament ? kTournamentScreen : kHomeScreenId;
}

int32_t AskToConnect(int32_t mode, int32_t now) {
  // A count below 0 (a damaged store) counts as none asked: at most three prompts still.
  const int32_t asked = std::max(StoredInt("FBNag"), 0);
  if (asked > 2) return mode == kModeTournament ? kTournamentScreen : kHomeScreenId;
  SetWord(kInviteScreen, kInviteModeWord, 3);
  StoreInt("FBNag", asked + 1);
  const int64_t age = int64_t{now} - tvUserPoll.accountCreatedAt;
  if (age > Global(199) && age < Global(200) && tvUser.stats.totalGames > Global(201))
    SetWord(kHomeScreenId, kHomeDeferRename, 1);
  return kInboxScreen;
}
}  // namespace aftermatch

int32_t ChooseScreenAfterMatch() {
  using namespace aftermatch;
  HandlerScope scope(kChooseScreenAfterMatchId);
  Plat_RefreshHelpMessages();
  const int32_t mode = tvMatch.matchType;
  if (mode == kModeFixedBag) return kFixedBagResult;
  if (NewTourUnlocked()) return kToursScreen;
  HandOutRewards(mode);
  const int32_t now = GetServerTime();
  if (static_cast<double>(now) <= static_cast<double>(StoredInt("MFSFlow")) + Global(71)) return NormalScreen(mode);
  StoreInt("MFSFlow", now);
  if (Plat_IsFacebookActive(nullptr)) return InviteFriends();
  return AskToConnect(mode, now);
}

// The slot: callers that reach it by id read the screen from word 0 of its block.
void ChooseScreenAfterMatchSlot(int32_t id, const void*) {
  const int32_t screen = ChooseScreenAfterMatch();
  if (int32_t* b = tvHandler_StateAtLeast(id, 1)) b[0] = screen;
}
