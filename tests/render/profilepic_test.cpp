// Profile pictures: atlas cells, the default picture and the avatars.
#include "render/profilepic.h"

#include "HOST/settings.h"
#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/pic.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Byte offset of four consecutive floats in an image object; Rect and Reset step through them four
// bytes at a time.
constexpr uint32_t kImageTexRect = 128;  // left, top, right, bottom
constexpr int32_t kDefaultObject = 822;
constexpr int32_t kShown = 1, kOther = 2;

// Refuses every fetch, so no test depends on a network or a downloaded picture.
bool NoFetch(const char*, uint8_t*) { return false; }

class ProfilePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    // Ids are consecutive, so plain nodes fill the gap up to 822; only 1, 2 and 822 need to be
    // images.
    for (int32_t id = 1; id <= kDefaultObject; ++id) d.Add(id <= 2 || id == kDefaultObject ? kObjImage : kObjNode, 0);
    // The order fixes the texture ids the tests expect: plain is 0, the two avatars are 1 and 2,
    // and the default picture is 3. Inserting a texture before them breaks those numbers.
    d.AddTexture("tex/plain.tga");
    d.AddTexture("tex/cache/general/profilepic00.tga");
    d.AddTexture("tex/cache/general/profilepic01.tga");
    d.AddTexture("tex/cache/general/default.tga");
    d.Put16(kDefaultObject, 88, 3);  // the default picture's texture
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    CheckQueries q;
    // Reports the atlas as the one live dynamic texture, so that images may be pointed at it.
    q.dynTexLive = [](int32_t slot) { return slot == kPicAtlasTexture; };
    tvCheck_SetQueries(q);
    tvPic_SetFetch(NoFetch);
    tvPic_Init();  // the loader stays disabled: requests wait in the table
  }
  // The fetch and the check queries are global, so they are put back for tests that run later.
  void TearDown() override {
    tvPic_StopLoader();
    tvPic_SetFetch(nullptr);
    tvCheck_SetQueries(CheckQueries{});
    tvGui_Unload();
  }
  static std::array<float, 4> Rect(int32_t id) {
    std::array<float, 4> r{};
    for (uint32_t i = 0; i < 4; ++i) r[i] = tvObj_Field<float>(tvGui_Object(id), kImageTexRect + 4 * i);
    return r;
  }
  // Gives the image texture 0 and a rectangle of -1s, values that no picture shown here uses, so
  // an untouched object can be told from a written one.
  static void Reset(int32_t id) {
    tvObj_SetImage(id, 0);
    for (uint32_t i = 0; i < 4; ++i) tvObj_SetField<float>(tvGui_Object(id), kImageTexRect + 4 * i, -1.0f);
  }
  // The source recorded for a cell; empty means that nothing was requested there.
  static std::string Requested(int32_t cell) { return tvPic.requests[cell].requested; }
};

