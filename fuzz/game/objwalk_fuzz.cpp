// Fuzzes the walk over objects of a type and the language's text byte on GUI definitions
// the loader takes. The loader refuses looped trees, so the input's last bytes also
// rewrite a few child and sibling links after the load, as a damaged tree in memory
// would have them, and choose the language, the type, the class and the start object.
#include "engine/handler.h"
#include "engine/mem.h"
#include "game/data/objwalk.h"
#include "game/data/textlanguage.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kObjWalkFuzzHandler = 700;
int32_t g_objWalkFuzzVisits = 0;

void ObjWalkFuzzVisit(int32_t id, const void*) {
  HandlerScope scope(id);
  const GuiObject* o = tvGui_Object(ForEachObjectOfType_Visited());
  if (o) ++g_objWalkFuzzVisits;
}

std::vector<HandlerDecl> g_objWalkFuzzDecls;

struct ObjWalkChoices {
  uint16_t link[4];    // object whose link is rewritten
  int16_t target[4];   // its new value (may be -1, out of range or a loop)
  uint8_t which;       // bit i: sibling (1) or child (0) link of rewrite i
  uint8_t language;
  uint8_t type, flags;  // flags: include hidden, siblings
  uint16_t start;
  int16_t classCode;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvObj_CreateTreePool();
  for (auto decls : {ObjWalk_Decls, TextLanguage_Decls}) {
    int32_t n = 0;
    const HandlerDecl* d = decls(&n);
    g_objWalkFuzzDecls.insert(g_objWalkFuzzDecls.end(), d, d + n);
  }
  g_objWalkFuzzDecls.push_back({kObjWalkFuzzHandler, ObjWalkFuzzVisit});
  tvHandler_SetCatalogue(g_objWalkFuzzDecls.data(), static_cast<int32_t>(g_objWalkFuzzDecls.size()));
  tvHandler_InstallTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(size ? size : 1)));
  if (size) memcpy(image, data, size);
  tvGui_Attach(image, static_cast<uint32_t>(size));
  if (tvGui_Load()) {
    tvGui_InstallHandlerTable(tvHandlerTable);
    ObjWalkChoices ch{};
    uint8_t tail[sizeof ch] = {};
    size_t n = size < sizeof tail ? size : sizeof tail;
    memcpy(tail + sizeof tail - n, data + size - n, n);
    memcpy(&ch, tail, sizeof ch);
    const int32_t count = tvGuiDefinition->objectCount;
    for (int32_t i = 0; i < 4; ++i) {
      GuiObject* o = tvGui_Object(ch.link[i] % count);
      if (!o) continue;
      if (ch.which >> i & 1) o->nextSibling = ch.target[i];
      else o->firstChild = ch.target[i];
    }
    tvStrLanguageIndex = static_cast<float>(ch.language % 18);
    ApplyTextLanguage();
    g_objWalkFuzzVisits = 0;
    ForEachObjectOfType(kObjWalkFuzzHandler, ch.start % count, ch.type % 21, ch.classCode, ch.flags & 1,
                        ch.flags >> 1 & 1);
    if (g_objWalkFuzzVisits > tvGui_IdLimit()) __builtin_trap();  // each object at most once
  }
  tvGui_Unload();
  return 0;
}
