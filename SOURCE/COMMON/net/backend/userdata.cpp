// The user record, filled from the user data of login, User/Get and the purchase and
// selection replies. Every count read from a reply is bounded by its list's capacity.
#include "engine/plat.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/sim/shotbag.h"
#include "engine/str.h"
#include "engine/strarena.h"
#include "gui/objxform.h"
#include "game/data/badges.h"
#include "game/data/coinrequests.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/rewardedvideo.h"
#include "net/backend/shots.h"
#include "game/data/clansummary.h"
#include "net/backend/clans.h"
#include "net/backend/tournaments.h"

#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

UserDataPollState tvUserPoll;

namespace {

// The model found by the last ApplyCustomizationModel. That call clears the whole record first, so
// with hasModel at 0 the texts are empty and the duration is 0.
struct CustomizationModel {
  int32_t hasModel;
  char modelKey[128];
  char order[256];
  int32_t duration;
};
CustomizationModel g_userCustomization;

// Tells a member that is absent from one that holds 0. Readers use it to keep the stored value
// when a partial reply leaves the member out.
bool Present(int32_t d, int32_t node, const char* name) { return tvDoc_FindChild(d, node, name) >= 0; }


// One pass over the row's members (lists of clubs run to hundreds of rows).
void ReadClubRow(int32_t d, int32_t item, OwnedClubList* row) {
  // The values stand in the order of kClubKeys, long names first and short ones after. The seen
  // flags make the first of several equal names win.
  int32_t v[6] = {0, 0, 0, 0, 0, 0};
  static const char* const kClubKeys[6] = {"Id", "Level", "Quantity", "b", "l", "q"};
  bool seen[6] = {};
  for (int32_t c = tvDoc_GetFirstChild(d, item); c >= 0; c = tvDoc_GetNextSibling(d, c)) {
    const DocNode* n = tvDoc_Node(d, c);
    if (!n || n->nameLength == 0) continue;
    for (int k = 0; k < 6; ++k)
      if (!seen[k] && tvBackend_NameIs(d, n, kClubKeys[k])) {
        v[k] = k == 3 ? static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "b")) : tvDoc_GetInt(d, c);
        seen[k] = true;
        break;
      }
  }
  row->clubId = v[0];
  row->level = v[1];
  row->quantity = v[2];
  // Rows come with long or short names. A level of 0 means the long form gave none, and then level
  // and quantity are both taken from the short form: Id 7, l 3, q 12 gives level 3 and quantity
  // 12. The quantity is replaced along with the level, so the two always come from the same form.
  if (row->level == 0) {
    row->level = v[4];
    row->quantity = v[5];
  }
  row->boostEndsAt = v[3];
}

// The stats arrive as a JSON document packed into a string, so the escapes are removed before it
// is parsed. If the text does not parse, the previous stats stay and the help property below is
// sent from them.
void ReadStats(const char* escaped) {
  std::string plain(strlen(escaped) + 1, '\0');
  plain.resize(tvStr_JsonUnescape({plain.data(), plain.size()}, escaped).length);
  if (plain.empty()) return;
  // Slot 1, because slot 0 still holds the user reply that ApplyUserData is walking through.
  const int32_t d = 1;
  if (tvDoc_LoadText(d, plain.c_str())) {
    UserStats& s = tvUser.stats;
    s.totalEarnings = tvDoc_GetChildInt64(d, 0, "TotEarn");
    s.totalGames = tvDoc_GetChildInt(d, 0, "TotGames");
    s.fvfGames = tvDoc_GetChildInt(d, 0, "TotFVFGames");
    s.gamesWon = tvDoc_GetChildInt(d, 0, "GamesWon");
    s.winPercent = tvDoc_GetChildFloat(d, 0, "WinPerc");
    s.tournamentsWon = tvDoc_GetChildInt(d, 0, "TournWon");
    s.winStreak = tvDoc_GetChildInt(d, 0, "WinStreak");
    s.putted = tvDoc_GetChildInt(d, 0, "BPutted");
    s.birdies = tvDoc_GetChildInt(d, 0, "Bir");
    s.eagles = tvDoc_GetChildInt(d, 0, "Eag");
    s.albatrosses = tvDoc_GetChildInt(d, 0, "Alb");
    s.holesInOne = tvDoc_GetChildInt(d, 0, "HIOne");
    s.longestDrive = tvDoc_GetChildFloat(d, 0, "LDrive");
    s.wonLast = tvBackend_TextIsTrue(d, 0, "WonLast") ? 1 : 0;
    s.loseStreak = tvDoc_GetChildInt(d, 0, "LoseStreak");
  } else {
    tvLog_Printf("error - user stats do not parse");
  }
  tvDoc_Close(d);
  Plat_SetHelpPropertyInt("totGames", tvUser.stats.totalGames);
}

