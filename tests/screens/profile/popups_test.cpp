// The profile pop-ups in the menu-screen rig: the user's own profile from the user record,
// another player's filled only once the reply arrives (a failed call closes it), the
// stats block from escaped "Stats" texts, the clan invite action's rules and looks, and
// the leave-match button blocked in a golden-shot match.
#include "screenrig/screenrig.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/shots.h"
#include "screens/profile/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// The own, player and opponent pop-ups are all checked through this one set of object ids, so a
// changed id here affects the tests of each of them.
constexpr int32_t kName = 29061, kInviteRow = 29083, kAction = 29084, kActionLabel = 29091, kLeave = 29093,
                  kRenameOffer = 29060, kCoins = 29149, kClose = 29042, kClanRow = 29063;
constexpr int32_t kGames = 29155, kWon = 29158, kWinPerc = 29161, kDrive = 29164, kBirdies = 29182;

// Swaps the global text table for one of 3000 entries reading "t0", "t1" and so on, so an expected
// label follows from its text number: 2369 shows as "t2369". The member initializer takes the old
// table before the constructor body replaces it.
struct Texts {
  LocalizedTextTable saved = tvLocalizedTexts;
  std::vector<std::string> own;
  std::vector<const char*> ptrs;
  Texts() {
    // All strings exist before any pointer is taken. A short string may keep its characters inside
    // the string object, so growing the vector later would leave the pointers dangling.
    own.assign(3000, "");
    for (size_t i = 0; i < own.size(); ++i) own[i] = "t" + std::to_string(i);
    // The drive row takes its unit from text 709, which is how 245 becomes "245.00 m" in the cases
    // below.
    own[709] = " m";
    for (const std::string& t : own) ptrs.push_back(t.c_str());
    tvLocalizedTexts = {ptrs.data(), static_cast<int32_t>(ptrs.size())};
  }
  ~Texts() { tvLocalizedTexts = saved; }
};

// Formats one row of the stats through a fixed buffer; a member the stats text did not bring comes
// back as "-", not as a zero.
std::string Value(const ProfileStats& s, int32_t row) {
  char text[128];
  ProfileStats_FormatValue(s, row, text, sizeof text);
  return text;
}

