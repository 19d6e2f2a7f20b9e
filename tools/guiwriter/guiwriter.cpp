#include "guiwriter/guiwriter.h"

#include <cstdio>

#include "gui/particlekeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace guiwriter {

namespace {
constexpr int32_t kTightSize[21] = {0,   56,  168, 208, 232, 104, 112, 56,  56,  400, 400,
                                    200, 56,  112, 88,  368, 112, 88,  104, 376, 440};
constexpr uint32_t kHeader = 168;

void Put32At(uint8_t* p, int32_t v) { memcpy(p, &v, 4); }
void PutF(uint8_t* p, float v) { memcpy(p, &v, 4); }
int32_t Get32At(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The creation defaults of each type, as the object runtime writes them for a record
// created by type (all other bytes 0).
void ApplyDefaults(uint8_t* r, uint8_t type) {
  auto f = [r](uint32_t off, float v) { PutF(r + off, v); };
  auto w = [r](uint32_t off, int32_t v) { Put32At(r + off, v); };
  auto h = [r](uint32_t off, int16_t v) { memcpy(r + off, &v, 2); };
  switch (type) {
    case 2:
      f(68, 1.0f), f(72, 1.0f), f(76, 1.0f);
      r[104] = r[105] = r[106] = 1;
      break;
    case 3:
      h(56, -1), w(60, -1), w(64, -1), f(76, 20.0f), f(80, 20.0f);
      r[84] = r[85] = 1;
      h(88, -1);
      r[96] = r[99] = 1;
      for (uint32_t off : {108u, 116u, 120u, 124u}) w(off, -1);
      f(112, 1.0f), f(136, 1.0f), f(140, 1.0f);
      for (uint32_t off : {152u, 164u, 168u, 172u}) f(off, 20.0f);
      for (uint32_t off : {184u, 196u, 200u, 204u}) f(off, 1.0f);
      r[43] |= 0x04;
      break;
    case 4:
      h(56, -1);
      r[68] = 255;
      w(72, -1), f(128, 32.0f), f(132, 32.0f);
      r[136] = r[137] = 1;
      f(140, 1.0f), f(148, 32.0f);
      r[162] = r[163] = 1;
      r[179] = r[180] = r[181] = 1;
      w(192, static_cast<int32_t>(0xFFFFFFFFu)), w(196, static_cast<int32_t>(0xFF000000u));
      w(200, static_cast<int32_t>(0xFFFFFFFFu)), w(204, static_cast<int32_t>(0xFF000000u));
      r[43] |= 0x04;
      break;
    case 5:
      r[84] = r[85] = 1;
      f(88, 10.0f), f(76, 20.0f), f(80, 20.0f);
      break;
    case 6:
      r[100] = r[101] = 1;
      f(92, 20.0f), f(96, 20.0f);
      break;
    case 9:
      h(56, -1);
      break;
    case 10:
      f(64, 1.0f);
      break;
    case 11:
      h(56, -1);
      r[60] = r[69] = 1;
      break;
    case 13:
      f(72, 1.0f);
      break;
    case 14:
      w(56, 10);
      break;
    case 15:
      w(320, 100), w(324, 80), w(344, -1), w(356, -1);
      break;
    case 16:
      h(58, -1), h(64, -1);
      r[66] = 1;
      w(72, -1), w(96, -1), w(104, 1);
      break;
    case 17:
      w(60, -1), w(64, -1), f(72, 1.0f), f(76, 1.0f), f(80, 10000.0f);
      break;
    case 19:
      for (uint32_t layer = 0; layer < 8; ++layer)
        for (uint32_t word : {0u, 1u, 2u, 3u, 4u, 6u}) f(120 + 32 * layer + 4 * word, 1.0f);
      break;
    case 20:
      for (uint32_t off = 56; off <= 84; off += 4) w(off, 0x0000FFFF);
      break;
    default:
      break;
  }
}

enum class Kind { F32, I32, I16, U8, I8 };
struct Field {
  std::string name;
  uint8_t type;  // 0: any type (header)
  uint16_t offset;
  Kind kind;
};

struct FixedField {
  const char* name;
  uint8_t type;
  uint16_t offset;
  Kind kind;
};

constexpr FixedField kFields[] = {
    {"layer", 0, 36, Kind::U8},          {"scriptClass", 0, 40, Kind::U8},
    {"visible", 0, 41, Kind::U8},        {"flags", 0, 43, Kind::U8},
    {"classCode", 0, 2, Kind::I16},
    // transform node
    {"rotX", 2, 56, Kind::F32},          {"rotY", 2, 60, Kind::F32},
    {"rotZ", 2, 64, Kind::F32},          {"scaleX", 2, 68, Kind::F32},
    {"scaleY", 2, 72, Kind::F32},        {"scaleZ", 2, 76, Kind::F32},
    {"x", 2, 80, Kind::F32},             {"y", 2, 84, Kind::F32},
    {"z", 2, 88, Kind::F32},             {"rotOrder", 2, 109, Kind::U8},
    // image element
    {"x", 3, 68, Kind::F32},             {"y", 3, 72, Kind::F32},
    {"width", 3, 76, Kind::F32},         {"height", 3, 80, Kind::F32},
    {"anchorX", 3, 84, Kind::U8},        {"anchorY", 3, 85, Kind::U8},
    {"texture", 3, 88, Kind::I16},       {"colour", 3, 108, Kind::I32},
    {"source", 3, 60, Kind::I32},        {"mask", 3, 64, Kind::I32},
    // text element
    {"font", 4, 68, Kind::U8},           {"imageElement", 4, 72, Kind::I32},
    {"alignX", 4, 162, Kind::U8},        {"alignY", 4, 163, Kind::U8},
    {"colour", 4, 192, Kind::I32},       {"colour2", 4, 196, Kind::I32},
    {"wrapMode", 4, 180, Kind::U8},
    // touch area
    {"x", 5, 68, Kind::F32},             {"y", 5, 72, Kind::F32},
    {"width", 5, 76, Kind::F32},         {"height", 5, 80, Kind::F32},
    {"anchorX", 5, 84, Kind::U8},        {"anchorY", 5, 85, Kind::U8},
    {"touch0", 5, 56, Kind::I32},        {"touch1", 5, 60, Kind::I32},
    // clip rectangle
    {"x", 6, 84, Kind::F32},             {"y", 6, 88, Kind::F32},
    {"width", 6, 92, Kind::F32},         {"height", 6, 96, Kind::F32},
    {"clipMode", 6, 101, Kind::U8},
    // emitter
    {"frame", 10, 8, Kind::I32},         {"particleDef", 10, 60, Kind::I32},
    {"speed", 10, 64, Kind::F32},        {"space", 10, 68, Kind::I32},
    // path
    {"smooth", 14, 61, Kind::U8},
    // model instance
    {"model", 16, 64, Kind::I16},
    // layered material: draw overrides
    {"transparent", 19, 1, Kind::U8},    {"queue", 19, 37, Kind::U8},
    {"depthMode", 19, 38, Kind::U8},     {"depthClear", 19, 39, Kind::U8},
};

// The emitter's modulation channels in channel order, each at 156 + 12k: curve object id,
// amplitude minimum, amplitude maximum.
constexpr const char* kChannelNames[] = {"alpha", "red",     "green", "blue",  "x",       "y",
                                         "z",     "offset",  "sizeX", "sizeY", "rotation"};

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> all;
    for (const FixedField& f : kFields) all.push_back({f.name, f.type, f.offset, f.kind});
    // A particle definition's keys at their places ("texturename" is the texture list
    // index here, which a text names by texture name); a pair is key + "min" and "max".
    for (const ParticleKey& k : kParticleKeys) {
      if (k.kind == ParticleKeyKind::Pair) {
        all.push_back({std::string(k.key) + "min", 9, k.offset, Kind::F32});
        all.push_back({std::string(k.key) + "max", 9, static_cast<uint16_t>(k.offset + 4), Kind::F32});
        continue;
      }
      Kind kind = Kind::U8;
      if (k.kind == ParticleKeyKind::Float) kind = Kind::F32;
      if (k.kind == ParticleKeyKind::SignedByte) kind = Kind::I8;
      if (k.kind == ParticleKeyKind::Texture) kind = Kind::I16;
      if (k.kind == ParticleKeyKind::Hex) kind = Kind::I32;
      all.push_back({k.key, 9, k.offset, kind});
    }
    for (uint16_t k = 0; k < std::size(kChannelNames); ++k) {
      const uint16_t at = static_cast<uint16_t>(156 + 12 * k);
      all.push_back({std::string(kChannelNames[k]) + "Curve", 10, at, Kind::I32});
      all.push_back({std::string(kChannelNames[k]) + "Min", 10, static_cast<uint16_t>(at + 4), Kind::F32});
      all.push_back({std::string(kChannelNames[k]) + "Max", 10, static_cast<uint16_t>(at + 8), Kind::F32});
    }
    return all;
  }();
  return fields;
}

