// The rewards section of the gift hub (1371) and its collects.
#include "screens/inbox/rewards.h"

#include "screens/inbox/gifthub.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/leagueprize.h"
#include "net/backend/purchases.h"
#include "net/backend/rewardcollect.h"
#include "net/backend/wallet.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace rewardsection {
namespace {
namespace sb = stateblock;

// Stands in wherever a box id is zero, negative or not in the Box table, and for a bundle with no
// box among its items.
constexpr int32_t kFallbackBox = 70;
constexpr int32_t kSocialRewardBoxGlobal = 76, kDefaultBallGlobal = 41;
// With items the panel is kPanelBase plus kRowHeight for each item, so three items give 100 + 3 *
// 192 = 676. Without items it is kEmptyHeight.
constexpr int32_t kRowHeight = 192, kFirstRowTop = 112, kPanelBase = 100, kEmptyHeight = 256;
constexpr float kTitleMargin = 200.0f, kTitleMaxWidth = 1000.0f;
constexpr const char* kChestIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr const char* kCoinIcon = "tex/cache/icons/coin128.tga";
constexpr const char* kGemIcon = "tex/cache/icons/gem128.tga";
constexpr const char* kBallIcon = "tex/cache/icons/balls/amateur.tga";
// The reveal pop-up reads its box from 1809's word 10; 1540's word 3 of -1 says no store
// purchase led there.
constexpr int32_t kRevealState = 1809, kRevealBoxWord = 10, kRevealPopup = 1810;
constexpr int32_t kPurchaseState = 1540, kPurchaseResultWord = 3;
constexpr int32_t kTextCollectTitle = 317, kTextSocialSub = 784, kTextLeagueValue = 921, kTextRewardSub = 1481;
constexpr int32_t kTextCoins = 1482, kTextGems = 1483, kTextSectionTitle = 1480, kTextEmpty = 674;

// The section's block.
enum Word : int32_t {
  kItemCountWord = 12,
  kPoolCountWord = 13,
  kPanelHeightWord = 14,  // float
  // Stays 0 until the first Build, so Run builds the section once even when no refresh has been
  // asked for.
  kBuiltWord = 15,
  kPoolWord = 16,         // the row objects, kMaxPoolRows of them
  kWords = kPoolWord + cliplist::kMaxPoolRows,
};
// A row's block: the item shown, its dirty flag, then its parts.
enum RowWord : int32_t { kRowItem, kRowDirty, kRowTitle, kRowSub, kRowValue, kRowPicture, kRowCollect, kRowWords };
// The parts' ids after the row's own.
constexpr int32_t kPartOffset[kRowWords] = {0, 0, kRowTitlePart, kRowSubPart, kRowValuePart, kRowPicturePart, kRowCollectPart};

// BuildItems drops whatever would go past this many items.
constexpr int32_t kMaxItems = 2048;

// The section's items: kind (3 social reward, 4 league prize, 5 bundle, 6 chest, 7 reward)
// and the index in its list.
struct Item {
  int32_t kind, index;
};
// Shared by Build, which fills it, and FillRow, which looks rows up in it by item number. It lives
// outside the section's block, so the block's item count and this list's size must be read
// together, as Run does.
std::vector<Item> items;

const RewardsReplyState* Rewards() {
  return reinterpret_cast<const RewardsReplyState*>(
      tvHandler_StateAtLeast(kRewardsReplyId, sizeof(RewardsReplyState) / 4));
}
// The count is held within the list's capacity and is 0 when the reply state or its rows are
// missing, so a loop up to the count needs no further check.
const RewardRow* RewardRows(int32_t* count) {
  const RewardsReplyState* s = Rewards();
  const RewardRow* rows = s ? ListRows<RewardRow>(s->rewards) : nullptr;
  *count = rows ? std::clamp(s->rewardCount, 0, ListCapacity<RewardRow>(s->rewards)) : 0;
  return rows;
}

// The league prizes shown: a prize box, not collected, not the current interval.
bool LeaguePrizeListed(int32_t k) {
  // The index is not checked here: both callers first test it against the league count and
  // capacity.
  const LeagueRow& r = tvUser.leagues[k];
  return r.boxId != 0 && r.collectedAt == 0 && k != tvUser.currentLeague;
}

// The order of the blocks below is the order on screen: social reward, bundles, chests, league
// prizes, then uncollected rewards. Each loop stops at the smaller of count and capacity, so a
// count larger than its list cannot lead past the end. Items hold indices rather than copies,
// which is why ItemValid must test them again later.
void BuildItems(std::vector<Item>& out) {
  out.clear();
  auto add = [&out](int32_t kind, int32_t index) {
    if (static_cast<int32_t>(out.size()) < kMaxItems) out.push_back({kind, index});
  };
  if (tvUser.socialRewardAvailable != 0) add(3, 0);
  for (int32_t i = 0; tvUser.bundles && i < std::min(tvUser.bundleCount, tvUser.bundleCapacity); ++i) add(5, i);
  for (int32_t i = 0; tvUser.chests && i < std::min(tvUser.chestCount, tvUser.chestCapacity); ++i) add(6, i);
  for (int32_t i = 0; tvUser.leagues && i < std::min(tvUser.leagueCount, tvUser.leagueCapacity); ++i)
    if (LeaguePrizeListed(i)) add(4, i);
  int32_t count = 0;
  const RewardRow* rows = RewardRows(&count);
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].collectedAt == 0) add(7, i);
  if (static_cast<int32_t>(out.size()) == kMaxItems) tvLog_Printf("rewards: more than %d items, the rest unlisted", kMaxItems);
}

