#include "game/data/table.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"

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
// table); a link outside the node count ends a walk. The count is read live: a hook that
// closes the slot ends the walk instead of reading freed pages.
struct TableDocView {
  const DocSlot* slot = nullptr;
  explicit TableDocView(int32_t d) {
    if (d >= 0 && d < kDocSlots && tvDocSlots[d].pages[0] && tvDocSlots[d].text) slot = &tvDocSlots[d];
  }
  const DocNode* At(int32_t i) const {
    if (!slot || static_cast<uint32_t>(i) >= static_cast<uint32_t>(slot->nodeCount)) return nullptr;
    auto u = static_cast<uint32_t>(i);
    return &slot->pages[u / kDocPageNodes][u % kDocPageNodes];
  }
  const char* Name(const DocNode& n) const { return slot->text + n.nameOffset; }
};

// A member's content span, checked against the slot's text; empty without content.
struct TableSpan {
  const char* p;
  int32_t n;
};
inline TableSpan TableContent(const TableDocView& view, const DocNode* n) {
  if (!n || !n->hasContent) return {"", 0};
  const DocSlot& s = *view.slot;
  if (n->contentOffset < 0 || n->contentLength <= 0 || n->contentOffset > s.textLength ||
      n->contentLength > s.textLength - n->contentOffset)
    return {"", 0};
  return {s.text + n->contentOffset, n->contentLength};
}

[[gnu::noinline]] TableSpan TableCutText(const TableDesc& desc, const TableColumn& c, TableSpan v) {
  tvLog_Printf("table %s: text %s of %d bytes cut to %d", desc.key, c.name, v.n, kTableMaxText);
  // Never inside a UTF-8 sequence: back to the start of the one the cut falls into.
  int32_t n = kTableMaxText, k = n;
  while (k > 0 && (static_cast<uint8_t>(v.p[k]) & 0xC0) == 0x80) --k;
  if (k < n && static_cast<uint8_t>(v.p[k]) >= 0xC0) n = k;
  return {v.p, n};
}

// Writes one column from its member's content (present false: the member is absent and
// reads as 0, 0.0 or the empty text).
// limit: the end of the bytes readable around the span (the slot's text), for the
// word-wide number readers; null reads the span alone.
[[gnu::always_inline]] inline void TableWriteColumn(const TableDesc& desc, const TableColumn& c, TableSpan v,
                                                    bool present, uint8_t* row, const char* limit = nullptr) {
  if (c.word >= desc.rowWords) return;
  uint8_t* at = row + static_cast<size_t>(c.word) * 4;
  switch (c.type) {
    case TableColType::Int: {
      int32_t i = limit ? tvDoc_TextToIntWithin(v.p, v.n, limit) : tvDoc_TextToInt(v.p, v.n);
      std::memcpy(at, &i, 4);
      break;
    }
    case TableColType::Trunc: {
      int32_t i = tvMath_Truncate(limit ? tvDoc_TextToFloatWithin(v.p, v.n, limit) : tvDoc_TextToFloat(v.p, v.n));
      std::memcpy(at, &i, 4);
      break;
    }
    case TableColType::Float: {
      float f = limit ? tvDoc_TextToFloatWithin(v.p, v.n, limit) : tvDoc_TextToFloat(v.p, v.n);
      std::memcpy(at, &f, 4);
      break;
    }
    case TableColType::Hex: {
      uint32_t h = present ? tvDoc_TextToHex(v.p, v.n) : 0;
      std::memcpy(at, &h, 4);
      break;
    }
    case TableColType::Str: {
      if (c.word + 1 >= desc.rowWords) break;
      DynString s;
      std::memcpy(&s, at, sizeof s);
      if (v.n > kTableMaxText) [[unlikely]]
        v = TableCutText(desc, c, v);
      // A reload mostly finds the text it wrote last time: an equal one is left alone.
      if (s.length == v.n)
        if (const char* block = tvStr_Buffer(&s); block && std::memcmp(block, v.p, static_cast<size_t>(v.n)) == 0) break;
      tvStr_AssignN(&s, v.p, v.n);
      std::memcpy(at, &s, sizeof s);
      break;
    }
  }
}

