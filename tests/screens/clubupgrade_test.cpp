// The club upgrade: the call it sends on enter, the card count's last denominator, rows
// that take no time, taps that skip steps and close, the error pop-up, the clubs-upgraded
// milestone, a level without club data, a club that is not in the table, the delta and
// attribute colours, the boost shimmer and the spin deltas' truncated difference.
#include "popupfixture.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/element.h"
#include "screens/shop/clubcard.h"
#include "testkit/logcapture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {
using namespace popupfixture;

// kUpgrade and kCard are state ids, whose words the tests read and write through Word; the other
// four are GUI objects, read for their text, visibility or colour.
constexpr int32_t kUpgrade = kClubUpgradeId, kCard = 34358, kCountText = 34360, kValue = 34217, kDelta = 34215,
                  kSpinDelta = 34249;

// Club 1 (rarity 1, maximum 3, a boost row at 4) grows in all six rows and unlocks a
// secondary attribute at level 3; club 2 (rarity 2, maximum 3, no boost row) only in
// accuracy; club 3's rarity has a negative boost duration; club 4 has no club data at all;
// club 5's top spin grows by fractions.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":2,"ClubType":1,"Rarity":2,"WageringTier":1,"TextId":12},
          {"id":3,"ClubType":1,"Rarity":3,"WageringTier":1},
          {"id":4,"ClubType":1,"Rarity":1,"WageringTier":1},
          {"id":5,"ClubType":1,"Rarity":2,"WageringTier":1}],
  "SecondaryAttribute":[{"id":1,"TextId":20}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600},
            {"id":2,"MaxUpgradeLevel":3,"BoostClubsQuantity":7,"BoostDuration":600},
            {"id":3,"MaxUpgradeLevel":1,"BoostClubsQuantity":2,"BoostDuration":-50}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100},
                      {"id":2,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":6,"Rarity":1,"UpgradeCost":200},
                      {"id":3,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":2,"UpgradeCost":100},
                      {"id":4,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":6,"Rarity":2,"UpgradeCost":200}],
  "ClubData":[
    {"id":1,"Club":1,"ClubUpgradeLevel":1,"ClubPower":50,"Accuracy":40,"MaxSpin":10,"MinSpin":-10,"Curve":5,"pathBounceLength":1.0},
    {"id":2,"Club":1,"ClubUpgradeLevel":2,"ClubPower":60,"Accuracy":50,"MaxSpin":20,"MinSpin":-20,"Curve":10,"pathBounceLength":1.5},
    {"id":3,"Club":1,"ClubUpgradeLevel":3,"ClubPower":70,"Accuracy":60,"MaxSpin":30,"MinSpin":-30,"Curve":15,"pathBounceLength":2.0,"SecondaryAttribute1":1},
    {"id":4,"Club":1,"ClubUpgradeLevel":4,"ClubPower":80,"Accuracy":70,"MaxSpin":40,"MinSpin":-40,"Curve":20,"pathBounceLength":2.5},
    {"id":5,"Club":2,"ClubUpgradeLevel":1,"ClubPower":50,"Accuracy":40,"MaxSpin":10,"MinSpin":-10,"Curve":5,"pathBounceLength":1.0},
    {"id":6,"Club":2,"ClubUpgradeLevel":2,"ClubPower":50,"Accuracy":50,"MaxSpin":10,"MinSpin":-10,"Curve":5,"pathBounceLength":1.0},
    {"id":7,"Club":2,"ClubUpgradeLevel":3,"ClubPower":50,"Accuracy":60,"MaxSpin":10,"MinSpin":-10,"Curve":5,"pathBounceLength":1.0},
    {"id":8,"Club":3,"ClubUpgradeLevel":1,"Accuracy":40},{"id":9,"Club":3,"ClubUpgradeLevel":2,"Accuracy":45},
    {"id":10,"Club":5,"ClubUpgradeLevel":1,"MaxSpin":10.6},{"id":11,"Club":5,"ClubUpgradeLevel":2,"MaxSpin":11.2},
    {"id":12,"Club":5,"ClubUpgradeLevel":3,"MaxSpin":12.9}]})";

// Volume and pitch are enough to tell a bar's start from the other plays, so the rest of a play is
// dropped.
struct SoundPlay {
  float volume, pitch;
};
// The sound observer is a free function without access to the fixture, so the plays gather in a
// global. TearDown empties it, and a test that counts per case has to empty it before each case.
std::vector<SoundPlay> g_plays;
void RecordPlay(int32_t, int32_t, float, float volume, float pitch) { g_plays.push_back({volume, pitch}); }
// Counts the plays at volume 0.5 and pitch 1.25, one for each stat row that starts counting. Both
// numbers are exact in binary, so comparing the floats with == is sound.
int32_t BarStarts() {
  return static_cast<int32_t>(
      std::count_if(g_plays.begin(), g_plays.end(), [](const SoundPlay& p) { return p.volume == 0.5f && p.pitch == 1.25f; }));
}

// Holds the texts and the owned clubs that the game's globals point into while a test runs. The
// globals therefore have to let go of them in TearDown, before these members are destroyed.
class ClubUpgradeTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    // Each text spells its own id, so an expected "T691" or "T20" proves which text id the screen
    // picked.
    for (int32_t i = 0; i < 3000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    // The pointers lead into the strings of texts, which must not be changed from here on: a new
    // value could move a string's buffer.
    for (int32_t i = 0; i < 3000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 3000};
    // Document 0 has to hold the tables before LoadEquipmentTables runs, and a failed parse ends
    // the set-up here.
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    tvGlobalValue_Set(86, 1.0f);  // secondary attributes on
    LoadEquipmentTables();
    tvUser.selectedLocker = 0;
    // Gives the card its progress text by hand, so that the card count lands in the object the
    // tests read.
    Word(kCard, clubcard::kProgressText) = kCountText;
    tvSound_SetPlayObserver(RecordPlay);
    // Drops whatever was recorded before this point, so Recorded counts the test's own calls.
    host::ClearRecordedCalls();
    // Each colour prototype its own colour: the low word names it.
    for (int32_t image : {136, 137, 142, 143}) tvObj_SetImageColour(image, 0xFF000000u | static_cast<uint32_t>(image));
    for (int32_t text : {212, 218, 219})
      tvObj_SetField<uint32_t>(tvGui_Object(text), objfield::kTextColour, 0xFF000000u | static_cast<uint32_t>(text));
  }
  // The pop-up is closed first, while the tables, texts and owned clubs it draws from still exist;
  // what follows undoes the globals one by one, and the base fixture goes last.
  void TearDown() override {
    RequestPopup(0, 60);
    tvSound_SetPlayObserver(nullptr);
    g_plays.clear();
    host::Settings_Set("attribution.clubs_upgraded_10_token", "");
    tvClientData.clubsUpgraded = 0;
    tvDoc_Close(0);
    tvGameData_Reset();
    tvGlobalValue_Clear();
    // The list belongs to this fixture, so the global pointer would dangle once the test object is
    // gone.
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    // Clears the call id and the error word together; a leftover error word would ask for the
    // error pop-up in the next test.
    tvUserPoll = {};
    tvPollers.upgradeResult = 0;
    tvPollers.upgradeCallId = 0;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    tvBackend_Reset();
    PopupFixture::TearDown();
  }
  // The club at its level with its cards, and others above level 1 when asked.
  void Open(int32_t club, int32_t level, int32_t quantity, int32_t othersAboveOne = 0) {
    // The club under test sits at index 0. The others get ids from 100, which the Club table does
    // not hold, and level 2, so they matter just as clubs above level 1.
    owned.assign(1, OwnedClubList{club, level, quantity, 0});
    for (int32_t i = 0; i < othersAboveOne; ++i) owned.push_back(OwnedClubList{100 + i, 2, 0, 0});
    // Taken after the last push_back, since growing the vector can move its storage.
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = static_cast<int32_t>(owned.size());
    // The club goes in before the pop-up is requested, because the pop-up picks its call on enter
    // from this word.
    Word(kUpgrade, clubupgrade::kWClub) = club;
    RequestPopup(kUpgrade, 2);
  }
  // The state's words are integers; the time is a float stored by its bits, so it is reinterpreted
  // and not converted.
  static float Time() { return std::bit_cast<float>(Word(kUpgrade, clubupgrade::kWTime)); }
  // Where the last stat row ends: the prompt's window starts there.
  static float LastEnd() { return reinterpret_cast<const TimeWindow*>(tvHandler_StateById(kPromptStepId))->start; }
  // Stops on the first frame at or past t, so the time can overshoot by part of a frame. It also
  // ends when the pop-up closes or after 2000 frames, without failing, so the caller's own
  // expectations have to notice that.
  void RunUntil(float t) {
    for (int32_t i = 0; i < 2000 && Active(kUpgrade) && Time() < t; ++i) Step();
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  // Keeps the low 16 bits, which hold the prototype's id from SetUp: 0xFF000000 | 219 gives back
  // 219.
  static uint32_t TextColour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), objfield::kTextColour) & 0xFFFFu; }
  // Compares whole strings, so a call recorded with other arguments is not counted.
  static int32_t Recorded(const std::string& call) {
    const std::vector<std::string> calls = host::RecordedCalls();
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
  }

  std::array<std::string, 3000> texts;
  std::array<const char*, 3000> pointers{};
  // A member and not a local of Open, because tvUser points at it for as long as the pop-up is up.
  std::vector<OwnedClubList> owned;
};

