/*
 * Loads JSON and XML texts into numbered document slots and checks the trees, offsets, values,
 * errors and memory that result. The fixture forces one scan kernel per run, and the expected
 * values never depend on which, so a kernel that differs fails by itself. Small cases turn a
 * slot's tree into text with Walk and compare it with a written one; large and random cases go
 * through DigestLoad into an Fnv hash compared with a recorded number. The slots, the last error
 * code, the forced kernel and the raw-name flag are shared by the whole process, so cases reset
 * what they change.
 */
#include "engine/doc.h"

#include "datawriter/datawriter.h"

#include "engine/mem.h"
#include "engine/str.h"
#include "engine/strarena.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every case runs with each scan kernel forced: they must build the same trees.
class Doc : public ::testing::TestWithParam<DocScan> {
 protected:
  // A skip returns from here before the kernel is forced, but gtest still calls TearDown, which
  // therefore has to work without the rest of the set-up. The last error is cleared because it
  // stays set until cleared, and several cases end by expecting 0.
  void SetUp() override {
    if (!tvDoc_HasScan(GetParam())) GTEST_SKIP() << "this machine lacks the kernel";
    ASSERT_TRUE(tvDoc_ForceScan(GetParam()));
    EXPECT_EQ(tvDoc_ActiveScan(), GetParam());
    testkit::InitEngineServices();
    tvStr_CreateHeap();
    tvStrArena_InitEngine();
    tvDoc_ClearLastError();
  }
  // Closes slots by number, loaded or not, since closing an empty one is harmless. Going back to
  // Best keeps the forced kernel from leaking into tests that run later in the same process.
  void TearDown() override {
    for (int d = 0; d < kDocSlots; ++d) tvDoc_Close(d);
    tvDoc_ForceScan(DocScan::Best);
  }
};

// The tree as text: each node is its name, "=" and its content when it has content, and
// its children in brackets; the top node shows only its children.
std::string Walk(int d, int node) {
  // Recursion over first child and next sibling, both of which give -1 at the end. Array elements
  // are nodes without a name, so [{"id":1},{"id":2}] under "list" prints as list[[id=1],[id=2]]
  // and [1,"two"] under "a" as a[=1,=two].
  std::string out;
  for (int c = tvDoc_GetFirstChild(d, node); c >= 0; c = tvDoc_GetNextSibling(d, c)) {
    if (!out.empty()) out += ",";
    char buf[256];
    // The getter returns false when it has to cut, so this also fails on a name longer than the
    // 255 bytes that fit beside the terminator.
    EXPECT_TRUE(tvDoc_GetName(d, c, buf));
    out += buf;
    // Asks the node rather than the text, because an empty value and a missing one copy out the
    // same: {"e":"","k":} must print as e=,k.
    if (tvDoc_Node(d, c)->hasContent) {
      EXPECT_TRUE(tvDoc_GetContent(d, c, buf));
      out += "=";
      out += buf;
    }
    // Brackets appear for nodes with children, so an empty object, an empty array and a member
    // without a value all print as the bare name.
    if (tvDoc_GetFirstChild(d, c) >= 0) out += "[" + Walk(d, c) + "]";
    // Checks the upward link on the way, so each tree comparison also covers the parent of every
    // node it visits.
    EXPECT_EQ(tvDoc_GetParent(d, c), node);
  }
  return out;
}

// depth opens around core, between head and tail.
std::string Nested(const char* open, const char* close, int depth, const char* head = "", const char* tail = "",
                   const char* core = "1") {
  // For example, Nested("[", "]", 2, "{\"a\":", "}") gives {"a":[[1]]}.
  std::string s = head;
  for (int i = 0; i < depth; ++i) s += open;
  s += core;
  for (int i = 0; i < depth; ++i) s += close;
  return s + tail;
}

// Values stay as they were written: quotes go, but escapes such as \" are kept raw. Blanks between
// tokens vanish while those inside strings survive, and unquoted names and values are accepted.
TEST_P(Doc, JsonTrees) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {R"({"list":[{"id":1},{"id":2}],"n":"7"})", "list[[id=1],[id=2]],n=7"},
      {" \t\r\n {\"a\" : 1 ,\n \"b\" : \"x y\" }", "a=1,b=x y"},
      {R"({})", ""},
      {R"({"a":{},"b":[],"c":[ ],"d":{ }})", "a,b,c,d"},
      {R"({"a":[1,"two",true,null]})", "a[=1,=two,=true,=null]"},
      {R"({"m":[[1,2],[3]],"o":{"p":{"q":0}}})", "m[[=1,=2],[=3]],o[p[q=0]]"},
      {R"({"e":"","k":})", "e=,k"},
      {R"({"u":"http://x:80/","s":"a,b}c]"})", "u=http://x:80/,s=a,b}c]"},
      // A string may end in an escaped backslash; its quote still closes it.
      {R"({"p":"C:\\","n":1})", R"(p=C:\\,n=1)"},
      {R"({"q":"say \"hi\", ok","n":2})", R"(q=say \"hi\", ok,n=2)"},
      {"{\"\xC3\xA9\":\"\xC3\xBC\"}", "\xC3\xA9=\xC3\xBC"},
      {R"({a:1,"b":x})", "a=1,b=x"},
      // Text after the outermost object is not structure.
      {R"({"a":1} trailing)", "a=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Slot 3 is loaded again without a close, so each case also replaces the tree of the one
    // before.
    ASSERT_EQ(tvDoc_LoadText(3, c.text), 1);
    EXPECT_EQ(Walk(3, 0), c.tree);
    // Running off the end of a child list is a normal answer, so a full walk must leave no error
    // behind.
    EXPECT_EQ(tvDoc_LastError(), 0);
  }
}

// Attributes become children just as nested elements do, and a declaration leaves no node. Content
// is the text before the first child element, so "more" in <a>text<b/>more</a> is dropped. An
// element with a closing tag has content even when it is empty (b=), a self-closed one has none
// (c). Text without a tag, or no text, loads as a tree with the top node alone.
TEST_P(Doc, XmlTrees) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {R"(<a x="1" y="2"/>)", "a[x=1,y=2]"},
      {"<a>text<b/>more</a>", "a=text[b]"},
      {R"(<?xml version="1.0"?><r><i n="1">v</i></r>)", "r=[i=v[n=1]]"},
      {"<a\n  x='1'\n\ty=\"2\">t</a>", "a=t[x=1,y=2]"},
      {R"(<a b c="1" d=2/>)", "a[b,c=1,d=2]"},
      {"<a><b></b><c/></a>", "a=[b=,c]"},
      // The content starts past the tag's own '>', not one inside an attribute value.
      {R"(<a t="x&gt;y">v</a>)", "a=v[t=x>y]"},
      {"hello", ""},
      {"", ""},
      {"  <m k=\"\"></m>", "m=[k=]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(tvDoc_LoadText(3, c.text), 1);
    EXPECT_EQ(Walk(3, 0), c.tree);
  }
  // The last case makes just three nodes (the top, m and k), so reaching 4 shows that the count is
  // a maximum kept over earlier loads and not that of the latest one.
  EXPECT_GE(tvDoc_LargestXmlNodeCount(), 4);
}

