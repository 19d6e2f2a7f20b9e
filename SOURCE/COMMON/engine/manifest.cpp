#include "engine/manifest.h"

// Least forms until the manifests come.
ManifestVersions tvManifestVersions;

ManifestRecord* tvManifest_Parse(const char*, int32_t) { return nullptr; }
void tvManifest_Free(ManifestRecord*) {}
uint32_t tvManifest_Checksum(const char*) { return 0; }
int32_t tvManifest_TextDataVersion(const char*) { return 0; }
int32_t tvManifest_TextBuildVersion(const char*) { return 0; }
void tvManifest_ReadVersions(const char*, int32_t* build, int32_t* data) {
  if (build) *build = 0;
  if (data) *data = 0;
}
int32_t tvManifest_InstallStaged(int32_t) { return 1; }
void tvManifest_CheckVersions() {}
void tvManifest_Apply() {}
void tvManifest_StoreDataVersion() {}
int32_t tvXFile_MoveFile(const char*, const char*) { return 0; }
void tvXFile_DeleteDownloads() {}
void tvXFile_SetContentResetHooks(const ContentResetHooks&) {}
