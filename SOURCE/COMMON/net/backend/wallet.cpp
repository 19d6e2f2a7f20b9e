// Wallet refresh and reward replies: both read the changed part of the user object with
// one reader and work out what the user has just gained.
#include "net/backend/wallet.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/leagueprize.h"
#include "net/backend/replypoll.h"
#include "net/backend/rewardcollect.h"
#include "net/backend/tournaments.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <strings.h>

// Takes server replies that carry the changed user object, merges them into tvUser and works out
// the difference as a Gains record. Two pollers drive this: ApplyUserWalletReply for 883, and
// PollRewardsReply for 913, which handles either a reward list or a collect depending on its mode.
// Both reach ApplyWalletUser, which reads document slot 0, so the slot is closed only after the
// gains are taken. Gains are measured against the stored values, so each reader compares first and
// overwrites afterwards. A purchase's price waits in tvWalletCharge, which must be set after the
// call id it belongs to.
RewardRecord tvRewards;
WalletCharge tvWalletCharge;

// Named: the backend's files compile in batches, where unnamed helpers of two files meet.
namespace walletpoll {

// The counters of the front end's social bar: new items, upgradable clubs, clubs at the
// card threshold (each a shown flag and its number).
constexpr int32_t kNewItemsBadge = 27909, kNewItemsText = 27912;
constexpr int32_t kUpgradableBadge = 27913, kUpgradableText = 27916;
constexpr int32_t kThresholdBadge = 27917, kThresholdText = 27920;
// Fly-to-counter targets: the ball counter sits just before the new-items badge.
constexpr int32_t kBallCounter = kNewItemsBadge - 1, kGemCounter = 27813, kCoinCounter = 27798;
constexpr int32_t kRewardChainRoot = 2528;

// What one reply gained: the caller copies it into its own words.
struct Gains {
  // Entry i of the id, amount and row arrays describes the same gain; rows are indexes into
  // tvUser.ownedClubs or tvUser.ownedBalls. Amounts are rises, not new totals.
  int32_t coinGain = 0, gemGain = 0, clubsAdded = 0;
  int32_t clubCount = 0, clubIds[kMaxGained]{}, clubCards[kMaxGained]{}, clubRows[kMaxGained]{};
  int32_t ballCount = 0, ballIds[kMaxGained]{}, ballQuantities[kMaxGained]{}, ballRows[kMaxGained]{};
  // Index of the first badge past the old badge count, or -1 when the reply added none.
  int32_t firstNewBadge = -1;
};

// A rise of a 32-bit count, kept within the word.
int32_t Rise(int32_t from, int32_t to) {
  // The subtraction is done in 64 bits because two 32-bit values can lie further apart than a
  // 32-bit word holds. There is no lower bound: the callers check that the count rose before
  // calling.
  int64_t rise = int64_t{to} - from;
  return rise > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rise);
}

// The gain of a 64-bit total: new minus stored, 0 for a fall, INT32_MAX past the word.
int32_t WalletGain(int64_t stored, int64_t total) {
  if (total <= stored) return 0;
  // Subtracting as unsigned cannot overflow even when the two totals have opposite signs. With
  // total above stored the result is the true distance: stored -5 and total 10 give 15.
  uint64_t gain = static_cast<uint64_t>(total) - static_cast<uint64_t>(stored);
  return gain > uint64_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(gain);
}

// Updates gems and coins independently; a currency missing from the reply keeps its stored total
// and a gain of 0.
void ReadWallet(int32_t d, int32_t user, Gains& g) {
  int32_t wallet = tvDoc_FindChild(d, user, "Wallet");
  if (wallet < 0) return;
  // Pairs each currency's node name with the stored total and the gain it feeds, so one loop
  // serves both.
  struct {
    const char* name;
    int64_t* total;
    int32_t* gain;
  } const kinds[2] = {{"Gems", &tvUser.gems, &g.gemGain}, {"Coins", &tvUser.coins, &g.coinGain}};
  for (const auto& k : kinds) {
    int32_t node = tvDoc_FindChild(d, wallet, k.name);
    // The presence of "Total" is tested before its value is read, so an absent total is not
    // mistaken for a balance.
    if (node < 0 || tvDoc_FindChild(d, node, "Total") < 0) continue;
    // The gain has to be taken before the stored total is overwritten, or it would come out as 0.
    int64_t total = tvDoc_GetChildInt64(d, node, "Total");
    *k.gain = WalletGain(*k.total, total);
    *k.total = total;
  }
}

