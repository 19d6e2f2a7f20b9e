#include "game/data/table.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "gui/str.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

int32_t tvTable_Find(int32_t d, const char* key) {
  if (tvDoc_NodeCount(d) <= 0) return -1;
  return tvDoc_FindChild(d, 0, key);
}

namespace {

// A text column longer than kTableMaxText is cut at a whole UTF-8 character.
void TableReadBoundedString(int32_t d, int32_t node, const TableDesc& desc, const char* name, DynString* s) {
  int32_t child = tvDoc_FindChild(d, node, name);
  const DocNode* n = child >= 0 ? tvDoc_Node(d, child) : nullptr;
  if (!n || n->contentLength <= kTableMaxText) {
    tvDoc_GetChildString(d, node, name, s);
    return;
  }
  tvLog_Printf("table %s: text %s of %d bytes cut to %d", desc.key, name, n->contentLength, kTableMaxText);
  std::vector<char> cut(static_cast<size_t>(kTableMaxText) + 1);
  tvDoc_GetChildText(d, node, name, std::span<char>(cut));
  tvStr_Assign(s, cut.data());
}

}  // namespace

void tvTable_ReadRow(int32_t d, int32_t node, const TableDesc& desc, uint8_t* row) {
  for (const TableColumn& c : desc.columns) {
    if (c.word >= desc.rowWords) continue;
    uint8_t* at = row + static_cast<size_t>(c.word) * 4;
    switch (c.type) {
      case TableColType::Int: {
        int32_t v = tvDoc_GetChildInt(d, node, c.name);
        std::memcpy(at, &v, 4);
        break;
      }
      case TableColType::Trunc: {
        float f = tvDoc_GetChildFloat(d, node, c.name);
        // Out-of-range floats would make the cast undefined.
        int32_t v = f != f ? 0 : f >= 2147483520.0f ? INT32_MAX : f <= -2147483648.0f ? INT32_MIN : static_cast<int32_t>(f);
        std::memcpy(at, &v, 4);
        break;
      }
      case TableColType::Float: {
        float v = tvDoc_GetChildFloat(d, node, c.name);
        std::memcpy(at, &v, 4);
        break;
      }
      case TableColType::Hex: {
        uint32_t v = tvDoc_GetChildHex(d, node, c.name);
        std::memcpy(at, &v, 4);
        break;
      }
      case TableColType::Str: {
        if (c.word + 1 >= desc.rowWords) break;
        DynString s;
        std::memcpy(&s, at, sizeof s);
        TableReadBoundedString(d, node, desc, c.name, &s);
        std::memcpy(at, &s, sizeof s);
        break;
      }
    }
  }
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
  // One pass for the largest id; the document's node count bounds it.
  int32_t maxId = -1, rows = 0, negatives = 0;
  for (int32_t n = tvDoc_GetFirstChild(d, table); n >= 0; n = tvDoc_GetNextSibling(d, n)) {
    int32_t id = tvDoc_GetChildInt(d, n, "id");
    if (id < 0) {
      ++negatives;
      continue;
    }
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
  for (int32_t n = tvDoc_GetFirstChild(d, table); n >= 0; n = tvDoc_GetNextSibling(d, n)) {
    int32_t id = tvDoc_GetChildInt(d, n, "id");
    if (id < 0) continue;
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
