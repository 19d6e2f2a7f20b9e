// Fuzzes the spin and bag panels in game mode 106 (a stored shot replayed), where they
// mirror the opponent's words: on the match rig each input writes the club's spin limits,
// the side-spin limit, then for up to 60 updates the mirrored open requests, spin, step
// flags and bag selection and count (any words and floats), and runs a frame. After each the
// spin chosen must be finite and within the club's limits, and the user's bag unchanged.
//
// Input (testkit::ByteCursor; zeros past its end): the limits (three bytes), then per update
// a flags byte and the words it names.
#include "engine/handler.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/match/netphase.h"
#include "game/match/spinbag.h"
#include "game/sim/shotinput.h"
#include "matchrig/matchrig.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace {
using namespace spinbag;

void SpinBagFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kSpinBagFuzzUpdates = 60;
matchrig::Rig* g_spinBagRig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_spinBagRig = new matchrig::Rig();
  // The realtime layer's mirrored blocks, where the catalogue does not declare them yet.
  g_spinBagRig->DeclareMissingBlocks({{kMirrorPanels, kMirrorBagOpen + 1}, {kMirrorSpin, kMirrorSide + 1}, {kMirrorSteps, kMirrorSpinDot + 1}});
  SpinBagFuzzCheck(g_spinBagRig->Start());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_spinBagRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  // Both panels closed and the spin cleared, as a turn starts.
  tvMatchNetValues.localStatus = 0.0f;
  matchrig::Rig::SetWord(kSpinContainer, 30, 0);
  matchrig::Rig::SetWord(kBagContainer, 30, 0);
  rig.Frame();
  ChooseSpin(0.0f, 0.0f);
  const int32_t bag = tvUser.selectedLocker;
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  ClubDataRow* club = tvGameData.clubData.Get(p.clubData[p.currentSlot >= 0 ? p.currentSlot & 7 : 0]);
  const float lower = static_cast<float>(in.Byte()) / 50.0f, upper = static_cast<float>(in.Byte()) / 50.0f;
  if (club) club->minSpin = -lower * 100.0f, club->maxSpin = upper * 100.0f;
  const float side = static_cast<float>(in.Byte()) / 100.0f;
  tvEquipmentAttributes.word4 = side;
  tvMatchNetValues.localStatus = kReplayMode;
  for (int32_t update = 0; update < kSpinBagFuzzUpdates && in.left > 0; ++update) {
    const uint8_t flags = in.Byte();
    if (flags & 1) matchrig::Rig::SetWord(kMirrorPanels, kMirrorSpinOpen, in.Small());
    if (flags & 2) matchrig::Rig::SetWord(kMirrorPanels, kMirrorBagOpen, in.Small());
    if (flags & 4) matchrig::Rig::SetWord(kMirrorSpin, kMirrorVertical, in.Word());
    if (flags & 8) matchrig::Rig::SetWord(kMirrorSpin, kMirrorSide, in.Word());
    if (flags & 16) matchrig::Rig::SetWord(kMirrorPanels, kMirrorBagSelected, in.Small());
    if (flags & 32) matchrig::Rig::SetWord(kMirrorPanels, kMirrorBagCount, in.Small());
    if (flags & 64) {
      matchrig::Rig::SetWord(kMirrorSteps, kMirrorOn, in.Byte() & 1);
      matchrig::Rig::SetWord(kMirrorSteps, kMirrorSpinDot, in.Byte() & 1);
    }
    if (flags & 128) {
      matchrig::Rig::SetWord(kMirrorPanels, kMirrorDotGoalX, in.Word());
      matchrig::Rig::SetWord(kMirrorPanels, kMirrorDotGoalY, in.Word());
    }
    rig.Frame();
    const float chosenSide = matchrig::Rig::Float(kSpinContainer, kSpinSide);
    const float chosenVertical = matchrig::Rig::Float(kSpinContainer, kSpinVertical);
    SpinBagFuzzCheck(std::isfinite(chosenSide) && std::isfinite(chosenVertical));
    SpinBagFuzzCheck(std::fabs(chosenSide) <= side + 1e-6f);
    if (club) SpinBagFuzzCheck(chosenVertical >= -lower - 1e-6f && chosenVertical <= upper + 1e-6f);
    SpinBagFuzzCheck(tvUser.selectedLocker == bag);
  }
  tvMatchNetValues.localStatus = 0.0f;
  return 0;
}
