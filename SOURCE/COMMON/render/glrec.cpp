/*
 * Holds the one installed recorder and appends to it the call texts and upload bytes it is handed;
 * with none installed, nothing is kept.
 */
#include "render/glrec.h"

namespace {
GlRecorder* g_glRecorder = nullptr;  // main thread only, like every GL call
}

void tvGLRec_Install(GlRecorder* recorder) { g_glRecorder = recorder; }
GlRecorder* tvGLRec_Current() { return g_glRecorder; }

void tvGLRec_Append(const char* name, const std::string& args) {
  if (!g_glRecorder) return;
  if (!g_glRecorder->filter.empty()) {
    bool keep = false;
    for (const std::string& f : g_glRecorder->filter)
      if (std::string(name).rfind(f, 0) == 0) keep = true;
    if (!keep) return;
  }
  g_glRecorder->calls.push_back(std::string(name) + "(" + args + ")");
}

void tvGLRec_KeepData(const void* bytes, size_t size) {
  if (!g_glRecorder || !g_glRecorder->keepData) return;
  const auto* b = static_cast<const uint8_t*>(bytes);
  // A null pointer still adds an empty entry, keeping data in step with the uploads.
  g_glRecorder->data.emplace_back(b, b + (b ? size : 0));
}
