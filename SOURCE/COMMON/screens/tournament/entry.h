#pragma once
#include <cstdint>

// The tournament entry pop-up (1890), the tour friend-match offer (1888), the tournament
// notice (1892) and the entry confirmation screen (1339) with its panel (1338); the events
// hub's panel (1340) is a row of the same table.

constexpr int32_t kEntryConfirmScreen = 1339, kEntryConfirmPanel = 1338, kEventsHubPanel = 1340;
constexpr int32_t kTournamentEntryPopup = 1890, kTourFriendMatchPopup = 1888, kTournamentNoticePopup = 1892;

// Words of 1890: the tournament row (the opener writes it), the entry sent flag, the stage
// and tour rows.
enum TournamentEntryWord : int32_t {
  kEntryTournament = 10, kEntrySent = 11, kEntryStage = 12, kEntryTour = 13, kEntryWords = 14,
};

// The first currency short of its fee, gems before coins; missing 0 when both suffice.
struct EntryShortfall {
  int64_t missing;
  int32_t gems;  // 1 gems, 0 coins
};
EntryShortfall TournamentEntryShortfall(int64_t gems, int64_t coins, int32_t feeGems, int32_t feeCoins);

// Sends User/EnterTournament for a tournament row and hands the call to the entry
// poller (904) with the channel whose board the reply carries. False when nothing went.
bool SendTournamentEntry(int32_t tournamentId, int32_t channel);

// The tournament the confirmation screen presents for a channel: the entered one, else
// the channel's first tournament; -1 when the channel has none.
int32_t EntryConfirmationTournament(int32_t channel);