// "Id" and "Quantity" of a club or ball item in one pass over its members (a box's reply
// lists every owned club; looking each member up by name walks them again and again).
void ReadIdQuantity(int32_t d, int32_t item, int32_t* id, int32_t* quantity) {
  *id = *quantity = 0;
  // Flags are used instead of testing the values, since 0 is a possible value. The first member of
  // each name wins, and the walk stops once both are found.
  bool sawId = false, sawQuantity = false;
  const char* text = tvDoc_GetText(d);
  for (int32_t c = tvDoc_GetFirstChild(d, item); c >= 0 && text && !(sawId && sawQuantity); c = tvDoc_GetNextSibling(d, c)) {
    const DocNode* n = tvDoc_Node(d, c);
    if (!n) continue;
    // A name is an offset and a length into the document text, so the length is compared first;
    // that keeps a longer name starting with "Id" from matching.
    const char* name = text + n->nameOffset;
    if (!sawId && n->nameLength == 2 && strncasecmp(name, "Id", 2) == 0) {
      *id = tvDoc_GetInt(d, c);
      sawId = true;
    } else if (!sawQuantity && n->nameLength == 8 && strncasecmp(name, "Quantity", 8) == 0) {
      *quantity = tvDoc_GetInt(d, c);
      sawQuantity = true;
    }
  }
}

// The row holding id, else the first empty row (id 0), else -1.
template <class Row, class IdOf>
int32_t FindRowOrEmpty(Row* rows, int32_t count, int32_t id, IdOf idOf) {
  // The scan goes on past an empty row because the id may sit further down. With row ids 7, 0, 9,
  // looking for 9 returns 2 and looking for 4 returns 1.
  int32_t empty = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (idOf(rows[i]) == id) return i;
    if (empty < 0 && idOf(rows[i]) == 0) empty = i;
  }
  // Callers tell a match from an empty row by comparing the row's id again. They skip ids below 1
  // first, since 0 would match an empty row.
  return empty;
}

// A club's quantity rose from old to now: the club counters of the equipment screens.
void CountClubMilestones(int32_t clubId, int32_t level, int32_t old, int32_t now) {
  // Counts a threshold only when this rise crosses it: old below, now at or above. With a
  // threshold of 10, going from 8 to 12 counts and going from 12 to 15 does not, so later replies
  // don't count the same club twice.
  const ClubRow* club = tvGameData.clubs.Get(clubId);
  if (!club) return;
  // Keeps level + 1 from overflowing.
  if (level < INT32_MAX) {
    int32_t row = FindClubUpgradeLevelRow(club->rarity, level + 1, club->wageringTier);
    const ClubUpgradeLevelRow* u = tvGameData.clubUpgradeLevels.Get(row);
    if (u && u->quantityToUpgrade >= 1 && now >= u->quantityToUpgrade && old < u->quantityToUpgrade)
      ++tvRewards.upgradableClubs;
  }
  // The second counter concerns the rarity's card threshold and is independent of the club's
  // level; one rise can raise both counters. It also needs a data row one level above the rarity's
  // maximum upgrade level.
  const RarityRow* rarity = tvGameData.rarities.Get(club->rarity);
  if (rarity && rarity->boostClubsQuantity >= 1 && now >= rarity->boostClubsQuantity &&
      old < rarity->boostClubsQuantity && rarity->maxUpgradeLevel < INT32_MAX &&
      FindClubDataRow(clubId, rarity->maxUpgradeLevel + 1) >= 0)
    ++tvRewards.thresholdClubs;
}

