/*
 * Fills the box pop-ups' content objects from a box row and answers what a box costs and which won
 * box is unlocking. BuildRarityRows first has PlanRarityRows decide from the box alone which rows
 * appear, then trims that plan to the layout, shows or hides each row, and writes and places the
 * visible ones. It returns the added height so that the caller can size its panel. The price and
 * slot helpers at the end draw nothing.
 */
#include "screens/shop/boxcontents.h"

#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

namespace boxcontents {
namespace {
constexpr int32_t kTotalClubsText = 666, kEpicText = 667, kRareText = 668;
constexpr float kRareY = -70.0f, kEpicY = 70.0f, kBallYWithGroup = 380.0f, kBallYAlone = 50.0f;
constexpr float kIconGap = 20.0f;

// An id of 0 or below means the layout has no such object, so callers pass ids through unchecked.
void FormatInt(int32_t object, int32_t textId, int32_t value) {
  if (object <= 0) return;
  char line[256];
  tvStr_Format(std::span<char>(line), tvGameText(textId), value);
  tvObj_SetText(object, line, 1);
}
void PlaceY(int32_t object, float y) {
  if (object > 0) tvPlace_SetY(object, y);
}
// The icon and its text side by side, centred together in their row.
void CentrePair(int32_t icon, int32_t text) {
  if (icon <= 0 || text <= 0) return;
  // With an icon 100 wide and a text 300 wide, left is -210, the icon's centre -160 and the text's
  // centre 60. Both widths must be final before this runs.
  const float iw = tvPlace_Width(icon), tw = tvPlace_Width(text);
  const float left = -(iw + kIconGap + tw) / 2.0f;
  tvPlace_SetX(icon, left + iw / 2.0f);
  tvPlace_SetX(text, left + iw + kIconGap + tw / 2.0f);
}
}  // namespace

void ShowBonus(int32_t text, float f, int32_t n) {
  if (text <= 0) return;
  const int32_t bonus = DivisionBonusCards(f, n);
  // A bonus below 1 hides the object and leaves its old text in place.
  shopblock::Show(text, bonus >= 1);
  if (bonus >= 1) FormatInt(text, kBonusText, bonus);
}

bool ShowBallName(int32_t text, int32_t icon, int32_t ballId, int32_t quantity) {
  const BallRow* ball = ballId > 0 && ballId < tvGameData.balls.count ? tvGameData.balls.Get(ballId) : nullptr;
  if (icon > 0) SetObjectTextureByName(icon, ball ? tvStr_Text(&ball->icon) : nullptr, kDefaultBallIcon, 1, 0.75f);
  if (text > 0) {
    if (!ball)
      tvObj_SetText(text, "", 1);
    else if (quantity == 1)
      tvObj_SetText(text, tvGameText(ball->textIdSingular), 1);
    else
      FormatInt(text, ball->textIdPlural, quantity);
    // Must follow the text change: BuildRarityRows next measures this text in CentrePair.
    tvObj_RelayoutText(text);
  }
  return ball != nullptr;
}

void ShowBoxIcon(int32_t image, int32_t boxId) {
  const BoxTypeRow* type = tvBox_TypeOf(boxId);
  SetObjectTextureByName(image, type ? tvStr_Text(&type->iconId) : nullptr, kDefaultBoxIcon, 1, 0.75f);
}

const BoxRow* CheckedBox(int32_t boxId) { return tvBox_Row(boxId); }

RarityRowsShown PlanRarityRows(const BoxRow& box) {
  RarityRowsShown s{};
  s.rare = box.rareClubs >= 1;
  s.epic = box.epicClubs >= 1;
  s.group = s.rare || s.epic;
  s.ball = box.guaranteedBallTypeId >= 1 && box.guaranteedBallQuantity >= 1;
  s.ball2 = box.guaranteedBallTypeId2 >= 1 && box.guaranteedBallQuantity2 >= 1;
  // Rare clubs plus one guaranteed ball give 320 + 210 = 530.
  s.height = (s.group ? kRarityHeight : 0.0f) + (s.ball ? kBallRowHeight : 0.0f) + (s.ball2 ? kBallRowHeight : 0.0f);
  return s;
}

float BuildRarityRows(const RarityLayout& ids, const BoxRow& box, float f) {
  RarityRowsShown s = PlanRarityRows(box);
  // The plan knows nothing of the layout, so a second ball without a row here gives its height
  // back, or the panel would keep an empty gap.
  if (ids.ball2Row <= 0 && s.ball2) s.height -= kBallRowHeight, s.ball2 = false;
  // Summed in 64 bits and clamped, so huge counts stop at the 32-bit limits instead of wrapping.
  const int64_t total64 = int64_t{box.randomClubs} + box.rareClubs + box.epicClubs;
  const int32_t total = static_cast<int32_t>(std::clamp<int64_t>(total64, INT32_MIN, INT32_MAX));
  FormatInt(ids.totalText, kTotalClubsText, total);
  ShowBonus(ids.totalBonus, f, total);
  shopblock::Show(ids.group, s.group);
  shopblock::Show(ids.rareRow, s.rare);
  shopblock::Show(ids.epicRow, s.epic);
  if (s.rare) {
    FormatInt(ids.rareText, kRareText, box.rareClubs);
    ShowBonus(ids.rareBonus, f, box.rareClubs);
    // Rare and epic sit at -70 and 70 together; either one alone sits at 0.
    PlaceY(ids.rareRow, s.epic ? kRareY : 0.0f);
  }
  if (s.epic) {
    FormatInt(ids.epicText, kEpicText, box.epicClubs);
    ShowBonus(ids.epicBonus, f, box.epicClubs);
    PlaceY(ids.epicRow, s.rare ? kEpicY : 0.0f);
  }
  shopblock::Show(ids.ballRow, s.ball);
  if (s.ball) {
    ShowBallName(ids.ballText, ids.ballIcon, box.guaranteedBallTypeId, box.guaranteedBallQuantity);
    CentrePair(ids.ballIcon, ids.ballText);
    PlaceY(ids.ballRow, s.group ? kBallYWithGroup : kBallYAlone);
  }
  shopblock::Show(ids.ball2Row, s.ball2);
  if (s.ball2) {
    ShowBallName(ids.ball2Text, ids.ball2Icon, box.guaranteedBallTypeId2, box.guaranteedBallQuantity2);
    CentrePair(ids.ball2Icon, ids.ball2Text);
    PlaceY(ids.ball2Row, s.group ? ids.ball2YWithGroup : ids.ball2YAlone);
  }
  return s.height;
}
}  // namespace boxcontents

BoxPrice BoxPriceOf(const BoxRow& box) {
  // A gem price wins even if a coin price is also set: 50 gems and 1000 coins cost 50 gems.
  if (box.priceHard >= 1) return {true, box.priceHard};
  return {false, std::max<int64_t>(box.priceSoft, 0)};
}

int64_t BoxShortfall(const BoxRow& box, int64_t coins, int64_t gems) {
  const BoxPrice p = BoxPriceOf(box);
  const int64_t held = p.gems ? gems : coins;
  return held < p.price ? p.price - held : 0;
}

int32_t WonBoxUnlockingSlot(int32_t now) {
  int32_t found = -1;
  // No early exit, so with slots 1 and 3 both unlocking the result is 3. A slot whose time has run
  // out doesn't count.
  for (int32_t i = 0; i < 4; ++i) {
    const WonBoxSlot& s = tvUser.wonBoxes[i];
    if (s.boxId != 0 && s.unlockStartedAt != 0 && tvBox_UnlockTimeLeft(s.boxId, s.unlockStartedAt, now) > 0) found = i;
  }
  return found;
}
