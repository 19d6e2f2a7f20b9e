#pragma once
#include <cstdint>
#include <vector>

namespace guiwriter {

// Record size in the file by object type (1..20).
int32_t RecordSize(uint8_t type);

// A GUI definition described in code: objects by id, parent and type, written in the
// byte layout the loader reads (depth-first, a first child right after its parent).
class Definition {
 public:
  Definition();
  // Adds an object under parent (-1 only for the root, id 0) and returns its id.
  // Children must be added in depth-first order.
  int32_t Add(uint8_t type, int32_t parent, uint8_t flags = 0);
  void SetInstanceSlots(int32_t n) { instanceSlots_ = n; }
  void SetPerFrameCapacity(int32_t n) { perFrameCapacity_ = n; }
  // Raw access to an object's record bytes (for fields a test wants to set).
  uint8_t* Record(int32_t id);
  std::vector<uint8_t> Build() const;
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }

 private:
  std::vector<std::vector<uint8_t>> records_;
  int32_t instanceSlots_ = 0;
  int32_t perFrameCapacity_ = -1;  // -1: the object count
};

}  // namespace guiwriter
