// The clan inbox in the menu rig: a kind-17 row counts down to the end of the running
// clan tournament, the one the entrance's nudge test finds in the schedule.
#include "screens/clan/inbox.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace ci = claninbox;
namespace cs = clanscreens;
constexpr int32_t kClanType = 3;

class ClanInboxRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    tvUserClan.inClan = 1;
    tvUserClan.ownRole = 4;
    // The short units and the countdown's text, so that a row reads as worked by hand.
    texts_.assign(3000, "");
    texts_[96] = "d", texts_[97] = "h", texts_[98] = "m", texts_[99] = "s", texts_[2594] = "Ends in %s";
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
    saved_ = tvLocalizedTexts;
    tvLocalizedTexts = {pointers_.data(), static_cast<int32_t>(pointers_.size())};
  }
  void TearDown() override {
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig_.Frames(3);
    tvLocalizedTexts = saved_;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvTour_Reset();
    tvClanTables_Reset();
    tvGameData.settings = {};
    ClearUserClanInfo();
  }
  // A clan tournament of one stage that began 10,000 s ago and ends 20,000 s after its start.
  void RunTournament() {
    const int32_t now = rig_.Now();
    tvTours.types.rows.resize(kClanType + 1);
    tvTours.types.count = kClanType + 1;
    tvStr_Assign(&tvTours.types.rows[kClanType].clanSeason, "1,2");
    tvTours.types.rows[kClanType].startTime = now - 10000;
    tvTours.tournaments.rows.resize(2);
    tvTours.tournaments.count = 2;
    tvTours.tournaments.rows[1].tournamentType = kClanType;
    tvTours.stages.rows.resize(2);
    tvTours.stages.count = 2;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1;
    ch.slotCount = 1;
    ch.stageCount = 1;
    ch.stages[0][0] = 1;
    ch.stages[0][2] = 20000;
    tvTours.channels = {ch};
    tvTour_AllocScheduleRecords();
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = kClanType + 1;
  }
  // Opens the inbox and answers its request with the messages.
  void Open(const std::string& reply) {
    rig_.SetWord(kPopupContainerStateId, kHostRequestedPanel, cs::kInbox);
    for (int32_t i = 0; i < 40 && !rig_.Active(cs::kInbox); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(cs::kInbox));
    ASSERT_GT(ClanInbox()->callId, 0);
    testkit::AnswerCall(ClanInbox()->callId, 200, reply);
    UpdateClanMessages();
    rig_.Frames(2);
  }
  screenrig::Rig rig_;
  TournamentTypeSlot slots_[kClanType + 1] = {};
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  decltype(tvLocalizedTexts) saved_{};
};

TEST_F(ClanInboxRig, AKind17RowCountsDownToTheRunningClanTournament) {
  RunTournament();
  Open(R"({"Messages":[{"id":"m17","ms":{"id":"","n":"","fbId":"","r":99},"c":{"id":""},"b":"","nr":0,"mt":17,)"
       R"("ea":0,"va":)" + std::to_string(rig_.Now() - 5) + R"(,"tUId":"","lId":""}]})");
  const int32_t* list = tvHandler_StateAtLeast(cs::kInboxList, ci::kListWords);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list[ci::kEntryCountWord], 1);
  EXPECT_EQ(list[ci::kTourTypeWord], kClanType);
  EXPECT_EQ(list[ci::kTourIndexWord], 0);  // the schedule's channel
  const int32_t body = ci::RowPart(ci::kFirstRow, ci::kRowBody);
  ASSERT_EQ(rig_.Word(ci::kFirstRow, ci::kRowItem), 0);
  // 10,000 s left: 2 h, 46 min and 40 s, three parts.
  EXPECT_EQ(rig_.Text(body), "Ends in 2h, 46m, 40s");
  rig_.AdvanceSeconds(61);
  rig_.Frames(2);
  EXPECT_EQ(rig_.Text(body), "Ends in 2h, 45m, 39s");
}

}  // namespace