// The depth cases sit one past the limit. In JSON the outer '{' is a level itself, so kDocMaxDepth
// brackets inside it make 257; in XML it takes kDocMaxDepth + 1 elements to get there.
TEST_P(Doc, BadTextsFailWithOneLineAndLeaveTheSlotEmpty) {
  struct Case {
    std::string text;
    const char* line;
  } cases[] = {
      {R"({"a":1},{"b":2})", "Illegal JSON: ',' outside"},
      {R"({"a":1}})", "Illegal JSON: '}' without"},
      {R"({"a":[1,2)", "Illegal JSON: text ends inside 2 open"},
      {R"({"a":"xyz)", "Illegal JSON: text ends inside a string"},
      {R"({"a":"xyz\")", "Illegal JSON: text ends inside a string"},
      {Nested("[", "]", kDocMaxDepth, "{\"a\":", "}"), "Illegal JSON: nested deeper than 256"},
      {R"(<a x="1)", "Reached end of XML error"},
      {"<a", "Reached end of XML error"},
      {"<a x", "Reached end of XML error"},
      {"<a></a", "Reached end of XML error"},
      {"<?xml version", "Reached end of XML error"},
      {"<a><b>", "XML ends inside 2 open elements"},
      {"<a/></b>", "XML closing tag without an open element"},
      {Nested("<e>", "</e>", kDocMaxDepth + 1), "XML nested deeper than 256"},
      {"<" + std::string(70000, 'n') + "/>", "Document name of 70000 bytes is too long"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters so that the 70000-byte name does not flood the output of a failure.
    SCOPED_TRACE(c.text.substr(0, 40));
    // The slot starts out with a good document, so the checks after the failure show that the old
    // tree and text are gone and not merely that nothing new arrived.
    ASSERT_EQ(tvDoc_LoadText(2, R"({"old":1})"), 1);
    // Created after the good load, so the line count below belongs to the failing load alone.
    testkit::LogCapture log;
    EXPECT_EQ(tvDoc_LoadText(2, c.text.c_str()), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_EQ(tvDoc_NodeCount(2), 0);
    EXPECT_EQ(tvDoc_GetText(2), nullptr);
    EXPECT_EQ(tvDoc_GetFirstChild(2, 0), -1);
    // The code comes from the lookup just above: an emptied slot answers a node query with
    // kDocErrBadSlot, the same as a slot number out of range.
    EXPECT_EQ(tvDoc_LastError(), kDocErrBadSlot);
    // Without this the code would still be set when the next case starts.
    tvDoc_ClearLastError();
  }
}

TEST_P(Doc, NestingUpToTheLimitParses) {
  // The outermost '{' is the first level.
  std::string json = Nested("[", "]", kDocMaxDepth - 1, "{\"a\":", "}");
  ASSERT_EQ(tvDoc_LoadText(0, json.c_str()), 1);
  // The top node is the outer object and "a" is the outermost of the 255 arrays; 254 nameless
  // arrays and the number 1 follow, so 1 + 1 + 254 + 1 = 257 nodes.
  EXPECT_EQ(tvDoc_NodeCount(0), 1 + kDocMaxDepth);
  std::string xml = Nested("<e>", "</e>", kDocMaxDepth);
  ASSERT_EQ(tvDoc_LoadText(1, xml.c_str()), 1);
  // Here the 1 is the content of the innermost element and not a node, so the count is the top
  // node and 256 elements.
  EXPECT_EQ(tvDoc_NodeCount(1), 1 + kDocMaxDepth);
}

TEST_P(Doc, NodeLimitIsTheLastNodeOfTheLastPage) {
  // Top node + "a" + the elements.
  auto array = [](int elements) {
    std::string s = "{\"a\":[";
    // Each element takes two characters, a comma and a digit; the 16 covers the text around them.
    s.reserve(2 * elements + 16);
    for (int i = 0; i < elements; ++i) s += i ? ",1" : "1";
    return s + "]}";
  };
  // Two nodes go to the top and "a", so this many elements fill the store to exactly kDocMaxNodes.
  std::string full = array(kDocMaxNodes - 2);
  ASSERT_EQ(tvDoc_LoadText(4, full.c_str()), 1);
  EXPECT_EQ(tvDoc_NodeCount(4), kDocMaxNodes);
  // Node numbers start at 0 and follow the text, so the last number must be the last element, and
  // reading its value shows that the final place in the store is usable.
  EXPECT_EQ(tvDoc_GetInt(4, kDocMaxNodes - 1), 1);

  std::string over = array(kDocMaxNodes - 1);
  testkit::LogCapture log;
  // One element more is refused as a whole. The full document that slot 4 held goes too, which is
  // why the node count below is 0 and not the old one.
  EXPECT_EQ(tvDoc_LoadText(4, over.c_str()), 0);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Document has more than 1048576 nodes"));
  EXPECT_EQ(tvDoc_NodeCount(4), 0);
}

// Offsets count from the start of the stored text, after blanks between tokens have been removed,
// so they do not fit the text the caller passed in.
TEST_P(Doc, OffsetsPointIntoTheCompactedText) {
  ASSERT_EQ(tvDoc_LoadText(0, "{ \"list\" : [ {\"id\": 1} ], \"n\" : \"a b\" }"), 1);
  const char* text = tvDoc_GetText(0);
  EXPECT_STREQ(text, R"({"list":[{"id":1}],"n":"a b"})");
  int list = tvDoc_FindChild(0, 0, "list");
  int item = tvDoc_GetFirstChild(0, list);
  int id = tvDoc_FindChild(0, item, "id");
  int n = tvDoc_FindChild(0, 0, "n");
  struct Case {
    int node;
    int nameAt;        // -1: nameless
    // For JSON the end offset is the last character of the value itself: the closing bracket at 17
    // for list, the digit at 15 for id and the closing quote at 27 for n.
    char endChar;      // the text at the end offset
  } cases[] = {{list, 2, ']'}, {item, -1, '}'}, {id, 11, '1'}, {n, 20, '"'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    // The -1 marks a case to skip and is not an expected offset; a nameless node is recognised by
    // its name length of 0, checked after the loop.
    if (c.nameAt >= 0) {
      EXPECT_EQ(tvDoc_GetNameOffset(0, c.node), c.nameAt);
    }
    EXPECT_EQ(text[tvDoc_GetEndOffset(0, c.node)], c.endChar);
  }
  EXPECT_EQ(tvDoc_Node(0, item)->nameLength, 0);

  // XML ends differ by form: a self-closed element ends at its '/', while one with a closing tag
  // ends one past that tag's '>', which for b is 24, the length of the text.
  ASSERT_EQ(tvDoc_LoadText(1, R"(<a x="1" y="2"/><b>t</b>)"), 1);
  int a = tvDoc_FindChild(1, 0, "a"), b = tvDoc_FindChild(1, 0, "b");
  EXPECT_EQ(tvDoc_GetEndOffset(1, a), 14);  // the '/' of "/>"
  EXPECT_EQ(tvDoc_GetEndOffset(1, b), 24);  // past the closing tag
  EXPECT_EQ(tvDoc_GetNameOffset(1, b), 17);
}

// Slot 5 holds three nodes (the top, n and s), so node 3, the count itself, is already out of
// range. The value for a bad argument depends on the getter: a name offset is -1 for a bad slot
// but 0 for a bad node, and a child's number is -1 on misuse but 0 when the child is merely
// absent.
TEST_P(Doc, ErrorCodesAndNeutralValues) {
  ASSERT_EQ(tvDoc_LoadText(5, R"({"n":"7","s":"abc"})"), 1);
  int n = tvDoc_FindChild(5, 0, "n");
  // Starts out non-empty so that the check for "" near the end proves the failing text getters
  // wrote a terminator.
  char buf[16] = "x";
  DynString str{};
  struct Case {
    const char* what;
    int32_t result, expected, code;
  } cases[] = {
      {"first child, slot 10", tvDoc_GetFirstChild(10, 0), -1, kDocErrBadSlot},
      {"first child, slot -1", tvDoc_GetFirstChild(-1, 0), -1, kDocErrBadSlot},
      {"first child, empty slot", tvDoc_GetFirstChild(6, 0), -1, kDocErrBadSlot},
      {"first child, node -1", tvDoc_GetFirstChild(5, -1), -1, kDocErrBadNode},
      {"next sibling, node = count", tvDoc_GetNextSibling(5, tvDoc_NodeCount(5)), -1, kDocErrBadNode},
      {"parent, node of another size", tvDoc_GetParent(5, 1000000), -1, kDocErrBadNode},
      {"name offset, bad slot", tvDoc_GetNameOffset(10, 0), -1, kDocErrBadSlot},
      {"name offset, bad node", tvDoc_GetNameOffset(5, 99), 0, kDocErrBadNode},
      {"end offset, bad slot", tvDoc_GetEndOffset(7, 0), -1, kDocErrBadSlot},
      {"end offset, bad node", tvDoc_GetEndOffset(5, -5), 0, kDocErrBadNode},
      {"find child, bad node", tvDoc_FindChild(5, 99, "n"), -1, kDocErrBadNode},
      {"find child, absent", tvDoc_FindChild(5, 0, "nn"), -1, 0},
      {"find child, null name", tvDoc_FindChild(5, 0, nullptr), -1, 0},
      {"int, bad slot", tvDoc_GetInt(10, n), -1, kDocErrBadSlot},
      {"child int, bad node", tvDoc_GetChildInt(5, 99, "n"), -1, kDocErrBadNode},
      {"child int, absent", tvDoc_GetChildInt(5, 0, "zz"), 0, 0},
      {"child int64, bad slot", static_cast<int32_t>(tvDoc_GetChildInt64(11, 0, "n")), -1, kDocErrBadSlot},
      {"child number, bad slot", static_cast<int32_t>(tvDoc_GetChildNumber(11, 0, "n")), -1, kDocErrBadSlot},
      {"child hex, bad node", static_cast<int32_t>(tvDoc_GetChildHex(5, 99, "n")), -1, kDocErrBadNode},
      {"child text, empty slot", tvDoc_GetChildText(6, 0, "n", buf), 0, kDocErrNoDocument},
      {"child text, slot 10", tvDoc_GetChildText(10, 0, "n", buf), 0, kDocErrNoDocument},
      {"child text, bad node", tvDoc_GetChildText(5, 99, "n", buf), 0, kDocErrBadNode},
      {"name, bad node", tvDoc_GetName(5, 99, buf), 0, kDocErrBadNode},
      {"content, bad slot", tvDoc_GetContent(12, 0, buf), 0, kDocErrBadSlot},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
  // Clears first, so a call that reports nothing reads as 0. That is how an absent child, an
  // ordinary answer, is told apart from a bad argument.
  auto code = [](auto&& call) {
    tvDoc_ClearLastError();
    call();
    return tvDoc_LastError();
  };
  EXPECT_EQ(code([] { tvDoc_GetFirstChild(10, 0); }), kDocErrBadSlot);
  EXPECT_EQ(code([] { tvDoc_GetFirstChild(6, 0); }), kDocErrBadSlot);
  EXPECT_EQ(code([] { tvDoc_GetFirstChild(5, -1); }), kDocErrBadNode);
  EXPECT_EQ(code([] { tvDoc_GetNameOffset(10, 0); }), kDocErrBadSlot);
  EXPECT_EQ(code([] { tvDoc_GetNameOffset(5, 99); }), kDocErrBadNode);
  EXPECT_EQ(code([] { tvDoc_FindChild(5, 0, "nn"); }), 0);
  EXPECT_EQ(code([] { tvDoc_GetFloat(5, 99); }), kDocErrBadNode);
  // The text getters answer an empty slot and a slot out of range alike with kDocErrNoDocument,
  // where the node queries above give kDocErrBadSlot.
  EXPECT_EQ(code([&] { tvDoc_GetChildText(6, 0, "n", buf); }), kDocErrNoDocument);
  EXPECT_EQ(code([&] { tvDoc_GetChildText(10, 0, "n", buf); }), kDocErrNoDocument);
  EXPECT_EQ(code([&] { tvDoc_GetChildText(5, 99, "n", buf); }), kDocErrBadNode);
  EXPECT_EQ(code([&] { tvDoc_GetChildString(6, 0, "n", &str); }), kDocErrNoDocument);
  EXPECT_EQ(code([&] { tvDoc_GetChildString(5, -1, "n", &str); }), kDocErrBadNode);
  // A second argument of 8 or -1 is refused with kDocErrBadNode, while a bad node or a bad slot
  // gives kDocErrArenaNode. Callers that tell the codes apart depend on this split.
  EXPECT_EQ(code([] { tvDoc_GetChildToArena(5, 8, 0, "n"); }), kDocErrBadNode);
  EXPECT_EQ(code([] { tvDoc_GetChildToArena(5, -1, 0, "n"); }), kDocErrBadNode);
  EXPECT_EQ(code([] { tvDoc_GetChildToArena(5, 0, 99, "n"); }), kDocErrArenaNode);
  EXPECT_EQ(code([] { tvDoc_GetChildToArena(12, 0, 0, "n"); }), kDocErrArenaNode);
  EXPECT_EQ(code([] { tvDoc_GetText(10); }), kDocErrBadSlot);
  // Asking an empty slot for its text is allowed: it returns null without setting an error, unlike
  // slot 10 above.
  EXPECT_EQ(code([] { tvDoc_GetText(6); }), 0);
  EXPECT_EQ(code([] { tvDoc_LoadFile(3, nullptr); }), kDocErrNullName);
  EXPECT_EQ(code([] { tvDoc_LoadText(10, "{}"); }), kDocErrBadSlot);
  EXPECT_EQ(tvDoc_GetText(6), nullptr);
  EXPECT_STREQ(buf, "");  // a failed copy leaves the empty text
  EXPECT_EQ(str.text, 0u);  // a failed string getter leaves the string alone
  EXPECT_EQ(tvDoc_GetFloat(10, 0), -1.0f);
  EXPECT_EQ(tvDoc_GetChildFloat(5, 99, "n"), -1.0f);
  EXPECT_EQ(tvDoc_GetChildToArena(5, 0, 99, "n"), nullptr);
}

TEST_P(Doc, NumberGetters) {
  // 598 blanks and a 7 make 599 characters, which puts the digit well past the 511 that the number
  // getters look at.
  std::string longValue = "\"" + std::string(598, ' ') + "7\"";
  std::string json = R"({"i":"7","f":1.5,"neg":-12,"big":"99999999999","small":-99999999999,)"
                     R"("l":12345678901,"h":"ab","h8":"DEADBEEF","num":"42x","s":"-5","none":,"w":)" +
                     longValue + "}";
  ASSERT_EQ(tvDoc_LoadText(0, json.c_str()), 1);
  struct Case {
    const char* key;
    // Values beyond 32 bits stop at the nearest limit instead of wrapping: 99999999999 reads as
    // INT32_MAX and -99999999999 as INT32_MIN, while the 64-bit column keeps both whole.
    int32_t i;
    float f;
    int64_t l;
    // number keeps the low 32 bits, so 99999999999 becomes 1215752191, and a negative text gives
    // 0. hex packs the first eight characters from the top digit down and takes a character that
    // is not a hex digit as 0: "ab" gives 0xAB000000 and -12 gives 0x01200000.
    uint32_t number, hex;
  } cases[] = {
      {"i", 7, 7.0f, 7, 7, 0x70000000},
      {"f", 1, 1.5f, 1, 1, 0x10500000},  // the '.' reads as a zero digit
      {"neg", -12, -12.0f, -12, 0, 0x01200000},
      {"big", INT32_MAX, 99999999999.0f, 99999999999LL, 99999999999ULL & 0xFFFFFFFF, 0x99999999},
      {"small", INT32_MIN, -99999999999.0f, -99999999999LL, 0, 0x09999999},
      {"l", INT32_MAX, 12345678901.0f, 12345678901LL, 12345678901ULL & 0xFFFFFFFF, 0x12345678},
      {"h", 0, 0.0f, 0, 0, 0xAB000000},
      {"h8", 0, 0.0f, 0, 0, 0xDEADBEEF},
      {"num", 42, 42.0f, 42, 42, 0x42000000},
      {"s", -5, -5.0f, -5, 0, 0x05000000},
      {"none", 0, 0.0f, 0, 0, 0},
      {"absent", 0, 0.0f, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(tvDoc_GetChildInt(0, 0, c.key), c.i);
    EXPECT_FLOAT_EQ(tvDoc_GetChildFloat(0, 0, c.key), c.f);
    EXPECT_EQ(tvDoc_GetChildInt64(0, 0, c.key), c.l);
    EXPECT_EQ(tvDoc_GetChildNumber(0, 0, c.key), c.number);
    EXPECT_EQ(tvDoc_GetChildHex(0, 0, c.key), c.hex);
  }
  // Only the first 511 characters are read: here all of them blanks.
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "w"), 0);
  // Room for the 599 characters and the terminator. The text getter does not share the
  // 511-character limit, so the 7 must arrive at index 598.
  char tail[600];
  EXPECT_TRUE(tvDoc_GetChildText(0, 0, "w", tail));
  EXPECT_EQ(tail[599 - 1], '7');
  int i = tvDoc_FindChild(0, 0, "i");
  EXPECT_EQ(tvDoc_GetInt(0, i), 7);
  EXPECT_EQ(tvDoc_GetFloat(0, tvDoc_FindChild(0, 0, "none")), 0.0f);
  EXPECT_EQ(tvDoc_GetInt(0, 0), 0);  // the top node has no content
  // Absent members, empty ones and text that is no number were all read above, and none of that
  // counts as an error.
  EXPECT_EQ(tvDoc_LastError(), 0);
}

// Plain decimals are converted without the C library; every text must still read as
// strtod and strtoll (clamped) read its first 511 characters.
TEST_P(Doc, NumbersReadAsTheCLibraryReadsThem) {
  // The 600 zeros followed by a 5 test the 511-character limit: the 5 lies beyond it, so the text
  // must read as 0.
  std::vector<std::string> texts = {
      "0", "-0", "+5", "5.", ".5", "-.25", "0.1", "0.3", "3.4028235e38", "1e-45", "123456789012345",
      "1234567890123456", "99999999999999999999", "0.000000000000000000000001", "1.5x", " 2.5", "inf", "nan",
      "0x1p3", "-", ".", "", "2147483647", "2147483648", "-2147483648", "-2147483649", "+-3", "16777217",
      "0.30000000000000004", "7.0000001", "-0.0000001", std::string(600, '0') + "5", "999999999", "1000000000",
      "12345678a", "0012", "-7", " 7", "12 ", "1.2.3", "00000000000000000001.5"};
  // A fixed seed: the standard defines the generator's sequence, so a failing text comes back on
  // the next run.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    unsigned a = rng() % 100000000, b = rng() % 1000000;
    // Zero places leaves out the dot as well. Otherwise at most this many digits are taken, fewer
    // when b is short: b = 42 with 3 places gives ".42".
    int places = static_cast<int>(rng() % 7);
    std::string frac = std::to_string(b);
    texts.push_back((rng() % 2 ? "-" : "") + std::to_string(a) + (places ? "." + frac.substr(0, places) : ""));
  }
  std::string json = "{";
  for (size_t i = 0; i < texts.size(); ++i) json += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"" + texts[i] + "\"";
  json += "}";
  ASSERT_EQ(tvDoc_LoadText(0, json.c_str()), 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string key = std::to_string(i);
    const std::string head = texts[i].substr(0, 511);
    // The reference is rounded twice, to double and then to float. Calling strtof instead could
    // differ in the last bit, so the comparison has to keep this route.
    const float want = static_cast<float>(std::strtod(head.c_str(), nullptr));
    const float got = tvDoc_GetChildFloat(0, 0, key.c_str());
    // Compares bits so that -0 and 0 count as different. NaN gets its own test because two NaNs
    // may differ in their bits and never compare equal.
    EXPECT_TRUE(std::memcmp(&want, &got, 4) == 0 || (want != want && got != got)) << texts[i];
    // strtoll stops at the 64-bit limits by itself, so 99999999999999999999 comes back as a huge
    // positive number and the clamp below turns it into INT32_MAX.
    const long long whole = std::strtoll(head.c_str(), nullptr, 10);
    const int32_t clamped = whole > INT32_MAX ? INT32_MAX : whole < INT32_MIN ? INT32_MIN : static_cast<int32_t>(whole);
    EXPECT_EQ(tvDoc_GetChildInt(0, 0, key.c_str()), clamped) << texts[i];
    // The span readers of the table loader take the same values.
    const auto length = static_cast<int32_t>(texts[i].size());
    // Gets the full length and not the cut one, so the span readers must apply the 511-character
    // limit themselves: the 601-character text still has to read as 0.
    const float spanFloat = tvDoc_TextToFloat(texts[i].data(), length);
    EXPECT_TRUE(std::memcmp(&want, &spanFloat, 4) == 0 || (want != want && spanFloat != spanFloat)) << texts[i];
    EXPECT_EQ(tvDoc_TextToInt(texts[i].data(), length), clamped) << texts[i];
  }
}

// The word-wide readers read past the span up to the limit: whatever follows it (digits,
// a dot, the limit itself) must leave the reading as the span readers give it.
TEST_P(Doc, WordReadersTakeOnlyTheSpan) {
  // None of these texts reads as NaN, so the loop can compare floats by their bits alone.
  std::vector<std::string> texts = {"0", "-0", "+5", "5.", ".5", "-.25", "7", "12", "1234", "12345678", "123456789",
                                    "99999999", "1234.5625", "12345678.5", "1.12345678", "0.30000000000000004", "1.5x",
                                    " 2.5", "-", ".", "1.2.3", "0012", "-7", "12 ", "2147483648", "1e5", "FF00AA11"};
  std::mt19937 rng(11);
  for (int i = 0; i < 500; ++i)
    texts.push_back(std::to_string(rng() % 100000) + (rng() % 2 ? "." + std::to_string(rng() % 1000000) : ""));
  for (const std::string& t : texts)
    for (const char* after : {"", "\"}", "9999999999999999", ".75e3 and more bytes"}) {
      // The tail puts misleading bytes right behind the span: "12" followed by a row of nines must
      // still read as 12. The empty tail makes the limit equal to the end of the span, where there
      // may be no whole word left to read.
      const std::string buffer = t + after;
      const char* limit = buffer.data() + buffer.size();
      const auto n = static_cast<int32_t>(t.size());
      const float want = tvDoc_TextToFloat(buffer.data(), n), got = tvDoc_TextToFloatWithin(buffer.data(), n, limit);
      EXPECT_TRUE(std::memcmp(&want, &got, 4) == 0) << t << " + " << after;
      EXPECT_EQ(tvDoc_TextToIntWithin(buffer.data(), n, limit), tvDoc_TextToInt(buffer.data(), n)) << t << " + " << after;
    }
}

// A capacity counts the terminator. "Café Golf" is 10 bytes long, so 11 holds it whole and 10
// loses the f. At 5 there is room for four bytes, but the fourth is the first half of the é, so
// the copy falls back to "Caf".
TEST_P(Doc, TextGettersTakeTheirCapacity) {
  ASSERT_EQ(tvDoc_LoadText(0, "{\"name\":\"Caf\xC3\xA9 Golf\",\"e\":\"\",\"k\":}"), 1);
  int name = tvDoc_FindChild(0, 0, "NAME");  // names match ignoring case
  ASSERT_GE(name, 0);
  struct Case {
    size_t capacity;
    const char* expected;
    bool whole;
  } cases[] = {
      {32, "Caf\xC3\xA9 Golf", true},
      {11, "Caf\xC3\xA9 Golf", true},
      {10, "Caf\xC3\xA9 Gol", false},
      {6, "Caf\xC3\xA9", false},
      {5, "Caf", false},  // the cut never splits the two bytes of U+00E9
      {4, "Caf", false},
      {1, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    char buf[64];
    // Fills the buffer so that a missing terminator shows, and so that the byte just past the
    // capacity can be checked for a stray write. The largest capacity, 32, stays inside the 64
    // bytes.
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(tvDoc_GetChildText(0, 0, "name", std::span<char>(buf, c.capacity)), c.whole);
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(buf[c.capacity], 'Z');  // nothing past the capacity
    memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(tvDoc_GetContent(0, name, std::span<char>(buf, c.capacity)), c.whole);
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(buf[c.capacity], 'Z');
  }
  char small[3];
  EXPECT_FALSE(tvDoc_GetName(0, name, small));
  EXPECT_STREQ(small, "na");
  // An empty span has no room even for the terminator, so the answer is false.
  EXPECT_FALSE(tvDoc_GetChildText(0, 0, "name", std::span<char>()));

  // A member that is there reads true even when its text is empty; an absent one reads
  // false, so that a reply without the member is not taken for one that sent "".
  const struct {
    const char* key;
    bool present;
  } members[] = {{"absent", false}, {"e", true}, {"k", true}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.key);
    char buf[8] = "x";
    EXPECT_EQ(tvDoc_GetChildText(0, 0, m.key, buf), m.present);
    EXPECT_STREQ(buf, "");
  }

  DynString s{};
  tvDoc_GetChildString(0, 0, "name", &s);
  EXPECT_STREQ(tvStr_Text(&s), "Caf\xC3\xA9 Golf");
  EXPECT_EQ(s.length, 10);
  // An absent child empties the string, so a value from an earlier read does not linger. This
  // differs from a bad slot or node, where the string is left alone.
  tvDoc_GetChildString(0, 0, "absent", &s);
  EXPECT_STREQ(tvStr_Text(&s), "");
  EXPECT_EQ(s.length, 0);
  tvDoc_GetContentString(0, name, &s);
  EXPECT_STREQ(tvStr_Text(&s), "Caf\xC3\xA9 Golf");
  tvDoc_GetChildString(0, 0, "name", nullptr);  // nothing happens
  tvStr_Free(&s);

  const char* copy = tvDoc_GetChildToArena(0, 2, 0, "name");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Caf\xC3\xA9 Golf");
  EXPECT_EQ(tvDoc_GetChildToArena(0, 2, 0, "absent"), nullptr);
  // A member without content gives null just as an absent one does, so callers of this getter
  // cannot tell the two apart; neither sets an error.
  EXPECT_EQ(tvDoc_GetChildToArena(0, 2, 0, "k"), nullptr);
  EXPECT_EQ(tvDoc_LastError(), 0);
}

// The stored text differs from the input in a few fixed ways: a whole byte-order mark and leading
// blanks go, and &lt; and &gt; become angle brackets, in lower case only. A null text still loads,
// as a document with one empty element named NULL.
TEST_P(Doc, LoadingCopiesTheTextAndClosesTheSlotFirst) {
  struct Case {
    const char* text;
    const char* stored;
    const char* tree;
  } cases[] = {
      {nullptr, "<NULL></NULL>", "NULL="},
      {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}", "a=1"},
      // Only a whole byte-order mark is dropped.
      {"\xEF\xBB<a/>", "\xEF\xBB<a/>", "a"},
      {"<a t=\"&lt;b&gt;\"/>", "<a t=\"<b>\"/>", "a[t=<b>]"},
      {"<a t=\"&GT;&amp;\"/>", "<a t=\"&GT;&amp;\"/>", "a[t=&GT;&amp;]"},
      {"   {\"x\":[]}", "{\"x\":[]}", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Kept aside because the load rewrites text while it parses; the comparison below shows that
    // this happens in the slot's copy.
    std::string original = c.text ? c.text : "";
    ASSERT_EQ(tvDoc_LoadText(9, c.text), 1);
    EXPECT_STREQ(tvDoc_GetText(9), c.stored);
    EXPECT_EQ(tvDoc_Node(9, 0) != nullptr, true);
    EXPECT_EQ(tvDoc_GetText(9) != c.text, true);
    if (c.text) {
      EXPECT_EQ(original, c.text);  // the caller's text is untouched
    }
    EXPECT_EQ(Walk(9, 0), c.tree);
  }
  ASSERT_EQ(tvDoc_LoadText(9, R"({"first":1})"), 1);
  ASSERT_EQ(tvDoc_LoadText(9, R"({"second":2})"), 1);
  EXPECT_EQ(tvDoc_FindChild(9, 0, "first"), -1);
  // The top node and "second": the new document replaces the old one and is not added to it.
  EXPECT_EQ(tvDoc_NodeCount(9), 2);
  tvDoc_Close(9);
  EXPECT_EQ(tvDoc_NodeCount(9), 0);
  EXPECT_EQ(tvDoc_GetText(9), nullptr);
  tvDoc_Close(9);   // closing twice is harmless
  tvDoc_Close(42);  // so is a bad slot

  testkit::LogCapture log;
  EXPECT_EQ(tvDoc_LoadFile(1, "no/such.txt"), 0);
  EXPECT_TRUE(log.Contains("files/no/such.txt, not in build"));
  // While this flag is set a name is used as given, without the "files/" in front. It is a global,
  // so it must go back to 0 before other loads depend on the prefix.
  tvDocRawNames = 1;
  EXPECT_EQ(tvDoc_LoadFile(1, "raw.txt"), 0);
  EXPECT_TRUE(log.Contains("raw.txt, not in build"));
  EXPECT_FALSE(log.Contains("files/raw.txt"));
  tvDocRawNames = 0;
  EXPECT_EQ(tvDoc_LoadFile(1, std::string(2000, 'n').c_str()), 0);
  EXPECT_TRUE(log.Contains("Document name too long"));
}

// A page holds 1024 nodes, and the top node and "a" take two of them. So 1022 elements fit in one
// run and 1023 need a second. 5000 elements need runs of 1, 1, 2 and 4 pages, which with the text
// makes 5 blocks; 200000 need 196 pages, which takes ten runs up to 64 pages, so 11 blocks.
TEST_P(Doc, NodesLiveInRunsOfPagesNotBlocksPerNode) {
  auto array = [](int elements) {
    std::string s = "{\"a\":[";
    for (int i = 0; i < elements; ++i) s += i ? ",7" : "7";
    return s + "]}";
  };
  struct Case {
    int elements;
    int32_t blocks;  // the text and the node runs (1, 1, 2, 4, ... 64 pages)
  } cases[] = {{10, 2}, {1022, 2}, {1023, 3}, {5000, 5}, {200000, 11}, {10, 2}};
  // The baseline is taken while slot 3 is empty, so the differences below are that document's own
  // blocks.
  int32_t before = tvMem_Totals().systemBlocks;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    std::string text = array(c.elements);
    ASSERT_EQ(tvDoc_LoadText(3, text.c_str()), 1);
    EXPECT_EQ(tvDoc_NodeCount(3), c.elements + 2);
    // A reload trims the runs it no longer needs.
    EXPECT_EQ(tvMem_Totals().systemBlocks - before, c.blocks);
  }
  // Closing gives back the text and the node runs, with nothing kept for the next load.
  tvDoc_Close(3);
  EXPECT_EQ(tvMem_Totals().systemBlocks, before);
}

TEST_P(Doc, ReloadingTheSlotsOwnText) {
  ASSERT_EQ(tvDoc_LoadText(1, "{ \"a\" : [ 1 , 2 ] , \"b\" : \"x\" }"), 1);
  std::string tree = Walk(1, 0);
  // The source is the very text the load is about to replace, so it has to be copied before the
  // old block is freed.
  ASSERT_EQ(tvDoc_LoadText(1, tvDoc_GetText(1)), 1);
  EXPECT_EQ(Walk(1, 0), tree);
  // A part of the slot's own text, into the same slot.
  ASSERT_EQ(tvDoc_LoadText(1, tvDoc_GetText(1) + tvDoc_GetNameOffset(1, tvDoc_FindChild(1, 0, "b")) + 4), 1);
  // The name b is at offset 12 of the compacted text, and 4 more skips b":" to land on the x. The
  // source pointer thus lies inside the slot's block and not at its start.
  EXPECT_STREQ(tvDoc_GetText(1), "x\"}");
  ASSERT_EQ(tvDoc_LoadText(0, "<r><i>1</i></r>"), 1);
  // Between two slots the source must stay as it was, which the walk of slot 0 below confirms.
  ASSERT_EQ(tvDoc_LoadText(1, tvDoc_GetText(0)), 1);
  EXPECT_EQ(Walk(1, 0), "r=[i=1]");
  EXPECT_EQ(Walk(0, 0), "r=[i=1]");
}

// Works in place and returns the new length, which never grows. What it produces is not read
// again: "&amp;gt;" stays as it is. A lone '&' does not swallow the one behind it, so "&&gt;;"
// becomes "&>;".
TEST_P(Doc, UnescapeAngles) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a&gt;b&lt;c", "a>b<c"}, {"&gt;&lt;", "><"},   {"&amp;gt;", "&amp;gt;"}, {"&GT;", "&GT;"},
      {"&g", "&g"},             {"&gt", "&gt"},       {"x&", "x&"},             {"", ""},
      {"&&gt;;", "&>;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[32];
    strcpy(buf, c.in);
    EXPECT_EQ(tvDoc_UnescapeAngles(buf), static_cast<int32_t>(strlen(c.out)));
    EXPECT_STREQ(buf, c.out);
  }
}

TEST_P(Doc, SlotsAreIndependent) {
  ASSERT_EQ(tvDoc_LoadText(0, R"({"a":1})"), 1);
  ASSERT_EQ(tvDoc_LoadText(kDocManifestSlot, R"(<m><f n="x"/></m>)"), 1);
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "a"), 1);
  int m = tvDoc_FindChild(kDocManifestSlot, 0, "m");
  int f = tvDoc_FindChild(kDocManifestSlot, m, "f");
  char buf[8];
  EXPECT_TRUE(tvDoc_GetChildText(kDocManifestSlot, f, "n", buf));
  EXPECT_STREQ(buf, "x");
  tvDoc_Close(0);
  // The top node, m, f and the attribute n are still there after slot 0 has been closed.
  EXPECT_EQ(tvDoc_NodeCount(kDocManifestSlot), 4);
}

