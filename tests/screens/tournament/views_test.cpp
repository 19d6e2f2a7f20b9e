// The shared tournament views: badge looks, round markers, the standing outlook, the
// tie-break between two board rows and the outcome colours.
#include "screens/tournament/views.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/probes.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/tournament/tournament.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using blockfix::Probes;
using blockfix::Role;

constexpr int32_t kBadge = 3000;
// Markers: group, holder, three markers (transform, frame, glow, label), pointer.
constexpr int32_t kGroup = 3010, kHolder = 3011, kMarker0 = 3012, kPointer = 3024;
// Horizontal shift between the copies of a marker. With the first at x 50, the three stand at 50,
// 150 and 250.
constexpr float kMarkerStep = 100.0f;
constexpr int32_t kOutlookText = 3030, kDown = 3031, kUp = 3032;
// Tie-break pop-up: 3041 > 3042 and its siblings 3043..3050, then 3051 > title 3052.
constexpr int32_t kPopup = 3040, kFirstPart = 3043, kTitle = 3052;
constexpr int32_t kOutcomeText = 3060;

// A row with copies stands for several objects, each stride ids after the last. The marker row
// gives 3012, 3016 and 3020, and its frame, glow and label rows fill the ids between, up to 3023,
// so the pointer can take 3024. Only the marker row carries the shift, since the other three hang
// below it.
const blockfix::ObjectRow kRows[] = {
    {.id = kBadge, .type = 19},
    {.id = kGroup, .type = 1},
    {.id = kHolder, .type = 1, .parent = kGroup},
    {.id = kMarker0, .type = 2, .parent = kHolder, .rect = {50, 0, 0, 0}, .copies = 3, .stride = 4, .shiftX = kMarkerStep},
    {.id = kMarker0 + 1, .type = 19, .parent = kMarker0, .copies = 3, .stride = 4},
    {.id = kMarker0 + 2, .type = 19, .parent = kMarker0 + 1, .copies = 3, .stride = 4},
    {.id = kMarker0 + 3, .type = 4, .parent = kMarker0, .copies = 3, .stride = 4},
    {.id = kPointer, .type = 2, .parent = kGroup},
    {.id = kOutlookText, .type = 4},
    {.id = kDown, .type = 1},
    {.id = kUp, .type = 1},
    {.id = kPopup, .type = 1},
    {.id = 3041, .type = 1, .parent = kPopup},
    {.id = 3042, .type = 1, .parent = 3041},
    {.id = kFirstPart, .type = 4, .parent = 3041, .copies = 8, .stride = 1},
    {.id = 3051, .type = 1, .parent = 3041},
    {.id = kTitle, .type = 4, .parent = 3051},
    {.id = kOutcomeText, .type = 4},
};

const GuiObject* Obj(int32_t id) { return tvGui_Object(id); }
// The words are consecutive 4-byte floats: word 35 of column 0 lies 20 bytes past the column's
// first.
float LayerWord(int32_t id, int32_t word, uint32_t column = 0) {  // words 30-36: A..G
  return tvObj_Field<float>(Obj(id), appearfield::kLayerFloats + appearfield::kLayerStride * column + 4 * (word - 30));
}
// Entries of neighbouring columns lie 8 bytes apart, twice the size of the value read.
int32_t LayerTex(int32_t id, uint32_t column) { return tvObj_Field<int32_t>(Obj(id), appearfield::kLayerTex + 8 * column); }
int32_t LayerTex2(int32_t id, uint32_t column) { return tvObj_Field<int32_t>(Obj(id), appearfield::kLayerTex2 + 8 * column); }
uint32_t TextColour(int32_t id, int32_t n) { return tvObj_Field<uint32_t>(Obj(id), objfield::kTextColour + 4 * n); }
float PosX(int32_t id) { return tvObj_Field<float>(Obj(id), objfield::kXformPosition); }