// The "Stats" text as a reply leaves it in the viewed profile: one level of escapes left
// (the server escapes the object once more), perhaps still in its quotes.
TEST(ProfileStatsText, ReadMemberByMemberWithTypes) {
  Texts texts;
  struct Case {
    const char* name;
    const char* stats;
    bool parsed;
    int32_t row;
    const char* shown;
  };
  // The raw strings keep their backslashes, so the reader really gets \" around each member name.
  // Percentages drop their fraction towards zero: 66.9 gives "66%" and -3.7 gives "-3%". A null
  // shown text means that just the parse result and the closed slot are checked.
  const Case cases[] = {
      {"escaped games", R"({\"TotGames\":3,\"WinPerc\":66.9,\"LDrive\":245,\"GamesWon\":0})", true, kStatTotGames, "3"},
      {"percent truncates", R"({\"TotGames\":3,\"WinPerc\":66.9,\"LDrive\":245})", true, kStatWinPerc, "66%"},
      {"drive with unit", R"({\"TotGames\":3,\"WinPerc\":66.9,\"LDrive\":245})", true, kStatLDrive, "245.00 m"},
      {"present zero", R"({\"TotGames\":3,\"GamesWon\":0})", true, kStatGamesWon, "0"},
      {"missing member", R"({\"TotGames\":3,\"GamesWon\":0})", true, kStatBir, "-"},
      {"quoted and escaped", R"("{\"TotGames\":7}")", true, kStatTotGames, "7"},
      {"plain object", R"({"HIOne":2})", true, kStatHIOne, "2"},
      {"quotes inside a text", R"({"Note":"a \"q\" \\ b","TotGames":4})", true, kStatTotGames, "4"},
      {"a text is no number", R"({"TotGames":"many"})", true, kStatTotGames, "-"},
      {"negative percent", R"({"WinPerc":-3.7})", true, kStatWinPerc, "-3%"},
      {"earnings", R"({"TotEarn":1234567})", true, kStatTotEarn, nullptr},
      {"too short", R"({})", false, kStatTotGames, "-"},
      {"broken", R"({"TotGames":3,)", false, kStatTotGames, "-"},
      {"none", "", false, kStatTotGames, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileStats s{};
    EXPECT_EQ(ProfileStats_Read(c.stats, &s), c.parsed);
    if (c.shown) EXPECT_EQ(Value(s, c.row), c.shown);
    // The reader parses in document slot 1 and has to close it after a failed parse too, so this
    // runs for the broken and empty texts as well.
    EXPECT_EQ(tvDoc_NodeCount(1), 0) << "slot 1 closed";
  }
  ProfileStats s{};
  // WonLast comes as the text "TRUE" and must end up as 1, while a text in a numeric member such
  // as TotGames counts as missing.
  ASSERT_TRUE(ProfileStats_Read(R"({"TotEarn":1234567,"WonLast":"TRUE"})", &s));
  EXPECT_EQ(s.totalEarnings, 1234567);
  EXPECT_EQ(s.wonLast, 1);
  EXPECT_NE(Value(s, kStatTotEarn).find("1"), std::string::npos);
}

// The rules in their order and what the action button says and opens.
TEST(ClanInvite, StateTable) {
  struct Case {
    const char* name;
    ClanInviteInputs in;
    ClanInviteState state;
    int32_t text, popup, index;
  };
  // The order of the rules shows where several inputs apply at once: a player who blocks invites
  // wins over a ban, and a ban wins over the pending index 4. That index is handed out in the
  // pending case alone; the others expect -1.
  const Case cases[] = {
      {"may invite", {false, true, false, true, -1}, kInviteAllowed, 2369, 2054, -1},
      {"player blocks invites", {true, true, true, true, 4}, kInviteBlockedByPlayer, 2369, 2055, -1},
      {"role may not invite", {false, false, false, true, -1}, kInviteNotAllowedByRole, 2369, 2056, -1},
      {"invite pending", {false, true, false, false, 4}, kInvitePending, 2746, 2057, 4},
      {"banned, may unban", {false, true, true, true, 4}, kInviteBannedMayUnban, 2617, 2082, -1},
      {"banned, may not unban", {false, true, true, false, -1}, kInviteBannedNoUnban, 2369, 2082, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t index = -1;
    const ClanInviteState st = ComputeClanInviteState(c.in, &index);
    EXPECT_EQ(st, c.state);
    EXPECT_EQ(ClanInviteButtonText(st), c.text);
    EXPECT_EQ(ClanInvitePopup(st), c.popup);
    EXPECT_EQ(index, c.index);
  }
}

// The texts are declared before the rig, so the table is in place when the rig is built and is
// restored after the rig is destroyed.
class ProfilePopups : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three roles for JoinClan to pick from: 1 may invite and ban, 2 may invite but not ban, 3 may
    // do neither. The tables are loaded while slot 0 holds this text, and the slot is closed
    // afterwards.
    ASSERT_TRUE(tvDoc_LoadText(0, R"({"ClanRoles":[{"id":1,"Invite":1,"KickBan":1},{"id":2,"Invite":1,"KickBan":0},)"
                                  R"({"id":3,"Invite":0,"KickBan":0}]})"));
    LoadClanTables();
    tvDoc_Close(0);
    ASSERT_TRUE(rig.Start());
  }
  // The clan tables, user, match and global values are process-wide, so whatever a test put there
  // would otherwise reach the next one.
  void TearDown() override {
    tvClanTables_Reset();
    ClearUserClanInfo();
    tvMatch.matchType = 0;
    tvGlobalValue_Clear();
    tvUser.profilePresent = 0;
    tvStr_Assign(&tvUser.name, "");
  }
  // Steps until the pop-up's state is active, 60 frames at the most, then lets the panel finish
  // opening. A failed assertion here leaves this helper, not the calling test.
  void Open(int32_t popup) {
    stateblock::RequestPopup(popup);
    for (int32_t f = 0; f < 60 && !Rig::Active(popup); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(popup));
    rig.Frames(40);  // its panel opens
  }
  // The clicked word stands for one frame and is then cleared by hand; left at 1, the next frame
  // would see it again.
  void Tap(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  // The reply as PollUserProfileReply leaves it.
  static void Answer(const char* name, const char* stats, const char* clanId, bool banned = false) {
    // Writes the viewed profile directly, so no reply is parsed here. A zero callId with failed at
    // 0 means the call ended well, and refreshFlags 15 sets the four lowest bits. Callers run one
    // frame afterwards before they look at the texts.
    ViewedProfile* p = ViewedProfileState();
    ASSERT_NE(p, nullptr);
    p->callId = 0;
    p->failed = 0;
    tvStr_Assign(&p->name, name);
    tvStr_Assign(&p->stats, stats);
    tvStr_Assign(&p->clanId, clanId);
    tvStr_Assign(&p->clanName, "Birdies");
    tvStr_Assign(&p->facebookId, "");
    p->trophies = 310;
    p->divisionId = 2;
    p->maxAchievedDivisionId = 3;
    p->bannedFromClan = banned ? 1 : 0;
    p->aibFlag = 0;
    p->refreshFlags = 15;
  }
  static void JoinClan(const char* clanId, int32_t role) {
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, clanId);
    tvStr_Assign(&tvUserClan.name, "Eagles");
    // The role is an id from the ClanRoles loaded in SetUp, which decides whether inviting and
    // unbanning are allowed.
    tvUserClan.ownRole = role;
  }
  Texts texts;
  Rig rig;
};

