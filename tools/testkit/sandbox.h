#pragma once
#include <filesystem>

namespace testkit {

// A temporary bundle folder and documents folder that the host's file lookups use while
// it lives; removed with everything in them afterwards.
class SandboxFolders {
 public:
  SandboxFolders();
  ~SandboxFolders();
  SandboxFolders(const SandboxFolders&) = delete;
  SandboxFolders& operator=(const SandboxFolders&) = delete;

  std::filesystem::path root, bundle, documents;
};

}  // namespace testkit
