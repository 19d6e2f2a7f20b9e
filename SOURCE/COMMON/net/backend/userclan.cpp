// The user's clan forgotten (942) and a created clan taken on (943).
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "game/sim/shotbag.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"
#include "net/backend/startup.h"

#include <algorithm>

namespace {

// The clan chat lives above this library: its list is cleared and its close asked for by id.
constexpr int32_t kClearClanChatListId = 937, kCloseClanChatIfNotAllowedId = 936;
constexpr int32_t kClanRootPanel = 1679, kScreenHost = 1112, kClanSearchScreen = 1638;
constexpr int32_t kCreateScreenFrom = 2092, kCreateScreenTo = 2110;
constexpr int32_t kPanelRefreshWord = 10;
constexpr int32_t kCreatorRole = 4;

// A missing state block reads as pass 0, so the comparison with 2 in ResetUserClanInfo just fails
// when there is nothing to look at.
int32_t ActivePass(int32_t state) {
  const int32_t* b = tvHandler_StateAtLeast(state, 3);
  return b ? b[2] : 0;
}

// selectedLocker counts from 0 while the server counts bags from 1, so locker 0 is sent as bag 1.
// The index is set before the club slots are rebuilt.
void SelectFirstBag() {
  tvUser.selectedLocker = 0;
  BuildBagClubSlots();
  SendSelectBag(1);
}

void ClearClanChat() {
  tvHandler_CallById(kClearClanChatListId);
  UpdateClanUnreadBadge();
}

// Frees the texts the snapshot rows own but keeps the row block itself. The count is held to what
// the block can contain: with room for 50 rows and a count of 60, 50 rows are freed. The count
// drops to 0 only afterwards, because the free needs it.
void ForgetMemberSnapshots() {
  if (ClanModelState* m = ClanModel()) {
    if (ClanMemberEntry* rows = ClanModelMemberSnapshots()) {
      const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(ClanMemberEntry));
      FreeClanMemberTexts(rows, std::min(m->memberSnapshotCount, capacity), sizeof(ClanMemberEntry));
    }
    m->memberSnapshotCount = 0;
  }
}

void StartDefaultClanSearch() {
  tvBackend_SetStateWord(kScreenHost, kPendRequested, kClanSearchScreen);
  // The pop-up container goes down to one level below its open one: 3 open levels give 2, and 0
  // stays 0 instead of turning negative.
  const int32_t open = tvBackend_GetStateWord(kPopupContainerStateId, kHostOpenLevel);
  LowerScreenTransitionCounts(kPopupContainerStateId, std::max(open - 1, 0));
  SendDefaultClanSearch();
}

}  // namespace

void SendDefaultClanSearch() {
  // When the call data cannot be set, nothing is sent and no clan list call is registered.
  if (!SetCallData("\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":%i", 1)) return;
  const int32_t call = SendServiceCall("Clan", "Search", 1, 1);
  AddClanListCall(call, kClanSearch);
}

void ResetUserClanInfo(int32_t showSearch) {
  HandlerScope scope(942);
  ClearUserClanInfo();
  ForgetMemberSnapshots();
  SelectFirstBag();
  ClientData& cd = tvClientData;
  // Must run before MaxBagLoad goes back to 1, because it tests the old value: a load of 3 gives
  // -2, a load of 1 gives 0.
  cd.tFMB = cd.MaxBagLoad > 1 ? -2 : 0;
  cd.MaxBagLoad = 1;
  cd.clanGB = 0;
  cd.lastCM = cd.CusMSent = cd.kickAt = 0;
  SaveClientData();
  ForgetClanListLinks();
  ClearClanChat();
  if (showSearch && ActivePass(kClanRootPanel) == 2) StartDefaultClanSearch();
}

void AdoptCreatedClan() {
  HandlerScope scope(943);
  UserClanInfo& c = tvUserClan;
  const ClanCreateForm& f = tvClanScreens.form;
  c.inClan = 1;
  // The clan id came with the create reply's user data; the rest is the form's.
  tvStr_Assign(&c.name, tvStr_Text(&f.name));
  tvStr_Assign(&c.description, tvStr_Text(&f.description));
  c.bg = f.bg;
  c.fg = f.fg;
  c.fgc = f.fgc;
  c.bgc = f.bgc;
  c.st = f.st;
  c.joinType = f.joinType;
  c.location = f.location;
  c.region = f.region;
  c.minimumRequiredPlayerLevel = f.minimumRequiredPlayerLevel;
  c.memberCount = 1;
  // A division that is already 1 or higher is kept, since the perks further down are looked up by
  // it.
  if (c.divisionId < 1) c.divisionId = 1;
  c.clanPoints = 0;
  c.ownRole = kCreatorRole;
  c.ownPoints = 0;
  tvUser.selectedLocker = 0;
  SetOwnClanRole(kCreatorRole, Startup_UserId());
  // The division's perks as the client shows them; the server grants them.
  ClientData& cd = tvClientData;
  const int32_t bags = ClanDivisionGolfBags(c.divisionId);
  // The load never falls below one bag, and tFMB is set only from two bags up: 3 bags give 3 and
  // 3, while 1 or 0 bags give 1 and 0.
  cd.MaxBagLoad = bags >= 1 ? bags : 1;
  cd.tFMB = bags >= 2 ? bags : 0;
  cd.clanGB = ClanDivisionGemBonus(c.divisionId);
  cd.lastCM = cd.CusMSent = cd.kickAt = 0;
  SaveClientData();
  ForgetMemberSnapshots();
  // The row size is passed along because the own clan's rows are handed over as another row type.
  // The count must still be the old one here, so it is cleared on the next line.
  FreeClanMemberTexts(reinterpret_cast<ClanMemberRow*>(UserClanMembers()), c.memberDetailCount, sizeof(OwnClanMemberRow));
  c.memberDetailCount = 0;
  ForgetClanListLinks();
  tvHandler_CallById(kCloseClanChatIfNotAllowedId);
  ClearClanChat();
  tvState_RequestSwitch(kCreateScreenFrom, kCreateScreenTo);
  LowerScreenTransitionCounts(kPopupContainerStateId, 2);
  tvBackend_SetStateWord(kClanRootPanel, kPanelRefreshWord, 1);
}
