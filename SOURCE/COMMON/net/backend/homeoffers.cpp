// The home screen's calls: the special-offer chooser and the support FAQ.
#include "net/backend/homecalls.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/table.h"
#include "gui/env.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// An id and its comma take at least two characters, so half the byte limit is more entries than a
// full list can hold: 1,023 characters give at most 511 ids.
constexpr size_t kOfferListBytes = 1024;
constexpr int32_t kOfferListMax = static_cast<int32_t>(kOfferListBytes / 2);

// A piece joins the list whole or not at all: a cut number would name another bundle.
void AppendOffers(std::string& list, const char* text) {
  if (!text || !*text) return;
  size_t length = strlen(text);
  // The 1 counts the comma, so the list never passes 1,023 characters. With 1,000 already in it, a
  // piece of 22 still fits (1,023) and one of 23 is dropped.
  if (list.size() + length + 1 >= kOfferListBytes) {
    tvLog_Printf("error - special offer list full, \"%.40s\" dropped", text);
    return;
  }
  list += text;
  list += ',';
}

// A remote value joins the list when its leading number is not 0.
void AppendRemoteOffers(std::string& list, const char* key) {
  char value[kPlatRemoteConfigBytes];
  Plat_GetRemoteConfigString(key, value);
  value[kPlatRemoteConfigBytes - 1] = 0;
  int32_t number = 0;
  ParseIntList(value, &number, 1);
  if (number != 0) AppendOffers(list, value);
}

bool IsTestEnvironment() {
  char name[256];
  tvEnv_GetName(name, sizeof name);
  name[sizeof name - 1] = 0;
  return strstr(name, "QA") || strstr(name, "DEV") || strstr(name, "LOCAL") || strcasestr(name, "STAGING") ||
         strcasestr(name, "UAT");
}

// Gives the index in the active list, not the bundle id, and -1 when the id is not there.
int32_t FindActiveBundle(int32_t bundleId) {
  for (int32_t i = 0; i < tvClientData.activeBundleCount; ++i)
    if (tvClientData.ActiveBundles[i].bundleId == bundleId) return i;
  return -1;
}

}  // namespace

int32_t ActivateSpecialOffers() {
  HandlerScope scope(515);
  // Below four games the call ends before any bundle is activated or stamped.
  if (tvUser.stats.totalGames < 4) return 0;
  std::string list;
  if (kFrontEndPlatformCode != 4 && Plat_GetStoreKind() != 1) {
    AppendRemoteOffers(list, "SpecialOffer");
    if (IsTestEnvironment()) {
      AppendRemoteOffers(list, "SpecialOffer_QA");
      AppendOffers(list, tvGlobalValue_SideText(133));
    }
  } else {
    AppendOffers(list, tvGlobalValue_SideText(133));
  }
  if (tvSettings.debugFlag != 0) AppendOffers(list, "234,242");

  int32_t ids[kOfferListMax] = {};
  const int32_t count = ParseIntList(list.c_str(), ids, kOfferListMax);
  const int32_t now = GetServerTime();
  int32_t result = 0, bestStart = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t id = ids[k];
    const BundleRow* row = id >= 1 ? tvPayments.bundles.Get(id) : nullptr;
    // Both ends of the offer's time count as inside it: a bundle that starts or ends exactly now
    // is still taken.
    if (!row || row->start > now || row->end < now) continue;
    // Asked before AddActiveBundle, since a successful add would make every bundle look known.
    const bool known = FindActiveBundle(id) >= 0;
    const int32_t entry = AddActiveBundle(id, 0);
    if (entry < 0) continue;
    ActiveBundle& b = tvClientData.ActiveBundles[entry];
    // The latest start wins and a tie keeps the earlier id in the list: starts 100, 200, 200
    // choose the second.
    const bool better = result == 0 || row->start > bestStart;
    if (better && (!known || b.bundleTimeStamp == 0)) {
      result = id;
      bestStart = row->start;
    }
    // Stamping takes a bundle out of later choices while it stays active, because a known bundle
    // competes only with stamp 0.
    if (b.bundleTimeStamp == 0) b.bundleTimeStamp = now;
  }
  // Found again by id: a later offer of the walk may have taken over the best one's entry.
  const int32_t best = result ? FindActiveBundle(result) : -1;
  // The winner's stamp goes back to 0, so the next call can choose it again while the other offers
  // of this walk stay stamped.
  if (best >= 0) tvClientData.ActiveBundles[best].bundleTimeStamp = 0;
  return result;
}

void OpenSupportFaq(int32_t faqId, const char* faqName, int32_t single) {
  HandlerScope scope(833);
  (void)faqName;  // the host's desk names a section or a FAQ by its id
  for (int32_t id : {27830, 29676, 7805}) tvObj_Show(id, 0.0f);
  const int32_t spent = tvPollers.spentAmount;
  int32_t level = 0;
  std::string tags;
  if (tvUser.isPayer) {
    // The level falls as spending rises: 750 gives level 3, 100 or less gives 5. Level 0 is left
    // for those who are not payers.
    level = spent >= 5001 ? 1 : spent >= 1001 ? 2 : spent >= 501 ? 3 : spent >= 101 ? 4 : 5;
    tags = "payer;payer level " + std::to_string(level) + ";spent " + std::to_string(spent) + ";";
  } else {
    tags = "non-payer;";
  }
  const int32_t games = tvUser.stats.totalGames;
  if (games <= 19) tags += "new player;";
  const int64_t created = tvUserPoll.accountCreatedAt;
  const float value = static_cast<float>(spent);
  // Tested before single, so an id below 1 opens the whole FAQ whatever single says.
  if (faqId < 1)
    Plat_ShowHelpFaqs("", tags.c_str(), value, level, games, created);
  else if (single)
    Plat_ShowHelpFaq("", tags.c_str(), faqId, value, level, games, created);
  else
    Plat_ShowHelpFaqSection("", tags.c_str(), faqId, value, level, games, created);
}
