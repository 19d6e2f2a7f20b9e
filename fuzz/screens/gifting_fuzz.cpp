// Fuzzes the coin requests of the gifting screen with outside friends and replies: the
// friend table's ids and names, the social reward list's friend indexes (in or out of the
// table) and a GetReceived reply come from the input; the poller reads the reply, the
// received list (1356) and the friend picker (1361) are built from it, and accept all and
// a send to every offered friend go out. Every Send names at most 15 friends, every reward
// accept stays within 4,032 characters of ids, list items index inside their tables.
// Input: friend count, reward count (its high bit: search), per friend a length byte and the id bytes, per reward
// one index byte, then the reply text.
#include "engine/str.h"
#include "game/data/coinrequests.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "screenrig/screenrig.h"
#include "screens/inbox/coinrequests.h"
#include "screens/inbox/gifting.h"
#include "testkit/callanswer.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kMaxFriends = 40, kMaxRewards = 64;

// The number of strings in a body's first array, escapes honoured.
int32_t IdsIn(const std::string& body) {
  size_t at = body.find('[');
  if (at == std::string::npos) return 0;
  int32_t n = 0;
  while (++at < body.size() && body[at] == '"') {
    for (++at; at < body.size() && body[at] != '"'; ++at)
      if (body[at] == '\\') ++at;
    ++n;
    if (++at >= body.size() || body[at] != ',') break;
  }
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvGlobalValue_Set(33, 3600.0f);
  tvGlobalValue_Set(37, 3600.0f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  // A clean backend and user each run: the batches and the poller's list start empty.
  tvBackend_OnRestart();
  size_t at = 2;
  std::vector<std::string> ids;
  const int32_t friendCount = data[0] % (kMaxFriends + 1);
  for (int32_t f = 0; f < friendCount && at < size; ++f) {
    const size_t wanted = data[at++] % 48;
    const size_t length = std::min(wanted, size - at);
    ids.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  std::vector<FriendRow> friends(ids.size());
  for (size_t f = 0; f < ids.size(); ++f) friends[f].id = friends[f].name = ids[f].c_str();
  tvUser.friends = friends.data();
  tvUser.friendCount = tvUser.friendCapacity = static_cast<int32_t>(friends.size());
  std::vector<int32_t> rewards(kMaxRewards);
  int32_t rewardCount = 0;
  for (int32_t r = 0; r < data[1] % kMaxRewards && at < size; ++r) rewards[static_cast<size_t>(rewardCount++)] = static_cast<int8_t>(data[at++]);
  tvUser.receivedSocialRewards = rewards.data();
  tvUser.receivedSocialRewardCapacity = kMaxRewards;
  tvUser.receivedSocialRewardCount = rewardCount;

  // The reply through the poller, as the server's.
  g_rig->SetWord(kCoinRequestRepliesId, 0, 0);
  const int32_t call = SendServiceCall("CoinRequest", "GetReceived", 0, 1);
  if (call > 0 && AddCoinRequestCall(call, kCoinGetReceived)) {
    testkit::AnswerCall(call, 200, std::string(reinterpret_cast<const char*>(data + at), size - at));
    PollCoinRequestReplies();
  }
  if (tvUser.receivedRequestCount < 0 || tvUser.receivedRequestCount > tvUser.receivedRequestCapacity) __builtin_trap();

  std::vector<gifting::ReceivedItem> items(256);
  const int32_t n = gifting::BuildReceivedItems(items.data(), static_cast<int32_t>(items.size()));
  for (int32_t i = 0; i < n; ++i) {
    const gifting::ReceivedItem& item = items[static_cast<size_t>(i)];
    const int32_t limit = item.kind == 1 ? tvUser.friendCount : tvUser.receivedRequestCount;
    if (item.index < 0 || item.index >= limit) __builtin_trap();
  }
  std::vector<int32_t> offered(static_cast<size_t>(std::max(friendCount, 1)));
  // The reward count's high bit searches for the first friend's id.
  const char* search = (data[1] & 0x80) && !ids.empty() ? ids[0].c_str() : "";
  const int32_t picked = gifting::BuildPickerFriends(search, offered.data(),
                                                     static_cast<int32_t>(offered.size()));
  for (int32_t i = 0; i < picked; ++i)
    if (offered[static_cast<size_t>(i)] < 0 || offered[static_cast<size_t>(i)] >= friendCount) __builtin_trap();

  g_rig->ClearCalls();
  AcceptAllCoinRequests();
  if (tvUser.receivedSocialRewardCount != 0) __builtin_trap();
  for (const screenrig::Call& c : g_rig->CallsOf("User/AcceptSocialReward")) {
    const size_t open = c.data.find("[\""), close = c.data.rfind("\"]");
    if (open == std::string::npos || close == std::string::npos || close - open - 2 > 4032) __builtin_trap();
  }
  SendCoinsToFriends(offered.data(), picked);
  for (const screenrig::Call& c : g_rig->CallsOf("CoinRequest/Send"))
    if (IdsIn(c.data) > 15 && c.data.find("GiftingScreenSignupBonus") == std::string::npos) __builtin_trap();

  // The poller's list is the user reset's; the test's own lists are let go here.
  tvUser.receivedSocialRewards = nullptr;
  tvUser.receivedSocialRewardCount = tvUser.receivedSocialRewardCapacity = 0;
  tvUser.friends = nullptr;
  tvUser.friendCount = tvUser.friendCapacity = 0;
  tvCoinNotify_Reset();
  return 0;
}
