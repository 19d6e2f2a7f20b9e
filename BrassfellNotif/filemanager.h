#pragma once
#include <string>
#include <string_view>

// The system's file manager over real files. Like the system's, copy and move refuse a
// destination that exists.
namespace notif {

class FileManager {
 public:
  static FileManager& defaultManager();
  // Empty when the process has no such application group.
  std::string containerPathForSecurityApplicationGroupIdentifier(std::string_view group) const;
  bool fileExistsAtPath(const std::string& path) const;
  bool copyItemAtPath(const std::string& source, const std::string& destination, std::string* error) const;
  bool moveItemAtPath(const std::string& source, const std::string& destination, std::string* error) const;
  bool removeItemAtPath(const std::string& path, std::string* error) const;
};

}  // namespace notif