// Grows the owned list to the length of the reply's list, then merges item by item, recording each
// rise in g. A reply with fewer items than are stored leaves the existing rows and their count
// alone.
void ReadClubs(int32_t d, int32_t user, Gains& g) {
  int32_t list = tvDoc_FindChild(d, user, "ClubSets");
  int32_t items = tvBackend_CountItems(d, list);
  if (items < 1) return;
  int32_t count = items;
  int32_t old = tvUser.ownedClubCount;
  // GrowList receives count by address, so count is compared with old again before the added rows
  // are counted and filled.
  if (count > old && tvBackend_GrowList(&tvUser.ownedClubs, &tvUser.ownedClubCapacity, &count, "club sets") &&
      count > old) {
    g.clubsAdded = 1;
    tvUser.newItemCount += count - old;
    tvObj_Show(kNewItemsBadge, 1.0f);
    // The added rows are reset so that FindRowOrEmpty can hand them out as empty ones.
    std::fill(tvUser.ownedClubs + old, tvUser.ownedClubs + count, OwnedClubList{});
    tvUser.ownedClubCount = count;
  }
  OwnedClubList* rows = tvUser.ownedClubs;
  // Without storage the row count is 0, every lookup returns -1 and every item is skipped.
  int32_t rowCount = rows ? tvUser.ownedClubCount : 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    // Keeps the index inside the gain arrays; only items that really rose use up a place.
    if (g.clubCount >= kMaxGained) break;
    int32_t id, quantity;
    ReadIdQuantity(d, item, &id, &quantity);
    if (id <= 0) continue;
    int32_t r = FindRowOrEmpty(rows, rowCount, id, [](const OwnedClubList& c) { return c.clubId; });
    if (r < 0) continue;
    OwnedClubList& row = rows[r];
    int32_t rise;
    if (row.clubId == id) {
      if (quantity <= row.quantity) continue;  // quantities never fall here
      rise = Rise(row.quantity, quantity);
      // Must run before the row's quantity is overwritten, because it needs both the old and the
      // new value.
      CountClubMilestones(id, row.level, row.quantity, quantity);
      row.quantity = quantity;
    } else {
      // An item without cards doesn't take an empty row.
      if (quantity < 1) continue;
      rise = quantity;
      row = {id, 1, quantity, 0};
    }
    g.clubIds[g.clubCount] = id;
    g.clubCards[g.clubCount] = rise;
    g.clubRows[g.clubCount] = r;
    ++g.clubCount;
  }
}

// Merges balls the way ReadClubs merges clubs, but new items are counted as rows are filled, not
// as the list grows, and there are no milestones to check.
void ReadBalls(int32_t d, int32_t user, Gains& g) {
  int32_t list = tvDoc_FindChild(d, user, "BallSets");
  int32_t items = tvBackend_CountItems(d, list);
  if (items < 1) return;
  int32_t count = items;
  int32_t old = tvUser.ownedBallCount;
  if (count > old) {
    // If the list can't grow, count falls back to the old length, so nothing past the existing
    // storage is filled or searched.
    if (!tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &count, "ball sets")) count = old;
    if (count > old) std::fill(tvUser.ownedBalls + old, tvUser.ownedBalls + count, OwnedBallList{});
  }
  tvUser.ownedBallCount = count;
  OwnedBallList* rows = tvUser.ownedBalls;
  int32_t rowCount = rows ? tvUser.ownedBallCount : 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    if (g.ballCount >= kMaxGained) break;
    int32_t id, quantity;
    ReadIdQuantity(d, item, &id, &quantity);
    if (id <= 0) continue;
    int32_t r = FindRowOrEmpty(rows, rowCount, id, [](const OwnedBallList& b) { return b.ballId; });
    if (r < 0) continue;
    OwnedBallList& row = rows[r];
    int32_t rise;
    if (row.ballId == id) {
      if (quantity <= row.quantity) continue;
      rise = Rise(row.quantity, quantity);
      row.quantity = quantity;
    } else {
      if (quantity < 1) continue;
      rise = quantity;
      row = {id, quantity};
      // Only a ball that takes an empty row is a new item; a higher quantity of an owned ball is
      // not.
      ++tvUser.newItemCount;
    }
    g.ballIds[g.ballCount] = id;
    g.ballQuantities[g.ballCount] = rise;
    g.ballRows[g.ballCount] = r;
    ++g.ballCount;
  }
}

