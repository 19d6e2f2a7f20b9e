// tv_packfix <dir>: writes the seed corpus of the block unpacker's fuzzer into dir.
#include "packfix.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool Write(const std::filesystem::path& dir, const char* name, const packfix::Bytes& bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    fprintf(stderr, "tv_packfix: cannot write %s\n", (dir / name).c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tv_packfix <corpus directory>\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using packfix::FuzzInput;
  // Sizes stay small so a CI pass over the corpus is quick; 4,096 is a whole number of
  // capacity units, so the stream without an end mark gets its exact capacity.
  packfix::Bytes text = packfix::TextPayload(4096);
  packfix::Bytes mesh = packfix::MeshPayload(2048);
  packfix::Bytes zText = packfix::ZlibBlock(text);
  packfix::Bytes zFast = packfix::ZlibBlock(mesh, 1);
  packfix::Bytes lText = packfix::LzmaBlock(text);
  packfix::Bytes lBare = packfix::LzmaBlock(text, false);
  packfix::Bytes lMesh = packfix::LzmaBlock(mesh);
  packfix::Bytes lCut(lText.begin(), lText.begin() + static_cast<long>(lText.size() / 2));
  packfix::Bytes zCut(zText.begin(), zText.begin() + static_cast<long>(zText.size() / 2));
  packfix::Bytes raw(text.begin(), text.begin() + 64);
  bool ok = Write(dir, "zlib_text", FuzzInput(text.size(), zText)) &&
            Write(dir, "zlib_fast_mesh", FuzzInput(mesh.size(), zFast)) &&
            Write(dir, "zlib_small_destination", FuzzInput(text.size() / 4, zText)) &&
            Write(dir, "zlib_truncated", FuzzInput(text.size(), zCut)) &&
            Write(dir, "lzma_text", FuzzInput(text.size(), lText)) &&
            Write(dir, "lzma_no_end_mark", FuzzInput(text.size(), lBare)) &&
            Write(dir, "lzma_mesh", FuzzInput(mesh.size(), lMesh)) &&
            Write(dir, "lzma_truncated", FuzzInput(text.size(), lCut)) &&
            Write(dir, "lzma_head_only", FuzzInput(text.size(), packfix::Bytes(lText.begin(), lText.begin() + 10))) &&
            Write(dir, "not_compressed", FuzzInput(raw.size(), raw));
  return ok ? 0 : 1;
}
