/*
 * Turns template tables, with a shape per row offset, into the object rows and handler
 * declarations a fixture loads. FromTable checks the shapes against the rows, has the dispatcher
 * build the declarations, then writes the object rows; FromTables merges several such parts and
 * keeps their ids apart. Both build in a local block and move it out last, so a refusal leaves the
 * caller's block as it was.
 */
#include "blockfix/fromtable.h"

#include "engine/log.h"
#include "gui/behaviour.h"
#include "gui/button.h"

#include <algorithm>
#include <set>

namespace blockfix {

namespace {

constexpr TplButton kFromTableHolder{kBhvNone, -1};
constexpr TplRow kFromTableHolderRow{0, TplKind::kButton, &kFromTableHolder, kButtonStateWords};

Role FromTableRole(const TplTable& table, int32_t offset) {
  for (int32_t r = 0; table.rows && r < table.rowCount; ++r)
    if (table.rows[r].offset == offset) {
      const TplRow& row = table.rows[r];
      // A row record is no controller: the runtime would write its links into words 0-2.
      if (row.kind == TplKind::kPlain && !row.fn) return Role::kPlain;
      return row.kind == TplKind::kButton ? Role::kButton : Role::kElement;
    }
  return Role::kPlain;
}

}  // namespace

bool FromTable(const TplTable& table, std::span<const TableShape> shapes, int32_t holder, TableBlock* out) {
  const char* name = table.name ? table.name : "?";
  std::set<int32_t> offsets;
  for (const TableShape& s : shapes) {
    if (!offsets.insert(s.offset).second) {
      tvLog_Printf("block fixture %s refused: offset %d shaped twice", name, s.offset);
      return false;
    }
  }
  // Only this direction is checked: a shape that no row names passes and becomes a plain object.
  for (int32_t r = 0; r < std::max(table.rowCount, 0) && table.rows; ++r) {
    if (!offsets.count(table.rows[r].offset)) {
      tvLog_Printf("block fixture %s refused: row offset %d has no object", name, table.rows[r].offset);
      return false;
    }
  }
  TableBlock block;
  if (holder != 0) {
    const TplTable holderTable{"holder", {holder, 0, 1}, &kFromTableHolderRow, 1};
    if (!tvTpl_BuildDecls(holderTable, block.decls)) return false;
    block.rows.push_back({holder, 1, 0, Role::kButton});
  }
  if (!tvTpl_BuildDecls(table, block.decls)) return false;

  const TplGroup& g = table.group;
  auto rowOf = [&](const TableShape& s, int32_t base, int32_t copies, int32_t stride, float k) {
    ObjectRow row;
    row.id = base + s.offset;
    row.type = s.type;
    // An outside parent wins, then a negative one means the holder, else it is an offset in the
    // same copy: base 1000 with parent 4 gives 1004.
    row.parent = s.parentId != 0 ? s.parentId : s.parent < 0 ? holder : base + s.parent;
    row.role = FromTableRole(table, s.offset);
    row.rect = s.rect;
    // Listed bases take their shift here, as a row of one copy gets none later: with shiftX 50 the
    // third base moves by 100. Strided groups pass k = 0 and leave the shift to the writer, which
    // would otherwise add it twice.
    row.rect.x += k * s.shiftX;
    row.rect.y += k * s.shiftY;
    row.copies = copies;
    row.stride = stride;
    row.hidden = s.hidden;
    row.shiftX = s.shiftX;
    row.shiftY = s.shiftY;
    row.classCode = s.classCode;
    return row;
  };
  if (g.bases) {
    // Listed bases: each copy written on its own, in the order given.
    for (int32_t k = 0; k < g.baseCount; ++k)
      for (const TableShape& s : shapes) block.rows.push_back(rowOf(s, g.bases[k], 1, 0, static_cast<float>(k)));
  } else {
    for (const TableShape& s : shapes) block.rows.push_back(rowOf(s, g.base, g.count, g.stride, 0));
  }
  *out = std::move(block);
  return true;
}

bool FromTables(std::span<const ShapedTable> tables, int32_t holder, TableBlock* out) {
  TableBlock block;
  std::set<int32_t> ids;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (!tables[t].table) return false;
    TableBlock part;
    // The holder is written once, with the first table.
    if (!FromTable(*tables[t].table, tables[t].shapes, t == 0 ? holder : 0, &part)) return false;
    for (ObjectRow& row : part.rows) {
      // Later tables are built with holder 0, so their top rows come out with parent 0 and are put
      // back under the shared holder here.
      if (t > 0 && row.parent == 0 && holder != 0) row.parent = holder;
      // Each copy claims its own id: row 100 with 3 copies and stride 10 takes 100, 110 and 120.
      for (int32_t k = 0; k < std::max(row.copies, 1); ++k) {
        if (!ids.insert(row.id + k * row.stride).second) {
          tvLog_Printf("block fixture %s refused: id %d twice", tables[t].table->name ? tables[t].table->name : "?",
                       row.id + k * row.stride);
          return false;
        }
      }
      block.rows.push_back(row);
    }
    block.decls.insert(block.decls.end(), part.decls.begin(), part.decls.end());
  }
  *out = std::move(block);
  return true;
}

}  // namespace blockfix
