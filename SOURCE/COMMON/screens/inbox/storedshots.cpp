// The stored shots screen: the recent games with their shots and the favourites, over the
// shot rows that PollShotsReply fills. A favourite changes when its Shot/Update reply says
// so; until then the row's favourite button is blocked and the count holds the change.
#include "screens/inbox/storedshots.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "render/profilepic.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace storedshots {
namespace {

using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kHomeScreen = 1118;
constexpr int32_t kListedRowsGlobal = 45, kFavouriteLimitGlobal = 46;
constexpr int32_t kEaseCurve = 43;
constexpr int32_t kFavouriteAchievement = 32;
// Picture cells run from 0 to 63. The game list uses the game's number as its cell and the
// favourites use the item index + 2. An item beyond the last cell gets the default picture.
constexpr int32_t kPictureCells = 64;
constexpr int32_t kTextTitle = 591, kTextRecent = 594, kTextSelectNone = 307, kTextSelectSome = 306,
                  kTextRemove = 2231, kTextVersus = 258, kTextShotBy = 658;
constexpr float kGameRowHeight = 240, kGameGap = 32, kGameListTop = 380, kGameTween = 0.375f;
constexpr float kShotClosed = 90, kShotOpen = 300, kShotGap = 20, kShotTop = 317, kShotPanelExtra = 272,
                kShotTween = 0.25f;
constexpr float kFavClosed = 240, kFavOpen = 370, kFavGap = 32, kFavTop = 520, kFavTween = 0.25f;
constexpr const char* kDateFormat = "%d/%m/%Y\n%H:%M:%S";

// Null for a row outside the present shots. Rows are kept as indices in lists and blocks, so they
// are looked up again through this before use.
ShotRow* Row(int32_t r) { return r >= 0 && r < tvUser.shotCount && tvUser.shots ? &tvUser.shots[r] : nullptr; }
// The game numbers have a capacity of their own, checked apart from the shot count. 0 stands for
// no game, which is also what the open, shown and closing words of 1558 hold when nothing is open.
int32_t GameOf(int32_t r) {
  return r >= 0 && r < tvUser.shotCount && r < tvUser.shotGameNumberCapacity && tvUser.shotGameNumbers
             ? tvUser.shotGameNumbers[r]
             : 0;
}
int32_t* Screen() { return tvHandler_StateAtLeast(kShotsScreen, kScreenWords); }
float SafeTop() { return static_cast<float>(stateblock::Word(kSafeAreaId, kSafeInsetLeft)); }
float Lerp(float t, float a, float b) { return a + (b - a) * t; }
// Part ids of 0 or below are skipped, so a row without that part needs no test at the call.
void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}

// The pan state starts after the first three words of the view's block. StoredShots_Decls declares
// the block with the same layout, and both must change together.
PanZoomState* Pan() {
  int32_t* b = tvHandler_StateAtLeast(kPanView, 3 + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<PanZoomState*>(b + 3) : nullptr;
}
// Zero or negative once the list is scrolled down, so callers use -ScrollY() as the content
// position at the view's top. A value that isn't finite becomes 0 and can't spread into object
// positions.
float ScrollY() {
  const PanZoomState* p = Pan();
  return p && std::isfinite(p->applied[1]) ? p->applied[1] : 0.0f;
}
void SetContentHeight(float height) {
  // Never less than the view's own height, so a short list leaves no negative range to scroll.
  if (PanZoomState* p = Pan()) p->contentH = std::max(p->viewH, height);
}

// A tween of a list's entry: open while wanted, eased by curve 43.
float StepTween(OpenCloseTween* t, bool open, float duration) {
  // Each call advances the tween by a step, so an entry must go through here once per pass. The
  // progress is clamped because the curve is evaluated on 0 to 1.
  t->target = open ? 1 : 0;
  t->duration = duration;
  tvTween_StepOpenClose(t);
  return tvObj_EvalAnim(kEaseCurve, std::clamp(t->progress, 0.0f, 1.0f));
}

// Stacks n tweened entries from 0 (the open one eases toward its open height); the total.
float StackEntries(std::vector<OpenCloseTween>& tweens, std::vector<float>& top, std::vector<float>& height,
                   int32_t n, int32_t open, float duration, float closedHeight, float openHeight, float gap) {
  // The heights include the gap. Three shots of 90 closed and 300 open with a gap of 20, the
  // middle one fully open, get heights 110, 320, 110, tops 0, 110, 430 and a total of 540. An open
  // index of -1 matches no entry, so all ease to closed. The vectors must hold at least n entries.
  float total = 0;
  for (int32_t k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(k);
    height[i] = Lerp(StepTween(&tweens[i], k == open, duration), closedHeight, openHeight) + gap;
    top[i] = total;
    total += height[i];
  }
  return total;
}

// The first entry whose bottom lies below the view's top; never below 0.
int32_t FirstVisible(const std::vector<float>& top, const std::vector<float>& height, float viewTop) {
  // With tops 0, 110, 220 and heights of 110, a view top of 150 gives entry 1, since entry 0 ends
  // at 110. A view top past the end gives the last entry, and an empty list gives 0.
  int32_t first = 0;
  for (size_t i = 0; i < top.size(); ++i) {
    if (top[i] + height[i] >= viewTop) break;
    first = static_cast<int32_t>(i) + 1;
  }
  return std::max(0, std::min(first, static_cast<int32_t>(top.size()) - 1));
}

// The clan look and name in a row's clan text ({"cn":..,"bg":..}); false when it is none.
bool ReadClanLook(const DynString& text, ClanLook* look, DynString* name) {
  *look = ClanLook{0, -1, -1, -1, -1, -1};
  tvStr_Assign(name, "");
  // The look and name are reset above, so a false return leaves an empty name and no old look. The
  // text is parsed in document slot 0, which is closed on both ways out; a caller must not keep a
  // document open there.
  if (tvStr_Length(&text) < 7 || tvDoc_LoadText(0, tvStr_Text(&text)) != 1) {
    tvDoc_Close(0);
    return false;
  }
  tvDoc_GetChildString(0, 0, "cn", name);
  // A name that is the word "null" in any case counts as no name.
  if (strcasecmp(tvStr_Text(name), "null") == 0) tvStr_Assign(name, "");
  look->background = tvDoc_GetChildInt(0, 0, "bg");
  look->foreground = tvDoc_GetChildInt(0, 0, "fg");
  look->backgroundColour = tvDoc_GetChildInt(0, 0, "bgc");
  look->foregroundColour = tvDoc_GetChildInt(0, 0, "fgc");
  look->style = tvDoc_GetChildInt(0, 0, "st");
  tvDoc_Close(0);
  return true;
}

// A row's opponent: title, clan badge and name, picture (cell, or the default picture).
void ShowOpponent(const ShotRow& r, int32_t side, int32_t nameObject, int32_t badge, int32_t clanName, int32_t picture,
                  int32_t cell) {
  // side is the user's own index, 0 or 1, so 1 - side is the other player.
  const ShotPlayer& o = r.players[1 - side];
  char title[256];
  tvStr_Format(std::span<char>(title), "%s %s", tvGameText(kTextVersus), tvStr_Text(&o.name));
  SetText(nameObject, title);
  ClanLook look{};
  DynString clan{};
  const bool inClan = ReadClanLook(o.clanInfo, &look, &clan);
  if (badge > 0) {
    tvObj_Show(badge, inClan ? 1.0f : 0.0f);
    if (inClan) ShowClanBadge(badge, &look, 0.25f, 0);
  }
  // Written even when there is no clan: rows are reused for other items, and the empty name clears
  // the one shown before.
  SetText(clanName, tvStr_Text(&clan));
  tvStr_Free(&clan);
  if (picture <= 0) return;
  // A picture is loaded only for a cell in range and an id longer than 2 characters; otherwise the
  // default picture replaces whatever the reused row showed.
  if (cell >= 0 && cell < kPictureCells && tvStr_Length(&o.facebookId) > 2)
    LoadPlayerProfilePicture(cell, tvStr_Text(&o.facebookId), picture);
  else
    ShowDefaultProfilePicture(picture);
}

void ShowDate(int32_t object, int32_t timestamp) {
  char date[64];
  tvStr_FormatDate(timestamp, kDateFormat, std::span<char>(date));
  SetText(object, date);
}

// One of the marks is shown: favourite for state 3, the second mark for state 2 when the row has
// one, else the plain mark. A caller without that object passes 0, and then state 2 shows as
// plain.
void ShowMarks(int32_t favourite, int32_t plain, int32_t two, int32_t state) {
  tvObj_Show(favourite, state == 3 ? 1.0f : 0.0f);
  if (two > 0) tvObj_Show(two, state == 2 ? 1.0f : 0.0f);
  tvObj_Show(plain, state == 3 || (two > 0 && state == 2) ? 0.0f : 1.0f);
}

// Blocks a button while its row waits for a reply; the logic ignores it too.
void BlockButton(int32_t button, bool blocked) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[kBtnBlocked] = blocked ? 1 : 0;
}