const Field& Find(uint8_t type, const std::string& name, int32_t id) {
  for (const Field& f : Fields())
    if ((f.type == 0 || f.type == type) && name == f.name) return f;
  throw std::invalid_argument("no field '" + name + "' on object " + std::to_string(id) + " of type " +
                              std::to_string(type));
}
}  // namespace

int32_t RecordSize(uint8_t type) { return type >= 1 && type <= 20 ? kTightSize[type] : 0; }

void Patch32(std::vector<uint8_t>& bytes, uint32_t offset, int32_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("patch outside the file");
  Put32At(bytes.data() + offset, value);
}

Definition::Definition() = default;

void Definition::Check(int32_t id) const {
  if (id < 0 || id >= Count()) throw std::invalid_argument("no object " + std::to_string(id));
}

int32_t Definition::Add(uint8_t type, int32_t parent, uint8_t flags) {
  if (!RecordSize(type)) throw std::invalid_argument("unknown object type");
  int32_t id = Count();
  if ((id == 0) != (parent < 0) || parent >= id) throw std::invalid_argument("bad parent");
  std::vector<uint8_t> r(static_cast<size_t>(RecordSize(type)), 0);
  r[0] = type;
  r[2] = 0xFF;  // class code -1: no authored class
  r[3] = 0xFF;
  for (int off : {4, 8, 12, 20, 24, 28, 32}) Put32At(&r[static_cast<size_t>(off)], -1);
  Put32At(&r[16], 0);
  r[41] = 1;  // visible
  r[43] = flags;
  Put32At(&r[44], parent);
  Put32At(&r[48], -1);
  Put32At(&r[52], -1);
  ApplyDefaults(r.data(), type);
  if (parent >= 0) {
    // Depth-first: the parent is the previous object or one of its ancestors.
    int32_t up = id - 1;
    while (up >= 0 && up != parent) up = Get32At(records_[static_cast<size_t>(up)].data() + 44);
    if (up != parent)
      throw std::invalid_argument("objects must be added in depth-first order (object " + std::to_string(id) +
                                  " under " + std::to_string(parent) + ")");
    int32_t last = lastChild_[static_cast<size_t>(parent)];
    if (last < 0) Put32At(records_[static_cast<size_t>(parent)].data() + 52, id);
    else Put32At(records_[static_cast<size_t>(last)].data() + 48, id);
    lastChild_[static_cast<size_t>(parent)] = id;
  }
  records_.push_back(std::move(r));
  lastChild_.push_back(-1);
  texts_.emplace_back();
  payloads_.emplace_back();
  if (type == 14) {
    std::vector<Point> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Point{static_cast<float>(i), 0, 0, 0});
    SetPath(id, ten);
  }
  return id;
}

void Definition::Relink(int32_t id, int32_t parent) {
  const int32_t old = Get32At(records_[static_cast<size_t>(id)].data() + 44);
  if (old < 0) throw std::invalid_argument("the root has no parent");
  // The loader wants a first child right after its parent, so a first child stays, and a
  // new parent needs a first child of its own.
  if (Get32At(records_[static_cast<size_t>(old)].data() + 52) == id)
    throw std::invalid_argument("a first child keeps its place");
  const int32_t last = lastChild_[static_cast<size_t>(parent)];
  if (last < 0) throw std::invalid_argument("the new parent needs a first child right after it");
  int32_t before = Get32At(records_[static_cast<size_t>(old)].data() + 52);
  while (Get32At(records_[static_cast<size_t>(before)].data() + 48) != id)
    before = Get32At(records_[static_cast<size_t>(before)].data() + 48);
  Put32At(records_[static_cast<size_t>(before)].data() + 48, Get32At(records_[static_cast<size_t>(id)].data() + 48));
  if (lastChild_[static_cast<size_t>(old)] == id) lastChild_[static_cast<size_t>(old)] = before;
  Put32At(records_[static_cast<size_t>(last)].data() + 48, id);
  Put32At(records_[static_cast<size_t>(id)].data() + 48, -1);
  Put32At(records_[static_cast<size_t>(id)].data() + 44, parent);
  lastChild_[static_cast<size_t>(parent)] = id;
}

void Definition::LinkLast(int32_t id) {
  Check(id);
  const int32_t parent = Get32At(records_[static_cast<size_t>(id)].data() + 44);
  if (parent < 0 || lastChild_[static_cast<size_t>(parent)] == id) return;
  Relink(id, parent);
}

void Definition::Adopt(int32_t id, int32_t parent) {
  Check(id);
  Check(parent);
  if (parent >= id) throw std::invalid_argument("a parent comes before its children");
  if (Get32At(records_[static_cast<size_t>(id)].data() + 44) == parent) return;
  Relink(id, parent);
}

