// The won boxes' row in the menu-screen rig: slot looks, unlock countdowns, taps and the
// arrival of newly won boxes.
#include "screenrig/screenrig.h"

#include "game/data/boxes.h"
#include "game/data/colouranim.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// A slot is a block of 47 consecutive ids, and a part has the same offset in each block: the
// button of slot 1 is 7402 + 47 + 2 = 7451.
constexpr int32_t kSlot0 = 7402, kStride = 47;
constexpr int32_t kBoxName = 500, kUnlockSeconds = 3600;
constexpr const char* kGoldIcon = "tex/rig/boxes/chestGold.tga";
// The icon expected when a box id or a box type has no row to take one from.
constexpr const char* kWoodIcon = "tex/cache/icons/boxes/chestWood.tga";

int32_t Part(int32_t slot, int32_t offset) { return kSlot0 + kStride * slot + offset; }
int32_t Button(int32_t slot) { return Part(slot, 2); }

// Runs the row against small box tables of its own: one complete box, one whose type is absent,
// and the few texts the slots show. Tests put data into a slot with Put and tap it with Click.
class WonBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    // The global table points into this vector, so it must not be resized while the rig runs.
    texts.assign(1000, nullptr);
    texts[86] = "Open";
    texts[713] = "Empty slot";
    texts[761] = "Tap to unlock";
    texts[kBoxName] = "Gold box";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Box 1 is of type 1 (gold); box 2 names a type without a row.
    tvBoxes.boxes.rows.assign(3, BoxRow{});
    tvBoxes.boxes.count = 3;
    // Rows are indexed by id. Row 0 stays blank, because box id 0 in a slot means that the slot is
    // empty.
    for (int32_t id : {1, 2}) {
      tvBoxes.boxes.rows[static_cast<size_t>(id)].id = id;
      tvBoxes.boxes.rows[static_cast<size_t>(id)].boxType = id;
    }
    tvBoxes.boxTypes.rows.assign(2, BoxTypeRow{});
    tvBoxes.boxTypes.count = 2;
    BoxTypeRow& gold = tvBoxes.boxTypes.rows[1];
    gold.id = 1;
    gold.unlockTimeSeconds = kUnlockSeconds;
    gold.textId = kBoxName;
    tvStr_Assign(&gold.iconId, kGoldIcon);
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    // The icon string is freed while row 1 can still be reached, before the tables are reset.
    tvStr_Free(&tvBoxes.boxTypes.rows[1].iconId);
    tvBox_Reset();
    tvLocalizedTexts = saved;
  }
  // New slot data, shown after a refresh of the row.
  void Put(int32_t slot, WonBoxSlot data) {
    tvUser.wonBoxes[slot] = data;
    Rig::SetWord(kWonBoxStateId, 24, 1);
    rig.Frame();
  }
  // The click word is set for a single frame, so one call is one tap. Three more frames give the
  // pop-up layer time to act on the request.
  void Click(int32_t slot) {
    Rig::SetWord(Button(slot), 6, 1);
    rig.Frame();
    Rig::SetWord(Button(slot), 6, 0);
    rig.Frames(3);
  }
  static bool Image(int32_t object, const char* texture) { return tvObj_GetImage(object) == tvTex_FindByName(texture); }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(WonBoxes, EachSlotStateShowsItsFramePlateTextsAndIcon) {
  // Ties the fixed offsets of Part to the ids stored in the slot itself; if the layout moved, the
  // checks below would look at the wrong objects.
  ASSERT_EQ(Rig::Word(kSlot0, 3), Button(0)) << "the slot's block names its parts";
  const int32_t now = Rig::Now();
  struct Case {
    const char* name;
    WonBoxSlot data;
    int32_t state, frame, plate;
    const char* icon;
  };
  // A start time of 0 means locked. With 3600 seconds to wait, a start 3601 seconds ago is ready
  // and one 100 seconds ago is still unlocking. A box without a row stays locked and takes the
  // wood icon and an empty name.
  const Case cases[] = {
      {"empty", {0, 0, 0}, 0, 7, -1, nullptr},
      {"ready straight after empty", {1, now - kUnlockSeconds - 1, 5}, 3, 15, 39, kGoldIcon},
      {"locked", {1, 0, 5}, 1, 11, 26, kGoldIcon},
      {"unlocking", {1, now - 100, 5}, 2, 11, 31, kGoldIcon},
      {"box id without a row", {99, 0, 5}, 1, 11, 26, kWoodIcon},
      {"box type without a row", {2, 0, 5}, 1, 11, 26, kWoodIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(0, c.data);
    EXPECT_EQ(Rig::Word(kSlot0, 1), c.state);
    for (int32_t frame : {7, 11, 15}) EXPECT_EQ(Rig::Shown(Part(0, frame)), frame == c.frame) << frame;
    // The empty slot has -1 here, so its plates are not checked.
    if (c.plate > 0)
      for (int32_t plate : {26, 31, 39}) EXPECT_EQ(Rig::Shown(Part(0, plate)), plate == c.plate) << plate;
    EXPECT_EQ(Rig::Word(Button(0), 2), c.state == 0 ? 1 : 0) << "only an empty slot takes no tap";
    EXPECT_EQ(Rig::Shown(kWonBoxMarker), c.state == 2) << "the marker shows only while unlocking";
    if (c.state == 0) {
      EXPECT_TRUE(Rig::Shown(Part(0, 10)));
      EXPECT_EQ(Rig::Text(Part(0, 10)), "Empty slot");
      EXPECT_FALSE(Rig::Shown(Part(0, 17)));
      continue;
    }
    EXPECT_TRUE(Image(Part(0, 22), c.icon));
    EXPECT_TRUE(Image(7724, c.icon)) << "the flying icon's image";
    EXPECT_EQ(Rig::Text(Part(0, 17)), c.data.boxId == 1 ? "Gold box" : "");
    EXPECT_EQ(Rig::Shown(Part(0, 44)), c.state == 1);
    if (c.state == 1) EXPECT_EQ(Rig::Text(Part(0, 46)), "Tap to unlock");
    if (c.state == 3) EXPECT_EQ(Rig::Text(Part(0, 42)), "Open");
    if (c.state == 2) {
      // The countdown and the price follow the server second.
      rig.AdvanceSeconds(1);
      rig.Frame();
      // Worked out again from the server time after the advance: 101 of the 3600 seconds are gone,
      // so 3499 remain for both the countdown and the price.
      const int32_t left = c.data.unlockStartedAt + kUnlockSeconds - Rig::Now();
      EXPECT_EQ(Rig::Text(7597), FormatDurationText(left, 2)) << "the marker's last text";
      EXPECT_EQ(Rig::Text(Part(0, 38)), std::to_string(MapValueThroughGlobalCurve(left)));
    }
  }
}

TEST_F(WonBoxes, AnUnlockThatJustEndedTurnsReadyInTheSamePass) {
  // One second is left, so the advance below brings the remainder to exactly 0, which already
  // counts as ready. State, button text and marker must all change within that one frame.
  Put(0, {1, Rig::Now() - kUnlockSeconds + 1, 5});
  ASSERT_EQ(Rig::Word(kSlot0, 1), 2);
  rig.AdvanceSeconds(1);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kSlot0, 1), 3);
  EXPECT_EQ(Rig::Text(Part(0, 42)), "Open");
  EXPECT_FALSE(Rig::Shown(kWonBoxMarker));
}

