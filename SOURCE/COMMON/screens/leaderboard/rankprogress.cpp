// The rank screens after a match: points won (1327), then the climb in the tournament
// stage (1329), among friends (1331) and in the league (1333), each passing on at once
// when it has nothing to show, the last to the after-match chooser's screen. A climb tells
// the players it passed through RichNotification/Send.
#include "screens/leaderboard/rankprogress.h"

#include "engine/log.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/clanbadge.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/richnotify.h"
#include "render/profilepic.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/standings.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/views.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace rankprogress {
namespace {
using stateblock::F;
using stateblock::SetF;

// Vertical layout in content units: row d has its top at 32 + 160 * d and its centre 80 lower,
// before any zone gap. Row 3, for example, is centred at 32 + 480 + 80 = 592.
constexpr float kRowHeight = 160.0f, kMargin = 32.0f;
// The target is the move's start plus its duration (0.5 + 0.75 = 1.25), so the clock comes to rest
// exactly where the move window ends. Change one of the three and the others must follow, or the
// move stops short of its end.
constexpr float kTargetSeconds = 1.25f, kMoveStartSeconds = 0.5f, kMoveSeconds = 0.75f, kHighlightSeconds = 0.5f;
constexpr int32_t kCurveOwnMove = 43, kCurveOwnScale = 63, kCurveOtherMove = 65, kCurveHighlight = 50, kCurvePoints = 67;
constexpr int32_t kSoundSwoosh = 100, kSoundReveal = 82;  // sound bank slots: "swoosh00", "reveal02"
constexpr int32_t kOverlayBars[] = {1715, 1716};
// A count, not a flag: screens add one on entry and take one off on exit, so overlapping screens
// can both hold it.
constexpr int32_t kOverlayCoveredWord = 31;
// Objects whose image colours are copied to a row's frame, the first for the user's own row, the
// second for the others.
constexpr int32_t kOwnRowPrototype = 138, kRowPrototype = 132;
// Shown slot k loads its profile picture into cell 12 + k, so the rows on screen don't share a
// cell.
constexpr int32_t kPictureCellFirst = 12;
constexpr int32_t kHomeScreen = 1118;
constexpr const char* kUnrankedIcon = "tex/cache/icons/division/unranked.png";

// ---- Rows of the three screens ----

// A row's record, preset by the reset (scripts/replays_divisions_clansearch): each
// board's words by the record's own names, -1 where its rows have no such part.
namespace sr = rdcrecord::standingsrow;
namespace rr = rdcrecord::resultrow;
// Says where a row block keeps the ids of its parts. The fields after words are word numbers
// within the block; Part reads a number of 0 or less as a missing part, and the code that fills
// rows then skips it, so one FillRow serves both layouts.
struct RowShape {
  int32_t first, stride, words;
  int32_t rank, name, clan, badge, score, count, frame, picture, button, second, hidden, boardImage;
};
// Used by both the friends and the league screen, which fill the same row objects. Whatever one of
// them changes on a row has to be set again by the other.
constexpr RowShape kLeagueRows = {sr::kFirst, sr::kStride, sr::kWords, sr::kPosition, sr::kName, sr::kSecondLine,
                                  sr::kBadge, sr::kScore, -1, sr::kOwnFrame, sr::kPicture, sr::kRowButton,
                                  sr::kSecondButton, sr::kHidden, sr::kBoardImage};
// Has the count column that the other layout lacks, but no second button, hidden part or board
// image.
constexpr RowShape kTournamentRows = {rr::kFirst, rr::kStride, rr::kWords, rr::kPosition, rr::kName, rr::kSecondLine,
                                      rr::kBadge, rr::kScore, rr::kCount, rr::kOwnFrame, rr::kPicture, rr::kRowButton,
                                      -1, -1, -1};
// ShowRows writes this word through one constant for both layouts, hence the assert that they
// agree on its position.
constexpr int32_t kRowShown = sr::kShown;
static_assert(rr::kShown == kRowShown, "both lists keep the shown entry in word 0");
// The part a record word names; 0 for none.
int32_t Part(const int32_t* row, int32_t word) { return word > 0 ? row[word] : 0; }

// One ranked player as the screens show it, whichever board it comes from.
struct Entry {
  // The string pointers lead into the leaderboard poller's own rows; nothing is copied. Entries
  // are therefore read again when needed (on entry and at the end of the move) and aren't kept in
  // the block between passes.
  const DynString* userId;
  const DynString* name;
  const DynString* facebookId;
  const DynString* clanName;
  ClanLook look;
  int32_t rank;
  int64_t score;
  // ReadCategory fills in -1, which isn't drawn because the league layout has no count word.
  // Tournament rows put their winnings here, cut to the low 32 bits.
  int32_t second;     // the tournament rows' count word; -1 none
  bool dashSecond;    // the count shows "-"
};

// Object 0 stands for a part the row lacks, so callers can pass Part's result unchecked.
void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}
// Ranks start at 1. A previous rank of 0, meaning the user had none before, comes out as "-".
void SetRankText(int32_t object, int32_t rank) {
  char text[24];
  if (rank >= 1) tvStr_Format(std::span<char>(text), "%i", rank);
  else tvStr_SafeCopy(std::span<char>(text), "-");
  SetText(object, text);
}
void Show(int32_t object, bool on) {
  if (object > 0) tvObj_Show(object, on ? 1.0f : 0.0f);
}
// The fallback is used in three cases: no name, an empty name, or a texture that could not be set
// by that name.
void Picture(int32_t object, const char* name, const char* fallback, float scale) {
  if (object <= 0) return;
  if (!name || !name[0] || !SetObjectTextureByName(object, name, nullptr, 1, scale))
    SetObjectTextureByName(object, fallback, nullptr, 1, scale);
}

