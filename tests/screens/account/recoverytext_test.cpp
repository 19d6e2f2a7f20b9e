/*
 * Runs the checks on typed recovery texts, the phone and e-mail rewriting, and the call data built
 * from them. The checks go through tables of inputs with their expected results. The writers leave
 * their output in the shared tvBackend.CallDataBuffer, which Member parses again through document
 * 0, so a test must write first and read afterwards. The buffer, the debug flag and the debug
 * address are global and are reset after each test.
 */
#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "net/backend/backend.h"
#include "screens/account/recoverytext.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using namespace recoverytext;

class RecoveryText : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  // Runs even when an ASSERT has ended the test early, so a debug address never reaches the next
  // test.
  void TearDown() override {
    tvSettings.debugFlag = 0.0f;
    host::Settings_Set("account.debug_email", "");
    tvBackend.CallDataBuffer[0] = 0;
  }
  // The written call data read back as the members of an object: the named member's text.
  static std::string Member(const char* name) {
    // The writers produce bare members such as "RecoveryMediumType":1 with no braces, so the
    // braces are added here to make a parsable object.
    const std::string body = std::string("{") + tvBackend.CallDataBuffer + "}";
    // EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(tvDoc_LoadText(0, body.c_str()), 1) << body;
    DynString s{};
    tvDoc_ChildTextInto(0, 0, name, &s);
    // Copied before the engine string is freed and the document closed, so the result owns its
    // bytes.
    std::string out = tvStr_Text(&s);
    tvStr_Free(&s);
    tvDoc_Close(0);
    return out;
  }
};

TEST_F(RecoveryText, ChecksOfTypedTexts) {
  // The longest address accepted: 250 + 4 = 254 bytes. One more byte is refused below.
  const std::string longAddress = std::string(250, 'a') + "@b.c";  // 254 bytes
  struct Case {
    bool (*check)(const char*);
    std::string text;
    bool valid;
  } cases[] = {
      {ValidEmail, "a@b.", false},
      {ValidEmail, "a@b.c", true},
      {ValidEmail, "abcdef@ghij", false},
      {ValidEmail, "abcdef.ghij", false},
      {ValidEmail, "\xC3\xA9@b.c", true},  // five characters in six bytes
      {ValidEmail, "\xC3\xA9@b.", false},  // four characters in five bytes
      {ValidEmail, "a\tb@c.d", false},
      {ValidEmail, longAddress, true},
      {ValidEmail, longAddress + "c", false},
      {ValidPhone, "123456", false},
      {ValidPhone, "1234567", true},
      {ValidPhone, "+44 1234 5678", true},
      {ValidPhone, "123456789012345", true},
      {ValidPhone, "1234567890123456", false},
      {ValidPhone, "1234567a", false},
      {ValidCode, "", true},
      {ValidCode, std::string(64, '7'), true},
      {ValidCode, std::string(65, '7'), false},
      {ValidCode, "12\n34", false},
      {ValidCode, "12\xC3\xA9", false},
      {ValidPlayerId, "", false},
      {ValidPlayerId, "p-1", true},
      {ValidPlayerId, std::string(255, 'p'), true},
      {ValidPlayerId, std::string(256, 'p'), false},
      {ValidPlayerId, "p\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.check(c.text.c_str()), c.valid);
  }
  // Null stays out of the table because a std::string cannot be built from it.
  EXPECT_FALSE(ValidEmail(nullptr));
  EXPECT_FALSE(ValidPhone(nullptr));
  EXPECT_FALSE(ValidCode(nullptr));
}

TEST_F(RecoveryText, PhoneFilterAndPrefix) {
  struct Filter {
    const char* typed;
    // Bytes before this index are taken as checked: from 3, the 'a' at index 2 of "12a4b" stays
    // and the text is cut at 'b'. An index past the end changes nothing.
    size_t from;
    const char* kept;
  } filters[] = {
      {"0770x12", 0, "0770"},
      {"+44 77", 0, "+44 77"},
      {"12a4b", 3, "12a4"},  // checked up to 3 already
      {"x", 0, ""},
      {"12", 9, "12"},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.typed);
    char text[32];
    // The filter cuts the text in place, so it needs a writable copy and not the literal.
    std::strcpy(text, f.typed);
    EXPECT_EQ(FilterPhone(text, f.from), std::strlen(f.kept));
    EXPECT_STREQ(text, f.kept);
  }
  // A leading 0 gives way to the prefix, a number starting with + keeps its own, and without a
  // prefix the number goes out unchanged, 0 included.
  struct Prefix {
    const char* number;
    const char* prefix;
    const char* sent;
  } prefixes[] = {
      {"07700900123", "+44", "+447700900123"},
      {"7700900123", "+44", "+447700900123"},
      {"+3312345678", "+44", "+3312345678"},
      {"07700900123", "", "07700900123"},
      {"07700900123", nullptr, "07700900123"},
  };
  for (const Prefix& p : prefixes) {
    SCOPED_TRACE(p.number);
    EXPECT_EQ(PhoneForSending(p.number, p.prefix), p.sent);
  }
}

// The data of the calls parses back and carries the texts as typed, quotes and control
// characters included.
TEST_F(RecoveryText, CallDataParsesBack) {
  // Left unescaped, the quote and brace in the second text would end the string and the object
  // early.
  for (const char* medium : {"a@b.c", "x\"}y@b.c", "back\\slash@b.c", "line\nbreak"}) {
    SCOPED_TRACE(medium);
    ASSERT_TRUE(WriteMediumData(1, medium));
    EXPECT_EQ(Member("Medium"), medium);
    ASSERT_TRUE(WriteCodeData(2, medium, "p\"1"));
    EXPECT_EQ(Member("Code"), medium);
    EXPECT_EQ(Member("PlayerId"), "p\"1");
  }
  // A null player id leaves its member out, while an empty code is still written.
  ASSERT_TRUE(WriteCodeData(1, "", nullptr));
  EXPECT_EQ(std::string(tvBackend.CallDataBuffer), "\"RecoveryMediumType\":1,\"Code\":\"\"");
}

// "wibble" becomes the configured address only in debug runs with one set.
TEST_F(RecoveryText, DebugAddressSwap) {
  struct Case {
    float debug;
    const char* setting;
    const char* typed;
    const char* used;
  } cases[] = {
      {0.0f, "dev@example.com", "wibble", "wibble"},
      {1.0f, "", "wibble", "wibble"},
      {1.0f, "dev@example.com", "wibble", "dev@example.com"},
      {1.0f, "dev@example.com", "Wibble", "Wibble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    tvSettings.debugFlag = c.debug;
    // Set for each case, as the setting would otherwise carry over from the case before.
    host::Settings_Set("account.debug_email", c.setting);
    EXPECT_EQ(DebugEmailSwap(c.typed), c.used);
  }
}
}  // namespace