void OpenDetails(int32_t row) {
  // The row and the side are written before the request, because the editor reads them in its
  // enter phase. The flag is 1 when the user is player 0.
  stateblock::SetWord(kDescriptionPopup, kPopupRow, row);
  stateblock::SetWord(kDescriptionPopup, kEditorPlayer0, UserSide(row) == 0 ? 1 : 0);
  stateblock::RequestPopup(kDescriptionPopup);
}

// The removal list of 1882: rows with a flag each.
void SetRemovalList(std::span<const int32_t> rows, std::span<const uint8_t> selected) {
  // rows and selected run in parallel, so selected must be at least as long as rows. The selected
  // count is taken from the kept rows alone, so the number in the question matches what the
  // confirm sends even when the list was cut at kRemovalCap.
  int32_t* p = tvHandler_StateAtLeast(kRemovePopup, kRemovalWords);
  if (!p) return;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(rows.size(), kRemovalCap));
  if (static_cast<size_t>(n) < rows.size()) tvLog_Printf("stored shots: %zu rows to remove, %d kept", rows.size(), n);
  int32_t chosen = 0;
  for (int32_t i = 0; i < n; ++i) {
    p[kRemovalRows + i] = rows[static_cast<size_t>(i)];
    p[kRemovalFlags + i] = selected[static_cast<size_t>(i)] ? 1 : 0;
    chosen += p[kRemovalFlags + i];
  }
  p[kRemovalCount] = n;
  p[kRemovalSelected] = chosen;
}

// The buttons a row's clicks are read from, every pass: replay, favourite, details.
void ReadShotButtons(int32_t row, int32_t replay, int32_t favourite, int32_t details) {
  // Called for a row whether or not it is redrawn, since a click can come in any pass. The
  // favourites list has no favourite button and passes 0.
  if (Clicked(replay)) FetchReplayShotFile(row);
  if (favourite > 0 && Clicked(favourite) && !StatePending(row)) PressFavourite(row);
  if (Clicked(details)) OpenDetails(row);
}

void PlaceRowBody(int32_t row, float x, float y) {
  // Moves the row's first child and leaves the row object itself where it is.
  const int32_t body = tvObj_GetFirstChild(row);
  if (body <= 0) return;
  tvObj_SetPosX(body, x);
  tvObj_SetPosY(body, y);
}

// ---- The game list (1570) ----
struct GameList {
  // The vectors are indexed by the game's place in the list and are built together in
  // BuildGameList. open is the eased progress, and expanded is the full height, measured by
  // ShowGamePanel and used by RunGameList in the next pass.
  std::vector<int32_t> first;  // the first row of each listed game
  int32_t end = 0;
  std::vector<OpenCloseTween> tweens;
  std::vector<float> open, expanded, top, height;
  int32_t pool[cliplist::kMaxPoolRows] = {};
  int32_t poolCount = 0;
  float total = 0;
  int32_t drawnOpen = -1;
};
GameList g_games;

int32_t ListedIndexOf(int32_t game) {
  for (size_t i = 0; i < g_games.first.size(); ++i)
    if (GameOf(g_games.first[i]) == game) return static_cast<int32_t>(i);
  return -1;
}

cliplist::Pool GamePool() { return {g_games.pool, g_games.poolCount, kGrItem, kGrDirty}; }

// Starts the lists over from the present rows. The tweens are reset too, so a game that is open
// during a refresh eases open again.
void BuildGameList() {
  GameList& g = g_games;
  g.poolCount = cliplist::CollectRows(kGameRows, g.pool, kGameRowCount, kGameRowWords);
  cliplist::MarkDirty(GamePool());
  g.first = ListedGames(&g.end);
  const size_t n = std::max<size_t>(1, g.first.size());
  g.tweens.assign(n, OpenCloseTween{});
  g.open.assign(n, 0.0f);
  g.expanded.assign(n, kGameRowHeight);
  g.top.assign(g.first.size(), 0.0f);
  g.height.assign(g.first.size(), kGameRowHeight);
  for (int32_t r : g.first) {
    // Row can't be null here: ListedGames has just returned these indices, each of them below the
    // shot count.
    const ShotRow& row = *Row(r);
    const ShotPlayer& o = row.players[1 - UserSide(r)];
    const int32_t cell = GameOf(r);
    // Loads the pictures ahead, with -1 in place of an object. The cell is the game number, the
    // same one FillGameRow hands to ShowOpponent.
    if (cell < kPictureCells && tvStr_Length(&o.facebookId) > 2) LoadPlayerProfilePicture(cell, tvStr_Text(&o.facebookId), -1);
  }
}