// ---- The screens' shared record ----

// Block words of 1329, 1331 and 1333. Words 30 and 44 are the previous ranks that the
// match end writes (friends in 30, league and tournament in 44).
enum RankWord : int32_t {
  // The clock runs up from 0 and stops at the target. The three values after it are written on
  // entry and read back in each update.
  kClock = 10, kTarget = 11, kMoveStart = 12, kMoveDuration = 13,
  kMoveWindow = 14,  // TimeWindow, 9 words
  // Runs the other way from the main clock: set to 0.5 at the end of the move, it counts down to
  // 0.
  kHighlightClock = 23,
  kOwnIndex = 24, kCurrentRank = 25, kPreviousRank = 26, kUserRow = 27, kShown = 28, kMoveEnded = 29,
  kFriendsPrevious = 30,
  kHighlightWindow = 31,  // TimeWindow, 9 words
  // The window start is the data index shown in the first slot. Passed marks a showing that handed
  // over on entry, which makes the updates return before they touch the rest of the record.
  kRows = 40, kWindowStart = 41, kPassed = 42, kStageIndex = 43,
  kLeaguePrevious = 44,
  // This array and the two after it are indexed by shown slot and start six words apart (45, 51,
  // 57). More than six shown rows would overrun into the next array, so a larger kRankShownRows
  // needs these words moved.
  kShownIndex = 45,  // the data index of each shown row
  kStartY = 51,      // floats
  kEndY = 57,        // floats
  kRankWords = 64,
};

// Picks the data source in Read and the layout branch in RankEnter; the rest of the flow is common
// to the three boards.
enum class Board : uint8_t { kTournament, kFriends, kLeague };

// What sets one rank screen apart from another. The instances are constants with static storage
// because RankScreenState takes them as template arguments by reference.
struct ScreenSpec {
  int32_t id;
  Board board;
  int32_t root, rowParent, button, caption, previousWord;
  const RowShape* rows;
  int32_t next;  // 0: the after-match chooser's answer
};
// The three specs form the chain 1329, 1331, 1333 through their next field. The tournament and
// league screens both read the previous rank from word 44, but each in its own block.
constexpr ScreenSpec kTournamentScreen = {kTournamentRank, Board::kTournament, rdcrecord::kResultRoot, rr::kList,
                                          rdcrecord::kResultContinue, rdcrecord::kResultCaption,
                                          kLeaguePrevious, &kTournamentRows, kFriendsRank};
constexpr ScreenSpec kFriendsScreen = {kFriendsRank, Board::kFriends, rdcrecord::kStandingsRoot, sr::kList,
                                       rdcrecord::kStandingsContinue, rdcrecord::kStandingsCaption,
                                       kFriendsPrevious, &kLeagueRows, kLeagueRank};
constexpr ScreenSpec kLeagueScreen = {kLeagueRank, Board::kLeague, rdcrecord::kStandingsRoot, sr::kList,
                                      rdcrecord::kStandingsContinue, rdcrecord::kStandingsCaption,
                                      kLeaguePrevious, &kLeagueRows, 0};

// The board a screen reads: its rows as entries, the user's index and whether a request
// for it is on its way.
struct BoardView {
  // The defaults describe an empty board: with own at -1, Applies turns the screen down, so a
  // reader may return early without marking a failure.
  std::vector<Entry> entries;
  int32_t own = -1;
  bool inFlight = false;
  int32_t channel = -1, stageIndex = 0, boundary = 0;
  bool finalStage = false, entered = false;
};

// The row count is clamped to the list's capacity before rows are read, and an own row outside
// that count becomes -1. The in-flight flag is set before the early return, so it holds even when
// there are no rows.
void ReadCategory(BoardView& v, int32_t category) {
  const auto* s = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  v.inFlight = s && s->pendingCount > 0;
  const LeaderboardRow* rows = s ? ListRows<LeaderboardRow>(s->lists[category]) : nullptr;
  if (!rows) return;
  const int32_t n = std::clamp(s->rowCount[category], 0, ListCapacity<LeaderboardRow>(s->lists[category]));
  v.entries.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const LeaderboardRow& r = rows[i];
    v.entries.push_back({&r.userId, &r.name, &r.facebookId, &r.clanName, {0, r.bg, r.fg, r.fgc, r.bgc, r.st}, r.rank,
                         r.winnings, -1, false});
  }
  v.own = s->ownRow[category] >= 0 && s->ownRow[category] < n ? s->ownRow[category] : -1;
}

// The tournament board of the selected channel: the poller's own row gives the user's
// index, its Rank the current rank; the score is the user's stage's.
void ReadTournament(BoardView& v) {
  // The stage index is clamped because it picks an element of each row's stage array, while the
  // final-stage test uses the unclamped value from the schedule. A channel outside the poller's
  // range leaves own at -1, which makes the screen pass on.
  const int32_t channel = tvTour_SelectedChannel();
  v.channel = channel;
  const auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  v.inFlight = s && s->pendingCount > 0;
  v.entered = tvTour_Entry(channel) != nullptr;
  const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
  const TournamentChannelRecord* ch = tvTour_Channel(channel);
  v.stageIndex = sched ? std::clamp(sched->stageIndex, 0, kLeaderboardStageResults - 1) : 0;
  v.finalStage = ch && ch->stageCount >= 1 && sched && sched->stageIndex >= ch->stageCount - 1;
  const std::span<const TournamentLeaderboardRow> rows = TournamentBoardRows(channel);
  const int32_t n = static_cast<int32_t>(rows.size());
  for (const TournamentLeaderboardRow& r : rows) {
    // A score below 1 marks the entry so that its count column shows a dash instead of the
    // winnings.
    const int32_t score = r.stages[v.stageIndex].score;
    v.entries.push_back({&r.userId, &r.name, &r.facebookId, &r.clanName, {0, r.bg, r.fg, r.fgc, r.bgc, r.st}, r.rank,
                         score, static_cast<int32_t>(static_cast<uint32_t>(r.winnings)), score < 1});
  }
  if (s && channel >= 0 && channel < kTournamentLeaderboardKinds) {
    v.own = s->ownRow[channel] >= 0 && s->ownRow[channel] < n ? s->ownRow[channel] : -1;
    // Number of rows above the qualifying line. Clamped to the rows present, so n - boundary can't
    // go negative when the zone heights are worked out.
    v.boundary = std::clamp(s->boundaryCount[channel], 0, n);
  }
}

