#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/strarena.h"

struct ObjectHandlerTable;
struct ObjectStateTable;
struct NameIndex;

// The packed GUI definition: the file image plus the run-time values that a 32-bit
// target would have written into the image's header words (kept beside it here).
//
// File layout: a 168-byte header, the object records back to back in depth-first order
// (size by type byte), the payloads of animation curves (type 13) and paths (type 14) in
// id order, then the string block: the text of every text element (type 4) in id order,
// the texture names, the font names, the model names, each NUL-terminated.

constexpr uint32_t kGuiHeaderBytes = 168;
constexpr int32_t kGuiTypeCount = 20;
constexpr int32_t kInverseCacheSlots = 512;
constexpr int32_t kTextureIndexBuckets = 256;

// Header words the loader reads.
enum GuiHeaderWord : int32_t {
  kGuiWordHeaderSize = 0,
  kGuiWordObjectCount = 1,
  kGuiWordTextureCount = 7,
  kGuiWordFontCount = 8,
  kGuiWordModelCount = 9,
  kGuiWordPerFrameCapacity = 10,
  kGuiWordInstanceSlots = 12,
};

// Payload sizes in the file.
constexpr uint32_t kCurveValueBytes = 4;
constexpr uint32_t kCurveKeyBytes = 28;
constexpr uint32_t kPathPointBytes = 16;

// The 56-byte header that every object record starts with.
struct GuiObject {
  uint8_t type;
  uint8_t unused1;
  int16_t classCode;
  int32_t clipLink;
  int32_t frameLink;
  int32_t idListLink;
  int32_t source;        // an instance's class object, whose handler runs for it
  int32_t materialLink;
  int32_t sameTypeLink;
  int32_t prevOfType;
  int32_t nextOfType;
  uint8_t layer;
  uint8_t unused37[3];
  uint8_t scriptClass;
  uint8_t visible;
  uint8_t shown;
  uint8_t flags;
  int32_t parent;
  int32_t nextSibling;
  int32_t firstChild;
};
static_assert(sizeof(GuiObject) == 56, "object header is 56 bytes in the file");

enum ObjectFlagBits : uint8_t {
  kObjNotPerFrame = 0x01,
  kObjPerFrame = 0x02,
  kObjChanged = 0x04,
  kObjSubtreeVisual = 0x08,
  kObjSubtreeTouch = 0x10,
  kObjVisual = 0x40,
};

// One entry of the texture, font and model tables (24 bytes; a run-time table, so the
// name is a real pointer: into the string block, or into the definition's own arena for
// a file registered from an update pack).
struct GuiTableEntry {
  int32_t fileIndex;  // in the build's file table of "files/" + name; -1 not in the build
  int32_t unused4;
  int32_t next;       // texture name index chain, -1 at the end
  int32_t unused12;
  const char* name;
};
static_assert(sizeof(GuiTableEntry) == 24 && offsetof(GuiTableEntry, name) == 16 &&
              offsetof(GuiTableEntry, next) == 8);

struct GuiDefinition {
  uint8_t* image = nullptr;  // the whole file, one main-pool block
  uint32_t size = 0;
  int32_t objectCount = 0;    // header word 1
  int32_t instanceSlots = 0;  // header word 12
  int32_t textureCount = 0, fontCount = 0, modelCount = 0;
  int32_t perFrameCapacity = 0;  // header word 10
  const ObjectHandlerTable* handlerTable = nullptr;  // header word 18
  NameIndex* textureIndex = nullptr;                 // header word 14
  int32_t* perFrameList = nullptr;                   // header word 40
  int32_t perFrameCount = 0;
  GuiTableEntry* textures = nullptr;  // header words 22, 24, 26; null when the count is 0
  GuiTableEntry* fonts = nullptr;
  GuiTableEntry* models = nullptr;
  uint32_t payloadOffset = 0;      // file offset of the payload area
  uint32_t stringBlockOffset = 0;  // header word 34, as an offset into the image
  uint32_t stringReadOffset = 0;   // header word 5: read position in the string block
  int32_t inverseSlots = 0;        // header word 6
  float* inverseMatrices = nullptr;  // header word 36: slots x 16 floats
  int16_t* inverseTags = nullptr;    // header word 38: slots ids, -1 empty
  StringArena registeredNames{};     // names of update-pack files added to the tables
  int32_t preparedCount = 0;  // records whose block handles are this process's own
};