// Loads the rows above together with the handlers of the tournament screen and the leaderboards,
// and points the global text table at strings the fixture owns. Derived fixtures run this SetUp
// before their own, because they write into handler state that exists only once the block is
// loaded.
class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    Tournament_Decls(decls_);
    int32_t n = 0;
    const HandlerDecl* boards = Leaderboard_Decls(&n);
    decls_.insert(decls_.end(), boards, boards + n);
    // The banner is declared with nothing but 32 words of state, which is enough for Outlook to
    // store the selected channel there.
    decls_.push_back({kTournamentBannerId, nullptr, nullptr, 32 * 4});
    ASSERT_TRUE(driver_.LoadBlock(kRows, decls_));
    // Game texts: entry i reads "T<i>", with two formats.
    texts_.resize(2000);
    ptrs_.resize(texts_.size());
    for (size_t i = 0; i < texts_.size(); ++i) texts_[i] = "T" + std::to_string(i);
    // These two are read as formats by the standing outlook: a stage that others follow shows both
    // counts, the last stage only the games.
    texts_[1097] = "%i games, %i go on";
    texts_[1104] = "%i games";
    // Pointers are taken only after the last string is assigned, because assigning to a string may
    // move its characters. The strings must then stay unchanged for as long as the table is in
    // use.
    for (size_t i = 0; i < texts_.size(); ++i) ptrs_[i] = texts_[i].c_str();
    savedTexts_ = tvLocalizedTexts;
    tvLocalizedTexts = {ptrs_.data(), static_cast<int32_t>(ptrs_.size())};
  }
  void TearDown() override {
    // The text table and the user's lists are globals that point into this fixture or one derived
    // from it. They are put back here so that the next test does not read memory that went away
    // with the fixture.
    tvLocalizedTexts = savedTexts_;
    tvTour_Reset();
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
  }
  static std::string T(int32_t id) { return tvGameText(id); }

  std::vector<HandlerDecl> decls_;
  blockfix::Driver driver_;
  std::vector<std::string> texts_;
  std::vector<const char*> ptrs_;
  LocalizedTextTable savedTexts_{};
};

// Stage indexes outside 0 to 2 take the nearest look: -3 gives the values of stage 0, and 7 those
// of stage 2.
TEST_F(Views, BadgeLooksFollowTheStageIndex) {
  const struct {
    int32_t stage;
    float e, f;
  } cases[] = {{-3, 1.0f, 0.4f}, {0, 1.0f, 0.4f}, {1, 3.0f, 0.1f}, {2, 1.75f, 0.975f}, {7, 1.75f, 0.975f}};
  for (const auto& c : cases) {
    for (bool shadow : {false, true}) {
      // Each column is given a value first, so the zeros expected in columns 1 to 7 prove that the
      // look clears them and did not just find them empty.
      for (uint32_t col = 0; col < 8; ++col) tvObj_SetLayerTex(kBadge, col, 1.0f);
      if (shadow) ShowStageBadgeShadowLook(kBadge, c.stage);
      else ShowStageBadgeLook(kBadge, c.stage);
      EXPECT_EQ(LayerTex(kBadge, 0), 1);
      for (uint32_t col = 1; col < 8; ++col) EXPECT_EQ(LayerTex(kBadge, col), 0) << col;
      EXPECT_EQ(LayerTex2(kBadge, 0), 5);
      EXPECT_FLOAT_EQ(LayerWord(kBadge, 34), c.e) << c.stage;
      EXPECT_FLOAT_EQ(LayerWord(kBadge, 35), c.f) << c.stage;
      // Of the values checked, this is the only one in which the shadow differs from the plain
      // badge.
      EXPECT_FLOAT_EQ(LayerWord(kBadge, 36), shadow ? -0.25f : 0.0f);
    }
  }
}