uint8_t* Definition::Record(int32_t id) { return records_.at(static_cast<size_t>(id)).data(); }

void Definition::SetVisible(int32_t id, bool visible) { Put8(id, 41, visible ? 1 : 0); }
void Definition::SetFlags(int32_t id, uint8_t flags) { Put8(id, 43, flags); }
void Definition::SetClassCode(int32_t id, int16_t classCode) { Put16(id, 2, classCode); }
void Definition::SetScriptClass(int32_t id, uint8_t scriptClass) { Put8(id, 40, scriptClass); }

void Definition::Put32(int32_t id, uint32_t offset, int32_t value) {
  Check(id);
  auto& r = records_[static_cast<size_t>(id)];
  if (offset + 4 > r.size()) throw std::invalid_argument("field outside the record");
  Put32At(r.data() + offset, value);
}
void Definition::PutFloat(int32_t id, uint32_t offset, float value) {
  int32_t bits;
  memcpy(&bits, &value, 4);
  Put32(id, offset, bits);
}
void Definition::Put16(int32_t id, uint32_t offset, int16_t value) {
  Check(id);
  auto& r = records_[static_cast<size_t>(id)];
  if (offset + 2 > r.size()) throw std::invalid_argument("field outside the record");
  memcpy(r.data() + offset, &value, 2);
}
void Definition::Put8(int32_t id, uint32_t offset, uint8_t value) {
  Check(id);
  auto& r = records_[static_cast<size_t>(id)];
  if (offset >= r.size()) throw std::invalid_argument("field outside the record");
  r[offset] = value;
}
int32_t Definition::Get32(int32_t id, uint32_t offset) const {
  Check(id);
  const auto& r = records_[static_cast<size_t>(id)];
  if (offset + 4 > r.size()) throw std::invalid_argument("field outside the record");
  return Get32At(r.data() + offset);
}

void Definition::SetType(int32_t id, uint8_t type) {
  Check(id);
  if (!RecordSize(type)) throw std::invalid_argument("unknown object type");
  auto& r = records_[static_cast<size_t>(id)];
  if (r[0] == 13 || r[0] == 14 || r[0] == 4 || type == 13 || type == 14 || type == 4) {
    // Payloads and texts follow the type; start them afresh.
    payloads_[static_cast<size_t>(id)].clear();
    texts_[static_cast<size_t>(id)].clear();
  }
  std::vector<uint8_t> fresh(static_cast<size_t>(RecordSize(type)), 0);
  memcpy(fresh.data(), r.data(), 56);
  fresh[0] = type;
  ApplyDefaults(fresh.data(), type);
  r = std::move(fresh);
  if (type == 14) {
    std::vector<Point> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Point{static_cast<float>(i), 0, 0, 0});
    SetPath(id, ten);
  }
}

uint8_t Definition::Type(int32_t id) const {
  Check(id);
  return records_[static_cast<size_t>(id)][0];
}

void Definition::SetPair(int32_t id, const std::string& key, float minimum, float maximum) {
  Set(id, key + "min", minimum);
  Set(id, key + "max", maximum);
}

void Definition::Set(int32_t id, const std::string& field, float value) {
  Check(id);
  const Field& f = Find(records_[static_cast<size_t>(id)][0], field, id);
  if (f.kind == Kind::F32) PutFloat(id, f.offset, value);
  else SetInt(id, field, static_cast<int32_t>(value));
}

void Definition::SetInt(int32_t id, const std::string& field, int32_t value) {
  Check(id);
  const Field& f = Find(records_[static_cast<size_t>(id)][0], field, id);
  switch (f.kind) {
    case Kind::F32: PutFloat(id, f.offset, static_cast<float>(value)); break;
    case Kind::I32: Put32(id, f.offset, value); break;
    case Kind::I16: Put16(id, f.offset, static_cast<int16_t>(value)); break;
    case Kind::U8: Put8(id, f.offset, static_cast<uint8_t>(value)); break;
    case Kind::I8: Put8(id, f.offset, static_cast<uint8_t>(static_cast<int8_t>(value))); break;
  }
}

float Definition::Get(int32_t id, const std::string& field) const {
  Check(id);
  const Field& f = Find(records_[static_cast<size_t>(id)][0], field, id);
  if (f.kind != Kind::F32) return static_cast<float>(GetInt(id, field));
  int32_t bits = Get32(id, f.offset);
  float v;
  memcpy(&v, &bits, 4);
  return v;
}

int32_t Definition::GetInt(int32_t id, const std::string& field) const {
  Check(id);
  const auto& r = records_[static_cast<size_t>(id)];
  const Field& f = Find(r[0], field, id);
  switch (f.kind) {
    case Kind::F32: return static_cast<int32_t>(Get(id, field));
    case Kind::I32: return Get32(id, f.offset);
    case Kind::I16: {
      int16_t v;
      memcpy(&v, r.data() + f.offset, 2);
      return v;
    }
    case Kind::U8: return r[f.offset];
    case Kind::I8: return static_cast<int8_t>(r[f.offset]);
  }
  return 0;
}

std::vector<std::string> Definition::FieldNames(uint8_t type) {
  std::vector<std::string> names;
  for (const Field& f : Fields())
    if (f.type == 0 || f.type == type) names.push_back(f.name);
  return names;
}

void Definition::SetText(int32_t id, const std::string& text) {
  Check(id);
  if (records_[static_cast<size_t>(id)][0] != 4) throw std::invalid_argument("text on a non-text object");
  if (text.find('\0') != std::string::npos) throw std::invalid_argument("text with a NUL");
  texts_[static_cast<size_t>(id)] = text;
}

void Definition::SetCurve(int32_t id, const std::vector<float>& values,
                          const std::vector<std::vector<uint8_t>>& keys) {
  Check(id);
  if (records_[static_cast<size_t>(id)][0] != 13) throw std::invalid_argument("curve payload on a non-curve");
  std::vector<uint8_t> p(values.size() * 4);
  if (!values.empty()) memcpy(p.data(), values.data(), p.size());
  for (const auto& k : keys) {
    if (k.size() != 28) throw std::invalid_argument("a curve key is 28 bytes");
    p.insert(p.end(), k.begin(), k.end());
  }
  Put32(id, 56, static_cast<int32_t>(values.size()));
  Put32(id, 88, static_cast<int32_t>(keys.size()));
  payloads_[static_cast<size_t>(id)] = std::move(p);
}

void Definition::SetSampledCurve(int32_t id, const std::vector<float>& values) {
  if (values.size() < 2) throw std::invalid_argument("a sampled curve needs two values");
  SetCurve(id, values, {});
  PutFloat(id, 60, 0.0f);                                              // first sample at x = 0
  PutFloat(id, 72, 1.0f / static_cast<float>(values.size() - 1));   // the last at x = 1
}