// Shows at most one counter, in the order new items, upgradable clubs, clubs at the threshold. It
// runs after both ReadClubs and ReadBalls so that the new-item count includes what each of them
// added.
void ShowEquipmentCounters() {
  if (tvUser.newItemCount >= 1) {
    SetObjectTextInt(kNewItemsText, tvUser.newItemCount);
    tvObj_Show(kNewItemsBadge, 1.0f);
  } else if (tvRewards.upgradableClubs >= 1) {
    SetObjectTextInt(kUpgradableText, tvRewards.upgradableClubs);
    tvObj_Show(kUpgradableBadge, 1.0f);
  } else if (tvRewards.thresholdClubs >= 1) {
    SetObjectTextInt(kThresholdText, tvRewards.thresholdClubs);
    tvObj_Show(kThresholdBadge, 1.0f);
  }
}

// The user object of a purchase or collect reply (document slot 0), read into the user
// record; what it gained comes back in g.
void ApplyWalletUser(Gains& g) {
  const int32_t d = 0;
  int32_t user = tvDoc_FindChild(d, 0, "User");
  // Without a "User" member the root node itself is read as the user object.
  if (user < 0) user = 0;
  ReadWallet(d, user, g);
  tvBackend_ReadChestTimes(d, user);
  ReadClubs(d, user, g);
  ReadBalls(d, user, g);
  ShowEquipmentCounters();
  int32_t boxes = tvDoc_FindChild(d, user, "WonBoxes");
  if (boxes >= 0) {
    tvBackend_ReadWonBoxes(d, boxes);
    tvRewards.wonBoxesChanged = 1;
  }
  tvBackend_ReadMultibuyLevels(d, user);
  int32_t data = tvDoc_FindChild(d, user, "UserData");
  // The same fallback as above: badges and tournament data are then looked for directly in the
  // user object.
  if (data < 0) data = user;
  int32_t badges = tvDoc_FindChild(d, data, "Badges");
  if (badges >= 0) {
    // The old count doubles as the index of the first new badge: going from 3 badges to 5 gives 3.
    int32_t before = tvUser.badgeCount;
    tvBackend_ReadBadges(d, badges);
    if (tvUser.badgeCount > before) g.firstNewBadge = before;
  }
  ApplyUserTournamentData(data);
}

// The end of every read reply: the shop shows the new totals, a local notification the
// sender asked for is scheduled.
void FinishWalletReply(int32_t* notificationKind) {
  tvPollers.shopChanged = 1;
  // The kind is cleared after use, so the next reply doesn't schedule the same notification again.
  if (*notificationKind > 0) ScheduleLocalNotification(*notificationKind, 0);
  *notificationKind = 0;
}

// Taking both arrays by reference with one N makes a size mismatch a compile error.
template <size_t N>
void CopyWords(int32_t (&to)[N], const int32_t (&from)[N]) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Copies the arrays whole, so entries of an earlier reply past the new count are overwritten with
// zeros.
void StoreGains(WalletReplyState& w, const Gains& g) {
  w.coinGain = g.coinGain;
  w.gemGain = g.gemGain;
  w.clubsAdded = g.clubsAdded;
  CopyWords(w.gainedClubIds, g.clubIds);
  CopyWords(w.gainedClubCards, g.clubCards);
  CopyWords(w.gainedClubRows, g.clubRows);
  w.gainedClubCount = g.clubCount;
  CopyWords(w.gainedBallIds, g.ballIds);
  CopyWords(w.gainedBallQuantities, g.ballQuantities);
  CopyWords(w.gainedBallRows, g.ballRows);
  w.gainedBallCount = g.ballCount;
  w.firstNewBadge = g.firstNewBadge;
}