// Friends are category 1 of the leaderboard poller and the league is category 0; the tournament
// has a poller of its own.
BoardView Read(Board board) {
  BoardView v;
  if (board == Board::kTournament) ReadTournament(v);
  else ReadCategory(v, board == Board::kFriends ? 1 : 0);
  return v;
}

int32_t Count(const BoardView& v) { return static_cast<int32_t>(v.entries.size()); }

// The first row with this Rank (from the last row up when asked); -1 when no row has it.
int32_t FindRank(const BoardView& v, int32_t rank, bool fromLast) {
  // Direction matters when several rows share a rank: the normal search gives the first of them,
  // the reversed one the last.
  const int32_t n = Count(v);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = fromLast ? n - 1 - k : k;
    if (v.entries[static_cast<size_t>(i)].rank == rank) return i;
  }
  return -1;
}

// ---- Notifications ----

void SendRanking(const BoardView& v, int32_t rank, int32_t text, bool fromLast = false) {
  const int32_t i = FindRank(v, rank, fromLast);
  if (i < 0) return;  // a rank outside the rows finds no one to tell
  SendRichNotification(RankingNoticeBody(tvStr_Text(v.entries[static_cast<size_t>(i)].userId), text));
}

// A zone notice goes out when the climb crosses its boundary, to the player now just below it.
// With a boundary of 10 and a climb from 12 to 9, 9 <= 10 < 12 holds and the row ranked 11 is
// told. A user without a previous rank (prev 0) triggers none of these notices.
void NotifyLeague(const BoardView& v, const league::Zones& z, int32_t c, int32_t prev) {
  constexpr int32_t kBodies[3] = {956, 957, 958};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t b = z.boundary[k];
    if (c <= b && b < prev) SendRanking(v, b + 1, kBodies[k], k == 2);
  }
  // The tests are independent, so one climb can send all three. From 5 to 1 the former first,
  // second and third now hold ranks 2, 3 and 4 and are each told; from 3 to 2 just the player now
  // ranked 3 is.
  if (c == 1 && prev >= 2) SendRanking(v, 2, 959);
  if (c <= 2 && prev >= 3) SendRanking(v, 3, 960);
  if (c <= 3 && prev >= 4) SendRanking(v, 4, 961);
}

// Every row with c < Rank <= prev, from the last row up.
template <class Body>
void NotifyPassed(const BoardView& v, int32_t c, int32_t prev, Body body) {
  // A climb from 7 to 4 reaches the rows now ranked 5, 6 and 7. The strict lower bound leaves out
  // the user and anyone tied at the new rank, and with prev 0 no row matches.
  for (int32_t i = Count(v) - 1; i >= 0; --i) {
    const Entry& e = v.entries[static_cast<size_t>(i)];
    if (c < e.rank && e.rank <= prev) SendRichNotification(body(tvStr_Text(e.userId)));
  }
}

// In stages 0 and 1 what counts is the qualifying line, so one player at most is told: the one now
// ranked just below it. In stage 2 every overtaken player is told, and later stages send nothing.
void NotifyTournament(const BoardView& v, int32_t c, int32_t prev) {
  if (v.stageIndex <= 1) {
    const int32_t b = v.boundary;
    if (c <= b && b < prev) {
      const int32_t i = FindRank(v, b + 1, false);
      if (i >= 0)
        SendRichNotification(TournamentNoticeBody(tvStr_Text(v.entries[static_cast<size_t>(i)].userId),
                                                  v.stageIndex == 0 ? 1061 : 1066, false));
    }
  } else if (v.stageIndex == 2) {
    NotifyPassed(v, c, prev, [](const char* id) { return TournamentNoticeBody(id, 1072, true); });
  }
}

void NotifyFriends(const BoardView& v, int32_t c, int32_t prev) {
  const char* name = tvStr_Text(&tvUser.name);
  NotifyPassed(v, c, prev, [name](const char* id) { return FriendsNoticeBody(id, name); });
}

// ---- Passing on ----

int32_t NextScreen(const ScreenSpec& s) {
  if (s.next > 0) return s.next;
  return AfterMatchScreen();
}

// ---- Zones ----

void PlaceLeagueZones(const league::Zones& z, int32_t n) {
  constexpr league::ZoneObjects kObjects{{22238, 22242, 22246}, {22233, 22234, 22235, 22236}};
  league::PlaceZones(kObjects, z, kMargin, nullptr);
  Show(22232, n >= 1);
  Show(22237, n >= 1);
}

