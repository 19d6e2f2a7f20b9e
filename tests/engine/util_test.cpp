/*
 * Checks the engine's small helpers: checksums, linked lists, the name index, path and number
 * parsing, colours, clipping, text formatting and the chat list. Many tests are tables of input
 * and expected output run through one loop, which prints the failing input beside a mismatch. The
 * name index and the chat list run on a fixture that starts the engine services first; the other
 * helpers need no set-up. Where a refusal should be reported, a log capture created before the
 * calls counts the lines. The chat list is a global, so the tests that fill it also empty it.
 */
#include "engine/util.h"

#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "testkit/logcapture.h"

#include "testkit/engineinit.h"
#include "tcfwriter/tcfwriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class UtilPool : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
  }
};

TEST(Util, Crc32IsTheUninvertedVariant) {
  struct Case {
    const char* text;
    uint32_t crc;
  } cases[] = {{"", 0}, {"abc", 0xCA6598D0u}};
  for (const auto& c : cases)
    EXPECT_EQ(tvUtil_Crc32(c.text, static_cast<uint32_t>(strlen(c.text))), c.crc) << c.text;
  // Same table as zlib's, without the two inversions.
  std::string text(10000, 0);
  // The i / 13 term shifts the pattern every 13 bytes, so the data does not simply repeat every
  // 256 bytes.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + i / 13);
  // zlib inverts the start value on entry and the result on exit. Passing 0xFFFFFFFF therefore
  // starts the register at 0, and ~standard below undoes the final inversion, which leaves the
  // bare table walk.
  uint32_t standard = static_cast<uint32_t>(
      crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  EXPECT_EQ(tvUtil_Crc32(text.data(), static_cast<uint32_t>(text.size())), ~standard);
  // The container writer's own, which the loader's checks rest on, is the same variant.
  const auto bytes = [](const std::string& s) { return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  EXPECT_EQ(tcfwriter::Crc32(bytes("")), 0u);
  EXPECT_EQ(tcfwriter::Crc32(bytes("abc")), 0xCA6598D0u);
  EXPECT_EQ(tcfwriter::Crc32(bytes("123456789")), 0x2DFD2D88u);
  EXPECT_EQ(tcfwriter::Crc32(bytes(text)), ~standard);
}

// Sorts items made from the keys and returns their input positions in sorted order.
std::vector<int> SortedOrder(std::vector<RadixItem>& items) {
  // The links point into the vector's own storage, so the vector must not be resized between here
  // and the end of the walk.
  for (size_t i = 0; i + 1 < items.size(); ++i) items[i].next = &items[i + 1];
  if (!items.empty()) items.back().next = nullptr;
  std::vector<int> order;
  // The sort returns the new head and relinks the items where they lie, so the distance from
  // data() is still an item's input position.
  for (RadixItem* p = tvList_RadixSort(items.empty() ? nullptr : &items[0]); p; p = p->next)
    order.push_back(static_cast<int>(p - items.data()));
  return order;
}

// Equal keys keep their input order: for 5, 256, 256, 3 the two 256s come out as positions 1 and
// 2. The second row needs an unsigned compare over all four bytes, since 0x80000000 must rank
// above 0x7FFFFFFF.
TEST(Util, RadixSortIsDescendingAndStable) {
  struct Case {
    std::vector<uint32_t> keys;
    std::vector<int> order;
  } cases[] = {
      {{5, 256, 256, 3}, {1, 2, 0, 3}},
      {{0, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x100, 0x80000000u}, {1, 2, 5, 3, 4, 0}},
      {{7}, {0}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<RadixItem> items(c.keys.size());
    for (size_t i = 0; i < items.size(); ++i) tvList_SetKey(&items[i], c.keys[i]);
    EXPECT_EQ(SortedOrder(items), c.order) << "first key " << (c.keys.empty() ? 0 : c.keys[0]);
  }
  // Raw float bits would not sort correctly as unsigned numbers: the sign bit puts negatives above
  // positives, and -3.5 above -1. The float key has to correct both, giving 2, 0.5, 0, -1, -1,
  // -3.5.
  const float floats[] = {-1.0f, 2.0f, 0.5f, -3.5f, 0.0f, -1.0f};
  std::vector<RadixItem> items(std::size(floats));
  for (size_t i = 0; i < items.size(); ++i) tvList_SetFloatKey(&items[i], floats[i]);
  EXPECT_EQ(SortedOrder(items), (std::vector<int>{1, 2, 4, 0, 5, 3}));
}

// The index reaches these fields only through the stride and byte offsets it is given. Two 4-byte
// integers put name at offset 8, which the literal 8 in the refusal checks below relies on, so
// keep this layout.
struct NamedRecord {
  int32_t link;
  int32_t size;
  const char* name;
};

TEST_F(UtilPool, NameIndexFindsIgnoringCase) {
  std::vector<NamedRecord> records = {
      {0, 0, "tex/Grass.png"}, {0, 0, "tex/sand.png"}, {0, 0, nullptr}, {0, 0, "TEX/GRASS.PNG"}, {0, 0, "a"}};
  // Four buckets serve five records, one of them without a name. Records 0 and 3 are equal apart
  // from case, so they share a bucket and a lookup returns 3, the later one. A null query must not
  // match the nameless record.
  NameIndex* index = tvHash_BuildIndex(4, records.data(), static_cast<int32_t>(records.size()), sizeof(NamedRecord),
                                       offsetof(NamedRecord, name), offsetof(NamedRecord, link));
  ASSERT_NE(index, nullptr);
  struct Case {
    const char* name;
    int32_t found;
  } cases[] = {
      {"tex/sand.png", 1}, {"TEX/SAND.png", 1}, {"tex/grass.png", 3},  // later records come first in a bucket
      {"A", 4},            {"tex/sand.pn", -1}, {"", -1},
      {nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(tvHash_FindInIndex(index, c.name), c.found) << (c.name ? c.name : "null");
  // Links that were overwritten since the build end the walk instead of running off.
  for (auto& r : records) r.link = 1000;
  // A link of 1000 lies far beyond the five records, so a walk that followed it unchecked would
  // read foreign memory.
  EXPECT_EQ(tvHash_FindInIndex(index, "no such name"), -1);
  tvHash_FreeIndex(index);
  tvHash_FreeIndex(nullptr);

  testkit::LogCapture log;
  // With 8-byte pointers the stride is 16: a name at offset 12 would end at byte 20, and a link at
  // 10 would overlap the name's bytes 8 to 15.
  const int32_t stride = sizeof(NamedRecord);
  EXPECT_EQ(tvHash_BuildIndex(3, records.data(), 5, stride, 8, 0), nullptr);       // not a power of two
  EXPECT_EQ(tvHash_BuildIndex(4, records.data(), 5, stride, stride - 4, 0), nullptr);  // name past the record
  EXPECT_EQ(tvHash_BuildIndex(4, records.data(), 5, stride, 8, 10), nullptr);      // link inside the name
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(Util, IntrusiveListKeepsBothListsWhole) {
  ListLink a{}, b{}, c{}, other{};
  ListLink items[3] = {};
  int owners[3];
  for (int i = 0; i < 3; ++i) tvList_AddHead(&a, &items[i], &owners[i]);
  // Walks forward from the head and checks each back link on the way. A broken one yields an empty
  // vector, which fails the comparison against the non-empty lists expected here.
  auto order = [](const ListLink& head) {
    std::vector<void*> v;
    for (ListLink* p = head.next; p; p = p->next) {
      if (p->prev->next != p) return std::vector<void*>{};  // a broken back link
      v.push_back(p->owner);
    }
    return v;
  };
  EXPECT_EQ(order(a), (std::vector<void*>{&owners[2], &owners[1], &owners[0]}));
  tvList_Remove(&items[1]);
  EXPECT_EQ(order(a), (std::vector<void*>{&owners[2], &owners[0]}));
  // A removed item keeps no pointer into the list it left.
  EXPECT_EQ(items[1].next, nullptr);
  EXPECT_EQ(items[1].prev, nullptr);

  testkit::LogCapture log;
  // Adding an item that is still linked logs the mistake and moves the item: list a is relinked
  // around it before it enters the other list, so neither chain is left pointing into the other.
  tvList_AddHead(&other, &items[0], &owners[0]);  // still in list a
  EXPECT_TRUE(log.Contains("already in a list"));
  EXPECT_EQ(order(a), (std::vector<void*>{&owners[2]}));
  EXPECT_EQ(order(other), (std::vector<void*>{&owners[0]}));
  tvList_AddHead(nullptr, &b, nullptr);
  tvList_AddHead(&c, nullptr, nullptr);
  EXPECT_EQ(log.Count("NULL parameter"), 2);
  // Only has to return; the log was counted before this call.
  tvList_Remove(nullptr);
}

TEST(Util, PathHelpers) {
  enum Op { FileName, DirectoryPart, KeepDirectory, StripFileName, Extension, StripExtension };
  // The helpers differ in what they take as a separator. FileName also splits at a colon, and
  // KeepDirectory knows only the forward slash, so "a\c.txt" stays whole. Extension and
  // StripExtension work from the first dot, not the last: "model.lod1.bsh" splits into "model" and
  // ".lod1.bsh". DirectoryPart leaves "/name" alone although it has a slash at the front.
  struct Case {
    Op op;
    const char* in;
    const char* out;
  } cases[] = {
      {FileName, "files/tex/a.png", "a.png"},   {FileName, "c:\\x\\b.tga", "b.tga"},
      {FileName, "disk:name", "name"},          {FileName, "name", "name"},
      {DirectoryPart, "a/b\\c.txt", "a/b\\"},   {DirectoryPart, "/name", "/name"},
      {DirectoryPart, "name", "name"},          {KeepDirectory, "a/b/c.txt", "a/b/"},
      {KeepDirectory, "a\\c.txt", "a\\c.txt"},  {KeepDirectory, "name", "name"},
      {StripFileName, "a/b\\c.txt", "a/b"},     {StripFileName, "name", ""},
      {Extension, "model.lod1.bsh", ".lod1.bsh"}, {Extension, "name", ""},
      {StripExtension, "model.lod1.bsh", "model"}, {StripExtension, ".hidden", ""},
      {StripExtension, "name", "name"},         {StripExtension, "", ""},
  };
  for (const auto& c : cases) {
    // Four of the helpers cut the text in place, so each case works on a writable copy; FileName
    // and Extension return their result instead.
    char buf[64];
    snprintf(buf, sizeof buf, "%s", c.in);
    std::string got;
    switch (c.op) {
      case FileName: got = tvPath_FileName(buf); break;
      case Extension: got = tvPath_Extension(buf); break;
      case DirectoryPart: tvPath_DirectoryPart(buf); got = buf; break;
      case KeepDirectory: tvPath_KeepDirectory(buf); got = buf; break;
      case StripFileName: tvPath_StripFileName(buf); got = buf; break;
      case StripExtension: tvPath_StripExtension(buf); got = buf; break;
    }
    EXPECT_EQ(got, c.out) << "op " << c.op << " of " << c.in;
  }
  struct Image {
    const char* name;
    bool image;
  } images[] = {{"a.PNG", true}, {"b.tga", true}, {"c.Jpg", true}, {"d.bmp", true},
                {"e.webp", false}, {"png", false}, {"", false}, {nullptr, false}};
  for (const auto& c : images) EXPECT_EQ(tvPath_IsImageFile(c.name), c.image) << (c.name ? c.name : "null");
}

TEST(Util, NumberReaders) {
  // Values below 1 give 1, and rounding up stops at 4096: 4097 comes back unchanged, so a caller
  // cannot assume a power of two above that.
  struct Pow2 {
    int32_t n, next;
  } pows[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1025, 2048}, {4096, 4096}, {4097, 4097}};
  for (const auto& c : pows) EXPECT_EQ(tvMath_NextPow2(c.n), c.next) << c.n;

  // Zero counts as one bit; otherwise the result is the position of the highest set bit, as 255
  // needs 8 and 256 needs 9.
  struct Bits {
    uint32_t n;
    int32_t bits;
  } bits[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {255, 8}, {256, 9}, {0xFFFFFFFFu, 32}};
  for (const auto& c : bits) EXPECT_EQ(tvMath_BitLength(c.n), c.bits) << c.n;

  // Digits fill the value from the top, so "ab" gives 0xAB000000 rather than 0xAB. A character
  // that is not a hex digit counts as 0 but keeps its place, and reading stops after eight.
  struct Hex {
    const char* text;
    uint32_t value;
  } hexes[] = {{"FF00aa11", 0xFF00AA11u}, {"ab", 0xAB000000u}, {"12345678tail", 0x12345678u},
               {"zz11", 0x00110000u},     {"", 0},               {nullptr, 0}};
  for (const auto& c : hexes) EXPECT_EQ(tvUtil_ParseHex8(c.text), c.value) << (c.text ? c.text : "null");

  // Reading ends at the first character that is not a digit, so a minus sign gives 0.
  struct Dec {
    const char* text;
    uint32_t value;
  } decs[] = {{"1234x", 1234}, {"-5", 0}, {"", 0}, {"007", 7}};
  for (const auto& c : decs) EXPECT_EQ(tvUtil_ParseDecimal(c.text), c.value) << c.text;
}

TEST(Util, ColoursAndHue) {
  EXPECT_EQ(tvColour_To565(0xFFFFFFFFu), 0xFFFF);
  EXPECT_EQ(tvColour_To565(0xFF0000FFu), 0x001F);  // byte 0 lands in the low bits
  EXPECT_EQ(tvColour_From565(0xFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(tvColour_From565(0x07E0), 0xFF00FF00u);
  EXPECT_EQ(tvColour_SwapRB(0x11223344u), 0x11443322u);
  // Hue is measured in whole turns and wraps: 2.75 and -0.25 both mean 0.75, which is 4.5 sixths,
  // halfway from blue to magenta. For -1e-9 the wrapped value rounds to exactly 1.0 in a float,
  // which must still come out as red.
  struct Hue {
    float hue, r, g, b;
  } hues[] = {{0.0f, 1, 0, 0},      {1.0f / 12, 1, 0.5f, 0}, {0.5f, 0, 1, 1},
              {2.75f, 0.5f, 0, 1},  {-0.25f, 0.5f, 0, 1},    {-1e-9f, 1, 0, 0}};
  for (const auto& c : hues) {
    float rgb[3];
    tvColour_FromHue(rgb, c.hue);
    EXPECT_NEAR(rgb[0], c.r, 1e-5f) << c.hue;
    EXPECT_NEAR(rgb[1], c.g, 1e-5f) << c.hue;
    EXPECT_NEAR(rgb[2], c.b, 1e-5f) << c.hue;
  }
}

TEST(Util, LineIntersect) {
  ClipPoint p = tvMath_LineIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0});
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 1);
  // These lines are parallel. The answer is then (0, 0), which a caller cannot tell from a real
  // crossing at the origin.
  p = tvMath_LineIntersect({0, 0}, {1, 1}, {0, 1}, {1, 2});
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST(Util, PolygonClipStaysInsideItsArray) {
  // Inside is to the left of a->b: with a->b along +x, that is y >= 0.
  const ClipPoint a{0, 0}, b{1, 0};
  // The clip rewrites the array in place. The first two corners lie outside, so the output starts
  // with the crossing at (1, 0) on the second edge, keeps both upper corners and ends with the
  // crossing at (-1, 0).
  ClipPoint square[5] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  EXPECT_EQ(tvMath_ClipPolygon(square, 4, a, b), 4);
  const ClipPoint half[4] = {{1, 0}, {1, 1}, {-1, 1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(square[i].x, half[i].x);
    EXPECT_FLOAT_EQ(square[i].y, half[i].y);
  }
  ClipPoint below[3] = {{0, -1}, {1, -2}, {-1, -2}};
  EXPECT_EQ(tvMath_ClipPolygon(below, 3, a, b), 0);

  // A zigzag crossing the line on every edge grows from 16 to 24 points.
  ClipPoint zigzag[24];
  // Even points lie at y = 1 and odd ones at y = -1. The 8 inside points stay and all 16 edges,
  // the closing one included, add a crossing: 8 + 16 = 24.
  for (int i = 0; i < 16; ++i) zigzag[i] = {static_cast<float>(i), i % 2 ? -1.0f : 1.0f};
  ClipPoint copy[16];
  std::copy(zigzag, zigzag + 16, copy);
  testkit::LogCapture log;
  // The span holds only 16 points, too few for the 24 of the result, so the call fails and must
  // leave the input untouched.
  EXPECT_EQ(tvMath_ClipPolygon(std::span<ClipPoint>(copy, 16), 16, a, b), -1);
  EXPECT_TRUE(std::equal(copy, copy + 16, zigzag, [](ClipPoint p, ClipPoint q) { return p.x == q.x && p.y == q.y; }));
  EXPECT_EQ(tvMath_ClipPolygon(zigzag, 16, a, b), 24);
  for (const ClipPoint& p : zigzag) EXPECT_GE(p.y, 0.0f);
  ClipPoint many[20] = {};
  EXPECT_EQ(tvMath_ClipPolygon(many, 17, a, b), -1);  // more than 16 points in
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(Util, TextHelpers) {
  const char* text = "Hello World";
  EXPECT_EQ(tvStr_FindNoCase(text, "WORLD"), text + 6);
  EXPECT_EQ(tvStr_FindNoCase(text, "worlds"), nullptr);
  // Unlike strstr, an empty search text finds nothing.
  EXPECT_EQ(tvStr_FindNoCase(text, ""), nullptr);
  EXPECT_EQ(tvStr_FindNoCase(nullptr, "a"), nullptr);

  // At most two integer conversions are accepted, and both receive the same value. The capacity
  // covers the whole buffer, with the text already there and the final NUL: 6 leaves "w=7 a". Such
  // a cut still counts as appended and logs nothing, while a refused format leaves the buffer as
  // it was.
  struct Case {
    const char* format;
    size_t capacity;
    bool appended;
    const char* result;
  } cases[] = {
      {"%dx%d", 32, true, "w=7x7"},
      {"%03d%%", 32, true, "w=007%"},
      {"%s", 32, false, "w="},         // a text conversion would read the value as a pointer
      {"%d%d%d", 32, false, "w="},     // three conversions, two values
      {"%n", 32, false, "w="},
      {"%d and %d", 6, false, "w=7 a"},  // cut to the capacity
  };
  testkit::LogCapture log;
  for (const auto& c : cases) {
    char buf[32] = "w=";
    EXPECT_EQ(tvStr_AppendFormat(buf, c.capacity, c.format, 7), c.appended) << c.format;
    EXPECT_STREQ(buf, c.result) << c.format;
  }
  EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(UtilPool, ChatListGrowsAndKeepsMessages) {
  for (int i = 0; i < 25; ++i) {
    std::string text = "message " + std::to_string(i);
    ASSERT_TRUE(tvChat_AppendMessage("sender", text.c_str()));
  }
  EXPECT_EQ(tvChatMessages.count, 25);
  EXPECT_EQ(tvChatMessages.capacity, 30);
  // Read back only after all the appends, so records moved by a growth are checked too.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(std::string(tvChatMessages.records[i].text), "message " + std::to_string(i));

  // Long fields are cut to 63 and 2,047 bytes, never inside a UTF-8 character.
  std::string sender = std::string(62, 's') + "\xC3\xA9";
  std::string text(3000, 't');
  ASSERT_TRUE(tvChat_AppendMessage(sender.c_str(), text.c_str()));
  // The sender is 62 + 2 = 64 bytes. A plain cut at 63 would keep the first half of the last
  // character, so the whole character is dropped.
  EXPECT_EQ(std::string(tvChatMessages.records[25].sender), std::string(62, 's'));
  EXPECT_EQ(strlen(tvChatMessages.records[25].text), 2047u);
  tvChat_Clear();
  EXPECT_EQ(tvChatMessages.count, 0);
}

TEST_F(UtilPool, ChatListThatCannotGrowLosesNothing) {
  // A list whose next growth would pass 4 GiB: the grown block cannot be allocated.
  ChatMessage held[1] = {};
  snprintf(held[0].text, sizeof held[0].text, "kept");
  // Count equals capacity, so the next append must grow at once. At over 2 KiB each, 2,100,000
  // records already pass 4 GiB. Only one record really exists, so nothing may be copied before the
  // allocation has succeeded.
  tvChatMessages = {held, 2100000, 2100000};
  testkit::LogCapture log;
  EXPECT_FALSE(tvChat_AppendMessage("x", "y"));
  EXPECT_EQ(tvChatMessages.records, held);
  EXPECT_EQ(tvChatMessages.count, 2100000);
  EXPECT_STREQ(held[0].text, "kept");
  EXPECT_TRUE(log.Contains("cannot grow"));
  // Reset by plain assignment: the records pointer refers to a local array that ends with this
  // test.
  tvChatMessages = {nullptr, 0, 0};
}

TEST(Util, CheckVersionLogsOnlyMismatches) {
  testkit::LogCapture log;
  tvUtil_CheckVersion("font", 3, 3);
  tvUtil_CheckVersion("font %s", 2, 3);  // the name is an argument, not a format
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "font %s version (2) does not match required (3)");
}

}  // namespace