void Definition::SetPath(int32_t id, const std::vector<Point>& points, bool smooth) {
  Check(id);
  if (records_[static_cast<size_t>(id)][0] != 14) throw std::invalid_argument("path points on a non-path");
  std::vector<uint8_t> p(points.size() * 16);
  if (!points.empty()) memcpy(p.data(), points.data(), p.size());
  Put32(id, 56, static_cast<int32_t>(points.size()));
  Put8(id, 61, smooth ? 1 : 0);
  payloads_[static_cast<size_t>(id)] = std::move(p);
}

int32_t Definition::AddTexture(const std::string& name) {
  textures_.push_back(name);
  return static_cast<int32_t>(textures_.size() - 1);
}
int32_t Definition::AddFont(const std::string& name) {
  fonts_.push_back(name);
  return static_cast<int32_t>(fonts_.size() - 1);
}
int32_t Definition::AddModel(const std::string& name) {
  models_.push_back(name);
  return static_cast<int32_t>(models_.size() - 1);
}

uint32_t Definition::RecordOffset(int32_t id) const {
  Check(id);
  uint32_t at = kHeader;
  for (int32_t i = 0; i < id; ++i) at += static_cast<uint32_t>(records_[static_cast<size_t>(i)].size());
  return at;
}

uint32_t Definition::PayloadOffset() const {
  uint32_t at = kHeader;
  for (const auto& r : records_) at += static_cast<uint32_t>(r.size());
  return at;
}

uint32_t Definition::StringBlockOffset() const {
  uint32_t at = PayloadOffset();
  for (const auto& p : payloads_) at += static_cast<uint32_t>(p.size());
  return at;
}

std::vector<uint8_t> Definition::Build() const {
  std::vector<uint8_t> out(kHeader, 0);
  out.reserve(StringBlockOffset() + 4096);  // one allocation for the records and payloads
  Put32At(&out[0], static_cast<int32_t>(kHeader));
  Put32At(&out[4], Count());
  Put32At(&out[28], static_cast<int32_t>(textures_.size()));
  Put32At(&out[32], static_cast<int32_t>(fonts_.size()));
  Put32At(&out[36], static_cast<int32_t>(models_.size()));
  Put32At(&out[40], perFrameCapacity_ < 0 ? Count() : perFrameCapacity_);
  Put32At(&out[48], instanceSlots_);
  for (const auto& r : records_) out.insert(out.end(), r.begin(), r.end());
  for (const auto& p : payloads_) out.insert(out.end(), p.begin(), p.end());
  auto put = [&out](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  };
  for (size_t id = 0; id < records_.size(); ++id)
    if (records_[id][0] == 4) put(texts_[id]);
  for (const auto& s : textures_) put(s);
  for (const auto& s : fonts_) put(s);
  for (const auto& s : models_) put(s);
  return out;
}

Definition Chain(int32_t objects, uint8_t type) {
  Definition d;
  int32_t parent = d.Add(type, -1);
  for (int32_t i = 1; i < objects; ++i) parent = d.Add(type, parent);
  return d;
}

std::vector<DamagedTree> DamagedTrees(int32_t chainObjects) {
  constexpr uint32_t kParent = 44, kNextSibling = 48, kFirstChild = 52;
  std::vector<DamagedTree> out;
  {
    Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(1, 0);
    d.Put32(2, kNextSibling, 1);
    out.push_back({"two objects name each other as next sibling", d.Build(), 1});
  }
  {
    Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Put32(1, kFirstChild, 1);
    out.push_back({"an object is its own first child", d.Build(), 1});
  }
  {
    Definition d = Chain(chainObjects);
    for (int32_t id = 0; id < d.Count(); ++id) d.Put32(id, kParent, -1);
    out.push_back({"a deep first-child chain whose parent words are all -1", d.Build(), 1});
  }
  {
    Definition d;
    d.Add(1, -1);
    for (uint32_t at : {kParent, kNextSibling, kFirstChild}) d.Put32(0, at, 0);
    d.SetInstanceSlots(24992);
    out.push_back({"one object that is its own parent, sibling and child", d.Build(), 0});
  }
  {
    // Every object is a child of the root and also the first child of the one before,
    // so paths through the links multiply with each object.
    Definition d;
    d.Add(1, -1);
    for (int32_t i = 1; i < 16000; ++i) d.Add(1, 0);
    for (int32_t i = 1; i + 1 < 16000; ++i) d.Put32(i, kFirstChild, i + 1);
    out.push_back({"16,000 objects each reached twice", d.Build(), 15999});
  }
  {
    Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(1, 1);
    d.Put32(2, kParent, 0);
    out.push_back({"a parent word names the grandparent", d.Build(), 2});
  }
  {
    Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Add(1, 1);
    d.Put32(0, kFirstChild, 2);
    d.Put32(2, kParent, 0);
    d.Put32(2, kNextSibling, 1);
    d.Put32(1, kFirstChild, 2);
    out.push_back({"a child list returns to an ancestor's list", d.Build(), 2});
  }
  {
    Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    d.Put32(1, kFirstChild, 0);
    out.push_back({"the root is a child", d.Build(), 0});
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "%s: write failed\n", path.c_str());
  return ok;
}

Definition SampleDefinition() {
  Definition d;
  int32_t root = d.Add(1, -1);
  int32_t screen = d.Add(2, root);
  d.Set(screen, "x", 960.0f);
  d.Set(screen, "y", 512.0f);
  int32_t logo = d.Add(3, screen);
  d.SetInt(logo, "texture", d.AddTexture("gui/logo.png"));
  d.Set(logo, "width", 256.0f);
  d.Set(logo, "height", 128.0f);
  int32_t title = d.Add(4, screen, 0x02);
  d.SetInt(title, "font", d.AddFont("fnt/main.t3t"));
  d.SetText(title, "[#ffffffff]Tee off");
  int32_t button = d.Add(5, screen);
  d.Set(button, "width", 200.0f);
  d.Set(button, "height", 80.0f);
  int32_t fade = d.Add(13, root);
  d.SetCurve(fade, {0.0f, 0.5f, 1.0f}, {std::vector<uint8_t>(28, 0), std::vector<uint8_t>(28, 0)});
  int32_t flight = d.Add(14, root);
  d.SetPath(flight, {{0, 0, 0, 0}, {100, 50, 0, 0}, {200, 0, 0, 0}}, true);
  int32_t clip = d.Add(6, root);
  d.Set(clip, "width", 1920.0f);
  d.Set(clip, "height", 1024.0f);
  int32_t flag = d.Add(16, clip);
  d.SetInt(flag, "model", d.AddModel("mdl/flag.mdl"));
  d.AddTexture("gui/button.png");
  d.SetInstanceSlots(16);
  return d;
}