// A box id of the Box table above 0, else the fallback box.
int32_t BoxOrFallback(int32_t box) { return box > 0 && tvBox_Row(box) ? box : kFallbackBox; }

// The box picked for a bundle: the first of its BundleItem rows that gives a box.
int32_t BundleBox(int32_t bundle) {
  // Rows of other bundles, and rows of this bundle without a box, are passed over. The scan ends
  // at the first match, so later box rows of the same bundle have no effect.
  const auto& table = tvPayments.bundleItems;
  for (int32_t r = 0; r < table.count; ++r) {
    const BundleItemRow* item = table.Get(r);
    if (!item || item->bundleId != bundle || item->boxId <= 0) continue;
    return BoxOrFallback(PickBundleItemBox(item));
  }
  return kFallbackBox;
}

const char* BoxName(int32_t box) {
  const BoxTypeRow* type = tvBox_TypeOf(box);
  return type ? tvGameText(type->textId) : "";
}

void Picture(int32_t object, const char* name, const char* fallback) {
  // Part ids of 0 or below are skipped, so a row whose parts are not set up draws no picture.
  if (object > 0) SetObjectTextureByName(object, name, fallback, 0, 1.0f);
}
void BoxPicture(int32_t object, int32_t box) {
  // A box without a type still gets a picture request, with the wooden chest as its fallback.
  const BoxTypeRow* type = tvBox_TypeOf(box);
  Picture(object, type ? tvStr_Text(&type->iconId) : "", kChestIcon);
}

const char* TextOrEmpty(int32_t textId) { return textId >= 1 ? tvGameText(textId) : ""; }
// A reward's own name: its TextId within the text table, else null.
const char* RewardText(int32_t textId) {
  // Null, unlike the result of TextOrEmpty, tells the caller to make up a name from the box,
  // amount or ball instead.
  return textId >= 1 && textId < tvLocalizedTexts.count ? tvGameText(textId) : nullptr;
}

void FormatInto(std::span<char> out, int32_t textId, const char* argument) {
  tvStr_Format(out, tvGameText(textId), argument);
}

std::string BallName(int32_t ballId, int32_t amount, int32_t textId) {
  // The reward's own text wins over everything, including the amount. Without it the name comes
  // from the ball's row, or from the row of the default ball in global 41 when the id is unknown;
  // with neither row the name is empty.
  if (const char* own = RewardText(textId)) return own;
  const BallRow* ball = tvGameData.balls.Get(ballId);
  if (!ball) ball = tvGameData.balls.Get(static_cast<int32_t>(sb::Global(kDefaultBallGlobal)));
  if (!ball) return {};
  if (amount < 2) return tvGameText(ball->textId);
  const char* plural = tvGameText(ball->textIdPlural);
  char text[512];
  // The plural text serves as the format only if it has a place for the number. For an amount of
  // 3, "%i balls" becomes "3 balls", and a plain "balls" also becomes "3 balls" through the other
  // branch.
  if (std::strstr(plural, "%i"))
    tvStr_Format(std::span<char>(text), plural, amount);
  else
    tvStr_Format(std::span<char>(text), "%i %s", amount, plural);
  return text;
}

