#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// Recording layer over the GL calls of the renderer. Every call goes to the real GL;
// while a recorder is installed the call's name and scalar arguments are also appended
// to it, so tests can check call order and what the state cache skipped.
//
// TVGL(glEnable, GL_BLEND) records "glEnable(3042)" and calls glEnable(GL_BLEND).

struct GlRecorder {
  std::vector<std::string> calls;
  // Only calls whose name starts with one of these are kept (empty: every call).
  std::vector<std::string> filter;
  // When set, the bytes of every mesh buffer upload are kept too, in call order.
  bool keepData = false;
  std::vector<std::vector<uint8_t>> data;
};

void tvGLRec_Install(GlRecorder* recorder);  // null stops recording
GlRecorder* tvGLRec_Current();
void tvGLRec_Append(const char* name, const std::string& args);
// Keeps a copy of uploaded bytes when the installed recorder asks for them.
void tvGLRec_KeepData(const void* bytes, size_t size);

namespace tvglrec_detail {
template <class T>
void AppendArg(std::string& out, T v) {
  if (!out.empty()) out += ',';
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
    out += v ? "p" : "0";
  } else if constexpr (std::is_floating_point_v<T>) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    out += buf;
  } else {
    out += std::to_string(static_cast<long long>(v));
  }
}
template <class... A>
void Record(const char* name, A... args) {
  std::string s;
  (AppendArg(s, args), ...);
  tvGLRec_Append(name, s);
}
}  // namespace tvglrec_detail

#define TVGL(fn, ...) \
  ((tvGLRec_Current() ? tvglrec_detail::Record(#fn __VA_OPT__(, ) __VA_ARGS__) : void()), fn(__VA_ARGS__))
