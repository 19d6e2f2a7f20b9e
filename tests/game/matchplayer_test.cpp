// The match player records: equipment set-up for each kind of match, the peer's room
// texts, ball use and lending, the bag's club limit and the clan look.
#include "game/data/matchplayer.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types 1-3 in bag slots 0-2; clubs 1-3 are the starters (Default 1), 6 the other set's
// (Default 2); clubs 4 and 5 are extra ones of types 2 and 3. Balls 1-3 and 30; the default is 2.
constexpr const char* kTables = R"({
  "ClubType":[{"id":1,"BagSlot":0,"Enabled":1},{"id":2,"BagSlot":1,"Enabled":1},{"id":3,"BagSlot":2,"Enabled":1}],
  "Club":[{"id":1,"ClubType":1,"Default":1},{"id":2,"ClubType":2,"Default":1},{"id":3,"ClubType":3,"Default":1},
          {"id":4,"ClubType":2},{"id":5,"ClubType":3},{"id":6,"ClubType":2,"Default":2}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":2,"ClubUpgradeLevel":1},
              {"id":3,"Club":3,"ClubUpgradeLevel":1},{"id":4,"Club":4,"ClubUpgradeLevel":3},
              {"id":5,"Club":6,"ClubUpgradeLevel":1}],
  "Ball":[{"id":1,"BallPackQuantity":5},{"id":2,"BallPackQuantity":12},{"id":3,"BallPackQuantity":4},{"id":30}]})";

// The fixture runs every test against global state: SetUp loads the small tables above, empties
// the match records and makes a match of two players. A test then fills the inputs (tvMatch,
// tvRoomPlayers or tvUserClan), calls the code under test, and reads the outcome from
// tvMatchPlayers or the captured log. Resetting the records also means setting playerCount and,
// where needed, Realtime() again, as the tests with several cases do.
class MatchPlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testkit::InitEngineServices();
    tvStr_CreateHeap();
  }
  // The table text has to stay open in document 0 until LoadEquipmentTables has run, so the close
  // comes after it. The ASSERT ends SetUp at a text that does not load, before any table is read
  // from it.
  void SetUp() override {
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvGlobalValue_Set(41, 2.0f);
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvDoc_Close(0);
    tvMatchPlayers_Reset();
    tvMatchPlayers[0].playerCount = 2;
  }
  // The string heap is reset last, because the records hold tvStr strings and are emptied while
  // that heap still stands.
  void TearDown() override {
    tvMatchPlayers_Reset();
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvStr_ResetHeap();
  }
  // Seat 0 becomes the local player, so seat 1 and above stand for peers.
  static void Realtime() {
    tvMatch.realtimeMatch = 1;
    tvMatch.localSeat = 0;
  }
  // Gives n entries with the same id and quantities 1 to n: Balls(2) is
  // [{"Id":1,"Quantity":1},{"Id":1,"Quantity":2}], and Balls(0) is "[]". The repeated id shows
  // that equal balls are not merged into one entry.
  static std::string Balls(int n, int id = 1) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string("{\"Id\":") + std::to_string(id) + ",\"Quantity\":" + std::to_string(i + 1) + "}";
    return s + "]";
  }
};

