#pragma once
// Writers of packed containers ("data.tcf") and packed build files, for tests,
// benchmarks, the fuzz corpus and the sample bundle. The blocks come from packfix.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tcfwriter {

using Bytes = std::vector<uint8_t>;

enum class Packing { Zlib, Lzma };

// The engine's checksum: reflected CRC-32 (0xEDB88320), initial value 0, no final inversion.
uint32_t Crc32(std::span<const uint8_t> data);
// '\' to '/', A-Z to a-z.
std::string NormalName(std::string_view name);
// .t3g .mdl .bnm .bpn .bsh .bs2 .bdl .txt .xml (from the first '.', any case).
bool IsPackedType(std::string_view name);
// A packed build file: 4 unused bytes, the unpacked size (32-bit little-endian), the block.
Bytes PackedFile(std::span<const uint8_t> data, Packing packing = Packing::Zlib);
inline Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A container's parts as words, so that a test can damage any of them before writing.
struct Layout {
  std::array<uint32_t, 4> header{};  // tag, entry count, name block size, data size
  std::vector<std::array<uint32_t, 4>> directory;  // name offset, data offset, size, CRC
  Bytes names;
  Bytes data;
};
constexpr uint32_t kTag = 0x31464354;  // "TCF1"; the engine does not read it

// Files in directory order. Names are written in normal form; equal names may repeat.
class Container {
 public:
  // Stores the bytes as they are.
  void AddStored(std::string_view name, std::span<const uint8_t> stored);
  // Packs the packed types first.
  void AddFile(std::string_view name, std::span<const uint8_t> data, Packing packing = Packing::Zlib);
  void AddText(std::string_view name, std::string_view text, Packing packing = Packing::Zlib) {
    AddFile(name, AsBytes(text), packing);
  }
  size_t Count() const { return files_.size(); }
  const Bytes& Stored(size_t i) const { return files_[i].stored; }
  Layout Lay() const;
  Bytes Build() const;

 private:
  struct File {
    std::string name;
    Bytes stored;
  };
  std::vector<File> files_;
};

// The layout's bytes: header, directory, names, data.
Bytes Write(const Layout& layout);
// False (with a message on stderr) when the file cannot be written whole.
bool WriteFile(const std::string& path, std::span<const uint8_t> bytes);

// Fuzz inputs that carry a folder of files: a leading byte, then each file as a 16-bit name
// length, the name, a 32-bit size and the bytes (the first file first). The course fuzzers
// read them back into a container under "files/".
Bytes PackSeedFiles(uint8_t lead, const std::string& first, std::span<const std::pair<std::string, Bytes>> files);
// Adds at most maxFiles files of rest to c as "files/" + name; stops at the first that does
// not fit (an empty or over-long name, a short size) and takes a short last file as it is.
// Returns the names read, in order.
std::vector<std::string> UnpackSeedFiles(std::span<const uint8_t> rest, int maxFiles, Container& c);

// Seeds of the container reader's fuzzer: a name and the bytes of each.
std::vector<std::pair<std::string, Bytes>> FuzzSeeds();

}  // namespace tcfwriter
