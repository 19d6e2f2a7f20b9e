#pragma once
#include <cstdint>

// Compressed blocks. The first bytes choose the method, so callers never say which:
//   0xFF                      LZMA: bytes 1-4 unused, 5-9 the LZMA properties, stream from 10
//   0x78 then 0x01/0x9C/0xDA  zlib stream
//   anything else             not a compressed block
//
// Status of every operation: 0 success. zlib blocks report zlib's codes (negative),
// LZMA blocks the LZMA decoder's (positive). The backend client doubles its buffer
// while it sees kPackBufError, so that code means "destination too small" only.
enum : int32_t {
  kPackOk = 0,
  kPackBadParam = -2,   // zlib's Z_STREAM_ERROR: bad arguments, a size that does not fit, unknown method
  kPackBadBlock = -3,   // zlib's Z_DATA_ERROR: not a compressed block, or a corrupt zlib stream
  kPackBufError = -5,   // zlib's Z_BUF_ERROR: the destination is too small
  kLzmaDataError = 1,   // corrupt LZMA data (a full destination reads kPackBufError)
  kLzmaMemError = 2,
  kLzmaUnsupported = 4, // bad property byte
  kLzmaInputEof = 6,    // the stream ends early
};

// Compression methods of tvPack_Compress. Method 2 (LZMA) has no encoder in the game.
enum : int32_t { kPackMethodZlib0 = 0, kPackMethodZlib = 1, kPackMethodLzma = 2 };
// Level modes of tvPack_Compress: 1 best (9), 2 fastest (1), anything else zlib's default.
enum : int32_t { kPackLevelDefault = 0, kPackLevelBest = 1, kPackLevelFast = 2 };

constexpr uint64_t kLzmaBlockHead = 10;

// Unpacks one block into destination. *size: capacity in, bytes unpacked out. On error
// *size is 0, except for LZMA data errors, where it is the count the decoder produced.
int32_t tvPack_Decompress(void* destination, uint64_t* size, const void* block, uint64_t blockLength);
// tvPack_Decompress with a 32-bit size.
int32_t tvPack_Unpack(void* destination, const void* block, uint32_t* size, uint64_t blockLength);
// Unpacks into destination and returns the unpacked size; 0 on any error.
uint64_t tvPack_UnpackSize(const void* block, void* destination, uint64_t capacity, uint64_t blockLength);

// Compresses source into destination; *size: capacity in, packed bytes out (0 on error).
int32_t tvPack_Compress(void* destination, uint64_t* size, const void* source, uint64_t length, int32_t method,
                        int32_t levelMode);
// tvPack_Compress with method 1, the default level and a 32-bit size.
int32_t tvPack_Pack(void* destination, const void* source, uint32_t* size, uint64_t length);

// Decodes an LZMA block (layout above) into destination with capacity *size; *size out is
// the count produced, also on error. Returns the decoder's status.
int32_t LZMA_Unpack(const void* block, uint64_t blockLength, void* destination, uint64_t* size);
