// One frame of the chest's club card (1818) while the card flies, turns over and its bar
// counts, with the pulse stepping, read against the 16,667 µs tick (aim: under 1 %, below
// 167 µs). The fixture has no burst templates, so the card burst's copy fails and its
// pieces are not in the figure. It runs in the pop-up layer fixture of the tests with the chest's
// states; the card's clock is set back into its flight and count before every frame.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/place.h"
#include "net/backend/wallet.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"ClubPower":50}],
  "Box":[{"id":1,"BoxType":2}],"BoxType":[{"id":2,"TextId":30}]})";

// From inside the flight to the end of the bar's count.
constexpr float kFrom = 0.25f, kTo = 2.25f, kStep = 1.0f / 60.0f;

class Frame : public popupfixture::PopupFixture {
 public:
  void TestBody() override {}
  bool Open() {
    popupfixture::pfChestStates = true;
    popupfixture::pfExtraButtons = {30679};
    SetUp();
    tvStr_CreateHeap();
    if (tvDoc_LoadText(0, kTables) != 1) return false;
    LoadEquipmentTables();
    LoadBoxTables();
    tvState_AttachToParent(1819, chest::kScreenId);
    for (int32_t id = chest::kBadgeId; id <= chest::kClubsId; ++id) tvState_AttachToParent(id, chest::kIdleId);
    tvPlace_SetWidth(30569, 100.0f);
    tvUser.ownedClubs = &owned_;
    tvUser.ownedClubCount = 1;
    tvUser.stats.totalGames = 10;
    WalletReplyState& g = *reinterpret_cast<WalletReplyState*>(tvHandler_StateById(kWalletReplyId));
    g = {};
    g.gainedClubIds[0] = 1;
    g.gainedClubCards[0] = 2;
    g.gainedClubCount = 1;
    Word(chest::kScreenId, chest::kSEntry) = 1;
    RequestPopup(chest::kLandId, 70);
    Tap(2);
    Step(50);
    return Active(chest::kClubsId);
  }
  void Close() {
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.stats.totalGames = 0;
    tvDoc_Close(0);
    tvGameData_Reset();
    tvBox_Reset();
    tvStr_ResetHeap();
    TearDown();
    popupfixture::pfChestStates = false;
    popupfixture::pfExtraButtons.clear();
  }
  using PopupFixture::Active;
  using PopupFixture::Step;

 private:
  OwnedClubList owned_{1, 1, 3, 0};
};

void BM_ChestCardFrame(benchmark::State& state) {
  Frame f;
  if (!f.Open()) {
    state.SkipWithError("the club card did not show");
    f.Close();
    return;
  }
  float* time = reinterpret_cast<float*>(&tvHandler_StateById(chest::kClubsId)[chest::kRTime]);
  float t = kFrom;
  for (auto _ : state) {
    *time = t;
    f.Step();
    t = t + kStep < kTo ? t + kStep : kFrom;
  }
  if (!Frame::Active(chest::kClubsId)) state.SkipWithError("the card closed on the way");
  if (tvHandler_StateById(chest::kClubsId)[chest::kRShowing] == 0) state.SkipWithError("no card on show");
  f.Close();
}
BENCHMARK(BM_ChestCardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