// The node's content as it stands in the document; false when empty.
bool NodeContent(int32_t d, int32_t child, std::string_view* out) {
  const DocNode* n = child >= 0 ? tvDoc_Node(d, child) : nullptr;
  const char* text = tvDoc_GetText(d);
  // The view points into the document's own text and has no terminator. It is good only while that
  // document stays loaded, which is why ArenaText makes a copy of anything that is kept.
  if (!n || !text || !n->hasContent || n->contentLength <= 0) return false;
  *out = std::string_view(text + n->contentOffset, static_cast<size_t>(n->contentLength));
  return true;
}

// A copy in string arena 0, reusing the row's old copy when the text did not change, so
// that a steady reply adds nothing to the arena.
const char* ArenaText(int32_t d, int32_t child, const char* old) {
  // Empty content gives null, not an empty string, so readers of the friend rows must expect null
  // pointers.
  std::string_view v;
  if (!NodeContent(d, child, &v)) return nullptr;
  if (old && strlen(old) == v.size() && v.compare(old) == 0) return old;
  return tvStrArena_AddChars(&tvEngineArenas[0], v.data(), v.size());
}

}  // namespace

// Names in the document are not terminated, so the length is compared first and then exactly that
// many characters, ignoring case. "bg" matches "BG" but not "bgc".
bool tvBackend_NameIs(int32_t d, const DocNode* n, const char* name) {
  size_t length = strlen(name);
  if (n->nameLength != length) return false;
  const char* text = tvDoc_GetText(d) + n->nameOffset;
  // Most candidates differ in their first letter.
  return (text[0] | 0x20) == (name[0] | 0x20) && strncasecmp(text, name, length) == 0;
}

namespace {

// One pass over a friend's members: a row has a dozen, and looking each up by name
// would walk them a dozen times.
void ReadFriendRow(int32_t d, int32_t item, FriendRow& f, const FriendRow& old) {
  // Id, FacebookId and Name need no flag, as their pointers start out null and show whether they
  // were read. The clan texts keep their handles from the previous reply, so only a flag can tell
  // whether this reply brought them.
  bool sawClanId = false, sawClanName = false;
  int32_t look[5] = {0, 0, 0, 0, 0};
  static const char* const kLook[5] = {"bg", "fg", "fgc", "bgc", "st"};
  for (int32_t c = tvDoc_GetFirstChild(d, item); c >= 0; c = tvDoc_GetNextSibling(d, c)) {
    const DocNode* n = tvDoc_Node(d, c);
    if (!n || n->nameLength == 0) continue;
    if (tvBackend_NameIs(d, n, "Id") && !f.id) {
      f.id = ArenaText(d, c, old.id);
    } else if (tvBackend_NameIs(d, n, "FacebookId") && !f.facebookId) {
      f.facebookId = ArenaText(d, c, old.facebookId);
    } else if (tvBackend_NameIs(d, n, "Name") && !f.name) {
      f.name = ArenaText(d, c, old.name);
    } else if (tvBackend_NameIs(d, n, "cId") && !sawClanId) {
      tvDoc_ContentTextInto(d, c, &f.clanId);
      sawClanId = true;
    } else if (tvBackend_NameIs(d, n, "cn") && !sawClanName) {
      tvDoc_ContentTextInto(d, c, &f.clanName);
      sawClanName = true;
    } else {
      for (int k = 0; k < 5; ++k)
        if (tvBackend_NameIs(d, n, kLook[k])) look[k] = tvDoc_GetInt(d, c);
    }
  }
  // The handles still hold the texts of whichever friend had this row before. Without the reset, a
  // friend with no clan would show that friend's clan.
  if (!sawClanId) tvStr_Assign(&f.clanId, "");
  if (!sawClanName) tvStr_Assign(&f.clanName, "");
  if (f.facebookId && strcmp(f.facebookId, "null") == 0) f.facebookId = nullptr;
  // The clan name decides whether the friend has a clan. Without one all five badge values become
  // -1, whatever the reply holds for them; with one, a badge member left out of the reply counts
  // as 0.
  if (*tvStr_Text(&f.clanName) == 0) {
    f.bg = f.fg = f.fgc = f.bgc = f.st = -1;
  } else {
    f.bg = look[0];
    f.fg = look[1];
    f.fgc = look[2];
    f.bgc = look[3];
    f.st = look[4];
  }
}

void ReadFriends(int32_t d, int32_t list) {
  int32_t count = tvBackend_CountItems(d, list);
  // Only the count is cleared. The rows and their texts stay allocated for the next reply.
  if (count == 0) {
    tvUser.friendCount = 0;
    return;
  }
  int32_t oldCapacity = tvUser.friendCapacity;
  // If the list cannot grow, the friends of the previous reply stay in place. On success the loop
  // below still stops at count, so it cannot run past the rows.
  if (!tvBackend_GrowList(&tvUser.friends, &tvUser.friendCapacity, &count, "friends")) return;
  // Grown rows start empty.
  for (int32_t k = oldCapacity; k < tvUser.friendCapacity; ++k) memset(&tvUser.friends[k], 0, sizeof(FriendRow));
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item), ++i) {
    FriendRow& f = tvUser.friends[i];
    // The old row is copied before the wipe for two reasons: ArenaText compares the new texts with
    // the old ones to reuse them, and the two clan text handles are put back so that their storage
    // is not lost.
    FriendRow old = f;
    memset(&f, 0, sizeof f);
    f.clanId = old.clanId;
    f.clanName = old.clanName;
    ReadFriendRow(d, item, f, old);
  }
  tvUser.friendCount = i;
}

