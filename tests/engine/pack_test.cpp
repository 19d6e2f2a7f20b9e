/*
 * Checks block unpacking and packing against payloads and blocks built by packfix, while testkit
 * captures the log. Decompression tests mostly go through Unpack, which passes a size holding the
 * buffer's capacity on entry and the produced byte count on return. Good blocks must give back the
 * exact input through the 64-bit call and its wrappers. Blocks damaged with Cut and Flip must give
 * a fixed status, a limited byte count and one log line. Since calls rewrite the size, it has to
 * be set again before reuse.
 */
#include "engine/pack.h"

#include "packfix/packfix.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using packfix::Bytes;

// n must not exceed b.size(), because the end iterator is computed without a check.
Bytes Cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }
// Works on its own copy, so the good block stays intact for other cases. XOR with a nonzero value
// changes each byte it touches, and the loop stops early at the end of the block.
Bytes Flip(Bytes b, size_t at) {
  for (size_t i = at; i < at + 8 && i < b.size(); ++i) b[i] ^= 0x5A;
  return b;
}

struct Unpacked {
  int32_t status;
  uint64_t size;
  Bytes data;
};

Unpacked Unpack(const Bytes& block, size_t capacity) {
  // The buffer really has capacity bytes, so the size handed to the decoder is its true limit.
  Unpacked u{0, capacity, Bytes(capacity)};
  u.status = tvPack_Decompress(u.data.data(), &u.size, block.data(), block.size());
  return u;
}

TEST(Pack, BlocksRoundTrip) {
  const Bytes text = packfix::TextPayload(200000);
  const Bytes mesh = packfix::MeshPayload(150000);
  struct Case {
    const char* name;
    // Refers to text or mesh above, which outlive the table, while block owns its bytes.
    const Bytes& data;
    Bytes block;
    size_t spare;  // capacity beyond the data
  } cases[] = {
      {"zlib best, text", text, packfix::ZlibBlock(text, 9), 0},
      {"zlib default, mesh", mesh, packfix::ZlibBlock(mesh, Z_DEFAULT_COMPRESSION), 4},
      {"zlib fast, text", text, packfix::ZlibBlock(text, 1), 0},
      {"lzma end mark, text", text, packfix::LzmaBlock(text), 0},
      {"lzma end mark, mesh, room to spare", mesh, packfix::LzmaBlock(mesh), 4},
      {"lzma without end mark, text", text, packfix::LzmaBlock(text, false), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.block.empty());
    testkit::LogCapture log;
    Unpacked u = Unpack(c.block, c.data.size() + c.spare);
    EXPECT_EQ(u.status, kPackOk);
    // With 4 spare bytes the mesh case must report 150000, not the capacity of 150004.
    ASSERT_EQ(u.size, c.data.size());
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), u.data.begin()));
    EXPECT_TRUE(log.Lines().empty());

    // The wrappers agree with the 64-bit entry point.
    Bytes again(c.data.size());
    uint32_t size32 = static_cast<uint32_t>(again.size());
    EXPECT_EQ(tvPack_Unpack(again.data(), c.block.data(), &size32, c.block.size()), kPackOk);
    EXPECT_EQ(size32, c.data.size());
    // Here the block comes first and the destination second, the reverse of tvPack_Unpack, and the
    // count is the return value.
    EXPECT_EQ(tvPack_UnpackSize(c.block.data(), again.data(), again.size(), c.block.size()), c.data.size());
  }
}

TEST(Pack, CompressRoundTripsThroughUnpack) {
  const Bytes text = packfix::TextPayload(100000);
  struct Case {
    int32_t method, levelMode;
    // The top two bits of this byte hold the level class: 0x01 >> 6 = 0 is fastest, 0x9C >> 6 = 2
    // is default and 0xDA >> 6 = 3 is best. The kPackMethodZlib0 row expects the default class
    // despite its level mode of 7.
    uint8_t secondByte;  // the zlib header tells the level that was used
  } cases[] = {{kPackMethodZlib, kPackLevelDefault, 0x9C},
               {kPackMethodZlib, kPackLevelBest, 0xDA},
               {kPackMethodZlib, kPackLevelFast, 0x01},
               {kPackMethodZlib0, 7, 0x9C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " level mode " << c.levelMode);
    // The capacity equals the input length, so the text has to shrink or the call cannot succeed.
    Bytes packed(text.size());
    uint64_t size = packed.size();
    ASSERT_EQ(tvPack_Compress(packed.data(), &size, text.data(), text.size(), c.method, c.levelMode), kPackOk);
    EXPECT_EQ(packed[1], c.secondByte);
    // Trimmed to the written count, so that Unpack gets the block without the unused tail.
    packed.resize(size);
    Unpacked u = Unpack(packed, text.size());
    EXPECT_EQ(u.status, kPackOk);
    EXPECT_TRUE(u.data == text);
  }
  Bytes packed(text.size());
  uint32_t size32 = static_cast<uint32_t>(packed.size());
  ASSERT_EQ(tvPack_Pack(packed.data(), text.data(), &size32, text.size()), kPackOk);
  packed.resize(size32);
  EXPECT_TRUE(Unpack(packed, text.size()).data == text);
}