// The tournament's one boundary: the qualifying places above it with their banner, the
// rows below it on their own background; no gap in the channel's final stage.
float PlaceTournamentZones(const BoardView& v) {
  // With 4 qualifying rows outside the final stage, the rows end at 32 + 640 = 672, the gap runs
  // to 832 and the banner sits at its middle, 752. Both backgrounds reach 16 past their rows: the
  // upper starts at 16 with height 672, the lower at 816. The returned gap must go to WindowPlaces
  // so that the rows leave the same space.
  const int32_t n = Count(v);
  const float gap = v.finalStage ? 0.0f : kRowHeight;
  const float line = kMargin + gap / 2 + kRowHeight * static_cast<float>(v.boundary);
  tvObj_SetPosY(22448, line);
  Show(22448, gap > 0);
  tvPlace_SetY(22445, kMargin - 16.0f);
  tvPlace_SetHeight(22445, 32.0f + kRowHeight * static_cast<float>(v.boundary));
  Show(22445, gap > 0 && v.boundary > 0);
  tvPlace_SetY(22446, line + gap / 2 - 16.0f);
  tvPlace_SetHeight(22446, kMargin + kRowHeight * static_cast<float>(n - v.boundary));
  Show(22446, n > v.boundary);
  Show(22444, n >= 1);
  Show(22447, n >= 1);
  return gap;
}

// The list's content moves so that the user's row is centred, never past either end.
void CentreContent(int32_t content, int32_t view, float ownY, float contentHeight) {
  // With 1000 visible of 2000 and the row at 1200, the content goes to 500 - 1200 = -700, inside
  // -1000 to 0. A row at 300 would give 200 and is held at 0. Content shorter than the view makes
  // the lower limit 0, so it doesn't move. Without a view, the height of a full set of shown rows
  // stands in.
  if (content <= 0) return;
  float visible = view > 0 ? tvPlace_Height(view) : 0.0f;
  if (!(visible > 0)) visible = 2 * kMargin + kRowHeight * kRankShownRows;
  const float lowest = -std::max(0.0f, contentHeight - visible);
  const float y = std::clamp(visible / 2 - ownY, lowest, 0.0f);
  tvObj_SetPosY(content, std::isfinite(y) ? y : 0.0f);
}

// ---- Rows ----

int32_t RowObject(const ScreenSpec& s, int32_t slot) {
  int32_t child = tvObj_GetFirstChild(s.rowParent);
  for (int32_t k = 0; k < slot && child > 0; ++k) child = tvObj_GetNextSibling(child);
  return child;
}

int32_t* RowBlock(const ScreenSpec& s, int32_t row) {
  return row > 0 ? tvHandler_StateAtLeast(row, static_cast<uint32_t>(s.rows->words)) : nullptr;
}

// Writes everything on a row except its rank, which depends on whether the move has ended. Row
// objects are reused between showings, so both outcomes of each choice are written, such as the
// name offset with and without a clan or the frame colours for own and other.
void FillRow(const ScreenSpec& s, const int32_t* row, int32_t slot, const Entry& e, bool own) {
  const RowShape& r = *s.rows;
  char text[256];
  tvStr_SafeCopy(std::span<char>(text), tvStr_Text(e.name));
  const int32_t name = Part(row, r.name);
  SetText(name, text);
  const bool clan = tvStr_Length(e.clanName) > 0;
  if (name > 0) tvPlace_StoreField(name, kTextOffsetYField, clan ? -40.0f : 0.0f);
  tvStr_SafeCopy(std::span<char>(text), tvStr_Text(e.clanName));
  SetText(Part(row, r.clan), text);
  if (const int32_t badge = Part(row, r.badge); badge > 0) ShowClanBadge(badge, &e.look, 0.25f, 0);
  // Another player's id from the board: only a user id is fetched, never an address.
  if (const int32_t picture = Part(row, r.picture); picture > 0)
    LoadPlayerProfilePicture(kPictureCellFirst + slot, tvStr_Text(e.facebookId), picture);
  if (const int32_t score = Part(row, r.score); score > 0) SetObjectTextAbbrevNumber(score, e.score, 2);
  if (const int32_t count = Part(row, r.count); count > 0) {
    if (e.dashSecond) {
      SetText(count, "-");
    } else {
      tvStr_Format(std::span<char>(text), "%i", e.second);
      SetText(count, text);
    }
  }
  // The rows show; they take no taps.
  if (const int32_t button = Part(row, r.button); button > 0)
    if (int32_t* b = tvButton_Words(button)) b[kBtnDisabled] = 1;
  Show(Part(row, r.hidden), false);
  Show(Part(row, r.second), false);  // the prize button
  // The friends and league screens share these rows, so the board's image is chosen at each fill.
  if (const int32_t image = Part(row, r.boardImage); image > 0)
    tvObj_SetImage(image, tvObj_GetImage(s.board == Board::kFriends ? 82 : 80));
  if (const int32_t frame = Part(row, r.frame); frame > 0)
    tvObj_CopyImageColours(frame, own ? kOwnRowPrototype : kRowPrototype);
}

// The y of each shown row at the end of the move (its data index's place with the gaps it
// has reached) and at its start (overtaken players one place higher, the user below them).
void WindowPlaces(int32_t* w, const BoardView& v, const league::Zones* zones, float tournamentGap) {
  const int32_t c = w[kCurrentRank], prev = w[kPreviousRank], shown = w[kShown], start = w[kWindowStart];
  int32_t order[kRankShownRows];  // the row that starts at each place
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t d = start + k;
    float y = kMargin + kRowHeight * static_cast<float>(d) + kRowHeight / 2;
    // Without zones the tournament's single gap applies from the boundary row down.
    if (zones) y += league::GapsAtOrBefore(*zones, d);
    else if (d >= v.boundary) y += tournamentGap;
    SetF(w, kEndY + k, y);
    order[k] = k;
  }
  // Top-down, an overtaken row moves one place up past the rows above it that it passed,
  // so the user's row ends up below the players it passed.
  for (int32_t k = 1; k < shown; ++k) {
    const int32_t r = v.entries[static_cast<size_t>(start + k)].rank;
    if (r > c && (prev == 0 || r <= prev)) std::swap(order[k], order[k - 1]);
  }
  // Starting places reuse the end positions of the slots, so the zone gaps are already in them.
  for (int32_t k = 0; k < shown; ++k) SetF(w, kStartY + order[k], F(w, kEndY + k));
}

