// The match set-up handlers over event-64 records handed in as the kit's callback hands
// them: the status a set-up event leaves (51 changed, 52 nothing new), which texts count
// as new, the match kind and tour keys, the badges of the opponent, the opponent's ball
// and bag, and the course packs a hole needs.
#include "Relay/setup.h"

#include "Relay/connection.h"
#include "Relay/eventrecord.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "game/match/netphase.h"
#include "game/match/relaydoor.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSetUpPlayers = 847, kViewedProfile = 901, kMatchKindState = 972;

// One field of a set-up event: an int, a float or a text.
struct Field {
  int key;
  enum { kInt, kFloat, kText } kind;
  int32_t i = 0;
  float f = 0.0f;
  std::string text;
};
Field I(int key, int32_t v) { return {key, Field::kInt, v, 0.0f, {}}; }
Field F(int key, float v) { return {key, Field::kFloat, 0, v, {}}; }
Field T(int key, std::string v) { return {key, Field::kText, 0, 0.0f, std::move(v)}; }

// A complete set-up as a room's server side sends it: code 105 for both players, hole 7.
std::vector<Field> FullSetup() {
  return {I(10, 105), I(11, 105), I(20, 1), I(23, 1), I(24, 2), I(25, 7), I(12, 3), I(13, 4),
          T(30, "Ann"), T(31, "fb-ann"), T(32, "{\"ClubSets\":[]}"), T(33, "{}"), T(34, "[]"), T(35, ""),
          T(36, "Bob"), T(37, "fb-bob"), T(38, "{\"ClubSets\":[]}"), T(39, "{}"), T(40, "[]"), T(41, ""),
          I(42, 100), I(43, 200), T(46, ""), T(47, ""), I(48, 2), I(49, 3), F(60, 0.5f), F(61, -0.25f),
          I(62, 1), I(63, 0), I(64, 0), I(76, 9), I(22, 2)};
}
void Put(std::vector<Field>& fields, Field f) {
  for (Field& old : fields)
    if (old.key == f.key) {
      old = std::move(f);
      return;
    }
  fields.push_back(std::move(f));
}

void Hand(const std::vector<Field>& fields) {
  EventRecord* r = EventRecord_New();
  ASSERT_NE(r, nullptr);
  for (const Field& f : fields) {
    if (f.kind == Field::kInt) EventRecord_SetInt(r, f.key, f.i);
    if (f.kind == Field::kFloat) EventRecord_SetFloat(r, f.key, f.f);
    if (f.kind == Field::kText) EventRecord_SetText(r, f.key, f.text.c_str(), f.text.size());
  }
  KeepIncomingEvent(0, matchsetup::kSetupEventCode, r);
}

int32_t g_wantedTour = 0, g_wantCalls = 0;
void WantTour(int32_t tour) {
  g_wantedTour = tour;
  ++g_wantCalls;
}
int32_t NoPack(int32_t) { return 0; }

class MatchSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    decls_ = {{realtime::kMatchUpdate, nullptr, nullptr, sizeof(MatchNetState)},
              {kSetUpPlayers, nullptr, nullptr, 16 * 4},
              {kViewedProfile, nullptr, nullptr, 31 * 4},
              {kMatchKindState, nullptr, nullptr, 16 * 4}};
    MatchSetup_Decls(decls_);
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvMatchPlayers_Reset();
    tvMatchNet_Reset();
    tvMatchNetValues.localPlayerIndex = 0.0f;
    tvGameData_Reset();
    tvTour_Reset();
    g_wantedTour = g_wantCalls = 0;
  }
  void TearDown() override {
    ReleaseIncomingEvent(0, matchsetup::kSetupEventCode);
    tvRelayDoor_Install({});
    tvMatch_SetContentDoor({});
    tvHandler_RemoveTables();
  }
  static float Status() { return tvMatchNetValues.localStatus; }
  static MatchProfileRecord& Profile(int i) { return tvMatchNet_State()->players[i].profile; }
  static int32_t* Words(int32_t id) { return tvHandler_StateAtLeast(id, 1); }

  std::vector<HandlerDecl> decls_;
};