TEST_F(ProfilePopups, OwnProfileShowsTheUserRecord) {
  tvStr_Assign(&tvUser.name, "Ada Ball");
  tvUser.coins = 1500;
  tvUser.stats = {};
  tvUser.stats.totalGames = 12;
  tvUser.stats.gamesWon = 0;
  tvUser.stats.winPercent = 41.9f;
  tvUser.profilePresent = 0;
  tvGlobalValue_Set(202, 1.0f);
  Open(kOwnProfile);
  EXPECT_TRUE(Rig::Shown(29031));
  EXPECT_EQ(Rig::Text(kName), "Ada Ball");
  EXPECT_EQ(Rig::Text(kGames), "12");
  EXPECT_EQ(Rig::Text(kWon), "0") << "the user's own stats are all there";
  EXPECT_EQ(Rig::Text(kWinPerc), "41%");
  // Looks for "500" and not "1500", so the test holds whether or not a separator follows the
  // thousands digit.
  EXPECT_NE(Rig::Text(kCoins).find("500"), std::string::npos) << Rig::Text(kCoins);
  EXPECT_FALSE(Rig::Shown(kInviteRow));
  EXPECT_TRUE(Rig::Shown(kRenameOffer)) << "no profile yet: the rename is offered";
  EXPECT_EQ(Rig::Word(29056, kBtnDisabled), 0);
  // The pop-up stays open while the flag changes: one frame has to be enough to withdraw the
  // rename offer and disable its button.
  tvUser.profilePresent = 1;
  rig.Frame();
  EXPECT_FALSE(Rig::Shown(kRenameOffer));
  EXPECT_EQ(Rig::Word(29056, kBtnDisabled), 1);
  Tap(kClose);
  rig.Frames(60);
  EXPECT_FALSE(Rig::Active(kOwnProfile));
}

TEST_F(ProfilePopups, GoldenShotMatchBlocksLeaving) {
  for (const auto& [mode, blocked] : {std::pair{6, 1}, std::pair{0, 0}}) {
    SCOPED_TRACE(mode);
    tvMatch.matchType = mode;
    Open(kOwnProfile);
    EXPECT_EQ(Rig::Word(kLeave, kBtnDisabled), blocked);
    EXPECT_EQ(Rig::Word(kLeave, kBtnBlocked), blocked);
    // Both cases open the same pop-up, so the first must be gone before the second is requested.
    // Otherwise Open would find it still active and return without a new opening.
    stateblock::RequestPopup(0);
    LowerScreenTransitionCounts(1732, 1);
    rig.Frames(60);
  }
}

TEST_F(ProfilePopups, OtherPlayerFillsWhenTheReplyArrives) {
  JoinClan("clan-eagles-01", 1);
  OpenPlayerProfile("player-7", 0);
  // The call goes out from OpenPlayerProfile itself, before the pop-up is up.
  ASSERT_EQ(rig.CallsOf("User/GetProfile").size(), 1u);
  Open(kPlayerProfile);
  EXPECT_EQ(Rig::Text(kName), "t13") << "nothing shown before the reply";
  EXPECT_EQ(Rig::Text(kGames), "");
  // The name carries quotes and format directives to show that it is drawn as it stands, and the
  // stats still have their escapes. The text has no birdies member, hence the "-" expected below.
  Answer("Bo \"Birdie\" %s%n", R"({\"TotGames\":3,\"WinPerc\":66.9,\"LDrive\":245})", "clan-birdies-02");
  rig.Frame();
  EXPECT_EQ(Rig::Text(kName), "Bo \"Birdie\" %s%n") << "a name is text, never a format";
  EXPECT_EQ(Rig::Text(kGames), "3");
  EXPECT_EQ(Rig::Text(kWinPerc), "66%");
  EXPECT_EQ(Rig::Text(kDrive), "245.00 m");
  EXPECT_EQ(Rig::Text(kBirdies), "-");
  EXPECT_TRUE(Rig::Shown(kClanRow));
  EXPECT_TRUE(Rig::Shown(kInviteRow)) << "another clan: the invite is offered";
  EXPECT_EQ(Rig::Word(kPlayerProfile, kPlayerInviteWord), kInviteAllowed);
  EXPECT_EQ(Rig::Word(kAction, kBtnBlocked), 0);
  // Inviting: the invitation box gets the id and name.
  rig.ClearCalls();
  Tap(kAction);
  // Word 13 of state 1732 holds the requested pop-up; 2054 is what ClanInvitePopup gives for an
  // allowed invite.
  EXPECT_EQ(stateblock::Word(1732, 13), 2054);
}

