// Fuzzes the block unpacker. Input: the destination capacity (little-endian 16-bit, in
// units of 4 bytes), then the block. Also packs the block's bytes and unpacks them back.
#include "engine/pack.h"
#include "testkit/engineinit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t capacity = static_cast<size_t>(data[0] | data[1] << 8) * 4;
  const uint8_t* block = data + 2;
  size_t blockLength = size - 2;

  // Exactly sized buffers, so a stray byte past them trips the address sanitizer.
  std::unique_ptr<uint8_t[]> out(new uint8_t[capacity]);
  uint64_t produced = capacity;
  int32_t status = tvPack_Decompress(out.get(), &produced, block, blockLength);
  if (produced > capacity) __builtin_trap();
  // Only the LZMA decoder (positive statuses) reports a partial count.
  if (status < 0 && produced != 0) __builtin_trap();

  std::unique_ptr<uint8_t[]> again(new uint8_t[capacity]);
  uint32_t produced32 = static_cast<uint32_t>(capacity);
  int32_t status32 = tvPack_Unpack(again.get(), block, &produced32, blockLength);
  if (status32 != status || produced32 != produced) __builtin_trap();
  if (status == kPackOk && memcmp(out.get(), again.get(), produced) != 0) __builtin_trap();
  uint64_t sized = tvPack_UnpackSize(block, again.get(), capacity, blockLength);
  if (sized != (status == kPackOk ? produced : 0)) __builtin_trap();

  std::vector<uint8_t> packed(blockLength + blockLength / 8 + 64);
  uint64_t packedSize = packed.size();
  if (tvPack_Compress(packed.data(), &packedSize, block, blockLength, kPackMethodZlib, kPackLevelFast) != kPackOk)
    __builtin_trap();
  std::vector<uint8_t> back(blockLength);
  uint64_t backSize = back.size();
  int32_t backStatus = tvPack_Decompress(back.data(), &backSize, packed.data(), packedSize);
  if (blockLength > 0 && (backStatus != kPackOk || backSize != blockLength ||
                          memcmp(back.data(), block, blockLength) != 0))
    __builtin_trap();
  return 0;
}
