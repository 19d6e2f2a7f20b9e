/*
 * Gives the notification tests throwaway files: a unique scratch folder that lives as long as its
 * object, whole-file binary reads and writes, and byte strings that start like real images but
 * hold no picture.
 */
#include "notiffixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace notiftest {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "notiftest-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so pattern must be a writable string and
  // holds the real path only after success.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
  root = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string JpegLikeBytes(size_t size) {
  std::string bytes(size, '\x5A');
  const char marker[] = {'\xFF', '\xD8', '\xFF', '\xE0'};
  for (size_t i = 0; i < sizeof marker && i < size; ++i) bytes[i] = marker[i];
  return bytes;
}

std::string PngLikeBytes() {
  std::string bytes("\x89PNG\r\n\x1A\n", 8);
  bytes.append("game image");
  return bytes;
}

}  // namespace notiftest
