// Fuzzes the stored-shot replay loader on the match rig: each input fills a shot row's three
// packed texts, loads it and plays 300 ticks of the cursor, with span searches between.
// Whatever the texts hold, only the spare equipment rows may change (a digest of the rows
// below each table's count must stay), the cursor stays inside the stream and never comes
// back to an item it has left (a span jump may not loop), and stopping frees every block
// the load took.
//
// Input: a mode byte, then the ClubsInformation, BallsInformation and Data texts separated
// by NUL bytes. Mode bit k (k = 0, 1, 2) set: text k is taken as JSON and packed here
// (Base64 of zlib, or of LZMA with bit k + 3), so the parser is reached; clear: the text is
// the packed text as a reply would carry it. Bit 6 turns shot-span mode on.
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "game/match/replay.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "replaywriter/replaywriter.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ReplayFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kReplayFuzzTicks = 300;
matchrig::Rig* g_replayRig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_replayRig = new matchrig::Rig();
  ReplayFuzzCheck(g_replayRig->Start());
  matchrig::Rig::SetUpLocalMatch();
  // The attribute rows and their spare rows, as a pack loads them.
  tvGlobalValue_Set(86, 1.0f);
  GameDataTables& g = tvGameData;
  if (g.secondaryAttributes.count < 5) {
    g.secondaryAttributes.count = 5;
    g.secondaryAttributes.rows.resize(11);
  }
  int32_t rows = 1;
  ReplayFuzzCheck(tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "fuzz shots"));
  tvUser.shotCount = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string texts[3];
  size_t at = 1;
  for (int k = 0; k < 3; ++k) {
    const uint8_t* end = static_cast<const uint8_t*>(memchr(data + at, 0, size - at));
    const size_t n = end ? static_cast<size_t>(end - (data + at)) : size - at;
    texts[k].assign(reinterpret_cast<const char*>(data + at), n);
    at = end ? at + n + 1 : size;
    if ((mode >> k) & 1)
      texts[k] = replaywriter::Packed(
          texts[k], (mode >> (k + 3)) & 1 ? replaywriter::Packing::Lzma : replaywriter::Packing::Zlib);
  }
  tvGlobalValue_Set(158, (mode >> 6) & 1 ? 1.0f : 0.0f);
  tvGlobalValue_Set(157, 2.0f);
  ShotRow& row = tvUser.shots[0];
  tvStr_Assign(&row.clubsInformation, texts[0].c_str());
  tvStr_Assign(&row.ballsInformation, texts[1].c_str());
  tvStr_Assign(&row.data, texts[2].c_str());
  row.holeId = matchrig::kHole;

  const int32_t blocks = tvBlkTable.count;
  const uint64_t digest = matchrig::EquipmentRowsDigest();
  LoadReplayShotData(0);
  const ReplayCursor* c = tvReplay_Cursor();
  ReplayFuzzCheck(c != nullptr);
  const int32_t nodes = tvDoc_NodeCount(3);
  std::vector<uint8_t> left(static_cast<size_t>(std::max(nodes, 0)), 0);
  int32_t playing = c->cursor;
  for (int32_t tick = 0; tick < kReplayFuzzTicks; ++tick) {
    if (!tvReplay_Advance()) break;
    ReplayFuzzCheck(c->cursor >= 0 && c->cursor < nodes);
    if (c->cursor != playing) {
      if (playing >= 0 && playing < nodes) left[static_cast<size_t>(playing)] = 1;
      ReplayFuzzCheck(left[static_cast<size_t>(c->cursor)] == 0);
      playing = c->cursor;
    }
    ReplayFuzzCheck(c->span >= 0 && c->span < kReplayShots);
    const int32_t span = FindReplayShotSpan(c->cursor + tick % 7);
    ReplayFuzzCheck(span >= -1 && span < kReplayShots);
  }
  RestartReplayPlayback();
  ReplayFuzzCheck(matchrig::EquipmentRowsDigest() == digest);
  StopReplayPlayback();
  ReplayFuzzCheck(c->cursor == -1 && c->textBlock == 0);
  ReplayFuzzCheck(tvBlkTable.count == blocks);
  tvStateTree.pendingCount = 0;
  return 0;
}
