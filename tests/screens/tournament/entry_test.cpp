// The tournament entry pop-up's funds check, its call and a failed reply, and the
// tournament the entry confirmation shows for a channel.
#include "screens/tournament/entry.h"

#include "engine/blk.h"
#include "engine/globals.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "game/data/popup.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "screens/account/account.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int64_t kBig = int64_t{1} << 40;  // beyond 32 bits

// missing is the amount the player lacks of one currency, and gemsKind is 1 when that currency is
// gems. A kind of 0 goes with a coin shortfall and also with no shortfall at all, so missing has
// to be read first.
struct FundsCase {
  int64_t gems, coins;
  int32_t feeGems, feeCoins;
  int64_t missing;
  int32_t gemsKind;
};

TEST(TournamentEntry, GemsAreCheckedBeforeCoinsIn64Bits) {
  const FundsCase cases[] = {
      {0, 0, 5, 100, 5, 1},          // both short: the gems name the shortfall
      {5, 0, 5, 100, 100, 0},        // equal gems suffice, then coins
      {kBig, 99, 5, 100, 1, 0},      // a large gem count does not wrap
      {4, kBig, 5, 100, 1, 1},
      {-kBig, 0, 0, 0, kBig, 1},     // a bad wallet below zero
      {0, kBig, 0, 2000000000, 0, 0},
  };
  for (const FundsCase& c : cases) {
    // With 4 gems against a fee of 5 the result is 5 - 4 = 1 missing of kind 1, however many coins
    // there are. With 99 coins against 100 it is 1 missing of kind 0, reached only because the
    // gems sufficed.
    const EntryShortfall s = TournamentEntryShortfall(c.gems, c.coins, c.feeGems, c.feeCoins);
    EXPECT_EQ(s.missing, c.missing) << c.gems << " gems " << c.coins << " coins";
    EXPECT_EQ(s.gems, c.gemsKind) << c.gems << " gems " << c.coins << " coins";
  }
}

constexpr int32_t kTournament = 2, kConfirm = 34604, kGamesLine = 34574;

// Drives the pop-up's handler one phase at a time, with no frames and no peer: a test writes state
// words, runs a pass, then reads what the handler left in its own block, the hosts' blocks and the
// poller.
class EntryPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    // The two overloads deliver differently: one fills the vector, the other returns an array and
    // its length. Both end up in decls_, because the catalogue is installed as one contiguous run.
    int32_t n = 0;
    const HandlerDecl* pollers = ::Tournament_Decls(&n);
    decls_.insert(decls_.end(), pollers, pollers + n);
    // These blocks belong to other screens. They are declared with no function and 32 words each,
    // so the pop-up can write its requests there and the tests can read them back.
    for (int32_t id : {kPopupContainerStateId, kScreenHostId, matchoptions::kCurrency, kTournamentBannerId})
      decls_.push_back({id, nullptr, nullptr, 32 * 4});
    for (int32_t b : {34556, kConfirm}) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    // Every declaration must be in by now: the pointer and count are taken here, so a later
    // push_back would not be counted and could move the array.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    // Plain objects past the pop-up's ids, so that its handler and blocks are there.
    guiwriter::Definition d;
    // The loop stops once the count passes 34604, so the confirm button's id is the last one
    // present. Object 34574 gets kind 4 instead of 1, since a test reads its text.
    d.Add(1, -1);
    while (d.Count() <= kConfirm) d.Add(d.Count() == kGamesLine ? 4 : 1, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvTour_Reset();
    tvTours.tournaments.rows.resize(4);
    tvTours.tournaments.count = 4;
    // The funds tests work from these fees: 5 gems and 100 coins for row 2.
    tvTours.tournaments.rows[kTournament].entryFeeGems = 5;
    tvTours.tournaments.rows[kTournament].entryFeeCoins = 100;
    Word(kTournamentBannerId, kContextSelectedChannel) = 1;
    Word(kTournamentEntryPopup, kEntryTournament) = kTournament;
    // Entering comes after the two words above because the pass works from them. A test that
    // changes the channel or its schedule has to run this phase again.
    Run(kPhaseEnter);
  }
  void TearDown() override {
    tvUser.gems = tvUser.coins = 0;
    tvTour_Reset();
    tvBackend_Reset();
    tvGui_Unload();
  }
  // Blocks by id alone: this catalogue runs without a GUI.
  static int32_t& Word(int32_t id, int32_t word) {
    // The block is asked for by size while word is an index, hence the extra one: word 5 needs a
    // block of at least 6 words.
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  static void Run(int32_t phase) {
    testkit::RunPass(kTournamentEntryPopup, phase);
  }
  // The click word is held for exactly one update pass. No button handler runs here to clear it,
  // so leaving it set would make the next update count as another click.
  static void Click() {
    Word(kConfirm, kBtnClicked) = 1;
    Run(kPhaseUpdate);
    Word(kConfirm, kBtnClicked) = 0;
  }
  static TournamentEntryPollState& Poller() {
    return *PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  }
  static int32_t RequestedPopup() { return Word(kPopupContainerStateId, kHostRequestedPanel); }
  std::vector<HandlerDecl> decls_;
};

