// Small account pollers: equipment selections, club boost, data files, game histories,
// shop offers and total spent. Each follows the reply-poll rule: wait at 0, read at 200,
// release the slot on any other status too.
#include "engine/plat.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/blk.h"
#include "game/data/purchaseflow.h"
#include "gui/file.h"
#include "net/backend/relaytoken.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "net/backend/shots.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"
#include "net/backend/startup.h"

#include <cstring>
#include <strings.h>

// Keeps the shared state of the account pollers and turns finished backend replies into player
// data. A sender stores its call id in tvPollers; the matching poller looks that id up, copies the
// fields it needs into tvUser, tvPollers or a saved file, leaves a result flag for the screens and
// loading stages, and then gives the slot back. JSON replies pass through document 0, so a poller
// that loads one closes it before it ends. A restart puts this state back to its initial values
// together with the rest of the backend.
AccountPollers tvPollers;



namespace {
// Builds a view whose pointers lead into tvPollers, so adding through the temporary list changes
// the lasting count and ids.
PendingCalls EquipmentCalls() {
  return {&tvPollers.equipmentCount, tvPollers.equipmentIds, kPendingEquipmentCalls, {}, "equipment"};
}
}  // namespace

bool AddPendingEquipmentCall(int32_t id) {
  PendingCalls list = EquipmentCalls();
  return list.Add(id);
}

void PollEquipmentSelectionReplies() {
  HandlerScope scope(880);
  PendingCalls list = EquipmentCalls();
  PollPendingCalls(list, [](int32_t, int32_t status) {
    // Equipment is applied on 200 alone, while the changed word and the refresh flags are set for
    // a failed call as well.
    if (status == 200) ApplyOwnedEquipment(0);
    tvBackend_SetStateWord(kUserDataChangedObject, kUserDataChangedWord, 1);
    tvPollers.refreshFlags = 7;
  });
}

void PollClubUpgradeReply() {
  HandlerScope scope(882);
  AccountPollers& p = tvPollers;
  int32_t status = FinishedStatus(p.upgradeCallId);
  if (status == 0) return;
  if (status != 200) {
    // Status 500 gives result 2 and any other failure 1, so 404 ends as 1. The owned clubs stay
    // untouched here and the user properties are requested again.
    p.upgradeResult = status == 500 ? 2 : 1;
    ReleasePolled(&p.upgradeCallId);
    RequestUserProperties();
    return;
  }
  const char* reply = GetCallReply(p.upgradeCallId);
  if (reply && *reply && LoadReply(p.upgradeCallId)) {
    int32_t club = tvDoc_FindChild(0, 0, "ClubSet");
    if (club >= 0) {
      // Saturating: a float past the int range has no int value.
      int32_t id = tvMath_Truncate(tvDoc_GetChildFloat(0, club, "Id"));
      int32_t level = tvMath_Truncate(tvDoc_GetChildFloat(0, club, "Level"));
      int32_t quantity = tvMath_Truncate(tvDoc_GetChildFloat(0, club, "Quantity"));
      // Level 0 switches to the short keys, and the quantity is then taken from "q" as well,
      // whatever "Quantity" held.
      if (level == 0) {
        level = tvMath_Truncate(tvDoc_GetChildFloat(0, club, "l"));
        quantity = tvMath_Truncate(tvDoc_GetChildFloat(0, club, "q"));
      }
      int32_t boost = static_cast<int32_t>(tvDoc_GetChildNumber(0, club, "b"));
      p.lastBoostedClub = id;
      // Updates the first owned entry with this id. A club that is not in the list gets no new
      // entry, though lastBoostedClub still names it.
      for (int32_t i = 0; i < tvUser.ownedClubCount; ++i)
        if (tvUser.ownedClubs[i].clubId == id) {
          tvUser.ownedClubs[i].quantity = quantity;
          tvUser.ownedClubs[i].level = level;
          tvUser.ownedClubs[i].boostEndsAt = boost;
          break;
        }
    }
    tvDoc_Close(0);
    // The -1 is written and saved once; later boosts find it there and skip the save.
    if (tvClientData.ftueStageBoosts != -1) {
      tvClientData.ftueStageBoosts = -1;
      SaveClientData();
    }
  }
  p.upgradeResult = 0;
  ReleasePolled(&p.upgradeCallId);
}

void PollDataFileReply() {
  HandlerScope scope(884);
  AccountPollers& p = tvPollers;
  int32_t status = FinishedStatus(p.dataFileCallId);
  if (status == 0) return;
  if (status == 200) {
    const char* text = GetCallReply(p.dataFileCallId);
    const char* name = p.dataFileKind != 0 ? "language.txt" : "mainFile.txt";
    // The length counts the closing zero, so "abc" is saved as 4 bytes. Success leaves
    // dataFileResult as it was, which is why PostLoginEnter sets it to 0 beforehand.
    if (!text || tvFile_Save(name, text, static_cast<int32_t>(strlen(text) + 1)) == 0) p.dataFileResult = 2;
  } else {
    p.dataFileResult = 1;
  }
  // Released after the result is stored, because the loading stages read dataFileResult as soon as
  // the id is no longer positive.
  ReleasePolled(&p.dataFileCallId);
}