// ---- Sameness: every tree the store builds, digested field by field ----

// FNV-1a over everything a load leaves behind: the result, its log lines, the stored
// text, every node field, every number reader on every node, and every lookup of a
// child by its own name. The digests below are recorded: a change of the store that
// alters any of it, on any case, fails here (record again only for an intended change).
struct Fnv {
  // The standard 64-bit FNV offset basis; the multiplier below is the matching prime. Changing
  // either makes every recorded digest invalid.
  uint64_t h = 14695981039346656037ull;
  void Bytes(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  }
  // Hashes the eight bytes as they lie in memory, so the recorded digests hold for machines with
  // the same byte order. Widening to 64 bits first keeps the digest free of the size of the type
  // passed in.
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // Takes the bits, so -0 and 0, or two different NaNs, give different digests.
  void Float(float v) { Bytes(&v, sizeof v); }
  // The length goes in first, so that "ab" then "c" does not hash like "a" then "bc".
  void Text(const char* t, size_t n) { Int(static_cast<int64_t>(n)), Bytes(t, n); }
  void Text(const std::string& t) { Text(t.data(), t.size()); }
};

// The order of these calls is part of each digest, so moving, adding or dropping one changes the
// recorded numbers. A failed load leaves no nodes and adds just its result, log lines, the missing
// text, a count of 0 and the error code.
void DigestLoad(Fnv& f, const std::string& text) {
  constexpr int d = 4;
  testkit::LogCapture log;
  f.Int(tvDoc_LoadText(d, text.c_str()));
  for (const std::string& line : log.Lines()) f.Text(line);
  const char* stored = tvDoc_GetText(d);
  f.Text(stored ? stored : "(none)");
  const int32_t count = tvDoc_NodeCount(d);
  f.Int(count);
  DynString str{};
  // One string serves all nodes and is freed once at the end.
  for (int32_t i = 0; i < count; ++i) {
    const DocNode& n = *tvDoc_Node(d, i);
    for (int64_t v : {int64_t{n.nameOffset}, int64_t{n.endOffset}, int64_t{n.nameLength}, int64_t{n.hasContent},
                      int64_t{n.parent}, int64_t{n.firstChild}, int64_t{n.nextSibling}, int64_t{n.lastChild},
                      int64_t{n.contentOffset}, int64_t{n.contentLength}})
      f.Int(v);
    f.Int(tvDoc_GetInt(d, i));
    f.Float(tvDoc_GetFloat(d, i));
    if (n.hasContent) {
      const char* at = stored + n.contentOffset;
      f.Int(tvDoc_TextToInt(at, n.contentLength));
      f.Float(tvDoc_TextToFloat(at, n.contentLength));
      f.Int(tvDoc_TextToHex(at, n.contentLength));
      tvDoc_NodeTextInto(stored, n, &str);
      f.Text(tvStr_Text(&str), static_cast<size_t>(str.length));
    }
    for (int32_t c = n.firstChild; c >= 0; c = tvDoc_Node(d, c)->nextSibling) {
      // Names over 63 bytes are cut, and the lookups then use the cut name. The answer is still
      // the same on each run, so it can be recorded. With repeated names the digest also fixes
      // which of the children a lookup finds.
      char name[64], value[64];
      tvDoc_GetName(d, c, name);
      f.Int(tvDoc_FindChild(d, i, name));
      f.Int(tvDoc_GetChildInt(d, i, name));
      f.Float(tvDoc_GetChildFloat(d, i, name));
      f.Int(tvDoc_GetChildInt64(d, i, name));
      f.Int(tvDoc_GetChildNumber(d, i, name));
      f.Int(tvDoc_GetChildHex(d, i, name));
      // The returned flag goes in beside the text, so a value cut at 63 bytes hashes differently
      // from one that ends there.
      f.Int(tvDoc_GetChildText(d, i, name, value));
      f.Text(value, strlen(value));
    }
  }
  tvStr_Free(&str);
  f.Int(tvDoc_LastError());
  // Keeps an error of this load out of the digest of the next text.
  tvDoc_ClearLastError();
}

