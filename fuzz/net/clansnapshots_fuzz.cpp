// Fuzzes the clan snapshot readers: the text is parsed as a snapshot file of the user the
// first byte picks (0: the league file, 1: the member file, 2: the history file) and read
// into the lists.
#include "net/backend/clans.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "testkit/engineinit.h"

#include <string>
#include <vector>

namespace {
// Does no work of its own: the clan model is declared only so that its state block exists, set up
// by ClanModelDefaults, for the readers to fill through ClanModel().
void NoState(int32_t, const void*) {}
std::vector<HandlerDecl> g_decls;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  int32_t n = 0;
  const HandlerDecl* readers = ClanSnapshot_Decls(&n);
  g_decls.assign(readers, readers + n);
  g_decls.push_back({kClanModelId, NoState, nullptr, sizeof(ClanModelState), ClanModelDefaults});
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  // The text is handed on through c_str(), so bytes after a NUL in the input are not parsed.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  tvStr_Assign(&tvUserClan.clanId, "clan-000002");
  ClanModelState* m = ClanModel();
  if (!m) __builtin_trap();
  // Seeds one known season. The check after the reading then accepts only an empty slot (0), this
  // season, or the two before it (4 and 3).
  m->clanHistory[0].season = 5;
  switch (data[0] % 3) {
    case 0:
      if (tvDoc_LoadText(0, text.c_str())) ApplyClanLeagueSnapshots("user-000001");
      break;
    case 1:
      if (tvDoc_LoadText(0, text.c_str())) ApplyClanMemberSnapshots("user-000001");
      break;
    default:
      if (tvDoc_LoadText(2, text.c_str())) ApplyClanMemberHistory();
      break;
  }
  tvDoc_Close(0);
  tvDoc_Close(2);
  const ClanSnapshotList& l = tvClanSnapshots;
  // With 3 entries ownIndex may be -1 to 2. With an empty list the upper bound becomes 1, so 0
  // passes as well as -1.
  if (l.count < 0 || l.count > kClanModelMaxItems || l.ownIndex < -1 || l.ownIndex >= (l.count > 0 ? l.count : 1) ||
      m->memberSnapshotCount < 0 || m->memberSnapshotCount > kClanModelMaxItems)
    __builtin_trap();
  for (const SeasonScoreSlot& s : m->clanHistory)
    if (s.season != 0 && s.season != 5 && s.season != 4 && s.season != 3) __builtin_trap();
  // Many inputs run in one process, so lists, model, clan info and memory are all cleared, or a
  // result would depend on earlier inputs.
  ResetClanSnapshotList();
  ClearClanModelLists();
  *m = {};
  ClearUserClanInfo();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