// Rank texts before the move: the user's previous rank, overtaken players one better.
int32_t RankBefore(const int32_t* w, const Entry& e, bool own) {
  if (own) return w[kPreviousRank];
  const int32_t c = w[kCurrentRank], prev = w[kPreviousRank];
  return e.rank > c && (prev == 0 || e.rank <= prev) ? e.rank - 1 : e.rank;
}

// Needs the start positions from WindowPlaces. Slots past the shown count get -1 as their entry
// and are hidden, so rows from an earlier showing don't linger. The position and scale go on the
// row's first child, the same object that RankUpdate animates.
void ShowRows(const ScreenSpec& s, int32_t* w, const BoardView& v) {
  w[kUserRow] = 0;
  for (int32_t k = 0; k < kRankShownRows; ++k) {
    const int32_t row = RowObject(s, k);
    int32_t* b = RowBlock(s, row);
    if (!b) continue;
    if (k >= w[kShown]) {
      b[kRowShown] = -1;
      tvObj_Show(row, 0.0f);
      continue;
    }
    const int32_t d = w[kWindowStart] + k;
    const Entry& e = v.entries[static_cast<size_t>(d)];
    const bool own = d == w[kOwnIndex];
    w[kShownIndex + k] = d;
    b[kRowShown] = d;
    FillRow(s, b, k, e, own);
    SetRankText(Part(b, s.rows->rank), RankBefore(w, e, own));
    if (own) w[kUserRow] = row;
    const int32_t body = tvObj_GetFirstChild(row);
    tvObj_SetPosY(body, F(w, kStartY + k));
    tvObj_SetScale(body, 1.0f, 1.0f, 1.0f);
    tvObj_Show(row, 1.0f);
  }
}

// ---- The rank screens ----

void RaiseOverlay(int32_t delta) {
  for (int32_t bar : kOverlayBars) stateblock::AddWord(bar, kOverlayCoveredWord, delta);
}

// The rules of a screen's showing: false passes on.
bool Applies(const ScreenSpec& s, const BoardView& v, int32_t c, int32_t prev) {
  const int32_t n = Count(v);
  const bool improved = c > 0 && (prev == 0 || prev > c);
  if (v.inFlight || tvUser.stats.totalGames <= 1 || !improved || v.own < 0) return false;
  if (s.board == Board::kTournament) return v.entered && n > 1;
  if (s.board == Board::kLeague) return n > 1;
  return std::min(kRankShownRows, n - std::max(0, v.own - 2)) >= 2;
}

// Without a league record or a matching division the name is blank and the unranked icon is used.
void LeagueHeader(const LeagueRow* record) {
  stateblock::Text(rdcrecord::kStandingsCaption, 920);
  stateblock::Text(22241, 906);
  stateblock::Text(22245, 907);
  stateblock::Text(22249, 908);
  const DivisionRow* d = record ? league::FindDivision(record->divisionId) : nullptr;
  SetText(22386, d ? tvGameText(d->name) : "");
  Picture(22382, d ? tvStr_Text(&d->icon) : nullptr, kUnrankedIcon, 1.0f);
  // Shown explicitly because the friends screen hides this object, and both screens use it.
  tvObj_Show(22382, 1.0f);
}

// The schedule, stage, tournament, tour and type are looked up one from another, and a missing
// link leaves out the parts that depend on it.
void TournamentHeader(const BoardView& v) {
  const int32_t channel = v.channel;
  const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
  const int32_t stageId = sched ? sched->stageId : 0;
  ShowTournamentStageTimer(rdcrecord::countdown::kResult, stageId, 1, channel);
  stateblock::Text(rdcrecord::kResultCaption, 920);
  stateblock::Text(22451, 1159);
  const TournamentStageRow* stage = tvTours.stages.Get(stageId);
  char line[256];
  const float global = stateblock::Global(204);
  // The setting is a float; a value that isn't finite becomes 0 first, since converting it to an
  // integer would be undefined.
  tvStr_Format(std::span<char>(line), tvGameText(1707), tvTour_PromotionPlaces(stage),
               std::isfinite(global) ? static_cast<int32_t>(global) : 0);
  SetText(22452, line);
  ShowStageBadgeLook(22570, v.stageIndex);
  if (stage) stateblock::Text(22572, stage->textId);
  const TournamentRow* t = sched ? tvTours.tournaments.Get(sched->tournamentId) : nullptr;
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
  if (tour) Picture(22567, tvStr_Text(&tour->icon), nullptr, 1.0f);
  if (type) SetObjectTextureByName(22568, tvStr_Text(&type->bannerPath), nullptr, 1, 1.0f);
}

