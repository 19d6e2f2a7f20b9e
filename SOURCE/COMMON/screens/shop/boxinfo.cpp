/*
 * Fills a small pop-up that explains one row of a box's contents: clubs with their chance or
 * shares, or balls with their odds. The handler keeps its state in one block of words; the box and
 * category are put there before it enters, and Build turns them into texts, visible groups and a
 * frame height. The height added is remembered and taken back before a rebuild and on exit, so the
 * shared frame does not drift. A touch closes the pop-up and may leave the number of another row
 * for the purchase pop-up to open next.
 */
#include "screens/shop/boxinfo.h"
#include "screens/shop/boxcontents.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/objxform.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// BallCount picks one of these, and only 1731 takes two numbers, so BuildBalls has to tell it
// apart when formatting.
constexpr int32_t kCountText1732 = 1732, kCountText1731 = 1731, kCountText1730 = 1730, kCountText1729 = 1729;
constexpr int32_t kGuaranteedText = 1733, kSharesText = 1734, kRandomTitleText = 1735, kRandomCountText = 1736,
                  kChanceTitleText = 1737, kNewClubText = 1738, kEpicChanceText = 1739, kRareChanceText = 1740,
                  kOddsTitleText = 1728;
constexpr const char* kBallFallback = "tex/cache/icons/balls/amateur.tga";
// Rarities run from 1, so the arrays indexed by rarity have one slot more than this and leave slot
// 0 unused.
constexpr int32_t kRarities = 5;

// A count or percent worked in doubles, rounded with halves up and held within 32 bits.
int32_t RoundHalfUp(double v) {
  // Floor after adding a half sends 2.5 to 3 and -2.5 to -2. The tests for NaN and the range come
  // before the cast, because converting such a double to an integer is undefined in C++.
  const double r = std::floor(v + 0.5);
  if (std::isnan(r)) return 0;
  return r >= INT32_MAX ? INT32_MAX : r <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(r);
}

// The rows a table's count names that it really holds.
template <class Row>
int32_t RowsHeld(const GameTable<Row>& t) {
  // The smaller of the two bounds lets a loop index the rows directly even when the count is
  // larger than the vector.
  return std::min(t.count, static_cast<int32_t>(t.rows.size()));
}

// Row 0 is not taken as a ball. For id 0, a negative id or one at or past the count the result is
// null, and the callers then use text 0 and the fallback icon.
const BallRow* Ball(int32_t id) {
  return id >= 1 && id < tvGameData.balls.count ? tvGameData.balls.Get(id) : nullptr;
}

// The box's odds field of a rarity 1..5.
int32_t RarityOdds(const BoxRow& b, int32_t rarity) {
  // The order of this array is the meaning of the rarity number: 1 reads commonBalls and 5 reads
  // masterBalls. A rarity outside 1..5 has odds 0.
  const int32_t odds[kRarities] = {b.commonBalls, b.rareBalls, b.epicBalls, b.legendaryBalls, b.masterBalls};
  return rarity >= 1 && rarity <= kRarities ? odds[rarity - 1] : 0;
}

void SetFormatted(int32_t object, const char* format, auto... args) {
  char text[256];
  tvStr_Format(std::span<char>(text), format, args...);
  tvObj_SetTextC(object, text);
}

void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

// "x1 Name" for one ball, else "x" and the plural text formatted with the quantity.
void BallName(int32_t object, int32_t ballId, int32_t quantity) {
  const BallRow* ball = Ball(ballId);
  if (quantity == 1) {
    SetFormatted(object, "x%i %s", 1, tvGameText(ball ? ball->textId : 0));
    return;
  }
  // The plural text holds its own place for the number, so it is formatted first and then put
  // behind the "x". With a text such as "%i balls" and a quantity of 3 the result is "x3 balls".
  char plural[224];
  tvStr_Format(std::span<char>(plural), tvGameText(ball ? ball->textIdPlural : 0), quantity);
  SetFormatted(object, "x%s", plural);
}

void BallHeader(int32_t ballId, int32_t quantity) {
  const BallRow* ball = Ball(ballId);
  tvObj_Show(boxinfo::kBallHeader, 1.0f);
  stateblock::Text(boxinfo::kBallHeaderTitle, kGuaranteedText);
  BallName(boxinfo::kBallName, ballId, quantity);
  SetObjectTextureByName(boxinfo::kBallIcon, ball ? tvStr_Text(&ball->icon) : "", kBallFallback, 0, 1.0f);
}