TEST_F(EntryPopup, TheStageIsTheSelectedChannelsRunningStage) {
  tvTours.channels.assign(2, TournamentChannelRecord{});
  tvTour_AllocScheduleRecords();
  tvTour_ScheduleRecord(1)->stageId = 7;
  Run(kPhaseEnter);
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntryStage), 7);
  // The channel index counts from zero, so with two channels 2 is the first index past the end.
  // The 7 left by the previous pass must be replaced by 0, not kept.
  Word(kTournamentBannerId, kContextSelectedChannel) = 2;  // no such channel: no stage
  Run(kPhaseEnter);
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntryStage), 0);
}

TEST_F(EntryPopup, ANonFinitePromotionShowsNoPlacesGoingOn) {
  // Text 1097 is the only one filled in, so the table needs 1098 entries.
  std::vector<const char*> texts(1098, nullptr);
  texts[1097] = "%i games, %i go on";
  // The table put in place points into a local vector, so the old one must be back before the test
  // returns. The check on the text is an EXPECT, which lets the restore run even when it fails.
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  tvTours.stages.rows.resize(8);
  tvTours.stages.count = 8;
  tvTours.stages.rows[7].numberOfGames = 8;
  // Converting NaN to an integer is undefined in C++, so the number of places has to be settled
  // before any conversion. The 8 games are still shown.
  tvTours.stages.rows[7].promotionCoefficient = std::nanf("");
  tvTours.channels.assign(2, TournamentChannelRecord{});
  tvTour_AllocScheduleRecords();
  tvTour_ScheduleRecord(1)->stageId = 7;
  Run(kPhaseEnter);
  EXPECT_EQ(blockfix::Probes::Text(kGamesLine), "8 games, 0 go on");
  tvLocalizedTexts = saved;
}

TEST_F(EntryPopup, ShortFundsAskTheShortfallPopupAndSendNothing) {
  tvUser.gems = 2;
  tvUser.coins = 0;
  Click();
  EXPECT_EQ(RequestedPopup(), matchoptions::kCurrency);
  // 5 - 2 = 3 gems. The coins are short by 100 as well, but only the gems are reported.
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), 3);
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), 1);
  EXPECT_EQ(Poller().callId, 0);
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntrySent), 0);
}

TEST_F(EntryPopup, TheEntrySendsItsCallOnce) {
  tvUser.gems = 5;
  // The low 32 bits of this amount are all zero, so a coin count cut to 32 bits would read as 0
  // and the entry would be refused.
  tvUser.coins = kBig;
  Click();
  const int32_t id = Poller().callId;
  ASSERT_GT(id, 0);
  EXPECT_EQ(Poller().kind, 1);  // the selected channel's board comes with the reply
  EXPECT_EQ(Word(kTournamentEntryPopup, kEntrySent), 1);
  const std::string batch = tvBackend.server.OpenBatch;
  EXPECT_NE(batch.find("EnterTournament"), std::string::npos) << batch;
  EXPECT_NE(batch.find("\"Id\":2"), std::string::npos) << batch;
  // A second click while the call waits sends nothing more.
  Click();
  EXPECT_EQ(Poller().callId, id);
}

// A failed reply opens the message pop-up and leaves the player in the pop-up layer; an
// answered one closes the pop-up and asks for the confirmation screen. The channel's
// schedule forgets the stage it saw (word 5) when the call goes and again on success.
struct ReplyCase {
  int32_t status;
  const char* reply;
  // For popup and screen, -1 means the request word was left untouched, while a popup of 0 is a
  // request to close. A stageSeenAfter of 3 means the reply did not touch the schedule.
  int32_t popup, screen, stageSeenAfter;
};