void ReadLeagues(int32_t d, int32_t list) {
  // Reset before anything can return, so an empty list or one that cannot grow leaves no index
  // into rows that no longer count.
  tvUser.currentLeague = tvUser.previousLeague = -1;
  tvUserPoll.uncollectedLeaguePrizes = 0;
  int32_t count = tvBackend_CountItems(d, list);
  if (count == 0) {
    tvUser.leagueCount = 0;
    return;
  }
  if (!tvBackend_GrowList(&tvUser.leagues, &tvUser.leagueCapacity, &count, "leagues")) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item), ++i) {
    LeagueRow& r = tvUser.leagues[i];
    r.interval = tvDoc_GetChildInt(d, item, "Interval");
    r.divisionId = tvDoc_GetChildInt(d, item, "DivisionId");
    r.index = tvDoc_GetChildInt(d, item, "Index");
    r.boxId = tvDoc_GetChildInt(d, item, "BoxId");
    r.divisionPrizeset = tvDoc_GetChildInt(d, item, "DivisionPrizeset");
    r.collectedAt = tvDoc_GetChildInt(d, item, "CollectedAt");
    r.rank = tvDoc_GetChildInt(d, item, "Rank");
    r.memberCount = tvDoc_GetChildInt(d, item, "MemberCount");
    r.gamesWon = tvDoc_GetChildInt(d, item, "GamesWon");
    r.coinsEarned = static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "CoinsEarned"));
  }
  tvUser.leagueCount = i;
  // The current league is the row with the highest interval and the previous one the highest below
  // it, whatever the order of the reply. Intervals 11, 12, 10 give current index 1 and previous
  // index 0. A second row with the top interval is never the previous one, because the comparison
  // is strict.
  int32_t current = -1;
  for (int32_t k = 0; k < i; ++k)
    if (current < 0 || tvUser.leagues[k].interval > tvUser.leagues[current].interval) current = k;
  int32_t previous = -1;
  for (int32_t k = 0; k < i; ++k) {
    int32_t interval = tvUser.leagues[k].interval;
    if (interval < tvUser.leagues[current].interval && (previous < 0 || interval > tvUser.leagues[previous].interval))
      previous = k;
  }
  tvUser.currentLeague = current;
  tvUser.previousLeague = previous;
  // A prize is waiting when the row has a box and no collection time. The current league is left
  // out of the count.
  for (int32_t k = 0; k < i; ++k)
    if (k != current && tvUser.leagues[k].boxId >= 1 && tvUser.leagues[k].collectedAt == 0)
      ++tvUserPoll.uncollectedLeaguePrizes;
}

}  // namespace

// ---- Readers shared with the wallet replies ----

void tvBackend_ReadChestTimes(int32_t d, int32_t userNode) {
  if (Present(d, userNode, "FreeBoxTimestamp"))
    tvUser.freeBoxTimestamp = static_cast<int32_t>(tvDoc_GetChildNumber(d, userNode, "FreeBoxTimestamp"));
  int32_t pin = tvDoc_FindChild(d, userNode, "PinChest");
  if (pin >= 0) {
    tvUser.pinChestAvailableAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, pin, "AvailableAt"));
    tvUser.pinCount = tvDoc_GetChildInt(d, pin, "PinCount");
  }
}

int32_t tvBackend_ReadWonBoxes(int32_t d, int32_t list) {
  // The result is the last slot that received a different box, or -1 if none did. With box 5 in
  // slot 0 and the others empty, a reply of 5, 7 returns 1. A slot that becomes empty is stored
  // but not reported, and slots beyond the end of the list keep what they had.
  int32_t changed = -1;
  int32_t i = 0;
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item), ++i) {
    if (i >= 4) {
      tvLog_Printf("error - more than 4 won boxes, the rest dropped");
      break;
    }
    WonBoxSlot slot{tvDoc_GetChildInt(d, item, "BoxId"),
                    static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "UnlockStartedAt")),
                    tvDoc_GetChildInt(d, item, "Id")};
    if (slot.boxId != 0 && slot.boxId != tvUser.wonBoxes[i].boxId) changed = i;
    tvUser.wonBoxes[i] = slot;
  }
  return changed;
}

