// The stored shots screens in the menu-screen rig: which games are listed, what a
// favourite press sends or asks, the count that holds a change until its reply, and the
// remove and description pop-ups.
#include "screenrig/screenrig.h"

#include "backendpeer/replies_shots.h"
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/inbox/storedshots.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using backendpeer::ShotDetailReplyBuilder;
using backendpeer::ShotFixture;
using backendpeer::ShotsReplyBuilder;
using screenrig::Rig;
using namespace storedshots;

constexpr const char* kMe = "us-east-1:me";
constexpr int32_t kListedGlobal = 45, kLimitGlobal = 46;

ShotFixture Shot(const std::string& id, const std::string& game, int ownState, const std::string& description = "") {
  ShotFixture s;
  s.id = id;
  s.gameId = game;
  s.players[0] = {kMe, "Me", "", description, "{}", 1, 5, ownState};
  s.players[1] = {"us-east-1:rival", "Rival", "1234567", "", "{}", 1, 4, 1};
  return s;
}

class StoredShots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    Startup_SetUserId(kMe);
    tvGlobalValue_Set(kListedGlobal, 100.0f);
    tvGlobalValue_Set(kLimitGlobal, 3.0f);
    Rig::SetWord(kShotsScreen, kLimitWord, 3);
    tvUser.achievements[32].status = 2;
  }
  void TearDown() override { tvGlobalValue_Clear(); }

  // The rows as a Shot/GetByUser reply gives them.
  void ReadShots(const ShotsReplyBuilder& reply) {
    ShotsState()->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
    testkit::AnswerCall(ShotsState()->callId, 200, reply.Json());
    PollShotsReply();
    rig.ClearCalls();
  }
  // The reply to the newest Shot/Update, read as the detail poller reads it.
  static void AnswerUpdate(int32_t status, const std::string& reply) {
    ShotDetailState* d = ShotDetail();
    ASSERT_GT(d->pendingCount, 0);
    testkit::AnswerCall(d->ids[d->pendingCount - 1], status, reply);
    PollShotDetailReplies();
    SettlePending();
  }
  static void RunPhase(int32_t id, int32_t phase) {
    const int32_t saved = HandlerPhase;
    HandlerPhase = phase;
    tvHandler_CallById(id);
    HandlerPhase = saved;
  }
  static void Click(int32_t button) { tvButton_Words(button)[kBtnClicked] = 1; }
  static int32_t AskedPopup() { return Rig::Word(kPopupContainerStateId, kHostRequestedPanel); }
  std::vector<std::string> Updates() const {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig.CallsOf("Shot/Update")) out.push_back(c.data);
    return out;
  }

  Rig rig;
  testkit::LogCapture log;
};

TEST_F(StoredShots, GamesListedByIdLengthAndRowLimit) {
  ReadShots(ShotsReplyBuilder()
                .Add(Shot("game1-a", "g1", 1))    // 0: listed
                .Add(Shot("game1-b", "g1", 1))    // 1
                .Add(Shot("short6", "g2", 1))     // 2: an Id of 6 characters: not listed
                .Add(Shot("game3-aa", "g3", 1))   // 3: listed
                .Add(Shot("game4-aa", "g4", 1))   // 4: at the row limit
                .Add(Shot("game5-aa", "g5", 1)));  // 5
  struct Case {
    float limit;
    std::vector<int32_t> listed;
    int32_t end;
  };
  for (const Case& c : {Case{100, {0, 3, 4, 5}, 2}, Case{4, {0, 3}, 2}, Case{0, {}, 0}}) {
    tvGlobalValue_Set(kListedGlobal, c.limit);
    int32_t end = -1;
    EXPECT_EQ(ListedGames(&end), c.listed) << c.limit;
    EXPECT_EQ(end, c.end) << c.limit;
  }
  tvGlobalValue_Set(kListedGlobal, 100.0f);
  ReadShots(ShotsReplyBuilder().Add(Shot("game1-a", "g1", 1)));
  int32_t end = -1;
  EXPECT_EQ(ListedGames(&end).size(), 1u);
  EXPECT_EQ(end, 1) << "every game listed: the row count";
}

