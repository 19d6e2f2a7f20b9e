// The clan refresh (1122): the clan screens' data asked for again, from the menus and the
// login alike.
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"

#include <cstdio>

namespace {

constexpr int32_t kClanScreenState = 1634, kClanScreenReturnWord = 19;
constexpr int32_t kLayoutState = 1716, kLayoutSciWord = 33;
constexpr int32_t kMenuRootState = 1114, kClanSearchScreen = 1638, kClanAreaState = 2095;
constexpr int32_t kInterludeState = 1337, kInterludePopupWord = 10;
constexpr int32_t kSettingScheduleGrace = 70;
constexpr int32_t kRequestClanSnapshotsId = 1122, kScreenHostState = 1112;

void SetWord(int32_t state, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1)) b[word] = value;
}

int32_t DivisionForAnalytics() {
  if (tvUser.currentLeague < 0 || tvUser.currentLeague >= tvUser.leagueCount || !tvUser.leagues) return 1;
  return tvUser.leagues[tvUser.currentLeague].divisionId;
}

// The innermost current sub-state below the menu root while it runs; the walk is bounded
// so that a looped chain cannot hold it.
int32_t InnermostMenuState() {
  const int32_t* root = tvHandler_StateAtLeast(kMenuRootState, 10);
  if (!root || root[2] == 0) return 0;
  int32_t at = kMenuRootState;
  for (int32_t depth = 0; depth < 64; ++depth) {
    const int32_t* b = tvHandler_StateAtLeast(at, 10);
    if (!b || b[8] <= 0 || b[8] == at) break;
    at = b[8];
  }
  return at;
}

}  // namespace

int32_t ClanSnapshotTournamentType() {
  const int32_t now = GetServerTime();
  const float grace = tvSetting(kSettingScheduleGrace);
  int32_t type = -1;
  double best = 0;
  bool any = false;
  for (const TournamentChannelRecord& channel : tvTours.channels) {
    if (channel.slotCount <= 0 || channel.stageCount <= 0 || channel.stageCount > kChannelStages) continue;
    const TournamentRow* t = tvTours.tournaments.Get(channel.tournaments[0]);
    if (!t) continue;
    const TournamentTypeRow* typeRow = tvTours.types.Get(t->tournamentType);
    if (!typeRow || typeRow->startTime >= now) continue;
    const double end = static_cast<double>(typeRow->startTime) + channel.stages[channel.stageCount - 1][2] + grace;
    // Ties keep the earlier record.
    if (!any || end > best) {
      any = true;
      best = end;
      type = t->tournamentType;
    }
  }
  return type;
}

void RequestClanSnapshots() {
  HandlerScope scope(kRequestClanSnapshotsId);
  const int32_t division = DivisionForAnalytics();
  if (tvClientData.SCI == 0) {
    tvClientData.SCI = 1;
    SetWord(kLayoutState, kLayoutSciWord, 0);
    SaveClientData();
  }
  SetWord(kClanScreenState, kClanScreenReturnWord, InnermostMenuState());
  char body[128];
  if (tvUserClan.inClan != 1) {
    std::snprintf(body, sizeof body, "{\"userDivisionId\":%i,\"userClanStatus\":2}", division);
    SendAnalyticsEvent(297, "desc", body);
    if (int32_t* host = tvHandler_StateAtLeast(kScreenHostState, kPendRequested + 1)) host[kPendRequested] = kClanSearchScreen;
  } else {
    ClanListState* lists = ClanLists();
    const int32_t season = lists ? lists->season : 0;
    const bool entries = tvUser.tournamentCount > 0;
    const bool filled = entries ? SetCallData("\"Season\":%i,\"TournamentType\":%i", season, ClanSnapshotTournamentType())
                                : SetCallData("\"Season\":%i", season);
    if (filled) {
      const int32_t call = SendServiceCall("Clan", "GetSnapshot", 1, 1);
      if (call > 0) AddClanListCall(call, kClanLeague);
    }
    RequestClanLeagueSnapshot(season);
    RequestClanProfile(tvStr_Text(&tvUserClan.clanId));
    std::snprintf(body, sizeof body, "{\"userDivisionId\":%i,\"userClanStatus\":3}", division);
    SendAnalyticsEvent(297, "desc", body);
    tvState_RequestSwitch(0, kClanAreaState);
  }
  SetWord(kInterludeState, kInterludePopupWord, 0);
  if (int32_t* popups = tvHandler_StateAtLeast(kPopupContainerStateId, kPendRequested + 1)) popups[kPendRequested] = 0;
}