void tvBackend_ReadMultibuyLevels(int32_t d, int32_t userNode) {
  int32_t multibuy = tvDoc_FindChild(d, userNode, "MultibuyBundles");
  int32_t levels = multibuy >= 0 ? tvDoc_FindChild(d, multibuy, "b") : -1;
  // Bounds the ids by the bundle table and by 256, whichever is smaller.
  int32_t rows = tvGameTable_BundleRows() < 256 ? tvGameTable_BundleRows() : 256;
  for (int32_t item = levels >= 0 ? tvDoc_GetFirstChild(d, levels) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    char name[16];
    // The member's name is the bundle id and its value the level: a member "12" with value 3 sets
    // multibuyLevels[12] to 3. Bundles the reply does not name keep their level.
    if (!tvDoc_GetName(d, item, name)) continue;
    int32_t id = tvStr_ToInt(name);
    if (id >= 1 && id < rows) tvUser.multibuyLevels[id] = tvDoc_GetInt(d, item);
  }
}

void tvBackend_ReadBadges(int32_t d, int32_t list) {
  int32_t count = tvBackend_CountItems(d, list);
  if (count == 0) {
    tvUser.badgeCount = 0;
    return;
  }
  if (!tvBackend_GrowList(&tvUser.badges, &tvUser.badgeCapacity, &count, "badges")) return;
  int32_t i = 0;
  for (int32_t item = tvDoc_GetFirstChild(d, list); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item), ++i) {
    ReadUserBadge(d, item, &tvUser.badges[i]);
  }
  tvUser.badgeCount = i;
}

void tvBackend_ReadGoldenShotHoles(int32_t d, int32_t list) {
  static const char* const kKeys[7] = {"Priority", "Marker", "ShotType", "Difficulty", "HoleId", "Param1", "Param2"};
  GoldenShotHoleList& out = tvUser.goldenShotHoles;
  out.count = 0;
  // Counts every item, including those beyond the capacity, so that the log line can give the full
  // number. The list was emptied just before, so a missing node leaves no holes.
  int32_t seen = 0;
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    // An item that is no object reads as zeros: its marker is not -1, so it is never played.
    if (++seen > kGoldenShotHoleEntries) continue;
    int32_t v[7];
    for (int32_t k = 0; k < 7; ++k) v[k] = tvDoc_GetChildInt(d, item, kKeys[k]);
    out.entries[out.count++] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
  }
  if (seen > kGoldenShotHoleEntries)
    tvLog_Printf("golden shot: %d hole entries, the first %d kept", seen, kGoldenShotHoleEntries);
}

void tvUser_Reset() {
  ClearUserClanInfo();
  // The clan's row blocks go with the global reset; their handles must not outlive it.
  tvUserClan.memberDetails = tvUserClan.badges = 0;
  ResetViewedClan();
  ForgetWaitingClanAsks();
  ResetClanSnapshotList();
  ClearClanModelLists();  // the model's blocks go with the global reset too
  ResetClanScreenWords();
  // Runs over the capacity, not the count. After a reply with 10 friends and then one with 4, rows
  // 4 to 9 still own clan texts. All owned texts must be freed before the memset below wipes their
  // handles.
  for (int32_t i = 0; i < tvUser.friendCapacity; ++i) {
    tvStr_Free(&tvUser.friends[i].clanId);
    tvStr_Free(&tvUser.friends[i].clanName);
  }
  tvStr_Free(&tvUser.name);
  for (CoinRequestRow* rows : {tvUser.receivedRequests, tvUser.sentRequests}) {
    // When both lists are null they compare equal, and the test of rows in the loop condition
    // keeps it from touching either.
    int32_t capacity = rows == tvUser.receivedRequests ? tvUser.receivedRequestCapacity : tvUser.sentRequestCapacity;
    for (int32_t i = 0; rows && i < capacity; ++i) {
      tvStr_Free(&rows[i].byUserId);
      tvStr_Free(&rows[i].forUserId);
    }
  }
  FreeShotRowTexts(tvUser.shots, tvUser.shotCapacity);
  // The lists are tracked blocks: the global reset frees them.
  memset(&tvUser, 0, sizeof tvUser);
  // Index 0 is a real league row, so zeroed memory is not enough to say that there is none.
  tvUser.currentLeague = tvUser.previousLeague = -1;
  memset(&tvUserPoll, 0, sizeof tvUserPoll);
  memset(&g_userCustomization, 0, sizeof g_userCustomization);
  // The friends to notify are indexes into the friend list just cleared.
  tvCoinNotify_Reset();
}

