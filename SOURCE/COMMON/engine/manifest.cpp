#include "engine/manifest.h"

void tvManifest_InstallStaged() {}
void tvManifest_CheckVersions() {}
void tvManifest_Apply() {}
void tvManifest_StoreDataVersion() {}
void tvXFile_DeleteDownloads() {}
