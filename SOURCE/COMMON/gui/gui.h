#pragma once
#include <cstdint>

struct ObjectHandlerTable;
struct NameIndex;

// The packed GUI definition: the file image plus the run-time values that a 32-bit
// target would have written into the image's header words (kept beside it here).

constexpr uint32_t kGuiHeaderBytes = 168;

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
};

extern GuiDefinition* tvGuiDefinition;  // null when no GUI is loaded
extern GuiObject** tvObjectTable;       // object count + instance slots entries

// The caller sets image and size (tvGui_Attach), then loads.
GuiDefinition* tvGui_Attach(uint8_t* image, uint32_t size);
// Checks the file against its own counts and sizes and builds the object table.
// Returns false (with a log line naming the check) and leaves no definition on failure.
bool tvGui_Load();
int32_t tvGui_RecordSize(const uint8_t* record);
void tvGui_InstallHandlerTable(const ObjectHandlerTable* table);
void tvGui_Unload();

inline GuiObject* tvGui_Object(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !tvObjectTable || id < 0 || id >= g->objectCount + g->instanceSlots) return nullptr;
  return tvObjectTable[id];
}

// Name index over the GUI's texture table (256 buckets); null when there are no textures.
NameIndex* tvGui_BuildTextureIndex();
