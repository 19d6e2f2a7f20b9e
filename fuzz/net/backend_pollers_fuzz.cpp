// Fuzzes the reply pollers: the first byte picks the family, the second the call's end
// (200 with the rest as the reply, or a failure with the rest as the server's message),
// and the poller reads it with its call in flight. Every finished call's slot is released
// and the lists keep their capacities.
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"
#include "net/backend/wallet.h"

#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/globalvalues.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

void NoState(int32_t, const void*) {}
constexpr char kHeldIdentity[] = "us-east-1:held";
std::vector<HandlerDecl> g_decls;

template <class T>
T* State(int32_t id) {
  T* s = PollerState<T>(id);
  if (!s) __builtin_trap();  // the catalogue lays every poller out
  return s;
}

struct Family {
  int32_t objectId;
  void (*arm)(int32_t id, uint8_t variant);  // hands the call to the poller
  void (*poll)();
};

const Family kFamilies[] = {
    {883, [](int32_t id, uint8_t) { SetWalletReplyCall(id); }, ApplyUserWalletReply},
    {913, [](int32_t id, uint8_t v) {
       State<RewardsReplyState>(913)->callId = id;
       State<RewardsReplyState>(913)->mode = v & 1;
     }, PollRewardsReply},
    {876, [](int32_t id, uint8_t v) {
       tvUserPoll.callId = id;
       tvUserPoll.wonBoxesWanted = v & 1;
     }, PollUserDataReply},
    {904, [](int32_t id, uint8_t v) {
       State<TournamentEntryPollState>(904)->callId = id;
       State<TournamentEntryPollState>(904)->kind = v % 6;
     }, PollTournamentEntryReply},
    {908, [](int32_t id, uint8_t) { State<OtherTournamentsPollState>(908)->callId = id; }, PollTournamentsReply},
    {910, [](int32_t id, uint8_t) { State<GoldenWindPollState>(910)->callId = id; }, PollGoldenShotWindReply},
    {888, [](int32_t id, uint8_t v) {
       LeaderboardPollState* s = State<LeaderboardPollState>(888);
       PendingCalls list{&s->pendingCount, s->pendingIds, kLeaderboardPendingCalls, {s->pendingCategory, s->pendingInterval}};
       list.Add(id, v % 3, v);
     }, PollLeaderboardReply},
    {890, [](int32_t id, uint8_t v) { AddTournamentLeaderboardCall(id, v % 5); }, PollTournamentLeaderboardReply},
    {892, [](int32_t id, uint8_t v) { AddPurchaseValidationCall(id, static_cast<int32_t>(v % 4) - 1); },
     PollPurchaseValidationReply},
    {893, [](int32_t id, uint8_t v) { AddCoinRequestCall(id, 1 + v % 4); }, PollCoinRequestReplies},
    {896, [](int32_t id, uint8_t) { State<ShotsPollState>(896)->callId = id; }, PollShotsReply},
    {897, [](int32_t id, uint8_t v) {
       ShotDetailState* s = State<ShotDetailState>(897);
       s->ids[0] = id;
       s->pendingCount = 1;
       s->replayWanted = v & 1;
     }, PollShotDetailReplies},
    {901, [](int32_t id, uint8_t) { State<ViewedProfile>(901)->callId = id; }, PollUserProfileReply},
    {902, [](int32_t id, uint8_t) { State<CompactShots>(902)->callId = id; }, PollCompactShotsReply},
    {903, [](int32_t id, uint8_t) { State<IdentityPollState>(903)->callId = id; }, PollIdentityReply},
    {906, [](int32_t id, uint8_t) { State<TextCallState>(906)->callId = id; }, PollPlayerIdReply},
    {907, [](int32_t id, uint8_t) { State<TextCallState>(907)->callId = id; }, PollNewGuidReply},
    {911, [](int32_t id, uint8_t v) {
       GiftCodeState* s = State<GiftCodeState>(911);
       s->ids[0] = id;
       s->kinds[0] = v & 1 ? kGiftKindReadQr : 1;
       s->pendingCount = 1;
     }, PollGiftCodeReplies},
    {914, [](int32_t id, uint8_t) { State<RenameState>(914)->callId = id; }, PollRenameReply},
    {915, [](int32_t id, uint8_t v) { StartClanAction(id, v % 11); }, PollClanReplies},
    {916, [](int32_t id, uint8_t v) { AddClanListCall(id, v % 6); }, PollClanListReplies},
};
constexpr size_t kFamilyCount = sizeof kFamilies / sizeof kFamilies[0];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvGameTable_SetRows(10, 20, 50);
  int32_t n = 0;
  const HandlerDecl* own = tvBackend_StateDecls(&n);
  g_decls.assign(own, own + n);
  // Blocks of other screens that the pollers write words of.
  for (int32_t id : {1112, 1114, 1337, 1366, 1540, 1557, 1620, 1732, 1794, 1809, 1810, 1989, 2034, 2090, 2248, 2251})
    if (std::none_of(g_decls.begin(), g_decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      g_decls.push_back({id, NoState, nullptr, 256 * 4});
  // The login state, whose user id the identity reply sets.
  if (std::none_of(g_decls.begin(), g_decls.end(), [](const HandlerDecl& d) { return d.id == kStateLogin; }))
    g_decls.push_back({kStateLogin, NoState, nullptr, (kFacebookIdWord + kFacebookIdBytes / 4) * 4});
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGlobals_BuildProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 20)) return 0;
  const Family& family = kFamilies[data[0] % kFamilyCount];
  const uint8_t end = data[1];
  const uint8_t variant = data[2];
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  tvBackend_OnRestart();
  tvGlobals_Reset();

  Startup_SetUserId(kHeldIdentity);
  int32_t id = QueueServiceCall("Fuzz/Reply", "", 1);
  family.arm(id, variant);
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  static constexpr int32_t kStatuses[] = {200, 500, -1, 404, 700, 200};
  slot.status = kStatuses[end % 6];
  if (slot.status == 200) {
    slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(text.size() + 1)));
    if (!slot.reply) return 0;
    memcpy(slot.reply, text.c_str(), text.size() + 1);
  } else {
    ServiceError& e = tvBackend.server.Error;
    snprintf(e.message, sizeof e.message, "%s", text.c_str());
    e.callId = id;
    e.code = slot.status;
  }
  family.poll();
  // A second frame: calls the poller sent in the first stay pending, nothing breaks.
  family.poll();
  if (slot.reply != nullptr) __builtin_trap();  // every finished call is released
  // An identity reply either names a new identity or fails and keeps the held one: one
  // without the member, empty or too long is never taken.
  if (family.objectId == 903) {
    const IdentityPollState* s = State<IdentityPollState>(903);
    const bool kept = strcmp(Startup_UserId(), kHeldIdentity) == 0;
    if (s->failed ? !kept : Startup_UserId()[0] == 0) __builtin_trap();
  }
  if (tvUser.tournamentCount > tvUser.tournamentCapacity || tvUser.shotCount > tvUser.shotCapacity ||
      tvUser.receivedRequestCount > tvUser.receivedRequestCapacity || tvUser.sentRequestCount > tvUser.sentRequestCapacity ||
      tvUser.bundleCount > tvUser.bundleCapacity || tvUser.chestCount > tvUser.chestCapacity)
    __builtin_trap();
  tvBackend_OnRestart();
  tvGlobals_Reset();
  tvBlk_FreeAll();
  return 0;
}
