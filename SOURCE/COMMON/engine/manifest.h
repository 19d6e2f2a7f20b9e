#pragma once

// Update packs and manifests.
void tvManifest_InstallStaged();
void tvManifest_CheckVersions();
void tvManifest_Apply();
// Reads the data versions of "origmanifest.xml" and "currmanifest.xml" and keeps the greater.
void tvManifest_StoreDataVersion();
void tvXFile_DeleteDownloads();
