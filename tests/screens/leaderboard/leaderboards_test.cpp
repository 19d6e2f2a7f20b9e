// The leaderboards screen in the menu rig, its boards answered as the pump does: the own
// row centred within the scroll range, the first break in the ranks, an empty or pending
// board, a row's tap opening the profile, a board of 1,000 rows scrolled through its pool,
// and the Friends tab's invitation.
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"

#include "backendpeer/replies_leaderboards.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "gui/query.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace lo = lbobjects;
using namespace leaderboards;
using backendpeer::LeaderboardReplyBuilder;
using backendpeer::LeaderboardUser;
using screenrig::Rig;

// The same id is set at startup and given to the own row in Board. The screen finds the user's row
// by comparing the two, so they must stay equal to the last character.
constexpr const char* kOwnId = "us-east-1:own-user";
constexpr float kView = kBoardViewHeight, kRow = kBoardRowHeight, kMargin = kBoardMargin;
// After a row's tap, word 14 of kInviteConfirm's state tells which list opened the profile.
constexpr int32_t kHomeScreenForTests = 1118, kInviteConfirm = 2054, kOpenerWordForTests = 14;

// Rows ranked as given; the row at own (if any) is the user's.
std::string Board(const std::vector<int>& ranks, int own = -1, const std::vector<std::string>& ids = {}) {
  // A row past the end of ids keeps the fixture player's id. The own id is written last, so it
  // wins over an entry in ids at the same index. The default own of -1 matches no index and leaves
  // the user off the board.
  LeaderboardReplyBuilder b;
  for (size_t i = 0; i < ranks.size(); ++i) {
    LeaderboardUser u = backendpeer::FixturePlayer(ranks[i]);
    if (i < ids.size()) u.id = ids[i];
    if (static_cast<int>(i) == own) u.id = kOwnId;
    b.User(u);
  }
  return b.Json();
}
std::vector<int> Ranks(int from, int count) {
  std::vector<int> r;
  for (int k = 0; k < count; ++k) r.push_back(from + k);
  return r;
}

