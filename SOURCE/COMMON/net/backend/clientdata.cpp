// Small senders shared by many screens: analytics events, the client data object kept on
// the server, the user's properties, the club-set selection and the friend lookup.
#include "engine/plat.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/sim/shotbag.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Keeps the client data object in memory and moves it to and from the server, beside some short
// senders. LoadClientData takes the escaped text, fills tvClientData and also adjusts tvUser, the
// stored language and the restart request; SaveClientData writes the same keys back, and
// AddActiveBundle edits the list of offers in between. The senders share one order: test the
// preconditions, write the call data with SetCallData, then issue SendServiceCall. A key added to
// load or save alone does not survive the round trip.
ClientData tvClientData;
// Zero stops SendAnalyticsEvent before it builds anything; other values let events through, so
// this is a switch and not a sampling rate.
float tvAnalyticsEnabled = 1.0f;
// Set to 1 by LoadClientData after it has written a new language and emptied the stored
// "datafiles" entry.
int32_t tvBackendRestartRequest = 0;

namespace {

// Outside text as the inside of a JSON string.
void AppendInt(std::string& out, const char* key, int32_t value) {
  // The key goes in unescaped, so it must be plain text. A comma always follows the value, which
  // is why a field written this way cannot be the last of the object.
  out += "\"";
  out += key;
  out += "\":";
  out += std::to_string(value);
  out += ",";
}

void AppendText(std::string& out, const char* key, const DynString& value) {
  out += "\"";
  out += key;
  out += "\":\"";
  // This escape protects the value inside the object. SaveClientData escapes the finished object
  // once more, because it travels as a string within the call data.
  out += tvBackend_JsonEscaped(tvStr_Text(&value));
  out += "\",";
}

int32_t ReadCdInt(int32_t d, const char* key) { return tvDoc_GetChildInt(d, 0, key); }

}  // namespace

void tvClientData_Reset() {
  // The strings are freed before the memset, which would otherwise wipe their pointers and leak
  // the memory.
  tvStr_Free(&tvClientData.Lang);
  tvStr_Free(&tvClientData.tourUnlocksPurchased);
  memset(&tvClientData, 0, sizeof tvClientData);
  // Must follow the memset: the reset value here is -1, not 0.
  tvClientData.CSATDue = -1;
}

void SendAnalyticsEvent(int32_t eventCode, const char* description, const char* dataJson) {
  HandlerScope scope(872);
  // Event code 0 means no event and is dropped without a log line.
  if (tvAnalyticsEnabled == 0.0f || eventCode == 0) return;
  std::string desc = tvBackend_JsonEscaped(description);
  // The description is escaped, but dataJson is inserted as it stands, so the caller must pass a
  // complete JSON value. Null or empty text leaves the "Data" key out altogether, since a key
  // without a value would break the JSON.
  bool ok = dataJson && *dataJson
                ? SetCallData("\"EventCode\":%i,\"Description\":\"%s\",\"Data\":%s", eventCode, desc.c_str(), dataJson)
                : SetCallData("\"EventCode\":%i,\"Description\":\"%s\"", eventCode, desc.c_str());
  if (ok) SendServiceCall("Analytics", "Event", 1, 0);
}

namespace {

// An offer is saved while the shop's table holds it and it is live: not ended yet, or kept
// by its tour level (row word 2) or its tournament stage (row word 12) whatever its end.
bool BundleStillLive(int32_t bundleId) {
  // Ids below 1 are not looked up and count as not live, as does an id without a row.
  const BundleRow* row = bundleId >= 1 ? tvPayments.bundles.Get(bundleId) : nullptr;
  return row && (row->end > GetServerTime() || row->tourLevel > 0 || row->tournamentStageId >= 1);
}

}  // namespace