TEST_F(StoredShots, FavouritePressSendsOrAsks) {
  // Rows 0-3 in game 1, row 4 in game 2; two favourites to start with.
  ReadShots(ShotsReplyBuilder()
                .Add(Shot("fav-one-1", "g1", 3, "mine \"best\""))
                .Add(Shot("plain-row-2", "g1", 1))
                .Add(Shot("state-two-3", "g1", 2))
                .Add(Shot("plain-row-4", "g1", 1))
                .Add(Shot("fav-two-5", "g2", 3)));
  ASSERT_EQ(tvUser.favouriteShotCount, 2);

  // Below the limit: the row becomes a favourite, with exactly this body and the
  // achievement; the count holds the change, the row waits for its reply.
  tvUser.achievements[32].status = 1;
  PressFavourite(1);
  EXPECT_EQ(Updates(), std::vector<std::string>{"\"Id\":\"plain-row-2\",\"ShotState\":3,\"Description\":\"\""});
  ASSERT_EQ(rig.CallsOf("User/UnlockAchievement").size(), 1u);
  EXPECT_EQ(rig.CallsOf("User/UnlockAchievement")[0].data, "\"Id\":32");
  EXPECT_EQ(FavouriteCount(), 3);
  EXPECT_EQ(tvUser.shots[1].players[0].shotState, 1) << "unchanged until the reply";
  EXPECT_TRUE(StatePending(1));
  rig.ClearCalls();
  PressFavourite(1);
  EXPECT_TRUE(Updates().empty()) << "a waiting row takes no second press";

  // At the limit: a state-2 row becomes 1, a plain row asks 1884.
  PressFavourite(2);
  EXPECT_EQ(Updates(), std::vector<std::string>{"\"Id\":\"state-two-3\",\"ShotState\":1,\"Description\":\"\""});
  rig.ClearCalls();
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
  PressFavourite(3);
  EXPECT_TRUE(Updates().empty());
  EXPECT_EQ(AskedPopup(), kLimitPopup);
  EXPECT_EQ(Rig::Word(kLimitPopup, kPopupRow), 3);

  // A favourite of a game past global 45 asks 1882 with the row alone; within it the row
  // becomes ordinary, with its description escaped.
  tvGlobalValue_Set(kListedGlobal, 1.0f);
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
  PressFavourite(4);
  EXPECT_TRUE(Updates().empty());
  EXPECT_EQ(AskedPopup(), kRemovePopup);
  EXPECT_EQ(Rig::Word(kRemovePopup, kRemovalCount), 1);
  EXPECT_EQ(Rig::Word(kRemovePopup, kRemovalRows), 4);
  EXPECT_EQ(Rig::Word(kRemovePopup, kRemovalFlags), 1);
  PressFavourite(0);
  EXPECT_EQ(Updates(),
            std::vector<std::string>{"\"Id\":\"fav-one-1\",\"ShotState\":1,\"Description\":\"mine \\\"best\\\"\""});
  EXPECT_EQ(FavouriteCount(), 2);
}

TEST_F(StoredShots, CountFollowsTheReplyWhateverItSays) {
  ReadShots(ShotsReplyBuilder().Add(Shot("row-zero-1", "g1", 1)).Add(Shot("row-one-2", "g1", 1)));
  ASSERT_EQ(FavouriteCount(), 0);
  // The server keeps the row ordinary: the count falls back, the row is free again.
  PressFavourite(0);
  ASSERT_EQ(FavouriteCount(), 1);
  AnswerUpdate(200, ShotDetailReplyBuilder(Shot("row-zero-1", "g1", 1)).Json());
  EXPECT_EQ(FavouriteCount(), 0);
  EXPECT_FALSE(StatePending(0));
  EXPECT_EQ(tvUser.shots[0].players[0].shotState, 1);
  // A failed call changes nothing.
  PressFavourite(0);
  AnswerUpdate(500, "");
  EXPECT_EQ(FavouriteCount(), 0);
  EXPECT_EQ(tvUser.shots[0].players[0].shotState, 1);
  // The reply says favourite: the row and the count follow it, once.
  PressFavourite(1);
  AnswerUpdate(200, ShotDetailReplyBuilder(Shot("row-one-2", "g1", 3)).Json());
  EXPECT_EQ(tvUser.shots[1].players[0].shotState, 3);
  EXPECT_EQ(FavouriteCount(), 1);
  EXPECT_EQ(tvUser.favouriteShotCount, 1);
}