// The overlay count and the root are raised before the check, because the exit phase lowers them
// even for a screen that passes on at once.
void RankEnter(const ScreenSpec& s, int32_t* w) {
  RaiseOverlay(1);
  tvObj_Show(s.root, 1.0f);
  w[kPassed] = 0;
  const BoardView v = Read(s.board);
  const int32_t c = v.own >= 0 ? v.entries[static_cast<size_t>(v.own)].rank : 0;
  // Negative values count as no previous rank.
  const int32_t prev = std::max(0, w[s.previousWord]);
  if (!Applies(s, v, c, prev)) {
    w[kPassed] = 1;
    tvState_RequestSwitch(0, NextScreen(s));
    return;
  }
  const int32_t n = Count(v);
  w[kRows] = n;
  w[kOwnIndex] = v.own;
  w[kCurrentRank] = c;
  w[kPreviousRank] = prev;
  w[kStageIndex] = v.stageIndex;
  // The window opens two rows above the user where it can: index 7 of 20 rows starts at 5, index 1
  // starts at 0. Near the end of the list fewer rows than the maximum are shown.
  w[kWindowStart] = std::max(0, v.own - 2);
  w[kShown] = std::min(kRankShownRows, n - w[kWindowStart]);
  w[kMoveEnded] = 0;
  SetF(w, kClock, 0.0f);
  SetF(w, kTarget, kTargetSeconds);
  SetF(w, kMoveStart, kMoveStartSeconds);
  SetF(w, kMoveDuration, kMoveSeconds);
  SetF(w, kHighlightClock, 0.0f);
  // The move window is forced from the start; the highlight window stays unforced until MoveEnded
  // forces it.
  stateblock::Window(w, kMoveWindow)->force = 1;
  stateblock::Window(w, kHighlightWindow)->force = 0;

  // Centre of the user's row before gaps; the league and tournament branches add the gaps that lie
  // above it, or centring would miss by that much.
  float ownY = kMargin + kRowHeight * static_cast<float>(v.own) + kRowHeight / 2, content = 0;
  const float rowsHeight = 2 * kMargin + kRowHeight * static_cast<float>(n);
  if (s.board == Board::kLeague) {
    const LeagueRow* record = league::CurrentLeague();
    const league::Zones z = league::ComputeZones(record ? record->divisionId : 0, n);
    LeagueHeader(record);
    PlaceLeagueZones(z, n);
    WindowPlaces(w, v, &z, 0);
    ownY += league::GapsAtOrBefore(z, v.own);
    content = rowsHeight + z.gap[0] + z.gap[1] + z.gap[2];
    CentreContent(22231, 22230, ownY, content);
    NotifyLeague(v, z, c, prev);
  } else if (s.board == Board::kTournament) {
    TournamentHeader(v);
    const float gap = PlaceTournamentZones(v);
    WindowPlaces(w, v, nullptr, gap);
    if (v.own >= v.boundary) ownY += gap;
    // No view object is given here, so CentreContent uses its own default for the visible height.
    CentreContent(tvObj_GetParent(s.rowParent), 0, ownY, rowsHeight + gap);
    NotifyTournament(v, c, prev);
  } else {
    // The friends list has no zones, season or division, but it uses the league screen's objects,
    // so those parts are hidden here and the content goes back to the top.
    for (int32_t id : {22232, 22237, rdcrecord::countdown::kStandings, 22382}) tvObj_Show(id, 0.0f);
    stateblock::Text(22386, 919);
    stateblock::Text(rdcrecord::kStandingsCaption, 920);
    for (int32_t id : {22233, 22234, 22235, 22236, 22238, 22242, 22246}) tvObj_Show(id, 0.0f);
    // With the boundary left at 0 every row would count as past the gap; setting it to n in a copy
    // puts none there.
    BoardView none = v;
    none.boundary = n;  // no gaps
    WindowPlaces(w, none, nullptr, 0);
    tvObj_SetPosY(22231, 0.0f);
    NotifyFriends(v, c, prev);
  }
  // Comes after the branches, which work out the start positions it places the rows at.
  ShowRows(s, w, v);
  // The two sounds are given the start and the end of the move, 0.5 and 1.25 seconds.
  tvSound_PlayEx(SoundBank_Get(kSoundSwoosh), 0, kMoveStartSeconds, 1.0f, 1.0f);
  tvSound_PlayEx(SoundBank_Get(kSoundReveal), 0, kMoveStartSeconds + kMoveSeconds, 1.0f, 1.5f);
}

// Moves towards the target without passing it: 1.2 plus 0.1 towards 1.25 gives 1.25. A step that
// is zero, negative or not a number changes nothing.
float Step(float value, float target, float by) {
  if (!(by > 0)) return value;
  return value < target ? std::min(value + by, target) : std::max(value - by, target);
}

// The end of the move: every row shows its Rank, the highlight starts.
void MoveEnded(const ScreenSpec& s, int32_t* w) {
  w[kMoveEnded] = 1;
  // The board is read again and may have changed since entry, so each stored index is checked
  // against the new count; a row whose index no longer exists keeps its earlier text.
  const BoardView v = Read(s.board);
  for (int32_t k = 0; k < w[kShown]; ++k) {
    int32_t* b = RowBlock(s, RowObject(s, k));
    const int32_t d = w[kShownIndex + k];
    if (b && d >= 0 && d < Count(v)) SetRankText(Part(b, s.rows->rank), v.entries[static_cast<size_t>(d)].rank);
  }
  SetF(w, kHighlightClock, kHighlightSeconds);
  stateblock::Window(w, kHighlightWindow)->force = 1;
  stateblock::Text(s.caption, 910);
}

