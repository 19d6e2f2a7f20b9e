#include "engine/pack.h"

#include "engine/log.h"

#include <LzmaDec.h>
#include <zlib.h>

#include <cstdlib>
#include <span>
#include <utility>

namespace {

using Bytes = std::span<const uint8_t>;

// The decoder's probability tables: up to a few MiB for extreme property bytes, so they
// come from the system heap, never from the pools.
void* LzmaAlloc(void*, size_t size) { return malloc(size); }
void LzmaFree(void*, void* address) { free(address); }
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

template <typename T>
bool Fits(uint64_t value) {
  return std::in_range<T>(value);
}

Bytes View(const void* data, uint64_t length) {
  return {static_cast<const uint8_t*>(data), static_cast<size_t>(length)};
}

bool IsZlibHead(Bytes b) { return b.size() >= 2 && b[0] == 0x78 && (b[1] == 0x01 || b[1] == 0x9C || b[1] == 0xDA); }

const char* LzmaStatusText(int32_t status) {
  switch (status) {
    case kLzmaDataError: return "- Data error";
    case kLzmaMemError: return "- Memory allocation error";
    case kLzmaUnsupported: return "- Unsupported properties";
    case kLzmaInputEof: return "- It needs more bytes in input buffer(src).";
    default: return "- Decoder error";
  }
}

int32_t Inflate(Bytes block, uint8_t* destination, uint64_t* size) {
  uint64_t capacity = *size;
  *size = 0;
  // zlib takes a zero capacity as leave to use its own byte and then calls a stream that
  // does not fit corrupt; give it one byte of ours so "too small" stays a buffer error.
  uint8_t spare = 0;
  uLongf produced = capacity ? static_cast<uLongf>(capacity) : 1;
  int status = uncompress(capacity ? destination : &spare, &produced, block.data(), static_cast<uLong>(block.size()));
  if (status == Z_OK && produced > capacity) status = Z_BUF_ERROR;
  if (status != Z_OK) {
    tvLog_Printf("zlib unpack failed: %d (%s), block %zu bytes", status, zError(status), block.size());
    return status;
  }
  *size = produced;
  return kPackOk;
}

}  // namespace

int32_t LZMA_Unpack(const void* block, uint64_t blockLength, void* destination, uint64_t* size) {
  if (!size) return kPackBadParam;
  uint64_t capacity = *size;
  *size = 0;
  if (!block || (!destination && capacity > 0)) {
    tvLog_Printf("LZMA unpack: null buffer");
    return kPackBadParam;
  }
  if (!Fits<SizeT>(blockLength) || !Fits<SizeT>(capacity)) {
    tvLog_Printf("LZMA unpack: size does not fit (block %llu, capacity %llu)",
                 static_cast<unsigned long long>(blockLength), static_cast<unsigned long long>(capacity));
    return kPackBadParam;
  }
  Bytes b = View(block, blockLength);
  if (b.size() < kLzmaBlockHead) {
    tvLog_Printf("LZMA unpack: block of %zu bytes is shorter than its %llu-byte head", b.size(),
                 static_cast<unsigned long long>(kLzmaBlockHead));
    return kLzmaInputEof;
  }
  Bytes props = b.subspan(5, LZMA_PROPS_SIZE);
  Bytes stream = b.subspan(kLzmaBlockHead);
  SizeT produced = static_cast<SizeT>(capacity);
  SizeT consumed = stream.size();
  ELzmaStatus state = LZMA_STATUS_NOT_SPECIFIED;
  int32_t status = LzmaDecode(static_cast<Byte*>(destination), &produced, stream.data(), &consumed, props.data(),
                              LZMA_PROPS_SIZE, LZMA_FINISH_END, &state, &g_lzmaAlloc);
  *size = produced;
  if (status != SZ_OK)
    tvLog_Printf("LZMA unpack %s (status %d, %llu of %llu bytes produced)", LzmaStatusText(status), status,
                 static_cast<unsigned long long>(produced), static_cast<unsigned long long>(capacity));
  return status;
}