TEST_F(MatchPlayer, DefaultBagAndFixedBags) {
  InitPlayerEquipment();
  const MatchPlayerRecord& p = tvMatchPlayers[0];
  EXPECT_EQ(p.slotCount, 3);
  EXPECT_EQ(p.clubCount, 3);
  for (int s = 0; s < 3; ++s) {
    // In these tables the type in slot s, its starter club and that club's ClubData row share the
    // id s + 1, so one expression serves both checks.
    EXPECT_EQ(p.clubs[s], s + 1) << "slot " << s;
    EXPECT_EQ(p.levels[s], 1);
    EXPECT_EQ(p.clubData[s], s + 1);
  }
  // -1 marks an empty slot; slot 3 is the first one past the three bag slots of the tables.
  EXPECT_EQ(p.clubs[3], -1);
  EXPECT_EQ(p.ballInPlay, -1);
  EXPECT_EQ(p.selectedBall, 0) << "the user's bag selects no ball here";
  EXPECT_EQ(p.currentSlot, -1);

  // The other default set.
  tvMatch.bagSource = 5;
  // No hole has been played yet, so this second call builds the bag anew. Only club 6 has Default
  // 2 and its type sits in slot 1, which leaves slot 0 empty.
  InitPlayerEquipment();
  EXPECT_EQ(tvMatchPlayers[0].clubs[1], 6);
  EXPECT_EQ(tvMatchPlayers[0].clubs[0], -1);
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 2) << "no ball chosen: the default ball";

  // The fixed bags' balls come from the Ball table: 30 is there, 33 (the golden-shot bag's)
  // is not, so that bag holds no ball of its own and the default one (2) is selected.
  struct Case {
    // An entry of 0 means that the inventory stays empty. Clubs 36 and 77 have no Club row here
    // and still reach slot 3, so a fixed bag's clubs, unlike its balls, do not depend on the
    // tables.
    int matchType, club3, level3, ball, entry;
  } cases[] = {{7, 36, 7, 30, 30}, {6, 77, 1, 2, 0}};
  for (const Case& c : cases) {
    tvMatchPlayers_Reset();
    // One player instead of two, so that record 1 can show below that it was left alone.
    tvMatchPlayers[0].playerCount = 1;
    tvMatch.matchType = c.matchType;
    InitPlayerEquipment();
    const MatchPlayerRecord& q = tvMatchPlayers[0];
    EXPECT_EQ(q.clubs[3], c.club3) << c.matchType;
    EXPECT_EQ(q.levels[3], c.level3) << c.matchType;
    EXPECT_EQ(q.selectedBall, c.ball) << c.matchType;
    EXPECT_EQ(q.inventory[0].ballId, c.entry);
    EXPECT_EQ(q.inventory[0].quantity, c.entry ? 1 : 0);
    EXPECT_EQ(tvMatchPlayers[1].clubCount, 0) << "only the players of the match get equipment";
  }
}

// The user's own equipment brings the user's clan: its id and name with the look, so the
// player's bar shows the clan; without a clan the record's are emptied.
TEST_F(MatchPlayer, OwnEquipmentCarriesTheUsersClan) {
  struct Case {
    const char* name;
    const char* clanId;
    const char* clanName;
    int bg, style;
  } cases[] = {{"in a clan", "c42", "Eagles", 4, 2}, {"no clan", "", "", -1, -1}};
  // The records are not reset between the cases: the second one starts with Eagles still in record
  // 0, so its empty texts and -1 values prove that the set-up overwrites an earlier clan.
  for (const Case& c : cases) {
    tvStr_Assign(&tvUserClan.clanId, c.clanId);
    tvStr_Assign(&tvUserClan.name, c.clanName);
    tvUserClan.bg = c.bg, tvUserClan.st = c.style;
    InitPlayerEquipment();
    const MatchPlayerRecord& p = tvMatchPlayers[0];
    EXPECT_STREQ(tvStr_Text(&p.clanId), c.clanId) << c.name;
    EXPECT_STREQ(tvStr_Text(&p.clanName), c.clanName) << c.name;
    EXPECT_EQ(p.look.background, c.bg) << c.name;
    EXPECT_EQ(p.look.style, c.style) << c.name;
  }
  // TearDown does not touch tvUserClan, so its strings are given back here, before the string heap
  // is reset, and its numbers return to 0.
  tvStr_Free(&tvUserClan.clanId);
  tvStr_Free(&tvUserClan.name);
  tvUserClan.bg = tvUserClan.st = 0;
}

TEST_F(MatchPlayer, LaterHolesKeepTheEquipmentAndCountStrokes) {
  InitPlayerEquipment();
  tvMatchPlayers[0].matchStrokes = 7;
  tvMatchPlayers[0].holeStrokes = 3;
  // Club 4 belongs to slot 1 and a new set-up would put club 1 here, so finding 4 afterwards shows
  // that the bag was not rebuilt.
  tvMatchPlayers[0].clubs[0] = 4;
  // A hole already played is what turns the next call into the short form: only the strokes of the
  // hole go back to 0.
  tvMatch.holesPlayed = 1;
  InitPlayerEquipment();
  EXPECT_EQ(tvMatchPlayers[0].matchStrokes, 7);
  EXPECT_EQ(tvMatchPlayers[0].holeStrokes, 0);
  EXPECT_EQ(tvMatchPlayers[0].clubs[0], 4);
}

