#pragma once
#include <cstdint>
#include <vector>

namespace testkit {

// Collects the runtime error codes that built-ins report while it lives (main thread).
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  const std::vector<int32_t>& Codes() const;
  int32_t Last() const;  // 0 when none
  void Clear();
};

}  // namespace testkit
