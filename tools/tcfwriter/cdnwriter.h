#pragma once
// Writers of manifests, update packs and whole CDN trees (good and damaged) for the
// manifest and updater tests, their fuzz seeds and the sample CDN of the run command.

#include "tcfwriter/tcfwriter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tcfwriter {

struct ManifestBinSpec {
  uint32_t chk = 0;  // CRC-32 of the pack's bytes from byte 8 on
  uint32_t siz = 0;
  int32_t bun = 0;
  int32_t ind = 0;
};

struct ManifestItemSpec {
  std::string name;
  uint32_t chk = 0;  // CRC-32 of the stored bytes
  uint32_t siz = 0;
  int32_t bun = 0;
  std::optional<int32_t> ind, off, x, y, h;
};

struct Manifest {
  int32_t dataVersion = 0;
  int32_t buildVersionReq = 0;
  std::vector<ManifestBinSpec> bins;
  std::vector<ManifestItemSpec> items;
  bool itemsUnderRoot = false;  // else under an "items" child
  bool withChkman = true;
};

// "<manifest" head (versions within the first 127 bytes), "<bins>", one "<bin .../>" per
// line, the items, "</manifest>"; lines end CR LF; "chkman" is correct for the text.
std::string ManifestText(const Manifest& manifest);
// The engine's "chkman" of a text: CRC-32 with the 8 digits after "chkman=\"" read as
// "00000000"; 0 without "chkman=".
uint32_t ManifestChecksum(std::string_view text);
// Puts the correct "chkman" into a text that has one (after editing it).
std::string WithChecksum(std::string text);

// An update pack: an 8-byte head (the tag "TVUP", the CRC-32 of bytes 8..n-1), then the
// files' stored bytes, each padded to 4 bytes.
constexpr uint32_t kPackTag = 0x50555654;
struct PackFile {
  std::string name;
  Bytes stored;  // as the container stores it (packed types already packed)
};
struct Pack {
  int32_t bun = 0;
  int32_t ind = 0;
  Bytes bytes;
  std::vector<uint32_t> offsets;  // of each file, in order
  std::string FileName() const;   // "x%03d-%03d.bin"
  ManifestBinSpec Bin() const;
};
Pack BuildPack(int32_t bun, int32_t ind, const std::vector<PackFile>& files);
// Items of the pack's files (chk and siz of the stored bytes, their offsets).
std::vector<ManifestItemSpec> PackItems(const Pack& pack, const std::vector<PackFile>& files);
// The stored bytes of a file as a container would hold them.
Bytes StoredBytes(std::string_view name, const Bytes& data);

// A CDN tree: DIR/foldername.txt, DIR/FOLDER/{origmanifest.xml, quikmanifest.xml,
// envvars.txt, x%03d-%03d.bin...}.
struct CdnTree {
  std::string folder = "content1";
  char platform = 'i';
  Manifest manifest;
  std::vector<Pack> packs;
  std::vector<std::pair<std::string, std::string>> env;  // envvars.txt lines
};

// Damaged forms for the updater's tests.
enum class Damage {
  None,
  WrongChkman,     // origmanifest.xml's chkman does not match
  PackBadCrc,      // every pack's head CRC is wrong
  PackShort,       // every pack is 4 bytes
  PackZero,        // every pack is all zero bytes
  Unavailable,     // the folder line names "unavailable"
  HtmlFolder,      // foldername.txt is an HTML error page
  HtmlEnv,         // envvars.txt is an HTML error page
  ManifestCut,     // origmanifest.xml cut short (no "</manifest>")
  NoFolderLine,    // no line for the platform letter
};

// Writes the tree; false (message on stderr) when a file cannot be written.
bool WriteCdnTree(const std::string& dir, const CdnTree& tree, Damage damage = Damage::None);
// The manifest that describes a container's files (container checksums), all in pack 0.
Manifest ContainerManifest(const Layout& layout, int32_t dataVersion, int32_t buildVersionReq);
// A written container's parts; false when the bytes are not one.
bool ReadLayout(std::span<const uint8_t> tcf, Layout* layout);
// A file's stored bytes in a container's layout; empty when it is not there.
Bytes StoredIn(const Layout& layout, std::string_view name);

// Seeds of the manifest fuzzer: a name and the bytes of each.
std::vector<std::pair<std::string, Bytes>> ManifestFuzzSeeds();

}  // namespace tcfwriter