TEST(Pack, BadBlocksUnpackToNothingWithOneLogLine) {
  const Bytes text = packfix::TextPayload(50000);
  const Bytes zlib = packfix::ZlibBlock(text);
  const Bytes lzma = packfix::LzmaBlock(text);
  Bytes wrongSecond = zlib;
  // After a first byte of 0x78 this gives 0x785E = 30814 = 31 x 994, which passes zlib's own
  // header check; only the narrower check on the second byte can refuse it.
  wrongSecond[1] = 0x5E;  // a valid zlib header, but not one the game writes
  Bytes badProps = lzma;
  // The byte packs (pb * 5 + lp) * 9 + lc, whose largest legal value is (4 * 5 + 4) * 9 + 8 = 224,
  // so 225 is the first illegal one.
  badProps[5] = 225;  // lc/lp/pb beyond 9/5/5
  const size_t all = text.size();
  enum Partial { None, Some, Full, Any };  // Any: whatever count the decoder got to
  struct Case {
    const char* name;
    Bytes block;
    size_t capacity;
    int32_t status;
    // Failed zlib blocks must report 0 bytes, whereas a cut or corrupted lzma stream may report
    // what was decoded before the error.
    Partial produced;
    const char* line;
  } cases[] = {
      {"zero-length block", {}, all, kPackBadBlock, None, "empty compressed block"},
      {"one zlib byte", {0x78}, all, kPackBadBlock, None, "not a compressed block"},
      {"wrong second zlib byte", wrongSecond, all, kPackBadBlock, None, "not a compressed block"},
      {"plain text", Cut(text, 100), all, kPackBadBlock, None, "not a compressed block"},
      {"truncated zlib stream", Cut(zlib, zlib.size() / 2), all, kPackBadBlock, None, "zlib unpack failed: -3"},
      {"corrupted zlib stream", Flip(zlib, zlib.size() / 2), all, kPackBadBlock, None, "zlib unpack failed: -3"},
      {"zlib destination too small", zlib, all / 2, kPackBufError, None, "zlib unpack failed: -5"},
      {"zlib into zero capacity", zlib, 0, kPackBufError, None, "zlib unpack failed: -5"},
      {"truncated lzma header", Cut(lzma, 6), all, kLzmaInputEof, None, "shorter than its 10-byte head"},
      {"lzma head without stream", Cut(lzma, 10), all, kLzmaInputEof, None, "- It needs more bytes"},
      {"truncated lzma stream", Cut(lzma, lzma.size() / 2), all, kLzmaInputEof, Some, "- It needs more bytes"},
      {"corrupted lzma data", Flip(lzma, lzma.size() / 2), all, kLzmaDataError, Any, "- Data error"},
      {"lzma destination too small", lzma, all / 2, kPackBufError, None, "- Data error"},
      {"lzma bad property byte", badProps, all, kLzmaUnsupported, None, "- Unsupported properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    Unpacked u = Unpack(c.block, c.capacity);
    // Status and log text are checked separately because they can differ: the lzma block with too
    // small a destination returns kPackBufError but logs a data error.
    EXPECT_EQ(u.status, c.status);
    switch (c.produced) {
      case None: EXPECT_EQ(u.size, 0u); break;
      case Some: EXPECT_TRUE(u.size > 0 && u.size < c.capacity) << u.size; break;
      case Full: EXPECT_EQ(u.size, c.capacity); break;
      case Any: EXPECT_LE(u.size, c.capacity); break;
    }
    // Counted before the second unpack below, which meets the same bad block again. The assert
    // also guards the Lines()[0] in the next message.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0];
    // Callers that only see the size must not take a partial block for a file.
    EXPECT_EQ(tvPack_UnpackSize(c.block.data(), u.data.data(), c.capacity, c.block.size()), 0u);
  }
}

TEST(Pack, BadArgumentsAreRefused) {
  const Bytes zlib = packfix::ZlibBlock(packfix::TextPayload(1000));
  testkit::LogCapture log;
  uint64_t size = 1000;
  EXPECT_EQ(tvPack_Decompress(nullptr, &size, zlib.data(), zlib.size()), kPackBadParam);
  EXPECT_EQ(size, 0u);
  // The refused call has just set size to 0, so the capacity is restored to leave the null block
  // as the only thing wrong.
  size = 1000;
  Bytes out(1000);
  EXPECT_EQ(tvPack_Decompress(out.data(), &size, nullptr, 10), kPackBadBlock);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(tvPack_Decompress(out.data(), nullptr, zlib.data(), zlib.size()), kPackBadParam);
  // Three refused calls but two lines, so one of them is refused silently.
  EXPECT_EQ(log.Lines().size(), 2u);
}

// The unsupported methods get 20000 bytes for 10000 bytes of input, which leaves the method as the
// only reason to refuse. The zlib rows fail on capacity alone.
TEST(Pack, CompressFailuresProduceNothing) {
  const Bytes text = packfix::TextPayload(10000);
  struct Case {
    const char* name;
    int32_t method;
    size_t capacity;
    int32_t status;
  } cases[] = {
      {"lzma method (no encoder in the game)", kPackMethodLzma, 20000, kPackBadParam},
      {"unknown method", 9, 20000, kPackBadParam},
      {"destination too small", kPackMethodZlib, 100, kPackBufError},
      {"no destination", kPackMethodZlib, 0, kPackBufError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    Bytes out(c.capacity, 0xAB);
    uint64_t size = c.capacity;
    EXPECT_EQ(tvPack_Compress(out.data(), &size, text.data(), text.size(), c.method, 0), c.status);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
    // A refused method must leave the 0xAB fill untouched. Zlib is exempt because it may write
    // part of its output before it runs out of room.
    if (c.method != kPackMethodZlib) {
      for (uint8_t b : out) ASSERT_EQ(b, 0xAB);
    }
  }
}

}  // namespace