extern GuiDefinition* tvGuiDefinition;  // null when no GUI is loaded
extern GuiObject** tvObjectTable;       // object count + instance slots entries

// The caller sets image and size (tvGui_Attach), then loads. The definition owns the
// image from here on (a failed load frees it).
GuiDefinition* tvGui_Attach(uint8_t* image, uint32_t size);
// Checks the file against its own counts and sizes, and that child and sibling links
// from the root make a tree whose parent words agree, then builds the object table.
// Returns false (with a log line naming the check) and leaves no definition on failure.
bool tvGui_Load();
// Size of a record in the file by its type byte; 0 (logged) for a type outside 1..20.
int32_t tvGui_RecordSize(const uint8_t* record);
// The same without a log line; 0 outside 1..20.
int32_t tvGui_TypeSize(int32_t type);
void tvGui_InstallHandlerTable(const ObjectHandlerTable* table);
// The state table of the object tree (instance blocks go into its upper slots); set once
// by the start-up before the first load, kept across reloads.
void tvGui_SetStateTable(ObjectStateTable* table);
ObjectStateTable* tvGui_StateTable();
void tvGui_Unload();

// One past the highest id: authored objects, then the instance slots. Read at every
// call: a load or unload changes it while the game runs.
inline int32_t tvGui_IdLimit() {
  const GuiDefinition* g = tvGuiDefinition;
  return g ? g->objectCount + g->instanceSlots : 0;
}

inline GuiObject* tvGui_Object(int32_t id) {
  if (!tvObjectTable || id < 0 || id >= tvGui_IdLimit()) return nullptr;
  return tvObjectTable[id];
}

// A record's bytes, for fields read and written at their file offsets.
inline uint8_t* tvGui_Bytes(GuiObject* o) { return reinterpret_cast<uint8_t*>(o); }

// Drawing links its texture slots to the texture list once the list names its files; the
// texture table installs it when it is allocated. Null: there are no slots to link.
void tvGui_SetTextureLinkHook(void (*linkTextureSlots)());
// Name index over the GUI's texture table (256 buckets); null when there are no textures.
// Replaces (and frees) the definition's current index.
NameIndex* tvGui_BuildTextureIndex();
// Index of the texture named so (case-insensitive), -1 for a null or empty name or none.
int32_t tvGui_FindTexture(const GuiDefinition* definition, const char* name);
// Sets every table entry's file index from the build's file table ("files/" + name).
void tvGui_ResolveFileIndices();
// Each texture slot named by a texture-list entry records that entry (the last one wins).
// Adds the update-pack textures and models of the file table that the tables lack.
void tvGui_RegisterPackEntries();
// After an update pack arrived: stops the loader and unloads the textures, installs the
// staged update and applies the manifest, adds the pack's textures and models to the lists,
// extracts music, rebuilds the texture name index and the file indices, and lets drawing
// rebuild its texture slots and caches.
void tvGui_RegisterPackAssets();
// Drawing's part of a pack registration: before stops the texture loader and unloads every
// texture; after rebuilds the texture slots from the file table, links them to the lists,
// resets the shader cache and allows preloading again. Installed with the texture table;
// until then (tests without drawing) those steps are skipped.
void tvGui_SetPackReloadHooks(void (*before)(), void (*after)());
// Creates the inverse world-matrix cache of slots entries, all tags -1.
bool tvGui_AllocInverseCache(int32_t slots);

// Blocks owned by object records (texts, payload copies, length tables, buffers). Record
// words are 32 bits, so a record keeps a handle: an index into this table, 0 for none.
// The table lives for the process; a freed handle is handed out again.
uint32_t tvGui_NewHandle(void* block);  // 0 for a null block
void* tvGui_HandleBlock(uint32_t handle);  // null for 0, a freed or unknown handle
// Points a handle in use at another (non-null) block; the old block is not freed.
void tvGui_SetHandleBlock(uint32_t handle, void* block);
// Releases the handle only (its block was freed or handed elsewhere).
void tvGui_DropHandle(uint32_t handle);
// Frees the block (tvMem_Free) and the handle.
void tvGui_FreeHandle(uint32_t handle);
// Handles in use (tests watch this for leaks).
int32_t tvGui_HandlesInUse();
