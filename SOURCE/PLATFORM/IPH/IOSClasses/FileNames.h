#pragma once
#include <string>
#include <string_view>

// Which names may become paths. Names often carry outside text (clan ids, server
// replies, push payloads), so a name never leads out of the bundle and Documents
// folders: relative names are looked up only inside them and must not climb out with a
// ".." component; an absolute path is taken only when it already lies inside one of
// them (the platform hands such paths out itself, through the full-path lookup).

// A relative name without "..", empty or absolute parts. The name's bytes are
// otherwise free: the file system takes any bytes but '/' and NUL.
bool FileNames_IsRelativeSafe(std::string_view name);
// One path component: relative-safe and without '/'.
bool FileNames_IsPlainComponent(std::string_view name);
// An absolute path without ".." components that lies inside the bundle or Documents.
bool FileNames_IsInsideAppFolders(std::string_view path);
// Logs once per refusal, naming the function and the refused name.
void FileNames_LogRefused(const char* where, std::string_view name);
