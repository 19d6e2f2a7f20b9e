/*
 * Turns descriptions of manifests and packs into the bytes of an update CDN, and takes written
 * containers apart again. Stored file bytes go through BuildPack; PackItems turns the resulting
 * offsets into manifest items and Pack::Bin gives the pack's own entry. ManifestText renders both
 * as XML and fills in the checksum last. WriteCdnTree puts a finished tree on disk and applies the
 * chosen damage only to what it writes, never to the tree. ReadLayout goes the other way, filling
 * the layout that ContainerManifest and StoredIn search.
 */
#include "tcfwriter/cdnwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tcfwriter {

namespace {

// Overwrites four existing bytes, low byte first, so out must already reach at + 4; BuildPack lays
// down a zeroed head for this.
void Put32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Pads to 8 lowercase digits, so 0x1234 gives "00001234". WithChecksum needs that fixed width to
// replace digits without moving the text after them.
std::string Hex(uint32_t v) {
  char s[9];
  snprintf(s, sizeof s, "%08x", v);
  return s;
}

void Attr(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

// The opening quote belongs to the key, so the position just past it is the first digit.
constexpr std::string_view kChkman = "chkman=\"";

bool WriteText(const std::filesystem::path& path, std::string_view text) {
  return WriteFile(path.string(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

uint32_t ManifestChecksum(std::string_view text) {
  size_t at = text.find(kChkman);
  if (at == std::string_view::npos) return 0;
  std::string copy(text);
  // Only the 8 digits are zeroed; a text cut inside them keeps what it has.
  for (size_t i = at + kChkman.size(); i < copy.size() && i < at + kChkman.size() + 8; ++i) copy[i] = '0';
  return Crc32(std::span(reinterpret_cast<const uint8_t*>(copy.data()), copy.size()));
}

// A text without the attribute, or cut inside its digits, comes back unchanged. The old digits do
// not influence the result, since the checksum reads them as zeros; a second call therefore
// changes nothing.
std::string WithChecksum(std::string text) {
  size_t at = text.find(kChkman);
  if (at == std::string::npos || at + kChkman.size() + 8 > text.size()) return text;
  std::string digits = Hex(ManifestChecksum(text));
  text.replace(at + kChkman.size(), 8, digits);
  return text;
}

std::string ManifestText(const Manifest& m) {
  std::string out = "<manifest";
  Attr(out, "dataversion", std::to_string(m.dataVersion));
  Attr(out, "buildversionreq", std::to_string(m.buildVersionReq));
  // Holds the place at full width until the rest of the text is final; the checksum covers
  // everything after it too.
  if (m.withChkman) Attr(out, "chkman", "00000000");
  out += ">\r\n<bins>\r\n";
  for (const ManifestBinSpec& b : m.bins) {
    out += " <bin";
    Attr(out, "chk", Hex(b.chk));
    Attr(out, "siz", std::to_string(b.siz));
    Attr(out, "bun", std::to_string(b.bun));
    Attr(out, "ind", std::to_string(b.ind));
    out += "/>\r\n";
  }
  out += "</bins>\r\n";
  if (!m.itemsUnderRoot) out += "<items>\r\n";
  for (const ManifestItemSpec& i : m.items) {
    out += " <itm";
    Attr(out, "chk", Hex(i.chk));
    Attr(out, "bun", std::to_string(i.bun));
    Attr(out, "nam", i.name);
    Attr(out, "siz", std::to_string(i.siz));
    // An unset optional leaves its attribute out, while a set zero is still written, as in
    // ind="0".
    if (i.ind) Attr(out, "ind", std::to_string(*i.ind));
    if (i.off) Attr(out, "off", std::to_string(*i.off));
    if (i.x) Attr(out, "x", std::to_string(*i.x));
    if (i.y) Attr(out, "y", std::to_string(*i.y));
    if (i.h) Attr(out, "h", std::to_string(*i.h));
    out += "/>\r\n";
  }
  if (!m.itemsUnderRoot) out += "</items>\r\n";
  out += "</manifest>";
  return m.withChkman ? WithChecksum(out) : out;
}

std::string Pack::FileName() const {
  char s[32];
  // The widths are minimums: bun 1 and ind 0 give "x001-000.bin", and a longer number is not cut.
  snprintf(s, sizeof s, "x%03d-%03d.bin", bun, ind);
  return s;
}

ManifestBinSpec Pack::Bin() const {
  // The min keeps a pack shorter than its head from running past the end: 6 bytes give an empty
  // body with checksum 0, while siz stays 6. The size includes the head, the checksum does not.
  Bytes body(bytes.begin() + std::min<size_t>(8, bytes.size()), bytes.end());
  return {Crc32(body), static_cast<uint32_t>(bytes.size()), bun, ind};
}

Pack BuildPack(int32_t bun, int32_t ind, const std::vector<PackFile>& files) {
  Pack p;
  p.bun = bun;
  p.ind = ind;
  p.bytes.assign(8, 0);
  for (const PackFile& f : files) {
    // Offsets count from the start of the pack, head included. Files of 5 and 4 bytes get offsets
    // 8 and 16: the first ends at 13 and is padded to 16, and the pack ends at 20.
    p.offsets.push_back(static_cast<uint32_t>(p.bytes.size()));
    p.bytes.insert(p.bytes.end(), f.stored.begin(), f.stored.end());
    // The updater compares a pack's size rounded up to 4 bytes with the manifest's.
    while (p.bytes.size() % 4) p.bytes.push_back(0);
  }
  Put32(p.bytes, 0, kPackTag);
  // Bin skips the first 8 bytes, so the checksum can be taken from the pack it is then written
  // into, but only after the last file and its padding are in.
  Put32(p.bytes, 4, p.Bin().chk);
  return p;
}

// Expects the same files in the same order as BuildPack got, because names and offsets are paired
// by index. The size is the unpadded one, so a 5-byte file says 5 although the next starts 8 bytes
// later.
std::vector<ManifestItemSpec> PackItems(const Pack& pack, const std::vector<PackFile>& files) {
  std::vector<ManifestItemSpec> items;
  for (size_t i = 0; i < files.size() && i < pack.offsets.size(); ++i) {
    ManifestItemSpec item;
    item.name = NormalName(files[i].name);
    item.chk = Crc32(files[i].stored);
    item.siz = static_cast<uint32_t>(files[i].stored.size());
    item.bun = pack.bun;
    item.ind = pack.ind;
    item.off = static_cast<int32_t>(pack.offsets[i]);
    items.push_back(item);
  }
  return items;
}

Bytes StoredBytes(std::string_view name, const Bytes& data) {
  return IsPackedType(name) ? PackedFile(data) : data;
}

Manifest ContainerManifest(const Layout& l, int32_t dataVersion, int32_t buildVersionReq) {
  Manifest m;
  m.dataVersion = dataVersion;
  m.buildVersionReq = buildVersionReq;
  for (size_t i = 0; i < l.directory.size(); ++i) {
    const auto& d = l.directory[i];
    ManifestItemSpec item;
    // An entry whose name offset lies outside the name block is left out. The name is read up to
    // its NUL, which ReadLayout guarantees by appending one.
    if (d[0] >= l.names.size()) continue;
    item.name = reinterpret_cast<const char*>(l.names.data() + d[0]);
    // Checksum and size are copied from the directory, not recomputed from the data. The optional
    // fields stay unset, so these items carry no ind or off.
    item.chk = d[3];
    item.siz = d[2];
    item.bun = 0;
    m.items.push_back(item);
  }
  return m;
}

bool WriteCdnTree(const std::string& dirName, const CdnTree& tree, Damage damage) {
  namespace fs = std::filesystem;
  fs::path dir = dirName;
  std::error_code ec;
  fs::create_directories(dir / tree.folder, ec);
  if (ec) {
    fprintf(stderr, "cdnwriter: cannot create %s\n", (dir / tree.folder).c_str());
    return false;
  }
  std::string folderText;
  if (damage == Damage::HtmlFolder) {
    folderText = "<!DOCTYPE html>\r\n<html><body>404 Not Found</body></html>\r\n";
  } else {
    // A line for a different platform comes first, so a reader has to match the letter. For 'i'
    // the file holds "foldernamea=otherfolder", then "foldernamei=content1" with the default
    // folder.
    char other = tree.platform == 'a' ? 'w' : 'a';
    folderText = std::string("foldername") + other + "=otherfolder\r\n";
    if (damage != Damage::NoFolderLine)
      folderText += std::string("foldername") + tree.platform + "=" +
                    (damage == Damage::Unavailable ? "unavailable" : tree.folder) + "\r\n";
  }
  if (!WriteText(dir / "foldername.txt", folderText)) return false;

  std::string manifest = ManifestText(tree.manifest);
  if (damage == Damage::WrongChkman) {
    size_t at = manifest.find("chkman=\"");
    // Picks a digit that differs from the present one whatever it was, so the mismatch is certain.
    if (at != std::string::npos) manifest[at + 8] = manifest[at + 8] == 'f' ? '0' : 'f';
  } else if (damage == Damage::ManifestCut) {
    manifest.resize(manifest.size() / 2);
  }
  if (!WriteText(dir / tree.folder / "origmanifest.xml", manifest)) return false;

  // The quick manifest keeps the versions but lists no bins or items. It gets its own correct
  // checksum even when the full manifest is damaged.
  Manifest quick = tree.manifest;
  quick.bins.clear();
  quick.items.clear();
  std::string quickText = ManifestText(quick);
  if (!WriteText(dir / tree.folder / "quikmanifest.xml", quickText)) return false;

  std::string env;
  if (damage == Damage::HtmlEnv) {
    env = "<HTML><body>500</body></HTML>\r\n";
  } else {
    for (const auto& [name, value] : tree.env) env += name + "=" + value + "\r\n";
  }
  if (!WriteText(dir / tree.folder / "envvars.txt", env)) return false;

  for (const Pack& p : tree.packs) {
    Bytes bytes = p.bytes;
    // Inverts the low byte of the stored checksum and leaves the body alone, so the size still
    // fits and only the checksum comparison can fail.
    if (damage == Damage::PackBadCrc && bytes.size() >= 8) bytes[4] ^= 0xFF;
    if (damage == Damage::PackShort) bytes.resize(std::min<size_t>(4, bytes.size()));
    // The length is kept, so a check of the size alone would still pass.
    if (damage == Damage::PackZero) std::fill(bytes.begin(), bytes.end(), 0);
    if (!WriteFile((dir / tree.folder / p.FileName()).string(), bytes)) return false;
  }
  return true;
}

namespace {
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  // Each byte is widened before its shift, as a byte of 0x80 or more moved up by 24 would not fit
  // a signed int. The caller makes sure that at + 4 is within the span.
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
}  // namespace

bool ReadLayout(std::span<const uint8_t> tcf, Layout* l) {
  if (tcf.size() < 16) return false;
  for (size_t i = 0; i < 4; ++i) l->header[i] = Get32(tcf, 4 * i);
  // The sums are done in 64 bits: a count of 0x10000000 makes a directory of 4 GiB, which would
  // wrap to 0 in 32 bits and pass the size check. The tag and the header's data size are read but
  // not compared, and on failure the layout may be partly filled.
  uint64_t n = l->header[1], nameBytes = l->header[2];
  uint64_t dataAt = 16 + 16 * n + nameBytes;
  if (dataAt > tcf.size()) return false;
  l->directory.clear();
  for (uint64_t i = 0; i < n; ++i) {
    std::array<uint32_t, 4> e;
    for (size_t k = 0; k < 4; ++k) e[k] = Get32(tcf, 16 + 16 * i + 4 * k);
    l->directory.push_back(e);
  }
  l->names.assign(tcf.begin() + 16 + 16 * n, tcf.begin() + dataAt);
  l->names.push_back(0);  // the last name may lack its NUL
  l->data.assign(tcf.begin() + dataAt, tcf.end());
  // This bounds check is what lets StoredIn index names and data without checks of its own. The
  // sum is 64-bit, since 0xFFFFFFF0 + 0x20 would otherwise wrap to 0x10.
  for (const auto& e : l->directory)
    if (e[0] >= l->names.size() || uint64_t{e[1]} + e[2] > l->data.size()) return false;
  return true;
}

// Both names are compared in normal form and the first match wins when names repeat. An empty
// result also stands for a file that is present with no bytes.
Bytes StoredIn(const Layout& l, std::string_view name) {
  std::string wanted = NormalName(name);
  for (const auto& e : l.directory) {
    const char* n = reinterpret_cast<const char*>(l.names.data() + e[0]);
    if (NormalName(n) == wanted) return Bytes(l.data.begin() + e[1], l.data.begin() + e[1] + e[2]);
  }
  return {};
}

std::vector<std::pair<std::string, Bytes>> ManifestFuzzSeeds() {
  // Two packs of small files, one of them changed from what a container would hold.
  std::vector<PackFile> first = {{"files/tex/a.png", AsBytes("changed texture bytes")},
                                 {"files/data/b.txt", StoredBytes("b.txt", AsBytes("new text file"))}};
  std::vector<PackFile> second = {{"files/mdl/m/m.bdl", StoredBytes("m.bdl", AsBytes("model"))}};
  Pack one = BuildPack(1, 0, first), two = BuildPack(20, 3, second);
  CdnTree tree;
  tree.manifest.dataVersion = 101;
  tree.manifest.buildVersionReq = 1;
  tree.manifest.bins = {one.Bin(), two.Bin()};
  tree.manifest.items = PackItems(one, first);
  for (const ManifestItemSpec& item : PackItems(two, second)) tree.manifest.items.push_back(item);
  // Sets each optional field, so the seeds include an item with x, y and h written out.
  tree.manifest.items.push_back({"files/gui/main.t3g", 0x1234, 100, 1, 0, 8, 0, 0, 0});
  std::vector<std::pair<std::string, Bytes>> seeds;
  auto add = [&](const std::string& name, const std::string& text) { seeds.push_back({name, AsBytes(text)}); };
  std::string good = ManifestText(tree.manifest);
  add("good", good);
  Manifest root = tree.manifest;
  root.itemsUnderRoot = true;
  add("items_under_root", ManifestText(root));
  std::string wrong = good;
  // Flipping the low bit changes the character, though 'f' becomes 'g' and is no longer a hex
  // digit. This edit and the cut below are made on finished text, so no new checksum is computed;
  // the other seeds go through ManifestText and carry a matching one.
  wrong[wrong.find("chkman=\"") + 8] ^= 1;
  add("wrong_chkman", wrong);
  add("cut_short", good.substr(0, good.size() / 2));
  Manifest far = tree.manifest;
  // Values beyond the packs: an offset of 4000000 in a tiny pack, coordinates above 16 bits, and a
  // negative bun, ind and off.
  far.bins.push_back({0x12345678, 64, 300, 0});
  far.items.push_back({"files/tex/far.png", 1, 4000000, 1, 0, 4000000, 70000, 70000, 300});
  far.items.push_back({"files/tex/neg.png", 1, 10, -1, -5, -8, 0, 0, 0});
  add("out_of_bounds", ManifestText(far));
  add("head_only", ManifestText(Manifest{}));
  // A data file and a new one listed in packs that were never downloaded.
  Manifest absent = tree.manifest;
  absent.bins.push_back({0x0BADF00D, 64, 2, 0});
  absent.items.push_back({"files/data/a.txt", 0x0BADF00D, 40, 2, 0, 0, 0, 0, 0});
  absent.items.push_back({"files/data/c.txt", 0x0BADF00D, 40, 2, 0, 40, 0, 0, 0});
  add("pack_absent", ManifestText(absent));
  return seeds;
}

}  // namespace tcfwriter
