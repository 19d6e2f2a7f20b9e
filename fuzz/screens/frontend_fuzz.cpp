// Fuzzes the front end over outside user data: a user data reply and a client data text
// read through the backend's readers, then the home screen entered again and 120 frames
// of it (with its won-box row), the top bar and the tab bar on the rig's test clock.
// Input: a 2-byte little-endian length of the user data reply, the reply, then the client
// data text. The user record and the client data start empty for every input.
#include "engine/doc.h"
#include "engine/plat.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/home/home.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kOfferPanel = 1117;  // a sibling of the home screen to leave it for
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  size_t split = static_cast<size_t>(data[0] | (data[1] << 8));
  if (split > size - 2) split = size - 2;
  const std::string user(reinterpret_cast<const char*>(data + 2), split);
  const std::string client(reinterpret_cast<const char*>(data + 2 + split), size - 2 - split);

  tvUser_Reset();
  tvClientData_Reset();
  Plat_SetStoredString("Lang", "");
  tvUserPoll.wonBoxesWanted = 1;
  if (tvDoc_LoadText(0, user.c_str())) ApplyUserData(tvDoc_FindChild(0, 0, "User"));
  tvDoc_Close(0);
  LoadClientData(client.c_str());
  if (tvClientData.activeBundleCount < 0 || tvClientData.activeBundleCount > kMaxActiveBundles) __builtin_trap();

  // Out of the home screen and into it again: its enter pass reads what was just loaded.
  tvState_RequestSwitch(kHomeScreenId, kOfferPanel);
  g_rig->Frame();
  tvState_RequestSwitch(kOfferPanel, kHomeScreenId);
  for (int32_t i = 0; i < 120; ++i) {
    g_rig->Frame();
    if (i % 30 == 29) g_rig->AdvanceSeconds(61);
  }
  tvBackend_Reset();
  return 0;
}
