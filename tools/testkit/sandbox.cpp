/*
 * Makes a new folder tree under /tmp and points the host's bundle and documents paths into it.
 */
#include "testkit/sandbox.h"

#include "HOST/paths.h"

#include <cstdlib>
#include <stdexcept>

namespace testkit {

SandboxFolders::SandboxFolders() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char dir[] = "/tmp/tv-sandbox-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("cannot make a temporary folder");
  root = dir;
  bundle = root / "bundle";
  documents = root / "documents";
  std::filesystem::create_directories(bundle);
  std::filesystem::create_directories(documents);
  host::Paths_SetBundle(bundle.string());
  host::Paths_SetDocuments(documents.string());
}

SandboxFolders::~SandboxFolders() {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace testkit
