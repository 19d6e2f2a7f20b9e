// Stored shots, shot details, profiles, identity, gift codes and rename: the pollers on
// answered call slots, and the whole family against the local backend peer frame by frame.
#include "net/backend/shots.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_shots.h"
#include "engine/plat.h"
#include "engine/sys.h"
#include "gui/ids.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using backendpeer::GiftCodeReplyBuilder;
using backendpeer::ProfileReplyBuilder;
using backendpeer::ShotDetailReplyBuilder;
using backendpeer::ShotFixture;
using backendpeer::ShotsReplyBuilder;

// The signed-in user's id. Cases put it on either side of a shot, because the pollers must find
// the user's own side by id and not by position.
constexpr const char* kMe = "us-east-1:me";

class Shots : public pollerkit::PollerTest {
 protected:
  // State blocks the cases use beyond the shared ones, as id and size. Block 1981 is by far the
  // largest because the gift case reads as far as its word 145.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {kQrGiftScreenId, 16}, {1981, 320}, {kShareScreenId, 32},
            {kProfilePopupId, 16}};
  }
  // The id has to be in place before a reply is read, since favourites are counted on the side
  // whose user id matches it.
  void SetUp() override {
    PollerTest::SetUp();
    Startup_SetUserId(kMe);
  }
  // Builds a shot from the fields the favourite count and game numbering depend on; the rest keep
  // the fixture's defaults. In these cases a state of 3 marks a side's favourite and 1 does not.
  static ShotFixture Shot(const std::string& id, const std::string& game, const std::string& p0, int state0,
                          const std::string& p1, int state1, int64_t timestamp) {
    ShotFixture s;
    s.id = id;
    s.gameId = game;
    s.players[0].userId = p0;
    s.players[0].shotState = state0;
    s.players[1].userId = p1;
    s.players[1].shotState = state1;
    s.timestamp = timestamp;
    return s;
  }
  // Sends the shots call and answers it with reply.
  static void ReadShots(const std::string& reply) {
    // The poller looks only at the id held in its own state, so the id is stored there before the
    // answer and the poll. The poll sets it back to 0, which is why each read queues a new call.
    ShotsState()->callId = Queue("Shot/GetByUser");
    Answer(ShotsState()->callId, 200, reply);
    PollShotsReply();
  }
  // The panel the pollers asked the pop-up host to open. It stays set until something overwrites
  // it, so cases that expect no pop-up, or run several in a row, put it back to 0 first.
  static int32_t Popup() { return Word(kPopupContainerStateId, kHostRequestedPanel); }
};

TEST_F(Shots, GameNumbersAndFavourites) {
  // The mark that splits favourites into seen and new: timestamps 2000 and 4000 below lie after
  // it, 500 before it.
  tvClientData.rFavsV = 1000;
  // Same game twice (any case), another between starts a new number; favourites counted
  // on the user's side, new ones after "rFavsV".
  ReadShots(ShotsReplyBuilder()
                .Add(Shot("a", "g1", kMe, 3, "x", 1, 2000))       // own favourite, new
                .Add(Shot("b", "G1", kMe, 3, "x", 1, 500))        // own favourite, seen
                .Add(Shot("c", "g2", "x", 3, "US-EAST-1:ME", 1, 3000))  // the other side's favourite only
                .Add(Shot("d", "g1", "x", 1, kMe, 3, 4000))       // own (player 1) favourite, new
                .Json());
  ASSERT_EQ(tvUser.shotCount, 4);
  EXPECT_GE(tvUser.shotCapacity, 5);  // room for the share screen's spare row
  const int32_t games[] = {1, 1, 2, 3};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(tvUser.shotGameNumbers[i], games[i]) << i;
  // Shots a, b and d have state 3 on the user's side. Shot c has it only for player 0, who is x,
  // while the user's side there is 1.
  EXPECT_EQ(tvUser.favouriteShotCount, 3);
  // Of the three own favourites only a (2000) and d (4000) are later than 1000; b (500) was
  // already seen.
  EXPECT_EQ(ShotsState()->newFavourites, 2);
  EXPECT_EQ(ShotsState()->failed, 0);
  EXPECT_EQ(ShotsState()->callId, 0);
  // The id is kept in the letter case it arrived in.
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[2].players[1].userId), "US-EAST-1:ME");

  // A failure keeps the rows; garbage at 200 is a failure too.
  for (int32_t status : {500, -1}) {
    ShotsState()->callId = Queue("Shot/GetByUser");
    Answer(ShotsState()->callId, status);
    PollShotsReply();
    EXPECT_EQ(ShotsState()->failed, 1);
    EXPECT_EQ(tvUser.shotCount, 4);
  }
  ReadShots("not json");
  EXPECT_EQ(ShotsState()->failed, 1);
  // An empty list empties the rows.
  ReadShots("{\"Shots\":[]}");
  EXPECT_EQ(tvUser.shotCount, 0);
  // The failed flag describes the latest answer only: a good reply clears what the garbage before
  // it set.
  EXPECT_EQ(ShotsState()->failed, 0);
}

