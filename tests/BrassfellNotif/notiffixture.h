#pragma once
#include <filesystem>
#include <string>

namespace notiftest {

// A scratch folder for one test, removed with its contents afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path root;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// size bytes that the system takes for a JPEG (its start marker, then filler).
std::string JpegLikeBytes(size_t size);
// A PNG signature and a few bytes: what the attachment check reads of a PNG.
std::string PngLikeBytes();

}  // namespace notiftest
