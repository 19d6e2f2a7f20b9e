// The clan chat's history of 100 messages taken into the cleared chat list in one frame, against
// the document store's parse alone of the same texts (the floor of any reader).
#include "net/clan/chatkit.h"
#include "net/clan/clanchat.h"

#include "JVector.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/clansummary.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<HandlerDecl> g_decls;

void Init() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    tvStr_CreateHeap();  // as start-up does: the texts of DynStrings live there
    int32_t n = 0;
    const HandlerDecl* d = tvBackend_StateDecls(&n);
    g_decls.assign(d, d + n);
    d = ClanChat_Decls(&n);
    g_decls.insert(g_decls.end(), d, d + n);
    tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
    tvHandler_InstallTables();
    Startup_SetUserId("me-0001");
    tvStr_Assign(&tvUserClan.clanId, "clan-0001");
    tvUserClan.inClan = 1;
    return true;
  }();
  (void)done;
}

// A clan's last 100 messages: mostly typed lines, some member and scorecard notices.
std::vector<std::string> History() {
  std::vector<std::string> texts;
  for (int i = 0; i < kChatHistoryLength; ++i) {
    const std::string sender = "member-" + std::to_string(i % 12);
    std::string t = "{\"id\":\"" + sender + "\",\"sName\":\"Player " + std::to_string(i % 12) +
                    "\",\"msg\":\"good shot on hole " + std::to_string(i % 18) + ", see you in the \\\"final\\\"\",\"mType\":" +
                    std::to_string(i % 10 == 9 ? 8 : i % 10 == 5 ? 1 : 0) + ",\"role\":1,\"fbId\":\"\",\"epoch\":" +
                    std::to_string(1700000000 + i);
    if (i % 10 == 5) t += ",\"oId\":\"member-3\",\"oName\":\"Player 3\",\"outcome\":1";
    if (i % 10 == 9) {
      t += ",\"tournId\":12,\"sId\":3,\"holes\":[";
      for (int h = 1; h <= 18; ++h) t += (h > 1 ? "," : "") + std::string("{\"hId\":") + std::to_string(h) + ",\"scr\":4}";
      t += "]";
    }
    texts.push_back(t + "}");
  }
  return texts;
}

void BM_HistoryIntoChatList(benchmark::State& state) {
  Init();
  const std::vector<std::string> texts = History();
  ClanChatListener().subscribeChannelsReturn(RelayKit::Common::JVector<RelayKit::Common::JString>(), RelayKit::Common::JVector<bool>());
  for (auto _ : state) {
    state.PauseTiming();
    // As after a connect: the list cleared, then the history arrives.
    ClearClanChatList();
    ClanChat()->historyTaken = 0;
    for (int i = 0; i < kChatHistoryLength; ++i) {
      const std::string sender = "member-" + std::to_string(i % 12);
      PushIncomingChatMessage(sender.c_str(), texts[static_cast<size_t>(i)].c_str());
    }
    state.ResumeTiming();
    UpdateClanChat();
  }
  if (ClanChat()->entryCount != kClanChatEntries) state.SkipWithError("the history was not taken whole");
}

void BM_DocumentParseAlone(benchmark::State& state) {
  Init();
  const std::vector<std::string> texts = History();
  for (auto _ : state) {
    for (const std::string& t : texts) {
      benchmark::DoNotOptimize(tvDoc_LoadText(0, t.c_str()));
      tvDoc_Close(0);
    }
  }
}

}  // namespace

BENCHMARK(BM_HistoryIntoChatList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DocumentParseAlone)->Unit(benchmark::kMicrosecond);