struct GameFill {
  int32_t open, previous;
};

// Called through cliplist::Run for the pool's rows. The click and the heights are handled in every
// call because they change while an entry moves; the texts, marks and picture wait for the dirty
// flag.
void FillGameRow(void* context, const cliplist::Row& row) {
  const GameFill& c = *static_cast<const GameFill*>(context);
  const GameList& g = g_games;
  if (row.item < 0 || row.item >= static_cast<int32_t>(g.first.size())) return;
  const int32_t first = g.first[static_cast<size_t>(row.item)];
  const int32_t game = GameOf(first);
  const int32_t* parts = row.words;
  // A click on the open game closes it by writing 0. RunRecentTab compares this word before it
  // runs the list, so the change takes hold in its next pass.
  if (Clicked(parts[kGrExpand])) stateblock::SetWord(kRecentTab, kOpenGameWord, c.open == game ? 0 : game);
  const float h = g.height[static_cast<size_t>(row.item)];
  if (parts[kGrCountBadge] > 0) {
    tvObj_Show(parts[kGrCountBadge], game == c.open ? 1.0f : 0.0f);
    // Follows the entry as it opens: 120 at the closed height of 240, and larger by as much as the
    // entry grows.
    tvPlace_SetHeight(parts[kGrCountBadge], h - 120.0f);
  }
  if (!row.dirty) return;
  if (int32_t* b = parts[kGrExpand] > 0 ? tvButton_Words(parts[kGrExpand]) : nullptr) b[kBtnRadioValue] = row.item;
  if (!Row(first)) return;  // rows replaced since the build: the next build draws them
  const ShotRow& r = *Row(first);
  const int32_t side = UserSide(first);
  bool favourite = false;
  int32_t last = first;
  // Relies on the rows of a game lying next to each other. One favourite shot marks the whole
  // game, and the game's last row supplies the hole shown.
  for (int32_t k = first; k < tvUser.shotCount && GameOf(k) == game; ++k) {
    last = k;
    if (tvUser.shots[k].players[UserSide(k)].shotState == 3) favourite = true;
  }
  ShowMarks(parts[kGrFavMark], parts[kGrPlainMark], 0, favourite ? 3 : 1);
  ShowOpponent(r, side, parts[kGrName], parts[kGrBadge], parts[kGrClanName], parts[kGrPicture], game);
  const HoleRow* hole = tvGameData.holes.Get(tvUser.shots[last].holeId);
  SetText(parts[kGrHole], hole ? tvStr_Text(&hole->name) : "");
  ShowDate(parts[kGrDate], r.timestamp);
}

// Steps the tweens and stacks the games before the panels are placed, so ShowGamePanel must come
// after it in the same pass. With three games and the middle one fully open at 634, the tops are
// 0, 272 and 938 and the total is 1210.
void RunGameList(bool refresh, int32_t open, int32_t previous) {
  HandlerScope scope(kGameList);
  if (refresh) BuildGameList();
  GameList& g = g_games;
  const int32_t n = static_cast<int32_t>(g.first.size());
  const float listTop = SafeTop() + kGameListTop;
  float y = 0;
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    g.open[k] = StepTween(&g.tweens[k], GameOf(g.first[k]) == open, kGameTween);
    g.height[k] = Lerp(g.open[k], kGameRowHeight, g.expanded[k]);
    g.top[k] = y;
    y += g.height[k] + kGameGap;
  }
  g.total = y;
  // The scroll is turned into list coordinates. The heights here leave out the gap, so a view top
  // inside a gap starts at the next game.
  const int32_t first = n > 0 ? FirstVisible(g.top, g.height, -ScrollY() - listTop) : 0;
  // The open and the previously open game are drawn again when the open one changes.
  if (open != g.drawnOpen) {
    g.drawnOpen = open;
    cliplist::MarkDirty(GamePool());
  }
  GameFill fill{open, previous};
  cliplist::Run(GamePool(), cliplist::Layout{}, first, n, FillGameRow, &fill);
  // Placed after the run, which decides what item each pool row holds. Rows whose item is outside
  // the list are left alone.
  for (int32_t i = 0; i < g.poolCount; ++i) {
    const int32_t* w = tvHandler_StateAtLeast(g.pool[i], kGameRowWords);
    if (w && w[kGrItem] >= 0 && w[kGrItem] < n) PlaceRowBody(g.pool[i], 0.0f, listTop + g.top[static_cast<size_t>(w[kGrItem])]);
  }
  SetContentHeight(std::max(0.0f, g.total + SafeTop() + 500.0f));
  tvPlace_SetHeight(kListPanel, std::max(300.0f, g.total + 32.0f));
}

// ---- The shots of one game (1572) ----
struct ShotPanel {
  // There are two panels so that one game can open while the previous one still closes. game = -1
  // matches no game and forces a rebuild. openShot is an index into rows, not a shot row.
  explicit ShotPanel(int32_t c) : container(c) {}
  int32_t container = 0, game = -1, openShot = -1;
  std::vector<int32_t> rows;
  std::vector<OpenCloseTween> tweens;
  std::vector<float> top, height;
  int32_t pool[cliplist::kMaxPoolRows] = {};
  int32_t poolCount = 0;
};
ShotPanel g_panels[2] = {ShotPanel(kShotPanelA), ShotPanel(kShotPanelB)};

void FillShotRow(void* context, const cliplist::Row& row) {
  ShotPanel& p = *static_cast<ShotPanel*>(context);
  if (row.item < 0 || row.item >= static_cast<int32_t>(p.rows.size())) return;
  const int32_t r = p.rows[static_cast<size_t>(row.item)];
  const int32_t* parts = row.words;
  // The open shot is held by its place in the panel, so RunShotList sets it back to -1 when the
  // rows are collected again.
  if (Clicked(parts[kSrExpand])) p.openShot = p.openShot == row.item ? -1 : row.item;
  if (int32_t* b = parts[kSrExpand] > 0 ? tvButton_Words(parts[kSrExpand]) : nullptr) b[kBtnRadioValue] = row.item;
  // The stacked height includes the gap, which the button must not cover.
  if (parts[kSrExpand] > 0) tvPlace_SetHeight(parts[kSrExpand], p.height[static_cast<size_t>(row.item)] - kShotGap);
  ReadShotButtons(r, parts[kSrReplay], parts[kSrFavourite], parts[kSrDetails]);
  // Read after the buttons, so a favourite pressed in this pass is blocked in the same pass.
  const bool pending = StatePending(r);
  BlockButton(parts[kSrFavourite], pending);
  const ShotRow* shot = Row(r);
  if (!shot) return;
  // Drawn in every call, dirty or not, because a reply can change the state without the row being
  // filled anew.
  ShowMarks(parts[kSrFavMark], parts[kSrPlainMark], parts[kSrStateTwoMark], shot->players[UserSide(r)].shotState);
  if (!row.dirty) return;
  char text[512] = "";
  DetailText(r, std::span<char>(text));
  SetText(parts[kSrText], text);
}

