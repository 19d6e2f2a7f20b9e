// Fuzzes the document store: the input is loaded as a text (up to its first NUL) into
// slot 0 and, when it parses, every node is checked against the text and read through
// every accessor with small, exactly sized buffers.
#include "engine/doc.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "engine/str.h"
#include "engine/strarena.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  // The engine services the store uses, as start-up makes them first.
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvStrArena_InitEngine();
  return 0;
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every link and span of every node stays inside the document.
void CheckNodes(int32_t d) {
  const char* text = tvDoc_GetText(d);
  int32_t length = static_cast<int32_t>(strlen(text));
  int32_t count = tvDoc_NodeCount(d);
  Check(count >= 1);
  for (int32_t i = 0; i < count; ++i) {
    const DocNode* n = tvDoc_Node(d, i);
    Check(n != nullptr);
    Check(i == 0 ? n->parent == -1 : n->parent >= 0 && n->parent < i);
    for (int32_t link : {n->firstChild, n->lastChild, n->nextSibling}) Check(link == -1 || (link > i && link < count));
    Check((n->firstChild == -1) == (n->lastChild == -1));
    Check(n->nameOffset >= 0 && n->nameOffset + n->nameLength <= length);
    if (n->hasContent) Check(n->contentOffset >= 0 && n->contentLength >= 0 && n->contentOffset + n->contentLength <= length);
  }
}

void ReadEverything(int32_t d) {
  int32_t count = tvDoc_NodeCount(d);
  // Small buffers, allocated exactly, so that a write past them is caught.
  std::unique_ptr<char[]> name(new char[5]);
  std::unique_ptr<char[]> value(new char[9]);
  DynString s{};
  for (int32_t i = 0; i < count && i < 4096; ++i) {
    tvDoc_GetName(d, i, std::span<char>(name.get(), 5));
    tvDoc_GetContent(d, i, std::span<char>(value.get(), 9));
    tvDoc_GetContentString(d, i, &s);
    (void)tvDoc_GetFloat(d, i);
    (void)tvDoc_GetInt(d, i);
    (void)tvDoc_GetNameOffset(d, i);
    (void)tvDoc_GetEndOffset(d, i);
    int32_t child = tvDoc_GetFirstChild(d, i);
    if (child < 0) continue;
    // Look a child up by its own name (cut to the buffer) and by a name that is absent.
    tvDoc_GetName(d, child, std::span<char>(name.get(), 5));
    Check(tvDoc_FindChild(d, i, name.get()) >= -1);
    for (const char* key : {static_cast<const char*>(name.get()), "zz-absent"}) {
      (void)tvDoc_GetChildFloat(d, i, key);
      (void)tvDoc_GetChildInt(d, i, key);
      (void)tvDoc_GetChildNumber(d, i, key);
      (void)tvDoc_GetChildInt64(d, i, key);
      (void)tvDoc_GetChildHex(d, i, key);
      // An absent member reads as the empty text and false, never as a member sent empty.
      const bool there = tvDoc_FindChild(d, i, key) >= 0;
      const bool whole = tvDoc_GetChildText(d, i, key, std::span<char>(value.get(), 9));
      Check(there || (!whole && value[0] == 0));
      tvDoc_GetChildString(d, i, key, &s);
      (void)tvDoc_GetChildToArena(d, 7, i, key);
    }
  }
  tvStr_Free(&s);
  tvStrArena_Free(&tvEngineArenas[7]);
  // Past the ends.
  Check(tvDoc_GetFirstChild(d, count) == -1);
  Check(tvDoc_GetParent(d, -1) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text(new char[size + 1]);
  memcpy(text.get(), data, size);
  text[size] = 0;
  int32_t loaded = tvDoc_LoadText(0, text.get());
  if (loaded) {
    CheckNodes(0);
    ReadEverything(0);
    // Reloading the slot's own text (already compacted and unescaped) gives the same tree,
    // unless the text starts with a second byte-order mark, which the reload drops.
    int32_t count = tvDoc_NodeCount(0);
    bool bom = memcmp(tvDoc_GetText(0), "\xEF\xBB\xBF", 3) == 0;
    int32_t again = tvDoc_LoadText(0, tvDoc_GetText(0));
    Check(bom || (again == 1 && tvDoc_NodeCount(0) == count));
    if (again) CheckNodes(0);
  } else {
    Check(tvDoc_NodeCount(0) == 0 && tvDoc_GetText(0) == nullptr);
  }
  return 0;
}