TEST_F(EntryPopup, TheReplyOpensTheMessagePopupOrTheConfirmation) {
  tvUser.gems = 5;
  tvUser.coins = 100;
  const ReplyCase cases[] = {{500, "", kMatchMessagePopupId, -1, 3}, {-1, "", kMatchMessagePopupId, -1, 3},
                             {200, "{}", 0, kEntryConfirmScreen, 0}};
  tvTours.channels.assign(2, TournamentChannelRecord{});
  tvTour_AllocScheduleRecords();
  TournamentScheduleRecord& schedule = *tvTour_ScheduleRecord(1);  // the selected channel's
  for (const ReplyCase& c : cases) {
    // Both request words start at -1 so that a written 0 can be told from no request.
    Word(kScreenHostId, kHostRequestedPanel) = -1;
    Word(kPopupContainerStateId, kHostRequestedPanel) = -1;
    Run(kPhaseEnter);
    schedule.stageSeen = 3;
    Click();
    const int32_t id = Poller().callId;
    ASSERT_GT(id, 0) << c.status;
    EXPECT_EQ(schedule.stageSeen, 0) << c.status;
    // The click has just cleared this to 0. Setting it to 3 again shows whether the reply clears
    // it a second time.
    schedule.stageSeen = 3;
    Run(kPhaseUpdate);  // no answer yet
    EXPECT_EQ(RequestedPopup(), -1) << c.status;
    // The call id is also the index of its slot, so the answer is planted there directly.
    CallSlotEntry& slot = tvBackend.callSlots.slots[id];
    slot.status = c.status;
    if (c.reply[0]) {
      // The reply is copied with its terminator into an allocated block, 3 bytes for "{}", so the
      // slot never points at a literal. An empty reply leaves the slot's pointer alone.
      slot.reply = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(strlen(c.reply) + 1)));
      memcpy(slot.reply, c.reply, strlen(c.reply) + 1);
    }
    Run(kPhaseUpdate);
    EXPECT_EQ(RequestedPopup(), c.popup) << c.status;
    EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), c.screen) << c.status;
    EXPECT_EQ(Poller().callId, 0) << c.status;
    EXPECT_EQ(Word(kTournamentEntryPopup, kEntrySent), 0) << c.status;
    EXPECT_EQ(schedule.stageSeen, c.stageSeenAfter) << c.status;
    Run(kPhaseExit);
  }
}

TEST(TournamentEntry, TheConfirmationShowsTheEnteredTournamentElseTheChannelsFirst) {
  tvTour_Reset();
  tvTours.channels.assign(2, TournamentChannelRecord{});
  tvTours.channels[0].tournaments[0] = 7;
  tvTours.channels[0].slotCount = 1;
  tvTours.channels[1].tournaments[0] = 8;
  tvTours.channels[1].slotCount = 1;
  TournamentTypeSlot slots[2] = {{-1, 0, -1, -1, -1, -1}, {0, 1, 0, 0, -1, -1}};
  static TournamentEntry entry{};
  entry.tournamentId = 11;
  // tvUser is about to point at the local slots array, so the saved pointers and counts have to be
  // restored before the test ends.
  const auto savedTypes = tvUser.tournamentTypes;
  const auto savedEntries = tvUser.tournaments;
  const int32_t savedTypeCount = tvUser.tournamentTypeCount, savedCount = tvUser.tournamentCount;
  tvUser.tournamentTypes = slots;
  tvUser.tournamentTypeCount = 2;
  tvUser.tournaments = &entry;
  tvUser.tournamentCount = 1;
  EXPECT_EQ(EntryConfirmationTournament(0), 7);   // not entered: the channel's first
  EXPECT_EQ(EntryConfirmationTournament(1), 11);  // entered: the entry's tournament
  EXPECT_EQ(EntryConfirmationTournament(2), -1);  // no such channel
  EXPECT_EQ(EntryConfirmationTournament(-1), -1);
  // Only one entry exists, so index 5 must be caught by the count. The channel then falls back to
  // its own first tournament, 8.
  slots[1].entryIndex = 5;                        // a slot past the entries
  EXPECT_EQ(EntryConfirmationTournament(1), 8);
  tvUser.tournamentTypes = savedTypes;
  tvUser.tournaments = savedEntries;
  tvUser.tournamentTypeCount = savedTypeCount;
  tvUser.tournamentCount = savedCount;
  tvTour_Reset();
}

TEST(TournamentEntry, TheTourMessageIsAPendingPopupWithItsTour) {
  // The pending pop-up is global. Clearing it first proves the request came from the call below,
  // and clearing it afterwards keeps it from later tests.
  tvPopup_Request(0, 0);
  OpenTourMessagePopup(3);
  EXPECT_EQ(tvPendingPopup.stateId, kTourMessagePopupId);
  EXPECT_EQ(tvPendingPopup.argument, 3);
  tvPopup_Request(0, 0);
}
}  // namespace