// Writes one column from its member node (null: absent).
void TableReadColumn(const TableDocView& view, const DocNode* member, const TableDesc& desc, const TableColumn& c,
                     uint8_t* row) {
  TableWriteColumn(desc, c, TableContent(view, member), member != nullptr, row);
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

// Names are short: whole words, the last one overlapping the one before.
bool TableSameBytes(const char* a, const char* b, size_t n) {
  auto word8 = [](const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  };
  auto word4 = [](const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (word8(a + i) != word8(b + i)) return false;
    return word8(a + n - 8) == word8(b + n - 8);
  }
  if (n >= 4) return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The row's "id" member read as an int, 0 when it has none.
int32_t TableRowId(int32_t d, int32_t node, const TableDocView& view) {
  const DocNode* row = view.At(node);
  if (!row) return tvDoc_GetChildInt(d, node, "id");
  int32_t guard = view.slot->nodeCount;
  for (int32_t m = row->firstChild; guard-- > 0;) {
    const DocNode* n = view.At(m);
    if (!n) break;
    if (n->nameLength == 2 && TableNameIs("id", view.Name(*n), 2)) {
      TableSpan v = TableContent(view, n);
      return tvDoc_TextToInt(v.p, v.n);
    }
    m = n->nextSibling;
  }
  return 0;
}

// Wider descriptions look their members up one by one.
constexpr size_t kTableWalkColumns = 64;
// Members per row whose names are remembered for the next row.
constexpr int32_t kTableLayoutMembers = 64;

// A member name of at most 16 bytes as two words: its first 8 bytes (zero past its end)
// and its last 8 (the same word when shorter). Needs 16 readable bytes at name.
struct TableNameKey {
  uint64_t head, tail;
};
inline TableNameKey TableKeyOf(const char* name, uint32_t length) {
  uint64_t head, tail;
  std::memcpy(&head, name, 8);
  if (length < 8) head &= (uint64_t{1} << (8 * length)) - 1;
  const uint32_t back = length > 8 ? length - 8 : 0;
  std::memcpy(&tail, name + back, 8);
  if (length <= 8) tail = head;
  return {head, tail};
}

// Reads the rows of one table. Rows of a table list the same members in the same order,
// so each member's name is first checked against the member at its position in the
// previous row (an exact byte compare); only a different name is matched against the
// columns. Column names of a description are distinct, so a name has one column.
struct TableRowReader {
  const TableDesc& desc;
  const TableDocView view;
  struct Member {
    const char* name;
    TableNameKey key;
    bool keyed;  // the name compares by key
    uint16_t length;
    int16_t column;  // -1: no column has the name
  } layout[kTableLayoutMembers] = {};  // a nameless member leaves its entry unmatchable
  int32_t known = 0;  // members of layout filled

  TableRowReader(int32_t d, const TableDesc& t) : desc(t), view(d) {}

  int16_t ColumnOf(const char* name, size_t length) const {
    for (size_t c = 0; c < desc.columns.size(); ++c)
      if (TableNameIs(desc.columns[c].name, name, length)) return static_cast<int16_t>(c);
    return -1;
  }

  // False when the row cannot be walked here (the caller reads it by lookups).
  bool Read(int32_t node, uint8_t* row) {
    const size_t count = desc.columns.size();
    const DocNode* row0 = view.At(node);
    if (count > kTableWalkColumns || !row0) return false;
    // No hook runs within a row: the slot's fields are taken once, instead of after every
    // write through the row's bytes.
    const DocSlot& slot = *view.slot;
    DocNode* const* const pages = slot.pages;
    const auto nodes = static_cast<uint32_t>(slot.nodeCount);
    const char* const text = slot.text;
    const int32_t textLength = slot.textLength;
    const char* const limit = text + textLength;
    // Each column takes the first member of its name, as a lookup by name would.
    uint64_t taken = 0;
    int32_t position = 0;
    uint32_t guard = nodes;
    for (int32_t m = row0->firstChild; guard-- > 0; ++position) {
      auto u = static_cast<uint32_t>(m);
      if (u >= nodes) break;
      const DocNode* n = &pages[u / kDocPageNodes][u % kDocPageNodes];
      m = n->nextSibling;
      const uint32_t nameLength = n->nameLength;
      if (nameLength == 0) continue;
      const char* name = text + n->nameOffset;
      // Short names, the usual ones, compare as two words; the others byte by byte.
      const bool keyed = nameLength <= 16 && limit - name >= 16;
      TableNameKey key{0, 0};
      if (keyed) key = TableKeyOf(name, nameLength);
      int16_t c;
      if (position < known && layout[position].length == nameLength &&
          (keyed && layout[position].keyed ? layout[position].key.head == key.head && layout[position].key.tail == key.tail
                                           : TableSameBytes(layout[position].name, name, nameLength))) [[likely]] {
        c = layout[position].column;
      } else {
        c = ColumnOf(name, nameLength);
        if (position < kTableLayoutMembers) {
          layout[position] = {name, key, keyed, static_cast<uint16_t>(nameLength), c};
          if (position >= known) known = position + 1;
        }
      }
      if (c < 0 || (taken >> c & 1u)) continue;
      taken |= uint64_t{1} << c;
      TableSpan v{"", 0};
      // As TableContent: 0 < length and offset + length <= the text's length.
      const auto offset = static_cast<uint32_t>(n->contentOffset), length = static_cast<uint32_t>(n->contentLength);
      if (n->hasContent && length - 1u < static_cast<uint32_t>(textLength) &&
          offset <= static_cast<uint32_t>(textLength) - length)
        v = {text + offset, static_cast<int32_t>(length)};
      TableWriteColumn(desc, desc.columns[static_cast<size_t>(c)], v, true, row, limit);
    }
    // Columns the row does not name: at most 64 of them, found by their bits.
    uint64_t missing = (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1) & ~taken;
    for (; missing; missing &= missing - 1)
      TableWriteColumn(desc, desc.columns[static_cast<size_t>(__builtin_ctzll(missing))], TableSpan{"", 0}, false, row);
    return true;
  }
};

// Reads a row by one lookup per column.
void TableReadRowByLookups(int32_t d, int32_t node, const TableDesc& desc, uint8_t* row) {
  const TableDocView view(d);
  for (const TableColumn& c : desc.columns) {
    int32_t member = tvDoc_FindChild(d, node, c.name);
    TableReadColumn(view, member >= 0 && view.slot ? view.At(member) : nullptr, desc, c, row);
  }
}

}  // namespace

void tvTable_ReadRow(int32_t d, int32_t node, const TableDesc& desc, uint8_t* row) {
  TableRowReader reader(d, desc);
  if (!reader.Read(node, row)) TableReadRowByLookups(d, node, desc, row);
}

namespace {

// A JSON table member must hold an array: any other value would be read as rows of
// nothing and shrink the table. A member's last character is its value's own.
bool TableIsArray(const TableDocView& view, int32_t node) {
  const DocNode* n = view.At(node);
  if (!n) return true;  // not walkable here: the lookups read it as before
  const DocSlot& s = *view.slot;
  int32_t k = 0;
  while (k < s.textLength && (s.text[k] == ' ' || s.text[k] == '\t' || s.text[k] == '\n' || s.text[k] == '\r')) ++k;
  if (k >= s.textLength || s.text[k] != '{') return true;  // XML has no arrays
  return !n->hasContent && n->endOffset >= 0 && n->endOffset < s.textLength && s.text[n->endOffset] == ']';
}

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
  const TableDocView view(d);
  if (!TableIsArray(view, table)) {
    tvLog_Printf("table %s: not an array, table kept", desc.key);
    return 0;
  }
  // One pass for the largest id, keeping each row's node and id for the second; the
  // document's node count bounds it.
  int32_t maxId = -1, rows = 0, negatives = 0;
  std::vector<std::pair<int32_t, int32_t>> named;
  named.reserve(64);
  const DocNode* tableNode = view.At(table);
  int32_t guard = view.slot ? view.slot->nodeCount : 0;
  for (int32_t n = tableNode ? tableNode->firstChild : -1; guard-- > 0;) {
    const DocNode* rowNode = view.At(n);
    if (!rowNode) break;
    int32_t id = TableRowId(d, n, view);
    int32_t row = n;
    n = rowNode->nextSibling;
    if (id < 0) {
      ++negatives;
      continue;
    }
    named.emplace_back(row, id);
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

  TableRowReader reader(d, desc);
  const bool fileOrder = desc.count == TableCount::FileOrder || desc.count == TableCount::FileOrderCapped;
  int32_t written = 0, dropped = 0;
  for (const auto& [n, id] : named) {
    if (fileOrder && written >= newCount) {
      ++dropped;
      continue;
    }
    int32_t at = fileOrder ? written : id;
    if (!reader.Read(n, store.row(store.user, at))) TableReadRowByLookups(d, n, desc, store.row(store.user, at));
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