// Each test drives real screens frame by frame. Show makes a board due, opens its tab and answers
// the call; the helpers below then read the widgets' state words. An ASSERT inside a helper ends
// only that helper, so the test itself runs on after it.
class LeaderboardsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    // Sized in full before the table takes texts.data(); growing the vector later would leave the
    // global table pointing at freed memory.
    texts.assign(2000, nullptr);
    texts[kTextWaiting] = "Loading";
    texts[kTextNoRows] = "Nobody here";
    // The singular text serves a gap of exactly one rank; larger gaps fill their count into the
    // next one.
    texts[kTextOneSkipped] = "1 skipped";
    texts[kTextSkipped] = "%s skipped";
    texts[899] = "Top players";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    ASSERT_TRUE(rig.Start());
    Startup_SetUserId(kOwnId);
  }
  // The table is global and points into this fixture's vector, so it must be put back before the
  // fixture is destroyed.
  void TearDown() override { tvLocalizedTexts = saved; }

  void Open(int32_t tab) {
    stateblock::RequestScreen(tab);
    // A tab that is already active returns here without running a frame, so a test that wants a
    // fresh entry has to leave the screen first.
    for (int32_t f = 0; f < 60 && !Rig::Active(tab); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(tab));
  }
  // Answers the board's pending call; the menu root's poller reads it on the next update.
  void Answer(int32_t category, const std::string& json, int32_t status = 200) {
    const LeaderboardPollState* s = LeaderboardStore();
    ASSERT_NE(s, nullptr);
    int32_t id = 0;
    // If a board has several calls pending, the last one is answered. An id of 0 means none was
    // found and fails below.
    for (int32_t i = 0; i < s->pendingCount; ++i)
      if (s->pendingCategory[i] == category) id = s->pendingIds[i];
    ASSERT_GT(id, 0) << "no call for board " << category;
    testkit::AnswerCall(id, status, json);
    rig.Frames(2);
  }
  // Opens the tab (its board due again) and answers its board.
  void Show(int32_t tab, const std::string& json) {
    // Without this, a countdown still running from an earlier case could leave the tab without a
    // new call, and Answer would have nothing to answer.
    if (auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId))
      for (float& countdown : s->refreshCountdown) countdown = 0.0f;
    Open(tab);
    Answer(tab == kFriendsTab ? kBoardFriends : kBoardGlobal, json);
  }
  static PanZoomState* Pan() {
    // The pan state lies inside the scroll panel's own words, so the pointer is live and writing
    // through it moves the list. It is null until the state has enough words to hold it.
    int32_t* b = tvHandler_StateAtLeast(lo::kScrollPanel, lo::kPanWord + sizeof(PanZoomState) / 4);
    return b ? reinterpret_cast<PanZoomState*>(b + lo::kPanWord) : nullptr;
  }
  // Content moves up as the list scrolls down, so offsets run from 0 to negative. The huge
  // fallback matches no expected offset, which makes a missing panel fail the comparison.
  static float ScrollY() { return Pan() ? Pan()->applied[1] : -1e9f; }
  // The pool row showing data row d (0: none shown).
  static int32_t RowShowing(int32_t d) {
    // Data rows share a fixed pool of row objects, so a data row has an object only while it is in
    // the window. Hidden objects are passed over, whatever index their word holds.
    for (int32_t k = 0; k < lo::kRows; ++k) {
      const int32_t row = lo::kFirstRow + k * lo::kRowStride;
      if (Rig::Shown(row) && Rig::Word(row, lo::kRowIndexWord) == d) return row;
    }
    return 0;
  }
  // A row body's y in the scrolled content.
  static float BodyY(int32_t row) {
    // The value is the row's middle and leaves the scroll out: data row 0 without a gap gives 16 +
    // 80 = 96.
    const GuiObject* o = tvGui_Object(row + lo::kBody);
    return o ? tvObj_Field<float>(o, kTransformY) : -1.0f;
  }
  static constexpr uint32_t kTransformY = 84;
  static void Tap(Rig& rig, int32_t button) {
    // The flag is up for a single frame, so one tap is not read again in later frames.
    Rig::SetWord(button, kBtnClickedWord, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClickedWord, 0);
  }
  static constexpr int32_t kBtnClickedWord = 6;

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(LeaderboardsScreen, TheOwnRowIsCentredUnlessThatScrollsPastAnEnd) {
  // 30 rows: content 2 x 16 + 30 x 160 = 4,832 in a 1,210 view.
  const float lowest = -(2 * kMargin + 30 * kRow - kView);
  // Centring row 15 gives 605 - 80 - (16 + 2,400) = -1,891. Row 0 would need +509 and is held at
  // 0; row 29 would need -4,131 and is held at 1,210 - 4,832 = -3,622.
  struct Case {
    int own;
    float y;
  } cases[] = {{0, 0.0f},                                              // the top: not past 0
               {15, kView / 2 - kRow / 2 - (kMargin + kRow * 15)},     // centred
               {29, lowest},                                           // the bottom: not past the end
               {-1, 0.0f}};                                            // not listed: the top
  for (const Case& c : cases) {
    Show(kGlobalTab, Board(Ranks(1, 30), c.own));
    EXPECT_EQ(Rig::Word(kGlobalList, kListRows), 30) << c.own;
    EXPECT_EQ(Rig::Word(kGlobalList, kListOwnRow), c.own) << c.own;
    EXPECT_FLOAT_EQ(ScrollY(), c.y) << c.own;
    EXPECT_FLOAT_EQ(Pan()->contentH, 2 * kMargin + 30 * kRow) << c.own;
    if (c.own >= 0) {
      const int32_t row = RowShowing(c.own);
      ASSERT_NE(row, 0) << c.own;
      EXPECT_EQ(Rig::Text(row + lo::kRank), std::to_string(c.own + 1));
      EXPECT_FLOAT_EQ(BodyY(row), kMargin + kRow * static_cast<float>(c.own) + kRow / 2) << c.own;
    }
    // Leaving the tab makes the next case enter it anew; otherwise Open would return at once on
    // the active tab.
    stateblock::RequestScreen(kHomeScreenForTests);
    rig.Frames(40);
  }
}

