#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "scripts/tournament/tourrecords.h"

// The tournament run, with "debug.tournament_run = 1" in the host settings (never in the
// shipped ones; read on the first step): once the menus' screen host and pop-up layer run
// and the login's user data is read, it selects channel 0, opens the card on its standings
// tab (whatever screen the login chose, which the sample may lack), waits for the
// channel's board and lets the list settle; then it does nothing more, so that the run's
// last frame shows the standings. Called once a frame by the front end's stand-in script.
void TournamentRun_Step();

namespace tourrun {
// The run's steps, apart from the game so that they can be driven with what a frame shows.
enum Phase : int32_t { kUnread, kOff, kWaitMenus, kWaitTab, kWaitBoard, kSettle, kDone };
struct Seen {
  bool menus = false;         // the screen host and the pop-up layer run, no user call pending
  bool tab = false;           // the standings tab is active
  bool boardPending = false;  // a tournament board call waits
  int32_t boardRows = 0;      // rows of channel 0's cached board
};
enum class Action : int32_t { kNone, kOpenStandings, kBoardIn, kSettled, kGaveUpTab, kGaveUpBoard };
struct Run {
  Phase phase = kWaitMenus;
  int32_t frames = 0;
};
constexpr int32_t kMenusSettleFrames = 60, kListSettleFrames = 90, kGiveUpFrames = 1200;
// One frame: the phase moves on and the action says what the caller does or logs.
Action Advance(Run& run, const Seen& seen);

// The sample definition's standings objects (tools/guiwriter/tournamentscreens.cpp), laid
// out as the game's definition has them: row objects of kRowStride ids under kRowParent
// (the row, its body that the list moves, then the parts under the body) and one tie marker
// of kMarkerStride ids per row under kMarkerParent (moved node, button, look, text last).
namespace sample {
constexpr int32_t kRowParent = 17451, kFirstRow = 17452, kRowStride = 17, kRows = 8;
// A row's parts by their offset from the row (the standings row record's).
enum RowPart : int32_t {
  kBody = tourrecord::standings::kBodyPart, kButton = tourrecord::standings::kButtonPart,
  kBackground = tourrecord::standings::kBackgroundPart, kScore = tourrecord::standings::kWinningsPart,
  kRank = tourrecord::standings::kRankPart, kName = tourrecord::standings::kNamePart,
  kClanBadge = tourrecord::standings::kBadgePart, kClanName = tourrecord::standings::kClanNamePart,
  kMatches = tourrecord::standings::kMatchesPart, kPicture = tourrecord::standings::kPicturePart,
};
constexpr int32_t kMarkerParent = 17610, kFirstMarker = 17611, kMarkerStride = 6, kMarkerButton = 1;
constexpr int32_t kLastRowObject = kFirstRow + kRowStride * kRows - 1;
constexpr int32_t kLastMarkerObject = kFirstMarker + kMarkerStride * kRows - 1;
// The scrolled content: the standings pan view.
constexpr int32_t kContent = 17438;
// The card's root, above every object of the card.
constexpr int32_t kCardRoot = 17377;
}  // namespace sample
}  // namespace tourrun
