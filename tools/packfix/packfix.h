#pragma once
// Writers of compressed blocks for tests, benchmarks and the fuzz corpus. Header-only so
// every test program can use it; needs zlib and the LZMA SDK's encoder (tv_lzma_enc),
// which never ship in the game.

#include <LzmaEnc.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace packfix {

using Bytes = std::vector<uint8_t>;

inline Bytes ZlibBlock(std::span<const uint8_t> data, int level = 9) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level) != Z_OK) return {};
  out.resize(size);
  return out;
}

inline void* EncAlloc(void*, size_t size) { return malloc(size); }
inline void EncFree(void*, void* address) { free(address); }

// 0xFF, the unpacked size (little-endian; the engine does not read it), the five property
// bytes, the raw stream. endMark false gives a stream that only ends by its size. A small
// dictionary packs small data much faster.
inline Bytes LzmaBlock(std::span<const uint8_t> data, bool endMark = true, int level = 5,
                       uint32_t dictSize = 1u << 20) {
  static ISzAlloc alloc = {EncAlloc, EncFree};
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = level;
  props.dictSize = dictSize;
  SizeT streamSize = data.size() + data.size() / 2 + 4096;
  Bytes out(10 + streamSize);
  Byte head[LZMA_PROPS_SIZE];
  SizeT headSize = LZMA_PROPS_SIZE;
  if (LzmaEncode(out.data() + 10, &streamSize, data.data(), data.size(), &props, head, &headSize, endMark ? 1 : 0,
                 nullptr, &alloc, &alloc) != SZ_OK)
    return {};
  out[0] = 0xFF;
  uint32_t n = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(n >> (8 * i));
  memcpy(out.data() + 5, head, LZMA_PROPS_SIZE);
  out.resize(10 + streamSize);
  return out;
}

inline uint32_t Next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Game-data-like text: JSON records of configuration tables.
inline Bytes TextPayload(size_t bytes, uint32_t seed = 0x2545F491u) {
  static const char* const kWords[] = {"club", "ball", "power", "accuracy", "topspin", "backspin", "curl",
                                       "wind", "green", "fairway", "rough", "bunker", "tee", "pin", "hole",
                                       "tour", "level", "coins", "gems", "chest", "name", "id", "price"};
  constexpr size_t kCount = sizeof kWords / sizeof kWords[0];
  std::string s;
  s.reserve(bytes + 64);
  while (s.size() < bytes) {
    s += "{\"";
    s += kWords[Next(seed) % kCount];
    s += "\": ";
    s += std::to_string(Next(seed) % 5000);
    s += ", \"";
    s += kWords[Next(seed) % kCount];
    s += "\": \"";
    s += kWords[Next(seed) % kCount];
    s += "_";
    s += std::to_string(Next(seed) % 100);
    s += "\"},\n";
  }
  s.resize(bytes);
  return Bytes(s.begin(), s.end());
}

// Model-like data: vertices of 8 floats (position on a smooth surface, normal, uv).
inline Bytes MeshPayload(size_t bytes, uint32_t seed = 0x9E3779B9u) {
  Bytes out;
  out.reserve(bytes + 32);
  for (uint32_t i = 0; out.size() < bytes; ++i) {
    float x = static_cast<float>(i % 256) * 0.25f, z = static_cast<float>(i / 256) * 0.25f;
    float y = 0.01f * static_cast<float>(Next(seed) % 64);
    float v[8] = {x, y, z, 0.0f, 1.0f, 0.0f, x / 64.0f, z / 64.0f};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(v);
    out.insert(out.end(), p, p + sizeof v);
  }
  out.resize(bytes);
  return out;
}

// Fuzz input: the destination capacity (little-endian 16-bit, in units of 4 bytes), then
// the block.
constexpr size_t kFuzzCapacityUnit = 4;
inline Bytes FuzzInput(size_t capacity, std::span<const uint8_t> block) {
  size_t units = (capacity + kFuzzCapacityUnit - 1) / kFuzzCapacityUnit;
  if (units > 0xFFFF) units = 0xFFFF;
  Bytes out(2 + block.size());
  out[0] = static_cast<uint8_t>(units);
  out[1] = static_cast<uint8_t>(units >> 8);
  if (!block.empty()) memcpy(out.data() + 2, block.data(), block.size());
  return out;
}

}  // namespace packfix