// Types 2 and 3 show a box, given directly or through a bundle; 4 is coins and 5 is gems. Any
// other type is drawn as a ball, so a new reward type needs its own case here and probably in
// CollectReward too.
void DrawReward(const RewardRow& r, const int32_t* rw) {
  sb::Text(rw[kRowTitle], kTextCollectTitle);
  sb::Text(rw[kRowSub], kTextRewardSub);
  char text[512] = "";
  switch (r.rewardType) {
    case 2:
    case 3: {
      const int32_t box = r.rewardType == 2 ? BoxOrFallback(r.typeId) : BundleBox(r.typeId);
      // An own text replaces only the name; the picture still comes from the box.
      const char* own = RewardText(r.textId);
      sb::SetTextIfText(rw[kRowValue], own ? own : BoxName(box));
      BoxPicture(rw[kRowPicture], box);
      return;
    }
    case 4:
    case 5: {
      const bool coins = r.rewardType == 4;
      const char* own = RewardText(r.textId);
      if (!own) tvStr_Format(std::span<char>(text), tvGameText(coins ? kTextCoins : kTextGems), r.quantity);
      sb::SetTextIfText(rw[kRowValue], own ? own : text);
      Picture(rw[kRowPicture], coins ? kCoinIcon : kGemIcon, nullptr);
      return;
    }
    default: {
      sb::SetTextIfText(rw[kRowValue], BallName(r.typeId, r.quantity, r.textId).c_str());
      // The same fallback as in BallName, so that the picture and the name agree when the ball id
      // is unknown.
      const BallRow* ball = tvGameData.balls.Get(r.typeId);
      if (!ball) ball = tvGameData.balls.Get(static_cast<int32_t>(sb::Global(kDefaultBallGlobal)));
      Picture(rw[kRowPicture], ball ? tvStr_Text(&ball->icon) : "", kBallIcon);
      return;
    }
  }
}

// Writes only to the parts named in the row's block. It indexes the user's lists without checks
// for kinds 4, 5 and 6, so the caller must have passed the item through ItemValid first, as
// FillRow does.
void DrawItem(const Item& item, const int32_t* rw) {
  char text[512] = "";
  sb::Text(rw[kRowTitle], kTextCollectTitle);
  switch (item.kind) {
    case 3: {
      sb::Text(rw[kRowSub], kTextSocialSub);
      sb::SetTextIfText(rw[kRowValue], "");
      BoxPicture(rw[kRowPicture], BoxOrFallback(static_cast<int32_t>(sb::Global(kSocialRewardBoxGlobal))));
      return;
    }
    case 4: {
      const LeagueRow& r = tvUser.leagues[item.index];
      const DivisionRow* division = tvDivisions.divisions.Get(r.divisionId);
      char shown[16];
      tvStr_Format(std::span<char>(shown), "%i", r.rank);
      // The line joins division and rank: rank 3 in a division named "A" reads "A - 3". An unknown
      // division leaves its side of the dash empty.
      tvStr_Format(std::span<char>(text), "%s - %s", division ? tvGameText(division->name) : "", shown);
      sb::SetTextIfText(rw[kRowSub], text);
      const int32_t box = BoxOrFallback(r.boxId);
      BoxPicture(rw[kRowPicture], box);
      FormatInto(std::span<char>(text), kTextLeagueValue, BoxName(box));
      sb::SetTextIfText(rw[kRowValue], text);
      return;
    }
    case 5:
    case 6: {
      const bool bundle = item.kind == 5;
      const int32_t textId = bundle ? tvUser.bundles[item.index].textId : tvUser.chests[item.index].textId;
      // A bundle's id is not a box id and has to go through its item rows, while a chest's id is
      // looked up in the Box table as it is.
      const int32_t box = bundle ? BundleBox(tvUser.bundles[item.index].bundleId)
                                 : BoxOrFallback(tvUser.chests[item.index].chestId);
      sb::SetTextIfText(rw[kRowSub], TextOrEmpty(textId));
      sb::SetTextIfText(rw[kRowValue], BoxName(box));
      BoxPicture(rw[kRowPicture], box);
      return;
    }
    default: {
      int32_t count = 0;
      const RewardRow* rows = RewardRows(&count);
      if (rows && item.index < count) DrawReward(rows[item.index], rw);
      return;
    }
  }
}

