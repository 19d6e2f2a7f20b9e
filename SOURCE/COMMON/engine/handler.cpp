/*
 * Turns the handler catalogue into tables indexed by object id and dispatches calls through them.
 * Installing lays all state blocks into one region, publishes the tables and then has the reset
 * program built over them. Calls reach the table through the GUI queries, so nothing runs until
 * those are installed and report a loaded GUI. For an instance, the call leaves its id in the
 * context stack's override, which the handler's enter picks up, so that a class object's function
 * works on the instance's state.
 */
#include "engine/handler.h"

#include "engine/globals.h"
#include "engine/log.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <vector>

int32_t HandlerPhase = 0;
int32_t ElementEvent = 0;
int32_t ElementOwner = 0;

HandlerContextStack tvHandlerStack;
ObjectStateTable* tvStateTable = nullptr;
ObjectHandlerTable* tvHandlerTable = nullptr;
int32_t tvHandlerOverflows = 0;

namespace {
HandlerCatalogue g_catalogue;
HandlerCatalogue g_laidOut;  // the catalogue the region was laid out for
ObjectStateTable g_stateTable;
ObjectHandlerTable g_handlerTable;
// The state table points into this storage, so it must not be resized while those pointers are in
// use.
std::vector<uint8_t> g_region;  // state blocks of the authored ids, one contiguous region
}  // namespace

void tvHandler_SetCatalogue(const HandlerDecl* decls, int32_t count) {
  g_catalogue.decls = decls;
  g_catalogue.count = count;
}

const HandlerCatalogue& tvHandler_Catalogue() { return g_catalogue; }

uint8_t* tvHandler_StateRegion() { return g_region.data(); }
uint32_t tvHandler_StateRegionBytes() { return static_cast<uint32_t>(g_region.size()); }

// Catalogues are compared by pointer and count, so declarations edited in place keep the old
// layout until the tables are removed. A fresh region holds zeros; the defaults arrive only with a
// reset.
void tvHandler_InstallTables() {
  // Lay the blocks out once per catalogue; a reinstall (restart, GUI reload) keeps the region.
  if (g_laidOut.decls != g_catalogue.decls || g_laidOut.count != g_catalogue.count) tvHandler_RemoveTables();
  if (g_region.empty()) {
    g_laidOut = g_catalogue;
    size_t total = 0;
    for (int32_t i = 0; i < g_catalogue.count; ++i) {
      const HandlerDecl& d = g_catalogue.decls[i];
      if (d.id <= 0 || d.id >= kHandlerSlots) {
        tvLog_Printf("handler declared for bad id %d", d.id);
        continue;
      }
      // Sizes round up to 16 bytes: 20 takes 32, 16 stays 16. The second pass must skip and round
      // alike, or blocks would run past the region.
      total += (d.stateBytes + 15u) & ~15u;
    }
    // At least 16 bytes are taken even without any state, because an empty region means that
    // nothing is laid out.
    g_region.assign(total ? total : 16, 0);
    std::fill(std::begin(g_handlerTable.slots), std::end(g_handlerTable.slots), HandlerEntry{});
    memset(&g_stateTable, 0, sizeof g_stateTable);
    size_t at = 0;
    for (int32_t i = 0; i < g_catalogue.count; ++i) {
      const HandlerDecl& d = g_catalogue.decls[i];
      if (d.id <= 0 || d.id >= kHandlerSlots) continue;
      // A later declaration without a function leaves an earlier one's in place, so function and
      // state may come from separate declarations.
      if (d.fn) g_handlerTable.slots[d.id] = HandlerEntry{d.fn, d.params};
      if (d.stateBytes) {
        if (g_stateTable.blocks[d.id]) tvLog_Printf("state block declared twice for id %d", d.id);
        g_stateTable.blocks[d.id] = reinterpret_cast<int32_t*>(g_region.data() + at);
        g_stateTable.bytes[d.id] = d.stateBytes;
        at += (d.stateBytes + 15u) & ~15u;
      }
    }
    // The tables must be published before the build, which reads tvStateTable to find each block.
    tvHandlerTable = &g_handlerTable;
    tvStateTable = &g_stateTable;
    tvGlobals_BuildProgram();
  }
  tvHandlerTable = &g_handlerTable;
  tvStateTable = &g_stateTable;
}

