/*
 * Lays out the bag tab bar and fills club cards through the word records attached to the GUI
 * objects. The tab drivers share one walk over the bar's children, whose order gives each tab its
 * index. The layout runs that walk twice, first to learn the count and then to place and dress the
 * tabs from the caller's current index and unlocked count. Nothing is kept here between calls, so
 * a change in either value shows only after another layout.
 */
#include "screens/shop/bagdrivers.h"

#include "engine/log.h"
#include "engine/str.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/style.h"
#include "screens/shop/clubcard.h"
#include "scripts/templates/bagforms.h"

#include <algorithm>

namespace {
using namespace bagform;

// The tabs: the bar's children in order, bounded by the object count (a broken sibling
// chain cannot loop for ever).
template <typename F>
int32_t BagTabsWalk(int32_t bar, F&& each) {
  if (!tvGui_Object(bar)) return 0;
  int32_t i = 0;
  for (int32_t tab = tvObj_GetFirstChild(bar); tab > 0 && i < tvGui_IdLimit(); tab = tvObj_GetNextSibling(tab)) {
    if (!tvGui_Object(tab)) break;
    each(tab, i);
    ++i;
  }
  return i;
}

void BagTabsShow(int32_t id, bool on) {
  if (tvGui_Object(id)) tvObj_Show(id, on ? 1.0f : 0.0f);
}
}  // namespace

// Centres the row on x = 0: with n = 4 the tabs stand at -156, -52, 52 and 156.
float BagTabs_X(int32_t i, int32_t n) {
  return static_cast<float>(i) * kBagTabPitch - static_cast<float>(n - 1) * kBagTabPitch * 0.5f;
}

int32_t BagTabs_Number(int32_t bar) {
  return BagTabsWalk(bar, [](int32_t tab, int32_t i) {
    const int32_t* r = tvTpl_Words(tab, kTabWords);
    if (!r) return;
    char text[16];
    tvStr_Format(text, "%i", i + 1);
    if (tvGui_Object(r[kTabNumber])) tvObj_SetText(r[kTabNumber], text, 0);
  });
}

int32_t BagTabs_Layout(int32_t bar, int32_t current, int32_t unlocked) {
  // The count comes first because each x depends on it. A child without a record still takes an
  // index, so it leaves a gap instead of shifting the tabs after it.
  int32_t n = BagTabsWalk(bar, [](int32_t, int32_t) {});
  BagTabsWalk(bar, [&](int32_t tab, int32_t i) {
    const int32_t* r = tvTpl_Words(tab, kTabWords);
    if (!r) {
      tvLog_Printf("bag tabs: tab %d has no record", tab);
      return;
    }
    if (tvGui_Object(r[kTabNode])) tvObj_SetPosX(r[kTabNode], BagTabs_X(i, n));
    // Current wins over locked: with current 2 and unlocked 2, tab 2 is drawn as current and stays
    // unblocked, while tab 3 is locked.
    bool isCurrent = i == current, locked = !isCurrent && i >= unlocked;
    if (tvGui_Object(r[kTabTile]))
      tvObj_CopyImageColours(r[kTabTile], isCurrent ? kBagTabCurrentColours
                                          : locked  ? kBagTabLockedColours
                                                    : kBagTabUnlockedColours);
    if (!locked && tvGui_Object(r[kTabNumber]))
      tvObj_CopyTextColours(r[kTabNumber], isCurrent ? kBagTabCurrentText : kBagTabUnlockedText);
    BagTabsShow(r[kTabMark], isCurrent);
    BagTabsShow(r[kTabNumber], !locked);
    BagTabsShow(r[kTabLock], locked);
    // The tab's behaviour does not test it: a locked tab still reports its clicks.
    if (int32_t* b = tvTpl_Words(r[kTabButton], kButtonStateWords)) b[kBtnBlocked] = locked ? 1 : 0;
  });
  return n;
}

bool BagSlotCard_Fill(int32_t card, const ClubStats& stats) {
  int32_t* r = tvTpl_Words(card, clubcard::kWords);
  if (!r) {
    tvLog_Printf("club card %d: no record, not filled", card);
    return false;
  }
  FillClubCard(r, stats, 1);
  BagTabsShow(r[clubcard::kActionB], false);
  r[clubcard::kRefresh] = 0;
  return true;
}
