// Fuzzes the user data and client data readers. The first byte picks the reader: even,
// the text is a user data reply read into the user record; odd, a client data text.
#include "net/backend/backend.h"

#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/mem.h"
#include "game/data/globalvalues.h"
#include "engine/blk.h"
#include "testkit/engineinit.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvGameTable_SetRows(10, 20, 50);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  tvBackend_Reset();
  if (data[0] & 1) {
    LoadClientData(text.c_str());
  } else {
    tvUserPoll.wonBoxesWanted = 1;
    if (tvDoc_LoadText(0, text.c_str())) ApplyUserData(tvDoc_FindChild(0, 0, "User"));
    tvDoc_Close(0);
  }
  if (tvUser.friendCount > tvUser.friendCapacity || tvUser.ownedClubCount > tvUser.ownedClubCapacity ||
      tvUser.leagueCount > tvUser.leagueCapacity || tvUser.badgeCount > tvUser.badgeCapacity ||
      tvUser.selectedLocker < 0 || tvUser.selectedLocker > 4 || tvClientData.activeBundleCount > kMaxActiveBundles)
    __builtin_trap();
  tvUser_Reset();
  tvClientData_Reset();
  tvPollers = {};
  tvBackend_Reset();
  tvMem_FreeTracked();
  tvBlk_FreeAll();
  return 0;
}