// Not for use inside a handler body: the context stack is zeroed, so the leaves still to come
// would find no matching enter.
void tvHandler_RemoveTables() {
  tvHandlerTable = nullptr;
  tvStateTable = nullptr;
  g_laidOut = HandlerCatalogue{};
  g_region.clear();
  g_region.shrink_to_fit();
  std::fill(std::begin(g_handlerTable.slots), std::end(g_handlerTable.slots), HandlerEntry{});
  memset(&g_stateTable, 0, sizeof g_stateTable);
  memset(&tvHandlerStack, 0, sizeof tvHandlerStack);
  tvHandlerOverflows = 0;
  HandlerPhase = ElementEvent = ElementOwner = 0;
  tvGlobals_BuildProgram();  // an empty program over no region
}

void tvHandler_EnterSlow(int32_t id) {
  // Deeper than the stack holds: refuse the push, keep count so the leave matches.
  ++tvHandlerOverflows;
  tvLog_Printf("handler context stack full entering %d", id);
}

void tvHandler_LeaveSlow() {
  // Refused enters are the innermost, so their leaves come first and must not lower the real
  // depth.
  if (tvHandlerOverflows > 0) {
    --tvHandlerOverflows;
    return;
  }
  tvLog_Printf("handler leave without enter");
}

namespace {
HandlerGuiQueries g_gui;

inline bool Loaded() { return g_gui.loaded && g_gui.loaded(); }
inline bool Present(int32_t id) { return g_gui.present && g_gui.present(id); }
}  // namespace

void tvHandler_SetGuiQueries(const HandlerGuiQueries& queries) { g_gui = queries; }

int32_t* tvHandler_StateById(int32_t id) {
  // The present query alone vouches for the id; until it is installed the answer is null for every
  // id.
  if (!tvStateTable || !Present(id)) return nullptr;
  return tvStateTable->blocks[id];
}

int32_t* tvHandler_StateAtLeast(int32_t id, uint32_t minWords) {
  // Unlike the lookup above, this does not ask the GUI, so it checks the range itself.
  if (!tvStateTable || id < 0 || id >= kStateSlots) return nullptr;
  int32_t* block = tvStateTable->blocks[id];
  if (!block || tvStateTable->bytes[id] / 4u < minWords) return nullptr;
  return block;
}

namespace {
inline const ObjectHandlerTable* LoadedTable() {
  return Loaded() ? g_gui.table() : nullptr;
}

inline void CallSlot(const ObjectHandlerTable* table, int32_t id) {
  // Slots exist for authored ids only; an instance has to be called through its source.
  if (id < 0 || id >= kHandlerSlots) return;
  const HandlerEntry& e = table->slots[id];
  if (!e.fn) return;
  // A handler whose enter would be refused must not run at all: its body would read
  // the state block of the call below it.
  if (tvHandlerStack.depth >= kContextDepth) [[unlikely]] {
    // No enter will follow to consume the override, so it is cleared here.
    tvHandlerStack.selfOverride = 0;
    tvLog_Printf("handler context stack full entering %d", id);
    return;
  }
  e.fn(id, e.params);
}
}  // namespace

void tvHandler_Call(int32_t id) {
  const ObjectHandlerTable* table = LoadedTable();
  if (!table) return;
  tvHandlerStack.selfOverride = 0;
  CallSlot(table, id);
}

void tvHandler_CallById(int32_t id) {
  const ObjectHandlerTable* table = LoadedTable();
  if (!table) return;
  if (id < g_gui.objectCount()) {
    CallSlot(table, id);
    return;
  }
  if (!Present(id)) return;
  // Say instance 38,280 has source 120: slot 120's function runs with id 120, but its enter
  // records 38,280 as the effective id, so tvHandler_State returns the instance's block.
  tvHandlerStack.selfOverride = id;
  CallSlot(table, g_gui.source(id));
  // An override that no handler consumed must not leak into the next call.
  tvHandlerStack.selfOverride = 0;
}

void tvHandler_RunList(const int32_t* ids, int32_t count) {
  if (!Loaded()) return;
  const ObjectHandlerTable* table = g_gui.table();
  if (!table) {
    tvLog_Printf("GUI with no C SCripts");
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Cleared for each entry, so an override left by one handler cannot reach the next.
    tvHandlerStack.selfOverride = 0;
    CallSlot(table, ids[i]);
  }
}

namespace {
RuntimeErrorObserver g_errorObserver = nullptr;
}

void tvHandler_SetErrorObserver(RuntimeErrorObserver observer) { g_errorObserver = observer; }

// The two detail values are ignored; only the code reaches an observer.
void tvHandler_RaiseError(int32_t code, int32_t, int32_t) {
  if (g_errorObserver) [[unlikely]] g_errorObserver(code);
}
