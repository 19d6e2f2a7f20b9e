#pragma once
#include <cstdint>

// Handler runtime: behaviour attached to GUI objects by object id.
//
// A handler-table entry is a function plus its constant parameters; the function
// receives the id it was called for, so one function serves many ids. Every
// handler brackets its body with tvHandler_Enter(own id) and tvHandler_Leave.

constexpr int32_t kHandlerSlots = 38276;   // ids 0..38,275
constexpr int32_t kInstanceSlots = 10000;  // instance ids follow the authored ones
constexpr int32_t kStateSlots = kHandlerSlots + kInstanceSlots;
constexpr int32_t kContextDepth = 1024;

using HandlerFn = void (*)(int32_t id, const void* params);

struct HandlerEntry {
  HandlerFn fn = nullptr;
  const void* params = nullptr;
};

struct ObjectHandlerTable {
  HandlerEntry slots[kHandlerSlots];
};

// An array of records inside a state block whose first record is the template: after
// the defaults are stored, the template is copied onto the count - 1 records after it.
struct StateCopy {
  uint32_t templateOffset = 0;  // bytes from the block's start
  uint32_t recordBytes = 0;
  uint32_t count = 0;           // records in the array, the template included
};

// A handler's declaration: its slot, its function and parameters, and its state block
// with the defaults that the global reset restores.
struct HandlerDecl {
  int32_t id = 0;
  HandlerFn fn = nullptr;
  const void* params = nullptr;
  uint32_t stateBytes = 0;                    // 0: no state block
  void (*defaults)(int32_t* block) = nullptr; // stores the non-zero defaults; null: all zero
  const StateCopy* copies = nullptr;          // template arrays, applied after the defaults
  int32_t copyCount = 0;
  // Defaults that depend on the slot (ids of an object's parts) or on a table row: run
  // after defaults, with the slot's id and defaultsData.
  void (*defaultsAt)(int32_t* block, int32_t id, const void* data) = nullptr;
  const void* defaultsData = nullptr;
};

// The declaration of a handler with a state block of stateBytes (0: none) and its
// non-zero defaults.
constexpr HandlerDecl tvHandler_Decl(int32_t id, HandlerFn fn, uint32_t stateBytes = 0,
                                     void (*defaults)(int32_t*) = nullptr) {
  HandlerDecl d;
  d.id = id;
  d.fn = fn;
  d.stateBytes = stateBytes;
  d.defaults = defaults;
  return d;
}

struct HandlerCatalogue {
  const HandlerDecl* decls = nullptr;
  int32_t count = 0;
};

struct HandlerContextStack {
  int32_t calledId[kContextDepth];
  int32_t effectiveId[kContextDepth];
  int32_t depth;
  int32_t selfOverride;  // 0 = none
};

struct ObjectStateTable {
  int32_t* blocks[kStateSlots];
  uint32_t bytes[kStateSlots];  // size of each block: runtimes check it before writing their words
};

// Pass words read by handlers.
enum HandlerPhaseValue : int32_t { kPhaseCreate = -1, kPhaseEnter = 1, kPhaseUpdate = 2, kPhaseExit = 3 };
extern int32_t HandlerPhase;
extern int32_t ElementEvent;
extern int32_t ElementOwner;

extern HandlerContextStack tvHandlerStack;
extern ObjectStateTable* tvStateTable;       // installed by the packfile load
extern ObjectHandlerTable* tvHandlerTable;   // the game's table, built from the catalogue
extern int32_t tvHandlerOverflows;           // enters refused at the depth limit

// The game hands its catalogue to the engine before the first frame.
void tvHandler_SetCatalogue(const HandlerDecl* decls, int32_t count);
const HandlerCatalogue& tvHandler_Catalogue();
// Builds the handler table and the state table (one contiguous region of state blocks);
// laid out again only when the catalogue changed.
void tvHandler_InstallTables();
// Forgets both tables, the region and the context stack, so that the next install
// lays the catalogue out afresh (engine shutdown, tests).
void tvHandler_RemoveTables();
// The contiguous region of the authored objects' state blocks.
uint8_t* tvHandler_StateRegion();
uint32_t tvHandler_StateRegionBytes();

void tvHandler_EnterSlow(int32_t id);

inline void tvHandler_Enter(int32_t id) {
  HandlerContextStack& s = tvHandlerStack;
  int32_t o = s.selfOverride;
  s.selfOverride = 0;
  if (o == 0) o = id;
  int32_t d = s.depth;
  if (d >= kContextDepth) [[unlikely]] {
    tvHandler_EnterSlow(id);
    return;
  }
  s.calledId[d] = id;
  s.effectiveId[d] = o;
  s.depth = d + 1;
}

void tvHandler_LeaveSlow();

inline void tvHandler_Leave() {
  HandlerContextStack& s = tvHandlerStack;
  if (s.depth <= 0 || tvHandlerOverflows > 0) [[unlikely]] {
    tvHandler_LeaveSlow();
    return;
  }
  s.depth -= 1;
}

inline int32_t tvHandler_CurrentId() {
  const HandlerContextStack& s = tvHandlerStack;
  return s.depth > 0 ? s.effectiveId[s.depth - 1] : 0;
}

inline int32_t* tvHandler_State() {
  return tvStateTable->blocks[tvHandler_CurrentId()];
}

int32_t* tvHandler_StateById(int32_t id);
// The block of id when it holds at least minWords words, else null: the GUI definition
// (an update pack) decides which runtime treats an object as what, not the block's size.
int32_t* tvHandler_StateAtLeast(int32_t id, uint32_t minWords);
// Words of id's state block (0: none), authored or instance.
inline uint32_t tvHandler_StateWords(int32_t id) {
  return tvStateTable && id >= 0 && id < kStateSlots && tvStateTable->blocks[id] ? tvStateTable->bytes[id] / 4u : 0;
}
// What the handler runtime reads of the loaded GUI, installed by the GUI layer when it
// loads one. Until installed nothing is loaded: no table, no objects, calls do nothing.
struct HandlerGuiQueries {
  bool (*loaded)() = nullptr;                       // a GUI definition is loaded
  const ObjectHandlerTable* (*table)() = nullptr;  // the loaded GUI's table; null: none
  int32_t (*objectCount)() = nullptr;               // authored objects; instances follow
  bool (*present)(int32_t id) = nullptr;            // a record exists for id
  int32_t (*source)(int32_t id) = nullptr;          // a present instance's class object
};
void tvHandler_SetGuiQueries(const HandlerGuiQueries& queries);
void tvHandler_Call(int32_t id);
void tvHandler_CallById(int32_t id);
void tvHandler_RunList(const int32_t* ids, int32_t count);
void tvHandler_RaiseError(int32_t code, int32_t detail1, int32_t detail2);
// The hook itself does nothing; tests may watch the codes that reach it.
using RuntimeErrorObserver = void (*)(int32_t code);
void tvHandler_SetErrorObserver(RuntimeErrorObserver observer);

// RAII bracket for handler bodies with several exits.
struct HandlerScope {
  explicit HandlerScope(int32_t id) { tvHandler_Enter(id); }
  ~HandlerScope() { tvHandler_Leave(); }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};
