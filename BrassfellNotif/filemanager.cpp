/*
 * Wraps std::filesystem and rename in calls that report failure by their result, with an optional
 * text, instead of throwing. The object holds no state; the container folders come from
 * System_Settings.
 */
#include "BrassfellNotif/filemanager.h"

#include "BrassfellNotif/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace notif {

FileManager& FileManager::defaultManager() {
  static FileManager manager;
  return manager;
}

std::string FileManager::containerPathForSecurityApplicationGroupIdentifier(std::string_view group) const {
  const auto& containers = System_Settings().containers;
  auto it = containers.find(std::string(group));
  // An unknown group and one with an empty folder look the same to the caller.
  if (it == containers.end() || it->second.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(it->second, ec);
  return std::filesystem::is_directory(it->second, ec) ? it->second : std::string();
}

bool FileManager::fileExistsAtPath(const std::string& path) const {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link still counts as an existing item.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool FileManager::copyItemAtPath(const std::string& source, const std::string& destination, std::string* error) const {
  std::error_code ec;
  if (!std::filesystem::copy_file(source, destination, std::filesystem::copy_options::none, ec)) {
    if (error) *error = ec ? ec.message() : "The file could not be copied";
    return false;
  }
  return true;
}

bool FileManager::moveItemAtPath(const std::string& source, const std::string& destination, std::string* error) const {
  // rename would silently replace an existing file, so the refusal has to come first.
  if (fileExistsAtPath(destination)) {
    if (error) *error = "An item with the same name already exists";
    return false;
  }
  if (rename(source.c_str(), destination.c_str()) != 0) {
    if (error) *error = strerror(errno);
    return false;
  }
  return true;
}

bool FileManager::removeItemAtPath(const std::string& path, std::string* error) const {
  std::error_code ec;
  // remove returns false without an error code when nothing was there, hence the fallback text.
  if (!std::filesystem::remove(path, ec)) {
    if (error) *error = ec ? ec.message() : "No such file";
    return false;
  }
  return true;
}

}  // namespace notif
