#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "scripts/templates/templates.h"

// A block fixture built from a template table: the table gives the handlers, state
// blocks and defaults (through the library's own dispatcher), a shape per row offset
// gives the object behind it. Rows of the button template become buttons, other rows
// elements; a shape without a row, or a row record without a handler, is a plain object
// (a node, a holder, a list row's record).
namespace blockfix {

struct TableShape {
  int32_t offset = 0;       // as the table's rows: within each copy
  uint8_t type = 1;
  int32_t parent = -1;      // an offset within the same copy; -1: the block's holder
  Rect rect{};
  bool hidden = false;
  float shiftX = 0, shiftY = 0;  // copy k is moved by k x (shiftX, shiftY)
  int32_t parentId = 0;          // non-zero: this object outside the table is the parent
  int16_t classCode = 0;         // non-zero: the object's class code
};

struct TableBlock {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};

// holder: when non-zero, a screen button node at this id (behaviour none) holding every
// copy, declared before the table. Refuses with one log line (and false) a table the
// dispatcher refuses, a row without a shape, or shapes that name an offset twice.
// The rows' parents must come before their children (the writer checks the order).
bool FromTable(const TplTable& table, std::span<const TableShape> shapes, int32_t holder, TableBlock* out);

// A block of several tables (copy groups beside single rows and their overrides) under
// one holder: each table with its own shapes. An override row's object is shaped by its
// own table; a group's shapes may leave it out. Refuses as FromTable does, and an id
// that two tables declare or shape.
struct ShapedTable {
  const TplTable* table = nullptr;
  std::span<const TableShape> shapes;
};
bool FromTables(std::span<const ShapedTable> tables, int32_t holder, TableBlock* out);

}  // namespace blockfix
