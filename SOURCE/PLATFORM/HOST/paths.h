#pragma once
#include <string>

// The application's directories: the bundle (read-only data such as data.tcf) and the
// documents directory (everything the game writes).
namespace host {

void Paths_SetBundle(const std::string& directory);
void Paths_SetDocuments(const std::string& directory);
std::string Paths_Bundle();
std::string Paths_Documents();
// Makes the directory and its parents (mode 0700); true when it exists afterwards.
bool Paths_EnsureDirectory(const std::string& directory);
std::string Paths_Join(const std::string& directory, const std::string& name);

}  // namespace host