void ApplyOwnedEquipment(int32_t node) {
  // Clubs, balls and lockers are each replaced only when the reply has their node, since purchase
  // and selection replies may carry just a part of them.
  HandlerScope scope(881);
  const int32_t d = 0;
  int32_t clubs = tvDoc_FindChild(d, node, "ClubSets");
  if (clubs >= 0) {
    int32_t count = tvBackend_CountItems(d, clubs);
    if (tvBackend_GrowList(&tvUser.ownedClubs, &tvUser.ownedClubCapacity, &count, "club sets")) {
      int32_t i = 0;
      for (int32_t item = tvDoc_GetFirstChild(d, clubs); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item))
        ReadClubRow(d, item, &tvUser.ownedClubs[i++]);
      tvUser.ownedClubCount = i;
    }
  }
  int32_t balls = tvDoc_FindChild(d, node, "BallSets");
  if (balls >= 0) {
    int32_t count = tvBackend_CountItems(d, balls);
    if (tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &count, "ball sets")) {
      int32_t i = 0;
      for (int32_t item = tvDoc_GetFirstChild(d, balls); item >= 0 && i < count; item = tvDoc_GetNextSibling(d, item), ++i) {
        tvUser.ownedBalls[i].ballId = tvDoc_GetChildInt(d, item, "Id");
        tvUser.ownedBalls[i].quantity = tvDoc_GetChildInt(d, item, "Quantity");
      }
      tvUser.ownedBallCount = i;
    }
  }
  int32_t locker = tvDoc_FindChild(d, node, "Locker");
  if (locker < 0) return;
  if (Present(d, locker, "bId")) {
    int32_t bag = tvDoc_GetChildInt(d, locker, "bId");
    // Bag ids start at 1 and the stored index at 0. With a MaxBagLoad of 3, bId 3 gives index 2
    // and bId 4 falls back to 0. A MaxBagLoad of 0 or less sets no limit, and the check after this
    // still holds the index to the five lockers.
    int32_t maxBags = tvClientData.MaxBagLoad;
    // The server's number saturates at the int range: below 1 is no bag, not bag - 1.
    tvUser.selectedLocker = bag < 1 || (maxBags > 0 && bag > maxBags) ? 0 : bag - 1;
    if (tvUser.selectedLocker < 0 || tvUser.selectedLocker > 4) tvUser.selectedLocker = 0;
  } else {
    tvUser.selectedLocker = 0;
  }
  int32_t bags = tvDoc_FindChild(d, locker, "b");
  for (int32_t item = bags >= 0 ? tvDoc_GetFirstChild(d, bags) : -1; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
    int32_t id = tvDoc_GetChildInt(d, item, "Id");
    // Ids 1 to 5 map to lockers 0 to 4. Anything else would index outside the array.
    if (id < 1 || id > 5) continue;
    Locker& l = tvUser.lockers[id - 1];
    l.ballSetId = tvDoc_GetChildInt(d, item, "bsId");
    int32_t cs = tvDoc_FindChild(d, item, "csIds");
    int32_t k = 0;
    for (int32_t v = cs >= 0 ? tvDoc_GetFirstChild(d, cs) : -1; v >= 0 && k < 8; v = tvDoc_GetNextSibling(d, v))
      l.clubSetIds[k++] = tvDoc_GetInt(d, v);
  }
  // Comes last because the slots depend on the selected locker and the club sets stored above.
  BuildBagClubSlots();
}

void ApplyCustomizationModel(int32_t node) {
  HandlerScope scope(879);
  const int32_t d = 0;
  // Cleared first, so a reply in which any step of the path below is missing leaves no model
  // instead of the old one.
  memset(&g_userCustomization, 0, sizeof g_userCustomization);
  int32_t model = tvDoc_FindChild(d, node, "mvtai");
  int32_t b = model >= 0 ? tvDoc_FindChild(d, model, "b") : -1;
  int32_t entry = b >= 0 ? tvDoc_FindChild(d, b, "2bf102e5-0c5d-4c75-ad83-50da62024ed3") : -1;
  int32_t m = entry >= 0 ? tvDoc_FindChild(d, entry, "m") : -1;
  if (m < 0) return;
  g_userCustomization.hasModel = 1;
  tvDoc_GetChildText(d, m, "model_key", g_userCustomization.modelKey);
  tvDoc_GetChildText(d, m, "order", g_userCustomization.order);
  // Saturating: a float past the int range has no int value.
  g_userCustomization.duration = tvMath_Truncate(tvDoc_GetChildFloat(d, m, "duration"));
  // A negative global value 251 forces the duration to 0, while the model key and the order stay
  // available.
  float switchValue = 0;
  if (tvGlobalValue_Find(251, &switchValue) && switchValue < 0) g_userCustomization.duration = 0;
}

int32_t GetCustomizationDuration() { return g_userCustomization.duration; }

// The pointers lead into the static record and both are null without a model. The next
// ApplyCustomizationModel or tvUser_Reset overwrites the text behind them, so callers that keep it
// need a copy.
bool GetCustomizationModel(const char** modelKey, const char** order) {
  *modelKey = g_userCustomization.hasModel ? g_userCustomization.modelKey : nullptr;
  *order = g_userCustomization.hasModel ? g_userCustomization.order : nullptr;
  return g_userCustomization.hasModel != 0;
}

void ApplyUserSession(int32_t userNode) {
  const int32_t d = 0;
  if (userNode < 0 || !Present(d, userNode, "SessionId")) return;
  // One byte more than an accepted id needs with its terminator, so an id that is one character
  // too long can still be recognised as such. A refused id leaves the stored session as it was.
  char session[kSessionIdBytes + 1];
  // A longer id would be sent back cut and end the session for a wrong reason.
  if (!tvDoc_GetChildText(d, userNode, "SessionId", session) || strlen(session) >= kSessionIdBytes)
    tvLog_Printf("error - session id over %d characters refused", kSessionIdBytes - 1);
  else
    memcpy(tvUser.sessionId, session, strlen(session) + 1);
}