// Builds the whole object as text by hand, escapes it and sends it as one string. Returns false
// when the text is too long or SetCallData refuses it; true means only that the call was issued,
// not that the server answered.
bool SaveClientData() {
  HandlerScope scope(516);
  const ClientData& c = tvClientData;
  std::string o = "{";
  AppendText(o, "Lang", c.Lang);
  AppendInt(o, "ftueStage", c.ftueStage);
  AppendInt(o, "ftueStageBox", c.ftueStageBox);
  AppendInt(o, "sfx", c.sfx);
  AppendInt(o, "leagueInterval", c.leagueInterval);
  AppendInt(o, "leagueRankPrevious", c.leagueRankPrevious);
  AppendInt(o, "day2ret", c.day2ret);
  AppendInt(o, "FTUEDone", c.FTUEDone);
  AppendText(o, "tourUnlocksPurchased", c.tourUnlocksPurchased);
  std::string rounds;
  // Limited to the smaller of the table's rows and kMaxTours, so a longer table cannot read past
  // tourLastRound. Three tours with rounds 4, 0 and 7 are saved as the text "4,0,7".
  int32_t tours = tvGameTable_TourRows() < kMaxTours ? tvGameTable_TourRows() : kMaxTours;
  for (int32_t i = 0; i < tours; ++i) rounds += (i ? "," : "") + std::to_string(c.tourLastRound[i]);
  o += "\"tourLastRound\":\"" + rounds + "\",";
  AppendInt(o, "firstPurchase", c.firstPurchase);
  AppendInt(o, "pastMedal", c.pastMedal);
  AppendInt(o, "newestOfferSeen", c.newestOfferSeen);
  AppendInt(o, "spr", c.spr);
  AppendInt(o, "GAdA", c.GAdA);
  AppendInt(o, "MaxBagLoad", c.MaxBagLoad);
  o += "\"ActiveBundles\":[";
  // The separator depends on entries written, not on the index: if entry 0 is skipped as ended,
  // entry 1 must still come without a leading comma. Skipped offers stay in memory and are missing
  // only from the saved text.
  bool first = true;
  for (int32_t i = 0; i < c.activeBundleCount; ++i) {
    const ActiveBundle& b = c.ActiveBundles[i];
    if (!BundleStillLive(b.bundleId)) continue;
    o += first ? "" : ",";
    o += "{ \"bundleId\":" + std::to_string(b.bundleId) + ", \"bundleTimeStamp\":" + std::to_string(b.bundleTimeStamp) + " }";
    first = false;
  }
  o += "],";
  AppendInt(o, "giftHubVisited", c.giftHubVisited);
  AppendInt(o, "ballGiftsNotifSeen", c.ballGiftsNotifSeen);
  AppendInt(o, "clubsUpgraded", c.clubsUpgraded);
  AppendInt(o, "CSATDue", c.CSATDue);
  AppendInt(o, "CSATDueUpdate", c.CSATDueUpdate);
  AppendInt(o, "lastBuildVersion", c.lastBuildVersion);
  AppendInt(o, "day7ret", c.day7ret);
  AppendInt(o, "inv5Friends", c.inv5Friends);
  AppendInt(o, "renameAutomatedFlow", c.renameAutomatedFlow);
  AppendInt(o, "SCI", c.SCI);
  AppendInt(o, "tFMB", c.tFMB);
  char real[64];
  snprintf(real, sizeof real, "\"clanGB\":%f,", static_cast<double>(c.clanGB));
  o += real;
  AppendInt(o, "lastCM", c.lastCM);
  AppendInt(o, "seenMGT", c.seenMGT);
  AppendInt(o, "CusMSent", c.CusMSent);
  AppendInt(o, "ClnLI", c.ClnLI);
  AppendInt(o, "ClnIV", c.ClnIV);
  AppendInt(o, "kickAt", c.kickAt);
  AppendInt(o, "sCD", c.sCD);
  AppendInt(o, "dASR", c.dASR);
  AppendInt(o, "rFavsV", c.rFavsV);
  AppendInt(o, "bbSt", c.bbSt);
  AppendInt(o, "bbEp", c.bbEp);
  AppendInt(o, "rulesNotifTourId", c.rulesNotifTourId);
  std::string shown;
  for (int32_t i = 0; i < kMaxTourResultChannels; ++i) shown += (i ? "," : "") + std::to_string(c.tourResultShown[i]);
  o += "\"tourResultShown\":\"" + shown + "\",";
  // Written without a trailing comma and with the closing brace, so this must stay the last field;
  // new ones go above it.
  o += "\"ftueStageBoosts\":" + std::to_string(c.ftueStageBoosts) + "}";
  std::string escaped = tvBackend_JsonEscaped(o.c_str());
  // Sent whole or not at all: a cut object would overwrite the stored one with garbage.
  if (escaped.size() + 16 > static_cast<size_t>(kCallDataMax)) {
    tvLog_Printf("error - client data of %zu characters over the data limit, not sent", escaped.size());
    return false;
  }
  if (!SetCallData("\"ClientData\":\"%s\"", escaped.c_str())) return false;
  SendServiceCall("User", "Update", 1, 0);
  return true;
}

