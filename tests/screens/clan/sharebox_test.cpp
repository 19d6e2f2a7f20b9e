// The clan share box: the event texts (outside names escaped, the documents parse), and in
// the rig the default text the first tap clears, a replay of a par-3 hole posted with
// "isShootout":true and the shared replay filled from the share screen's shot, and a
// scorecard from the tournament card sent with trigger 21 and game mode 4; a message the
// full queue refuses keeps the box open with nothing marked, and a replay share without a
// selected shot posts nothing.
#include "screens/clan/sharebox.h"

#include "chatfixture.h"
#include "engine/doc.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "net/backend/share.h"
#include "net/backend/shots.h"
#include "net/clan/clanmessages.h"
#include "testkit/logcapture.h"

#include <cstdlib>

namespace {
using namespace sharebox;

bool Parses(const std::string& json) {
  const bool ok = tvDoc_LoadText(0, json.c_str());
  tvDoc_Close(0);
  return ok;
}

TEST(ClanShareEvents, NamesAreEscapedAndTheTextsParse) {
  const std::string card = ScorecardEventJson(17, "Cup \"A\"\\");
  EXPECT_NE(card.find("\"triggerTypeCode\":21,\"triggerTypeDescription\":\"Leaderboard\",\"gameMode\":4,"
                      "\"tournamentId\":17,\"tournamentName\":\"Cup \\\"A\\\"\\\\\"}"),
            std::string::npos)
      << card;
  EXPECT_TRUE(Parses(card));
  ShareJsonValues v;
  v.shootout = true;
  v.par = 3;
  v.holeName = "Ho\"le";
  v.fromCompactShots = true;
  const std::string replay = ShareJson_Build(v, "clanchat");
  EXPECT_NE(replay.find("\"isShootout\":true,"), std::string::npos) << replay;
  EXPECT_NE(replay.find("\"holeName\":\"Ho\\\"le\",\"shareMethod\":\"clanchat\",\"triggerTypeCode\":23,"
                        "\"triggerTypeDescription\":\"ShotOfTheRound\""),
            std::string::npos)
      << replay;
  EXPECT_TRUE(Parses(replay));
}

class ShareBox : public chatfix::ChatRig {
 protected:
  void SetUp() override {
    ChatRig::SetUp();
    tvGameData.holes.rows.resize(kHole + 1);
    tvGameData.holes.count = kHole + 1;
  }
  void TearDown() override {
    ChatRig::TearDown();
    tvGameData.holes = {};
    tvTours.tournaments = {};
    FreeShots();
  }
  static void FreeShots() {
    if (tvUser.shots) {
      FreeShotRowTexts(tvUser.shots, tvUser.shotCapacity);
      std::free(tvUser.shots);
    }
    tvUser.shots = nullptr;
    tvUser.shotCount = tvUser.shotCapacity = 0;
  }
  void Open(int32_t kind) {
    rig_.ClearCalls();
    rig_.SetWord(kShareBox, kShareKind, kind);
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, kShareBox);
    ASSERT_TRUE(RunTo(kShareBox));
  }
  // A press as the button runtime reports it.
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  std::string Message() { return TextAt(kShareBox, kMessage); }
  // One stored shot of hole kHole with the given par, shown on the share screen.
  void StoreShot(int32_t par) {
    tvGameData.holes.rows[kHole].par = par;
    tvUser.shots = static_cast<ShotRow*>(std::calloc(1, sizeof(ShotRow)));
    tvUser.shotCount = tvUser.shotCapacity = 1;
    ShotRow& s = tvUser.shots[0];
    tvStr_Assign(&s.shotId, "shot-0001");
    s.holeId = kHole;
    s.shotTaker = 1;
    tvStr_Assign(&s.players[0].userId, chatfix::kUser);
    tvStr_Assign(&s.players[1].userId, "other-0002");
    tvStr_Assign(&s.players[1].name, "Other");
    s.players[0].score = 4;
    s.players[1].score = 2;
    rig_.SetWord(share::kScreen, share::kShotIndex, 0);
  }
  static constexpr int32_t kHole = 5;
};

TEST_F(ShareBox, TheFirstTapClearsTheDefaultTextLaterTapsKeepTheTyping) {
  Open(0);
  EXPECT_EQ(rig_.Text(kTitle), "t2387");
  rig_.Frame();  // the field opens at once, on the default text cleared
  EXPECT_EQ(rig_.Word(kShareBox, kUntouched), 0);
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(rig_.Word(kShareBox, kEditing), 1);
  ASSERT_NE(Field(), nullptr);
  ASSERT_TRUE(Field()->Type("what a putt \xE2\x9B\xB3"));
  rig_.Frame();
  EXPECT_EQ(Message(), "what a putt \xE2\x9B\xB3");
  EXPECT_EQ(rig_.Text(kCounter), "13/120");
  Field()->PressReturn();  // the entry finishes
  rig_.Frame();
  EXPECT_EQ(rig_.Word(kShareBox, kEditing), 0);
  Click(kFieldButton);
  EXPECT_EQ(rig_.Word(kShareBox, kEditing), 1);
  EXPECT_EQ(Message(), "what a putt \xE2\x9B\xB3") << "the second tap keeps it";
}

