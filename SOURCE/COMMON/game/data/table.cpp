#include "game/data/table.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "gui/str.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

int32_t tvTable_Find(int32_t d, const char* key) {
  if (tvDoc_NodeCount(d) <= 0) return -1;
  return tvDoc_FindChild(d, 0, key);
}

namespace {

// The loaded slot's nodes read in place (the links of every row are walked for each
// table); a link outside the node count ends a walk.
struct TableDocView {
  const DocSlot* slot = nullptr;
  explicit TableDocView(int32_t d) {
    if (d >= 0 && d < kDocSlots && tvDocSlots[d].pages[0] && tvDocSlots[d].text) slot = &tvDocSlots[d];
  }
  const DocNode* At(int32_t i) const {
    if (!slot || i < 0 || i >= slot->nodeCount) return nullptr;
    return &slot->pages[i / kDocPageNodes][i % kDocPageNodes];
  }
  const char* Name(const DocNode& n) const { return slot->text + n.nameOffset; }
};

// Writes one column from its member node (-1: absent, read as 0, 0.0 or the empty text).
void TableReadColumn(int32_t d, int32_t node, int32_t member, const TableDesc& desc, const TableColumn& c,
                     uint8_t* row) {
  if (c.word >= desc.rowWords) return;
  uint8_t* at = row + static_cast<size_t>(c.word) * 4;
  switch (c.type) {
    case TableColType::Int: {
      int32_t v = member >= 0 ? tvDoc_GetInt(d, member) : 0;
      std::memcpy(at, &v, 4);
      break;
    }
    case TableColType::Trunc: {
      float f = member >= 0 ? tvDoc_GetFloat(d, member) : 0.0f;
      // Out-of-range floats would make the cast undefined.
      int32_t v = f != f ? 0 : f >= 2147483520.0f ? INT32_MAX : f <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(f);
      std::memcpy(at, &v, 4);
      break;
    }
    case TableColType::Float: {
      float v = member >= 0 ? tvDoc_GetFloat(d, member) : 0.0f;
      std::memcpy(at, &v, 4);
      break;
    }
    case TableColType::Hex: {
      uint32_t v = member >= 0 ? tvDoc_GetChildHex(d, node, c.name) : 0;
      std::memcpy(at, &v, 4);
      break;
    }
    case TableColType::Str: {
      if (c.word + 1 >= desc.rowWords) break;
      DynString s;
      std::memcpy(&s, at, sizeof s);
      const DocNode* n = member >= 0 ? tvDoc_Node(d, member) : nullptr;
      if (!n) {
        tvStr_AssignN(&s, "", 0);
      } else if (n->hasContent && n->contentLength > kTableMaxText) {
        tvLog_Printf("table %s: text %s of %d bytes cut to %d", desc.key, c.name, n->contentLength, kTableMaxText);
        std::vector<char> cut(static_cast<size_t>(kTableMaxText) + 1);
        tvDoc_GetContent(d, member, std::span<char>(cut));
        tvStr_Assign(&s, cut.data());
      } else {
        tvDoc_GetContentString(d, member, &s);
      }
      std::memcpy(at, &s, sizeof s);
      break;
    }
  }
}

// A member name against a column name, ASCII letters without regard to case (as the
// document store matches names).
bool TableNameIs(const char* column, const char* name, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned a = static_cast<unsigned char>(column[i]), b = static_cast<unsigned char>(name[i]);
    if (a == b) continue;
    if (a == 0 || (a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z') return false;
  }
  return column[length] == 0;
}

// The row's "id" member read as an int, 0 when it has none.
int32_t TableRowId(int32_t d, int32_t node, const TableDocView& view) {
  const DocNode* row = view.At(node);
  if (!row) return tvDoc_GetChildInt(d, node, "id");
  int32_t guard = view.slot->nodeCount;
  for (int32_t m = row->firstChild; guard-- > 0;) {
    const DocNode* n = view.At(m);
    if (!n) break;
    if (n->nameLength == 2 && TableNameIs("id", view.Name(*n), 2)) return tvDoc_GetInt(d, m);
    m = n->nextSibling;
  }
  return 0;
}

// Wider descriptions look their members up one by one.
constexpr size_t kTableWalkColumns = 64;

}  // namespace

void tvTable_ReadRow(int32_t d, int32_t node, const TableDesc& desc, uint8_t* row) {
  const size_t count = desc.columns.size();
  const TableDocView view(d);
  const DocNode* row0 = view.At(node);
  if (count > kTableWalkColumns || !row0) {
    for (const TableColumn& c : desc.columns) TableReadColumn(d, node, tvDoc_FindChild(d, node, c.name), desc, c, row);
    return;
  }
  // One walk over the row's members; each column takes the first member of its name, as
  // a lookup by name would. Rows mostly list the columns in order, so the search starts
  // after the last match.
  int32_t members[kTableWalkColumns];
  for (size_t c = 0; c < count; ++c) members[c] = -1;
  size_t next = 0;
  int32_t guard = view.slot->nodeCount;
  for (int32_t m = row0->firstChild; guard-- > 0;) {
    const DocNode* n = view.At(m);
    if (!n) break;
    const int32_t member = m;
    m = n->nextSibling;
    if (n->nameLength == 0) continue;
    const char* name = view.Name(*n);
    for (size_t k = 0; k < count; ++k) {
      size_t c = next + k < count ? next + k : next + k - count;
      if (members[c] < 0 && TableNameIs(desc.columns[c].name, name, n->nameLength)) {
        members[c] = member;
        next = c + 1 < count ? c + 1 : 0;
        break;
      }
    }
  }
  for (size_t c = 0; c < count; ++c) TableReadColumn(d, node, members[c], desc, desc.columns[c], row);
}

namespace {

void TableFreeRowStrings(const TableDesc& desc, uint8_t* row) {
  for (const TableColumn& c : desc.columns) {
    if (c.type != TableColType::Str || c.word + 1 >= desc.rowWords) continue;
    DynString s;
    std::memcpy(&s, row + static_cast<size_t>(c.word) * 4, sizeof s);
    tvStr_Free(&s);
    std::memcpy(row + static_cast<size_t>(c.word) * 4, &s, sizeof s);
  }
}

}  // namespace

int32_t tvTable_LoadStore(int32_t d, const TableDesc& desc, const TableStore& store, int32_t* count, TableRowHook hook,
                          void* hookUser) {
  int32_t table = tvTable_Find(d, desc.key);
  if (table < 0) return 0;
  // One pass for the largest id, keeping each row's node and id for the second; the
  // document's node count bounds it.
  const TableDocView view(d);
  int32_t maxId = -1, rows = 0, negatives = 0;
  std::vector<std::pair<int32_t, int32_t>> named;
  for (int32_t n = tvDoc_GetFirstChild(d, table); n >= 0; n = tvDoc_GetNextSibling(d, n)) {
    int32_t id = TableRowId(d, n, view);
    if (id < 0) {
      ++negatives;
      continue;
    }
    named.emplace_back(n, id);
    ++rows;
    maxId = std::max(maxId, id);
  }
  if (negatives > 0) tvLog_Printf("table %s: %d rows with a negative id skipped", desc.key, negatives);
  if (maxId > kTableMaxId) {
    tvLog_Printf("table %s: id %d above %d, table not loaded", desc.key, maxId, kTableMaxId);
    return 0;
  }
  int32_t newCount = 0;
  switch (desc.count) {
    case TableCount::Dense:
      if (maxId <= 0) return 0;
      newCount = maxId + 1;
      break;
    case TableCount::Settings:
      newCount = maxId + 4;
      break;
    case TableCount::Texts:
      newCount = std::max(maxId, 2952) + 1;
      break;
    case TableCount::FileOrder:
      if (maxId <= 0) return 0;
      newCount = std::max(maxId, rows);
      break;
    case TableCount::FileOrderCapped:
      if (maxId <= 0) return 0;
      newCount = maxId;
      break;
  }
  int32_t total = newCount + desc.spareRows;
  for (int32_t i = total; i < store.size(store.user); ++i) TableFreeRowStrings(desc, store.row(store.user, i));
  store.resize(store.user, total);
  *count = newCount;

  const bool fileOrder = desc.count == TableCount::FileOrder || desc.count == TableCount::FileOrderCapped;
  int32_t written = 0, dropped = 0;
  for (const auto& [n, id] : named) {
    if (fileOrder && written >= newCount) {
      ++dropped;
      continue;
    }
    int32_t at = fileOrder ? written : id;
    tvTable_ReadRow(d, n, desc, store.row(store.user, at));
    ++written;
    if (hook) hook(hookUser, d, n, at);
  }
  if (dropped > 0) tvLog_Printf("table %s: %d rows beyond its count of %d dropped", desc.key, dropped, newCount);
  return written;
}

int32_t ParseIntList(const char* text, int32_t* out, int32_t max) {
  if (!text || !out) return 0;
  int32_t n = 0, read = 0;
  const char* p = text;
  while (n < max && *p) {
    const char* end = std::strchr(p, ',');
    size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    // atoi's reading, saturated instead of undefined on overflow.
    const char* q = p;
    while (q < p + len && (*q == ' ' || (*q >= '\t' && *q <= '\r'))) ++q;
    if (q == p + len) {  // an empty field gives no value
      ++n;
      if (!end) break;
      p = end + 1;
      continue;
    }
    bool negative = q < p + len && *q == '-';
    if (q < p + len && (*q == '-' || *q == '+')) ++q;
    int64_t v = 0;
    while (q < p + len && *q >= '0' && *q <= '9') {
      v = v * 10 + (*q - '0');
      if (v > INT32_MAX) v = static_cast<int64_t>(INT32_MAX) + 1;
      ++q;
    }
    if (negative) v = -v;
    out[n++] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    ++read;
    if (!end) break;
    p = end + 1;
  }
  return read;
}
