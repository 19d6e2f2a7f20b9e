// The front end's side panels (1721-1729) and their content states (1724-1730): one
// handler over a row per panel.
#include "screens/home/home.h"

#include "gui/state.h"

namespace {
constexpr uint32_t kPanelBytes = 64 * 4;
}  // namespace

void SidePanels_Decls(std::vector<HandlerDecl>& out) {
  for (int32_t id = kSlidePanelA; id <= kBundleOfferContent; ++id) out.push_back({id, nullptr, nullptr, kPanelBytes});
}
