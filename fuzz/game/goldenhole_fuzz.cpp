// Fuzzes the golden-shot hole choice: the input is the event (shot type, difficulty), the
// hole rows' ring sets, the GoldenShot ring rows, then the user data's text, whose
// "GoldenShotHoles" the backend's reader keeps; the hole choice state (2136) then picks the
// hole and lists its rings.
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/road.h"
#include "net/backend/internal.h"
#include "matchfuzzinit.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFuzzHoles = 6, kFuzzRings = 24;

// The fixed part of an input; the user data's text follows it.
struct FuzzHeader {
  int8_t shotType, difficulty, presetHole, ringRows;
  int8_t holeSets[kFuzzHoles][3];    // GoldenShotFree, the classic set, the pro set
  int8_t rings[kFuzzRings][2];       // ring set, ring order
};

std::vector<HandlerDecl> g_decls;
HandlerFn g_holeSelect = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitMatchStatesForFuzz(g_decls);
  for (const HandlerDecl& d : g_decls)
    if (d.id == matchid::kGoldenHoleSelect) g_holeSelect = d.fn;
  return g_holeSelect ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  FuzzHeader in{};
  const size_t used = std::min(size, sizeof in);
  std::memcpy(&in, data, used);
  const std::string text(reinterpret_cast<const char*>(data + used), size - used);

  GameDataTables& g = tvGameData;
  g.holes.rows.assign(kFuzzHoles, HoleRow{});
  g.holes.count = kFuzzHoles;
  for (int32_t h = 0; h < kFuzzHoles; ++h) {
    g.holes.rows[static_cast<size_t>(h)].goldenShotFree = in.holeSets[h][0];
    g.holes.rows[static_cast<size_t>(h)].goldenShotClassicSet = in.holeSets[h][1];
    g.holes.rows[static_cast<size_t>(h)].goldenShotProSet = in.holeSets[h][2];
  }
  const int32_t rows = std::clamp<int32_t>(in.ringRows, 0, kFuzzRings);
  g.goldenShotRings.rows.assign(static_cast<size_t>(rows), GoldenShotRingRow{});
  g.goldenShotRings.count = rows;
  for (int32_t r = 0; r < rows; ++r)
    g.goldenShotRings.rows[static_cast<size_t>(r)] = {r + 1, in.rings[r][0], in.rings[r][1], 1, 2.0f};

  // The user data through the backend's reader.
  tvUser.goldenShotHoles = {};
  if (tvDoc_LoadText(0, text.c_str()) == 1) {
    const int32_t user = tvDoc_FindChild(0, 0, "User");
    const int32_t list = user >= 0 ? tvDoc_FindChild(0, user, "GoldenShotHoles") : -1;
    if (list >= 0) tvBackend_ReadGoldenShotHoles(0, list);
  }
  tvDoc_Close(0);
  const GoldenShotHoleList& entries = tvUser.goldenShotHoles;
  if (entries.count < 0 || entries.count > kGoldenShotHoleEntries) __builtin_trap();

  // The choice, through the state's update.
  tvMatch = MatchValues{};
  tvMatch.matchType = 6;
  tvMatch.shotType = in.shotType;
  tvMatch.difficulty = in.difficulty;
  tvMatch.presetHole = in.presetHole & 1;
  tvMatch.holeId = in.presetHole >> 1;
  tvMatch.ringCount = -1;
  const int32_t chosen = ChooseGoldenShotHole(in.shotType, in.difficulty);
  if (chosen < -1 || chosen >= entries.count) __builtin_trap();
  const int32_t saved = HandlerPhase;
  HandlerPhase = kPhaseUpdate;
  g_holeSelect(matchid::kGoldenHoleSelect, nullptr);
  HandlerPhase = saved;

  const MatchValues& m = tvMatch;
  if (m.ringCount == -1) return 0;  // no hole: the alert, no rings
  if (m.holeId < 1 || m.holeId >= kFuzzHoles) __builtin_trap();
  if (m.ringCount < 0 || m.ringCount > kGoldenShotRingsListed) __builtin_trap();
  for (int32_t i = 0; i < m.ringCount; ++i) {
    const int32_t row = m.ringPrizeRows[i];
    if (row < 0 || row >= rows) __builtin_trap();
    if (i > 0 && g.goldenShotRings.rows[static_cast<size_t>(m.ringPrizeRows[i - 1])].ringOrder >
                     g.goldenShotRings.rows[static_cast<size_t>(row)].ringOrder)
      __builtin_trap();
  }
  return 0;
}