// Blanks of every length, so that runs start and end at every offset of a word.
std::string Blanks(std::mt19937& rng, int most) {
  // The space is listed three times out of six, so about half the blanks are spaces.
  static const char kBlank[] = {' ', ' ', ' ', '\n', '\t', '\r'};
  std::string s(rng() % (most + 1), ' ');
  for (char& c : s) c = kBlank[rng() % 6];
  return s;
}

// A string's inside: plain runs of any length, escapes (a backslash before a quote or a
// backslash among them) and UTF-8.
std::string Inside(std::mt19937& rng) {
  // Each piece is complete in itself: a backslash comes with the character it escapes, so no mix
  // of pieces can end the string early or escape the quote put after it. The draw below relies on
  // there being 16.
  static const char* const kPieces[] = {"a", "Name", "0123456789abcdef", "\\\"", "\\\\", "\\u00e9", "\\ud83d\\ude00",
                                        "\xC3\xA9", "{", "]", ":", ",", " ", "\\n", "\\/", "&gt;"};
  std::string s;
  for (int k = static_cast<int>(rng() % 12); k > 0; --k) s += kPieces[rng() % 16];
  return s;
}

void RandomValue(std::mt19937& rng, std::string& s, int depth) {
  static const char* const kScalars[] = {"0", "-0", "12", "-0.5", "1e9", "1E+2", "-1.5e-3", "true", "null",
                                         "123456789012345678901234567890", "0.1", "1e400", "bare"};
  // From depth 6 on only kinds 0 to 2 are drawn, a scalar or a string, which ends the recursion.
  // Above that, 3 is an object and 4 an array.
  int kind = static_cast<int>(rng() % (depth < 6 ? 5 : 3));
  if (kind == 0) {
    s += kScalars[rng() % 13];
  } else if (kind <= 2) {
    s += "\"" + Inside(rng) + "\"";
  } else {
    const bool object = kind == 3;
    s += object ? "{" : "[";
    for (int k = static_cast<int>(rng() % 6); k > 0; --k) {
      s += Blanks(rng, 20);
      if (object) {
        s += "\"" + Inside(rng) + "\"";
        s += Blanks(rng, 3) + ":";
        s += Blanks(rng, 3);
      }
      RandomValue(rng, s, depth + 1);
      s += Blanks(rng, 20);
      // k counts down to 1, so the last member gets no comma.
      if (k > 1) s += ",";
    }
    s += object ? "}" : "]";
  }
}