TEST_F(LeaderboardsScreen, TheFirstBreakInTheRanksGetsOneGap) {
  // The count is the difference of neighbouring ranks less one: 3 to 57 skips 53, 2 to 4 skips 1.
  // In the second case the later break from 5 to 9 gets nothing. In the tie, rank 4 is the fourth
  // row, so no player is missing although 2 to 4 looks like a break.
  struct Case {
    const char* name;
    std::vector<int> ranks;
    int32_t gapRow, gapHeight;
    bool marker;
    std::string label;
  } cases[] = {
      {"53 skipped", [] { std::vector<int> r{1, 2, 3}; for (int k = 57; k < 74; ++k) r.push_back(k); return r; }(), 3,
       kGapHeight, true, "53 skipped"},
      {"exactly one", {1, 2, 4, 5, 9}, 2, kGapHeight, true, "1 skipped"},
      {"first rank not 1", {5, 6, 7}, 0, kGapHeight, false, ""},
      {"a tie skips nothing", {1, 2, 2, 4}, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    Show(kGlobalTab, Board(c.ranks));
    EXPECT_EQ(Rig::Word(kGlobalList, kListGapRow), c.gapRow) << c.name;
    EXPECT_EQ(Rig::Word(kGlobalList, kListGapHeight), c.gapHeight) << c.name;
    EXPECT_EQ(Rig::Shown(lo::kGapMarker), c.marker) << c.name;
    if (c.marker) {
      EXPECT_EQ(Rig::Text(lo::kGapLabel), c.label) << c.name;
      const GuiObject* marker = tvGui_Object(lo::kGapMarker);
      ASSERT_NE(marker, nullptr);
      // The marker starts at the top edge of the row it displaces: with gapRow 3 that is 16 + 480
      // = 496.
      EXPECT_FLOAT_EQ(tvObj_Field<float>(marker, kTransformY), kMargin + kRow * static_cast<float>(c.gapRow)) << c.name;
    }
    // Rows before the gap sit in place, rows from it on lower by its height.
    for (int32_t d = 0; d < 3; ++d) {
      const int32_t row = RowShowing(d);
      ASSERT_NE(row, 0) << c.name << " row " << d;
      // With gapRow 0 every row moves down although no marker shows; in the tie the height is 0,
      // so nothing moves.
      const float below = d >= c.gapRow ? static_cast<float>(c.gapHeight) : 0.0f;
      EXPECT_FLOAT_EQ(BodyY(row), kMargin + kRow * static_cast<float>(d) + kRow / 2 + below) << c.name << " row " << d;
    }
    stateblock::RequestScreen(kHomeScreenForTests);
    rig.Frames(40);
  }
}

TEST_F(LeaderboardsScreen, APendingBoardShowsLoadingAndAnEmptyOneItsNote) {
  // Open is used instead of Show so that the call stays unanswered and the waiting caption can be
  // seen.
  Open(kGlobalTab);
  EXPECT_EQ(Rig::Word(kGlobalList, kListRows), 0);
  EXPECT_EQ(Rig::Text(lo::kListCaption), "Loading");
  EXPECT_EQ(rig.CallsOf("User/GetLeaderboard").size(), 1u);
  EXPECT_EQ(rig.CallsOf("User/GetLeaderboard")[0].data, "\"LeaderboardCategory\":\"Global\",\"Interval\":0");
  Answer(kBoardGlobal, LeaderboardReplyBuilder().Json());
  EXPECT_EQ(Rig::Text(lo::kListCaption), "Nobody here");
  // This also proves that the pan state exists, as its absence would give -1e9.
  EXPECT_EQ(ScrollY(), 0.0f);
  for (int32_t k = 0; k < lo::kRows; ++k) EXPECT_FALSE(Rig::Shown(lo::kFirstRow + k * lo::kRowStride)) << k;
  // A board that arrives lists at once, without leaving the tab.
  stateblock::SetWord(kGlobalList, kListRebuild, 1);
  // The first call has been answered, so a new one must be pending before Answer can find it.
  RequestLeaderboard(kBoardGlobal, 0);
  rig.Frame();
  EXPECT_EQ(Rig::Text(lo::kListCaption), "Loading");
  Answer(kBoardGlobal, Board(Ranks(1, 4)));
  EXPECT_EQ(Rig::Word(kGlobalList, kListRows), 4);
  EXPECT_EQ(Rig::Text(lo::kListCaption), "");
  EXPECT_NE(RowShowing(3), 0);
}

TEST_F(LeaderboardsScreen, ATappedRowOpensItsPlayersProfile) {
  // The quote in this id must be escaped in the request's JSON, yet reach the popup's state
  // unescaped.
  const std::string quoted = "pla\"yer-7";
  const std::string part = std::string(kOwnId).substr(0, 9);  // a part of the user's id is another player
  struct Case {
    int32_t tab, list, opener;
  } cases[] = {{kGlobalTab, kGlobalList, kOpenerGlobal}, {kFriendsTab, kFriendsList, kOpenerFriends}};
  for (const Case& c : cases) {
    Show(c.tab, Board({1, 2, 3, 4}, 3, {"player-1", quoted, part}));
    const int32_t pool = Rig::Word(c.list, kListPoolCount);
    ASSERT_GT(pool, 0);
    // Drops the calls made while opening the tab, so the count below belongs to the tap alone.
    rig.ClearCalls();
    // Cleared first, so the opener found afterwards was written by this tap and not by the
    // previous case.
    Rig::SetWord(kInviteConfirm, kOpenerWordForTests, 0);
    Tap(rig, RowShowing(1) + lo::kRowButton);
    ASSERT_EQ(rig.CallsOf("User/GetProfile").size(), 1u) << c.tab;
    EXPECT_EQ(rig.CallsOf("User/GetProfile")[0].data, "\"Id\":\"pla\\\"yer-7\"");
    EXPECT_EQ(Rig::Word(kInviteConfirm, kOpenerWordForTests), c.opener);
    // The popup is given the row's pool slot, which is the data row modulo the pool's size, and
    // not the data row itself.
    EXPECT_EQ(Rig::Word(kProfilePopupId, kProfileContextWord), 1 % pool);
    EXPECT_EQ(tvStr_Text(reinterpret_cast<const DynString*>(tvHandler_StateAtLeast(kProfilePopupId, 14) + 12)), quoted);
    rig.Frames(3);
    EXPECT_TRUE(Rig::Active(kProfilePopupId));  // inside its panel
    stateblock::RequestPopup(0);
    rig.Frames(10);

    // Only the whole own id is the user's own profile.
    rig.ClearCalls();
    Tap(rig, RowShowing(2) + lo::kRowButton);
    EXPECT_EQ(rig.CallsOf("User/GetProfile").size(), 1u) << "a part of the own id";
    stateblock::RequestPopup(0);
    rig.Frames(10);
    rig.ClearCalls();
    // The user's own row opens a different popup and sends no profile request.
    Tap(rig, RowShowing(3) + lo::kRowButton);
    EXPECT_EQ(rig.CallsOf("User/GetProfile").size(), 0u);
    rig.Frames(3);
    EXPECT_TRUE(Rig::Active(kOwnProfilePopupId));
    stateblock::RequestPopup(0);
    rig.Frames(10);
  }
}

TEST_F(LeaderboardsScreen, AThousandRowsScrollEndToEndThroughOnePool) {
  Show(kGlobalTab, LeaderboardReplyBuilder().Players(kLeaderboardMaxRows).Json());
  ASSERT_EQ(Rig::Word(kGlobalList, kListRows), 1000);
  const int32_t pool = Rig::Word(kGlobalList, kListPoolCount);
  ASSERT_EQ(pool, lo::kRows);
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < pool; ++k) ids.push_back(Rig::Word(kGlobalList, kListPoolAt + k));
  // Taken once the board is up, so objects made while opening the tab do not count against the
  // scroll.
  const int32_t objects = tvGui_IdLimit();
  const float end = -(2 * kMargin + 1000 * kRow - kView);
  int32_t checked = 0;
  // The end is -(32 + 160,000 - 1,210) = -158,822. Step 400 stops 22 short of it at -158,800; the
  // extra 400 in the limit admits step 401, which is clamped to the end exactly.
  for (float y = 0; y >= end - 400; y -= 397) {
    Pan()->applied[1] = std::max(y, end);  // as the pan view leaves it
    rig.Frame();
    const int32_t first = Rig::Word(kGlobalList, kListFirst);
    for (int32_t k = 0; k < pool; ++k) {
      const int32_t row = ids[static_cast<size_t>(k)];
      // At the bottom the window starts at 1000 - pool + 2 and so reaches two past the last row;
      // pool rows without data are hidden.
      if (!Rig::Shown(row)) continue;
      const int32_t d = Rig::Word(row, lo::kRowIndexWord);
      ASSERT_GE(d, first);
      ASSERT_LT(d, std::min(first + pool, 1000));
      ASSERT_EQ(Rig::Text(row + lo::kRank), std::to_string(d + 1)) << "y " << y;
      ++checked;
    }
  }
  EXPECT_EQ(Rig::Word(kGlobalList, kListFirst), 1000 - pool + 2) << "the last rows reached";
  EXPECT_NE(RowShowing(999), 0);
  // Guards against a hollow pass: were the rows hidden throughout, the checks in the loop would be
  // skipped.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(tvGui_IdLimit(), objects) << "no object made";
  // The same objects in the same slots: scrolling gives rows new data and does not reorder the
  // pool.
  for (int32_t k = 0; k < pool; ++k) EXPECT_EQ(Rig::Word(kGlobalList, kListPoolAt + k), ids[static_cast<size_t>(k)]);
}

