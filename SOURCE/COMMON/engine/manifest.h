#pragma once
#include <atomic>
#include <cstdint>

// Update packs and manifests: which manifest is current, its application to the file
// table, the installation of a staged update, the music copies and the content reset.

struct ManifestItem {
  uint32_t chk;
  uint32_t nameHash;  // CRC-32 of the name's bytes
  int32_t nameLength;
  const char* name;   // into the record's text, NUL-terminated in place
  uint32_t siz;
  int32_t bun;        // pack number
  int32_t ind;        // pack index (0 when absent)
  uint32_t off;       // offset in the pack (0 when absent)
  uint16_t x, y;
  uint8_t h;
};

struct ManifestBin {
  uint32_t chk;  // CRC-32 of the pack's bytes from byte 8 on
  uint32_t siz;
  int32_t bun;
  int32_t ind;
  int32_t matched;  // used while comparing two manifests
};

struct ManifestRecord {
  char* text;  // owned
  int32_t itemCount;
  int32_t binCount;
  int32_t dataVersion;
  int32_t buildVersion;
  ManifestItem* items;
  ManifestBin* bins;
  uint32_t computedChecksum;
  uint32_t storedChecksum;
};

// The version values; the updater thread reads and writes them too.
struct ManifestVersions {
  std::atomic<int32_t> currentBuild{0}, currentData{0}, bundleBuild{0}, bundleData{0};
  // The float copies that game scripts read.
  std::atomic<float> bundleDataF{0}, bundleDataF2{0}, currentDataF{0}, currentBuildF{0};
};
extern ManifestVersions tvManifestVersions;

// A new record (main pool, zeroed); text is copied. Null text: an empty record. With verify
// set and a checksum mismatch: only the two checksums (counts 0).
ManifestRecord* tvManifest_Parse(const char* text, int32_t verify);
void tvManifest_Free(ManifestRecord* record);
// The "chkman" value a text must carry: CRC-32 of the text with its 8 digits read as "00000000";
// 0 without "chkman=".
uint32_t tvManifest_Checksum(const char* text);
int32_t tvManifest_TextDataVersion(const char* text);
int32_t tvManifest_TextBuildVersion(const char* text);
// Zeroes the given outs; fills them from the head of the file when it exists.
void tvManifest_ReadVersions(const char* fileName, int32_t* build, int32_t* data);
void tvManifest_CheckVersions();
void tvManifest_Apply();
// 1 when there was nothing to install or the installation completed, 0 otherwise.
int32_t tvManifest_InstallStaged(int32_t force);
// Reads the data versions of "origmanifest.xml" and "currmanifest.xml" and keeps the greater
// in the current-data-version float (the game's set-up).
void tvManifest_StoreDataVersion();

// The save result (0 also when the source could not be loaded).
int32_t tvXFile_MoveFile(const char* source, const char* destination);
// The content reset.
void tvXFile_DeleteDownloads();
// What the content reset needs of the layers above the kernel (textures, fonts, the GUI's
// lists); installed by the program at start-up. Until then those steps are skipped.
struct ContentResetHooks {
  void (*unloadTextures)() = nullptr;    // stop the loader, unload every texture
  void (*unloadModels)() = nullptr;      // their handles live in the table's entries
  void (*freeFonts)() = nullptr;
  void (*registerAssets)() = nullptr;    // tvGui_RegisterPackAssets
  void (*loadFonts)() = nullptr;
  void (*loadModels)() = nullptr;        // the requested ones, from the rebuilt table
};
void tvXFile_SetContentResetHooks(const ContentResetHooks& hooks);