// A collect's gains shown.
void PresentCollect(const Gains& g, WalletReplyState* wallet) {
  const RewardRecord& r = tvRewards;
  switch (ChooseCollectShow(g.coinGain, g.gemGain, g.clubCount, g.ballCount)) {
    case CollectShow::kSummary:
      tvRewards.summarySourceKind = tvRewards.sourceKind;
      tvBackend_SetStateWord(kPopupContainerStateId, kHostRequestedPanel, kRewardsSummaryPopup);
      if (wallet) {
        // ReadCollect has already copied the entry lists to 883's block; the counts and totals
        // follow only here, when the summary is going to show them.
        wallet->gainedClubCount = g.clubCount;
        wallet->gainedBallCount = g.ballCount;
        wallet->coinGain = g.coinGain;
        wallet->gemGain = g.gemGain;
      }
      break;
    case CollectShow::kBallBurst:
      // The burst takes its ball ids (words 0-9) and counts (10-19) from its block.
      for (int32_t k = 0; k < kBallBurstSlots; ++k) {
        // This case is reached only when one ball is the sole gain, so slot 0 is enough. The other
        // slots are zeroed to clear what an earlier burst left in the block.
        tvBackend_SetStateWord(rewardid::kSpawnBallBurst, k, k == 0 ? g.ballIds[0] : 0);
        tvBackend_SetStateWord(rewardid::kSpawnBallBurst, kBallBurstSlots + k, k == 0 ? g.ballQuantities[0] : 0);
      }
      tvFx_SpawnBallBurst(r.originX, r.originY, r.originZ, kBallCounter, rewardid::kEffectsLayer, 0, kRewardChainRoot,
                          0);
      break;
    case CollectShow::kGemBurst:
      tvFx_SpawnGemBurst(r.originX, r.originY, r.originZ, kGemCounter, g.gemGain, rewardid::kEffectsLayer, 0,
                         kRewardChainRoot, 0);
      break;
    case CollectShow::kCoinBurst:
      SpawnCoinBurst(r.originX, r.originY, r.originZ, kCoinCounter, g.coinGain, 0, rewardid::kEffectsLayer, 0,
                     kRewardChainRoot, 0);
      break;
    case CollectShow::kNothing:
      break;
  }
}

void ReadRewardList(RewardsReplyState& s) {
  const int32_t d = 0;
  int32_t list = tvDoc_FindChild(d, 0, "Rewards");
  int32_t count = tvBackend_CountItems(d, list);
  if (count > kMaxListRows) {
    tvLog_Printf("error - %d rewards in a reply, %d kept", count, kMaxListRows);
    count = kMaxListRows;
  }
  // The block stores only a handle; without rows the count drops to 0 and the loop below does not
  // start.
  RewardRow* rows = GrowList<RewardRow>(&s.rewards, count, "rewards");
  if (!rows) count = 0;
  int32_t i = 0;
  for (int32_t item = count > 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0 && i < count;
       item = tvDoc_GetNextSibling(d, item), ++i)
    rows[i] = {tvDoc_GetChildInt(d, item, "TextId"),     tvDoc_GetChildInt(d, item, "RewardType"),
               tvDoc_GetChildInt(d, item, "TypeId"),     tvDoc_GetChildInt(d, item, "Quantity"),
               tvDoc_GetChildInt(d, item, "AwardedAt"),  tvDoc_GetChildInt(d, item, "CollectedAt"),
               tvDoc_GetChildInt(d, item, "Id")};
  // Stores the number of rows actually filled, not the number announced.
  s.rewardCount = i;
  tvLog_Printf("rewards: %d in the list", s.rewardCount);
  tvBackend_SetStateWord(kEventHubStateId, kEventHubRefreshWord, 1);
}