namespace {
// Parents of the sample GUI's objects other than the root: cameras under the transform
// nodes that place them, the screen's objects under the screen.
struct SampleParent {
  int32_t first, last, parent;
};
constexpr SampleParent kSampleParents[] = {
    {1002, 1036, 1001},  // the start-up flow's objects under the main state
    {32, 32, 31},         {2834, 2835, 2833},   {7365, 7365, 7364},   {37892, 37898, 37891},
    {38073, 38073, 38072},  // the start-up's loading text in its panel, which the flow shows and hides
    {38112, 38112, 38111}, {38139, 38145, 38138}, {38146, 38146, 38145}, {38152, 38152, 38151}, {38183, 38183, 38182},
    {38198, 38198, 38197}, {38212, 38212, 38211}, {38231, 38231, 38230},
    // The spin view's ball (view 4 draws 38199): its size node, the node that spins it and
    // the current ball's model.
    {38200, matchhud::kSpinViewBallModel, 38199}, {38207, 38209, matchhud::kSpinViewBall},
    {matchhud::kSpinViewBallModel, matchhud::kSpinViewBallModel, 38209},
    {samplescreen::kUnitArea, samplescreen::kUnitArea, samplescreen::kUnitHolder},
    {samplescreen::kUnitFrame, samplescreen::kUnitSpring, samplescreen::kUnitArea},
    // The pop-up layer's chain down to the match options and the leave confirmation over them
    // (the plain objects between keep the order depth first).
    {1733, 1733, 1732}, {1734, 1734, 1733}, {1735, 1776, 1734}, {1777, 1777, 1734}, {1778, 1778, 1777}, {1779, 1779, 1778},
    {1780, 1780, 1779},
    // The shop's pop-up panels that the club run opens, each with its pop-up: the upgrade
    // 1822 > 1823 with its steps' blocks, the overview 1844 > 1845, the card offer 1862 > 1863,
    // the club details 1871 > 1872, and the sliding body 1873; the upgrade's error message
    // 1797 beside them.
    {1781, 1873, 1734}, {1823, 1823, 1822}, {1824, 1843, 1823}, {1845, 1845, 1844}, {1863, 1863, 1862},
    {1872, 1872, 1871},
    // The match pop-ups in their panels: connection error 1799 > 1800, 1801; match ended
    // 1802 > 1803-1807.
    {1800, 1801, 1799}, {1803, 1807, 1802},
};
// (The balls' scale nodes 2664 and 2669 are the match tree's, in their balls' chains.)
constexpr int32_t kSampleTransforms[] = {31,    2833,  5545,  7364,  28006, 37891, 37905, 37907,
                                         38111, 38151, 38182, 38197, matchhud::kSpinViewBall, 38209, 38211, 38230,
                                         samplescreen::kUnitSpring};
constexpr int32_t kSampleCameras[] = {32, 2835, 7365, 37892, 37898, 38112, 38152, 38183, 38198, 38212, 38231};
// Image elements: the inline icons (79-85), the button style templates, the notch templates.
constexpr SampleParent kSampleImages[] = {
    {79, 85, 0}, {119, 124, 0}, {151, 159, 0}, {37906, 37906, 0}, {37908, 37908, 0}, {38140, 38142, 0},
    {samplescreen::kUnitFrame, samplescreen::kUnitFrame, 0}};
// Roots of the views the sample does not draw: hidden, so that their views skip.
constexpr int32_t kSampleHiddenRoots[] = {2612, 2624, 2876, 2888, 7334, 7366, 37911, 38110, 38153, 38184, 38199, 38213};

// The main state and the flow's states: loading screen 1002, checks 1003, identity 1006,
// loading group 1007, login 1008, after login 1009, post-login 1014, new player 1022,
// content 1024, fade-out 1026, debug login 1027, connection lost 1028, reconnect 1029,
// activity 1030, match network 1031, 1032, debug camera 1033, tutorial login 1034, HUD hold
// 1035, first match 1036, the front end 1112 > 1114 > 1118, its bars and side panels 1714-1731,
// the pop-up layer 1732 with the match options 1778 and the leave confirmation 1780, and the
// club upgrade 1823, overview 1845, card offer 1863 and details 1872 (and their panels, and
// 1873) with the error message 1797,
// the service message 1794 (a refused clan action's reason), the search's no-opponent
// notice 1783,
// and the match pop-ups 1800-1807 in their panels 1799 and 1802.
constexpr int32_t kSampleFlowStates[] = {1001, 1002, 1003, 1006, 1007, 1008, 1009, 1014, 1022, 1024, 1026, 1027,
                                         1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1112, 1114, 1118,
                                         1714, 1715, 1716, 1718, 1721, 1722, 1723, 1724, 1725, 1726, 1727, 1728,
                                         1729, 1730, 1731, 1732, 1733, 1734, 1777, 1778, 1779, 1780,
                                         1783, 1794, 1797, 1822, 1823, 1844, 1845, 1862, 1863, 1871, 1872, 1873, 1534,
                                         1553, 1375, 1376, 1528,
                                         1352, 1365, 1366,  // the gifting screen, the gift hub and its page
                                         1799, 1800, 1801, 1802, 1803, 1804, 1805, 1806, 1807};

template <class List>
bool SampleIn(const List& list, int32_t id) {
  for (int32_t v : list)
    if (v == id) return true;
  return false;
}

Definition BuildSampleScreen() {
  using namespace samplescreen;
  Definition d;
  d.Add(1, -1);
  for (int32_t id = 1; id <= kLastObject; ++id) {
    int32_t parent = 0;
    for (const SampleParent& p : kSampleParents)
      if (id >= p.first && id <= p.last) parent = p.parent;
    uint8_t type = 1;
    if (SampleIn(kSampleTransforms, id)) type = 2;
    for (const SampleParent& p : kSampleImages)
      if (id >= p.first && id <= p.last) type = 3;
    if (id == kScreen) type = 3;
    if (id == kRootState || id == kScript) type = 7;
    if (SampleIn(kSampleFlowStates, id)) type = 7;
    if (id == kMesh) type = 11;
    if (id == kText || id == kUnitLabel || id == kLoadingText) type = 4;
    if (id == kUnitArea) type = 5;
    if (SampleIn(kSampleCameras, id)) type = 12;
    if (id == kCoinPlace) type = 2;
    if (id == kCoin || id == matchhud::kSpinViewBallModel) type = 16;
    if (id == defaultpicture::kObject) type = 3;
    uint8_t scriptClass = 0;
    bool visible = !SampleIn(kSampleHiddenRoots, id);
    MatchHudShape(id, &parent, &type, &scriptClass, &visible);
    ResultPanelShape(id, &parent, &type, &scriptClass, &visible);
    BallDrawerShape(id, &parent, &type, &scriptClass, &visible);
    HoleSceneShape(id, &parent, &type, &visible);
    CameraObjectShape(id, &parent, &type, &scriptClass, &visible);
    ModalLayerShape(id, &parent, &type, &scriptClass, &visible);
    MatchPopupShape(id, &parent, &type, &scriptClass, &visible);
    ClubPopupShape(id, &parent, &type, &scriptClass, &visible);
    StorePageShape(id, &parent, &type, &scriptClass, &visible);
    EquipFrameShape(id, &parent, &type, &scriptClass, &visible);
    ClubsPageShape(id, &parent, &type, &scriptClass, &visible);
    BoxPopupShape(id, &parent, &type, &scriptClass, &visible);
    BoxInfoShape(id, &parent, &type, &scriptClass, &visible);
    RenamePopupShape(id, &parent, &type, &scriptClass, &visible);
    AccountPopupShape(id, &parent, &type, &scriptClass);
    ClanAreaScreenShape(id, &parent, &type, &scriptClass);
    ClanSettingsShape(id, &parent, &type, &scriptClass, &visible);
    ClanNameEditorShape(id, &parent, &type, &scriptClass, &visible);
    ClanOverlayShape(id, &parent, &type, &scriptClass, &visible);
    ClanComposerShape(id, &parent, &type, &scriptClass, &visible);
    ClanInboxShape(id, &parent, &type, &scriptClass, &visible);
    ClanChatBoxesShape(id, &parent, &type, &scriptClass, &visible);
    TournamentScreenShape(id, &parent, &type, &scriptClass, &visible);
    RankScreenShape(id, &parent, &type, &scriptClass, &visible);
    EventsHubShape(id, &parent, &type, &scriptClass, &visible);
    LeagueResultsShape(id, &parent, &type, &scriptClass, &visible);
    EventScreenShape(id, &parent, &type, &scriptClass, &visible);
    ToursScreenShape(id, &parent, &type, &scriptClass, &visible);
    StoredShotsShape(id, &parent, &type, &scriptClass, &visible);
    InboxScreensShape(id, &parent, &type, &scriptClass, &visible);
    GiftHubShape(id, &parent, &type, &scriptClass, &visible);  // after the rewards section, whose group it hangs
    PracticeScreenShape(id, &parent, &type, &scriptClass, &visible);
    HomeLayerShape(id, &parent, &type, &scriptClass, &visible);
    FrontEndShape(id, &parent, &type, &scriptClass, &visible);
    StartupLayerShape(id, &parent, &type, &scriptClass);
    MatchTreeShape(id, &parent, &type, &scriptClass, &visible);
    BundleObjectShape(id, &parent, &type, &scriptClass, &visible);
    LeaderboardScreenShape(id, &parent, &type, &scriptClass, &visible);
    MatchRoomShape(id, &parent, &type, &scriptClass, &visible);
    AchievementsPopupShape(id, &parent, &type, &scriptClass, &visible);
    SettingsPopupShape(id, &parent, &type, &scriptClass, &visible);
    ProfilePopupShape(id, &parent, &type, &scriptClass, &visible);
    QrScreenShape(id, &parent, &type, &scriptClass, &visible);
    BadgeViewerShape(id, &parent, &type, &scriptClass, &visible);
    ClanRevealShape(id, &parent, &type, &scriptClass, &visible);
    ClanLeagueShape(id, &parent, &type, &scriptClass, &visible);
    ClanMemberViewShape(id, &parent, &type, &scriptClass, &visible);
    ClanCreateShape(id, &parent, &type, &scriptClass, &visible);
    ClanSeasonShape(id, &parent, &type, &scriptClass, &visible);
    ClanMembersShape(id, &parent, &type, &scriptClass, &visible);
    ClanHomeShape(id, &parent, &type, &scriptClass, &visible);  // after the members' header it takes
    ClanChatShape(id, &parent, &type, &scriptClass, &visible);  // after the members screen's, which holds 1680
    ClanChatPanelShape(id, &parent, &type, &scriptClass, &visible);
    ChestScreenShape(id, &parent, &type, &scriptClass, &visible);  // after the QR card's count, which it takes
    // After the match tree, whose title header it hangs, and the chest screen, whose range
    // ends in its root and dim layer.
    GoldenPrizeShape(id, &parent, &type, &scriptClass, &visible);
    EquipPopupShape(id, &parent, &type, &scriptClass, &visible);  // after the account range, which holds 1874-1880
    TourPopupShape(id, &parent, &type, &scriptClass, &visible);  // after the account range, which holds 1897-1902
    GiftingScreenShape(id, &parent, &type, &scriptClass, &visible);
    // The front end's screens, overlay and tab bar hang in the menus' tree, which its views
    // draw, under the layer root whose button tree takes the touches (the order kept).
    if (parent == 0 && id >= frontend::kFirstMenuId && id <= frontend::kLastMenuId) parent = homelayer::kLayerRoot;
    // Run every step: the root state, the script and the test tools (6 physics, 7 frame rate).
    const bool perFrame = id == kRootState || id == kScript || id == 6 || id == 7;
    if (d.Add(type, parent, perFrame ? 0x02 : 0) != id)
      throw std::logic_error("sample GUI ids out of order");
    if (!visible) d.SetVisible(id, false);
    if (scriptClass != 0) d.SetScriptClass(id, scriptClass);
  }
  // The start-up flow's states (script class 1). The main state's create pass places those
  // whose parent has a higher id, which the depth-first order cannot express.
  for (int32_t id : kSampleFlowStates) d.SetScriptClass(id, 1);
  d.Set(kCameraNode, "x", 512.0f);   // view 0 shows canvas 0..1024 at one unit a pixel
  d.Set(kCameraNode, "y", 512.0f);
  auto image = [&d](int32_t id, float x, float y, float w, float h, int32_t texture) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
    d.Put8(id, 84, 0);  // anchored at the top-left corner
    d.Put8(id, 85, 0);
    d.SetInt(id, "texture", texture);
  };
  image(kScreen, 0, 0, kBackgroundSide, kBackgroundSide, kBackgroundTexture);
  image(kImage, kImageX, kImageY, kImageSide, kImageSide, kImageTexture);
  image(kPanel, kPanelX, kPanelY, kPanelW, kPanelH, kPanelTexture);
  d.Put8(kPanel, 100, 1);  // nine-slice
  image(kQr, kQrX, kQrY, kQrSide, kQrSide, kQrTexture);
  const int32_t font = d.AddFont("fnt/main.t3t");
  d.SetInt(kText, "font", font);
  d.SetText(kText, kTextMarkup);
  d.PutFloat(kText, 120, kTextX);
  d.PutFloat(kText, 124, kTextY);
  d.PutFloat(kText, 128, kTextW);
  d.PutFloat(kText, 132, kTextH);
  d.Put8(kText, 136, 0);  // box anchored at its top-left corner, text centred in it
  d.Put8(kText, 137, 0);
  d.PutFloat(kText, 144, kTextOutline);  // outline factor: a black outline (colour +196)
  AddMatchHudLooks(d, font);
  AddBallDrawerLooks(d, font);
  AddCameraObjectLooks(d);
  AddStartupLayerLooks(d, font);
  AddModalLayerLooks(d, font);
  AddMatchPopupLooks(d, font);
  AddHomeLayerLooks(d, font);
  AddFrontEndLooks(d, font);
  AddClubPopupLooks(d, font);
  AddStorePageLooks(d, font);
  AddEquipFrameLooks(d, font);
  AddClubsPageLooks(d, font);
  AddBoxPopupLooks(d, font);
  AddBoxInfoLooks(d, font);
  AddGoldenPrizeLooks(d, font);
  AddRenamePopupLooks(d, font);
  AddClanNameEditorLooks(d, font);
  AddTournamentScreenLooks(d, font);
  AddRankScreenLooks(d, font);
  AddEventsHubLooks(d, font);
  AddLeagueResultsLooks(d, font);
  AddEventScreenLooks(d, font);
  AddToursScreenLooks(d, font);
  AddStoredShotsLooks(d, font);
  AddInboxScreensLooks(d, font);
  AddGiftHubLooks(d, font);
  AddPracticeScreenLooks(d, font);
  AddMatchTreeLooks(d, font);
  AddResultPanelLooks(d, font);
  AddBundleObjectLooks(d, font);
  AddLeaderboardScreenLooks(d, font);
  AddMatchRoomLooks(d, font);
  AddAchievementsPopupLooks(d, font);
  AddSettingsPopupLooks(d, font);
  AddProfilePopupLooks(d, font);
  AddQrScreenLooks(d, font);
  AddBadgeViewerLooks(d, font);
  AddClanRevealLooks(d, font);
  AddClanLeagueLooks(d, font);
  AddClanSettingsLooks(d, font);
  AddClanMemberViewLooks(d, font);
  AddClanCreateLooks(d, font);
  AddClanSeasonLooks(d, font);
  AddClanMembersLooks(d, font);
  AddClanHomeLooks(d, font);
  AddClanChatLooks(d, font);
  AddClanChatPanelLooks(d, font);
  AddChestScreenLooks(d, font);
  AddClanOverlayLooks(d, font);
  AddClanComposerLooks(d, font);
  AddClanInboxLooks(d, font);
  AddClanChatBoxesLooks(d, font);
  AddEquipPopupLooks(d, font);
  AddGiftingScreenLooks(d, font);