TEST_F(Shots, ShotDetailTargetsItsRowOrRowZeroOnlyForPlayWithRows) {
  // The id zz is in no list read below, so each use of this text shows where a detail without a
  // row of its own goes.
  ShotFixture detail = Shot("zz", "g9", kMe, 3, "x", 1, 5);
  detail.clubsInformation = "clubs";
  detail.players[0].trophyCount = 777;
  std::string text = ShotDetailReplyBuilder(detail).Json();

  // No rows: a shared replay read with play reads nothing.
  EXPECT_TRUE(ApplyShotDetail(text.c_str(), 1));
  // The call returned true although nothing was stored: the result tells that the text was
  // readable, not that a row changed.
  EXPECT_EQ(tvUser.shotCount, 0);
  EXPECT_EQ(tvUser.favouriteShotCount, 0);
  // The parser's first word holds the play argument of the last call, 1 here and 0 after the call
  // without play below.
  EXPECT_EQ(Word(kShotDetailParserId, 0), 1);

  // Only b starts as a favourite, so the count begins at 1 and both changes below can be seen in
  // it.
  ReadShots(ShotsReplyBuilder().Add(Shot("a", "g1", kMe, 1, "x", 1, 1)).Add(Shot("b", "g1", kMe, 3, "x", 1, 1)).Json());
  ASSERT_EQ(tvUser.favouriteShotCount, 1);
  // Unlisted without play: nothing; with play: row 0.
  EXPECT_TRUE(ApplyShotDetail(text.c_str(), 0));
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].shotId), "a");
  EXPECT_EQ(Word(kShotDetailParserId, 0), 0);
  EXPECT_TRUE(ApplyShotDetail(text.c_str(), 1));
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].shotId), "zz");
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].clubsInformation), "clubs");
  // The fixture's trophy count ends up in the row's level field.
  EXPECT_EQ(tvUser.shots[0].players[0].level, 777);
  // Row 0 went from state 1 to 3 while b stayed at 3, so the count goes from 1 to 2.
  EXPECT_EQ(tvUser.favouriteShotCount, 2);  // row 0's own side became a favourite
  // A listed id ("Shots" form) leaving the favourites lowers the count.
  ShotFixture b = Shot("b", "g1", kMe, 1, "x", 1, 1);
  EXPECT_TRUE(ApplyShotDetail(ShotDetailReplyBuilder(b).AsShots().Json().c_str(), 0));
  EXPECT_EQ(tvUser.favouriteShotCount, 1);
  // Text that is no JSON document and a null pointer both return false, even with play, where row
  // 0 could have been written.
  EXPECT_FALSE(ApplyShotDetail("<xml/>", 1));
  EXPECT_FALSE(ApplyShotDetail(nullptr, 1));
}

TEST_F(Shots, ShotUpdatesRefuseWhenFullAndFinishedOnesReenterTheShareScreen) {
  // The id carries a quote, and the description below a backslash and a line break, so the sent
  // text proves that both fields are escaped.
  ReadShots(ShotsReplyBuilder().Add(Shot("a\"1", "g1", kMe, 1, "x", 1, 1)).Json());
  tvStr_Assign(&tvUser.shots[0].players[0].description, "nice \\ shot\n");
  EXPECT_FALSE(SendShotStateUpdate(5, 3));  // no such row
  ASSERT_TRUE(SendShotStateUpdate(0, 3));
  EXPECT_NE(Calls().find("\"Id\":\"a\\\"1\",\"ShotState\":3,\"Description\":\"nice \\\\ shot\\n\""), std::string::npos)
      << Calls();
  ShotDetailState* s = ShotDetail();
  // Noted now because a finished call's place in the list is given to another id, after which
  // index 0 no longer names this call.
  int32_t first = s->ids[0];
  // Starts at 1 because one update is already waiting; the loop fills the list exactly to its
  // limit.
  for (int32_t i = 1; i < kShotUpdateCalls; ++i) ASSERT_TRUE(SendShotStateUpdate(0, 2));
  std::string before = Calls();
  EXPECT_FALSE(SendShotStateUpdate(0, 2));
  EXPECT_EQ(Calls(), before);  // refused before anything was sent
  EXPECT_EQ(s->pendingCount, kShotUpdateCalls);

  // While a replay file is awaited the updates wait too.
  s->replayFile = 1;
  Answer(first, 200, ShotDetailReplyBuilder(Shot("a\"1", "g1", kMe, 3, "x", 1, 1)).Json());
  PollShotDetailReplies();
  EXPECT_EQ(s->pendingCount, kShotUpdateCalls);
  s->replayFile = 0;
  // Read before the poll, which moves this id to the front.
  int32_t last = s->ids[kShotUpdateCalls - 1];
  PollShotDetailReplies();
  // Only the first call has an answer. The others stay pending, and the poll does not count them
  // as failed.
  EXPECT_EQ(s->pendingCount, kShotUpdateCalls - 1);
  EXPECT_EQ(s->ids[0], last);  // the last pending id takes the finished one's place
  EXPECT_EQ(tvUser.shots[0].players[0].shotState, 3);
  EXPECT_EQ(Word(kShareScreenId, kShareReenterWord), 1);
  EXPECT_EQ(s->updateFailed, 0);
  // A refused update still leaves the list, but it raises updateFailed, which the accepted one
  // above left at 0.
  Answer(s->ids[1], 400);
  PollShotDetailReplies();
  EXPECT_EQ(s->updateFailed, 1);
}