// Applies the user object, keeps the full result in 913's own block, then passes the entries to
// 883's block and shows the gains.
void ReadCollect(RewardsReplyState& s) {
  Gains g;
  ApplyWalletUser(g);
  s.coinGain = g.coinGain;
  s.gemGain = g.gemGain;
  s.clubsAdded = g.clubsAdded;
  CopyWords(s.gainedClubIds, g.clubIds);
  CopyWords(s.gainedClubCards, g.clubCards);
  CopyWords(s.gainedClubRows, g.clubRows);
  s.gainedClubCount = g.clubCount;
  CopyWords(s.gainedBallIds, g.ballIds);
  CopyWords(s.gainedBallQuantities, g.ballQuantities);
  CopyWords(s.gainedBallRows, g.ballRows);
  s.gainedBallCount = g.ballCount;
  s.firstNewBadge = g.firstNewBadge;
  // The pop-ups read the entries from 883's lists.
  WalletReplyState* wallet = PollerState<WalletReplyState>(kWalletReplyId);
  if (wallet) {
    // Only the entries in use are copied here, unlike the whole-array copies into 913's block.
    std::copy_n(g.clubIds, g.clubCount, wallet->gainedClubIds);
    std::copy_n(g.clubCards, g.clubCount, wallet->gainedClubCards);
    std::copy_n(g.clubRows, g.clubCount, wallet->gainedClubRows);
    std::copy_n(g.ballIds, g.ballCount, wallet->gainedBallIds);
    std::copy_n(g.ballQuantities, g.ballCount, wallet->gainedBallQuantities);
    std::copy_n(g.ballRows, g.ballCount, wallet->gainedBallRows);
    wallet->firstNewBadge = -1;
  }
  PresentCollect(g, wallet);
}

void RunWalletReply(int32_t, const void*) { ApplyUserWalletReply(); }
void RunRewardsReply(int32_t, const void*) { PollRewardsReply(); }

// Ties each poller id to its run function and to the size of its state block.
const HandlerDecl kWalletDecls[] = {
    {kWalletReplyId, RunWalletReply, nullptr, sizeof(WalletReplyState)},
    {kRewardsReplyId, RunRewardsReply, nullptr, sizeof(RewardsReplyState)},
};

}  // namespace walletpoll

// Adds one for gems, one for coins and one for each club and ball. 50 coins and two clubs make 3,
// so the summary; 50 coins alone make 1, so the coin burst. The sum is 64-bit so large counts
// can't overflow, and negative counts are taken as 0.
CollectShow ChooseCollectShow(int32_t coinGain, int32_t gemGain, int32_t clubCount, int32_t ballCount) {
  int64_t kinds = (gemGain > 0 ? 1 : 0) + (coinGain > 0 ? 1 : 0) + int64_t{std::max(clubCount, 0)} +
                  std::max(ballCount, 0);
  if (kinds >= 2) return CollectShow::kSummary;
  if (kinds != 1) return CollectShow::kNothing;
  if (ballCount > 0) return CollectShow::kBallBurst;
  if (gemGain > 0) return CollectShow::kGemBurst;
  if (coinGain > 0) return CollectShow::kCoinBurst;
  // Reached when the single gain is a club.
  return CollectShow::kNothing;
}

