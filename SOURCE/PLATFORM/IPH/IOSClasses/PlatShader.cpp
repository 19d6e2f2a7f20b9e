// Shader sources from the bundle, as main-pool texts.
#include "FileNames.h"

#include "HOST/bundle.h"
#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A file of exactly this size still loads; one byte more is refused.
constexpr size_t kMaxShaderBytes = 1024 * 1024;

// The high bits of the lead byte give the sequence length, and each following byte must look like
// 10xxxxxx: E2 82 AC passes as one step of three. Leads C0 and C1 are refused since they could
// only spell ASCII in two bytes, and a sequence cut off by the end of the text fails too.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || (len == 2 && c < 0xC2) || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool ReadText(const std::string& path, std::string* text) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  size_t n;
  bool ok = true;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    if (text->size() + n > kMaxShaderBytes) {
      ok = false;
      break;
    }
    text->append(buf, n);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  ok = ok && !ferror(f);
  fclose(f);
  return ok && IsUtf8(*text);
}

}  // namespace

char* Plat_LoadShaderSource(const char* name, const char* type) {
  if (!name || !type) return nullptr;
  // An empty type is allowed and skips the component check; a null one was already refused above.
  if (!FileNames_IsRelativeSafe(name) || (*type && !FileNames_IsPlainComponent(type))) {
    FileNames_LogRefused("Plat_LoadShaderSource", name);
    return nullptr;
  }
  std::string path = host::Bundle_ResourcePath(name, type);
  if (path.empty()) {
    tvLog_Printf("Shader not found %s", name);
    return nullptr;
  }
  std::string text;
  if (!ReadText(path, &text)) {
    tvLog_Printf("Failed to load shader source");
    return nullptr;
  }
  // A text holds no NUL: it ends at the first one, as the system's string would.
  text.resize(strnlen(text.c_str(), text.size()));
  // A text of 12 characters gets 16 bytes: 13 are copied with the terminator and the last three
  // stay unwritten. The block passes to the caller, as no pointer to it is kept here.
  auto* block = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(text.size() + 4)));
  if (!block) return nullptr;
  memcpy(block, text.c_str(), text.size() + 1);
  return block;
}
