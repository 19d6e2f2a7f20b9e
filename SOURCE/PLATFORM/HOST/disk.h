#pragma once
#include <cstdint>
#include <string>

// File-system attributes and the backup mark of files.
namespace host {

// Free bytes of the file system holding path (what an unprivileged user may use);
// false when its attributes cannot be read. The setting "disk.free_bytes" (tests) answers
// in its place.
bool Disk_FreeBytes(const std::string& path, uint64_t* bytes);
// Marks a file as left out of device backups; false (with the reason) when it is not
// there or the mark cannot be set (setting "files.backup_mark_fails" = 1).
bool Backup_Exclude(const std::string& path, std::string* error);
bool Backup_IsExcluded(const std::string& path);

}  // namespace host