TEST_F(StoredShots, RemovePopupSendsTheSelectedRowsOnly) {
  ReadShots(ShotsReplyBuilder().Add(Shot("fav-a-0001", "g1", 3)).Add(Shot("fav-b-0002", "g1", 3)).Add(
      Shot("fav-c-0003", "g2", 3)));
  auto list = [](std::vector<int32_t> flags) {
    Rig::SetWord(kRemovePopup, kRemovalCount, static_cast<int32_t>(flags.size()));
    int32_t chosen = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
      Rig::SetWord(kRemovePopup, kRemovalRows + static_cast<int32_t>(i), static_cast<int32_t>(i));
      Rig::SetWord(kRemovePopup, kRemovalFlags + static_cast<int32_t>(i), flags[i]);
      chosen += flags[i];
    }
    Rig::SetWord(kRemovePopup, kRemovalSelected, chosen);
  };
  // An empty batch sends nothing.
  list({0, 0, 0});
  RunPhase(kRemovePopup, kPhaseEnter);
  Click(34471);
  RunPhase(kRemovePopup, kPhaseUpdate);
  EXPECT_TRUE(Updates().empty());
  // Two of three: state 4 for each, in list order; the count holds both.
  list({1, 0, 1});
  RunPhase(kRemovePopup, kPhaseEnter);
  Click(34471);
  RunPhase(kRemovePopup, kPhaseUpdate);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"\"Id\":\"fav-a-0001\",\"ShotState\":4,\"Description\":\"\"",
                                                 "\"Id\":\"fav-c-0003\",\"ShotState\":4,\"Description\":\"\""}));
  EXPECT_EQ(FavouriteCount(), 1);
  // A second click while it closes sends nothing more.
  rig.ClearCalls();
  Click(34471);
  RunPhase(kRemovePopup, kPhaseUpdate);
  EXPECT_TRUE(Updates().empty());
}

TEST_F(StoredShots, DescriptionEditorSendsOnlyAChange) {
  ReadShots(ShotsReplyBuilder().Add(Shot("edit-row-1", "g1", 2, "old")));
  auto open = [] {
    Rig::SetWord(kDescriptionPopup, kPopupRow, 0);
    Rig::SetWord(kDescriptionPopup, kEditorPlayer0, 1);
    RunPhase(kDescriptionPopup, kPhaseEnter);
    Rig::SetWord(kDescriptionPopup, kEditorKeyboard, 0);
    tvButton_Words(34502)[kBtnClicked] = 0;
  };
  auto buffer = [] { return reinterpret_cast<char*>(tvHandler_StateAtLeast(kDescriptionPopup, kEditorWords) + kEditorBuffer); };
  open();
  EXPECT_STREQ(buffer(), "old");
  Click(34508);
  RunPhase(kDescriptionPopup, kPhaseUpdate);
  EXPECT_TRUE(Updates().empty()) << "unchanged";
  open();
  std::strcpy(buffer(), "new words");
  Click(34508);
  RunPhase(kDescriptionPopup, kPhaseUpdate);
  EXPECT_EQ(Updates(), std::vector<std::string>{"\"Id\":\"edit-row-1\",\"ShotState\":2,\"Description\":\"new words\""});
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].players[0].description), "new words");
  // An empty buffer blocks the save button and saves nothing.
  rig.ClearCalls();
  open();
  buffer()[0] = 0;
  Click(34508);
  RunPhase(kDescriptionPopup, kPhaseUpdate);
  EXPECT_EQ(tvButton_Words(34508)[kBtnBlocked], 1);
  EXPECT_TRUE(Updates().empty());
  // A refused send (the update queue full) leaves the row's text as the server has it.
  for (int32_t i = ShotDetail()->pendingCount; i < kShotUpdateCalls; ++i) ASSERT_TRUE(SendShotStateUpdate(0, 2));
  rig.ClearCalls();
  open();
  std::strcpy(buffer(), "refused words");
  Click(34508);
  RunPhase(kDescriptionPopup, kPhaseUpdate);
  EXPECT_TRUE(Updates().empty());
  EXPECT_STREQ(tvStr_Text(&tvUser.shots[0].players[0].description), "new words");
  while (ShotDetail()->pendingCount > 0) AnswerUpdate(200, "{}");
}

}  // namespace

