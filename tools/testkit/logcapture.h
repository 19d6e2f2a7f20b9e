#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace testkit {

// Collects engine log lines (without their "\r\n") while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& fragment) const;
  int Count(const std::string& fragment) const;
  void Clear();

 private:
  static void Sink(const char* line, void* user);
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace testkit