// The atlas is 8 by 8 cells of 0.125 each, with column = cell / 8 and row = cell % 8. Cell 8 thus
// starts the second column at (0.125, 0), and cell 63 is column 7, row 7, from 0.875 to 1. Eighths
// are exact in a float, so plain equality is enough.
TEST_F(ProfilePictures, CellsLieColumnByColumn) {
  struct Case {
    int32_t cell;
    std::array<float, 4> rect;
  };
  const Case cases[] = {{0, {0, 0, 0.125f, 0.125f}},
                        {1, {0, 0.125f, 0.125f, 0.25f}},
                        {8, {0.125f, 0, 0.25f, 0.125f}},
                        {9, {0.125f, 0.125f, 0.25f, 0.25f}},
                        {63, {0.875f, 0.875f, 1.0f, 1.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Reset(kShown);
    const std::string source = "user" + std::to_string(1000 + c.cell);
    LoadProfilePicture(c.cell, source.c_str(), kShown);
    EXPECT_EQ(Requested(c.cell), source);
    EXPECT_EQ(tvObj_GetImage(kShown), kProfileAtlasTextureId);
    EXPECT_EQ(Rect(kShown), c.rect);
  }
}

// Sources of five characters or fewer show the default picture; cells outside 0..63 and
// object ids -1 and 0 follow their rules.
TEST_F(ProfilePictures, SourcesCellsAndObjects) {
  const std::array<float, 4> whole = {0, 0, 1, 1}, untouched = {-1, -1, -1, -1};
  struct Case {
    int32_t cell;
    const char* source;
    int32_t object;
    bool requested;
    int32_t texture;  // of kShown afterwards (0: untouched)
  };
  // A five-character source falls back to texture 3 and a six-character one is requested. Object
  // -1 still requests but shows nothing. A cell outside the range stops everything, even the
  // default picture for a short source.
  const Case cases[] = {
      {5, "12345", kShown, false, 3},        {5, "123456", kShown, true, kProfileAtlasTextureId},
      {6, nullptr, kShown, false, 3},        {7, "", kShown, false, 3},
      {10, "https://pics/a.png", -1, true, 0}, {11, "12345", -1, false, 0},
      {12, "12345", 0, false, 0},           {-1, "123456", kShown, false, 0},
      {64, "123456", kShown, false, 0},     {-1, "123", kShown, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell) + " " + (c.source ? c.source : "null") + " " + std::to_string(c.object));
    tvPic_StopLoader();  // clears the request table
    Reset(kShown);
    testkit::LogCapture log;
    LoadProfilePicture(c.cell, c.source, c.object);
    bool any = false;
    // Looks through the whole table, so a request filed under a wrong cell is noticed as well.
    for (int32_t cell = 0; cell < kPicCells; ++cell) any = any || !Requested(cell).empty();
    EXPECT_EQ(any, c.requested);
    if (c.requested) EXPECT_EQ(Requested(c.cell), c.source);
    EXPECT_EQ(tvObj_GetImage(kShown), c.texture);
    // For the atlas texture the rectangle is compared with itself; the atlas rectangles are
    // checked in CellsLieColumnByColumn.
    EXPECT_EQ(Rect(kShown), c.texture == 3 ? whole : c.texture ? Rect(kShown) : untouched);
    EXPECT_EQ(log.Contains("Facebook Slot Offset too large!"), c.cell == 64);
  }

  // Object 0, cell 64 and object -1 must each leave the shown image alone.
  Reset(kShown);
  ShowDefaultProfilePicture(0);
  ShowProfilePictureSlot(64, kShown);
  ShowProfilePictureSlot(3, -1);
  EXPECT_EQ(tvObj_GetImage(kShown), 0);
  EXPECT_EQ(Rect(kShown), untouched);
}

// Another player's id reaches the fetch only as 6 to 20 ASCII digits; an address, a path or
// any other text shows the default picture and requests nothing.
TEST_F(ProfilePictures, PlayerIdsAreDigitsOnly) {
  const struct {
    const char* id;
    bool fetched;
  } cases[] = {
      {"123456", true},
      {"12345678901234567890", true},
      {"12345", false},
      {"123456789012345678901", false},
      {"", false},
      {nullptr, false},
      {"https://host/a.png", false},
      {"http12345678", false},
      {"12345678a", false},
      {"1234 5678", false},
      {"../../1234567", false},
      {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6", false},  // digits of another script
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id ? c.id : "null");
    // Every case uses cell 4, so the table is emptied to keep an earlier id from passing for this
    // one's request.
    tvPic_StopLoader();
    Reset(kShown);
    EXPECT_EQ(ProfilePictureIdValid(c.id), c.fetched);
    LoadPlayerProfilePicture(4, c.id, kShown);
    // The null id is one of the refused cases, so it never reaches the string comparison.
    EXPECT_EQ(Requested(4), c.fetched ? c.id : "");
    EXPECT_EQ(tvObj_GetImage(kShown), c.fetched ? kProfileAtlasTextureId : 3);
  }
}

// Avatar n is texture n + 1 here, because the first avatar file is texture 1. An avatar fills its
// whole texture, unlike an atlas cell.
TEST_F(ProfilePictures, AvatarsCountFromTheFirst) {
  const std::array<float, 4> whole = {0, 0, 1, 1};
  ShowAvatarPicture(0, kShown);
  EXPECT_EQ(tvObj_GetImage(kShown), 1);
  ShowAvatarPicture(1, kOther);
  EXPECT_EQ(tvObj_GetImage(kOther), 2);
  EXPECT_EQ(Rect(kOther), whole);
  Reset(kOther);
  ShowAvatarPicture(1, -1);
  EXPECT_EQ(tvObj_GetImage(kOther), 0);
}

// An address the opponent sends is fetched only over https from a listed host.
TEST(ProfilePictureSources, OnlyListedHttpsHosts) {
  // The space after the comma and the capitals are deliberate: the cdn case below must match in
  // spite of them.
  host::Settings_Set("social.picture_hosts", "pics.example.com, CDN.example.org");
  // The whole host has to match. One that only begins with a listed name is refused, and so is one
  // where the listed name stands before an @, since the host is what follows it.
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://pics.example.com/a.png", true},
      {"HTTPS://cdn.example.org:443/b", true},
      {"https://pics.example.com", true},
      {"http://pics.example.com/a.png", false},
      {"https://evil.example.net/a.png", false},
      {"https://pics.example.com.evil.net/a.png", false},
      {"https://pics.example.com@evil.net/a.png", false},
      {"https://pics.example/a.png", false},
      {"https:///a.png", false},
      {"file:///etc/passwd", false},
      {"12345678", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfilePictureSourceAllowed(c.url), c.allowed) << (c.url ? c.url : "null");
  host::Settings_Set("social.picture_hosts", "");
  EXPECT_FALSE(ProfilePictureSourceAllowed("https://pics.example.com/a.png"));
}

}  // namespace