TEST_F(MatchSetupTest, ASetUpThatChangesGives51TheSameAgain52AndANameAloneStays52) {
  testkit::ErrorCapture errors;
  auto fields = FullSetup();
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(Status(), 51.0f);
  EXPECT_EQ(Words(846)[matchsetup::kSetupCodeWord], 105);
  EXPECT_EQ(Words(846)[matchsetup::kChangedWord], 1);
  EXPECT_EQ(Words(846)[matchsetup::kSettingsChangedWord], 1) << "key 62 changed";
  EXPECT_STREQ(Profile(0).name, "Ann");
  EXPECT_STREQ(Profile(1).facebookId, "fb-bob");
  EXPECT_EQ(Profile(1).totalTrophies, 200);
  EXPECT_EQ(tvMatch.holeId, 7);
  EXPECT_EQ(Words(kSetUpPlayers)[0], 1) << "the set-up flag";
  EXPECT_EQ(tvMatchNet_State()->settings.wind[1], -0.25f);

  // The same event again: nothing new, and the settings flag is the reader's to clear.
  Words(846)[matchsetup::kSettingsChangedWord] = 0;
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(Status(), 52.0f);
  EXPECT_EQ(Words(846)[matchsetup::kChangedWord], 0);
  EXPECT_EQ(Words(846)[matchsetup::kSettingsChangedWord], 0);

  // A new name and picture are stored, yet they change nothing.
  Put(fields, T(36, "Bobby"));
  Put(fields, T(31, "fb-ann-2"));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(Status(), 52.0f);
  EXPECT_STREQ(Profile(1).name, "Bobby");
  EXPECT_STREQ(Profile(0).facebookId, "fb-ann-2");

  // A name that differs only in case is not new.
  Put(fields, T(36, "BOBBY"));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_STREQ(Profile(1).name, "Bobby");

  // A text that differs is new: 51 again.
  Put(fields, T(39, "{\"Wins\":1}"));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(Status(), 51.0f);
  EXPECT_STREQ(tvStr_Text(&Profile(1).statsText), "{\"Wins\":1}");
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

TEST_F(MatchSetupTest, WithoutItsCodeOrHoleTheEventIsIgnored) {
  for (int key : {10, 25}) {
    SCOPED_TRACE(key);
    auto fields = FullSetup();
    Put(fields, I(key, 0));
    tvMatchNetValues.localStatus = 50.0f;
    Hand(fields);
    ApplyMatchSetupEvent(0);
    EXPECT_EQ(Status(), 50.0f);
    EXPECT_STREQ(Profile(0).name, "");
  }
  // Player 1 reads its own code (key 11).
  auto fields = FullSetup();
  Put(fields, I(10, 0));
  tvMatchNetValues.localPlayerIndex = 1.0f;
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(Status(), 51.0f);
}

TEST_F(MatchSetupTest, TheMatchKindPicksTypeAndKindCode) {
  const struct {
    int32_t kind, typeBefore, type, code;
  } cases[] = {{5, 0, 3, 6}, {1, 0, 3, 6}, {4, 0, 5, 4}, {2, 0, 2, 2}, {0, 0, 2, 2}, {2, 5, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tvMatchNet_Reset();
    tvMatchNetValues.localPlayerIndex = 0.0f;
    std::memset(tvMatchNet_State(), 0, sizeof(MatchNetState));
    tvMatch.matchType = c.typeBefore;
    Words(kMatchKindState)[0] = 0;
    auto fields = FullSetup();
    Put(fields, I(22, c.kind));
    Hand(fields);
    ApplyMatchSetupEvent(0);
    EXPECT_EQ(tvMatch.matchType, c.type);
    EXPECT_EQ(Words(kMatchKindState)[0], c.code);
  }
}

TEST_F(MatchSetupTest, ATourKeyNamingNoTourRowIsIgnoredAKnownOneAsksForItsMissingPacksOnce) {
  // Tours 0-2; tour 2 has course 1 (holes 5-13, pack 40).
  tvTours.tours.rows.resize(3);
  tvTours.tours.count = 3;
  tvTours.tours.rows[2].teeLevel = 4;
  tvTours.tours.rows[2].courses[1] = 1;
  tvGameData.courses.rows.resize(2);
  tvGameData.courses.count = 2;
  for (int k = 0; k < 9; ++k) tvGameData.courses.rows[1].holes[k] = 5 + k;
  tvGameData.courses.rows[1].bundleId = 40;
  RelayNetDoor door;
  door.wantTourBundles = WantTour;
  tvRelayDoor_Install(door);
  MatchContentDoor content{};
  content.bundlePresent = NoPack;
  tvMatch_SetContentDoor(content);

  testkit::LogCapture log;
  auto fields = FullSetup();
  Put(fields, I(21, 9));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(tvMatch.tour, 0);
  EXPECT_TRUE(log.Contains("tour 9 is not in the Tour table")) << "one log line";
  EXPECT_EQ(g_wantCalls, 0);

  Put(fields, I(21, 2));
  Put(fields, I(25, 8));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(tvMatch.tour, 2);
  EXPECT_EQ(tvMatch.teeSet, 4);
  EXPECT_EQ(g_wantCalls, 1);
  EXPECT_EQ(g_wantedTour, 2);
  // Another hole of the same tour does not start a second download.
  Put(fields, I(25, 9));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(tvMatch.holeId, 9);
  EXPECT_EQ(g_wantCalls, 1);
}

TEST_F(MatchSetupTest, PeerTextsAreCutAtAWholeCharacter) {
  // 127 bytes of 'a' then a two-byte character: the name keeps only the 'a's.
  std::string name(127, 'a');
  name += "\xC3\xA9";
  // A stats text of 64 KiB - 1 bytes then a two-byte character.
  std::string stats(matchsetup::kLongTextBytes - 1, 'b');
  stats += "\xC3\xA9tail";
  auto fields = FullSetup();
  Put(fields, T(30, name));
  Put(fields, T(33, stats));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  EXPECT_EQ(std::string(Profile(0).name), std::string(127, 'a'));
  EXPECT_EQ(std::strlen(tvStr_Text(&Profile(0).statsText)), matchsetup::kLongTextBytes - 1);
}

TEST_F(MatchSetupTest, TheOpponentsBadgesFillTheViewedListAndAnEmptyTextLeavesNone) {
  tvMatch.localSeat = 0;
  auto fields = FullSetup();
  Put(fields, T(47, "[{\\\"Id\\\":12,\\\"BadgeType\\\":3,\\\"Data\\\":{\\\"Rank\\\":2,\\\"Total\\\":40}},{\\\"Id\\\":14}]"));
  Hand(fields);
  ApplyMatchSetupEvent(0);
  ParseMatchBadges();
  auto badges = ViewedBadgeList();
  ASSERT_EQ(badges.size(), 2u);
  EXPECT_EQ(badges[0].badgeId, 12);
  EXPECT_EQ(badges[0].badgeType, 3);
  EXPECT_EQ(badges[0].rank, 2);
  EXPECT_EQ(badges[0].total, 40);
  EXPECT_EQ(badges[1].badgeId, 14);

  for (const char* text : {"", "not json ["}) {
    SCOPED_TRACE(text);
    Put(fields, T(47, text));
    Hand(fields);
    ApplyMatchSetupEvent(0);
    ParseMatchBadges();
    EXPECT_TRUE(ViewedBadgeList().empty());
  }
}

TEST_F(MatchSetupTest, TheOpponentsAimWordsBringItsBallAndBag) {
  tvGameData.balls.rows.resize(6);
  tvGameData.balls.count = 6;
  tvGameData.clubs.rows.resize(30);
  tvGameData.clubs.count = 30;
  tvMatch.realtimeMatch = 1;
  tvMatch.localSeat = 0;
  tvMatch.currentPlayer = 1;
  MatchPlayerRecord& p = tvMatchPlayers[1];
  p.clubLimit = 30;
  for (int32_t s = 0; s < kMatchBagSlots; ++s) p.clubs[s] = -1;
  p.selectedBall = 2;
  int32_t* aim = tvHandler_StateAtLeast(matchsetup::kApplyCurrentPlayerEquipment, matchsetup::kEquipWords);
  ASSERT_NE(aim, nullptr);
  aim[kAimBallWord] = 5;
  aim[kAimBagWord] = 1;
  aim[kAimPairsWord + 0] = 11;  // slot 0: club 11 at level 3
  aim[kAimPairsWord + 1] = 3;
  aim[kAimPairsWord + 2] = 99;  // slot 1: no such club
  aim[kAimPairsWord + 3] = 1;
  aim[kAimPairsWord + 4] = 12;  // slot 2: no level
  ApplyCurrentPlayerEquipment();
  EXPECT_EQ(p.selectedBall, 5);
  EXPECT_EQ(p.clubs[0], 11);
  EXPECT_EQ(p.levels[0], 3);
  EXPECT_EQ(p.clubs[1], -1);
  EXPECT_EQ(p.clubs[2], -1);
  EXPECT_EQ(p.clubCount, 1);
  EXPECT_EQ(tvMatchNet_State()->shownBag[1], 1);
  // A bag index no strip has is ignored.
  for (int32_t bad : {-1, 100, INT32_MAX}) {
    aim[kAimBagWord] = bad;
    ApplyCurrentPlayerEquipment();
    EXPECT_EQ(tvMatchNet_State()->shownBag[1], 1) << bad;
  }

  // The local player's own turn mirrors nothing.
  tvMatch.currentPlayer = 0;
  aim[kAimBallWord] = 4;
  ApplyCurrentPlayerEquipment();
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 0);
  EXPECT_EQ(p.selectedBall, 5);
}

TEST_F(MatchSetupTest, TheProfileExchangeStartsAt111) {
  tvMatchNet_State()->exchangeReceived[0] = tvMatchNet_State()->exchangeReceived[1] = 1;
  Words(kSetUpPlayers)[0] = 1;  // set up: no switch to the validation
  StartMatchProfileExchange();
  EXPECT_EQ(Status(), 111.0f);
  EXPECT_EQ(tvMatchNet_State()->exchangeReceived[0], 0);
  EXPECT_EQ(tvMatchNet_State()->exchangeReceived[1], 0);
}

}  // namespace

// A new hole (key 25) derives its flag from key 23: above 1 in the server's phase 213, else
// above 0.
TEST_F(MatchSetupTest, ANewHoleDerivesItsFlagFromKey23ByThePhase) {
  struct Case {
    float phase;
    int32_t key23, flag;
  } const cases[] = {{201, 0, 0}, {201, 1, 1}, {213, 1, 0}, {213, 2, 1}};
  auto fields = FullSetup();
  int32_t hole = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " / " << c.key23);
    tvMatchNetValues.serverPhase = c.phase;
    Put(fields, I(23, c.key23));
    Put(fields, I(25, ++hole));
    Hand(fields);
    ApplyMatchSetupEvent(0);
    EXPECT_EQ(tvMatchNet_State()->holeFlag, c.flag);
  }
}
