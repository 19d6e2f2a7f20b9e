/*
 * Builds packed containers in memory and writes them out. Container collects files under
 * normalised names, packing those whose extension asks for it; Lay arranges them into header,
 * directory, name block and data, and Write turns that layout into bytes without checking it.
 * Because the two steps are separate, a caller can alter a layout in between, as FuzzSeeds does
 * for its damaged inputs. PackSeedFiles and UnpackSeedFiles are a pair that carries a set of files
 * through one flat fuzz input.
 */
#include "tcfwriter/tcfwriter.h"

#include "packfix/packfix.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace tcfwriter {

namespace {

void Put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> data) {
  // Its own table, made bit by bit, so it stays independent of the engine's one that it
  // checks; a byte at a time through the table, as bitwise the unoptimised test build took
  // seconds over the sample bundle's fonts.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shifts per entry, one for each bit of the index, so the loop below can take a whole
      // byte at once.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from 0 without a final inversion means that empty input and input of only zero bytes
  // both give 0; zlib's crc32 gives other values for the same data.
  uint32_t c = 0;
  const uint8_t* p = data.data();
  for (size_t i = 0, n = data.size(); i < n; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  return c;
}

std::string NormalName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
    // Only ASCII letters change, independent of the locale, so "FILES\\A.TXT" in source becomes
    // "files/a.txt" and other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

bool IsPackedType(std::string_view name) {
  // The extension runs from the first dot of the whole name, folders included: "a.txt" is packed,
  // but "a.b.txt" yields ".b.txt" and is not.
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot));
  for (const char* p : {".t3g", ".mdl", ".bnm", ".bpn", ".bsh", ".bs2", ".bdl", ".txt", ".xml"})
    if (strcasecmp(ext.c_str(), p) == 0) return true;
  return false;
}

Bytes PackedFile(std::span<const uint8_t> data, Packing packing) {
  Bytes block = packing == Packing::Lzma ? packfix::LzmaBlock(data) : packfix::ZlibBlock(data);
  // An empty block from packfix gives an empty result without a head, so callers can tell it from
  // a packed file, which has at least the 8 head bytes.
  if (block.empty()) return {};
  Bytes out;
  out.reserve(8 + block.size());
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

void Container::AddStored(std::string_view name, std::span<const uint8_t> stored) {
  files_.push_back({NormalName(name), Bytes(stored.begin(), stored.end())});
}

void Container::AddFile(std::string_view name, std::span<const uint8_t> data, Packing packing) {
  if (IsPackedType(name)) {
    Bytes packed = PackedFile(data, packing);
    AddStored(name, packed);
  } else {
    AddStored(name, data);
  }
}

// Each offset is taken before its bytes are appended and counts from the start of its own block.
// With "a.txt" of 10 stored bytes followed by "b.txt", the name offsets are 0 and 6, because of
// the NUL, and the data offsets 0 and 10. Repeated names keep separate entries.
Layout Container::Lay() const {
  Layout l;
  for (const File& f : files_) {
    uint32_t nameOffset = static_cast<uint32_t>(l.names.size());
    l.names.insert(l.names.end(), f.name.begin(), f.name.end());
    l.names.push_back(0);
    uint32_t dataOffset = static_cast<uint32_t>(l.data.size());
    l.data.insert(l.data.end(), f.stored.begin(), f.stored.end());
    l.directory.push_back({nameOffset, dataOffset, static_cast<uint32_t>(f.stored.size()), Crc32(f.stored)});
  }
  l.header = {kTag, static_cast<uint32_t>(l.directory.size()), static_cast<uint32_t>(l.names.size()),
              static_cast<uint32_t>(l.data.size())};
  return l;
}

Bytes Container::Build() const { return Write(Lay()); }

// The header words go out as they stand, even when they disagree with the blocks; recomputing them
// here would undo deliberate damage.
Bytes Write(const Layout& l) {
  Bytes out;
  out.reserve(16 + 16 * l.directory.size() + l.names.size() + l.data.size());
  for (uint32_t w : l.header) Put32(out, w);
  for (const auto& e : l.directory)
    for (uint32_t w : e) Put32(out, w);
  out.insert(out.end(), l.names.begin(), l.names.end());
  out.insert(out.end(), l.data.begin(), l.data.end());
  return out;
}

bool WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may reach the disk only on close, so the stream is tested after it to catch a
  // late failure such as a full disk.
  out.close();
  if (!out) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

Bytes PackSeedFiles(uint8_t lead, const std::string& first, std::span<const std::pair<std::string, Bytes>> files) {
  Bytes out = {lead};
  auto add = [&out](const std::string& name, const Bytes& bytes) {
    const uint16_t n = static_cast<uint16_t>(name.size());
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // Lengths are copied in host byte order, which UnpackSeedFiles reads back the same way.
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 2);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&size), reinterpret_cast<const uint8_t*>(&size) + 4);
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  for (const auto& [name, bytes] : files)
    if (name == first) add(name, bytes);
  for (const auto& [name, bytes] : files)
    if (name != first) add(name, bytes);
  return out;
}