void LoadClientData(const char* text) {
  HandlerScope scope(513);
  // Null or empty text leaves the present client data untouched.
  if (!text || !*text) return;
  // Unescaping does not lengthen the text, so its own length plus the terminator is room enough;
  // the resize then cuts the unused tail.
  std::string plain(strlen(text) + 1, '\0');
  TextWriteResult r = tvStr_JsonUnescape({plain.data(), plain.size()}, text);
  plain.resize(r.length);
  const int32_t d = 2;
  if (!tvDoc_LoadText(d, plain.c_str())) tvLog_Printf("error - client data does not parse");
  ClientData& c = tvClientData;
  // Emptied first, so the language of an earlier load cannot survive a missing key.
  tvStr_Assign(&c.Lang, "");
  tvDoc_ChildTextInto(d, 0, "Lang", &c.Lang);
  c.ftueStage = ReadCdInt(d, "ftueStage");
  c.ftueStageBox = ReadCdInt(d, "ftueStageBox");
  c.ftueStageBoosts = ReadCdInt(d, "ftueStageBoosts");
  c.sfx = ReadCdInt(d, "sfx");
  c.leagueInterval = ReadCdInt(d, "leagueInterval");
  c.leagueRankPrevious = ReadCdInt(d, "leagueRankPrevious");
  c.day2ret = ReadCdInt(d, "day2ret");
  c.day7ret = ReadCdInt(d, "day7ret");
  c.FTUEDone = ReadCdInt(d, "FTUEDone");
  tvStr_Assign(&c.tourUnlocksPurchased, "");
  tvDoc_ChildTextInto(d, 0, "tourUnlocksPurchased", &c.tourUnlocksPurchased);
  // Both number lists are copied out while the document is open and split after it is closed.
  // strtok_r writes into its input, so it needs these private copies.
  char rounds[512];
  tvDoc_GetChildText(d, 0, "tourLastRound", rounds);
  char shown[512] = {};
  tvDoc_GetChildText(d, 0, "tourResultShown", shown);
  c.firstPurchase = ReadCdInt(d, "firstPurchase");
  c.pastMedal = ReadCdInt(d, "pastMedal");
  c.newestOfferSeen = ReadCdInt(d, "newestOfferSeen");
  c.spr = ReadCdInt(d, "spr");
  c.GAdA = ReadCdInt(d, "GAdA");
  c.giftHubVisited = ReadCdInt(d, "giftHubVisited");
  c.ballGiftsNotifSeen = ReadCdInt(d, "ballGiftsNotifSeen");
  c.clubsUpgraded = ReadCdInt(d, "clubsUpgraded");
  c.CSATDueUpdate = ReadCdInt(d, "CSATDueUpdate");
  c.lastBuildVersion = ReadCdInt(d, "lastBuildVersion");
  c.inv5Friends = ReadCdInt(d, "inv5Friends");
  c.renameAutomatedFlow = ReadCdInt(d, "renameAutomatedFlow");
  c.SCI = ReadCdInt(d, "SCI");
  c.tFMB = ReadCdInt(d, "tFMB");
  c.clanGB = tvDoc_GetChildFloat(d, 0, "clanGB");
  c.lastCM = ReadCdInt(d, "lastCM");
  c.seenMGT = ReadCdInt(d, "seenMGT");
  c.CusMSent = ReadCdInt(d, "CusMSent");
  c.ClnLI = ReadCdInt(d, "ClnLI");
  c.ClnIV = ReadCdInt(d, "ClnIV");
  c.kickAt = ReadCdInt(d, "kickAt");
  c.sCD = ReadCdInt(d, "sCD");
  c.dASR = ReadCdInt(d, "dASR");
  c.rFavsV = ReadCdInt(d, "rFavsV");
  // Without a positive stored time, the current server time takes its place.
  if (c.rFavsV <= 0) c.rFavsV = GetServerTime();
  c.bbSt = ReadCdInt(d, "bbSt");
  if (c.bbSt < 0) c.bbSt = 0;  // no tour: the offer's readers look the id up in the table
  c.bbEp = ReadCdInt(d, "bbEp");
  // The last buy-back offer lasts the customisation model's duration past its time, unless
  // the fee was bought since. 64-bit: the sum is outside input.
  const int32_t duration = GetCustomizationDuration();
  // With a purchase at 900, bbEp 1000 and a duration of 600, the offer holds at time 1500, as 1600
  // is later, and is over at 1600. A purchase at 1000 or after also rules it out.
  if (tvUser.tourFeePurchasedAt < c.bbEp && duration >= 1 &&
      static_cast<int64_t>(c.bbEp) + duration > GetServerTime())
    tvUser.buyBackTour = c.bbSt;
  c.rulesNotifTourId = ReadCdInt(d, "rulesNotifTourId");
  c.MaxBagLoad = ReadCdInt(d, "MaxBagLoad");
  // At least one bag is always allowed, so the fallback to locker 0 below stays within the limit.
  if (c.MaxBagLoad < 1) c.MaxBagLoad = 1;
  // selectedLocker counts from 0: with MaxBagLoad 2, lockers 0 and 1 are valid and 2 falls back to
  // 0. The server counts bags from 1, hence the argument 1 for locker 0.
  if (tvUser.selectedLocker >= c.MaxBagLoad) {
    tvUser.selectedLocker = 0;
    BuildBagClubSlots();
    SendSelectBag(1);
  }
  float csatSwitch = 0;
  if (tvGlobalValue_Find(183, &csatSwitch) && csatSwitch != 0) {
    // A stored value other than 0 wins. For 0 the result is -1, unless ftueStageBox is -1, which
    // gives 0. With the switch off, CSATDue keeps the value it had before the load. ftueStageBox
    // must have been read by now.
    int32_t due = ReadCdInt(d, "CSATDue");
    c.CSATDue = due != 0 ? due : (c.ftueStageBox != -1 ? -1 : 0);
  }
  int32_t list = tvDoc_FindChild(d, 0, "ActiveBundles");
  int32_t item = list >= 0 ? tvDoc_GetFirstChild(d, list) : -1;
  // The list in memory is replaced only when the text holds at least one entry; an absent or empty
  // array keeps the present offers.
  if (item >= 0) {
    c.activeBundleCount = 0;
    for (; item >= 0; item = tvDoc_GetNextSibling(d, item)) {
      if (c.activeBundleCount >= kMaxActiveBundles) {
        tvLog_Printf("error - more than %d active bundles, the rest dropped", kMaxActiveBundles);
        break;
      }
      c.ActiveBundles[c.activeBundleCount++] = {tvDoc_GetChildInt(d, item, "bundleId"),
                                                tvDoc_GetChildInt(d, item, "bundleTimeStamp"), 0};
    }
  }
  tvDoc_Close(d);
  const char* lang = tvStr_Text(&c.Lang);
  char stored[64];
  Plat_GetStoredString("Lang", stored, sizeof stored);
  // A real language that differs from the stored one, ignoring case, is taken over and requests a
  // restart. The opposite case, the text "NULL" from the server with a usable stored language,
  // fills the client data from the device and needs no restart.
  if (strlen(lang) >= 2 && strcasecmp(lang, "NULL") != 0 && strcasecmp(lang, stored) != 0) {
    Plat_SetStoredString("Lang", lang);
    Plat_SetStoredString("datafiles", "");
    Plat_SetHelpPropertyString("Lang", lang);
    tvBackendRestartRequest = 1;
  } else if (strcasecmp(lang, "NULL") == 0 && strlen(stored) >= 2 && strcasecmp(stored, "NULL") != 0) {
    tvStr_Assign(&c.Lang, stored);
  }
  // Text under six characters is ignored: "0,0,0" has five and leaves tourLastRound as it was.
  // Entries beyond the end of a longer text also keep their values.
  if (strlen(rounds) >= 6) {
    int32_t i = 0;
    for (char* save = nullptr, *p = strtok_r(rounds, ",", &save); p && i < kMaxTours; p = strtok_r(nullptr, ",", &save))
      c.tourLastRound[i++] = static_cast<int32_t>(strtol(p, nullptr, 10));
  }
  // Cleared first, unlike the rounds above, so channels the text does not reach become 0.
  memset(c.tourResultShown, 0, sizeof c.tourResultShown);
  int32_t shownCount = 0;
  for (char* save = nullptr, *p = strtok_r(shown, ",", &save); p && shownCount < kMaxTourResultChannels;
       p = strtok_r(nullptr, ",", &save))
    c.tourResultShown[shownCount++] = static_cast<int32_t>(strtol(p, nullptr, 10));
}

