// Fuzzes the store page with outside replies: a User/GetShop reply and a user data reply
// from the input are read by their pollers while the store runs 30 frames, the clock
// moving on by an amount from the input. The offers shown stay within three of at most
// six kept, every shown card names a club of the table, and the countdown is never
// negative. Input: a seconds byte, two bytes of the shop reply's length, the shop reply,
// then the user data reply.
#include "testkit/callanswer.h"
#include "game/data/gamedata.h"
#include "gui/appear.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/shop/store.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kOfferRow = 10717, kOfferStride = 60;

int32_t Answer(const char* service, const std::string& reply) {
  int32_t id = QueueServiceCall(service, "", 1);
  if (id <= 0) {  // the rig sends nothing out: start the queue afresh when it is full
    tvBackend_OnRestart();
    id = QueueServiceCall(service, "", 1);
  }
  if (id > 0) testkit::AnswerCall(id, 200, reply);
  return id > 0 ? id : 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  // Clubs 1-9 are in the Club table.
  tvGameData.clubs.rows.assign(10, ClubRow{});
  tvGameData.clubs.count = 10;
  g_rig->SetWord(1112, 13, kStoreId);
  for (int32_t i = 0; i < 60 && !g_rig->Active(kStoreId); ++i) g_rig->Frame();
  if (!g_rig->Active(kStoreId)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 16)) return 0;
  const size_t shopBytes = std::min<size_t>(size - 3, (size_t{data[1]} << 8) | data[2]);
  const std::string shop(reinterpret_cast<const char*>(data + 3), shopBytes);
  const std::string user(reinterpret_cast<const char*>(data + 3 + shopBytes), size - 3 - shopBytes);
  tvPollers.shopCallId = Answer("User/GetShop", shop);
  tvUserPoll.callId = Answer("User/GetUserData", user);
  for (int32_t frame = 0; frame < 30; ++frame) {
    if (frame == 10) g_rig->AdvanceSeconds(data[0] * 60);
    if (frame == 12) PollUserDataReply();
    g_rig->Frame();
    const int32_t count = g_rig->Word(kStoreDailyOffersId, storesection::kCount);
    if (count < 0 || count > 3 || tvPollers.offerCount < 0 || tvPollers.offerCount > 6) __builtin_trap();
    for (int32_t i = 0; i < 6; ++i) {
      if (!g_rig->Shown(kOfferRow + kOfferStride * i)) continue;
      if (i >= count || !tvGameData.clubs.Get(tvPollers.offers[i].offerId)) __builtin_trap();
    }
    if (g_rig->Text(10715).find('-') != std::string::npos) __builtin_trap();
  }
  g_rig->ClearCalls();
  return 0;
}