TEST_F(MatchPlayer, RealtimeBagFromTheRoom) {
  Realtime();
  // The room's clubs are laid over the starter set, each in the slot of its type: club 4 is of
  // type 2 and replaces club 2 in slot 1, while the three refused entries leave the starters
  // standing.
  tvRoomPlayers[1].clubSets =
      R"({"ClubSets":[{"Id":4,"Level":3},{"Id":99,"Level":1},{"Id":5,"Level":0},{"Id":-4,"Level":1}],"SelectedBallSetId":0})";
  tvRoomPlayers[1].balls = R"([{"Id":3,"Quantity":2},{"Id":70,"Quantity":1},{"Id":1,"Quantity":-5}])";
  testkit::LogCapture log;
  InitPlayerEquipment();
  const MatchPlayerRecord& p = tvMatchPlayers[1];
  EXPECT_EQ(p.clubs[1], 4);
  EXPECT_EQ(p.levels[1], 3);
  // clubData holds the id of the ClubData row that matches both club and level, here row 4 for
  // club 4 at level 3.
  EXPECT_EQ(p.clubData[1], 4);
  EXPECT_EQ(p.clubs[2], 3) << "a level below 1 changes nothing";
  EXPECT_TRUE(log.Contains("room club 99 at level 1: not in the tables"));
  EXPECT_TRUE(log.Contains("room club 5 at level 0: not in the tables"));
  EXPECT_TRUE(log.Contains("room club -4 at level 1: not in the tables"));
  EXPECT_EQ(p.selectedBall, 2) << "SelectedBallSetId 0 plays the default ball";
  EXPECT_EQ(p.inventory[0].ballId, 3);
  EXPECT_EQ(p.inventory[0].quantity, 2);
  EXPECT_EQ(p.inventory[1].ballId, 0) << "unknown ids and negative quantities are dropped";
  EXPECT_TRUE(log.Contains("room ball 70 x 1: not in the tables"));
  EXPECT_EQ(p.clubLimit, tvGameData.clubs.count);

  // A selected ball outside the table leaves the selection to the default.
  tvMatchPlayers_Reset();
  tvMatchPlayers[0].playerCount = 2;
  Realtime();
  // The club list is empty on purpose, so that the ball id is the only thing to refuse. The text
  // belongs to seat 0, which shows that the local seat's room text is read too.
  tvRoomPlayers[0].clubSets = R"({"ClubSets":[],"SelectedBallSetId":44})";
  InitPlayerEquipment();
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 2);
  EXPECT_TRUE(log.Contains("room ball 44: not in the Ball table"));
}

TEST_F(MatchPlayer, RoomBallTextIsItsOwnDocument) {
  // Only a text that is one complete array counts. The "ball2" text would be valid if pasted into
  // an object as a member's value, and must still give nothing. In the NUL case a C string would
  // end after the closing bracket and give one entry; 0 shows that the bytes behind it are judged
  // as well.
  struct Case {
    const char* name;
    std::string text;
    int entries;
  } cases[] = {
      {"200 balls fill 150 entries", Balls(200), 150},
      {"a short text is none", "[]", 0},
      {"a member added after the array", R"([{"Id":1,"Quantity":3}],"ball2":[1])", 0},
      {"an object instead", R"({"Id":1,"Quantity":3})", 0},
      {"an unclosed array", R"([{"Id":1,"Quantity":3})", 0},
      {"brackets inside a text", R"([{"Id":1,"Quantity":3,"n":"]}"}])", 1},
      {"a NUL byte", std::string("[{\"Id\":1,\"Quantity\":3}]\0x", 26), 0},
  };
  for (const Case& c : cases) {
    tvMatchPlayers_Reset();
    tvMatchPlayers[0].playerCount = 2;
    Realtime();
    tvRoomPlayers[1].balls = c.text;
    InitPlayerEquipment();
    // Entries are filled from 0 without gaps, so the first id 0 ends the count; the bound is
    // needed when the 200 balls leave no free entry.
    int n = 0;
    while (n < kMatchBallEntries && tvMatchPlayers[1].inventory[n].ballId != 0) ++n;
    EXPECT_EQ(n, c.entries) << c.name;
  }
}

