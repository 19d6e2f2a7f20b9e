// Loading a stored shot's replay of about 600 KB (its recorded messages unpacked) against
// the work it cannot avoid: the engine's Base64 decode, the block unpack and the document
// store's parse of the same three texts, each alone. Both packings.
#include "engine/doc.h"
#include "engine/pack.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "game/match/replay.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "net/backend/internal.h"
#include "replaywriter/replaywriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Null until the first Setup, then kept for the rest of the process, so both benchmarks and both
// packings share one rig.
matchrig::Rig* g_rig = nullptr;
// 614,400 bytes, measured on the messages' JSON before packing.
constexpr size_t kUnpackedTarget = 600u * 1024u;

// Index 0 is the clubs, 1 the balls and 2 the messages. The unpacked sizes are the JSON lengths,
// without a terminator.
struct Texts {
  std::string packed[3];
  size_t unpacked[3] = {};
};

// Adds messages to the sample shot until its JSON reaches the target. Each check writes the whole
// JSON again, so items go in 500 at a time, and the last batch may overshoot.
replaywriter::ShotDescription BigShot(replaywriter::Packing packing) {
  replaywriter::ShotDescription d = replaywriter::SampleShot();
  d.hole = matchrig::kHole;
  d.packing = packing;
  int32_t s = 41;
  while (replaywriter::DataJson(d).size() < kUnpackedTarget) {
    for (int32_t i = 0; i < 500; ++i, ++s)
      d.items.push_back({s, {{1, 109}, {2, s % 7}, {20, s * 3.5}, {21, -s * 1.25}, {22, s % 1000}}, false});
  }
  return d;
}

Texts PackedTexts(const replaywriter::ShotDescription& d) {
  Texts t;
  const std::string json[3] = {replaywriter::ClubsJson(d), replaywriter::BallsJson(d), replaywriter::DataJson(d)};
  for (int k = 0; k < 3; ++k) {
    t.packed[k] = replaywriter::Packed(json[k], d.packing);
    t.unpacked[k] = json[k].size();
  }
  return t;
}

bool Setup() {
  if (g_rig) return true;
  g_rig = new matchrig::Rig();
  if (!g_rig->Start()) return false;
  matchrig::Rig::SetUpLocalMatch();
  int32_t rows = 1;
  // Row 0 needs its storage before the count says it is there; BM_LoadReplay then fills it.
  if (!tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "bench shots")) return false;
  tvUser.shotCount = 1;
  return true;
}

void BM_LoadReplay(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start");
    return;
  }
  // Argument 0 measures zlib and 1 LZMA.
  const auto d = BigShot(state.range(0) ? replaywriter::Packing::Lzma : replaywriter::Packing::Zlib);
  const Texts t = PackedTexts(d);
  ShotRow& row = tvUser.shots[0];
  tvStr_Assign(&row.clubsInformation, t.packed[0].c_str());
  tvStr_Assign(&row.ballsInformation, t.packed[1].c_str());
  tvStr_Assign(&row.data, t.packed[2].c_str());
  row.holeId = d.hole;
  for (auto _ : state) {
    LoadReplayShotData(0);
    // A negative cursor after the load means that no replay was started.
    if (tvReplay_Cursor()->cursor < 0) {
      state.SkipWithError("the replay did not load");
      break;
    }
    StopReplayPlayback();
    // No frame runs inside the loop, so whatever is left pending in the state tree is dropped here
    // instead of carrying over to the next pass.
    tvStateTree.pendingCount = 0;
  }
  state.SetLabel(std::to_string(t.unpacked[2] / 1024) + " KB of messages");
}

// The three texts decoded, unpacked into blocks of the size known beforehand, and parsed
// (the messages wrapped as the loader wraps them).
void BM_DecodeUnpackParseAlone(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start");
    return;
  }
  const auto d = BigShot(state.range(0) ? replaywriter::Packing::Lzma : replaywriter::Packing::Zlib);
  const Texts t = PackedTexts(d);
  std::vector<uint8_t> raw[3];
  std::vector<char> text[3];
  for (int k = 0; k < 3; ++k) {
    // Four Base64 characters hold three bytes, and the 4 extra cover an incomplete last group:
    // 1000 characters get 754 bytes.
    raw[k].resize(t.packed[k].size() / 4 * 3 + 4);
    // The 16 spare bytes cover the 10 of the wrapper's head, its closing brace and the terminator.
    text[k].resize(t.unpacked[k] + 16);
  }
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      // Goes in as the buffer's room and is then used as the number of bytes decoded.
      int32_t decoded = static_cast<int32_t>(raw[k].size());
      tvStr_Base64Decode(raw[k].data(), t.packed[k].c_str(), &decoded, static_cast<int32_t>(t.packed[k].size()));
      // The length of the head copied in below; unpacking behind this gap saves moving the text
      // afterwards.
      const size_t head = k == 2 ? 10 : 0;
      uint64_t size = t.unpacked[k];
      if (tvPack_Decompress(text[k].data() + head, &size, raw[k].data(), static_cast<uint64_t>(decoded)) != 0) {
        state.SkipWithError("unpack failed");
        return;
      }
      if (k == 2) {
        memcpy(text[k].data(), "{shotdata:", head);
        text[k][head + size] = '}';
        size += head + 1;
      }
      // For 1,000 bytes of messages the brace lands at index 1010, the size becomes 1011 and the
      // terminator goes to index 1011, outside the parsed length.
      text[k][size] = 0;
      const int32_t slot = k == 2 ? 3 : 2;
      benchmark::DoNotOptimize(tvDoc_LoadInPlace(slot, text[k].data(), size));
      // Clubs and balls share slot 2, so it is closed before the next text is loaded, and no
      // document stays open over a buffer that the next pass overwrites.
      tvDoc_Close(slot);
    }
  }
}

BENCHMARK(BM_LoadReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUnpackParseAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
