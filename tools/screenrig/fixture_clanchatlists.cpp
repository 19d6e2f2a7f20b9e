#include "screenrig/homefixture.h"

#include "guiwriter/guiwriter.h"

#include <vector>

// The clan chat's two message lists as the sample GUI lays them out (the chat screen's
// 23396-24247 and the match chat's 6459-7333, ten rows of eighty objects each), taken from
// the sample's own shape so that the two never differ.
namespace screenrig {
namespace {
std::vector<blockfix::ObjectRow> ChatRows() {
  std::vector<blockfix::ObjectRow> rows;
  // The chat screens' own rows (the field, the panels) keep their places and sizes.
  auto own = [](int32_t id) {
    for (const blockfix::ObjectRow& r : Fixture_ClanChat())
      if (r.id == id) return true;
    return false;
  };
  for (auto [first, last] : {std::pair{6459, 7333}, std::pair{23396, 24247}})
    for (int32_t id = first; id <= last; ++id) {
      int32_t parent = 0;
      uint8_t type = 1, scriptClass = 0;
      bool visible = true;
      if (own(id) || !guiwriter::ClanChatPanelShape(id, &parent, &type, &scriptClass, &visible)) continue;
      blockfix::ObjectRow r;
      r.id = id;
      r.type = type;
      r.parent = id == first ? 0 : parent;
      r.role = scriptClass == 2 ? blockfix::Role::kButton : blockfix::Role::kPlain;
      r.hidden = !visible;
      rows.push_back(r);
    }
  return rows;
}
}  // namespace

std::span<const blockfix::ObjectRow> Fixture_ClanChatLists() {
  static const std::vector<blockfix::ObjectRow> rows = ChatRows();
  return rows;
}
}  // namespace screenrig