// Fills the user record from a node of document slot 0, which must stay loaded throughout. Replies
// may be partial, so most members are written only if present. Returns 1 when the reply is older
// than a state already known, which makes PollUserDataReply ask again; a negative node changes
// nothing and returns 0.
int32_t ApplyUserData(int32_t userNode) {
  HandlerScope scope(877);
  if (userNode < 0) return 0;
  ++tvUserPoll.applied;
  const int32_t d = 0;
  int32_t result = 0;
  int32_t data = tvDoc_FindChild(d, userNode, "UserData");
  // Some replies wrap part of the user in a UserData node and others do not. The name, Facebook
  // id, leagues, badges, tournaments and golden-shot holes are read through data; the remaining
  // members are looked up on the user node itself.
  if (data < 0) data = userNode;
  tvDoc_ChildTextInto(d, data, "Name", &tvUser.name);
  // A stored id of more than two characters is never replaced here.
  if (strlen(tvUser.facebookId) <= 2 && Present(d, data, "FacebookId"))
    tvDoc_GetChildText(d, data, "FacebookId", tvUser.facebookId);
  ApplyUserSession(userNode);
  int32_t wallet = tvDoc_FindChild(d, userNode, "Wallet");
  if (wallet >= 0) {
    int32_t gems = tvDoc_FindChild(d, wallet, "Gems");
    int32_t coins = tvDoc_FindChild(d, wallet, "Coins");
    // The total is checked separately, so a wallet without one of the totals does not disturb that
    // balance.
    if (gems >= 0 && Present(d, gems, "Total")) tvUser.gems = tvDoc_GetChildInt64(d, gems, "Total");
    if (coins >= 0 && Present(d, coins, "Total")) tvUser.coins = tvDoc_GetChildInt64(d, coins, "Total");
  }
  int32_t created = static_cast<int32_t>(tvDoc_GetChildNumber(d, userNode, "CreatedAt"));
  if (created > 0) tvUserPoll.accountCreatedAt = created;
  if (Present(d, userNode, "IsPayer")) tvUser.isPayer = 1;
  int32_t video = tvDoc_FindChild(d, userNode, "VideoReward");
  if (video >= 0) {
    // The count holds for 86400 seconds, one day, after the last collection. At server time
    // 1000000 a collection at 913600 still counts, while one at 913599 gives 0.
    int32_t at = static_cast<int32_t>(tvDoc_GetChildNumber(d, video, "CollectedAt"));
    tvBackend_SetStateWord(kCanShowRewardedVideoId, videocount::kWatchedToday,
                           at >= int64_t{GetServerTime()} - 86400 ? tvDoc_GetChildInt(d, video, "Count") : 0);
  }
  if (Present(d, userNode, "FavouriteShotCount"))
    tvUser.favouriteShotCount = tvDoc_GetChildInt(d, userNode, "FavouriteShotCount");
  if (Present(d, userNode, "MaxAchievedDivisionId"))
    tvUser.maxAchievedDivisionId = tvDoc_GetChildInt(d, userNode, "MaxAchievedDivisionId");
  if (Present(d, userNode, "MaxAchievedTrophies"))
    tvUser.maxAchievedTrophies = tvDoc_GetChildInt(d, userNode, "MaxAchievedTrophies");
  // These flags are raised by the member's presence, whatever its value, and nothing in this
  // function lowers them again.
  if (Present(d, userNode, "IsEmailVerified")) tvUser.emailVerified = 1;
  if (Present(d, userNode, "IsPhoneVerified")) tvUser.phoneVerified = 1;
  if (Present(d, userNode, "aib")) tvUser.aibFlag = 1;
  int32_t trophies = tvDoc_FindChild(d, userNode, "TourTrophies");
  if (trophies >= 0) {
    int32_t rows = tvGameTable_TourRows() < kTourRows ? tvGameTable_TourRows() : kTourRows;
    for (int32_t item = tvDoc_GetFirstChild(d, trophies); item >= 0; item = tvDoc_GetNextSibling(d, item)) {
      int32_t id = tvDoc_GetChildInt(d, item, "Id");
      if (id < 0 || id >= rows) continue;
      TourTrophyRow& r = tvUser.tourTrophies[id];
      r.count = tvDoc_GetChildInt(d, item, "Count");
      // Unlocking is one way: a row that does not say true leaves an unlocked tour unlocked.
      if (tvBackend_TextIsTrue(d, item, "Unlocked")) r.unlocked = 1;
      r.mrh = tvDoc_GetChildInt(d, item, "mrh");
      r.lme = static_cast<int32_t>(tvDoc_GetChildNumber(d, item, "lme"));
    }
    // Summed over the whole table and not just the rows of this reply, so tours the reply leaves
    // out still count. Negative counts are skipped.
    tvUser.totalTrophies = 0;
    for (const TourTrophyRow& r : tvUser.tourTrophies)
      if (r.count >= 1) tvUser.totalTrophies += r.count;
  }
  if (Present(d, userNode, "UpdatedAt")) {
    tvUser.updatedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, userNode, "UpdatedAt"));
    // A reply stamped 150 when 200 is already known was made before the latest change, so the
    // result is 1. Its contents are applied all the same.
    if (static_cast<uint32_t>(tvUser.knownUpdatedAt) > static_cast<uint32_t>(tvUser.updatedAt)) result = 1;
  }
  if (Present(d, userNode, "TourFeePurchasedAt"))
    tvUser.tourFeePurchasedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, userNode, "TourFeePurchasedAt"));
  int32_t friends = tvDoc_FindChild(d, userNode, "FacebookFriends");
  if (friends >= 0) ReadFriends(d, friends);
  int32_t stats = tvDoc_FindChild(d, userNode, "Stats");
  if (stats >= 0) {
    const DocNode* n = tvDoc_Node(d, stats);
    const char* text = tvDoc_GetText(d);
    // The copy gives the text a terminator, which it lacks inside the document.
    if (n && text && n->hasContent)
      ReadStats(std::string(text + n->contentOffset, static_cast<size_t>(n->contentLength)).c_str());
  }
  ApplyOwnedEquipment(userNode);
  tvBackend_ReadChestTimes(d, userNode);
  // Won boxes are read only when someone asked for them, and the wish is used up by one reply.
  // Otherwise the slots stay as they are, even if the reply lists boxes.
  if (tvUserPoll.wonBoxesWanted) {
    tvUserPoll.wonBoxesWanted = 0;
    int32_t changed = tvBackend_ReadWonBoxes(d, tvDoc_FindChild(d, userNode, "WonBoxes"));
    if (changed >= 0) tvUserPoll.changedBoxSlot = changed;
  }
  tvBackend_ReadMultibuyLevels(d, userNode);
  int32_t achievements = tvDoc_FindChild(d, userNode, "Achievements");
  if (achievements >= 0) {
    // Counted anew from the rows of this reply, so the list is taken as complete for the counter.
    // Status 2 is the one that counts as collectable.
    tvUserPoll.collectableAchievements = 0;
    int32_t rows = tvGameTable_AchievementRows() < kAchievementRows ? tvGameTable_AchievementRows() : kAchievementRows;
    for (int32_t item = tvDoc_GetFirstChild(d, achievements); item >= 0; item = tvDoc_GetNextSibling(d, item)) {
      int32_t id = tvDoc_GetChildInt(d, item, "Id");
      if (id < 1 || id >= rows) continue;
      UserAchievementRow& r = tvUser.achievements[id];
      r = {id, tvDoc_GetChildInt(d, item, "Qty"), tvDoc_GetChildInt(d, item, "Status"),
           tvDoc_GetChildInt(d, item, "CollectedAt")};
      if (r.status == 2) ++tvUserPoll.collectableAchievements;
    }
    // The achievement counters of the home and the profile screens.
    for (int32_t counter : {kAchievementCounterA, kAchievementCounterB})
      tvObj_Show(counter, tvUserPoll.collectableAchievements != 0 ? 1.0f : 0.0f);
    for (int32_t text : {kAchievementCounterTextA, kAchievementCounterTextB})
      SetObjectTextInt(text, tvUserPoll.collectableAchievements);
  }
  int32_t shop = tvDoc_FindChild(d, userNode, "Shop");
  if (shop >= 0) {
    tvUserPoll.shopUpdatedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, shop, "UpdatedAt"));
    int32_t cards = tvDoc_FindChild(d, shop, "ClubCards");
    int32_t i = 0;
    // At most six cards are taken. The offer count changes only if the reply has a ClubCards node,
    // but the shop is marked as changed for any Shop node.
    for (int32_t item = cards >= 0 ? tvDoc_GetFirstChild(d, cards) : -1; item >= 0 && i < 6; item = tvDoc_GetNextSibling(d, item), ++i)
      tvPollers.offers[i] = {tvDoc_GetChildInt(d, item, "RarityTypeId"), tvDoc_GetChildInt(d, item, "PriceTierId"),
                             tvDoc_GetChildInt(d, item, "Price"), tvDoc_GetChildInt(d, item, "Id")};
    if (cards >= 0) tvPollers.offerCount = i;
    tvPollers.shopChanged = 1;
  }
  int32_t social = tvDoc_FindChild(d, userNode, "SocialReward");
  if (social >= 0) {
    tvUser.ratingRewardCollectedAt = static_cast<int32_t>(tvDoc_GetChildNumber(d, social, "RatingRewardCollectedAt"));
    // The reward is offered when a Facebook id of at least 4 characters is stored and no
    // collection time is set. The id was read further up, so a first login already counts.
    tvUser.socialRewardAvailable = strlen(tvUser.facebookId) >= 4 ? 1 : 0;
    if (tvDoc_GetChildNumber(d, social, "CollectedAt") >= 1) tvUser.socialRewardAvailable = 0;
    int32_t received = tvDoc_FindChild(d, social, "ReceivedRewards");
    if (received >= 0) {
      // Zeroed before the list is grown, so a failure leaves no indexes from the previous friend
      // list.
      tvUser.receivedSocialRewardCount = 0;
      int32_t count = tvBackend_CountItems(d, received);
      int32_t kept = 0;
      if (tvBackend_GrowList(&tvUser.receivedSocialRewards, &tvUser.receivedSocialRewardCapacity, &count, "rewards")) {
        for (int32_t item = tvDoc_GetFirstChild(d, received); item >= 0 && kept < count; item = tvDoc_GetNextSibling(d, item)) {
          char id[128];
          tvDoc_GetContent(d, item, id);
          // The ids are kept as indexes into the friend list, which is why FacebookFriends has to
          // be read earlier in this function. Ids that match no friend are skipped without leaving
          // a gap.
          int32_t index = FindFriendIndex(id);
          if (index >= 0) tvUser.receivedSocialRewards[kept++] = index;
        }
        tvUser.receivedSocialRewardCount = kept;
      }
    }
  }
  int32_t leagues = tvDoc_FindChild(d, data, "Leagues");
  if (leagues >= 0) ReadLeagues(d, leagues);
  int32_t badges = tvDoc_FindChild(d, data, "Badges");
  if (badges >= 0) tvBackend_ReadBadges(d, badges);
  // The model first: the client data's buy-back rule reads its duration.
  if (Present(d, userNode, "mvtai")) ApplyCustomizationModel(userNode);
  int32_t clientData = tvDoc_FindChild(d, userNode, "ClientData");
  if (clientData >= 0) {
    const DocNode* n = tvDoc_Node(d, clientData);
    const char* text = tvDoc_GetText(d);
    if (n && text && n->hasContent) {
      // The client data reader uses its own slot; the copy outlives it.
      std::string escaped(text + n->contentOffset, static_cast<size_t>(n->contentLength));
      LoadClientData(escaped.c_str());
    }
  }
  ApplyUserTournamentData(data);
  int32_t goldenHoles = tvDoc_FindChild(d, data, "GoldenShotHoles");
  if (goldenHoles >= 0) tvBackend_ReadGoldenShotHoles(d, goldenHoles);
  int32_t icon = tvDoc_FindChild(d, userNode, "ClanIcon");
  if (icon >= 0) {
    // Only the badge values are taken here; the clan's name and membership are left alone.
    tvUserClan.bg = tvDoc_GetChildInt(d, icon, "bg");
    tvUserClan.fg = tvDoc_GetChildInt(d, icon, "fg");
    tvUserClan.bgc = tvDoc_GetChildInt(d, icon, "bgc");
    tvUserClan.fgc = tvDoc_GetChildInt(d, icon, "fgc");
    tvUserClan.st = tvDoc_GetChildInt(d, icon, "st");
  }
  return result;
}