// Returns the height the content adds to the frame.
int32_t BuildBalls(const BoxRow& b, int32_t category) {
  using namespace boxinfo;
  tvObj_Show(kBallSection, 1.0f);
  // The second guaranteed ball has no odds, so only the header can appear; with a quantity below 1
  // both parts are hidden and the frame keeps its height.
  if (category == kSecondBall) {
    tvObj_Show(kOdds, 0.0f);
    if (b.guaranteedBallQuantity2 < 1) {
      tvObj_Show(kBallHeader, 0.0f);
      return 0;
    }
    BallHeader(b.guaranteedBallTypeId2, b.guaranteedBallQuantity2);
    tvPlace_SetY(kBallHeader, 0.0f);
    return -80;
  }
  const bool guaranteed = b.guaranteedBallQuantity >= 1;
  if (guaranteed)
    BallHeader(b.guaranteedBallTypeId, b.guaranteedBallQuantity);
  else
    tvObj_Show(kBallHeader, 0.0f);
  // Written as a negated comparison so that a total that is NaN also counts as no random balls.
  // The frame then shrinks by 80 around a lone header, or by 250 with nothing to show.
  if (!(b.totalBalls > 0.0f)) {
    tvObj_Show(kOdds, 0.0f);
    if (guaranteed) tvPlace_SetY(kBallHeader, 0.0f);
    return guaranteed ? -80 : -250;
  }
  tvObj_Show(kOdds, 1.0f);
  const BallCountText count = BallCount(b.totalBalls, guaranteed);
  if (count.textId == kCountText1731)
    SetFormatted(kBallCount, tvGameText(count.textId), count.first, count.second);
  else
    SetFormatted(kBallCount, tvGameText(count.textId), count.first);
  stateblock::Text(kOddsTitle, kOddsTitleText);
  char lines[4096];
  // Each line takes 45 units of height. Six lines give 45 * 6 - 30 = 240 under a header, and 45 *
  // 6 - 250 = 20 without one; five or fewer lines without a header make the frame smaller.
  const int32_t n = BallOddsLines(b, std::span<char>(lines));
  tvObj_SetTextC(kOddsList, lines);
  if (guaranteed) {
    tvPlace_SetY(kOdds, 200.0f);
    tvPlace_SetY(kBallHeader, -50.0f);
    return 45 * n - 30;
  }
  tvPlace_SetY(kOdds, 0.0f);
  return 45 * n - 250;
}

int32_t BuildClubs(const BoxRow& b, int32_t category, int32_t boxId) {
  using namespace boxinfo;
  const float f = DivisionBonusFactor();
  // Widened to 64 bits before the bonus is added, so the sum cannot overflow a 32-bit count.
  const int64_t randomClubs = int64_t{b.randomClubs} + DivisionBonusCards(f, b.randomClubs);
  const double g15 = stateblock::Global(15), g16 = stateblock::Global(16), g17 = stateblock::Global(17);
  // The three globals are running totals, so each share is the step from the one before. Values of
  // 10, 30 and 100 give shares of 10, 20 and 70; epic clubs use the first and rare clubs the
  // second.
  const double s1 = g15, s2 = g16 - g15, s3 = g17 - g16;
  if (category == kRandomClubs) {
    tvObj_Show(kRandomGroup, 1.0f);
    SetFormatted(kRandomCount, tvGameText(kRandomCountText), RoundHalfUp(static_cast<double>(randomClubs)));
    stateblock::Text(kRandomTitle, kRandomTitleText);
    SetFormatted(kRandomShares, tvGameText(kSharesText), RoundHalfUp(s1), RoundHalfUp(s2), RoundHalfUp(s3));
    return -50;
  }
  const bool epic = category == kEpicClubs;
  const int32_t clubs = epic ? b.epicClubs : b.rareClubs;
  const double m = static_cast<double>(clubs) + DivisionBonusCards(f, clubs);
  const double share = epic ? s1 : s2;
  const int32_t rarity = epic ? 3 : 2;
  // The row's own clubs with their bonus, plus the rarity's share of the random ones: 2 clubs, a
  // share of 10 and 50 random clubs give 2 + 0.1 * 50 = 7.
  const float drawn = static_cast<float>(m + share / 100.0 * static_cast<double>(randomClubs));
  const int32_t chance =
      std::min({NewClubChancePercent(drawn, rarity, boxId), NewClubChancePercent(static_cast<float>(m), rarity, boxId), 100});
  tvObj_Show(kClubGroup, 1.0f);
  SetFormatted(kChanceText, tvGameText(epic ? kEpicChanceText : kRareChanceText), chance);
  stateblock::Text(kNewClubTitle, kNewClubText);
  stateblock::Text(kChanceTitle, kChanceTitleText);
  return 0;
}