TEST_F(Views, RoundMarkersShowPastCurrentAndComingRounds) {
  // P past, N not begun, C current, K coming.
  const struct {
    int32_t stageState, round;
    const char* looks;
    bool pointer;
  } cases[] = {
      {1, 0, "PPP", false},   // a past stage greys all three and hides the pointer
      {1, -1, "PPP", false},
      {-1, 2, "NNN", false},  // a stage not begun: none has begun
      {0, -1, "NNN", false},
      {0, 0, "CKK", true},
      {0, 1, "PCK", true},
      {0, 2, "PPC", true},
  };
  // The objects keep their state from case to case, so a call must also undo the look before it:
  // marker 1, enlarged to 1.25 for round 1, has to be back at 1.0 for round 2.
  for (const auto& c : cases) {
    ShowRoundMarkers(kGroup, c.stageState, c.round);
    EXPECT_EQ(Probes::Shown(kPointer), c.pointer) << c.stageState << "/" << c.round;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t marker = kMarker0 + 4 * i, frame = marker + 1, glow = marker + 2, label = marker + 3;
      const char look = c.looks[i];
      SCOPED_TRACE(testing::Message() << c.stageState << "/" << c.round << " marker " << i << " " << look);
      // Past and not begun share the grey frame and are told apart by the glow below. Current and
      // coming share both frame and glow, and differ in scale and label colour.
      const bool grey = look == 'P' || look == 'N';
      EXPECT_FLOAT_EQ(LayerWord(frame, 30), grey ? 0.375f : 1.0f);
      EXPECT_FLOAT_EQ(LayerWord(frame, 32), grey ? 0.375f : 1.0f);
      EXPECT_FLOAT_EQ(LayerWord(glow, 35), look == 'P' ? 0.4f : 0.1f);
      EXPECT_FLOAT_EQ(LayerWord(glow, 34), look == 'P' ? 1.0f : 3.0f);
      EXPECT_FLOAT_EQ(Probes::Scale(marker), look == 'C' ? 1.25f : 1.0f);
      EXPECT_EQ(TextColour(label, 0), look == 'C' ? 0xFFFFF000u : 0xFFFFFFFFu);
      EXPECT_EQ(TextColour(label, 1), 0x80000000u);
      if (look == 'C') {
        EXPECT_FLOAT_EQ(PosX(kPointer), PosX(marker));
      }
    }
  }
  // The loop compares the pointer only with its marker. This pins the absolute place after the
  // last case, round 2: 50 + 2 * 100 = 250.
  EXPECT_FLOAT_EQ(PosX(kPointer), 50.0f + 2 * kMarkerStep);
}

// One channel of three stages (ids 11, 12, 13; 8 games, 4.7 go on).
class Outlook : public Views {
 protected:
  void SetUp() override {
    Views::SetUp();
    // Stage ids index this table directly, so ids up to 13 need 14 rows. Id 99 in the test below
    // falls outside it and is shown with 0 games.
    tvTours.stages.rows.resize(14);
    for (int32_t id = 11; id <= 13; ++id) {
      tvTours.stages.rows[static_cast<size_t>(id)].numberOfGames = 8;
      // The fraction is dropped in the text: 4.7 is shown as 4 going on.
      tvTours.stages.rows[static_cast<size_t>(id)].promotionCoefficient = 4.7f;
    }
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 3;
    for (int32_t k = 0; k < 3; ++k) ch.stages[k][0] = 11 + k;
    tvTours.channels.push_back(ch);
    tvTour_AllocScheduleRecords();
    Probes::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
    entries_ = std::make_unique<TournamentEntry[]>(1);
    tvUser.tournaments = entries_.get();
    tvUser.tournamentCount = 1;
    tvUser.tournamentTypes = &slot_;
    tvUser.tournamentTypeCount = 1;
  }
  // Puts the user at a stage, or gives the slot the values for no entry. The round state goes to
  // rounds[1], the index the slot's fourth value also holds. Other stages keep what earlier cases
  // wrote.
  void Enter(bool entered, int32_t stage, int32_t roundState) {
    slot_ = {entered ? 0 : -1, entered ? 1 : 0, stage, 1, -1, -1};
    entries_[0].stages[std::max(stage, 0)].rounds[1].roundState = roundState;
  }
  std::unique_ptr<TournamentEntry[]> entries_;
  TournamentTypeSlot slot_{};
};