// Well-formed documents, with blanks and escapes everywhere. Every draw is a statement of
// its own, so that every compiler writes the same documents.
std::string RandomDocument(std::mt19937& rng) {
  std::string s = Blanks(rng, 4) + "{";
  for (int k = static_cast<int>(rng() % 5); k > 0; --k) {
    s += Blanks(rng, 30) + "\"";
    s += Inside(rng) + "\":";
    s += Blanks(rng, 2);
    RandomValue(rng, s, 1);
    if (k > 1) s += ",";
  }
  s += Blanks(rng, 30) + "}";
  return s + Blanks(rng, 3);
}

// Token soup: mostly broken documents, cut anywhere.
std::string RandomSoup(std::mt19937& rng) {
  static const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", " ", "\n", "\t", "        ", "a",
                                        "Name", "12", "-0.5", "\\\"", "\\\\", "\xC3\xA9", "{}", "[ ]", "{ \n }",
                                        "\"key\":", "&lt;", "\x01", "\xFF", "<a>", "/>"};
  // Seven in eight start with an open object, so that most of the soup gets past the first
  // character; the rest start with whatever is drawn, tags included.
  std::string s = rng() % 8 ? "{" : "";
  for (int k = static_cast<int>(rng() % 60); k > 0; --k) s += kTokens[rng() % 28];
  return s;
}

