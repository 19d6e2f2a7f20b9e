#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

// The one loading pattern of the configuration tables: a table is an array of row
// objects in a document slot, each with an "id"; row id lands at position id of a
// fixed-size row array. A table is described as data (its key, row size and columns),
// and one reader serves them all.

enum class TableColType : uint8_t {
  Int,    // read like atoi
  Trunc,  // read as a float, then truncated
  Float,
  Hex,    // eight hexadecimal digits AARRGGBB
  Str,    // a DynString (two words)
};

struct TableColumn {
  const char* name;
  TableColType type;
  uint16_t word;  // the field's first 32-bit word in the row
};

// How the row count follows from the largest id.
enum class TableCount : uint8_t {
  Dense,     // largest id + 1, only when the largest id is above 0
  Settings,  // largest id + 4, whenever the largest id is -2 or more
  Texts,     // max(largest id, 2952) + 1
  FileOrder, // rows stored in file order; every row is kept
  FileOrderCapped,  // rows stored in file order, as many as the largest id; later rows dropped
};

struct TableDesc {
  const char* key;
  int32_t rowWords;
  int32_t spareRows;  // rows after the last id (they hold a replayed shot's equipment)
  TableCount count;
  std::span<const TableColumn> columns;
};

// Ids above this are refused: real ids are a few thousand, and a single hostile id would
// otherwise size the array.
constexpr int32_t kTableMaxId = 65535;
// Longer texts of a text column are cut (with a log line): no game text comes near it.
constexpr int32_t kTableMaxText = 65536;

// A table's storage: row count (spare rows not included) and the rows, count + spare of
// them. Rows the file does not name are zero.
template <class Row>
struct GameTable {
  std::vector<Row> rows;
  int32_t count = 0;
  Row* Get(int32_t id) { return id >= 0 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr; }
  const Row* Get(int32_t id) const {
    return id >= 0 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
  }
};

// Called for each row written, in file order, with its node and its position.
using TableRowHook = void (*)(void* user, int32_t docSlot, int32_t node, int32_t row);

// The untyped door of the reader; GameTable users go through tvTable_Load below.
struct TableStore {
  void* user;
  int32_t (*size)(void* user);
  void (*resize)(void* user, int32_t rows);
  uint8_t* (*row)(void* user, int32_t position);
};

// Finds the table among the top-level members of the slot and writes its rows. Returns
// the number of rows written (0 when the table is absent, empty or refused: it then keeps
// its rows and count). count is updated in place.
int32_t tvTable_LoadStore(int32_t docSlot, const TableDesc& desc, const TableStore& store, int32_t* count,
                          TableRowHook hook = nullptr, void* hookUser = nullptr);
// Reads the columns of one row object into a row of desc.rowWords words.
void tvTable_ReadRow(int32_t docSlot, int32_t node, const TableDesc& desc, uint8_t* row);
// The table node of a key among the slot's top-level members (first by document order),
// -1 when absent.
int32_t tvTable_Find(int32_t docSlot, const char* key);

template <class Row>
int32_t tvTable_Load(int32_t docSlot, const TableDesc& desc, GameTable<Row>& table, TableRowHook hook = nullptr,
                     void* hookUser = nullptr) {
  static_assert(std::is_trivially_copyable_v<Row>);
  TableStore store{
      &table,
      [](void* t) { return static_cast<int32_t>(static_cast<GameTable<Row>*>(t)->rows.size()); },
      [](void* t, int32_t n) { static_cast<GameTable<Row>*>(t)->rows.resize(static_cast<size_t>(n)); },
      [](void* t, int32_t i) {
        return reinterpret_cast<uint8_t*>(&static_cast<GameTable<Row>*>(t)->rows[static_cast<size_t>(i)]);
      },
  };
  return tvTable_LoadStore(docSlot, desc, store, &table.count, hook, hookUser);
}

// Row record sizes are part of the table's description: a mismatch is a build error.
#define TV_TABLE_ROW(Row, words) static_assert(sizeof(Row) == (words) * 4, #Row " has the wrong size")

// Comma-separated integers read like atoi into out, at most max of them; a value the text
// does not give leaves its word as it was. Returns the number read.
int32_t ParseIntList(const char* text, int32_t* out, int32_t max);