// The expected text runs on to the braces that close Data and the call, so a second field beside
// Id would break the match.
TEST_F(ClubUpgradeTest, EnteringSendsTheUpgradeOrTheBoostWithTheClubIdAlone) {
  struct Case {
    const char* name;
    int32_t club, level, quantity;
    const char* call;
    bool boost;
    int32_t secondsLeft;  // of the prediction
  } cases[] = {
      {"upgrade", 1, 1, 4, R"("Service":"User/UpgradeClubSet","Data":{"Id":1}})", false, 0},
      {"boost at the maximum", 1, 3, 5, R"("Service":"User/BoostClub","Data":{"Id":1}})", true, 600},
      {"a negative boost duration leaves no time", 3, 1, 2, R"("Service":"User/BoostClub","Data":{"Id":3}})", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the batch of the case before could still hold a matching call.
    tvBackend_Reset();
    tvUserPoll.callId = tvPollers.upgradeCallId = 0;
    Open(c.club, c.level, c.quantity);
    ASSERT_TRUE(Active(kUpgrade));
    EXPECT_NE(std::strstr(tvBackend.server.OpenBatch, c.call), nullptr) << tvBackend.server.OpenBatch;
    // The two calls have separate pollers: a boost leaves its id in tvPollers, an upgrade in
    // tvUserPoll, and the other id has to stay 0.
    EXPECT_EQ(tvPollers.upgradeCallId > 0, c.boost);
    EXPECT_EQ(tvUserPoll.callId > 0, !c.boost);
    // The predicted stats lie inside the pop-up's own state. Club 1 at its maximum gets its
    // rarity's 600 seconds, while club 3's duration of -50 is held at 0.
    const ClubStats& after = *reinterpret_cast<const ClubStats*>(tvHandler_StateById(kUpgrade) + clubupgrade::kWAfter);
    EXPECT_EQ(after.boosted, c.boost ? 1 : 0);
    EXPECT_EQ(after.boostTimeLeft, c.secondsLeft);
    RequestPopup(0, 60);
  }
}

// The upgrade spends its cards, so the count ends at 0 over the next need. Club 1 going from 1 to
// 2 spends 4 and then needs 6 for level 3; going from 2 to 3 it reaches the maximum, and its level
// 4 row makes the boost's 5 the next need. Club 2 has no such row and shows text 691.
TEST_F(ClubUpgradeTest, TheCardCountEndsOnTheNextStepsNeedOrTheMaximumText) {
  struct Case {
    const char* name;
    int32_t club, level, quantity;
    const char* start;
    const char* end;
  } cases[] = {
      {"level 1: the level 3 cards", 1, 1, 4, "4/4", "0/6"},
      {"maximum - 1 with a boost row: the boost cards", 1, 2, 6, "6/6", "0/5"},
      {"maximum - 1 without a boost row", 2, 2, 6, "6/6", "T691"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.club, c.level, c.quantity);
    // The card count step ends at 1.5 s, so 0.3 s still shows the old count and 1.6 s the final
    // one.
    RunUntil(0.3f);
    EXPECT_EQ(TextOf(kCountText), c.start);
    RunUntil(1.6f);
    EXPECT_EQ(TextOf(kCountText), c.end);
    RequestPopup(0, 60);
  }
}

TEST_F(ClubUpgradeTest, ARowThatDoesNotChangeTakesNoTimeAndPlaysNoSound) {
  // Card count to 1.5, flash 1 s, six pops of 0.375 s, a count of 1 s per changing row.
  struct Case {
    const char* name;
    int32_t club, level, quantity;
    int32_t counting;
    const char* value;
  } cases[] = {
      {"all six rows change", 1, 1, 4, 6, nullptr},
      {"only accuracy changes", 2, 1, 4, 1, nullptr},
      {"no club data: a dash, no delta, nothing counts", 4, 1, 4, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_plays.clear();
    Open(c.club, c.level, c.quantity);
    // Longer than the slowest case, which ends at 10.75 s, so every bar that is going to start has
    // started.
    RunUntil(12.0f);
    // Gives 10.75 s for six changing rows, 5.75 s for one and 4.75 s for none: an unchanged row
    // keeps its pop but adds no count.
    EXPECT_FLOAT_EQ(LastEnd(), 2.5f + 6 * 0.375f + static_cast<float>(c.counting));
    EXPECT_EQ(BarStarts(), c.counting);
    if (c.value) {
      EXPECT_EQ(TextOf(kValue), c.value);
      EXPECT_EQ(tvGui_Object(kDelta)->visible, 0);
    }
    RequestPopup(0, 60);
  }
}

TEST_F(ClubUpgradeTest, TapsSkipToEachStepsEndAndCloseOnlyAfterTheLastWithThePanelOpen) {
  Open(1, 1, 4);
  RunUntil(0.6f);
  // Each tap lands inside the next step: card count, flash, then pop and count per row.
  const float ends[] = {1.5f, 2.5f, 2.875f, 3.875f, 4.25f, 5.25f};
  for (float end : ends) {
    Tap(1);
    // The tap moves the time to the step's end and the same frame still adds its kDt, which puts
    // the time just inside the next step, where the following tap lands.
    EXPECT_NEAR(Time(), end + kDt, 1e-4f);
    Step();
  }
  // Goes to just before the end of the last count, the latest moment at which a tap must still
  // skip.
  RunUntil(LastEnd() - 0.1f);
  Tap(1);
  EXPECT_TRUE(Active(kUpgrade));  // inside the last count: a skip, not a close
  EXPECT_NEAR(Time(), LastEnd() + kDt, 1e-4f);
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWRefresh), 0);
  Step();
  // The time is now past the last row's end, so this tap closes and sets all three refresh words.
  Tap(1);
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWRefresh), 1);
  EXPECT_EQ(Word(1863, 12), 1);
  EXPECT_EQ(Word(1872, 12), 1);
  // While the panel closes a tap does nothing more.
  Word(kClubOverviewId, clubview::kWRefresh) = 0;
  // The word was put back to 0, so a second run of the close would show up here as a 1.
  Tap(1);
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWRefresh), 0);
  Step(60);
  EXPECT_FALSE(Active(kUpgrade));
}