// Returns the height the panel needs, or 0 for a game without shots. Three closed shots give 3 *
// 110 + 272 = 602; ShowGamePanel adds 32 and keeps 634 as the game's expanded height.
float RunShotList(ShotPanel& p, int32_t game, float y, bool refresh) {
  HandlerScope scope(kShotList);
  // A panel changes hands between games, so a new game number rebuilds the rows as a refresh does.
  if (refresh || game != p.game) {
    p.game = game;
    p.openShot = -1;
    p.poolCount = cliplist::CollectRows(p.container, p.pool, kShotRowCount, kShotRowWords);
    cliplist::MarkDirty({p.pool, p.poolCount, kSrItem, kSrDirty});
    p.rows.clear();
    for (int32_t r = 0; r < tvUser.shotCount; ++r)
      if (GameOf(r) == game) p.rows.push_back(r);
    p.tweens.assign(std::max<size_t>(1, p.rows.size()), OpenCloseTween{});
    p.top.assign(p.rows.size(), 0.0f);
    p.height.assign(p.rows.size(), kShotClosed + kShotGap);
  }
  const int32_t n = static_cast<int32_t>(p.rows.size());
  const float total =
      StackEntries(p.tweens, p.top, p.height, n, p.openShot, kShotTween, kShotClosed, kShotOpen, kShotGap);
  // y is the panel's own top, so the view's top is measured from where the shots begin, kShotTop
  // below it.
  const int32_t first = n > 0 ? FirstVisible(p.top, p.height, -ScrollY() - y - kShotTop) : 0;
  cliplist::Run({p.pool, p.poolCount, kSrItem, kSrDirty}, cliplist::Layout{}, first, n, FillShotRow, &p);
  for (int32_t i = 0; i < p.poolCount; ++i) {
    const int32_t* w = tvHandler_StateAtLeast(p.pool[i], kShotRowWords);
    // Relative to the panel, which ShowGamePanel moves as a whole, so y is not added here.
    if (w && w[kSrItem] >= 0 && w[kSrItem] < n) PlaceRowBody(p.pool[i], 0.0f, kShotTop + p.top[static_cast<size_t>(w[kSrItem])]);
  }
  tvObj_Show(p.container, n > 0 ? 1.0f : 0.0f);
  return n > 0 ? total + kShotPanelExtra : 0.0f;
}

// ---- The favourites list (1574) ----
struct FavouriteList {
  // selected runs parallel to rows, and selectedCount must equal the number of set flags: Select
  // and the select-all click change both together. openRow is an index into rows.
  std::vector<int32_t> rows;
  std::vector<uint8_t> selected;
  std::vector<OpenCloseTween> tweens;
  std::vector<float> top, height;
  int32_t selectedCount = 0, openRow = -1;
  int32_t pool[cliplist::kMaxPoolRows] = {};
  int32_t poolCount = 0;
};
FavouriteList g_favourites;

void EnableButton(int32_t button, bool on) {
  // Both words are set alike, so a button is either fully usable or neither enabled nor open to
  // clicks.
  if (int32_t* b = tvButton_Words(button)) b[kBtnDisabled] = b[kBtnBlocked] = on ? 0 : 1;
}
void ShowSelection(int32_t selected) {
  stateblock::Text(kSelectAllLabel, selected > 0 ? kTextSelectSome : kTextSelectNone);
  EnableButton(kRemoveButton, selected > 0);
}

// Collects the shots whose state on the user's side is 3. A rebuild drops the selection and the
// open row, because the old indices may mean other shots afterwards.
void BuildFavourites() {
  FavouriteList& f = g_favourites;
  f.poolCount = cliplist::CollectRows(kFavouriteRows, f.pool, kFavRowCount, kFavRowWords);
  cliplist::MarkDirty({f.pool, f.poolCount, kFrItem, kFrDirty});
  f.rows.clear();
  for (int32_t r = 0; r < tvUser.shotCount; ++r)
    if (tvUser.shots[r].players[UserSide(r)].shotState == 3) f.rows.push_back(r);
  const size_t n = f.rows.size();
  // Cells start at 2, so the first 62 favourites fill cells 2 to 63. FillFavouriteRow must use the
  // same + 2 to find the pictures loaded here.
  for (size_t i = 0; i < n && i + 2 < kPictureCells; ++i) {
    const ShotPlayer& o = tvUser.shots[f.rows[i]].players[1 - UserSide(f.rows[i])];
    if (tvStr_Length(&o.facebookId) > 2) LoadPlayerProfilePicture(static_cast<int32_t>(i) + 2, tvStr_Text(&o.facebookId), -1);
  }
  f.selected.assign(n, 0);
  f.selectedCount = 0;
  f.openRow = -1;
  f.tweens.assign(std::max<size_t>(1, n), OpenCloseTween{});
  f.top.assign(n, 0.0f);
  f.height.assign(n, kFavClosed + kFavGap);
  ShowSelection(0);
  EnableButton(kSelectAllButton, n > 0);
}

void Select(FavouriteList& f, size_t i, bool on) {
  // A flag that already has the wanted value is left alone, or the count would be moved twice for
  // one shot.
  if ((f.selected[i] != 0) == on) return;
  f.selected[i] = on ? 1 : 0;
  const int32_t before = f.selectedCount;
  f.selectedCount += on ? 1 : -1;
  // The label and the remove button depend only on whether anything is selected, so they are set
  // when the count leaves or reaches 0: 0 to 1 updates them, 1 to 2 does not.
  if ((before == 0) != (f.selectedCount == 0)) ShowSelection(f.selectedCount);
}

// The buttons, the height and the selection mark are handled in every call, while the date,
// opponent and text wait for the dirty flag.
void FillFavouriteRow(void* context, const cliplist::Row& row) {
  FavouriteList& f = *static_cast<FavouriteList*>(context);
  if (row.item < 0 || row.item >= static_cast<int32_t>(f.rows.size())) return;
  const size_t i = static_cast<size_t>(row.item);
  const int32_t r = f.rows[i];
  const int32_t* parts = row.words;
  if (Clicked(parts[kFrExpand])) f.openRow = f.openRow == row.item ? -1 : row.item;
  if (int32_t* b = parts[kFrExpand] > 0 ? tvButton_Words(parts[kFrExpand]) : nullptr) b[kBtnRadioValue] = row.item;
  if (parts[kFrExpand] > 0) tvPlace_SetHeight(parts[kFrExpand], f.height[i] - kFavGap);
  if (Clicked(parts[kFrSelect])) Select(f, i, f.selected[i] == 0);
  ReadShotButtons(r, parts[kFrReplay], 0, parts[kFrDetails]);
  tvObj_Show(parts[kFrSelectMark], f.selected[i] ? 1.0f : 0.0f);
  const ShotRow* shot = Row(r);
  if (!row.dirty || !shot) return;
  ShowDate(parts[kFrDate], shot->timestamp);
  ShowOpponent(*shot, UserSide(r), parts[kFrName], parts[kFrBadge], parts[kFrClanName], parts[kFrPicture],
               row.item + 2);
  char text[512] = "";
  DetailText(r, std::span<char>(text));
  SetText(parts[kFrText], text);
}