void HideContent() {
  using namespace boxinfo;
  // The build functions only turn on the group they fill, so all three must be off first or the
  // content of another category would stay visible.
  for (int32_t group : {kClubGroup, kRandomGroup, kBallSection}) tvObj_Show(group, 0.0f);
}

void TakeBackHeight(int32_t* w) {
  using namespace boxinfo;
  // The recorded height may be negative: a frame of 600 that got -80 stands at 520 and returns to
  // 600 here. Clearing the word makes a second call harmless, since both Build and the exit phase
  // call this.
  if (w[kAdded] != 0) tvPlace_SetHeight(kFrame, tvPlace_Height(kFrame) - static_cast<float>(w[kAdded]));
  w[kAdded] = 0;
}

// False (the pop-up closes) when the box is not in the table.
bool Build(int32_t* w) {
  using namespace boxinfo;
  // A rebuild starts from the frame and groups as they were before the last one.
  TakeBackHeight(w);
  HideContent();
  tvObj_Show(kRoot, 1.0f);
  const BoxRow* b = tvBox_Row(w[kBox]);
  if (!b) {
    tvLog_Printf("box contents: no box %d", w[kBox]);
    return false;
  }
  const int32_t category = w[kCategory];
  int32_t added = 0;
  // A category outside the five known ones shows no group and leaves the frame as it is.
  if (category == kBalls || category == kSecondBall)
    added = BuildBalls(*b, category);
  else if (category == kRandomClubs || category == kRareClubs || category == kEpicClubs)
    added = BuildClubs(*b, category, w[kBox]);
  // This word must equal what is added to the frame on the next line, because TakeBackHeight
  // relies on it alone.
  w[kAdded] = added;
  if (added != 0) tvPlace_SetHeight(kFrame, tvPlace_Height(kFrame) + static_cast<float>(added));
  return true;
}

void Update() {
  using namespace boxinfo;
  // Touches count only once the panel's transition has reached its open state, so one made while
  // it is still moving does not close it.
  if (tvTouch.began == 0.0f || tvPanel_Transition(kPanel).state != kTweenOpen) return;
  // The fifth row cannot be chosen from here.
  for (int32_t row = 0; row < 4; ++row) {
    // Asking for one word more than the index guarantees that the hit word can be read.
    const int32_t* button =
        tvHandler_StateAtLeast(boxpurchase::kInfoButtons[row], static_cast<uint32_t>(kBtnAreaHit) + 1u);
    if (button && button[kBtnAreaHit] != 0) {
      // The purchase pop-up looks at this word in its own update and opens that row once this
      // panel has closed. Rows there count from 1, hence the + 1.
      stateblock::SetWord(kBoxPurchaseId, boxpurchase::kInfoRow, row + 1);
      break;
    }
  }
  // Reached by every new touch, whether or not it hit one of the buttons.
  Close();
}

void BoxContentsInfo(int32_t id, const void*) {
  using namespace boxinfo;
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    w[kAdded] = 0;  // a fresh frame: nothing of an earlier opening is left on it
    w[kRefresh] = 0;
    if (!Build(w)) Close();
  } else if (phase == kPhaseUpdate) {
    if (w[kRefresh] != 0) {
      // Cleared before building, so that one request gives one rebuild and not one in each frame.
      w[kRefresh] = 0;
      if (!Build(w)) Close();
    }
    Update();
  } else if (phase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    // Enter sets the added height to 0 without undoing it, so it has to be taken back here.
    TakeBackHeight(w);
    HideContent();
  }
  tvState_RunChildren(id);
}
}  // namespace