TEST_F(Outlook, StagesBeforeAtAndAfterTheUsersGiveThroughOutOrNeutral) {
  const std::string neutral = "[#ffffffff][z1.00]8 games, 4 go on", lastNeutral = "[#ffffffff][z1.00]8 games";
  const std::string out = "[#ffff0000][z2.0]" + T(1103), through = "[#ff00ff00][z2.0]" + T(1101);
  // T1103 belongs to the stage where the user's run ended, T1167 to those after it. With no entry
  // and the schedule at index 1, stage 11 shows the first and stage 12 the second.
  const std::string outLater = "[#ffff0000][z2.0]" + T(1167);
  // u is the user's stage index, w the round state there and s the schedule's stage index. A won
  // stage stays good while the schedule is one stage on. With u 0, w 1 and s 2 the user has missed
  // stage 12, which therefore reads as out, while stage 11 still reads as through.
  const struct {
    const char* what;
    bool entered;
    int32_t u, w, s, stageId, result;
    std::string text;
  } cases[] = {
      {"no entry, not begun", false, 0, 0, 0, 11, 0, neutral},
      {"no entry, first stage gone", false, 0, 0, 1, 11, -1, out},
      {"no entry, a later stage", false, 0, 0, 1, 12, -1, outLater},
      {"no entry, last stage: red, no mark", false, 0, 0, 2, 13, 0, outLater},
      {"first stage won", true, 0, 1, 0, 11, 1, through},
      {"first stage playing", true, 0, 0, 0, 11, 0, neutral},
      {"a stage behind the user's", true, 1, 0, 1, 11, 1, through},
      {"the user's stage lost", true, 1, -1, 1, 12, -1, out},
      {"after a lost stage, the last: red, no mark", true, 1, -1, 1, 13, 0, outLater},
      {"the user's last stage won: no mark", true, 2, 1, 2, 13, 0, through},
      {"won, schedule two stages on: out after it", true, 0, 1, 2, 12, -1, out},
      {"won, schedule two stages on: through the won one", true, 0, 1, 2, 11, 1, through},
      {"won, schedule one stage on: still through", true, 0, 1, 1, 11, 1, through},
      {"a stage not on the channel counts as past the last", true, 0, 0, 1, 99, 0, "[#ffffffff][z1.00]0 games"},
  };
  for (const auto& c : cases) {
    Enter(c.entered, c.u, c.w);
    tvTour_ScheduleRecord(0)->stageIndex = c.s;
    EXPECT_EQ(ShowStandingOutlook(kOutlookText, kDown, kUp, c.stageId), c.result) << c.what;
    EXPECT_EQ(Probes::Text(kOutlookText), c.text) << c.what;
    // The marks follow the result, not the text: the last stage returns 0 and hides both, even
    // where its text is red or green.
    EXPECT_EQ(Probes::Shown(kDown), c.result == -1) << c.what;
    EXPECT_EQ(Probes::Shown(kUp), c.result == 1) << c.what;
  }
}

// Two rows on channel 1's board.
class TieBreak : public Views {
 protected:
  // The board lives in the leaderboard poller's state, so the base SetUp has to come first. The
  // row count is set by hand, as rows at or past it do not belong to the board.
  void SetUp() override {
    Views::SetUp();
    auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
    ASSERT_NE(s, nullptr);
    rows_ = GrowList<TournamentLeaderboardRow>(&s->lists[1], 2, "test board");
    ASSERT_NE(rows_, nullptr);
    s->rowCount[1] = 2;
    tvStr_Assign(&rows_[0].name, "Ann");
    tvStr_Assign(&rows_[1].name, "Bob");
  }
  void TearDown() override {
    for (int32_t r = 0; r < 2; ++r) tvStr_Free(&rows_[r].name);
    Views::TearDown();
  }
  // Parts by index: 0 heading, 1 criterion, 2 and 3 the names, 4 and 5 the values compared, 6 and
  // 7 the texts of a tie.
  std::string Part(int32_t i) { return Probes::Text(kFirstPart + i); }
  bool PartShown(int32_t i) { return Probes::Shown(kFirstPart + i); }
  TournamentLeaderboardRow* rows_ = nullptr;
};