TEST_F(Shots, RenameAnswers) {
  // Accepted and rejected are opposites in every row. Failed is added to rejected when there was
  // no usable answer at all, which separates a refused name from a call that went wrong.
  struct Case {
    int32_t status;
    std::string reply;
    int32_t accepted, rejected, failed;
    std::string text = "";
  } cases[] = {
      {200, backendpeer::RenameJson("TRUE"), 1, 0, 0, "TRUE"},
      {200, "{\"Response\":true}", 1, 0, 0, "true"},
      {200, backendpeer::RenameJson("Name is not allowed"), 0, 1, 0, "Name is not allowed"},
      // Only "true" itself accepts; a list keeps its fragments one a line.
      {200, backendpeer::RenameJson("Trueman"), 0, 1, 0, "Trueman"},
      {200, "{\"Response\":[\"true\"]}", 0, 1, 0, "true"},
      {200, "{\"Response\":[\"bad\",\"wo\\nrd\",7]}", 0, 1, 0, "bad\nwo rd\n7"},
      {200, "{}", 0, 1, 0},
      {500, "", 0, 1, 1},  // the words of the previous answer stay
      {200, "<html>", 0, 1, 1},
  };
  // All rows run on the same state block, so each starts with the flags and text of the one
  // before. That shows the poller sets every flag anew.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    RenameState* s = RenameStateBlock();
    s->callId = Queue("User/Rename", "\"Name\":\"n\"");
    Answer(s->callId, c.status, c.reply);
    PollRenameReply();
    EXPECT_EQ(s->callId, 0);
    EXPECT_EQ(s->accepted, c.accepted);
    EXPECT_EQ(s->rejected, c.rejected);
    EXPECT_EQ(s->failed, c.failed);
    // A failed call leaves the earlier words in place, so the text is compared only after a
    // readable answer. In the list row the break inside \"wo\\nrd\" becomes a space, so that line
    // breaks separate fragments only.
    if (c.status == 200 && c.failed == 0) EXPECT_EQ(std::string(tvStr_Text(&s->text)), c.text);
  }
}

TEST_F(Shots, QrScanFailuresAskForTheirPopups) {
  // With 3600 a handshake from 4000 seconds ago has run out and counts as claimed, while one from
  // 600 seconds ago still asks the user to wait.
  tvGlobalValue_Set(83, 3600.0f);
  int64_t now = GetServerTime();
  // The expected name is that of whichever side is not the user: Bob when the user comes first in
  // the message, Ann when the user comes second. Messages that name nobody leave it empty.
  struct Case {
    std::string message;
    int32_t popup;
    std::string otherName;
  } cases[] = {
      {backendpeer::QrHandshakeMessage(now - 4000, kMe, "Me", "u2", "Bob"), kPopupGiftClaimed, "Bob"},
      {backendpeer::QrHandshakeMessage(now - 600, "u1", "Ann \xC3\xA9", kMe, "Me"), kPopupGiftWait, "Ann \xC3\xA9"},
      {backendpeer::QrClaimedMessage(), kPopupGiftClaimed, ""},
      {"Ball Gift Error: code has expired", kPopupGiftClaimed, ""},
      {backendpeer::QrUnknownMessage(), kPopupGiftUnknown, ""},
      {"Something else: went wrong", kPopupGiftError, ""},
      {"no colon here", kPopupGiftError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GiftCodeState* s = GiftCodes();
    // Name, shown flag and requested panel are cleared by hand on every pass, so a value left by
    // the previous message cannot pass for this one's.
    tvStr_Assign(&s->otherName, "");
    s->giftErrorShown = 0;
    Block(kPopupContainerStateId)[kHostRequestedPanel] = 0;
    int32_t id = SendGiftCodeCall(kGiftKindReadQr, 0);
    ASSERT_GT(id, 0);
    // The message as the pump keeps it: still JSON-escaped.
    std::string escaped = backendpeer::JsonQuoted(c.message);
    // The poller reads the reason from the shared error message, so it has to be there before the
    // poll. Cutting the first and last character removes the quotes around the JSON string but
    // keeps its escapes.
    snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s",
             escaped.substr(1, escaped.size() - 2).c_str());
    Answer(id, 400);
    PollGiftCodeReplies();
    EXPECT_EQ(Popup(), c.popup);
    EXPECT_EQ(s->failed, 1);
    EXPECT_EQ(s->giftErrorShown, 1);
    EXPECT_EQ(s->pendingCount, 0);
    EXPECT_STREQ(tvStr_Text(&s->otherName), c.otherName.c_str());
    if (c.popup == kPopupGiftWait) {
      // The wait ends 3600 seconds after the handshake: now - 600 + 3600 = now + 3000. The margin
      // of 5 covers time passing between the two clock reads.
      EXPECT_NEAR(s->waitEnd, now + 3000, 5);
    }
  }
  // An offer-code failure asks for nothing.
  Block(kPopupContainerStateId)[kHostRequestedPanel] = 0;
  // Kind 1 is the offer-code call. It fails like a scan, yet must leave the requested panel at 0.
  int32_t id = SendGiftCodeCall(1, 0);
  ASSERT_GT(id, 0);
  Answer(id, 500);
  PollGiftCodeReplies();
  EXPECT_EQ(Popup(), 0);
}

