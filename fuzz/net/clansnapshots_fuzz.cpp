// Fuzzes the clan snapshot readers: the text is parsed as a snapshot file of the user the
// first byte picks (even: the league file, odd: the member file) and read into the lists.
#include "net/backend/clans.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "testkit/engineinit.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  tvStr_Assign(&tvUserClan.clanId, "clan-000002");
  if (tvDoc_LoadText(0, text.c_str())) {
    if (data[0] & 1) ApplyClanMemberSnapshots("user-000001");
    else ApplyClanLeagueSnapshots("user-000001");
  }
  tvDoc_Close(0);
  const ClanSnapshotList& l = tvClanSnapshots;
  if (l.count < 0 || l.ownIndex < -1 || l.ownIndex >= (l.count > 0 ? l.count : 1) || tvClanMemberSnapshots.count < 0)
    __builtin_trap();
  if (ClanSnapshotRow* rows = ClanSnapshotRows())
    for (int32_t i = 0; i < l.count; ++i) tvStr_Free(&rows[i].clanId);
  if (ClanMemberRow* rows = ClanMemberSnapshotRows())
    FreeClanMemberTexts(rows, tvClanMemberSnapshots.count, sizeof(ClanMemberRow));
  tvClanSnapshots = {};
  tvClanSnapshots.ownIndex = -1;
  tvClanMemberSnapshots = {};
  ResetUserClanInfo(0);
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