TEST_F(WonBoxes, TapsOpenTheBoxOrItsDetailsAndMoveTheTutorialOnOnce) {
  tvUser.tutorialBoxStage = 1;
  const int32_t now = Rig::Now();
  struct Case {
    const char* name;
    WonBoxSlot data;
    int32_t popup, argumentState, argument;
    const char* event;
    int32_t stage;
  };
  // The third field of a slot is the number the collect call sends, 77 for the ready box, whereas
  // the pop-ups get the box id, 1. The ready box's argument goes to state 1809 although the pop-up
  // that opens is 1810.
  const Case cases[] = {
      {"locked", {1, 0, 5}, 1867, 1867, 1, "{\"stage\":17,\"complete\":false,\"order\":16.0}", 1091},
      {"unlocking", {1, now - 100, 5}, 1867, 1867, 1, "{\"stage\":19,\"complete\":false,\"order\":18.0}", 1093},
      {"ready", {1, now - kUnlockSeconds, 77}, 1810, 1809, 1, "{\"stage\":21,\"complete\":false,\"order\":20.0}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same tutorial step with the last pop-up closed, because a tap
    // moves state 1088 on and would leave the next case with nothing to advance.
    tvState_RequestSwitch(1088, 1090);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig.Frames(3);
    ASSERT_EQ(Rig::Current(1088), 1090);
    Put(1, c.data);
    rig.ClearCalls();
    Click(1);
    EXPECT_EQ(Rig::Current(kPopupContainerStateId), c.popup);
    EXPECT_EQ(Rig::Word(c.argumentState, 10), c.argument);
    EXPECT_EQ(rig.Events(-3), std::vector<std::string>{c.event});
    EXPECT_EQ(Rig::Current(1088), c.stage);
    if (c.popup != 1810) {
      EXPECT_EQ(tvUser.wonBoxes[1].boxId, 1) << "the box stays";
      continue;
    }
    const std::vector<screenrig::Call> collect = rig.CallsOf("User/CollectWonBox");
    ASSERT_EQ(collect.size(), 1u);
    EXPECT_EQ(collect[0].data, "\"Id\":77");
    EXPECT_GT(Rig::Word(883, 0), 0) << "the wallet poller waits for the reply";
    EXPECT_EQ(Rig::Word(1540, 3), -1);
    EXPECT_EQ(Rig::Word(883, 103), 1) << "nothing unlocks";
    // The slot is emptied at once, while the reply is still awaited, which is what keeps a second
    // tap from collecting the same box again.
    EXPECT_EQ(tvUser.wonBoxes[1].boxId, 0);
    EXPECT_EQ(Rig::Word(Part(1, 0), 1), 0) << "the slot shows empty";
    // The slot is empty now: a second tap sends nothing.
    rig.ClearCalls();
    Click(1);
    EXPECT_TRUE(rig.Events(-3).empty());
    EXPECT_TRUE(rig.CallsOf("User/CollectWonBox").empty());
  }
}

// A ready box whose collect call the full send queue drops stays in its slot and opens
// nothing (the opening would show the last reply's rewards); once calls go again, it opens.
TEST_F(WonBoxes, AReadyBoxStaysWhenItsCollectCannotGo) {
  Put(1, {1, Rig::Now() - kUnlockSeconds, 77});
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  rig.Frames(3);
  // Every batch closed and the open one full: the next call is dropped.
  int32_t queued = 0;
  while (queued < kCallSlots && tvBackend_CallQueued(SendServiceCall("Analytics", "Event", 0, 0))) ++queued;
  ASSERT_LT(queued, kCallSlots);
  // Forgets the calls used as filler, so that the later counts start from the tap.
  rig.ClearCalls();
  Click(1);
  EXPECT_NE(Rig::Current(kPopupContainerStateId), 1810);
  EXPECT_EQ(tvUser.wonBoxes[1].boxId, 1) << "the box stays";
  EXPECT_EQ(Rig::Word(883, 0), 0) << "no reply awaited";
  tvBackend_Reset();
  rig.ClearCalls();
  Click(1);
  EXPECT_EQ(Rig::Current(kPopupContainerStateId), 1810);
  EXPECT_EQ(rig.CallsOf("User/CollectWonBox").size(), 1u);
  EXPECT_EQ(tvUser.wonBoxes[1].boxId, 0);
}

TEST_F(WonBoxes, BoxesWonInOneMatchArriveAQuarterSecondApartFromHalfASecond) {
  Put(0, {1, 0, 5});
  Put(2, {1, 0, 6});
  // The arrival word starts at 1 for a box on its way and moves through 2 to 3. Slot 1 is left out
  // on purpose of the pair, so the spacing can be told apart from the slot number.
  Rig::SetWord(kWonBoxStateId, kWonBoxArrivalWord + 0, 1);
  Rig::SetWord(kWonBoxStateId, kWonBoxArrivalWord + 2, 1);
  Rig::SetFloat(kWonBoxStateId, 2, 0.0f);  // no bounce period: the row starts over
  struct Seen {
    int32_t slot, arrival;
    float at = -1.0f;
  };
  // One entry for each slot and stage, in the same order as the expected times below; a negative
  // time means not reached yet.
  Seen seen[] = {{0, 2}, {2, 2}, {0, 3}, {2, 3}};
  float clock = 0.0f;  // the arrival clock as the pass sees it
  for (int32_t f = 0; f < 180; ++f) {
    rig.Frame();
    for (Seen& s : seen)
      if (s.at < 0 && Rig::Word(kWonBoxStateId, kWonBoxArrivalWord + s.slot) >= s.arrival) s.at = clock;
    if (f == 0) EXPECT_FALSE(Rig::Shown(Part(0, 19))) << "a box on its way shows no landed part";
    clock += Rig::Float(1, 1);
  }
  const float step = Rig::Float(1, 1);
  // Slot 0 sets off at 0.5 s and slot 2 at 0.75 s, so the quarter second counts arriving boxes and
  // not slots. Each reaches stage 3 one second after stage 2.
  const float expected[] = {0.5f, 0.75f, 1.5f, 1.75f};
  for (int32_t k = 0; k < 4; ++k) EXPECT_NEAR(seen[k].at, expected[k], 1.5f * step) << k;
  rig.Frame();
  EXPECT_TRUE(Rig::Shown(Part(0, 19)));
  EXPECT_FALSE(Rig::Shown(7723)) << "the flying icon is put away";
  // Leaving the home screen drops arrivals not yet seen.
  Rig::SetWord(kWonBoxStateId, kWonBoxArrivalWord + 1, 1);
  Rig::SetWord(kScreenHostId, kHostRequestedPanel, 1124);
  // Leaving takes several frames, so the loop waits until the home screen is inactive, for 120
  // frames at most, before the words are read.
  for (int32_t f = 0; f < 120 && Rig::Active(kHomeScreenId); ++f) rig.Frame();
  ASSERT_FALSE(Rig::Active(kHomeScreenId));
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(Rig::Word(kWonBoxStateId, kWonBoxArrivalWord + slot), 0);
}

}  // namespace