namespace {

// The peer's sample list as the screen sees it: games past row 45 and the game of 6-character
// Ids are not listed; the favourites on the user's side count.
TEST_F(StoredShots, PeerSampleListsItsGames) {
  tvGlobalValue_Set(kListedGlobal, 45.0f);
  ReadShots(ShotsReplyBuilder().AddSample(kMe));
  ASSERT_EQ(tvUser.shotCount, 50);
  EXPECT_EQ(tvUser.favouriteShotCount, 2);
  int32_t end = -1;
  const std::vector<int32_t> games = ListedGames(&end);
  EXPECT_EQ(end, 3) << "the 6-character game";
  ASSERT_FALSE(games.empty());
  EXPECT_EQ(games.front(), 0);
  EXPECT_LT(games.back(), 45);
  EXPECT_EQ(std::count(games.begin(), games.end(), 3), 0);
}

}  // namespace

namespace {

bool ShownItem(int32_t first, int32_t stride, int32_t rows, int32_t item) {
  for (int32_t k = 0; k < rows; ++k)
    if (Rig::Word(first + k * stride, 0) == item && Rig::Shown(first + k * stride)) return true;
  return false;
}

// The tabs over the rig's rows: the count text, the open game's shots, the first visible
// game never before the first, the favourites with select-all and remove.
TEST_F(StoredShots, TabsShowTheirRows) {
  tvGlobalValue_Set(kListedGlobal, 45.0f);
  Rig::SetWord(kShotsScreen, kLimitWord, 10);
  ReadShots(ShotsReplyBuilder().AddSample(kMe));
  RunPhase(kShotsScreen, kPhaseUpdate);
  EXPECT_EQ(Rig::Text(kCountText), "2/10");
  tvObj_Show(kRoot, 1.0f);  // as the screen's enter shows it

  Rig::SetWord(kRecentTab, kOpenGameWord, 1);
  RunPhase(kRecentTab, kPhaseEnter);
  for (int i = 0; i < 30; ++i) {
    rig.Frame();
    RunPhase(kRecentTab, kPhaseUpdate);
  }
  EXPECT_TRUE(ShownItem(kGameRowFirst, kGameRowStride, kGameRowCount, 0));
  const bool inA = Rig::Shown(kShotPanelA);
  const int32_t first = inA ? kShotRowFirstA : kShotRowFirstB, stride = inA ? kShotRowStrideA : kShotRowStrideB;
  for (int32_t item = 0; item < 3; ++item) EXPECT_TRUE(ShownItem(first, stride, kShotRowCount, item)) << item;
  EXPECT_FALSE(ShownItem(first, stride, kShotRowCount, 3)) << "the first game has three shots";
  // Scrolled above the top the first game stays first; far down it is gone.
  auto scroll = [&](float y) {
    reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(kPanView, 3 + sizeof(PanZoomState) / 4) + 3)->applied[1] = y;
    rig.Frame();
    RunPhase(kRecentTab, kPhaseUpdate);
  };
  scroll(900.0f);
  EXPECT_TRUE(ShownItem(kGameRowFirst, kGameRowStride, kGameRowCount, 0));
  scroll(-5000.0f);
  EXPECT_FALSE(ShownItem(kGameRowFirst, kGameRowStride, kGameRowCount, 0));
  scroll(0.0f);
  RunPhase(kRecentTab, kPhaseExit);

  RunPhase(kFavouritesTab, kPhaseEnter);
  RunPhase(kFavouritesTab, kPhaseUpdate);
  EXPECT_TRUE(ShownItem(kFavRowFirst, kFavRowStride, kFavRowCount, 1));
  EXPECT_FALSE(ShownItem(kFavRowFirst, kFavRowStride, kFavRowCount, 2));
  EXPECT_EQ(tvButton_Words(kRemoveButton)[kBtnDisabled], 1) << "nothing chosen";
  Click(kSelectAllButton);
  RunPhase(kFavouritesTab, kPhaseUpdate);
  EXPECT_EQ(Rig::Text(kSelectAllLabel), tvGameText(306));
  EXPECT_EQ(tvButton_Words(kRemoveButton)[kBtnDisabled], 0);
  tvButton_Words(kSelectAllButton)[kBtnClicked] = 0;  // the click lasts one frame
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
  Click(kRemoveButton);
  RunPhase(kFavouritesTab, kPhaseUpdate);
  EXPECT_EQ(AskedPopup(), kRemovePopup);
  EXPECT_EQ(Rig::Word(kRemovePopup, kRemovalCount), 2);
  EXPECT_EQ(Rig::Word(kRemovePopup, kRemovalSelected), 2);
  RunPhase(kFavouritesTab, kPhaseExit);
}

}  // namespace