void RunFavourites(bool refresh) {
  HandlerScope scope(kFavouritesList);
  FavouriteList& f = g_favourites;
  if (refresh) BuildFavourites();
  const int32_t n = static_cast<int32_t>(f.rows.size());
  if (HandlerPhase == kPhaseUpdate && n > 0) {
    if (Clicked(kSelectAllButton)) {
      // The button selects everything only when nothing is selected, else it clears. With 2 of 5
      // selected the first click gives 0 and the next gives 5.
      const bool all = f.selectedCount == 0;
      std::fill(f.selected.begin(), f.selected.end(), all ? 1 : 0);
      f.selectedCount = all ? n : 0;
      ShowSelection(f.selectedCount);
      cliplist::MarkDirty({f.pool, f.poolCount, kFrItem, kFrDirty});
    }
    if (Clicked(kRemoveButton) && f.selectedCount > 0) {
      // The rows and flags are copied into the pop-up's block before it is requested, since its
      // enter phase words the question from them.
      SetRemovalList(f.rows, f.selected);
      stateblock::RequestPopup(kRemovePopup);
    }
  }
  const float listTop = SafeTop() + kFavTop;
  const float total = StackEntries(f.tweens, f.top, f.height, n, f.openRow, kFavTween, kFavClosed, kFavOpen, kFavGap);
  const int32_t first = n > 0 ? FirstVisible(f.top, f.height, -ScrollY() - listTop) : 0;
  cliplist::Run({f.pool, f.poolCount, kFrItem, kFrDirty}, cliplist::Layout{}, first, n, FillFavouriteRow, &f);
  for (int32_t i = 0; i < f.poolCount; ++i) {
    const int32_t* w = tvHandler_StateAtLeast(f.pool[i], kFavRowWords);
    if (w && w[kFrItem] >= 0 && w[kFrItem] < n) PlaceRowBody(f.pool[i], 0.0f, listTop + f.top[static_cast<size_t>(w[kFrItem])]);
  }
  tvObj_Show(kFavouriteRows, n > 0 ? 1.0f : 0.0f);
  SetContentHeight(total + SafeTop() + 500.0f);
  tvPlace_SetHeight(kListPanel, n > 0 ? std::max(300.0f, total + 162.0f) : 300.0f);
}

// A shots or detail reply since the list was built: the lists are built again.
bool TakeRefresh(int32_t bit) {
  // Each tab has its own bit, 1 for the recent games and 2 for the favourites, and only that bit
  // is cleared, so the other tab still finds its refresh. Both states are checked in turn, so
  // replies of both kinds cost a single rebuild.
  bool refresh = false;
  if (ShotsPollState* s = ShotsState(); s && (s->refreshFlags & bit)) {
    s->refreshFlags &= ~bit;
    refresh = true;
  }
  if (ShotDetailState* d = ShotDetail(); d && (d->refreshFlags & bit)) {
    d->refreshFlags &= ~bit;
    refresh = true;
  }
  return refresh;
}

// ---- 1557 ----
void ShowCount(int32_t* w) {
  w[kCountWord] = FavouriteCount();
  // The text is written only when the count or the limit differs from what is shown. The screen's
  // enter phase sets both shown words to -1 to force the first write.
  if (w[kCountWord] == w[kShownCount] && w[kLimitWord] == w[kShownLimit]) return;
  w[kShownCount] = w[kCountWord];
  w[kShownLimit] = w[kLimitWord];
  char text[32];
  tvStr_Format(std::span<char>(text), "%i/%i", w[kCountWord], w[kLimitWord]);
  SetText(kCountText, text);
}

void LayOut(int32_t* w) {
  // Runs when the screen size record reports a change. The size is read from the same words that
  // record lies in.
  const float width = F(w, kScreenSize), height = F(w, kScreenSize + 1), top = SafeTop();
  tvObj_SetPosX(kBackdrop, -width / 2);
  tvObj_SetPosY(kBackdrop, -height / 2);
  for (int32_t o : {kClip, kFullButton}) {
    tvPlace_SetWidth(o, width);
    tvPlace_SetHeight(o, height);
  }
  tvObj_SetPosX(kHeader, width / 2);
  tvObj_SetPosY(kHeader, top + 360);
  for (int32_t o : {kGameArea, kTabAreaB, kTabAreaC, kFavouritesPanel}) tvObj_SetPosX(o, width / 2);
  for (int32_t o : {kButtonRowA, kButtonRowB}) tvObj_SetPosY(o, top + 430);
  if (PanZoomState* p = Pan()) {
    // Content as wide as the view leaves nothing to scroll sideways. The content height comes from
    // the tab that is running, through SetContentHeight.
    p->viewW = p->contentW = width;
    p->viewH = height;
  }
}

// Replies are polled and the waiting changes settled before the children run, so the tabs work on
// the rows and the pending list as they stand in this pass.
void RunScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Screen();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    for (int32_t o : {kGameArea, kTabAreaB, kTabAreaC}) tvObj_Show(o, 0.0f);
    tvObj_Show(kRoot, 1.0f);
    tvObj_Show(kFullButton, 1.0f);
    stateblock::Text(kTitle, kTextTitle);
    stateblock::Text(kRecentCaption, kTextRecent);
    stateblock::Text(kSelectAllLabel, kTextSelectNone);
    stateblock::Text(kRemoveLabel, kTextRemove);
    w[kLimitWord] = static_cast<int32_t>(stateblock::Global(kFavouriteLimitGlobal));
    ShotsPollState* s = ShotsState();
    // The shots are fetched again only when the refresh word asks for it, and a call already under
    // way is not doubled. Without a poll state the word stays set for a later enter.
    if (w[kRefreshWord] != 0 && s) {
      tvUser.favouriteShotCount = 0;
      if (s->callId <= 0) s->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
      w[kRefreshWord] = 0;
    }
    w[kShownCount] = w[kShownLimit] = -1;
    // Opened without a tab: the recent games.
    const StateRecord* r = tvState_Record(id);
    // A tab that is already current or on its way is kept, so a caller that chose one is not
    // overruled.
    if (r && r->current <= 0 && r->target <= 0) tvState_RequestSwitch(id, kRecentTab);
  }
  if (HandlerPhase != kPhaseExit) {
    if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSize))) LayOut(w);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // No pan element moves the view yet: the screen places it where its pan state says.
    tvObj_SetPosY(kPanView, ScrollY());
    PollShotsReply();
    // The menu root does not poll the Shot/Update replies yet: the screen that waits for
    // them does.
    PollShotDetailReplies();
    // Must follow PollShotDetailReplies: an entry is dropped once its call id is gone from the
    // detail state's waiting ids.
    SettlePending();
    if (Clicked(kBackButton)) {
      stateblock::RequestScreen(kHomeScreen);
    } else if (Clicked(kRecentButton)) {
      // Pressing the recent button also closes the open game, even when that tab is already
      // showing.
      stateblock::SetWord(kRecentTab, kOpenGameWord, 0);
      stateblock::RequestScreen(kRecentTab);
    } else if (Clicked(kFavouritesButton)) {
      stateblock::RequestScreen(kFavouritesTab);
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(kRoot, 0.0f);
  else ShowCount(w);
  tvState_RunChildren(id);
}

