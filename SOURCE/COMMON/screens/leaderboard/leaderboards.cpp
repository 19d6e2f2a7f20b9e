// The leaderboards screen: its panel (1292), the screen (1293) with the Global (1294),
// Friends (1295) and League (1296) tabs, and the Global and Friends lists (1300, 1301) over
// the leaderboard poller's rows, each a recycled list with the own row centred and the
// first break in the ranks marked.
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/clanbadge.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/scriptfns.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"
#include "render/profilepic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

namespace leaderboards {
// The file's own names, apart from the other lists' files of the namespace (one unity
// batch).
namespace globalfriends {
namespace {
namespace lo = lbobjects;

constexpr int32_t kHomeScreen = 1118;
constexpr int32_t kSocialLoginPopup = 1940, kSocialLoginArgs = 1874, kSocialLoginArgWord = 10;
constexpr int32_t kSocialLoginEvent = 245;
constexpr int32_t kInviteConfirm = 2054, kOpenerWord = 14;
constexpr int32_t kProfileIdWord = 12;  // of the profile pop-up: the player's id (a DynString)
constexpr int32_t kChestGlobal = 76;
constexpr const char* kDefaultChestIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr int32_t kRowPrototype = 132, kOwnRowPrototype = 138, kCurrencyIcon = 82;
// Row pictures load into cells from this one up: FillRow adds the row's slot, so rows on view
// together do not share a cell.
constexpr int32_t kPictureCellFirst = 12;
// The name text's vertical offset (a text's box y, word 31 of its record).
constexpr uint32_t kNameOffsetField = 31 * 4;

// Texts.
constexpr int32_t kTextLeague = 897, kTextFriends = 167, kTextGlobal = 169, kTextTitle = 171, kTextRank = 172,
                  kTextHidden = 174, kTextWinnings = 898, kTextBoardTitle = 899, kTextLeagueTitle = 900;
constexpr int32_t kTextInviteTitle = 878, kTextConnect = 782, kTextChest = 721, kTextChestCaption = 300,
                  kTextInvite = 1884, kTextInviteNote = 1883;

// ---- The panel 1292 ----
constexpr PanelRow kPanels[] = {
    {kLeaderboardsPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {lo::kScaledRoot}, 0, 0,
     0, PanelDim::kNone, 0, {{lo::kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

// ---- The screen 1293 ----
struct TextRow {
  int32_t object, text;
};
constexpr TextRow kScreenTexts[] = {{lo::kLeagueTabLabel, kTextLeague},  {lo::kFriendsTabLabel, kTextFriends},
                                    {lo::kGlobalTabLabel, kTextGlobal},  {lo::kScreenTitle, kTextTitle},
                                    {lo::kCaptionRank, kTextRank},       {lo::kHiddenCaption, kTextHidden},
                                    {lo::kCaptionWinnings, kTextWinnings}};

// Holds what the tabs share: the captions, the back button and the tab buttons. The child states
// run last in each phase after create, so on enter they find the root shown and the captions set.
void RunScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate || !w) return;
  UpdateClanMessages();
  if (HandlerPhase == kPhaseEnter) {
    for (const TextRow& t : kScreenTexts) stateblock::Text(t.object, t.text);
    tvObj_SetText(lo::kSharedText, SharedText(), 0);
    tvObj_Show(lo::kHiddenMark, 0.0f);
    tvObj_Show(lo::kHiddenCaption, 0.0f);
    tvObj_Show(lo::kRoot, 1.0f);
    // Opened without a tab (the home's button asks for the screen): the Global one.
    const StateRecord* r = tvState_Record(id);
    // A tab that is already current or already asked for is kept; only with neither set does the
    // screen choose one itself.
    if (r && r->current <= 0 && r->target <= 0) tvState_RequestSwitch(id, kGlobalTab);
  } else if (HandlerPhase == kPhaseUpdate) {
    // One click is acted on per update, with the back button first. The League button asks for
    // kLeagueStandings, not for kLeagueTab itself.
    if (stateblock::Clicked(lo::kBackButton)) stateblock::RequestScreen(kHomeScreen);
    else if (stateblock::Clicked(lo::kGlobalTabButton)) stateblock::RequestScreen(kGlobalTab);
    else if (stateblock::Clicked(lo::kFriendsTabButton)) stateblock::RequestScreen(kFriendsTab);
    else if (stateblock::Clicked(lo::kLeagueTabButton)) stateblock::RequestScreen(kLeagueStandings);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(lo::kRoot, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- The Global and Friends tabs ----
void ShowInvitation() {
  // The invitation is offered only while Facebook is not active. The texts and looks below are set
  // either way, so the panel is ready if it is shown.
  tvObj_Show(lo::kInvitePanel, Plat_IsFacebookActive(nullptr) ? 0.0f : 1.0f);
  for (const TextRow& t : {TextRow{lo::kInviteTitle, kTextInviteTitle}, TextRow{lo::kConnectText, kTextConnect},
                           TextRow{lo::kChestText, kTextChest}, TextRow{lo::kChestCaption, kTextChestCaption},
                           TextRow{lo::kInviteText, kTextInvite}, TextRow{lo::kInviteNote, kTextInviteNote}})
    stateblock::Text(t.object, t.text);
  // An id of fewer than four characters counts as none. The length limit keeps the read inside the
  // array even if no terminator is found. The connect and invite looks are opposites, so exactly
  // one of them is shown.
  const bool noSocialId = strnlen(tvUser.facebookId, sizeof tvUser.facebookId) < 4;
  tvObj_Show(lo::kConnectLooks, noSocialId ? 1.0f : 0.0f);
  tvObj_Show(lo::kInviteLooks, noSocialId ? 0.0f : 1.0f);
  // Without a box type for the global's value the icon name passed is null, with the default
  // chest's name beside it.
  const BoxTypeRow* type = tvBox_TypeOf(static_cast<int32_t>(stateblock::Global(kChestGlobal)));
  SetObjectTextureByName(lo::kInviteChest, type ? tvStr_Text(&type->iconId) : nullptr, kDefaultChestIcon, 0, 1.0f);
}

// One handler serves both tabs: the id picks the board category, the tab button and the list. The
// list runs at the end of each phase, after the enter steps have asked for the board and set the
// frame it is laid out in.
void RunTab(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate || !tvHandler_State()) return;
  const bool friends = id == kFriendsTab;
  const int32_t category = friends ? kBoardFriends : kBoardGlobal;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(lo::kListFrame, 1.0f);
    const LeaderboardPollState* store = LeaderboardStore();
    // Written as "not above zero" so that a countdown that is not a number also leads to a
    // request; while the countdown still runs, the rows in the store are used as they are.
    if (store && !(store->refreshCountdown[category] > 0.0f)) RequestLeaderboard(category, 0);
    stateblock::Text(lo::kListTitle, kTextBoardTitle);
    tvButton_SetSelectedExclusive(friends ? lo::kFriendsTabButton : lo::kGlobalTabButton, 1);
    // This has to come before the list is built, because RebuildBoardList reads the view height
    // back through ListViewHeight to work out the scroll.
    PlaceListFrame(kBoardFrameY, kBoardViewHeight);
    if (friends) ShowInvitation();
  } else if (HandlerPhase == kPhaseUpdate && friends) {
    // Both looks of the invitation lead to the same pop-up, so it does not matter here which of
    // the two buttons is showing.
    if (stateblock::Clicked(lo::kConnectButton) || stateblock::Clicked(lo::kInviteButton)) {
      stateblock::RequestPopup(kSocialLoginPopup);
      stateblock::SetWord(kSocialLoginArgs, kSocialLoginArgWord, 1);
      SendAnalyticsEvent(kSocialLoginEvent, "desc", "{\"triggerTypeCode\":21,\"triggerTypeDescription\":\"Leaderboard\"}");
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(lo::kListFrame, 0.0f);
    // Only the Friends tab shows the invitation, so only it has to take it away again.
    if (friends) tvObj_Show(lo::kInvitePanel, 0.0f);
  }
  RunBoardList(friends ? kFriendsList : kGlobalList);
}

// Sets just the tab button and the title. Unlike RunTab it neither shows nor places the list
// frame; that is left to the child state it runs.
void RunLeagueTab(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate || !tvHandler_State()) return;
  if (HandlerPhase == kPhaseEnter) {
    tvButton_SetSelectedExclusive(lo::kLeagueTabButton, 1);
    stateblock::Text(lo::kListTitle, kTextLeagueTitle);
  }
  tvState_RunChildren(id);
}

// ---- The Global and Friends lists ----
PanZoomState* Pan(int32_t panel) {
  // The pan state lies inside the panel's own word block, so the block must hold kPanWord words
  // and then the whole PanZoomState, its bytes divided by 4. When this gives null, SetListScroll
  // does nothing and FollowListScroll takes the scroll as 0.
  int32_t* b = tvHandler_StateAtLeast(panel, static_cast<uint32_t>(lo::kPanWord) + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<PanZoomState*>(b + lo::kPanWord) : nullptr;
}

// Describes the row pool stored in the list's block from kListPoolAt on. The count is clamped
// again at each use, so a stray value in its word cannot lead past kMaxPoolRows entries.
cliplist::Pool PoolOf(int32_t* w) {
  return {w + kListPoolAt, std::clamp(w[kListPoolCount], 0, cliplist::kMaxPoolRows), lo::kRowIndexWord,
          lo::kRowDirtyWord};
}

// The count belongs to the whole store and not to one category, so a pending request for one board
// also holds back the other.
bool RequestsInFlight() {
  const LeaderboardPollState* s = LeaderboardStore();
  return s && s->pendingCount > 0;
}

// What FillRow needs beyond the row itself. It lives on the stack of UpdateBoardList and is valid
// only during that one cliplist::Run call.
struct FillContext {
  const int32_t* list;
  std::span<const LeaderboardRow> rows;
  int32_t poolCount, opener;
};

// A part id of 0 or less means that the row has no such part, and the text is dropped.
void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}

// Fills one pool row with the board row it now stands for. Clicks are looked at before the dirty
// test, because a row that has settled must still answer them; the looks are rewritten only for a
// dirty row, so a change of board shows only after MarkDirty.
void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  if (row.item < 0 || row.item >= static_cast<int32_t>(c.rows.size())) return;
  const LeaderboardRow& r = c.rows[static_cast<size_t>(row.item)];
  const int32_t* parts = row.words;  // at least kRowDirtyWord + 1 words (CollectRows)
  // With 12 pool rows, item 25 gets slot 1 and picture cell 13. Items next to each other get
  // different slots as long as no more are on view than the pool has. The lower limit of 1 avoids
  // a division by zero.
  const int32_t slot = row.item % std::max(c.poolCount, 1);
  const int32_t button = parts[lo::kRowButtonWord];
  if (stateblock::Clicked(button)) {
    // The id string starts at kProfileIdWord, and the block must reach two words from there. It is
    // written before the profile is opened.
    int32_t* profile = tvHandler_StateAtLeast(kProfilePopupId, kProfileIdWord + 2);
    if (profile) tvStr_AssignStr(reinterpret_cast<DynString*>(profile + kProfileIdWord), &r.userId);
    OpenPlayerProfile(tvStr_Text(&r.userId), slot);
    // Notes which list the profile was opened from, kOpenerFriends or kOpenerGlobal, as handed
    // down by RunBoardList.
    stateblock::SetWord(kInviteConfirm, kOpenerWord, c.opener);
  }
  if (!row.dirty) return;
  // The same button serves other items as the list scrolls, so its value has to follow the item.
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[kBtnRadioValue] = row.item;
  char text[32];
  tvStr_Format(std::span<char>(text), "%i", r.rank);
  SetText(parts[lo::kRankWord], text);
  SetText(parts[lo::kNameWord], tvStr_Text(&r.name));
  const bool clan = tvStr_Length(&r.clanName) > 0;
  // The name shifts by -40 to make room for the clan's name. The 0 matters as much: the pool row
  // may last have shown a player with a clan.
  if (parts[lo::kNameWord] > 0) tvPlace_StoreField(parts[lo::kNameWord], kNameOffsetField, clan ? -40.0f : 0.0f);
  SetText(parts[lo::kClanNameWord], tvStr_Text(&r.clanName));
  if (parts[lo::kBadgeWord] > 0) {
    const ClanLook look{0, r.bg, r.fg, r.fgc, r.bgc, r.st};
    ShowClanBadge(parts[lo::kBadgeWord], &look, 0.25f, 0);
  }
  if (const int32_t picture = parts[lo::kPictureWord]; picture > 0) {
    // An id of fewer than three characters counts as no picture. Otherwise the picture goes into
    // the cell of this row's slot, replacing what an earlier item left there.
    if (tvStr_Length(&r.facebookId) < 3) ShowDefaultProfilePicture(picture);
    else LoadProfilePicture(kPictureCellFirst + slot, tvStr_Text(&r.facebookId), picture);
  }
  SetObjectTextAbbrevNumber(parts[lo::kWinningsWord], r.winnings, 2);
  if (parts[lo::kCurrencyWord] > 0) tvObj_SetImage(parts[lo::kCurrencyWord], tvObj_GetImage(kCurrencyIcon));
  // The colours are set for plain rows too, so a pool row that showed the own row before goes back
  // to the common look.
  if (parts[lo::kBackgroundWord] > 0)
    tvObj_CopyImageColours(parts[lo::kBackgroundWord],
                           row.item == c.list[kListOwnRow] ? kOwnRowPrototype : kRowPrototype);
  if (parts[lo::kPrizeButtonWord] > 0) tvObj_Show(parts[lo::kPrizeButtonWord], 0.0f);
}


// Lays the list out anew: pool, row count, own row, gap, then scroll. The order matters, since the
// content height includes the gap and the scroll limits depend on the content height. Each rebuild
// also moves the scroll back to the own row.
void RebuildBoardList(int32_t* w, int32_t category) {
  w[kListRebuild] = 0;
  w[kListRowHeight] = kBoardRowHeight;
  w[kListMargin] = kBoardMargin;
  w[kListPool] = kListPoolAt;
  // The last argument is the number of words that a row's block must have; FillRow indexes them
  // without a check of its own.
  w[kListPoolCount] = cliplist::CollectRows(lo::kContainer, w + kListPoolAt, cliplist::kMaxPoolRows, lo::kRowDirtyWord + 1);
  cliplist::MarkDirty(PoolOf(w));
  const bool inFlight = RequestsInFlight();
  // While a request is pending the board is treated as empty and the waiting caption stands in for
  // it. kListBuiltInFlight remembers this, so that UpdateBoardList rebuilds once the request is
  // done.
  const std::span<const LeaderboardRow> rows = inFlight ? std::span<const LeaderboardRow>{} : LeaderboardBoardRows(category);
  const int32_t n = static_cast<int32_t>(rows.size());
  w[kListRows] = n;
  w[kListBuiltInFlight] = inFlight ? 1 : 0;
  if (inFlight) stateblock::Text(lo::kListCaption, kTextWaiting);
  else if (n == 0) stateblock::Text(lo::kListCaption, kTextNoRows);
  else SetText(lo::kListCaption, "");
  // RunTab may have shown the invitation earlier in the same pass, so hiding it here has the last
  // word. A friends board of one row or none leaves it alone.
  if (category == kBoardFriends && n > 1) tvObj_Show(lo::kInvitePanel, 0.0f);
  const LeaderboardPollState* store = LeaderboardStore();
  const int32_t own = store ? store->ownRow[category] : -1;
  // An own row outside the listed rows becomes -1, which also happens while the rows are held back
  // by a request.
  w[kListOwnRow] = own >= 0 && own < n ? own : -1;
  // The block keeps its words between builds, so the last board's gap must be cleared before a new
  // one is looked for.
  w[kListGapRow] = w[kListGapHeight] = w[kListGapY] = 0;
  const ListGap gap = FindRankGap(rows);
  if (gap.skipped > 0) {
    // Ranks 1, 2, 3, 57 give row 3 with 53 skipped, and the gap starts below the third row, at the
    // margin plus three row heights.
    w[kListGapRow] = gap.row;
    w[kListGapHeight] = kGapHeight;
    w[kListGapY] = kBoardMargin + kBoardRowHeight * gap.row;
  }
  const float view = ListViewHeight();
  // The content is never made shorter than the view. CentredScroll depends on this, as its lower
  // limit is the view less the content and must not be above 0.
  const float content =
      std::max(view, static_cast<float>(2 * kBoardMargin + kBoardRowHeight * n + w[kListGapHeight]));
  // The own row's top, with the gap when the row sits past it.
  const int32_t ownRow = std::max(w[kListOwnRow], 0);
  // The gap lies above its row, so that row and the ones after it are pushed down by the gap's
  // height.
  const float ownGap = w[kListGapHeight] > 0 && ownRow >= w[kListGapRow] ? static_cast<float>(w[kListGapHeight]) : 0.0f;
  const float top = w[kListOwnRow] >= 0 ? ownGap + static_cast<float>(kBoardMargin + kBoardRowHeight * ownRow) : 0.0f;
  const float y = w[kListOwnRow] >= 0 ? CentredScroll(view, content, kBoardRowHeight, top) : 0.0f;
  SetListScroll(lo::kScrollPanel, view, content, y);
  tvObj_Show(lo::kBannerFrame, 0.0f);
  tvObj_Show(lo::kZoneFrame, 0.0f);
  // The marker is for a break between two rows, so it needs a gap row of 1 or more; the word is
  // also 0 when there is no gap.
  tvObj_Show(lo::kGapMarker, w[kListGapRow] >= 1 ? 1.0f : 0.0f);
  tvObj_SetPosY(lo::kGapMarker, static_cast<float>(w[kListGapY]));
  tvPlace_SetHeight(lo::kGapBackground, static_cast<float>(w[kListGapHeight]));
  tvPlace_SetHeight(lo::kGapLabel, static_cast<float>(w[kListGapHeight]));
  // A single skipped rank has its own text; a larger count is put into the kTextSkipped pattern
  // with separators.
  if (gap.skipped == 1) {
    stateblock::Text(lo::kGapLabel, kTextOneSkipped);
  } else if (gap.skipped > 1) {
    char text[96];
    tvStr_Format(std::span<char>(text), tvGameText(kTextSkipped), FormatNumberWithSeparators(gap.skipped));
    SetText(lo::kGapLabel, text);
  }
}

// Runs on each update: catches a board that has just come in, follows the scroll, finds the first
// row on view and has the pool filled from there.
void UpdateBoardList(int32_t* w, int32_t category, int32_t opener) {
  // A board was on its way at the last look and none is now: its rows are listed at once.
  const bool inFlight = RequestsInFlight();
  if (w[kListBuiltInFlight] && !inFlight) RebuildBoardList(w, category);
  // Stored even when nothing was rebuilt, so that a request started while the list is open is
  // noticed when it ends.
  w[kListBuiltInFlight] = inFlight ? 1 : 0;
  const float y = FollowListScroll(lo::kScrollPanel);
  // The scroll is 0 at the top and negative further down, so y = -500 gives an offset of 500 less
  // the margin, measured from the top of the first row.
  float offset = -y - static_cast<float>(kBoardMargin);
  // Once the view has passed the start of the gap, the gap's height is taken off, so FirstVisible
  // can count in rows of one height.
  if (w[kListGapHeight] > 0 && static_cast<float>(w[kListGapY]) < offset) offset -= static_cast<float>(w[kListGapHeight]);
  stateblock::SetF(w, kListOffset, offset);
  w[kListFirst] = cliplist::FirstVisible(offset, kBoardRowHeight, 1);
  // The rows are fetched again on each update and not kept from the build, since a stored span
  // could outlive the rows it points to.
  FillContext context{w, LeaderboardBoardRows(category), std::clamp(w[kListPoolCount], 0, cliplist::kMaxPoolRows), opener};
  // The rows may have been replaced since the build: show only what is there.
  const int32_t shown = std::min(w[kListRows], static_cast<int32_t>(context.rows.size()));
  const cliplist::Gap gap{w[kListGapRow], static_cast<float>(w[kListGapHeight])};
  const cliplist::Layout layout{0.0f, static_cast<float>(kBoardRowHeight), 0.0f,
                                static_cast<float>(kBoardMargin + kBoardRowHeight / 2), 1, &gap, 1};
  cliplist::Run(PoolOf(w), layout, w[kListFirst], shown, FillRow, &context);
}

}  // namespace
}  // namespace globalfriends

namespace lo = lbobjects;

// Keeps the view height the same in the three places that hold it: the list view's block, the clip
// and the height holder. The blocks are made of integer words, so the float goes in as its bit
// pattern; ListViewHeight reads it back that way, and a plain conversion would give it a wrong
// height.
void PlaceListFrame(float frameY, float viewHeight) {
  tvObj_SetPosY(lo::kListFrame, frameY);
  stateblock::SetWord(lo::kListView, lo::kViewHeightWord, std::bit_cast<int32_t>(viewHeight));
  tvPlace_SetHeight(lo::kClip, viewHeight);
  stateblock::SetWord(lo::kViewHeightHolder, lo::kHolderHeightWord, std::bit_cast<int32_t>(viewHeight));
}

// Prefers the height that PlaceListFrame stored. A missing block or a stored value that is not
// above zero falls back to the object's own height, at least 0.
float ListViewHeight() {
  const int32_t* b = tvHandler_StateAtLeast(lo::kListView, lo::kViewHeightWord + 1);
  const float kept = b ? stateblock::F(b, lo::kViewHeightWord) : 0.0f;
  return kept > 0.0f ? kept : std::max(0.0f, tvPlace_Height(lo::kListView));
}

// Stops at the first row whose rank is not its index plus one. Ranks 1, 2, 5 give row 2 with 2
// skipped. Ranks 1, 1, 9 stop at the tie and give no gap; the rows after it are not looked at.
ListGap FindRankGap(std::span<const LeaderboardRow> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const int64_t expected = static_cast<int64_t>(i) + 1;
    if (rows[i].rank == expected) continue;
    // Only a rank past its place skips any: a tie or a lower rank marks nothing.
    if (rows[i].rank < expected) return {};
    return {static_cast<int32_t>(i), static_cast<int64_t>(rows[i].rank) - expected};
  }
  return {};
}

// The result runs from 0 at the top down to the view less the content. With view 800, content 2000
// and row height 160, a row top of 1000 gives 400 - 80 - 1000 = -680, while a top of 100 gives 220
// and is held at 0.
float CentredScroll(float view, float content, float rowHeight, float rowTop) {
  const float y = view / 2 - rowHeight / 2 - rowTop;
  return std::clamp(y, -(content - view), 0.0f);
}

// The heights go into the pan state first, so SetScrollPosition gets the state with the new sizes.
// The panel is moved to the same y at once.
void SetListScroll(int32_t panel, float view, float content, float y) {
  PanZoomState* pan = globalfriends::Pan(panel);
  if (!pan) return;
  pan->viewH = view;
  pan->contentH = content;
  *pan = SetScrollPosition(*pan, 0.0f, y, 0.0f);
  tvObj_SetPosY(panel, y);
}

// A missing pan state or a position that is not finite counts as 0, which keeps such a value out
// of the panel's place and out of the row offset.
float FollowListScroll(int32_t panel) {
  const PanZoomState* pan = globalfriends::Pan(panel);
  const float y = pan && std::isfinite(pan->applied[1]) ? pan->applied[1] : 0.0f;
  // No pan element moves the content yet: the list places it where its pan state says.
  tvObj_SetPosY(panel, y);
  return y;
}

// The rebuild comes before the update in the same pass, so a list marked through kListRebuild is
// laid out and filled at once. The enter phase only lays out; the rows are filled on update.
void RunBoardList(int32_t id) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kListWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  const int32_t category = id == kFriendsList ? kBoardFriends : kBoardGlobal;
  if (HandlerPhase == kPhaseEnter || w[kListRebuild]) globalfriends::RebuildBoardList(w, category);
  if (HandlerPhase == kPhaseUpdate) globalfriends::UpdateBoardList(w, category, id == kFriendsList ? kOpenerFriends : kOpenerGlobal);
}

}  // namespace leaderboards

void Leaderboards_Decls(std::vector<HandlerDecl>& out) {
  using namespace leaderboards;
  using namespace leaderboards::globalfriends;
  // A refused panel is logged and the screen, tabs and lists are still declared. The block sizes
  // that follow are in bytes, four to a word.
  if (!tvPanel_BuildDecls("leaderboards", kPanels, out)) tvLog_Printf("leaderboards: panel refused");
  out.push_back({kLeaderboardsScreen, RunScreen, nullptr, 16 * 4});
  out.push_back({kGlobalTab, RunTab, nullptr, 16 * 4});
  out.push_back({kFriendsTab, RunTab, nullptr, 16 * 4});
  out.push_back({kLeagueTab, RunLeagueTab, nullptr, 16 * 4});
  // The two lists get a block but no function, because RunTab calls RunBoardList for them
  // directly.
  out.push_back({kGlobalList, nullptr, nullptr, kListWords * 4});
  out.push_back({kFriendsList, nullptr, nullptr, kListWords * 4});
}