// A failed upgrade and a failed boost report through different words, and either one has to bring
// up 1797.
TEST_F(ClubUpgradeTest, AnErrorWordAsksForTheErrorPopupEveryFrame) {
  for (int32_t* error : {&tvUserPoll.failed, &tvPollers.upgradeResult}) {
    Open(1, 1, 4);
    Step(5);
    EXPECT_NE(Word(kHost, kHostRequestedPanel), 1797);
    *error = 2;
    Step();
    // One frame after the word is set, the host has already been asked.
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), 1797);
    *error = 0;
    RequestPopup(0, 60);
  }
}

// The club being upgraded counts as soon as it leaves level 1: four others and this one make 5. A
// club already at level 2 adds nothing new, so even nine others report nothing. The stored number
// is the last milestone reported, which keeps 5 and 10 from being sent twice.
TEST_F(ClubUpgradeTest, FiveOrTenUpgradedClubsAreReportedOnce) {
  struct Case {
    const char* name;
    int32_t level, others, stored;
    const char* token;
    int32_t five, ten, attribution, after;
  } cases[] = {
      {"four others above level 1", 1, 4, 0, "", 1, 0, 0, 5},
      {"already reported at 5", 1, 4, 5, "", 0, 0, 0, 5},
      {"already reported at 10", 1, 9, 10, "", 0, 0, 0, 10},
      {"three others: not yet", 1, 3, 0, "", 0, 0, 0, 0},
      {"a club above level 1 does not count", 2, 9, 0, "", 0, 0, 0, 0},
      {"nine others: ten, no token no attribution", 1, 9, 5, "", 0, 1, 0, 10},
      {"nine others: ten with its token", 1, 9, 5, "abc123", 0, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Settings_Set("attribution.clubs_upgraded_10_token", c.token);
    // Each case counts from zero, since the recorder keeps the calls of earlier cases.
    host::ClearRecordedCalls();
    tvClientData.clubsUpgraded = c.stored;
    Open(1, c.level, 6, c.others);
    EXPECT_EQ(Recorded("SocialNetwork.logEvent(ClubsUpgraded05)"), c.five);
    EXPECT_EQ(Recorded("SocialNetwork.logEvent(ClubsUpgraded10)"), c.ten);
    // The recorder writes <set> in place of the token, so the expected text is the same whatever
    // the token is.
    EXPECT_EQ(Recorded("Attribution.trackEvent(token=<set>)"), c.attribution);
    EXPECT_EQ(tvClientData.clubsUpgraded, c.after);
    RequestPopup(0, 60);
  }
}

TEST_F(ClubUpgradeTest, AClubNotInTheTableClosesAtOnceWithALogLine) {
  // One id below the table and one beyond it. Open still lists the club as owned, so it is the
  // table lookup that has to turn it away.
  for (int32_t club : {-1, 9999}) {
    SCOPED_TRACE(club);
    testkit::LogCapture log;
    tvBackend_Reset();
    Open(club, 1, 4);
    Step(40);
    EXPECT_FALSE(Active(kUpgrade));
    EXPECT_TRUE(log.Contains("not in the Club table"));
    EXPECT_EQ(tvUserPoll.callId, 0);  // nothing sent
  }
}
// A table reload while the pop-up is up drops its club: it closes once, as a tap at the
// end closes it, and does not wait for a club that will not come back.
TEST_F(ClubUpgradeTest, ATableReloadThatDropsTheClubClosesThePopupOnce) {
  Open(1, 1, 4);
  Step(5);
  ASSERT_TRUE(Active(kUpgrade));
  testkit::LogCapture log;
  tvGameData.clubs.rows.resize(1);  // the reloaded Club table ends before club 1
  // The count is kept apart from the vector's size, so both have to shrink together.
  tvGameData.clubs.count = 1;
  Step();
  // The close starts on the first update after the reload and asks for the refresh just as a tap
  // would.
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWRefresh), 1);
  Step(60);
  EXPECT_FALSE(Active(kUpgrade));
  // Counted after the closing frames, so a close repeated on each of them would give more than one
  // line.
  EXPECT_EQ(log.Count("left the Club table"), 1);
}

