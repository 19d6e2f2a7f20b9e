// Holds the document store's scan kernels to one another: the input is loaded as a text
// (up to its first NUL) with each kernel the machine has, the portable one included, and
// every load must give the same result, log lines, compacted text and nodes.
#include "engine/doc.h"

#include "engine/str.h"
#include "engine/strarena.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
  tvStrArena_InitEngine();
  return 0;
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Outcome {
  int32_t loaded = 0;
  std::vector<std::string> log;
  std::string text;
  std::vector<DocNode> nodes;
};

Outcome Load(DocScan scan, const std::string& input) {
  Check(tvDoc_ForceScan(scan));
  Outcome o;
  {
    testkit::LogCapture capture;
    o.loaded = tvDoc_LoadText(0, input.c_str());
    o.log = capture.Lines();
  }
  if (const char* text = tvDoc_GetText(0)) o.text.assign(text, static_cast<size_t>(tvDocSlots[0].textLength));
  for (int32_t i = 0; i < tvDoc_NodeCount(0); ++i) o.nodes.push_back(*tvDoc_NodeIn(tvDocSlots[0], i));
  tvDoc_Close(0);
  return o;
}

bool Same(const Outcome& a, const Outcome& b) {
  return a.loaded == b.loaded && a.log == b.log && a.text == b.text && a.nodes.size() == b.nodes.size() &&
         (a.nodes.empty() || memcmp(a.nodes.data(), b.nodes.data(), a.nodes.size() * sizeof(DocNode)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const Outcome reference = Load(DocScan::Portable, input);
  for (DocScan scan : {DocScan::Bits128, DocScan::Bits256})
    if (tvDoc_HasScan(scan)) Check(Same(reference, Load(scan, input)));
  // The in-place load builds the same tree in the caller's buffer.
  std::string buffer = input;
  Check(tvDoc_ForceScan(DocScan::Best));
  const int32_t loaded = tvDoc_LoadInPlace(0, buffer.data(), buffer.size());
  Check(loaded == reference.loaded);
  if (loaded) {
    Check(tvDoc_GetText(0) == buffer.data() && reference.text == buffer.c_str());
    Check(tvDoc_NodeCount(0) == static_cast<int32_t>(reference.nodes.size()));
  }
  tvDoc_Close(0);
  return 0;
}