void PollGameHistoriesReply() {
  HandlerScope scope(899);
  AccountPollers& p = tvPollers;
  int32_t status = FinishedStatus(p.historiesCallId);
  if (status == 0) return;
  if (status == 200 && LoadReply(p.historiesCallId)) {
    int32_t list = tvDoc_FindChild(0, 0, "UserGameHistories");
    // A reply without the list skips the loop and still counts as a success.
    for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(0, list) : -1; item >= 0; item = tvDoc_GetNextSibling(0, item)) {
      char range[128];
      tvDoc_GetChildText(0, item, "Range", range);
      if (strlen(range) <= 2) continue;
      // Runs on after a match, so each friend entry with this id, compared without regard to case,
      // gets the counts.
      for (int32_t i = 0; i < tvUser.friendCount; ++i)
        if (tvUser.friends[i].id && strcasecmp(tvUser.friends[i].id, range) == 0) {
          tvUser.friends[i].words[2] = static_cast<int32_t>(tvDoc_GetChildNumber(0, item, "Lost"));
          tvUser.friends[i].words[3] = static_cast<int32_t>(tvDoc_GetChildNumber(0, item, "Won"));
        }
    }
    tvDoc_Close(0);
    p.historiesFailed = 0;
  } else {
    p.historiesFailed = 1;
  }
  ReleasePolled(&p.historiesCallId);
}

void PollShopReply() {
  HandlerScope scope(900);
  AccountPollers& p = tvPollers;
  int32_t status = FinishedStatus(p.shopCallId);
  if (status == 0) return;
  if (status == 200 && LoadReply(p.shopCallId)) {
    int32_t shop = tvDoc_FindChild(0, 0, "Shop");
    int32_t cards = shop >= 0 ? tvDoc_FindChild(0, shop, "ClubCards") : -1;
    int32_t i = 0;
    for (int32_t item = cards >= 0 ? tvDoc_GetFirstChild(0, cards) : -1; item >= 0 && i < 6; item = tvDoc_GetNextSibling(0, item), ++i)
      p.offers[i] = {tvDoc_GetChildInt(0, item, "RarityTypeId"), tvDoc_GetChildInt(0, item, "PriceTierId"),
                     tvDoc_GetChildInt(0, item, "Price"), tvDoc_GetChildInt(0, item, "Id")};
    // Without a ClubCards node the earlier count and offers stay; an empty node sets the count to
    // 0. Slots past the count may hold older offers.
    if (cards >= 0) p.offerCount = i;
    p.thisDayEnds = static_cast<int32_t>(tvDoc_GetChildNumber(0, 0, "ThisDayEnds"));
    tvDoc_Close(0);
    p.shopFailed = 0;
    p.shopChanged = 1;
  } else {
    p.shopFailed = 1;
  }
  ReleasePolled(&p.shopCallId);
}

void PollTotalSpentReply() {
  HandlerScope scope(905);
  AccountPollers& p = tvPollers;
  int32_t status = FinishedStatus(p.spentCallId);
  if (status == 0) return;
  if (status == 200 && LoadReply(p.spentCallId)) {
    p.spentAmount = tvDoc_GetChildInt(0, 0, "Amount");
    tvDoc_Close(0);
    Plat_SetHelpPropertyInt("totalValue", p.spentAmount);
    p.spentFailed = 0;
  } else {
    p.spentFailed = 1;
  }
  ReleasePolled(&p.spentCallId);
}

// The user data poller is not among them: the login flow waits on its call while the front
// end already runs.
void tvBackend_RunFrontEndPollers() {
  // Of the pollers defined above, just the equipment one is driven from this list.
  ApplyUserWalletReply();
  PollRewardsReply();
  PollPurchaseValidationReply();
  PollCoinRequestReplies();
  PollLeaderboardReply();
  PollTournamentLeaderboardReply();
  PollClanReplies();
  PollClanListReplies();
  PollEquipmentSelectionReplies();
  PollTournamentsReply();
  PollCustomBundleReply();
}

void tvBackend_OnRestart() {
  tvBackend_Reset();
  tvUser_Reset();
  ResetShotPollers();
  tvClientData_Reset();
  tvPollers = {};
  tvRewards = {};
  tvWalletCharge = {};
  tvPurchaseFlow = {};
  // A reply text taken from a channel belongs to the caller, so it is freed here; a channel
  // without one gives null.
  for (WebRequest* channel : {&tvMainChannel, &tvSecondChannel})
    if (char* text = TakeWebReply(channel)) tvBlk_Free(text);
  Startup_ResetLogin();
  tvBundleDownload.packCount = 0;
  tvCustomBundles = {};
  tvCustomBundleCallId = 0;
  tvHomeCalls_Reset();
  RelayToken_Reset();
}