void RankUpdate(const ScreenSpec& s, int32_t* w) {
  if (w[kPassed]) return;
  if (s.board == Board::kTournament) {
    const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(tvTour_SelectedChannel());
    ShowTournamentStageTimer(rdcrecord::countdown::kResult, sched ? sched->stageId : 0, 0, tvTour_SelectedChannel());
  } else if (s.board == Board::kLeague) {
    standings::ShowSeasonCountdown(rdcrecord::countdown::kStandings);
  }
  const float clock = F(w, kClock), target = F(w, kTarget);
  // The first tap during the move jumps the clock to its end, a later one leaves the screen. The
  // window below is updated after this, so the jump shows in the same pass.
  if (stateblock::Clicked(s.button)) {
    if (clock < target) SetF(w, kClock, target);
    else stateblock::RequestScreen(NextScreen(s));
  }
  TimeWindow* move = stateblock::Window(w, kMoveWindow);
  tvTween_UpdateWindow(move, F(w, kClock), F(w, kMoveStart), F(w, kMoveDuration));
  if (move->changed) {
    const float p = std::clamp(move->progress, 0.0f, 1.0f);
    for (int32_t k = 0; k < w[kShown]; ++k) {
      const int32_t row = RowObject(s, k);
      const int32_t body = tvObj_GetFirstChild(row);
      // The user's row moves on its own curve and also changes scale by up to a quarter of that
      // curve's value; the others just slide.
      const bool own = row == w[kUserRow];
      const float t = tvObj_EvalAnim(own ? kCurveOwnMove : kCurveOtherMove, p);
      const float from = F(w, kStartY + k), to = F(w, kEndY + k);
      tvObj_SetPosY(body, from + (to - from) * t);
      const float scale = own ? 1.0f + 0.25f * tvObj_EvalAnim(kCurveOwnScale, p) : 1.0f;
      tvObj_SetScale(body, scale, scale, 1.0f);
    }
    // The flag keeps the end from running again if the window reports a change later. MoveEnded
    // sets up the highlight before its window is updated below, so the highlight starts in this
    // same pass.
    if (p >= 1.0f && !w[kMoveEnded]) MoveEnded(s, w);
  }
  TimeWindow* highlight = stateblock::Window(w, kHighlightWindow);
  tvTween_UpdateWindow(highlight, F(w, kHighlightClock), 0.0f, kHighlightSeconds);
  if (highlight->changed && w[kUserRow] > 0) {
    // The highlight clock runs down, so p goes from 1 to 0: the added colour starts at 0.75 and
    // fades out, while the scale curve is read at 1 - p and so plays forwards.
    const float p = std::clamp(highlight->progress, 0.0f, 1.0f);
    const int32_t body = tvObj_GetFirstChild(w[kUserRow]);
    const int32_t face = tvObj_GetFirstChild(body);
    tvObj_SetLayerA(face, 1, 0.75f * p);
    tvObj_SetLayerB(face, 1, 0.75f * p);
    tvObj_SetLayerC(face, 1, 0.75f * p);
    tvObj_SetLayerD(face, 1, 0.0f);
    const float scale = 1.0f + 0.125f * tvObj_EvalAnim(kCurveHighlight, 1.0f - p);
    tvObj_SetScale(body, scale, scale, 1.0f);
  }
  const float dt = tvTween_ElapsedTime();
  // Both clocks advance after drawing, so the first update shows the rows at their starting
  // places.
  SetF(w, kHighlightClock, Step(F(w, kHighlightClock), 0.0f, dt));
  SetF(w, kClock, Step(F(w, kClock), F(w, kTarget), dt));
}