  constexpr uint8_t kButtonClass = 2, kElementClass = 3;
  d.SetScriptClass(kUnitHolder, kButtonClass);
  d.SetScriptClass(kUnitArea, kButtonClass);
  d.Set(kUnitArea, "x", kUnitX);
  d.Set(kUnitArea, "y", kUnitY);
  d.Set(kUnitArea, "width", kUnitW);
  d.Set(kUnitArea, "height", kUnitH);
  d.Put8(kUnitArea, 84, 0);
  d.Put8(kUnitArea, 85, 0);
  d.SetScriptClass(kUnitFrame, kElementClass);
  image(kUnitFrame, kUnitX - kUnitFrameMargin, kUnitY - kUnitFrameMargin, kUnitW + 2 * kUnitFrameMargin,
        kUnitH + 2 * kUnitFrameMargin, kPanelTexture);
  d.Put8(kUnitFrame, 100, 1);
  d.SetScriptClass(kUnitLabel, kElementClass);
  d.SetInt(kUnitLabel, "font", font);
  d.SetText(kUnitLabel, kUnitText);
  d.PutFloat(kUnitLabel, 120, kUnitX + kUnitLabelInset);
  d.PutFloat(kUnitLabel, 124, kUnitY + kUnitLabelInset);
  d.PutFloat(kUnitLabel, 128, kUnitW - 2 * kUnitLabelInset);
  d.PutFloat(kUnitLabel, 132, kUnitH - 2 * kUnitLabelInset);
  d.Put8(kUnitLabel, 136, 0);
  d.Put8(kUnitLabel, 137, 0);
  d.PutFloat(kUnitLabel, 144, kTextOutline);
  d.SetScriptClass(kUnitSpring, kElementClass);