TEST_F(Shots, GiftsFillTheRecordAndTheCountersAndStoreFirstScanOnce) {
  // The rows below are written directly, so the list needs room for them first.
  int32_t rows = 2;
  ASSERT_TRUE(tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &rows, "balls"));
  tvUser.ownedBalls[0] = {7, 2};
  tvUser.ownedBalls[1] = {8, 1};
  tvUser.ownedBallCount = 2;
  auto answer = [&](const std::string& reply) {
    int32_t id = SendGiftCodeCall(kGiftKindReadQr, 0);
    ASSERT_GT(id, 0);
    Answer(id, 200, reply);
    PollGiftCodeReplies();
  };
  // The codes come out of order on purpose: the one kept is the highest number, 12, which is
  // neither first nor last. Ball 7 goes from 2 owned to 5 and ball 8 stays at 1, so only ball 7 is
  // a gift.
  answer(GiftCodeReplyBuilder().Code(3, "QR-3").Code(12, "QR-12").Code(9, "QR-9").Ball(7, 5).Ball(8, 1).Json());
  EXPECT_EQ(Word(kQrGiftScreenId, kQrGiftBallWord), 7);
  // The reply carries totals, not gifts, so the amount is the difference to what was owned: 5 - 2
  // = 3.
  EXPECT_EQ(Word(kQrGiftScreenId, kQrGiftAmountWord), 3);
  EXPECT_EQ(tvUser.ownedBalls[0].quantity, 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(&Block(1981)[15]), "QR-12");
  EXPECT_EQ(Word(1981, 144), 1);
  EXPECT_EQ(Word(1981, 145), 12);
  char stored[16] = {};
  Plat_GetStoredString("firstScan", stored, sizeof stored);
  EXPECT_STREQ(stored, "true");
  GiftCodeState* s = GiftCodes();
  EXPECT_EQ(s->giftBallIds[0], 7);
  EXPECT_EQ(s->giftAmounts[0], 3);

  // A second gift of the same ball adds to its counter; "firstScan" is not written again.
  Plat_SetStoredString("firstScan", "kept");
  answer(GiftCodeReplyBuilder().Ball(7, 6).Ball(8, 1).Json());
  // The total rose from 5 to 6, so one more ball is added to the 3 already counted.
  EXPECT_EQ(s->giftAmounts[0], 4);
  Plat_GetStoredString("firstScan", stored, sizeof stored);
  EXPECT_STREQ(stored, "kept");

  // Eleven new balls: ten counters at most, the eleventh credited but not counted.
  GiftCodeReplyBuilder many;
  // Quantities of 0 add nothing as gifts; this answer serves to bring the owned list to eleven
  // rows.
  for (int32_t ball = 100; ball < 111; ++ball) many.Ball(ball, 0);
  answer(many.Json());  // each unowned ball takes the last row in turn
  EXPECT_EQ(tvUser.ownedBallCount, 11);
  // Those rows do not yet hold one ball each, so they are written out by hand: balls 100 to 110
  // with quantity 0, ready for the next answer to raise each to 1.
  for (int32_t i = 0; i < 11; ++i) tvUser.ownedBalls[i] = {100 + i, 0};
  GiftCodeReplyBuilder gifts;
  for (int32_t ball = 100; ball < 111; ++ball) gifts.Ball(ball, 1);
  answer(gifts.Json());
  // Row 10 is ball 110, the eleventh: the user owns it even though no counter was left for it.
  EXPECT_EQ(tvUser.ownedBalls[10].quantity, 1);
  int32_t counted = 0;
  // A ball id of 0 marks a free counter.
  for (int32_t i = 0; i < kGiftCounters; ++i) counted += s->giftBallIds[i] != 0;
  EXPECT_EQ(counted, kGiftCounters);
  for (int32_t i = 0; i < kGiftCounters; ++i) EXPECT_NE(s->giftBallIds[i], 110);
}

TEST_F(Shots, GiftCodeCallsRefuseWhenFull) {
  // Kinds alternate, scans on even turns and offer codes on odd ones, which is why half of the
  // calls are scans and neighbouring entries differ in kind.
  for (int32_t i = 0; i < kGiftCodeCalls; ++i) ASSERT_GT(SendGiftCodeCall(i % 2 ? 1 : kGiftKindReadQr, 0), 0);
  EXPECT_EQ(Count(Calls(), "User/SendReadQrCode"), kGiftCodeCalls / 2);
  // Call data is prepared for the call that will be refused. The refusal must empty the buffer as
  // well, or this code would still be lying there for a later call.
  ASSERT_TRUE(SetCallData("\"QrCode\":\"%s\"", "x"));
  std::string before = Calls();
  EXPECT_EQ(SendGiftCodeCall(kGiftKindReadQr, 1), 0);
  EXPECT_EQ(Calls(), before);  // refused before anything was sent
  EXPECT_STREQ(tvBackend.CallDataBuffer, "");
  EXPECT_EQ(GiftCodes()->pendingCount, kGiftCodeCalls);
  // Finished calls leave; their kinds move down with them.
  GiftCodeState* s = GiftCodes();
  // The first two kinds differ, so a kind that stayed behind when its id left would show at index
  // 0 after the poll.
  ASSERT_EQ(s->kinds[0], kGiftKindReadQr);
  ASSERT_EQ(s->kinds[1], 1);
  Answer(s->ids[0], 200, "{}");
  PollGiftCodeReplies();
  EXPECT_EQ(s->pendingCount, kGiftCodeCalls - 1);
  EXPECT_EQ(s->kinds[0], 1);
}