// A collect whose call goes to the wallet poller waits while that poller holds a call (a
// second one would drop the first's answer); a reward's while the rewards poller waits.
bool WalletBusy() {
  const WalletReplyState* w = reinterpret_cast<const WalletReplyState*>(
      tvHandler_StateAtLeast(kWalletReplyId, sizeof(WalletReplyState) / 4));
  // A missing state block counts as busy, so nothing is sent while there is nowhere to follow the
  // answer. RewardsBusy does the same.
  return !w || w->callId > 0;
}
bool RewardsBusy() {
  const RewardsReplyState* s = Rewards();
  return !s || s->callId > 0;
}

// Only kind 7 uses the rewards poller; the other kinds share the wallet poller, so one pending
// wallet call blocks all of those together but leaves the reward rows free.
bool Blocked(int32_t kind) { return kind == 7 ? RewardsBusy() : WalletBusy(); }

// The two state words are written before the pop-up is requested, so that it finds the right box
// when it opens. Callers come here only after their send has returned a value above 0.
void OpenReveal(int32_t box) {
  sb::SetWord(kPurchaseState, kPurchaseResultWord, -1);
  sb::SetWord(kRevealState, kRevealBoxWord, box);
  sb::RequestPopup(kRevealPopup);
  UpdateRequestBadges();
  sb::SetWord(kEventHubStateId, kEventHubRefreshWord, 1);
}

void CollectReward(const RewardRow& r, int32_t picture) {
  // The call data has to be set before the send. If setting it fails, nothing is sent and the id
  // of -1 goes to the queued test below.
  const int32_t id = SetCallData("\"Id\":%i", r.rewardId) ? SendServiceCall("User", "CollectReward", 1, 1) : -1;
  RewardsReplyState* s = reinterpret_cast<RewardsReplyState*>(
      tvHandler_StateAtLeast(kRewardsReplyId, sizeof(RewardsReplyState) / 4));
  if (!tvBackend_CallQueued(id) || !s) {
    tvLog_Printf("rewards: collect of reward %d not sent", r.rewardId);
    return;
  }
  // RewardsBusy tests this id, so the other reward rows stay blocked until it is cleared. No
  // reveal is opened here, unlike in the wallet collects: the id and the mode are left in the
  // reply state.
  s->callId = id;
  s->mode = 1;
  // The reveal word receives a box id for types 2 and 3, but the plain type id for the rest. Its
  // meaning therefore depends on the reward type.
  int32_t value = r.typeId;
  if (r.rewardType == 2) value = BoxOrFallback(r.typeId);
  if (r.rewardType == 3) value = BundleBox(r.typeId);
  sb::SetWord(kRevealState, kRevealBoxWord, value);
  // For these types the world position of the row's picture is kept in tvRewards as an origin. It
  // is read now, while the clicked row still shows this reward.
  if (r.rewardType == 1 || r.rewardType == 4 || r.rewardType == 5) {
    Vec3 at{};
    tvObj_GetWorldPos(&at, picture);
    tvRewards.originX = at.x, tvRewards.originY = at.y, tvRewards.originZ = at.z;
  }
}

// Tests Blocked again although FillRow has already done so, which keeps the rule in force for any
// other caller. The item must be valid, since kinds 4, 5 and 6 index their lists directly.
void Collect(const Item& item, int32_t picture) {
  if (Blocked(item.kind)) return;
  switch (item.kind) {
    case 3:
      if (SendRewardCollect(kCollectSocialReward, 0) > 0)
        OpenReveal(BoxOrFallback(static_cast<int32_t>(sb::Global(kSocialRewardBoxGlobal))));
      return;
    case 4: {
      const LeagueRow& r = tvUser.leagues[item.index];
      if (SendLeaguePrizeCollect(r.interval) > 0) OpenReveal(BoxOrFallback(r.boxId));
      return;
    }
    case 5: {
      const BundleClaim& b = tvUser.bundles[item.index];
      const int32_t box = BundleBox(b.bundleId);
      // The claim id names what is collected, while the bundle id only decides which box is
      // revealed. Chests follow the same split.
      if (SendRewardCollect(kCollectBundle, b.claimId) > 0) OpenReveal(box);
      return;
    }
    case 6: {
      const ChestClaim& c = tvUser.chests[item.index];
      const int32_t box = BoxOrFallback(c.chestId);
      if (SendRewardCollect(kCollectChest, c.claimId) > 0) OpenReveal(box);
      return;
    }
    default: {
      int32_t count = 0;
      const RewardRow* rows = RewardRows(&count);
      if (rows && item.index < count) CollectReward(rows[item.index], picture);
      return;
    }
  }
}