// The digests do not depend on the test parameter, so each kernel is held to the same numbers, on
// damaged texts as well as on good ones.
TEST_P(Doc, TreesMatchTheirRecordedDigests) {
  // One generator feeds the random documents and then the soup, so a changed number of documents,
  // or one more draw in a helper, also changes the soup and its digest.
  std::mt19937 rng(36);
  std::string longString = "{\"s\":\"";
  // Puts runs of 0 to 18 plain characters between escaped quotes and escaped backslashes, so that
  // the escapes fall at many different distances from each other.
  for (int i = 0; i < 70; ++i) longString += std::string(static_cast<size_t>(i % 19), 'x') + (i % 3 ? "\\\"" : "\\\\");
  longString += "\",\"t\":1}";
  struct Case {
    std::string name;
    std::vector<std::string> texts;
    uint64_t digest;
  } cases[] = {
      {"measured reply", {datawriter::CompactReply(20 * 1024)}, 0x9e7dfdc2201043b1},
      {"measured tables", {datawriter::IndentedRecords(2 * 1024 * 1024)}, 0x9c45e02f9a4f7aec},
      {"sample main file", {datawriter::SampleMainFile()}, 0xfab9f7af4eda081d},  // with the tours road's tours, courses and offers, the golden-shot rings, achievements, badges, chest types and weekly prizes, the name limits, the clan price, lengths and icons, the share's and the chat line's lengths, the club types' names
      {"sample texts", {datawriter::SampleLanguage()}, 0x5fd34e15f2017a6c},  // with the match start room's texts, the chest names and reminders, the equipment screens' texts, the clan texts, the clan screen's and chat's texts, the distance unit, the gifting and stored shots screens' texts and the labels the runs showed missing
      {"sample globals", {datawriter::SampleGlobals()}, 0xe6afdf6792775a82},
      {"damaged files", {}, 0xafe805c0d9cc27a9},
      {"escapes and surrogates",
       {R"({"a":"\"\\\/\b\f\n\r\t\u0041","s":"\ud83d\ude00","lone":"\ud800","low":"\udc00x","bad":"\u12","q":"\q"})",
        R"({"k\"ey":"v","\\":"\\\\\"","u":"\u00e9\u00E9t\u20AC","e":"\"","end":"\\"})", longString},
       0x48527c5581f961d2},
      {"numbers at the edges",
       {R"({"z":-0,"big":1e400,"tiny":1e-400,"p":0.1,"h":123456789012345678901234567890,"e":1E+2,"e2":-1.5e-3})",
        R"({"i":9223372036854775807,"j":-9223372036854775809,"f":3.4028236e38,"m":-2147483649,"n":2147483648})",
        R"({"dot":1.,"lead":.5,"plus":+1,"hex":0x1F,"inf":Infinity,"nan":NaN,"x":"DEADBEEFCAFE","w":"  42 "})",
        R"({"a":[-0,0.1,1e400,-1e400,4.9e-324,1.7976931348623157e308,0.30000000000000004,16777217,1e-45]})",
        R"({"s":["-0","1e400","0.1","99999999999999999999","000012","12345678a","1234567890123456"]})"},
       0x73605b6be13cf9ec},
      {"blanks and empty containers",
       {" \t\r\n{ \"a\" :\t1 ,\r\n\"b\" : [ ] , \"c\" : { \n } , \"d\" : [ [ ] , { } ] }",
        "{\"a\":[   ", "{\"a\":{\t\t", "{\"a\":[ ]", "{}", "{ }", "{   \n\n   }   trailing", "{\"e\":[],\"f\":{}}"},
       0x82daab4cb299cdd9},
      {"strings holding structure",
       {R"({"u":"http://x:80/","s":"a,b}c]","o":"{\"in\":[1,2]}","c":":::",",":","})", R"({a:1,"b":x,c:"y"})"},
       0xf857d66dc98e3908},
      {"bad texts",
       {R"({"a":1},{"b":2})", R"({"a":1}})", R"({"a":[1,2)", R"({"a":"xyz)", R"({"a":"xyz\)", R"({"a":"xyz\")",
        "{", "{\"a\":", "", "   ", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":\"\x01\x7F\xFF\"}", "{\"a\":\"&gt;&lt;&amp;\"}",
        Nested("[", "]", kDocMaxDepth - 1, "{\"a\":", "}"), Nested("[", "]", kDocMaxDepth, "{\"a\":", "}"),
        "{\"" + std::string(70000, 'n') + "\":1}", "{\"n\":\"" + std::string(70000, 'v') + "\"}"},
       0x18c53808bb498a38},
      {"xml",
       {R"(<?xml version="1.0"?><r><i n="1">v</i><j a=2 b/></r>)", "<a>text<b/>more</a>", "<a x=\"1", "<a/></b>",
        Nested("<e>", "</e>", kDocMaxDepth)},
       0x4b298aea62db018a},
      {"block edges", {}, 0xe4960b6dd71b542a},
      {"random documents", {}, 0x14bdbea5e2051acd},
      {"random soup", {}, 0x18fafac6eaf69815},
  };
  // The generated texts are added by the position of their case: 5 for the damaged files, 12 for
  // the block edges, 13 and 14 for the random ones. A case inserted higher up shifts these
  // numbers.
  for (const auto& damaged : datawriter::DamagedFiles()) cases[5].texts.push_back(damaged.text);
  // Escapes, quotes, blanks and empty pairs at every offset of the first blocks the scan reads.
  for (size_t pad = 0; pad < 140; ++pad) {
    // b2 starts again at 70, so the blanks inside the array and those around it do not keep the
    // same length throughout.
    const std::string x(pad, 'x'), b(pad, ' '), b2(pad % 70, ' ');
    for (std::string text : {"{\"a\":\"" + x + "\\\"y\",\"b\":1}", "{\"a\":\"" + x + "\\\\\",\"b\":1}",
                             "{" + b + "\"a\":[" + b2 + "]" + b + "}", "{\"a\":" + b + "{" + b + "}}",
                             "{\"a\":" + b + "[" + b + "1" + b + "]" + b + "}", "{\"k\":\"" + x + "\\",
                             "{" + x + "\\\"a\":1}", "{\"k\":" + x + "\\\"" + b + "}"})
      cases[12].texts.push_back(text);
  }
  for (int i = 0; i < 1500; ++i) cases[13].texts.push_back(RandomDocument(rng));
  for (int i = 0; i < 3000; ++i) cases[14].texts.push_back(RandomSoup(rng));
  for (const auto& c : cases) {
    // One hash runs over all texts of a case in order, so a mismatch names the case but not the
    // text. The message prints the new value in hex, in the form the table uses.
    Fnv f;
    for (const std::string& text : c.texts) DigestLoad(f, text);
    EXPECT_EQ(f.h, c.digest) << c.name << ": 0x" << std::hex << f.h;
  }
}