TEST_F(MatchPlayer, ConsumeBallRefillsTheDefaultBall) {
  // The shot is taken off first, so a quantity of 0 becomes -1. The default ball then gets its
  // whole BallPackQuantity, 12 and not 11; another ball stays at -1 and the selection moves to
  // ball 2, with the index following only if the inventory has an entry for it.
  struct Case {
    const char* name;
    int ball, quantity;
    bool defaultEntry;
    int wantQuantity, wantSelected, wantIndex;
  } cases[] = {
      {"a ball with some left", 3, 4, false, 3, 3, 0},
      {"the default ball at 0 is refilled", 2, 0, false, 12, 2, 0},
      {"another ball at 0 switches to the default", 3, 0, true, -1, 2, 1},
      {"no default entry keeps the index", 3, 0, false, -1, 2, 0},
  };
  for (const Case& c : cases) {
    tvMatchPlayers_Reset();
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.inventory[0] = {c.ball, c.quantity};
    if (c.defaultEntry) p.inventory[1] = {2, 6};
    p.selectedBall = c.ball;
    p.inventoryIndex = 0;
    ConsumeBallForShot(0);
    // The ball in play is the one the shot was taken with, even when the selection has already
    // moved on to the default.
    EXPECT_EQ(p.ballInPlay, c.ball) << c.name;
    EXPECT_EQ(p.inventory[0].quantity, c.wantQuantity) << c.name;
    EXPECT_EQ(p.selectedBall, c.wantSelected) << c.name;
    EXPECT_EQ(p.inventoryIndex, c.wantIndex) << c.name;
    ConsumeBallForShot(0);  // the ball is in play: nothing more is taken
    EXPECT_EQ(p.inventory[0].quantity, c.wantQuantity) << c.name;
  }
}

TEST_F(MatchPlayer, LentBallTakesTheFirstFreeEntry) {
  MatchPlayerRecord& p = tvMatchPlayers[1];
  p.inventory[0] = {1, 3};
  p.inventory[1] = {2, 1};
  EquipBallForPlayer(1, 3);
  EXPECT_EQ(p.inventoryIndex, 2);
  EXPECT_EQ(p.inventory[2].ballId, 3);
  EXPECT_EQ(p.inventory[2].quantity, 1);
  EquipBallForPlayer(1, 1);
  EXPECT_EQ(p.inventoryIndex, 0) << "an owned ball is its own entry";

  // With ball 1 in every entry, ball 2 is neither owned nor has room, so the fixed lending entry
  // is overwritten.
  for (int i = 0; i < kMatchBallEntries; ++i) p.inventory[i] = {1, 1};
  EquipBallForPlayer(1, 2);
  EXPECT_EQ(p.inventoryIndex, kMatchLentBallEntry) << "99 only when every entry is used";
  EXPECT_EQ(p.inventory[kMatchLentBallEntry].ballId, 2);

  // The local player lends nothing; ids outside the table change nothing.
  EquipBallForPlayer(0, 3);
  // The selection changes although the inventory has no such ball, and the index of -1 records
  // that there is no entry behind it.
  EXPECT_EQ(tvMatchPlayers[0].inventoryIndex, -1);
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 3);
  testkit::LogCapture log;
  EquipBallForPlayer(0, 31);
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 3);
  EXPECT_TRUE(log.Contains("ball 31 for player 0: not in the Ball table"));
  EquipBallForPlayer(0, 0);
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 3);

  // The local player of a live realtime match takes the ball into the user's bag.
  Realtime();
  // Seat 1 becomes the local one, so the same record that borrowed balls above now writes through
  // to tvActiveBag. During a replay the bag must keep its ball, hence 1 and not 3 at the end.
  tvMatch.localSeat = 1;
  EquipBallForPlayer(1, 1);
  EXPECT_EQ(tvActiveBag.selectedBall, 1);
  tvMatch.replayActive = 1;
  EquipBallForPlayer(1, 3);
  EXPECT_EQ(tvActiveBag.selectedBall, 1);
}