TEST_F(LeaderboardsScreen, FriendsInviteUntilThereAreFriendsAndTheButtonsAskForTheSocialLogin) {
  testkit::LogCapture log;
  // An empty id stands for a user without the social login, which selects the connect looks over
  // the invite looks.
  tvUser.facebookId[0] = 0;
  Open(kFriendsTab);
  EXPECT_TRUE(Rig::Shown(lo::kInvitePanel));
  EXPECT_TRUE(Rig::Shown(lo::kConnectLooks));
  EXPECT_FALSE(Rig::Shown(lo::kInviteLooks));
  // The only row is the user's own, so a board that is not empty can still mean no friends.
  Answer(kBoardFriends, Board({1}, 0));
  EXPECT_TRUE(Rig::Shown(lo::kInvitePanel)) << "alone on the board";
  RequestLeaderboard(kBoardFriends, 0);
  rig.Frame();
  Answer(kBoardFriends, Board({1, 2, 3}, 1));
  EXPECT_FALSE(Rig::Shown(lo::kInvitePanel));

  for (int32_t button : {lo::kConnectButton, lo::kInviteButton}) {
    rig.ClearCalls();
    // Reset for each button, so the 1 read below comes from this tap.
    Rig::SetWord(1874, 10, 0);
    Tap(rig, button);
    ASSERT_EQ(rig.Events(245).size(), 1u) << button;
    EXPECT_EQ(rig.Events(245)[0], "{\"triggerTypeCode\":21,\"triggerTypeDescription\":\"Leaderboard\"}");
    EXPECT_EQ(Rig::Word(1874, 10), 1);
    rig.Frame();
  }
  // The rig's definition lacks this state, so each request for it leaves one log line: two
  // buttons, two lines.
  EXPECT_EQ(log.Count("no state 1940 in the definition"), 2) << "the social login was asked for";
  // The Global tab reads neither button.
  Open(kGlobalTab);
  rig.ClearCalls();
  // Tap writes the button's word directly, so this shows that the Global tab ignores the press
  // itself, whether or not the button is visible.
  Tap(rig, lo::kConnectButton);
  EXPECT_EQ(rig.Events(245).size(), 0u);
}

}  // namespace