void ApplyUserWalletReply() {
  HandlerScope scope(kWalletReplyId);
  WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  if (!w) return;
  // The id is noted before TakeReply is handed the field, so the charge can still be matched to
  // its call.
  const int32_t call = w->callId;
  int32_t status = TakeReply(w->callId);
  // Returning before the charge is touched keeps it for a later poll.
  if (status == 0) return;
  // The charge is copied out and then cleared, so it applies to one reply at most, whether the
  // call succeeded or failed.
  const WalletCharge charge = call > 0 && tvWalletCharge.callId == call ? tvWalletCharge : WalletCharge{};
  if (charge.callId != 0) tvWalletCharge = {};
  // Both are told of every answered call, failed ones included, so they must stay ahead of the
  // failure return.
  LeaguePrize_Answered(*w, status);
  RewardCollect_Answered(*w, status);
  if (status != 200) {
    w->failed = 1;
    w->notificationKind = 0;
    ReleasePolled(&w->callId);
    RequestUserProperties();
    return;
  }
  // The reply's totals replace these; a reply without them keeps the charged wallet.
  tvUser.gems -= charge.gems;
  // Taking the price off first makes the gain count from the reduced wallet. With 500 coins, a
  // price of 100 and a reply total of 450, the base is 400 and the gain shown is 50; without this
  // step it would be 0.
  tvUser.coins -= charge.coins;
  walletpoll::Gains g;
  walletpoll::ApplyWalletUser(g);
  tvDoc_Close(0);
  walletpoll::StoreGains(*w, g);
  walletpoll::FinishWalletReply(&w->notificationKind);
  w->failed = 0;
  ReleasePolled(&w->callId);
}

// Handles one answered call for 913; the mode decides whether the reply is read as a list or as a
// collect. A failure sets the failed flag and asks for the user properties again.
void PollRewardsReply() {
  HandlerScope scope(kRewardsReplyId);
  RewardsReplyState* s = PollerState<RewardsReplyState>(kRewardsReplyId);
  if (!s) return;
  int32_t status = TakeReply(s->callId);
  if (status == 0) return;
  if (status == 200) {
    if (s->mode == 1) {
      walletpoll::ReadCollect(*s);
    } else if (s->mode == 0) {
      walletpoll::ReadRewardList(*s);
    }
    tvDoc_Close(0);
    walletpoll::FinishWalletReply(&s->notificationKind);
    if (s->mode != 0 && s->rewardCount != 0) tvBackend_SetStateWord(kEventHubStateId, kEventHubRefreshWord, 1);
    s->failed = 0;
  } else {
    s->failed = 1;
  }
  // The old call is released before a follow-up id is stored in the same field; the other way
  // round the new call would be released.
  ReleasePolled(&s->callId);
  if (status != 200) RequestUserProperties();
  // A finished collect is followed at once by a fresh reward list.
  if (s->mode == 1) {
    int32_t id = SendServiceCall("User", "GetRewards", 0, 1);
    // If the send fails the field is 0, so no call is held. Mode 0 makes the next reply be read as
    // a list.
    s->callId = id > 0 ? id : 0;
    s->mode = 0;
  }
}

void SetWalletReplyCall(int32_t callId) {
  WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  if (!w) return;
  // Handing in the id already held doesn't release it.
  if (w->callId > 0 && w->callId != callId) ReleasePolled(&w->callId);
  w->callId = callId > 0 ? callId : 0;
  // A charge kept for another call is dropped here, so SetWalletReplyCharge has to come after this
  // call, not before it.
  if (tvWalletCharge.callId != w->callId) tvWalletCharge = {};
}

void SetWalletReplyCharge(int32_t callId, int64_t gems, int64_t coins) {
  const WalletReplyState* w = PollerState<WalletReplyState>(kWalletReplyId);
  // The charge is accepted only for the call 883 currently holds; otherwise the price could be
  // taken off for the wrong reply.
  if (!w || callId <= 0 || w->callId != callId) {
    tvLog_Printf("error - wallet charge for call %d, which 883 does not wait for, dropped", callId);
    return;
  }
  tvWalletCharge = {callId, gems, coins};
}

int32_t RequestRewardsList() {
  RewardsReplyState* s = PollerState<RewardsReplyState>(kRewardsReplyId);
  // A pending collect counts too, since PollRewardsReply requests the list once the collect is
  // answered.
  if (s && s->callId > 0) return s->callId;
  int32_t id = SendServiceCall("User", "GetRewards", 0, 1);
  // Without a state block the call is still sent and its id returned, but 913 doesn't record it.
  if (s && id > 0) {
    s->callId = id;
    s->mode = 0;
  }
  return id;
}

const HandlerDecl* Wallet_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(walletpoll::kWalletDecls));
  return walletpoll::kWalletDecls;
}