std::vector<std::string> UnpackSeedFiles(std::span<const uint8_t> rest, int maxFiles, Container& c) {
  std::vector<std::string> names;
  // Six bytes are the two length fields without a name. The size field is checked again once the
  // name has been taken, as the name may have used up those bytes.
  for (int files = 0; files < maxFiles && rest.size() >= 6; ++files) {
    uint16_t nameLength = 0;
    memcpy(&nameLength, rest.data(), 2);
    rest = rest.subspan(2);
    if (nameLength == 0 || nameLength > 200 || nameLength > rest.size()) break;
    std::string name(reinterpret_cast<const char*>(rest.data()), nameLength);
    rest = rest.subspan(nameLength);
    if (rest.size() < 4) break;
    uint32_t bytes = 0;
    memcpy(&bytes, rest.data(), 4);
    rest = rest.subspan(4);
    bytes = static_cast<uint32_t>(std::min<size_t>(bytes, rest.size()));
    // The container gets the prefixed name, but the returned list keeps the bare one.
    c.AddFile("files/" + name, rest.first(bytes));
    rest = rest.subspan(bytes);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::pair<std::string, Bytes>> FuzzSeeds() {
  Container c;
  c.AddText("mainFile.txt", R"({"Settings": [{"id": 0, "Value": "1"}]})");
  c.AddText("language.txt", R"({"Texts": [{"id": 0, "Text": "OK"}, {"id": 1, "Text": "Cancel"}]})",
            Packing::Lzma);
  c.AddFile("files/tex/cache/icons/a.png", AsBytes("not really a png"));
  c.AddFile("files/snd/click.wav", Bytes(33, 0x11));
  Bytes good = c.Build();

  Container dup;
  dup.AddText("files/a.txt", "first");
  // Normalises to the name above, so the directory holds two entries for "files/a.txt".
  dup.AddText("FILES\\A.TXT", "second");
  dup.AddStored("files/b.xml", Bytes{1, 2, 3});  // a packed type shorter than its head

  Layout outside = c.Lay();
  outside.directory[1][1] = 0x7FFFFFF0;  // data past the end
  outside.directory[2][0] = 0xFFFF;      // name past the name block
  Layout odd = c.Lay();
  // The four names take 74 bytes with their NULs, so this makes 75 and moves the data start from
  // 154 to 155. The header's name size has to follow, or the data would be read one byte early.
  odd.names.push_back('x');  // a name block of odd size: unaligned data start
  odd.header[2] = static_cast<uint32_t>(odd.names.size());
  Layout tooMany = c.Lay();
  // At 16 bytes an entry this count needs 4 GiB, which is 0 in 32-bit arithmetic.
  tooMany.header[1] = 0x10000000;

  // The cut falls in the last file, leaving 26 of its 33 bytes while the header and directory
  // still promise them all. The 9-byte seed below ends inside the third header word.
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() - 7));
  return {
      {"good", good},
      {"duplicates", dup.Build()},
      {"empty", Container().Build()},
      {"entries_outside", Write(outside)},
      {"odd_name_block", Write(odd)},
      {"count_too_large", Write(tooMany)},
      {"truncated", truncated},
      {"header_only_part", Bytes(good.begin(), good.begin() + 9)},
  };
}

}  // namespace tcfwriter