TEST_F(ProfilePopups, InviteActionFollowsClanAndBan) {
  struct Case {
    const char* name;
    const char* playerClan;
    int32_t role;
    bool banned;
    bool inviteShown;
    int32_t state, label, look;
  };
  // The first clan id differs from the user's in case only and must still count as the same clan:
  // the row is hidden although the state stays at allowed. Role 2 shows that the right to invite
  // does not include the right to unban.
  const Case cases[] = {
      {"same clan: no invite", "CLAN-EAGLES-01", 1, false, false, kInviteAllowed, 2369, 0},
      {"banned, role may unban", "clan-birdies-02", 1, true, true, kInviteBannedMayUnban, 2617, 0},
      {"banned, role may not unban", "clan-birdies-02", 2, true, true, kInviteBannedNoUnban, 2369, 1},
      {"role may not invite", "clan-birdies-02", 3, false, true, kInviteNotAllowedByRole, 2369, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinClan("clan-eagles-01", c.role);
    OpenPlayerProfile("player-7", 0);
    Open(kPlayerProfile);
    Answer("Bo", "{}", c.playerClan, c.banned);
    rig.Frame();
    EXPECT_EQ(Rig::Shown(kInviteRow), c.inviteShown);
    EXPECT_EQ(Rig::Word(kPlayerProfile, kPlayerInviteWord), c.state);
    EXPECT_EQ(Rig::Text(kActionLabel), "t" + std::to_string(c.label));
    EXPECT_EQ(Rig::Word(kAction, kBtnBlocked), c.look);
    // A button with the blocked look still answers a tap: it opens the notice that explains the
    // state. The click word is set directly, so this also works in the first case, where the row
    // is hidden.
    Tap(kAction);
    EXPECT_EQ(stateblock::Word(1732, 13), ClanInvitePopup(static_cast<ClanInviteState>(c.state)));
    stateblock::RequestPopup(0);
    LowerScreenTransitionCounts(1732, 2);
    rig.Frames(60);
  }
}

TEST_F(ProfilePopups, FailedCallCloses) {
  OpenPlayerProfile("player-7", 0);
  Open(kPlayerProfile);
  ViewedProfile* p = ViewedProfileState();
  ASSERT_NE(p, nullptr);
  // No call outstanding but failed set is how a lost call looks. The pop-up has to close itself
  // and reset the flag, so that the next opening does not start from an old failure.
  p->callId = 0;
  p->failed = 1;
  rig.Frames(60);
  EXPECT_FALSE(Rig::Active(kPlayerProfile));
  EXPECT_EQ(p->failed, 0);
}

// The opponent blocks invites: the invites-blocked notice with the opponent's name.
TEST_F(ProfilePopups, OpponentBlockingInvitesShowsTheNotice) {
  JoinClan("clan-eagles-01", 1);
  // With the local player in seat 0, seat 1 is the opponent whose name, clan and invite block are
  // read.
  tvMatch.localSeat = 0;
  tvStr_Assign(&tvMatchPlayers[1].name, "Cy");
  tvStr_Assign(&tvMatchPlayers[1].clanId, "clan-others-03");
  tvMatchPlayers[1].clanAib = 1;
  Open(kOpponentProfile);
  EXPECT_EQ(Rig::Text(kName), "Cy");
  EXPECT_EQ(Rig::Word(kOpponentProfile, kOpponentInviteWord), kInviteBlockedByPlayer);
  Tap(kAction);
  EXPECT_EQ(stateblock::Word(1732, 13), 2055);
  // The notice keeps the player's name as a DynString starting at its word 10, so the tap must
  // have copied it there.
  EXPECT_STREQ(tvStr_Text(reinterpret_cast<const DynString*>(tvHandler_StateAtLeast(2055, 12) + 10)), "Cy");
  // A long name is cut at a whole character: 60 two-byte letters keep 47 of them.
  std::string longName;
  for (int i = 0; i < 60; ++i) longName += "\xC3\xA9";
  tvStr_Assign(&tvMatchPlayers[1].name, longName.c_str());
  // The pop-up is already open, so the refresh word makes it read the changed name. The 47 letters
  // kept are 94 bytes.
  Rig::SetWord(kOpponentProfile, kOpponentRefreshWord, 1);
  rig.Frame();
  EXPECT_EQ(Rig::Text(kName), longName.substr(0, 94));
  // The fixture's TearDown does not touch the match players, so the test clears what it set in
  // seat 1.
  tvMatchPlayers[1].clanAib = 0;
  tvStr_Assign(&tvMatchPlayers[1].name, "");
  tvStr_Assign(&tvMatchPlayers[1].clanId, "");
}

}  // namespace
