// A frame of the clan search screen in the menu-screen rig with 50 found clans, the list
// scrolled by one row every frame so that its rows are recycled and filled again; compare
// with the 16,667 us tick.
#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/search.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::string FiftyClans() {
  std::string out = "{\"Clans\":[";
  for (int i = 0; i < 50; ++i)
    out += (i ? "," : "") + std::string("{\"Id\":\"clan-") + std::to_string(100000 + i) + "\",\"n\":\"Clan " +
           std::to_string(i) + "\",\"dId\":" + std::to_string(1 + i % 5) + ",\"mc\":" + std::to_string(i % 50) +
           ",\"p\":" + std::to_string(i * 37 % 1000) + ",\"l\":" + std::to_string(i % 2 ? 225 : 0) +
           ",\"r\":2,\"bg\":1,\"fg\":2,\"fgc\":3,\"bgc\":4,\"st\":1}";
  return out + "]}";
}

void BM_ClanSearchFrameScrolling(benchmark::State& state) {
  screenrig::Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  const std::string main = datawriter::ClanMainFile();
  tvDoc_LoadText(0, main.c_str());
  LoadClanTables();
  tvDoc_Close(0);
  // The rows' element blocks name their parts, as their generated handlers do.
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t part = 1; part <= 7; ++part) rig.SetWord(22868 + 9 * k, part, 22868 + 9 * k + 1 + part);
  rig.SetWord(1112, 13, clanscreens::kClanSearch);
  rig.Frames(5);
  const int32_t id = QueueServiceCall("Clan/Search", "", 1);
  AddClanListCall(id, kClanSearch);
  const std::string reply = FiftyClans();
  CallSlotEntry& slot = tvBackend.callSlots.slots[id];
  slot.status = 200;
  slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(reply.size() + 1)));
  std::memcpy(slot.reply, reply.c_str(), reply.size() + 1);
  PollClanListReplies();
  rig.SetWord(clanscreens::kClanSearchResults, clansearch::kRebuild, 1);
  rig.Frame();
  if (rig.Word(clanscreens::kClanSearchResults, clansearch::kItemCount) != 50) {
    state.SkipWithError("the list did not take 50 clans");
    return;
  }
  int32_t row = 0;
  for (auto _ : state) {
    row = (row + 1) % 47;
    if (int32_t* b = tvHandler_StateAtLeast(22802, kCtlOwnWords + kScrollStateWords))
      reinterpret_cast<ScrollState*>(b + kCtlOwnWords)->applied[1] = -142.0f * static_cast<float>(row);
    rig.Frame();
  }
  tvClanTables_Reset();
}
BENCHMARK(BM_ClanSearchFrameScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