TEST_F(TieBreak, TheFirstDifferenceFromTheStageDownDecides) {
  using R = LeaderboardStageResult;
  const struct {
    const char* what;
    int32_t stage;  // given stage index
    int32_t changedStage;
    // A pointer to member lets one loop vary any field of the stage result. The expected result is
    // the criterion's number, from 1 for score to 7 for pars.
    int32_t R::*field;
    int32_t result, textId;  // 0: criterion text kept
  } cases[] = {
      {"score of the stage", 1, 1, &R::score, 1, 1613},
      {"score of an earlier stage", 1, 0, &R::score, 1, 1612},
      {"score of stage 3 keeps the text", 3, 3, &R::score, 1, 0},
      {"games of the given stage", 1, 1, &R::matchesPlayed, 2, 1121},
      {"condors", 2, 2, &R::condors, 3, 1726},
      {"albatrosses", 1, 1, &R::albatrosses, 4, 1607},
      {"eagles of stage 0 after stage 1's", 1, 0, &R::eagles, 5, 1602},
      {"birdies", 2, 2, &R::birdies, 6, 1609},
      {"pars", 0, 0, &R::pars, 7, 1600},
      {"a stage index past the row's stages is its last", 9, 4, &R::score, 1, 0},
  };
  for (const auto& c : cases) {
    rows_[0].stages[c.changedStage] = rows_[1].stages[c.changedStage] = R{};
    rows_[0].stages[c.changedStage].*c.field = 7;
    rows_[1].stages[c.changedStage].*c.field = 5;
    // Preset so that the cases with textId 0 show that the criterion text was left alone.
    tvObj_SetText(kFirstPart + 1, "kept", 1);
    EXPECT_EQ(ShowTieBreakComparison(kPopup, 0, 1, c.stage, 1), c.result) << c.what;
    EXPECT_EQ(Part(0), T(1119)) << c.what;
    EXPECT_EQ(Part(1), c.textId ? T(c.textId) : "kept") << c.what;
    EXPECT_EQ(Part(2), "Ann:");
    EXPECT_EQ(Part(3), "Bob:");
    EXPECT_EQ(Part(4), "7") << c.what;
    EXPECT_EQ(Part(5), "5") << c.what;
    for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(PartShown(i)) << c.what << " " << i;
    EXPECT_FALSE(PartShown(6));
    EXPECT_FALSE(PartShown(7));
    EXPECT_EQ(Probes::Text(kTitle), T(282));
    // A difference left behind could decide the next case: a score still set at stage 1 would win
    // before its games are compared.
    rows_[0].stages[c.changedStage] = rows_[1].stages[c.changedStage] = R{};
  }
  // Birdies of stage 1 come before condors of stage 0.
  rows_[0].stages[0].condors = 1;
  rows_[0].stages[1].birdies = 1;
  // Condors alone would give 3. The answer 6 shows that a stage is compared in full before the one
  // below it.
  EXPECT_EQ(ShowTieBreakComparison(kPopup, 0, 1, 1, 1), 6);
}

TEST_F(TieBreak, EqualRowsShowTheTieTextsAndRowsOutsideTheBoardChangeNothing) {
  // The rows differ only in their names here, and names do not break a tie.
  EXPECT_EQ(ShowTieBreakComparison(kPopup, 0, 1, 2, 1), -1);
  for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(PartShown(i)) << i;
  EXPECT_TRUE(PartShown(6));
  EXPECT_TRUE(PartShown(7));
  EXPECT_EQ(Part(6), T(1598));
  EXPECT_EQ(Part(7), T(1599));

  // The tie above left this part shown, so both its text and its visibility can reveal a call that
  // touches the pop-up.
  tvObj_SetText(kFirstPart + 6, "kept", 1);
  const struct {
    int32_t upper, lower, channel;
  } outside[] = {{0, 2, 1}, {-1, 1, 1}, {0, 1, 0}, {0, 1, kTournamentLeaderboardKinds}, {0, 1, -1}};
  for (const auto& c : outside) {
    // A tie returns -1 as well, so the result alone cannot tell the two apart; the kept text does.
    // Row 2 is just past the two rows, and channel 0 is valid but has no rows.
    EXPECT_EQ(ShowTieBreakComparison(kPopup, c.upper, c.lower, 0, c.channel), -1);
    EXPECT_EQ(Part(6), "kept");
    EXPECT_TRUE(PartShown(6));
  }
}

TEST_F(Views, OutcomesOneToThreeTakeTheirPrototypesColours) {
  for (int32_t outcome : {0, 1, 2, 3, 4, -1}) {
    // A marker colour that outcomes 0, 4 and -1 must leave in place. Outcomes 1 to 3 replace it
    // with the colours of prototypes 232 to 234.
    tvObj_SetField<uint32_t>(tvGui_Object(kOutcomeText), objfield::kTextColour, 0x12345678u);
    SetOutcomeTextColours(kOutcomeText, outcome);
    const uint32_t want = outcome >= 1 && outcome <= 3 ? blockfix::PrototypeTextColour(231 + outcome, 0) : 0x12345678u;
    EXPECT_EQ(TextColour(kOutcomeText, 0), want) << outcome;
  }
}

}  // namespace