namespace {

// Tour-level offers (row word 2 of 1 or more) replace each other in the list.
int32_t BundleTourLevel(int32_t bundleId) {
  // An unknown id gives 0, the same answer as an offer without a tour level.
  const BundleRow* row = bundleId >= 1 ? tvPayments.bundles.Get(bundleId) : nullptr;
  return row ? row->tourLevel : 0;
}

}  // namespace

// Returns the entry's index, or -1 when the id is not in the list and cannot be added. A new
// tour-level offer overwrites the last tour-level entry found, so it needs no free place; other
// offers are appended.
int32_t AddActiveBundle(int32_t bundleId, int32_t timeStamp) {
  HandlerScope scope(514);
  ClientData& c = tvClientData;
  const bool mayReuse = BundleTourLevel(bundleId) != 0;
  int32_t reusable = -1;
  for (int32_t i = 0; i < c.activeBundleCount; ++i) {
    // One entry per id: a reusable entry seen before this one is not given the id too,
    // or the offer would be saved and shown twice.
    if (c.ActiveBundles[i].bundleId == bundleId) {
      // Times below 11 leave the entry's own time alone, so a caller can pass 0 just to find or
      // add an offer.
      if (timeStamp >= 11) c.ActiveBundles[i].bundleTimeStamp = timeStamp;
      return i;
    }
    if (mayReuse && BundleTourLevel(c.ActiveBundles[i].bundleId) >= 1) reusable = i;
  }
  if (bundleId < 1) return -1;
  int32_t index = reusable;
  if (index < 0) {
    if (c.activeBundleCount >= kMaxActiveBundles) {
      tvLog_Printf("error - %d active bundles, bundle %d not added", kMaxActiveBundles, bundleId);
      return -1;
    }
    index = c.activeBundleCount++;
  }
  c.ActiveBundles[index] = {bundleId, timeStamp, 0};
  // Reached only for an added or replaced entry; finding an existing one returns earlier and
  // leaves newestOfferSeen alone.
  c.newestOfferSeen = bundleId;
  return index;
}