// One handler function is generated for each spec, as a declaration holds a plain function and the
// spec has no other way in. The create phase returns before the block is used, and exit undoes
// what RankEnter raised.
template <const ScreenSpec& S>
void RankScreenState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRankWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) RankEnter(S, w);
  if (HandlerPhase == kPhaseUpdate) RankUpdate(S, w);
  if (HandlerPhase == kPhaseExit) {
    RaiseOverlay(-1);
    tvObj_Show(S.root, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- The points screen (1327) ----

enum PointsWord : int32_t {
  // The words named by outside constants are filled in by other code before the screen opens: the
  // points won, which of the two totals they go to, the totals and the redraw request.
  kPointsToAdd = kRankPointsToAddWord, kPointsTotalIndex = kRankPointsTotalIndexWord,
  kPointsTotals = kRankPointsTotalsWord,  // two totals
  kPointsClock = 14, kPointsWindow = 15,  // TimeWindow, 9 words
  kPointsCounted = 24, kPointsRedraw = kRankPointsRedrawWord, kPointsPassed = 26, kPointsWords = 32,
};
constexpr float kCountStart = 0.5f, kCountSeconds = 0.5f;

void ShowTotals(const int32_t* w) {
  char text[32];
  tvStr_Format(std::span<char>(text), "%i", w[kPointsTotals]);
  SetText(22418, text);
  tvStr_Format(std::span<char>(text), "%i", w[kPointsTotals + 1]);
  SetText(22421, text);
}

// The setting holds a ball's id as a float. If it isn't finite or names no ball, the object keeps
// the image it has.
void BallIcon(int32_t object, int32_t setting) {
  const float id = tvSetting(setting);
  const BallRow* ball = std::isfinite(id) ? tvGameData.balls.Get(static_cast<int32_t>(id)) : nullptr;
  if (ball) Picture(object, tvStr_Text(&ball->icon), "tex/cache/icons/balls/amateur.tga", 1.0f);
}

void PointsEnter(int32_t* w) {
  // Cleared first: PointsUpdate calls this again while the word is set, and would otherwise
  // restart the count in every pass.
  w[kPointsRedraw] = 0;
  const int32_t channel = tvTour_SelectedChannel();
  const auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  const TournamentEntry* entry = tvTour_Entry(channel);
  // Passes straight on to the tournament rank screen when the board is still on its way, the user
  // has no entry in the channel or no more than one game, or there are no points to add.
  if ((s && s->pendingCount > 0) || !entry || tvUser.stats.totalGames <= 1 || w[kPointsToAdd] <= 0) {
    w[kPointsPassed] = 1;
    tvState_RequestSwitch(0, kTournamentRank);
    return;
  }
  w[kPointsPassed] = 0;
  stateblock::Text(rdcrecord::kPointsCaption, 910);
  const TournamentRow* t = tvTours.tournaments.Get(entry->tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  // The icon is hidden when there is no tour or its texture can't be set, so an earlier tour's
  // icon doesn't stay.
  const bool icon = tour && SetObjectTextureByName(22410, tvStr_Text(&tour->icon), nullptr, 1, 1.0f);
  Show(22410, icon);
  const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
  if (type) SetObjectTextureByName(22411, tvStr_Text(&type->bannerPath), nullptr, 1, 1.0f);
  stateblock::Text(22415, 2826);
  ShowTotals(w);
  BallIcon(22423, 76);
  BallIcon(22425, 77);
  w[kPointsCounted] = 0;
  SetF(w, kPointsClock, 0.0f);
  stateblock::Window(w, kPointsWindow)->force = 1;
}

// A redraw can end in passing on, so the passed flag is tested after it.
void PointsUpdate(int32_t* w) {
  if (w[kPointsRedraw]) PointsEnter(w);
  if (w[kPointsPassed]) return;
  TimeWindow* count = stateblock::Window(w, kPointsWindow);
  tvTween_UpdateWindow(count, F(w, kPointsClock), kCountStart, kCountSeconds);
  if (count->changed) {
    // The old total stays on screen for the first half second, then the points go in once: 120
    // with 15 won becomes 135. The sum is made in 64 bits and clamped, so a huge total stops at
    // the limit instead of wrapping. Zeroing the points won keeps a later entry from adding them
    // twice.
    if (!w[kPointsCounted] && F(w, kPointsClock) >= kCountStart) {
      w[kPointsCounted] = 1;
      const int32_t index = std::clamp(w[kPointsTotalIndex], 0, 1);
      const int64_t sum = int64_t{w[kPointsTotals + index]} + w[kPointsToAdd];
      w[kPointsTotals + index] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
      w[kPointsToAdd] = 0;
      ShowTotals(w);
    }
    const float p = std::clamp(count->progress, 0.0f, 1.0f);
    // The added colour fades from full to none while the scale goes from 2 to 1 along the curve: 2
    // - 0.5 = 1.5 at a curve value of one half.
    tvObj_SetLayerA(22417, 0, 1.0f - p);
    tvObj_SetLayerB(22417, 0, 1.0f - p);
    tvObj_SetLayerC(22417, 0, 1.0f - p);
    const float curve = tvObj_EvalAnim(kCurvePoints, p);
    const float scale = 2.0f + (1.0f - 2.0f) * curve;
    tvObj_SetScale(22416, scale, scale, 1.0f);
  }
  SetF(w, kPointsClock, F(w, kPointsClock) + tvTween_ElapsedTime());
  if (stateblock::Clicked(rdcrecord::kPointsContinue)) stateblock::RequestScreen(kTournamentRank);
}

void PointsScreenState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPointsWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // Raised before PointsEnter, which may pass on at once, since the exit phase lowers the count
    // in that case too.
    RaiseOverlay(1);
    tvObj_Show(rdcrecord::kPointsRoot, 1.0f);
    PointsEnter(w);
  }
  if (HandlerPhase == kPhaseUpdate) PointsUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    RaiseOverlay(-1);
    tvObj_Show(rdcrecord::kPointsRoot, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- Panels ----

constexpr PanelRow RankPanel(int32_t id, int32_t root, int32_t input) {
  // The input argument is the screen's root, whose button block word the panel uses for its hidden
  // or covered state.
  return {id, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {root}, 0, 0, 0, PanelDim::kNone, 0,
          {{input, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords};
}
// The friends and league panels drive the same root object, as those two screens share one layout.
constexpr PanelRow kRankPanels[] = {
    RankPanel(kPointsPanel, 22403, rdcrecord::kPointsRoot),
    RankPanel(kTournamentRankPanel, 22436, rdcrecord::kResultRoot),
    RankPanel(kFriendsRankPanel, 22224, rdcrecord::kStandingsRoot),
    RankPanel(kLeagueRankPanel, 22224, rdcrecord::kStandingsRoot),
};

}  // namespace
}  // namespace rankprogress

int32_t AfterMatchScreen() {
  // The chooser sits above this library: reached by its slot, the answer in word 0.
  tvHandler_CallById(kAfterMatchChooserSlot);
  // Read after the call, which is what puts the answer there; an answer of 0 or less leads to the
  // home screen.
  const int32_t screen = stateblock::Word(kAfterMatchChooserSlot, 0);
  return screen > 0 ? screen : rankprogress::kHomeScreen;
}

void RankProgress_Decls(std::vector<HandlerDecl>& out) {
  using namespace rankprogress;
  // Block sizes are given in bytes, four for each word, and match the word counts that the
  // handlers ask for.
  out.push_back({kPointsScreen, PointsScreenState, nullptr, kPointsWords * 4});
  out.push_back({kTournamentRank, RankScreenState<kTournamentScreen>, nullptr, kRankWords * 4});
  out.push_back({kFriendsRank, RankScreenState<kFriendsScreen>, nullptr, kRankWords * 4});
  out.push_back({kLeagueRank, RankScreenState<kLeagueScreen>, nullptr, kRankWords * 4});
  // The row records are the element blocks' (their reset presets the parts' ids).
  if (!tvPanel_BuildDecls("rank panels", kRankPanels, out)) tvLog_Printf("rank screens: panels refused");
}