// ---- 1558 ----
ShotPanel& PanelOf(const int32_t* w, bool open) { return g_panels[(w[kPanelSwap] != 0) == open ? 1 : 0]; }

// The panel of a game as the list moves it: run, clipped to the game's height, placed at
// its row; hidden once the game has closed.
bool ShowGamePanel(ShotPanel& p, int32_t game, bool refresh, float listTop) {
  // The container sits in a clip object, which sits in the object that is placed. Clipping to the
  // game's moving height makes the shots appear as the entry opens. False means the game is
  // unlisted or its tween has closed.
  const int32_t i = ListedIndexOf(game);
  const int32_t clip = tvObj_GetParent(p.container), place = clip > 0 ? tvObj_GetParent(clip) : 0;
  if (i < 0 || g_games.tweens[static_cast<size_t>(i)].state == kTweenClosed) {
    tvObj_Show(place, 0.0f);
    return false;
  }
  const size_t k = static_cast<size_t>(i);
  const float y = listTop + g_games.top[k];
  // The measured height reaches the game list in its next pass, so the entry goes on following a
  // shot that opens inside the panel.
  if (g_games.open[k] > 0.0f) g_games.expanded[k] = RunShotList(p, game, y, refresh) + 32.0f;
  tvPlace_SetHeight(clip, g_games.height[k]);
  // In line with the game list, which the layout puts in the middle.
  if (const int32_t* w = Screen()) tvObj_SetPosX(place, F(w, kScreenSize) / 2);
  tvObj_SetPosY(place, y);
  tvObj_Show(place, 1.0f);
  return true;
}

// Keeps a shown and a closing game, each with its own panel, and follows the open-game word that
// the rows and the recent button write.
void RunRecentTab(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRecentWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // The flag is also taken in an exit pass, which loses nothing because the enter phase rebuilds
  // in any case.
  bool refresh = TakeRefresh(1);
  if (HandlerPhase == kPhaseEnter) {
    tvButton_SetSelectedExclusive(kRecentButton, 1);
    stateblock::SetWord(kShotsScreen, kCurrentTabWord, id);
    for (int32_t o : {kGameArea, kTabAreaB, kTabAreaC}) tvObj_Show(o, 1.0f);
    tvObj_Show(kFavouritesPanel, 0.0f);
    for (ShotPanel& p : g_panels) {
      // The panel keeps its data while the tab is closed, so its game is forgotten to make the
      // next run collect the shots again.
      p.game = -1;
      const int32_t clip = tvObj_GetParent(p.container);
      tvObj_Show(clip > 0 ? tvObj_GetParent(clip) : 0, 0.0f);
    }
    // The open-game word is left as it is, so a game written there before the tab opens is taken
    // up by the comparison below.
    w[kShownGame] = w[kClosingGame] = 0;
    refresh = true;
  }
  if (HandlerPhase == kPhaseExit) {
    for (int32_t o : {kGameArea, kTabAreaB, kTabAreaC}) tvObj_Show(o, 0.0f);
    w[kOpenGameWord] = w[kShownGame] = w[kClosingGame] = 0;
    return;
  }
  if (w[kOpenGameWord] != w[kShownGame]) {
    w[kClosingGame] = w[kShownGame];
    w[kShownGame] = w[kOpenGameWord];
    // Flipping the swap lets the closing game keep its panel. With swap 0 the open game uses panel
    // 0; after the flip PanelOf gives panel 1 for the new open game and panel 0 for the closing
    // one. If a third game opens meanwhile, it takes the panel of the game that was still closing.
    w[kPanelSwap] = w[kPanelSwap] ? 0 : 1;
  }
  // First, because the panels read the tops, heights and tweens that this pass works out.
  RunGameList(refresh, w[kShownGame], w[kClosingGame]);
  const float listTop = SafeTop() + kGameListTop;
  // A false answer alone is not enough to forget the open game, as its tween may still count as
  // closed. It is dropped only when it is no longer in the list.
  if (w[kShownGame] > 0 && !ShowGamePanel(PanelOf(w, true), w[kShownGame], refresh, listTop) &&
      ListedIndexOf(w[kShownGame]) < 0)
    w[kOpenGameWord] = w[kShownGame] = 0;
  if (w[kClosingGame] > 0 && !ShowGamePanel(PanelOf(w, false), w[kClosingGame], refresh, listTop))
    w[kClosingGame] = 0;
}

// ---- 1559 ----
void RunFavouritesTab(int32_t id, const void*) {
  HandlerScope scope(id);
  if (!tvHandler_State() || HandlerPhase == kPhaseCreate) return;
  // Bit 2 is this tab's share of the refresh flags. Entering rebuilds the list whether or not it
  // was set.
  bool refresh = TakeRefresh(2);
  if (HandlerPhase == kPhaseEnter) {
    tvButton_SetSelectedExclusive(kFavouritesButton, 1);
    stateblock::SetWord(kShotsScreen, kCurrentTabWord, id);
    tvObj_Show(kFavouritesPanel, 1.0f);
    if (ShotsPollState* s = ShotsState()) s->newFavourites = 0;
    tvObj_Show(kNewFavouritesBadge, 0.0f);
    tvClientData.rFavsV = GetServerTime() + 3600;
    refresh = true;
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kFavouritesPanel, 0.0f);
    const int32_t now = GetServerTime();
    if (tvClientData.rFavsV + 60 < now) {
      tvClientData.rFavsV = now;
      SaveClientData();
    }
    return;
  }
  RunFavourites(refresh);
}