TEST_P(Doc, LoadingInPlaceParsesTheCallersBuffer) {
  struct Case {
    std::string text;
    const char* stored;
    const char* tree;
  } cases[] = {
      {"\xEF\xBB\xBF { \"a\" : [ 1 , \"x y\" ] }", "{\"a\":[1,\"x y\"]}", "a[=1,=x y]"},
      {"<a t=\"&lt;b&gt;\"/>", "<a t=\"<b>\"/>", "a[t=<b>]"},
      {std::string("{\"a\":1}\0{\"b\":2}", 15), "{\"a\":1}", "a=1"},  // an inner NUL ends the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A copy that may be written: parsing in place compacts and unescapes inside this buffer.
    std::string buffer = c.text;
    ASSERT_EQ(tvDoc_LoadInPlace(4, buffer.data(), buffer.size()), 1);
    // The text begins at the caller's own pointer even when a byte-order mark and blanks came
    // first, so the parser moves the rest down over them.
    EXPECT_EQ(tvDoc_GetText(4), buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.stored);
    EXPECT_EQ(Walk(4, 0), c.tree);
    // The same tree as from a copy.
    ASSERT_EQ(tvDoc_LoadText(5, c.text.c_str()), 1);
    EXPECT_EQ(Walk(5, 0), c.tree);
    EXPECT_STREQ(tvDoc_GetText(5), c.stored);
  }
  // The lent buffer is never freed nor written once the slot lets it go: a copy loaded
  // next, a failed parse and a close all leave it to its owner.
  std::vector<char> lent(64, '\0');
  const std::string doc = R"({"keep":"me"})";
  // Copies the terminator as well, while the loads below pass the length without it.
  memcpy(lent.data(), doc.c_str(), doc.size() + 1);
  const int32_t before = tvMem_Totals().systemBlocks;
  ASSERT_EQ(tvDoc_LoadInPlace(6, lent.data(), doc.size()), 1);
  // Replacing a lent document with a copied one must let go of the buffer and not free it.
  ASSERT_EQ(tvDoc_LoadText(6, R"({"other":1})"), 1);
  EXPECT_STREQ(lent.data(), doc.c_str());
  ASSERT_EQ(tvDoc_LoadInPlace(6, lent.data(), doc.size()), 1);
  // Ends inside two open containers, so the parse fails and the slot must not keep pointing at
  // this array.
  char bad[] = "{\"a\":[1";
  testkit::LogCapture log;
  EXPECT_EQ(tvDoc_LoadInPlace(6, bad, sizeof bad - 1), 0);
  EXPECT_EQ(tvDoc_GetText(6), nullptr);
  EXPECT_EQ(tvDoc_LoadInPlace(6, nullptr, 0), 0);
  EXPECT_EQ(tvDoc_LoadInPlace(kDocSlots, lent.data(), doc.size()), 0);
  EXPECT_EQ(tvDoc_LastError(), kDocErrBadSlot);
  // The slot's own copy lent back to it parses in place instead of being freed first.
  ASSERT_EQ(tvDoc_LoadText(6, doc.c_str()), 1);
  char* own = const_cast<char*>(tvDoc_GetText(6));
  // The slot owns this block although it arrives as a lent one. It must not be freed before the
  // parse, and the slot still has to free it later: the block count after the close would
  // otherwise stay one above the baseline.
  ASSERT_EQ(tvDoc_LoadInPlace(6, own, strlen(own)), 1);
  EXPECT_STREQ(tvDoc_GetText(6), doc.c_str());
  tvDoc_Close(6);
  EXPECT_STREQ(lent.data(), doc.c_str());
  EXPECT_EQ(tvMem_Totals().systemBlocks, before);
}

// Runs each case once per kernel, and SetUp skips those the machine lacks. gtest needs suffixes
// that are unique and made of letters, digits or underscores, so the kernels are spelled out.
INSTANTIATE_TEST_SUITE_P(Widths, Doc, ::testing::Values(DocScan::Portable, DocScan::Bits128, DocScan::Bits256),
                         [](const ::testing::TestParamInfo<DocScan>& info) {
                           return std::string(info.param == DocScan::Portable  ? "Portable"
                                              : info.param == DocScan::Bits128 ? "Bits128"
                                                                               : "Bits256");
                         });

}  // namespace