TEST_F(Shots, ExtractQuotedValue) {
  // The size counts the closing zero: with 4 bytes \"abcdef\" gives \"abc\". Of two é, two bytes
  // each, only one fits in the remaining three, and the second is dropped whole. The first row
  // also shows that the label's letter case does not matter.
  struct Case {
    const char* text;
    const char* label;
    int32_t bytes;
    const char* expected;
  } cases[] = {
      {"at: \"123\", name1: \"Bob\"", "NAME1:", 32, "Bob"},
      {"at: \"123\"", "at:", 32, "123"},
      {"name1: \"\", x: \"y\"", "name1:", 32, ""},  // an empty value stays empty
      {"name1: \"Bob", "name1:", 32, "(unchanged)"},
      {"name1: Bob", "name1:", 32, "(unchanged)"},
      {"name1: \"", "name1:", 32, "(unchanged)"},  // a quote at the very end reads nothing past it
      {"other: \"x\"", "name1:", 32, "(unchanged)"},
      {"name1: \"\xC3\xA9\xC3\xA9\"", "name1:", 4, "\xC3\xA9"},  // cut at a whole character
      {"name1: \"abcdef\"", "name1:", 4, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand so that an output left alone can be told from one set to an empty value.
    char out[32] = "(unchanged)";
    ExtractQuotedValue(out, c.bytes, c.text, c.label);
    EXPECT_STREQ(out, c.expected);
  }
  char out[4] = "x";
  // A null text and a null output are both ignored, and the buffer keeps its content.
  ExtractQuotedValue(out, 4, nullptr, "a");
  ExtractQuotedValue(nullptr, 4, "a", "a");
  EXPECT_STREQ(out, "x");
}

TEST_F(Shots, ProfileReplyFillsTheViewedProfile) {
  // The id holds a quote, a backslash, a control character and a byte that is not valid UTF-8, all
  // of which have to be made into valid JSON before they are sent.
  OpenPlayerProfile("u-\"\\\x01\xFF", 21);
  ViewedProfile* p = ViewedProfileState();
  ASSERT_GT(p->callId, 0);
  EXPECT_NE(Calls().find("\"Id\":\"u-\\\"\\\\\\u0001\xEF\xBF\xBD\""), std::string::npos) << Calls();
  EXPECT_EQ(Popup(), kProfilePopupId);
  EXPECT_EQ(Word(kProfilePopupId, kProfileContextWord), 21);
  Answer(p->callId, 200,
         ProfileReplyBuilder()
             .Name("Ann \"A\"", "fb-1")
             .Ranks(4, 1800, 7, 9)
             .Wallet(5000000000LL, 12)
             .Badge(3, 1, 2, 50)
             .Badge(4, 2, 1, 10)
             .Clan("c-1", "Eagles", 1, 2, 3, 4, 5)
             .Banned()
             .Aib(true)
             .Rcpoe(75)
             .Json());
  PollUserProfileReply();
  EXPECT_EQ(p->failed, 0);
  EXPECT_STREQ(tvStr_Text(&p->name), "Ann \"A\"");
  EXPECT_STREQ(tvStr_Text(&p->facebookId), "fb-1");
  EXPECT_EQ(p->rank, 4);
  EXPECT_EQ(p->trophies, 1800);
  // Five billion does not fit in 32 bits, so this fails if the amount is narrowed anywhere on the
  // way.
  EXPECT_EQ(int64_t{p->gems}, 5000000000LL);
  EXPECT_EQ(int64_t{p->coins}, 12);
  ASSERT_EQ(p->badgeCount, 2);
  // The badges field is a list handle, not a pointer; rows are reached through ListRows.
  EXPECT_EQ(ListRows<UserBadge>(p->badges)[1].badgeId, 4);
  EXPECT_STREQ(tvStr_Text(&p->clanName), "Eagles");
  EXPECT_EQ(p->st, 5);
  EXPECT_EQ(p->bannedFromClan, 1);
  EXPECT_EQ(p->aibFlag, 1);
  EXPECT_EQ(p->maxAchievedDivisionId, 9);
  // This one value goes to the user's own record and not to the viewed profile.
  EXPECT_EQ(tvUser.retainedClanPoints, 75);

  // Without a clan the look is -1 and the clan texts empty; the user's own id opens 1741.
  OpenPlayerProfile("other", 0);
  Answer(p->callId, 200, ProfileReplyBuilder().Name("B").Json());
  PollUserProfileReply();
  EXPECT_EQ(p->bg, -1);
  EXPECT_STREQ(tvStr_Text(&p->clanName), "");
  EXPECT_EQ(p->badgeCount, 0);
  OpenPlayerProfile(kMe, 0);
  EXPECT_EQ(Popup(), kOwnProfilePopupId);
}

TEST_F(Shots, IdentityRecoveryAndGuidAnswers) {
  // Exactly 32 hex digits in both letter cases; the text is expected back unchanged.
  constexpr const char* kGuid = "0123456789abcdefABCDEF0123456789";
  IdentityPollState* id = IdentityState();
  id->callId = Queue("User/GetCognitoId");
  Answer(id->callId, 200, backendpeer::IdentityJson("us-east-1:new", true));
  PollIdentityReply();
  // A good answer replaces the id that SetUp stored, so from here on kMe is no longer the user in
  // this case.
  EXPECT_STREQ(Startup_UserId(), "us-east-1:new");
  EXPECT_EQ(id->isNew, 1);
  EXPECT_EQ(id->failed, 0);
  id->callId = Queue("User/GetCognitoId");
  // The poller finds an OAuth failure in the words of the shared error message and flags it in
  // addition to the plain failure.
  snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "bad token (OAuthException - #190)");
  Answer(id->callId, 400);
  PollIdentityReply();
  EXPECT_EQ(id->failed, 1);
  EXPECT_EQ(id->oauthFailure, 1);

  // The rows depend on their order: \"emptied first\" and \"kept\" are judged against the text the
  // row before them left. A failed player id call gives state 2, a failed guid call state 1.
  struct Case {
    int32_t object;
    int32_t status;
    std::string reply;
    int32_t state;
    const char* text;
  } cases[] = {
      {kPlayerIdPollerId, 200, backendpeer::PlayerIdJson("P-1"), 0, "P-1"},
      {kPlayerIdPollerId, 200, "{}", 0, ""},  // emptied first
      {kPlayerIdPollerId, 500, "", 2, ""},
      {kNewGuidPollerId, 200, backendpeer::GuidJson(kGuid), 0, kGuid},
      {kNewGuidPollerId, 404, "", 1, kGuid},  // kept
      // Only 32 hex digits are a guid: anything else fails the call and leaves no text.
      {kNewGuidPollerId, 200, backendpeer::GuidJson("00000000-0000-4000-8000-000000000001"), 1, ""},
      {kNewGuidPollerId, 200, backendpeer::GuidJson(std::string(kGuid) + "0"), 1, ""},
      {kNewGuidPollerId, 200, backendpeer::GuidJson(std::string(kGuid, 31) + "g"), 1, ""},
      {kNewGuidPollerId, 200, "{}", 1, ""},
      {kNewGuidPollerId, 200, "[1]", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Both pollers use the same state layout under different object ids, so one loop can drive
    // them. The queued service name plays no part; a poller goes by its call id.
    auto* s = PollerState<TextCallState>(c.object);
    s->callId = Queue("Utility/GetNewGuid");
    Answer(s->callId, c.status, c.reply);
    if (c.object == kPlayerIdPollerId)
      PollPlayerIdReply();
    else
      PollNewGuidReply();
    EXPECT_EQ(s->callId, 0);
    EXPECT_EQ(s->state, c.state);
    EXPECT_STREQ(tvStr_Text(&s->text), c.text);
  }
}

TEST_F(Shots, CompactShotsFillTheirRows) {
  SendCompactShotsRequest();
  CompactShots* c = CompactShotsState();
  ASSERT_GT(c->callId, 0);
  EXPECT_NE(Calls().find("User/GetUserData"), std::string::npos);
  Answer(c->callId, 200,
         backendpeer::CompactShotsReplyBuilder()
             .Add(Shot("s1", "g", kMe, 1, "x", 1, 1))
             .Add(Shot("s2", "g", "y", 1, kMe, 1, 1))
             .Json());
  PollCompactShotsReply();
  ASSERT_EQ(c->rowCount, 2);
  EXPECT_STREQ(tvStr_Text(&ListRows<ShotRow>(c->rows)[1].players[1].userId), kMe);
  SendCompactShotsRequest();
  // A reply without any shots is still a good one and empties the two rows read before.
  Answer(c->callId, 200, "{\"UserData\":{}}");
  PollCompactShotsReply();
  EXPECT_EQ(c->rowCount, 0);
  SendCompactShotsRequest();
  Answer(c->callId, 503);
  PollCompactShotsReply();
  EXPECT_EQ(c->failed, 1);
}

// Replies are outside input: every poller takes any text at 200 and any status, and
// frees its call.
TEST_F(Shots, AnyReplyAndStatusIsSurvived) {
  // The updates sent in the loop need a row 0 to refer to, so the list must not be empty.
  ReadShots(ShotsReplyBuilder().Add(Shot("a", "g", kMe, 3, "x", 1, 1)).Json());
  const std::string texts[] = {
      "",
      "garbage",
      "{",
      "[]",
      "{\"Shots\":5,\"Shot\":[],\"UserProfile\":\"x\",\"UserData\":[1],\"User\":{\"BallSets\":{}}}",
      "{\"Shots\":[1,\"x\",{\"Id\":{},\"Timestamp\":\"99999999999999999999\",\"Player0ShotState\":3}]}",
      "{\"Shot\":{\"Id\":\"a\",\"Player0UserId\":\"\\u0000\\ud800\",\"GameMode\":-99999999999}}",
      "{\"User\":{\"UserData\":{\"GiftHubData\":{\"GiftHubQrCodes\":{\"x\":1,\"-5\":{},\"99999999999999999999\":\"c\"}}},"
      "\"BallSets\":[{\"Id\":-1,\"Quantity\":2147483647},{},{\"Quantity\":-5}]}}",
      "{\"UserProfile\":{\"Badges\":{\"a\":1},\"Wallet\":5,\"ClanIcon\":[],\"Clan\":\"c\"}}",
      "{\"Response\":{\"true\":1},\"PlayerId\":[],\"Guid\":null,\"CognitoId\":{}}",
  };
  for (int32_t status : {200, 0x7FFFFFFF, 500, -1, -7}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(status) + " " + text);
      // The same text also stands in as the server's error message, because the gift and identity
      // pollers read that message when a call fails.
      snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", text.c_str());
      std::vector<int32_t> ids;
      auto call = [&](int32_t* word) {
        *word = Queue("Any/Call");
        Answer(*word, status, text);
        // The pollers clear their own id words, so the ids are noted here to check their slots
        // afterwards.
        ids.push_back(*word);
      };
      call(&ShotsState()->callId);
      call(&ViewedProfileState()->callId);
      call(&CompactShotsState()->callId);
      call(&IdentityState()->callId);
      call(&PollerState<TextCallState>(kPlayerIdPollerId)->callId);
      call(&PollerState<TextCallState>(kNewGuidPollerId)->callId);
      call(&RenameStateBlock()->callId);
      for (int32_t kind : {1, kGiftKindReadQr}) {
        int32_t id = SendGiftCodeCall(kind, 0);
        Answer(id, status, text);
      }
      ASSERT_TRUE(SendShotStateUpdate(0, 3));
      // Index 0 is the update just sent, since every pass ends with an empty pending list.
      Answer(ShotDetail()->ids[0], status, text);
      PollShotsReply();
      PollUserProfileReply();
      PollCompactShotsReply();
      PollIdentityReply();
      PollPlayerIdReply();
      PollNewGuidReply();
      PollRenameReply();
      PollGiftCodeReplies();
      PollShotDetailReplies();
      EXPECT_EQ(ShotsState()->callId, 0);
      EXPECT_EQ(ViewedProfileState()->callId, 0);
      EXPECT_EQ(GiftCodes()->pendingCount, 0);
      EXPECT_EQ(ShotDetail()->pendingCount, 0);
      // Clearing the id word is not enough: the reply held in the call's slot has to be released
      // too, or each answer would leak.
      for (int32_t id : ids) EXPECT_EQ(tvBackend.callSlots.slots[id].reply, nullptr);
      // The longest list among the texts has three entries, so no reply can leave more rows than
      // that.
      EXPECT_LE(tvUser.shotCount, 3);
      // Some texts can empty the list; the row is put back so that the next pass can send its
      // update.
      if (tvUser.shotCount == 0) ReadShots(ShotsReplyBuilder().Add(Shot("a", "g", kMe, 3, "x", 1, 1)).Json());
    }
  }
}