TEST_F(ClubUpgradeTest, DeltasTakeTheirColoursAndOnlyABoostSlidesTheShimmer) {
  struct Case {
    const char* name;
    int32_t level, quantity;
    uint32_t colour;
    bool shimmer;
  } cases[] = {{"upgrade", 1, 4, 219, false}, {"boost", 3, 5, 218, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiObject* shimmer = tvGui_Object(34193);
    // A marker value: a boost overwrites it with 0.25, while an upgrade must leave the 1.0 alone.
    tvObj_SetField<float>(shimmer, imgfield::kUv + 12, 1.0f);
    Open(1, c.level, c.quantity);
    Step(3);
    EXPECT_EQ(tvGui_Object(kSpinDelta)->visible, 1);
    // Club 1's top spin grows in both cases, from 10 to 20 and from 30 to 40, so the delta is
    // there to take 219 for an upgrade or 218 for a boost.
    EXPECT_EQ(TextColour(kSpinDelta), c.colour);
    const float u0 = tvObj_Field<float>(shimmer, imgfield::kUv), u1 = tvObj_Field<float>(shimmer, imgfield::kUv + 8);
    EXPECT_EQ(tvObj_Field<float>(shimmer, imgfield::kUv + 12), c.shimmer ? 0.25f : 1.0f);
    // The window slides along the image, so its position depends on the frame but its width stays
    // at half the image.
    if (c.shimmer) EXPECT_FLOAT_EQ(u1 - u0, 0.5f);
    RequestPopup(0, 60);
  }
}

// The difference is cut, not the two values: 0.6 becomes 0 and hides the delta, where cutting
// first would give 11 - 10 = 1. Likewise 1.7 becomes 1, where rounding would give 2.
TEST_F(ClubUpgradeTest, SpinDeltasShowTheirDifferenceTruncated) {
  // Top spin 10.6 -> 11.2 adds less than one; 11.2 -> 12.9 adds one.
  for (const auto& [level, shown] : {std::pair{1, ""}, std::pair{2, "+ 1"}}) {
    SCOPED_TRACE(level);
    Open(5, level, 6);
    Step(2);
    EXPECT_EQ(tvGui_Object(kSpinDelta)->visible, shown[0] ? 1 : 0);
    if (shown[0]) EXPECT_EQ(TextOf(kSpinDelta), shown);
    RequestPopup(0, 60);
  }
}

// The level 3 row is the one that names the attribute, yet its text is expected from level 1 on.
// The upgrade from 2 to 3 keeps the locked images and marks the unlock by the name's colour, 219;
// the unlocked images come with a club that starts at level 3.
TEST_F(ClubUpgradeTest, ASecondaryAttributeLooksLockedUntilItsLevel) {
  // Club 1 unlocks its attribute at level 3.
  struct Case {
    const char* name;
    int32_t level;
    uint32_t styleA, styleB, nameColour;
  } cases[] = {{"two levels below", 1, 136, 137, 212}, {"unlocked by this upgrade", 2, 136, 137, 219},
               {"unlocked", 3, 142, 143, 212}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(1, c.level, 6);
    EXPECT_EQ(tvObj_GetImageColour(34311, 0) & 0xFFFFu, c.styleA);
    EXPECT_EQ(tvObj_GetImageColour(34312, 0) & 0xFFFFu, c.styleB);
    EXPECT_EQ(TextColour(34321), c.nameColour);
    // Text 20 is the TextId of the attribute's own row, not of the club or its type.
    EXPECT_EQ(TextOf(34321), "T20");
    RequestPopup(0, 60);
  }
}
}  // namespace
