#include "screenrig/homefixture.h"

#include "guiwriter/guiwriter.h"

#include <algorithm>
#include <utility>
#include <vector>

// The clan chat's two message lists as the sample GUI lays them out (the chat screen's
// 23396-24247 and the match chat's 6459-7333, ten rows of eighty objects each), taken from
// the sample's own shape so that the two never differ.
namespace screenrig {
namespace {
std::vector<blockfix::ObjectRow> ChatRows() {
  std::vector<blockfix::ObjectRow> rows;
  // The chat screens' own rows (the field, the panels) keep their places and sizes.
  auto own = [](int32_t id) -> const blockfix::ObjectRow* {
    for (const blockfix::ObjectRow& r : Fixture_ClanChat())
      if (r.id == id) return &r;
    return nullptr;
  };
  for (auto [first, last] : {std::pair{6459, 7333}, std::pair{23396, 24247}}) {
    // The own rows sit inside the list's ids (the match chat's window root 6467 lies after
    // 6459): a row whose parent an own row has closed hangs under the deepest open holder,
    // so that the rows stay a depth-first tree in id order.
    std::vector<std::pair<int32_t, uint8_t>> open;  // (id, type)
    auto place = [&](int32_t id, int32_t parent, uint8_t type) {
      while (!open.empty() && open.back().first != parent) open.pop_back();
      open.push_back({id, type});
    };
    for (int32_t id = first; id <= last; ++id) {
      if (const blockfix::ObjectRow* o = own(id)) {
        if (o->parent == 0) open.clear();
        place(id, o->parent, o->type);
        continue;
      }
      int32_t parent = 0;
      uint8_t type = 1, scriptClass = 0;
      bool visible = true;
      if (!guiwriter::ClanChatPanelShape(id, &parent, &type, &scriptClass, &visible)) continue;
      if (id == first) parent = 0;
      const bool parentOpen = std::any_of(open.begin(), open.end(), [&](const auto& e) { return e.first == parent; });
      if (parent != 0 && !parentOpen) {
        parent = 0;
        for (auto it = open.rbegin(); it != open.rend(); ++it)
          if (it->second == 1 || it->second == 2) {  // a plain object or a transform holds children
            parent = it->first;
            break;
          }
      }
      if (parent == 0) open.clear();
      place(id, parent, type);
      blockfix::ObjectRow r;
      r.id = id;
      r.type = type;
      r.parent = parent;
      r.role = scriptClass == 2 ? blockfix::Role::kButton : blockfix::Role::kPlain;
      r.hidden = !visible;
      rows.push_back(r);
    }
  }
  return rows;
}
}  // namespace

std::span<const blockfix::ObjectRow> Fixture_ClanChatLists() {
  static const std::vector<blockfix::ObjectRow> rows = ChatRows();
  return rows;
}
}  // namespace screenrig