  // One canvas pixel is 1,024 / depth units at the coin's depth; the camera sits at
  // (512, 512) 1,024 before the canvas.
  const float unitsPerPixel = kCoinDepth / 1024.0f;
  d.Set(kCoinPlace, "x", 512.0f + (kCoinX - 512.0f) * unitsPerPixel);
  d.Set(kCoinPlace, "y", 512.0f + (kCoinY - 512.0f) * unitsPerPixel);
  d.Set(kCoinPlace, "z", kCoinDepth - 1024.0f);
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kCoinPlace, axis, kCoinRadius * unitsPerPixel);
  d.Put16(kCoin, 64, static_cast<int16_t>(d.AddModel("mdl/coin/coin.bdl")));  // the model index
  // The bursts' other pieces, which the main state requests with the coin.
  d.AddModel("mdl/gem/gem.bdl");
  d.AddModel("mdl/clanPoint/clanPoint.bdl");
  d.AddModel("mdl/QRScanPrize/QRScanPrize.bdl");  // the QR gift's prize
  d.SetInstanceSlots(8);
  AddEffectObjects(d);
  // The clubs page clones twelve cards of 72 objects for each club type.
  if (d.InstanceSlots() < clubspage::kInstanceSlots) d.SetInstanceSlots(clubspage::kInstanceSlots);
  PlaceFrontEndIcons(d);
  AddCourseEnvObjects(d);
  // After the effects' glow, which must stay texture 0.
  for (const char* icon : balldrawer::kIcons) d.AddTexture(icon);
  AddHoleSceneLooks(d);  // after the coin's models, which keep their indices
  // The playable hole of the Hole table's first row: its shot tests load it by the list.
  d.AddModel("mdl/hole1/hole1.bdl");
  // The sample balls' models, which EquipBallForPlayer finds by their Ball rows' paths.
  for (const char* model : matchtree::kBallModels) d.AddModel(model);
  // The badges' textures and models, after every list index the other screens keep.
  for (const char* texture : badgelooks::kTextures) d.AddTexture(texture);
  for (const char* model : badgelooks::kModels) d.AddModel(model);
  for (const char* model : kChestModels) d.AddModel(model);
  AddBallBasketLooks(d);
  // Last, after every texture index the other screens keep.
  d.SetInt(defaultpicture::kObject, "texture", d.AddTexture(defaultpicture::kTexture));
  while (d.Count() < kFirstInstanceId) d.Add(1, 0);
  return d;
}
}  // namespace

// Built once a process: it never changes, and the rigs load it for every case.
Definition SampleScreen() {
  static const Definition sample = BuildSampleScreen();
  return sample;
}

const std::vector<uint8_t>& SampleScreenFile() {
  static const std::vector<uint8_t> file = SampleScreen().Build();
  return file;
}

