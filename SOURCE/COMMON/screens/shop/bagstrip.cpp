#include "screens/shop/bagstrip.h"

#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/shop/bagdrivers.h"
#include "scripts/templates/bagforms.h"

#include <algorithm>
#include <array>
#include <iterator>

// Not past the user's lockers, whatever the client data says.
int32_t BagStrip_OwnedBags() {
  return std::clamp(tvClientData.MaxBagLoad, 1, static_cast<int32_t>(std::size(tvUser.lockers)));
}

void UpdateBagSelectorStrip(int32_t strip) {
  int32_t* s = tvHandler_StateAtLeast(kBagStripStateId, kStripWords);
  if (!s) return;
  if (HandlerPhase == kPhaseEnter) {
    s[kStripLayout] = 1;
    s[kStripCount] = BagTabs_Number(strip);
  }
  if (!s[kStripLayout]) return;
  s[kStripLayout] = 0;
  BagTabs_Layout(strip, tvUser.selectedLocker, BagStrip_OwnedBags());
}

int32_t BagStrip_ChosenBag(int32_t strip, int32_t* button) {
  *button = -1;
  if (!tvGui_Object(strip)) return -1;
  const int32_t* group = tvButton_Words(strip);
  const int32_t reported = group ? group[kBtnClickedId] : 0;
  int32_t i = 0;
  // Bounded by the object count: a broken sibling chain cannot loop for ever.
  for (int32_t tab = tvObj_GetFirstChild(strip); tab > 0 && i < tvGui_IdLimit(); tab = tvObj_GetNextSibling(tab), ++i) {
    const int32_t* r = tvTpl_Words(tab, bagform::kTabWords);
    if (!r || r[bagform::kTabButton] <= 0) continue;
    // The bar reports the tapped tab; a tab's own click counts too, so that a bar outside a
    // button tree still reports it.
    const int32_t* b = tvGui_Object(r[bagform::kTabButton]) ? tvButton_Words(r[bagform::kTabButton]) : nullptr;
    if (r[bagform::kTabButton] == reported || (b && b[kBtnClicked])) {
      *button = r[bagform::kTabButton];
      return i;
    }
  }
  return -1;
}

void BagStrip_Decls(std::vector<HandlerDecl>& out) { out.push_back({kBagStripStateId, nullptr, nullptr, kStripWords * 4}); }