void PollUserDataReply() {
  HandlerScope scope(876);
  UserDataPollState& p = tvUserPoll;
  // Call id 0 means that no call is out, and status 0 that it has not finished. In both cases the
  // poller returns and looks again on its next run.
  if (p.callId == 0) return;
  int32_t status = GetCallStatus(p.callId);
  if (status == 0) return;
  p.failed = 0;
  int32_t id = p.callId;
  // Cleared before the reply is handled, so one reply is never taken twice. The local copy is
  // still needed to read the reply and release its slot.
  p.callId = 0;
  p.lastCallId = id;
  // Any status other than 200 counts as a failure: the slot is released, the flag is set and the
  // user's properties are requested again. The user record is not touched.
  if (status != 200) {
    ReleaseCallSlot(id);
    p.failed = 1;
    RequestUserProperties();
    return;
  }
  // Reset for each reply, so a slot reported here belongs to this one. ApplyUserData sets it only
  // when won boxes were wanted and one has changed.
  p.changedBoxSlot = -1;
  int32_t stale = 0;
  const char* reply = GetCallReply(id);
  // Loaded into slot 0 because ApplyUserData and the readers it calls take their nodes from there.
  // A reply without a User node passes a negative node, which is ignored.
  if (reply && tvDoc_LoadText(0, reply)) {
    stale = ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    p.isNew = tvBackend_TextIsTrue(0, 0, "IsNew") ? 1 : 0;
    if (Present(0, 0, "Profile")) tvUser.profilePresent = 1;
  } else {
    tvLog_Printf("error - user data reply does not parse");
  }
  tvDoc_Close(0);
  // Raised even when the reply did not parse, so it tells that a reply was handled and not that a
  // value differs.
  tvBackend_SetStateWord(kUserDataChangedObject, kUserDataChangedWord, 1);
  ReleaseCallSlot(id);
  // Asked last, when the document is closed and the call slot is free again.
  if (stale) RequestUserProperties();
}
