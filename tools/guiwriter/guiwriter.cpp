#include "guiwriter/guiwriter.h"

#include <cstring>
#include <stdexcept>

namespace guiwriter {

namespace {
constexpr int32_t kTightSize[21] = {0,   56,  168, 208, 232, 104, 112, 56,  56,  400, 400,
                                    200, 56,  112, 88,  368, 112, 88,  104, 376, 440};

void Put32(uint8_t* p, int32_t v) { memcpy(p, &v, 4); }
int32_t Get32(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}
}  // namespace

int32_t RecordSize(uint8_t type) { return type >= 1 && type <= 20 ? kTightSize[type] : 0; }

Definition::Definition() = default;

int32_t Definition::Add(uint8_t type, int32_t parent, uint8_t flags) {
  if (!RecordSize(type)) throw std::invalid_argument("unknown object type");
  int32_t id = Count();
  if ((id == 0) != (parent < 0) || parent >= id) throw std::invalid_argument("bad parent");
  std::vector<uint8_t> r(static_cast<size_t>(RecordSize(type)), 0);
  r[0] = type;
  Put32(&r[2], 0);
  r[2] = 0xFF;  // class code -1: no authored class
  r[3] = 0xFF;
  for (int off : {4, 8, 12, 20, 24, 28, 32}) Put32(&r[static_cast<size_t>(off)], -1);
  r[41] = 1;  // visible
  r[43] = flags;
  Put32(&r[44], parent);
  Put32(&r[48], -1);
  Put32(&r[52], -1);
  if (parent >= 0) {
    // Depth-first: the parent is the previous object or one of its ancestors.
    int32_t up = id - 1;
    while (up >= 0 && up != parent) up = Get32(records_[static_cast<size_t>(up)].data() + 44);
    if (up != parent) throw std::invalid_argument("objects must be added in depth-first order");
    uint8_t* p = records_[static_cast<size_t>(parent)].data();
    int32_t child = Get32(p + 52);
    if (child < 0) {
      Put32(p + 52, id);
    } else {
      while (Get32(records_[static_cast<size_t>(child)].data() + 48) >= 0)
        child = Get32(records_[static_cast<size_t>(child)].data() + 48);
      Put32(records_[static_cast<size_t>(child)].data() + 48, id);
    }
  }
  records_.push_back(std::move(r));
  return id;
}

uint8_t* Definition::Record(int32_t id) { return records_.at(static_cast<size_t>(id)).data(); }

std::vector<uint8_t> Definition::Build() const {
  std::vector<uint8_t> out(168, 0);
  Put32(&out[0], 168);
  Put32(&out[4], Count());
  Put32(&out[40], perFrameCapacity_ < 0 ? Count() : perFrameCapacity_);
  Put32(&out[48], instanceSlots_);
  for (const auto& r : records_) out.insert(out.end(), r.begin(), r.end());
  return out;
}

}  // namespace guiwriter