namespace {
constexpr int32_t kEffectCurveSamples = 21;

// The flight curves' shapes at t = 0..1.
float EffectCurveValue(int32_t curve, float t) {
  using namespace effectobjects;
  const float ease = t * t * (3 - 2 * t);
  switch (curve) {
    case kCurveSpin: return kSpinTurns * t;
    case kCurveBumpX:
    case kCurveBumpY: return std::sin(3.14159265f * t);
    case kCurveScale:
    case kCurveScaleB:
      // Grows in the first 15 %, holds, and shrinks to 0.4 over the last 20 % as it reaches
      // its counter.
      if (t < 0.15f) return t / 0.15f;
      if (t < 0.8f) return 1.0f;
      return 1.0f - 0.6f * (t - 0.8f) / 0.2f;
    default: return ease;  // 43, 56, 57
  }
}

// The pieces' sparkle: small golden quads that face the camera, spray out for a quarter
// of a second per start and fade within 0.35-0.7 s. Sizes and speeds are in units at the
// bursts' depth (kBurstPixelsPerUnit).
void SetSparkle(Definition& d, int32_t id, int32_t texture) {
  using namespace effectobjects;
  const float px = 1 / kBurstPixelsPerUnit;  // units per canvas pixel
  d.SetInt(id, "texturename", texture);
  d.Set(id, "emittime", 0.25f);
  d.Set(id, "emitrate", 40);
  d.Set(id, "emitmultiply", 1);
  d.Set(id, "gravity", 120 * px);
  d.SetPair(id, "maxtimemm", 0.35f, 0.7f);
  d.Set(id, "maxtime", 0.7f);
  d.SetInt(id, "xylink", 1);
  d.SetInt(id, "xylinkgrowdecay", 1);
  d.SetPair(id, "startsizex", 5 * px, 10 * px);
  d.SetPair(id, "startsizey", 5 * px, 10 * px);
  d.SetPair(id, "decaytime", 10, 10);
  d.SetPair(id, "decayratex", -6 * px, -6 * px);
  d.SetPair(id, "decayratey", -6 * px, -6 * px);
  d.SetPair(id, "startvelocityx", -70 * px, 70 * px);
  d.SetPair(id, "startvelocityy", -90 * px, 50 * px);
  d.SetPair(id, "startred", 1, 1);
  d.SetPair(id, "startgreen", 0.8f, 1);
  d.SetPair(id, "startblue", 0.25f, 0.6f);
  d.SetPair(id, "startalpha", 1, 1);
  d.SetPair(id, "deltaalpha", -1.5f, -2.5f);
  d.SetPair(id, "rotationspeedz", -1.5f, 1.5f);
  d.SetPair(id, "startrotationz", 0, 1);
  d.SetInt(id, "blendmode", 1);  // alpha blend: additive light would vanish on a light screen
  d.SetInt(id, "filter", 1);
}
}  // namespace

std::vector<uint8_t> DefaultPictureRgba(int32_t side) {
  std::vector<uint8_t> rgba;
  const float s = static_cast<float>(side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / s - 0.5f, v = (static_cast<float>(y) + 0.5f) / s;
      // A head and the shoulders below it.
      const bool head = u * u + (v - 0.38f) * (v - 0.38f) < 0.04f;
      const bool body = v > 0.68f && u * u + (v - 1.05f) * (v - 1.05f) < 0.16f;
      if (head || body) rgba.insert(rgba.end(), {0xD8, 0xE0, 0xE8, 0xFF});
      else rgba.insert(rgba.end(), {0x50, 0x70, 0x98, 0xFF});
    }
  return rgba;
}

std::vector<uint8_t> GlowRgba(int32_t side) {
  std::vector<uint8_t> rgba;
  const float half = static_cast<float>(side) / 2;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      rgba.insert(rgba.end(), {255, 255, 255, static_cast<uint8_t>(255.0f * fall * fall + 0.5f)});
    }
  return rgba;
}

void AddEffectObjects(Definition& d) {
  using namespace effectobjects;
  if (d.Count() == 0) d.Add(1, -1);
  while (d.Count() <= kLastId) d.Add(1, 0);
  // The glow first: index 0 is the second map of every draw-mode-2 image that names none,
  // as the pieces' run-time glows do, and its round alpha is what shapes them.
  const int32_t glowTexture = d.AddTexture(kGlowTexture);
  const int32_t sparkleTexture = d.AddTexture(kSparkleTexture);

  auto transform = [&d](int32_t id, float x, float y, float z) {
    d.SetType(id, 2);
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "z", z);
  };
  // Templates are empty transform nodes: a piece builds its subtree under its copy, which
  // places it. Their class gives each copy a state block of the actor record and its kind's
  // fields.
  for (int32_t id : kTemplates) {
    transform(id, 0, 0, 0);
    d.SetClassCode(id, static_cast<int16_t>(kActorTemplateClass));
  }
  d.SetType(kRewardRoot, 1);
  // The card's frame and back: images that the card piece copies and fits to its card.
  for (int32_t id : {kCardFrame, kCardBack}) {
    d.SetType(id, 3);
    d.SetClassCode(id, static_cast<int16_t>(kActorTemplateClass));
    d.Set(id, "width", 128);
    d.Set(id, "height", 176);
  }
  d.SetInt(kCardFrame, "colour", static_cast<int32_t>(0xFFFFFFFFu));
  d.SetInt(kCardBack, "colour", static_cast<int32_t>(0xFF3050A0u));
  for (int32_t id : kCurves) {
    d.SetType(id, 13);
    std::vector<float> values;
    for (int32_t i = 0; i < kEffectCurveSamples; ++i)
      values.push_back(EffectCurveValue(id, static_cast<float>(i) / (kEffectCurveSamples - 1)));
    d.SetSampledCurve(id, values);
  }
  d.SetType(kGlowImage, 3);
  d.SetInt(kGlowImage, "texture", glowTexture);
  d.Set(kGlowImage, "width", 2);
  d.Set(kGlowImage, "height", 2);
  d.SetType(kSparkle, 9);
  SetSparkle(d, kSparkle, sparkleTexture);
  transform(kViewpoint, 512, 512, kViewpointZ);
  transform(kRelativeTo, 0, 0, 0);
  transform(kCoinCounter, BurstX(kCoinCounterX), BurstY(kCoinCounterY), kBurstZ);
  transform(kClanPointCounter, BurstX(kClanPointCounterX), BurstY(kClanPointCounterY), kBurstZ);
  constexpr uint8_t kButtonClass = 2;
  for (int32_t id : {kBallButton, kClanPointButton}) {
    // Retyping starts the record afresh: a touch area already placed (the menu bar's tabs) keeps its place.
    if (d.Type(id) != 5) d.SetType(id, 5);
    d.SetScriptClass(id, kButtonClass);
  }
  transform(kEffectsLayer, 0, 0, 0);
  if (d.InstanceSlots() < kMinInstanceSlots) d.SetInstanceSlots(kMinInstanceSlots);
}

}  // namespace guiwriter