TEST_F(MatchPlayer, ClubLimitIsTheClubRowCount) {
  InitPlayerEquipment();
  MatchPlayerRecord& p = tvMatchPlayers[0];
  // The limit is one above the highest club id: ids 1 to 6 give 7, so 6 is accepted and 7 refused.
  ASSERT_EQ(p.clubLimit, 7);
  // Each case works on the bag the one before it left. Slot 1 goes from 2 to 4 to 6, keeps 6
  // through both refusals and is then emptied; slot 3 takes club 5 although that club's type
  // belongs to slot 2, so the slot is not checked against the type.
  struct Case {
    int slot, club;
    bool taken;
  } cases[] = {{1, 4, true}, {1, 6, true}, {1, 7, false}, {1, -2, false}, {1, -1, true}, {3, 5, true}};
  for (const Case& c : cases) {
    int before = p.clubCount;
    int expectCount = before;
    // Filling an empty slot adds 1, emptying a used one takes 1 away, and a swap changes nothing.
    // This must be worked out before the call, while the slot still shows its old club.
    if (c.taken) expectCount += (c.club >= 0) - (p.clubs[c.slot] >= 0);
    int expectClub = c.taken ? c.club : p.clubs[c.slot];
    SetPlayerBagClub(0, c.slot, c.club);
    EXPECT_EQ(p.clubs[c.slot], expectClub) << c.club;
    EXPECT_EQ(p.clubCount, expectCount) << c.club;
  }

  // Without Club rows every club is refused.
  tvGameData_Reset();
  InitPlayerEquipment();
  testkit::LogCapture log;
  SetPlayerBagClub(0, 0, 1);
  EXPECT_EQ(p.clubLimit, 0);
  EXPECT_EQ(p.clubs[0], -1);
  EXPECT_TRUE(log.Contains("invalid player clubId (out of range)"));
}

TEST_F(MatchPlayer, ClanLookOfARealtimePlayer) {
  Realtime();
  // The first text has backslashes before its quotes and the second has none; both forms are read.
  // cip is stored inverted, so 0 in the text gives 1 and 1 gives 0, while aib is 1 for "TRUE" and
  // 0 for "no". A text that is too short or too long is dropped whole: bg 3 behind the long name
  // is not used.
  struct Case {
    const char* name;
    std::string text;
    const char* clanName;
    int bg, style, cip, aib;
  } cases[] = {
      {"a look", R"({\"cn\":\"Eagles\",\"cId\":\"c1\",\"bg\":4,\"fg\":5,\"bgc\":6,\"fgc\":7,\"st\":2,\"cip\":0,\"aib\":\"TRUE\"})",
       "Eagles", 4, 2, 1, 1},
      {"null name", R"({"cn":"NULL","bg":1,"st":3,"cip":1,"aib":"no"})", "", 1, 3, 0, 0},
      {"too short", "{}", "", -1, -1, 0, 0},
      {"longer than the work buffer", "{\"cn\":\"" + std::string(8100, 'a') + "\",\"bg\":3}", "", -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // Only these two flags are cleared by hand. The look stays from the case before, so the -1
    // values after "null name" come from the parser itself.
    tvMatchPlayers[2].clanCip = tvMatchPlayers[2].clanAib = 0;
    tvRoomPlayers[2].look = c.text;
    ParsePlayerClanLook(2);
    const MatchPlayerRecord& p = tvMatchPlayers[2];
    EXPECT_STREQ(tvStr_Text(&p.clanName), c.clanName) << c.name;
    EXPECT_EQ(p.look.background, c.bg) << c.name;
    EXPECT_EQ(p.look.style, c.style) << c.name;
    EXPECT_EQ(p.clanCip, c.cip) << c.name;
    EXPECT_EQ(p.clanAib, c.aib) << c.name;
  }
  // The capture starts after the loop, so the message can only come from the call for player 3.
  testkit::LogCapture log;
  ParsePlayerClanLook(3);
  EXPECT_TRUE(log.Contains("more than 2 player game!"));
}

}  // namespace