int32_t tvPack_Decompress(void* destination, uint64_t* size, const void* block, uint64_t blockLength) {
  if (!size) return kPackBadParam;
  if (!destination && *size > 0) {
    *size = 0;
    tvLog_Printf("Unpack: null destination");
    return kPackBadParam;
  }
  if (!block || blockLength == 0) {
    *size = 0;
    tvLog_Printf("Unpack: empty compressed block");
    return kPackBadBlock;
  }
  if (!Fits<size_t>(blockLength) || !Fits<uLong>(blockLength) || !Fits<uLongf>(*size)) {
    tvLog_Printf("Unpack: size does not fit (block %llu, capacity %llu)",
                 static_cast<unsigned long long>(blockLength), static_cast<unsigned long long>(*size));
    *size = 0;
    return kPackBadParam;
  }
  Bytes b = View(block, blockLength);
  if (b[0] == 0xFF) {
    uint64_t capacity = *size;
    int32_t status = LZMA_Unpack(block, blockLength, destination, size);
    // The decoder calls a full destination a data error; callers that grow their buffer
    // must see the same code as for zlib.
    // Like zlib's, that error leaves nothing counted as produced.
    if (status == kLzmaDataError && *size == capacity) {
      *size = 0;
      return kPackBufError;
    }
    return status;
  }
  if (IsZlibHead(b)) return Inflate(b, static_cast<uint8_t*>(destination), size);
  *size = 0;
  if (b.size() < 2)
    tvLog_Printf("Unpack: block of 1 byte (%02x) is not a compressed block", b[0]);
  else
    tvLog_Printf("Unpack: not a compressed block (first bytes %02x %02x)", b[0], b[1]);
  return kPackBadBlock;
}

int32_t tvPack_Unpack(void* destination, const void* block, uint32_t* size, uint64_t blockLength) {
  if (!size) return kPackBadParam;
  uint64_t wide = *size;
  int32_t status = tvPack_Decompress(destination, &wide, block, blockLength);
  // Never more than the 32-bit capacity that went in.
  *size = static_cast<uint32_t>(wide);
  return status;
}

uint64_t tvPack_UnpackSize(const void* block, void* destination, uint64_t capacity, uint64_t blockLength) {
  uint64_t size = capacity;
  // A partial count would pass for a whole file with callers that only see the size.
  return tvPack_Decompress(destination, &size, block, blockLength) == kPackOk ? size : 0;
}

int32_t tvPack_Compress(void* destination, uint64_t* size, const void* source, uint64_t length, int32_t method,
                        int32_t levelMode) {
  if (!size) return kPackBadParam;
  uint64_t capacity = *size;
  *size = 0;
  if (method != kPackMethodZlib0 && method != kPackMethodZlib) {
    // No LZMA encoder ships with the game; producing nothing must not look like success.
    tvLog_Printf("Pack: method %d is not supported", method);
    return kPackBadParam;
  }
  if ((!destination && capacity > 0) || (!source && length > 0)) {
    tvLog_Printf("Pack: null buffer");
    return kPackBadParam;
  }
  if (!Fits<uLong>(length) || !Fits<uLongf>(capacity)) {
    tvLog_Printf("Pack: size does not fit (source %llu, capacity %llu)", static_cast<unsigned long long>(length),
                 static_cast<unsigned long long>(capacity));
    return kPackBadParam;
  }
  if (capacity == 0) {
    tvLog_Printf("Pack: no room in the destination");
    return kPackBufError;
  }
  int level = levelMode == kPackLevelBest ? 9 : levelMode == kPackLevelFast ? 1 : Z_DEFAULT_COMPRESSION;
  uLongf packed = static_cast<uLongf>(capacity);
  // zlib wants a non-null source even for zero bytes.
  static const Bytef kNothing = 0;
  const Bytef* src = source ? static_cast<const Bytef*>(source) : &kNothing;
  int status = compress2(static_cast<Bytef*>(destination), &packed, src, static_cast<uLong>(length), level);
  if (status != Z_OK) {
    tvLog_Printf("zlib pack failed: %d (%s)", status, zError(status));
    return status;
  }
  *size = packed;
  return kPackOk;
}

int32_t tvPack_Pack(void* destination, const void* source, uint32_t* size, uint64_t length) {
  if (!size) return kPackBadParam;
  uint64_t wide = *size;
  int32_t status = tvPack_Compress(destination, &wide, source, length, kPackMethodZlib, kPackLevelDefault);
  *size = static_cast<uint32_t>(wide);
  return status;
}
