// One frame of the club upgrade's timeline while its stat rows count (a club whose six rows
// all change), read against the 16,667 µs tick (aim: under 0.5 %, below 83 µs). It runs in
// the pop-up layer fixture of the tests; the time is set back into the counting part of the
// timeline before every frame.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100},
                      {"id":2,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":6,"Rarity":1,"UpgradeCost":200}],
  "ClubData":[
    {"id":1,"Club":1,"ClubUpgradeLevel":1,"ClubPower":50,"Accuracy":40,"MaxSpin":10,"MinSpin":-10,"Curve":5,"pathBounceLength":1.0},
    {"id":2,"Club":1,"ClubUpgradeLevel":2,"ClubPower":60,"Accuracy":50,"MaxSpin":20,"MinSpin":-20,"Curve":10,"pathBounceLength":1.5},
    {"id":3,"Club":1,"ClubUpgradeLevel":3,"ClubPower":70,"Accuracy":60,"MaxSpin":30,"MinSpin":-30,"Curve":15,"pathBounceLength":2.0}]})";

// From the first row's pop (2.5 s) to the last row's end (10.75 s).
constexpr float kCountFrom = 2.5f, kCountTo = 10.75f, kStep = 0.05f;

class Frame : public popupfixture::PopupFixture {
 public:
  void TestBody() override {}
  bool Open() {
    SetUp();
    tvStr_CreateHeap();
    if (tvDoc_LoadText(0, kTables) != 1) return false;
    LoadEquipmentTables();
    tvUser.ownedClubs = &owned_;
    tvUser.ownedClubCount = 1;
    Word(kClubUpgradeId, clubupgrade::kWClub) = 1;
    RequestPopup(kClubUpgradeId, 40);
    return Active(kClubUpgradeId);
  }
  void Close() {
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvDoc_Close(0);
    tvGameData_Reset();
    tvStr_ResetHeap();
    TearDown();
  }
  using PopupFixture::Active;
  using PopupFixture::Step;

 private:
  OwnedClubList owned_{1, 1, 4, 0};
};

void BM_ClubUpgradeFrame(benchmark::State& state) {
  Frame f;
  if (!f.Open()) {
    state.SkipWithError("the upgrade pop-up did not open");
    f.Close();
    return;
  }
  float t = kCountFrom;
  float* time = reinterpret_cast<float*>(&tvHandler_StateById(kClubUpgradeId)[clubupgrade::kWTime]);
  *time = 3.5f;  // inside the first row's count: the frame moves the time on
  f.Step();
  if (*time <= 3.5f) state.SkipWithError("the timeline does not run");
  for (auto _ : state) {
    *time = t;
    f.Step();
    t = t + kStep < kCountTo ? t + kStep : kCountFrom;
  }
  if (!Frame::Active(kClubUpgradeId)) state.SkipWithError("the upgrade pop-up closed on the way");
  f.Close();
}
BENCHMARK(BM_ClubUpgradeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