// An item whose list has moved on under it (a reply since the build) is not drawn or
// collected until the next build.
bool ItemValid(const Item& item) {
  // Bundles and chests are tested by position only, whereas league prizes and rewards must also
  // still be uncollected. All the list tests guard against a list that has become shorter than it
  // was at the build.
  switch (item.kind) {
    case 3: return tvUser.socialRewardAvailable != 0;
    case 4:
      return tvUser.leagues && item.index < std::min(tvUser.leagueCount, tvUser.leagueCapacity) &&
             LeaguePrizeListed(item.index);
    case 5: return tvUser.bundles && item.index < std::min(tvUser.bundleCount, tvUser.bundleCapacity);
    case 6: return tvUser.chests && item.index < std::min(tvUser.chestCount, tvUser.chestCapacity);
    default: {
      // A reward collected since the build stays listed by index but is gone.
      int32_t count = 0;
      const RewardRow* rows = RewardRows(&count);
      return rows && item.index < count && rows[item.index].collectedAt == 0;
    }
  }
}

cliplist::Pool PoolOf(int32_t* w) {
  // The clamp keeps the pool inside the words the block reserves for it, whatever the stored count
  // says.
  return {w + kPoolWord, std::clamp(w[kPoolCountWord], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

void Build(int32_t* w, float top) {
  // The title must be set before its width is measured for the frame. A laid-out width of 650
  // gives a frame of 850, and one of 900 stops at the limit of 1000.
  sb::Text(kTitle, kTextSectionTitle);
  tvPlace_SetWidth(kTitleFrame, std::min(tvText_LaidOutWidth(kTitle) + kTitleMargin, kTitleMaxWidth));
  tvObj_SetPosY(kGroup, top);
  BuildItems(items);
  const int32_t n = static_cast<int32_t>(items.size());
  w[kItemCountWord] = n;
  // Fills the pool words with at most kMaxPoolRows row objects, and PoolOf reads the stored count
  // back. This has to come before MarkDirty below, which works on that pool.
  w[kPoolCountWord] = cliplist::CollectRows(kPool, w + kPoolWord, cliplist::kMaxPoolRows, kRowWords);
  const float height = n == 0 ? static_cast<float>(kEmptyHeight) : static_cast<float>(kPanelBase + kRowHeight * n);
  sb::SetF(w, kPanelHeightWord, height);
  tvPlace_SetHeight(kPanel, height);
  tvObj_Show(kList, n == 0 ? 0.0f : 1.0f);
  tvObj_Show(kEmptyNote, n == 0 ? 1.0f : 0.0f);
  if (n == 0) {
    tvObj_SetPosY(kEmptyNote, height * 0.5f);
    sb::Text(kEmptyText, kTextEmpty);
  } else {
    // After a rebuild the same item number can stand for another reward, so rows already showing
    // that number must be drawn again too.
    cliplist::MarkDirty(PoolOf(w));
  }
  w[kBuiltWord] = 1;
}

// The page's scroll: how far its content has moved up past the section's first row.
float ScrollOffset(float top) {
  float applied = 0.0f;
  if (const ScrollState* s = tvScroll_OfPanel(gifthub::kHubClip)) applied = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  // The applied scroll is negated, then the section's top and the 112 above its first row are
  // taken off. With 700 scrolled, stored as -700, and a top of 300, the result is 288, or one and
  // a half rows. It is negative while the first row has not been reached. A non-finite scroll
  // value counts as 0.
  return -applied - top - static_cast<float>(kFirstRowTop);
}

struct FillContext {
  bool update;
};

void FillRow(void* context, const cliplist::Row& row) {
  const auto* c = static_cast<const FillContext*>(context);
  // Rows without an item carry -1, and the list may hold fewer items than a row's number, so both
  // ends are tested before indexing.
  if (row.item < 0 || row.item >= static_cast<int32_t>(items.size())) return;
  const Item& item = items[static_cast<size_t>(row.item)];
  const bool valid = ItemValid(item);
  // Texts and pictures are set only for dirty rows, while the button state below is worked out on
  // every call, because a poller can become busy or free without a rebuild.
  if (row.dirty && valid) DrawItem(item, row.words);
  const int32_t button = row.words[kRowCollect];
  const bool blocked = !valid || Blocked(item.kind);
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[kBtnBlocked] = blocked ? 1 : 0;
  // Clicks count only in the update phase, so running the rows in another phase cannot send a
  // collect.
  if (c->update && !blocked && sb::Clicked(button)) Collect(item, row.words[kRowPicture]);
}

void Run(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  // The create and exit phases do nothing; the remaining phases lay out the rows.
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  const float top = sb::F(w, kRewardsTopWord);
  if (w[kRewardsRefreshWord] != 0 || w[kBuiltWord] == 0) Build(w, top);
  // Cleared only after the build has used it, so one request causes one rebuild.
  w[kRewardsRefreshWord] = 0;
  // Placed on each run and not just in Build, because the top can move without a refresh. The
  // bottom is then the top plus the panel height from the last build: a top of 300 with three
  // items gives 976.
  tvObj_SetPosY(kGroup, top);
  sb::SetF(w, kRewardsBottomWord, top + sb::F(w, kPanelHeightWord));
  // The smaller count wins if the block and the shared list disagree, so no row is asked to show
  // an item that is not there.
  const int32_t n = std::min(w[kItemCountWord], static_cast<int32_t>(items.size()));
  if (n == 0) return;
  const int32_t first = cliplist::FirstVisible(ScrollOffset(top), static_cast<float>(kRowHeight), 1);
  // One column with a step of 192 from a first row at 112: item 2 lies 384 further along than item
  // 0.
  const cliplist::Layout layout{0.0f, static_cast<float>(kRowHeight), 0.0f, static_cast<float>(kFirstRowTop), 1,
                                nullptr, 0};
  FillContext context{HandlerPhase == kPhaseUpdate};
  cliplist::Run(PoolOf(w), layout, first, n, FillRow, &context);
}

void RowDefaults(int32_t* block, int32_t id, const void*) {
  // Starts at the title, since the item and dirty words are not part ids. Each part's object id is
  // the row's own id plus a fixed offset, so a row and its parts must keep that spacing.
  for (int32_t word = kRowTitle; word < kRowWords; ++word) block[word] = id + kPartOffset[word];
  // No item yet; FillRow's range test rejects -1.
  block[kRowItem] = -1;
}

}  // namespace
}  // namespace rewardsection

std::string BallRewardName(int32_t ballId, int32_t amount, int32_t textId) {
  return rewardsection::BallName(ballId, amount, textId);
}

bool CollectBlocked(int32_t kind) { return rewardsection::Blocked(kind); }

bool RewardsWaiting() {
  // Builds into a list of its own, so asking this question leaves the item numbers of the rows on
  // screen untouched.
  std::vector<rewardsection::Item> list;
  rewardsection::BuildItems(list);
  return !list.empty();
}

void RewardsSection_Decls(std::vector<HandlerDecl>& out) {
  using namespace rewardsection;
  // Block sizes are declared in bytes, hence the word counts times 4 here and below.
  out.push_back({kRewardsSection, Run, nullptr, kWords * 4});
  // Until element tables declare them: the rows with their parts, the collect buttons
  // with the template library's push behaviour.
  for (int32_t r = 0; r < kRewardRows; ++r) {
    HandlerDecl row{kRewardFirstRow + r * kRewardRowStride, nullptr, nullptr, kRowWords * 4u};
    // The defaults function receives the row's id, so one function serves all the rows.
    row.defaultsAt = RowDefaults;
    out.push_back(row);
    // The button's id comes from the same offset table RowDefaults uses, so the declared button is
    // the one FillRow blocks and tests for clicks.
    out.push_back({row.id + kPartOffset[kRowCollect], tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  }
}