// ---- Row records: each row root's block names its parts ----
void GameRowDefaults(int32_t* b, int32_t root, const void*) {
  // The values must stand in the order of the kGr word constants, since FillGameRow reads the
  // parts through them. The button offset 6 in kGameRowButtons is h + 3 here; the two must agree,
  // or clicks are read from an object without button state.
  const int32_t h = root + 3;
  const int32_t parts[kGameRowWords] = {-1, h + 7, h + 11, h + 16, h + 19, h + 8, h + 9, h + 10, h + 3, h, h + 13, h + 14, 1};
  std::copy(std::begin(parts), std::end(parts), b);
}
// The two panels' rows are numbered differently, so each has its own defaults. Offsets 2, 10, 22
// and 31 are the buttons and must match kShotRowButtonsA.
void ShotRowDefaultsA(int32_t* b, int32_t r, const void*) {
  const int32_t parts[kShotRowWords] = {-1, r + 2, r + 4, r + 17, r + 18, r + 19, r + 10, r + 22, r + 31, 1};
  std::copy(std::begin(parts), std::end(parts), b);
}
void ShotRowDefaultsB(int32_t* b, int32_t r, const void*) {
  // Here the buttons are at 2, 6, 17 and 25, as in kShotRowButtonsB.
  const int32_t parts[kShotRowWords] = {-1, r + 2, r + 4, r + 12, r + 13, r + 14, r + 6, r + 17, r + 25, 1};
  std::copy(std::begin(parts), std::end(parts), b);
}
void FavRowDefaults(int32_t* b, int32_t r, const void*) {
  // The buttons at 2, 8, 11 and 19 must match kFavRowButtons.
  const int32_t parts[kFavRowWords] = {-1, r + 2, r + 30, r + 26, r + 32, r + 27, r + 28, r + 29, r + 11, r + 19, r + 8, r + 9, 1};
  std::copy(std::begin(parts), std::end(parts), b);
}