void RequestUserProperties() {
  HandlerScope scope(517);
  if (tvBackend_GetStateWord(1257, 12) != 0) return;
  SetCallData("\"Properties\":[\"Wallet\",\"BallSets\",\"Locker\",\"ClubSets\",\"Stats\",\"WonBoxes\",\"UpdatedAt\","
              "\"PinChest\",\"TourTrophies\",\"Achievements\",\"UserData\"]");
  // The call id is kept in tvUserPoll, where the reply can be matched to this request.
  tvUserPoll.callId = SendServiceCall("User", "Get", 1, 1);
  tvUserPoll.wonBoxesWanted = 1;
}

// clubSetIndex is a position in ownedClubs, not a set id, and bagIndex counts from 0 while the
// server's BagId counts from 1.
void SendSelectClubSet(int32_t clubSetIndex, int32_t bagIndex) {
  HandlerScope scope(505);
  if (clubSetIndex < 0 || clubSetIndex >= tvUser.ownedClubCount) return;
  // Nothing to send when the set already sits in its club type's slot of the bag it is
  // sent for (that bag, not the selected one: the two may differ).
  const int32_t setId = tvUser.ownedClubs[clubSetIndex].clubId, locker = bagIndex;
  const ClubRow* club = tvGameData.clubs.Get(setId);
  const ClubTypeRow* type = club ? tvGameData.clubTypes.Get(club->clubType) : nullptr;
  // This test only saves a needless call. If a table row is missing or an index is out of range,
  // the selection is sent all the same.
  if (type && locker >= 0 && locker < 5 && type->bagSlot >= 0 && type->bagSlot < 8 &&
      tvUser.lockers[locker].clubSetIds[type->bagSlot] == setId)
    return;
  // Checked before sending, because the call's id must find a place among the pending equipment
  // calls.
  if (tvPollers.equipmentCount >= kPendingEquipmentCalls) {
    tvLog_Printf("error - %d equipment calls wait, club set selection not sent", kPendingEquipmentCalls);
    return;
  }
  if (!SetCallData("\"ClubSetId\":%i,\"BagId\":%i", setId, bagIndex + 1)) return;
  AddPendingEquipmentCall(SendServiceCall("User", "SelectClubSet", 1, 1));
}

// Takes the server's number, counted from 1, unlike the bagIndex of SendSelectClubSet.
void SendSelectBag(int32_t bagId) {
  // Checked before the call data is written, so a refused call leaves none behind.
  if (tvPollers.equipmentCount >= kPendingEquipmentCalls) {
    tvLog_Printf("error - %d equipment calls wait, bag selection not sent", kPendingEquipmentCalls);
    return;
  }
  if (!SetCallData("\"BagId\":%i", bagId)) return;
  AddPendingEquipmentCall(SendServiceCall("User", "SelectBag", 1, 1));
}

int32_t FindFriendIndex(const char* userId) {
  HandlerScope scope(506);
  if (!userId || !*userId) return -1;
  // Bounded by the capacity as well as the count, so a count larger than the array cannot lead
  // past its end. Entries without an id are skipped, and case is ignored.
  for (int32_t i = 0; i < tvUser.friendCount && i < tvUser.friendCapacity; ++i)
    if (tvUser.friends[i].id && strcasecmp(tvUser.friends[i].id, userId) == 0) return i;
  return -1;
}