namespace boxinfo {
BallCountText BallCount(float totalBalls, bool guaranteedShown) {
  const double t = totalBalls;
  // A count that is not a number reads as the smallest (the pop-up shows none such).
  if (!(t > 1.0)) return {kCountText1732, RoundHalfUp(t * 100.0), 0};
  const double k = std::floor(t);
  const int32_t whole = k >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(k);
  // A total of 2.25 gives 2 whole balls and 25 percent. For an infinite total the difference is
  // NaN, the test below fails, and the capped whole number is used alone.
  const double fraction = t - k;
  if (fraction > 0.0) return {kCountText1731, whole, RoundHalfUp(fraction * 100.0)};
  return {guaranteedShown ? kCountText1730 : kCountText1729, whole, 0};
}

int32_t BallOddsLines(const BoxRow& box, std::span<char> out) {
  if (out.empty()) return 0;
  out[0] = '\0';
  // Two passes over the table: the first counts the balls of each rarity, the second writes a line
  // for each ball with that rarity's odds split between them.
  int32_t balls[kRarities + 1] = {};
  const auto& rows = tvGameData.balls;
  const int32_t count = RowsHeld(rows);
  for (int32_t i = 1; i < count; ++i) {
    const int32_t r = rows.rows[static_cast<size_t>(i)].rarity;
    if (r >= 1 && r <= kRarities) ++balls[r];
  }
  double share[kRarities + 1] = {};
  for (int32_t r = 1; r <= kRarities; ++r)
    share[r] = balls[r] > 0 ? static_cast<double>(RarityOdds(box, r)) / balls[r] : 0.0;
  int32_t lines = 0;
  size_t used = 0;
  for (int32_t i = 1; i < count; ++i) {
    const BallRow& ball = rows.rows[static_cast<size_t>(i)];
    const int32_t r = ball.rarity;
    if (r < 1 || r > kRarities || !(share[r] > 0.0)) continue;
    char line[256];
    // The line feed goes in front of each line but the first, so the list does not end in an empty
    // line.
    const int32_t n = tvStr_Format(std::span<char>(line), lines > 0 ? "\n%.1f%% %s" : "%.1f%% %s", share[r],
                                   tvGameText(ball.textId));
    // A line that does not fit whole is left out with those after it.
    if (n <= 0 || used + static_cast<size_t>(n) >= out.size()) break;
    std::memcpy(out.data() + used, line, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    out[used] = '\0';
    ++lines;
  }
  return lines;
}
}  // namespace boxinfo

int32_t NewClubChancePercent(float expected, int32_t rarity, int32_t boxId) {
  HandlerScope scope(kNewClubChancePercentId);
  // No clubs expected (or a count that is not a number) is no chance.
  if (!(expected > 0.0f) || rarity < 1) return 0;
  const BoxRow* box = tvBox_Row(boxId);
  if (!box) return 0;
  int32_t total = 0, fresh = 0, owned = 0;
  const auto& clubs = tvGameData.clubs;
  const int32_t count = RowsHeld(clubs);
  for (int32_t id = 1; id < count; ++id) {
    const ClubRow& c = clubs.rows[static_cast<size_t>(id)];
    // Both ends of the tier range belong to the box.
    if (c.rarity != rarity || c.wageringTier < box->minWageringTier || c.wageringTier > box->wageringTier) continue;
    ++total;
    if (FindOwnedClubIndex(id) >= 0)
      ++owned;
    else
      ++fresh;
  }
  // With nothing left to win the chance is 0, and with nothing owned yet it is 100. Past these
  // tests total is at least 2, so the division below is sound.
  if (fresh == 0) return 0;
  if (owned == 0) return 100;
  // Expected clubs times the part not owned, weighted by a global: 2 expected, 4 new out of 10 and
  // a weight of 1 give 2 / 10 * 4 * 100 = 80. Rounding up shows a tiny positive chance as at least
  // 1.
  const double chance =
      std::ceil(static_cast<double>(expected) / total * fresh * static_cast<double>(stateblock::Global(72)) * 100.0);
  // A percent: a weight or count from the tables cannot take it outside 0..100.
  if (!(chance > 0.0)) return 0;
  return chance >= 100.0 ? 100 : static_cast<int32_t>(chance);
}

void BoxInfo_Decls(std::vector<HandlerDecl>& out) {
  // The block size is given in bytes and kWords counts 32-bit words. The second entry has only an
  // id, which NewClubChancePercent uses for its scope.
  out.push_back({kBoxContentsInfoId, BoxContentsInfo, nullptr, boxinfo::kWords * 4u});
  out.push_back({kNewClubChancePercentId});
}