// The buttons as standard buttons: containers without input, pushes, list rows.
constexpr TplButton kGroup{2429}, kPush{2433}, kBack{2442}, kRowPush{2436};
constexpr TplRow kScreenButtons[] = {
    {kRoot, TplKind::kButton, &kGroup, kButtonStateWords},
    {kBackButton, TplKind::kButton, &kBack, kButtonStateWords},
    {kFullButton, TplKind::kButton, &kPush, kButtonStateWords},
    {kRecentButton, TplKind::kButton, &kPush, kButtonStateWords},
    {kFavouritesButton, TplKind::kButton, &kPush, kButtonStateWords},
    {kRemoveButton, TplKind::kButton, &kPush, kButtonStateWords},
    {kSelectAllButton, TplKind::kButton, &kPush, kButtonStateWords},
};
constexpr TplRow kGameRowButtons[] = {{6, TplKind::kButton, &kRowPush, kButtonStateWords}};
constexpr TplRow kShotRowButtonsA[] = {{2, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {10, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {22, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {31, TplKind::kButton, &kRowPush, kButtonStateWords}};
constexpr TplRow kShotRowButtonsB[] = {{2, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {6, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {17, TplKind::kButton, &kRowPush, kButtonStateWords},
                                       {25, TplKind::kButton, &kRowPush, kButtonStateWords}};
constexpr TplRow kFavRowButtons[] = {{2, TplKind::kButton, &kRowPush, kButtonStateWords},
                                     {8, TplKind::kButton, &kRowPush, kButtonStateWords},
                                     {11, TplKind::kButton, &kRowPush, kButtonStateWords},
                                     {19, TplKind::kButton, &kRowPush, kButtonStateWords}};
// The row tables give their buttons as offsets from the row's root, with the first row, stride and
// count in braces. Those three must be the ones StoredShots_Decls uses for the row blocks.
const TplTable kButtonTables[] = {
    {"the stored shots screen", {}, kScreenButtons, tvTpl_Count(kScreenButtons)},
    {"the game rows", {kGameRowFirst, kGameRowStride, kGameRowCount}, kGameRowButtons, tvTpl_Count(kGameRowButtons)},
    {"the first shot panel", {kShotRowFirstA, kShotRowStrideA, kShotRowCount}, kShotRowButtonsA,
     tvTpl_Count(kShotRowButtonsA)},
    {"the second shot panel", {kShotRowFirstB, kShotRowStrideB, kShotRowCount}, kShotRowButtonsB,
     tvTpl_Count(kShotRowButtonsB)},
    {"the favourite rows", {kFavRowFirst, kFavRowStride, kFavRowCount}, kFavRowButtons, tvTpl_Count(kFavRowButtons)},
};

}  // namespace

// ---- What the screens decide ----

int32_t UserSide(int32_t row) {
  // User ids are compared without regard to case. A missing row also gives 1, so the answer says
  // nothing about whether the row exists.
  const ShotRow* r = Row(row);
  return r && strcasecmp(tvStr_Text(&r->players[0].userId), Startup_UserId()) == 0 ? 0 : 1;
}

// Returns the first row of each listed game. Rows of games 3, 3, 2, 2, 1 give 0, 2, 4 and an end
// of 5. If row 2 had a shot id of 6 characters or fewer, the result would be 0, 4 and the end 2.
std::vector<int32_t> ListedGames(int32_t* end) {
  std::vector<int32_t> out;
  const int32_t limit = static_cast<int32_t>(stateblock::Global(kListedRowsGlobal));
  int32_t marker = -1, previous = 0;
  const int32_t count = tvUser.shots ? std::clamp(tvUser.shotCount, 0, std::max(tvUser.shotCapacity, 0)) : 0;
  for (int32_t r = 0; r < count; ++r) {
    const int32_t game = GameOf(r);
    if (game == previous) continue;
    previous = game;
    // The limit is tested where a game starts, so a game that begins below it is listed even when
    // its later rows lie beyond.
    if (r >= limit) {
      if (marker < 0) marker = r;
      break;
    }
    if (tvStr_Length(&tvUser.shots[r].shotId) > 6) out.push_back(r);
    else if (marker < 0) marker = r;
  }
  if (end) *end = marker >= 0 ? marker : count;
  return out;
}

// An entry is three words: the call's id, the row and the change to the favourite count. It stays
// while its id is among the waiting calls. Without a detail state nothing is waiting, and all
// entries go.
void SettlePending() {
  int32_t* w = Screen();
  if (!w) return;
  const ShotDetailState* d = ShotDetail();
  int32_t& n = w[kPendingCount];
  n = std::clamp(n, 0, kMaxPending);
  for (int32_t i = 0; i < n;) {
    int32_t* e = w + kPendingFirst + 3 * i;
    bool waiting = false;
    for (int32_t j = 0; d && j < std::clamp(d->pendingCount, 0, kShotUpdateCalls); ++j) waiting |= d->ids[j] == e[0];
    if (waiting) {
      ++i;
      continue;
    }
    // The last entry fills the hole and i stays put, so the moved entry is checked next. The order
    // of the entries is not kept.
    std::copy_n(w + kPendingFirst + 3 * (n - 1), 3, e);
    --n;
  }
}

// Adds the changes still waiting to the known count, so quick presses can't pass the limit. With 9
// known, a limit of 10 and one addition waiting this gives 10, and the next press finds no room.
int32_t FavouriteCount() {
  int32_t* w = Screen();
  int32_t count = tvUser.favouriteShotCount;
  for (int32_t i = 0; w && i < std::clamp(w[kPendingCount], 0, kMaxPending); ++i) count += w[kPendingFirst + 3 * i + 2];
  return count;
}

bool StatePending(int32_t row) {
  const int32_t* w = Screen();
  for (int32_t i = 0; w && i < std::clamp(w[kPendingCount], 0, kMaxPending); ++i)
    if (w[kPendingFirst + 3 * i + 1] == row) return true;
  return false;
}

// False means nothing was sent and nothing recorded, which the description editor relies on to put
// the old text back.
bool SendShotState(int32_t row, int32_t state) {
  int32_t* w = Screen();
  const ShotRow* r = Row(row);
  if (!w || !r) {
    tvLog_Printf("stored shots: no row %d to change", row);
    return false;
  }
  // Done first, so finished calls free their places before the list is judged full.
  SettlePending();
  if (w[kPendingCount] >= kMaxPending) {
    tvLog_Printf("stored shots: %d changes wait, row %d left as it is", kMaxPending, row);
    return false;
  }
  // Taken before the send, so the change recorded below is measured from the state the row had
  // when it was pressed.
  const int32_t before = r->players[UserSide(row)].shotState;
  if (!SendShotStateUpdate(row, state)) return false;
  const ShotDetailState* d = ShotDetail();
  int32_t* e = w + kPendingFirst + 3 * w[kPendingCount]++;
  // The new call's id is read from the end of the waiting ids, so a true answer from
  // SendShotStateUpdate must mean that it has just added one there.
  e[0] = d->ids[d->pendingCount - 1];
  e[1] = row;
  // Going from 1 to 3 records +1, from 3 to 4 records -1, and 2 to 1 or 3 to 3 records 0.
  e[2] = (state == 3 ? 1 : 0) - (before == 3 ? 1 : 0);
  return true;
}

// A favourite is given up, directly or through the removal pop-up. Other shots become favourites
// while there is room. At the limit a shot in state 2 goes back to 1, and any other opens the
// limit pop-up, whose confirm sends state 2.
void PressFavourite(int32_t row) {
  const ShotRow* r = Row(row);
  const int32_t* w = Screen();
  if (!r || !w || StatePending(row)) return;
  const int32_t state = r->players[UserSide(row)].shotState;
  if (state == 3) {
    if (static_cast<int32_t>(stateblock::Global(kListedRowsGlobal)) >= GameOf(row)) {
      SendShotState(row, 1);
    } else {
      // A list of one, already selected, so the pop-up shows its single text and the confirm sends
      // state 4 for this row.
      const int32_t rows[1] = {row};
      const uint8_t selected[1] = {1};
      SetRemovalList(rows, selected);
      stateblock::RequestPopup(kRemovePopup);
    }
  } else if (FavouriteCount() < w[kLimitWord]) {
    // The achievement is asked for only after the send was accepted and while its status is 1 or
    // less. SetCallData comes last in the test because the call right after it uses that data.
    if (SendShotState(row, 3) && tvUser.achievements[kFavouriteAchievement].status <= 1 &&
        SetCallData("\"Id\":%i", kFavouriteAchievement)) {
      // No poller reads its answer: the slot is let go at once.
      const int32_t call = SendServiceCall("User", "UnlockAchievement", 1, 1);
      if (call > 0) DropServiceCall(call);
    }
  } else if (state == 2) {
    SendShotState(row, 1);
  } else {
    // The row goes into the pop-up's block before the request, because its confirm reads the row
    // from there.
    stateblock::SetWord(kLimitPopup, kPopupRow, row);
    stateblock::RequestPopup(kLimitPopup);
  }
}

// The user's own description wins, else a text with the shooter's name and score is built. out is
// left untouched when the row is missing, or when there is no description and the shot taker is
// neither 0 nor 1, so callers pass a buffer that already holds an empty string.
void DetailText(int32_t row, std::span<char> out) {
  const ShotRow* r = Row(row);
  if (!r || out.empty()) return;
  const DynString& own = r->players[UserSide(row)].description;
  if (tvStr_Length(&own) > 0) {
    tvStr_SafeCopy(out, tvStr_Text(&own));
  } else if (r->shotTaker == 0 || r->shotTaker == 1) {
    const ShotPlayer& shooter = r->players[r->shotTaker];
    tvStr_Format(out, tvGameText(kTextShotBy), tvStr_Text(&shooter.name), shooter.score);
  }
}

}  // namespace storedshots

void StoredShots_Decls(std::vector<HandlerDecl>& out) {
  using namespace storedshots;
  out.push_back({kShotsScreen, RunScreen, nullptr, kScreenWords * 4});
  out.push_back({kRecentTab, RunRecentTab, nullptr, kRecentWords * 4});
  out.push_back({kFavouritesTab, RunFavouritesTab, nullptr, 16 * 4});
  // The three lists have a block but no run function: the tabs call them directly, and each sets
  // its own HandlerScope.
  for (int32_t id : {kGameList, kShotList, kFavouritesList}) out.push_back({id, nullptr, nullptr, 4 * 4});
  // Declares one block per row root, with ids a stride apart and sizes in bytes. The defaults
  // function receives the root's id and works out the part ids from it, so one function serves all
  // rows of a kind.
  auto rows = [&out](int32_t first, int32_t stride, int32_t count, int32_t words, void (*defaults)(int32_t*, int32_t, const void*)) {
    for (int32_t k = 0; k < count; ++k) {
      HandlerDecl d{first + k * stride, nullptr, nullptr, static_cast<uint32_t>(words) * 4u};
      d.defaultsAt = defaults;
      out.push_back(d);
    }
  };
  rows(kGameRowFirst, kGameRowStride, kGameRowCount, kGameRowWords, GameRowDefaults);
  rows(kShotRowFirstA, kShotRowStrideA, kShotRowCount, kShotRowWords, ShotRowDefaultsA);
  rows(kShotRowFirstB, kShotRowStrideB, kShotRowCount, kShotRowWords, ShotRowDefaultsB);
  rows(kFavRowFirst, kFavRowStride, kFavRowCount, kFavRowWords, FavRowDefaults);
  // The pan view's state (after the three words of its element), until its element table
  // declares it.
  out.push_back({kPanView, nullptr, nullptr, static_cast<uint32_t>(3 * 4 + sizeof(PanZoomState))});
  // The buttons the screens read, until the screen's element tables declare them.
  for (const TplTable& t : kButtonTables)
    if (!tvTpl_BuildDecls(t, out)) tvLog_Printf("stored shots: buttons of %s refused", t.name);
}