// ---- Against the local backend peer ----

constexpr const char* kKey = "k3y-of-12chr";

class ShotsPeer : public pollerkit::WithPeer<Shots> {
 protected:
  const char* PeerUserId() const override { return kMe; }
  // The pollers that run while a case waits for answers. Compact shots, identity and player id are
  // not among them, so a wait on one of those calls would need its poller added here.
  void Poll() override {
    PollShotsReply();
    PollShotDetailReplies();
    PollUserProfileReply();
    PollGiftCodeReplies();
    PollRenameReply();
    PollNewGuidReply();
  }
};

TEST_F(ShotsPeer, TheFamilyReadsThePeersAnswers) {
  // The last argument but one tells whether prepared call data goes along: 0 here, 1 for the
  // rename below, which follows SetCallData.
  ShotsState()->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
  ASSERT_TRUE(Frames([] { return ShotsState()->callId == 0; }));
  ASSERT_EQ(tvUser.shotCount, 4);
  EXPECT_EQ(tvUser.shotGameNumbers[3], 2);
  EXPECT_EQ(tvUser.favouriteShotCount, 1);
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].players[1].name), "Rival \"R\"");

  // A favourite marked through Shot/Update comes back in the detail.
  ASSERT_TRUE(SendShotStateUpdate(0, 3));
  ASSERT_TRUE(Frames([] { return ShotDetail()->pendingCount == 0; }));
  EXPECT_EQ(tvUser.shots[0].players[0].shotState, 3);
  // One favourite came with the list, and marking row 0 makes it two.
  EXPECT_EQ(tvUser.favouriteShotCount, 2);
  EXPECT_EQ(ShotDetail()->updateFailed, 0);

  // The replay file arrives for its row; a row outside the list is ignored.
  // The peer serves plain requests on its fixed paths only: the file comes from one of them.
  ShotFixture replay;
  replay.ballsInformation = "{\"b\":9}";
  peer.SetAnswer("User/Get", backendpeer::ReplayFileJson(replay, 6, 8));
  // Row 1 is one of the four listed shots; row 50 is not, and its file must be taken without
  // touching any row.
  for (int32_t row : {1, 50}) {
    SCOPED_TRACE(row);
    StartFileFetch((peer.BaseUrl() + "User/Get").c_str());
    // Stored as row plus one, which leaves 0 free to mean that no file is awaited.
    ShotDetail()->replayFile = row + 1;
    ShotDetail()->replayWanted = 1;
    ASSERT_TRUE(Frames([] { return GetFileFetchState() == kFetchIdle; }));
  }
  // Checked after both passes, so it also shows that the file for row 50 did not disturb row 1.
  EXPECT_EQ(tvUser.shots[1].players[1].league, 8);
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[1].ballsInformation), "{\"b\":9}");
  // The taken file frees the poller.
  EXPECT_EQ(ShotDetail()->replayFile, 0);
  peer.ClearAnswer("User/Get");

  // An update answered while a replay file is fetched is read once the fetch ends, a failed
  // fetch included.
  {
    testkit::LogCapture log;
    // The update is sent before the fetch begins, so its answer can arrive while the poller is
    // still held up by the file.
    ASSERT_TRUE(SendShotStateUpdate(0, 2));
    StartFileFetch("http://127.0.0.1:1/nothing.json");
    // The value 2 stands for row 1, the row named in the log line expected below.
    ShotDetail()->replayFile = 2;
    ShotDetail()->replayWanted = 1;
    ASSERT_TRUE(Frames([] { return ShotDetail()->pendingCount == 0; }));
    EXPECT_EQ(ShotDetail()->replayFile, 0);
    EXPECT_EQ(tvUser.shots[0].players[0].shotState, 2);
    // Exactly one line: the failure is reported once and not again on every frame.
    EXPECT_EQ(log.Count("error - replay file for shot row 1 could not be fetched"), 1);
  }

  // An id with a quote, a backslash, a control character and an invalid byte.
  OpenPlayerProfile("id\"\\\x02\xC0", 3);
  ASSERT_TRUE(Frames([] { return ViewedProfileState()->callId == 0; }));
  std::vector<backendpeer::Call> profiles = peer.CallsOf("User/GetProfile");
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].data, "{\"Id\":\"id\\\"\\\\\\u0002\xEF\xBF\xBD\"}");
  // The peer builds the name from the id it received, so the quote, backslash and control
  // character survive the round trip, while the invalid byte returns as its replacement.
  EXPECT_STREQ(tvStr_Text(&ViewedProfileState()->name), "Player id\"\\\x02\xEF\xBF\xBD");
  EXPECT_EQ(int64_t{ViewedProfileState()->gems}, 5000000000LL);

  // A scan brings a ball; a refused scan with a handshake asks for the wait pop-up.
  int32_t rows = 1;
  ASSERT_TRUE(tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &rows, "balls"));
  tvUser.ownedBalls[0] = {7, 2};
  tvUser.ownedBallCount = 1;
  // The code is placed inside a JSON string by plain formatting, so it has to be escaped
  // beforehand.
  ASSERT_TRUE(SetCallData("\"QrCode\":\"%s\"", tvBackend_JsonEscaped("QR-12").c_str()));
  ASSERT_GT(SendGiftCodeCall(kGiftKindReadQr, 1), 0);
  ASSERT_TRUE(Frames([] { return GiftCodes()->pendingCount == 0; }));
  EXPECT_EQ(Word(kQrGiftScreenId, kQrGiftBallWord), 7);
  // The user owned 2 of ball 7, so a gift of 1 means the peer answered with a total of 3.
  EXPECT_EQ(Word(kQrGiftScreenId, kQrGiftAmountWord), 1);
  tvGlobalValue_Set(83, 3600.0f);
  backendpeer::Script refused;
  refused.kind = backendpeer::Script::Kind::CallCode;
  refused.code = 400;
  // The handshake is 60 seconds old, well inside the 3600 set above, so the answer is to wait and
  // not that the gift was claimed.
  refused.message = backendpeer::QrHandshakeMessage(GetServerTime() - 60, kMe, "Me", "u-2", "Bob");
  peer.PushFor("User/SendReadQrCode", refused);
  ASSERT_GT(SendGiftCodeCall(kGiftKindReadQr, 0), 0);
  ASSERT_TRUE(Frames([] { return GiftCodes()->pendingCount == 0; }));
  EXPECT_EQ(Popup(), kPopupGiftWait);
  EXPECT_STREQ(tvStr_Text(&GiftCodes()->otherName), "Bob");

  ASSERT_TRUE(SetCallData("\"Name\":\"%s\",\"CheckOnly\":%i", "New Name", 1));
  RenameStateBlock()->callId = SendServiceCall("User", "Rename", 1, 1);
  PollerState<TextCallState>(kNewGuidPollerId)->callId = SendServiceCall("Utility", "GetNewGuid", 0, 1);
  // Both calls are under way together, and the wait ends only when each poller has cleared its own
  // id.
  ASSERT_TRUE(Frames([] {
    return RenameStateBlock()->callId == 0 && PollerState<TextCallState>(kNewGuidPollerId)->callId == 0;
  }));
  EXPECT_EQ(RenameStateBlock()->accepted, 1);
  // The peer's guid arrives as 32 digits without hyphens, the only form the poller accepts.
  EXPECT_STREQ(tvStr_Text(&PollerState<TextCallState>(kNewGuidPollerId)->text), "00000000000040008000000000000001");
}

}  // namespace