TEST_F(ShareBox, AReplayOfAParThreeHoleIsAShootoutAndFillsTheSharedReplay) {
  for (int32_t par : {3, 4}) {
    SCOPED_TRACE(par);
    StoreShot(par);
    Open(0);
    rig_.Frames(2);
    Plat_UpdateTextEntry(60);  // a window dropped just before opens after a delay
    ASSERT_NE(Field(), nullptr);
    ASSERT_TRUE(Field()->Type("look"));
    rig_.Frame();
    Click(kSend);
    const auto events = rig_.Events(76);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(par == 3 ? "\"isShootout\":true" : "\"isShootout\":false"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"shareMethod\":\"clanchat\""), std::string::npos);
    EXPECT_NE(events[0].find("\"contentType\":\"Replay\""), std::string::npos) << events[0];
    EXPECT_STREQ(tvStr_Text(&tvClanSharedReplay.replayId), "shot-0001");
    EXPECT_STREQ(tvStr_Text(&tvClanSharedReplay.playerNames[1]), "Other");
    EXPECT_EQ(tvClanSharedReplay.holeId, kHole);
    EXPECT_EQ(tvClanSharedReplay.ownShot, 1);
    EXPECT_EQ(QueuedClanMessageCount(), 1) << "queued until the chat is ready";
    // The box lowers the layer's counts; the rig's layer keeps none, so it is closed here.
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig_.Frames(30);
    ASSERT_FALSE(rig_.Active(kShareBox));
    if (ClanMessageContext* ctx = ClanMessages()) {
      for (auto& q : ctx->queue) tvStr_Free(&q);
      ctx->queued = 0;
    }
    FreeShots();
  }
}

TEST_F(ShareBox, AScorecardFromTheCardSendsTrigger21AndGameMode4) {
  tvTours.tournaments.rows.resize(8);
  tvTours.tournaments.count = 8;
  tvStr_Assign(&tvTours.tournaments.rows[7].name, "Spring \"Open\"");
  ASSERT_NE(ClanMessages(), nullptr);
  ClanMessages()->tournamentId = 7;
  Open(1);
  EXPECT_EQ(rig_.Text(kTitle), "t1301");
  rig_.Frame();
  Click(kSend);
  const auto events = rig_.Events(76);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("\"triggerTypeCode\":21,\"triggerTypeDescription\":\"Leaderboard\",\"gameMode\":4,"
                           "\"tournamentId\":7,\"tournamentName\":\"Spring \\\"Open\\\"\""),
            std::string::npos)
      << events[0];
  EXPECT_EQ(rig_.Events(292).size(), 1u) << "the chat session is reported at once";
  if (ClanMessageContext* ctx = ClanMessages()) {
    for (auto& q : ctx->queue) tvStr_Free(&q);
    ctx->queued = 0;
  }
}

// Fills the message queue so that the next message is refused.
void FillQueue() {
  ClanMessageContext* ctx = ClanMessages();
  ASSERT_NE(ctx, nullptr);
  while (ctx->queued < kClanMessageQueueSize) ASSERT_GE(PostClanMessage("filler", 0), 0);
}
void EmptyQueue() {
  if (ClanMessageContext* ctx = ClanMessages()) {
    for (auto& q : ctx->queue) tvStr_Free(&q);
    ctx->queued = 0;
  }
}

TEST_F(ShareBox, AMessageTheFullQueueRefusesStaysInTheOpenBoxUnmarked) {
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    if (kind == 0) StoreShot(4);
    tvUserClan.replaysShared = tvUserClan.scorecardsShared = 0;
    Open(kind);
    rig_.Frames(2);
    Plat_UpdateTextEntry(60);  // a window dropped just before opens after a delay
    ASSERT_NE(Field(), nullptr);
    ASSERT_TRUE(Field()->Type("keep me"));
    rig_.Frame();
    FillQueue();
    rig_.ClearCalls();
    Click(kSend);
    rig_.Frames(3);
    EXPECT_TRUE(rig_.Active(kShareBox)) << "the box stays open";
    EXPECT_EQ(Message(), "keep me") << "the words are kept";
    EXPECT_EQ(tvUserClan.replaysShared, 0);
    EXPECT_EQ(tvUserClan.scorecardsShared, 0);
    EXPECT_TRUE(rig_.Events(76).empty());
    EXPECT_TRUE(rig_.Events(292).empty());
    EXPECT_EQ(QueuedClanMessageCount(), kClanMessageQueueSize);
    // Once there is room, the same words go out.
    EmptyQueue();
    Click(kSend);
    EXPECT_EQ(rig_.Events(76).size(), 1u);
    EXPECT_EQ(QueuedClanMessageCount(), 1);
    const auto session = rig_.Events(292);
    ASSERT_EQ(session.size(), 1u);
    EXPECT_NE(session[0].find(kind == 0 ? "\"replayCount\":1" : "\"scorecardCount\":1"), std::string::npos) << session[0];
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig_.Frames(30);
    ASSERT_FALSE(rig_.Active(kShareBox));
    EmptyQueue();
    FreeShots();
  }
}

TEST_F(ShareBox, AReplayShareWithoutASelectedShotPostsNothing) {
  rig_.SetWord(share::kScreen, share::kShotIndex, -1);
  tvStr_Assign(&tvClanSharedReplay.replayId, "old-shot-0009");
  tvUserClan.replaysShared = 0;
  Open(0);
  rig_.Frame();
  testkit::LogCapture log;
  Click(kSend);
  EXPECT_EQ(QueuedClanMessageCount(), 0) << "no kind-7 message under the old replay";
  EXPECT_TRUE(rig_.Events(76).empty());
  EXPECT_EQ(tvUserClan.replaysShared, 0);
  EXPECT_STREQ(tvStr_Text(&tvClanSharedReplay.replayId), "old-shot-0009");
  EXPECT_EQ(log.Count("no replay selected"), 1);
}
}  // namespace
