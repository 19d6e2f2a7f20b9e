/*
 * Checks which textures are resident, and when they load, shrink, move into the shared atlas or
 * leave. The main fixture mounts six small images; its Pass helper plays one frame by marking
 * slots, asking for a refresh and running tvTex_UpdateResidency, which loads what was marked and
 * evicts older textures to meet the budget. Other tests let a GUI, its views or a recorded draw do
 * the marking, or call the loader directly, and the cube tests check how a strip becomes six
 * faces. The slot table, residency record, frame counter and settings are engine globals, so each
 * test sets the budget it relies on and unloads any GUI it loaded.
 */
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/loader.h"
#include "engine/tcf.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "gui/objxform.h"
#include "gui/obj.h"
#include "gui/texdim.h"
#include "render/rcache.h"
#include "guiwriter/guiwriter.h"
#include "imgfix/imgfix.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "render/dyntex.h"
#include "render/element.h"
#include "render/gl.h"
#include "render/dyntex.h"
#include "render/image.h"
#include "render/render.h"
#include "render/rectpack.h"
#include "render/tex.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"
#include "render/xfiletex.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace rendertest {
namespace {

// Five images are 8 x 8, or 256 bytes as textures, which the budgets below count in. The sixth,
// wide.png, is 10 x 3, so neither of its sides is a power of two. The two under tex/cache are the
// ones that may go into the atlas.
class TexResidency : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
    tcfwriter::Container c;
    for (const char* n : {"files/tex/a.png", "files/tex/b.png", "files/tex/c.png", "files/tex/wide.png",
                          "files/tex/cache/d.png", "files/tex/cache/e.png"})
      c.AddStored(n, strcmp(n, "files/tex/wide.png") == 0 ? imgfix::Packed32(imgfix::Pattern(10, 3), 10, 3)
                                                          : imgfix::Packed32(imgfix::Pattern(8, 8), 8, 8));
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();
    // An exact count, because the prefix tests further down rely on no other file being in the
    // table.
    ASSERT_EQ(tvTextures.count, 6);
    tvTexResidency = TextureResidency{};
  }
  // Slots are unloaded first: the GL context still exists to delete their textures, and the atlas
  // door is still in place for a slot that holds a rectangle.
  void TearDown() override {
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    tvTex_SetAtlasDoor(nullptr);
    GlTest::TearDown();
  }
  static int32_t Slot(const char* name) { return tvTex_SlotForName(name); }
  // One pass of a frame that uses the named textures.
  static void Pass(std::initializer_list<const char*> names) {
    // The order matters. The frame number moves on first, the previous pass's marks are cleared,
    // and the new ones are set under the new number, from which the age of a texture is later
    // measured. Without the refresh request tvTex_UpdateResidency would neither mark nor load.
    ++tvFrame.renderFrame;
    tvTex_ClearFrameCounters();
    tvTexResidency.frame = tvFrame.renderFrame;
    for (const char* n : names) tvTex_MarkUsed(Slot(n));
    tvTex_MarkUsed(Slot(names.size() ? *names.begin() : ""));  // twice: listed once
    tvTex_RequestRefresh(1);
    tvTex_UpdateResidency();
  }
  tcfwriter::Bytes image_;
};

TEST_F(TexResidency, SmallBudgetEvictsTheLeastRecentlyUsedNeverOneOfThisPass) {
  // Two textures take 512 bytes and fit; a third would make 768. In the second pass b is in use
  // again, so a is the oldest one that may go when c needs room.
  tvSettings.textureBudget = 600;  // two 8 x 8 textures of 256 bytes
  Pass({"files/tex/a.png", "files/tex/b.png"});
  EXPECT_EQ(tvTexResidency.usedCount, 2);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_EQ(tvTexResidency.residentTotal, 512u);
  Pass({"files/tex/b.png", "files/tex/c.png"});
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/c.png")].resident);
  EXPECT_EQ(tvTexResidency.residentTotal, 512u);
  // A budget below one texture: all older ones go, the needed one still loads.
  tvSettings.textureBudget = 10;
  Pass({"files/tex/a.png"});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/c.png")].resident);
  // No refresh asked: nothing is marked or loaded.
  ++tvFrame.renderFrame;
  tvTex_ClearFrameCounters();
  tvTex_UpdateResidency();
  EXPECT_EQ(tvTexResidency.passValue, 0);
}

TEST_F(TexResidency, UploadPadsToPowersOfTwoAndKeepListsFollowPrefixes) {
  tvSettings.textureBudget = 1 << 20;
  Pass({"files/tex/wide.png"});
  const TextureSlot& s = tvTextures.slots[Slot("files/tex/wide.png")];
  ASSERT_TRUE(s.resident);
  // 10 x 3 grows to 16 x 4, the next powers of two, which at four bytes a pixel also makes the
  // estimate 256.
  EXPECT_EQ(s.gl.width, 16);
  EXPECT_EQ(s.gl.height, 4);
  EXPECT_EQ(tvTex_EstimateBytes(Slot("files/tex/wide.png")), 16 * 4 * 4);
  // The padding repeats the last column and the last row.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.gl.name, 0);
  const imgfix::Bytes src = imgfix::Pattern(10, 3);
  auto texel = [&](int x, int y) { return std::vector<uint8_t>(&src[(y * 10 + x) * 4], &src[(y * 10 + x) * 4 + 4]); };
  // Columns 10 to 15 repeat column 9 and row 3 repeats row 2, so the corner (15, 3) shows source
  // pixel (9, 2). Without this, filtering at the image's edge would mix in undefined texels.
  EXPECT_EQ(ReadPixel(15, 0), texel(9, 0));
  EXPECT_EQ(ReadPixel(3, 3), texel(3, 2));
  EXPECT_EQ(ReadPixel(15, 3), texel(9, 2));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  // 4097 comes back as it is rather than as 8192, and a value that is already a power of two stays
  // too.
  EXPECT_EQ(tvMath_NextPow2(4097), 4097);
  EXPECT_EQ(tvMath_NextPow2(1), 1);

  tvTex_KeepByPrefix("FILES/TEX/", 1);
  tvTex_KeepByPrefix("files/tex/a", 1);
  // The first prefix matches all six files, whatever its case, and the second adds a.png again:
  // the list takes duplicates, so 6 + 1 = 7. Removal drops both entries of a.png and leaves 5.
  EXPECT_EQ(tvTexResidency.keepCount, 7);
  tvTex_KeepByPrefix("files/tex/a", 0);  // every occurrence goes
  EXPECT_EQ(tvTexResidency.keepCount, 5);
  // Names no texture, so b.png can load here only through the keep list, and a.png stays out
  // because it was taken off that list.
  Pass({});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
}

// An atlas that holds a number of rectangles and records what the table asks of it.
struct FakeAtlas {
  // The members are static because the door's entries are plain function pointers. They outlive a
  // test, so a test has to call Reset before it installs the door.
  static inline int room = 0;
  static inline std::vector<std::array<int, 2>> rects;  // w, h; {0, 0} once freed
  static inline std::vector<int> touched;
  static inline std::vector<std::vector<uint8_t>> copies;  // pixels per rectangle
  // Counts the live rectangles and returns -1 once room is used up, which tells the table to fall
  // back to a texture of its own. A freed index is reused before the lists grow, so the other
  // indices stay valid, and copies grows together with rects so that one index serves both.
  static int32_t Alloc(int32_t w, int32_t h) {
    int live = 0;
    for (auto& r : rects) live += r[0] != 0;
    if (live >= room) return -1;
    for (size_t i = 0; i < rects.size(); ++i)
      if (rects[i][0] == 0) {
        rects[i] = {w, h};
        return static_cast<int32_t>(i);
      }
    rects.push_back({w, h});
    copies.emplace_back();
    return static_cast<int32_t>(rects.size() - 1);
  }
  // The width of 0 is what marks a rectangle as free for Alloc. at() throws for an index that was
  // never handed out, which makes a wrong release visible.
  static void Free(int32_t rect) { rects.at(rect) = {0, 0}; }
  static void Copy(int32_t rect, const ImageData* image) {
    copies.at(rect).assign(image->pixels, image->pixels + image->width * image->height * 4);
  }
  static void Touch(int32_t rect) { touched.push_back(rect); }
  static void Reset(int n) {
    room = n;
    rects.clear();
    touched.clear();
    copies.clear();
  }
};
const TexAtlasDoor kFakeAtlas = {FakeAtlas::Alloc, FakeAtlas::Free, FakeAtlas::Copy, FakeAtlas::Touch};

TEST_F(TexResidency, AtlasTexturesShareTheAtlasAndLeaveOnlyWithTheFlaggedEviction) {
  FakeAtlas::Reset(1);
  tvTex_SetAtlasDoor(&kFakeAtlas);
  // Room for one texture outside the atlas. The passes show that d, inside the atlas, does not
  // count against it: a and d are resident together, while e, which finds no rectangle, has to
  // push a out.
  tvSettings.textureBudget = 256;  // one 8 x 8 texture of its own
  const int32_t d = Slot("files/tex/cache/d.png"), e = Slot("files/tex/cache/e.png");
  ASSERT_TRUE(tvTextures.slots[d].cachedFlag);
  Pass({"files/tex/a.png"});
  // d goes into the atlas without pushing a out; e finds the atlas full and takes a texture.
  Pass({"files/tex/a.png", "files/tex/cache/d.png"});
  // A reference into the slot table, so the checks below see the slot's state after each later
  // pass.
  const TextureSlot& sd = tvTextures.slots[d];
  ASSERT_TRUE(sd.resident);
  EXPECT_TRUE(sd.atlas);
  ASSERT_EQ(sd.atlasRect, 0);
  EXPECT_EQ(FakeAtlas::rects[0], (std::array<int, 2>{10, 10}));  // one pixel of border each side
  EXPECT_EQ(FakeAtlas::copies[0], imgfix::Pattern(8, 8));
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_EQ(sd.gl.width, 8);  // the white stand-in
  Pass({"files/tex/cache/e.png"});
  EXPECT_TRUE(tvTextures.slots[e].resident);
  EXPECT_FALSE(tvTextures.slots[e].atlas);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  // An atlas resident is never the oldest victim, and a pass stamps its rectangle.
  FakeAtlas::touched.clear();
  Pass({"files/tex/b.png", "files/tex/cache/d.png"});
  EXPECT_TRUE(sd.resident);
  EXPECT_FALSE(tvTextures.slots[e].resident);
  EXPECT_EQ(FakeAtlas::touched, (std::vector<int>{0}));

  // The two evictions split the table. The unflagged one takes b and leaves the atlas resident d,
  // and the flagged one then takes d and hands its rectangle back through the door.
  tvTex_EvictUnflagged();
  EXPECT_TRUE(sd.resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  tvTex_EvictFlagged();
  EXPECT_FALSE(sd.resident);
  EXPECT_FALSE(sd.atlas);
  EXPECT_EQ(sd.atlasRect, -1);
  EXPECT_EQ(FakeAtlas::rects[0], (std::array<int, 2>{0, 0}));
  EXPECT_EQ(tvTexResidency.residentTotal, 0u);
}

TEST_F(TexResidency, StaleEvictionKeepsTheLastFourFrames) {
  tvSettings.textureBudget = 1 << 20;
  Pass({"files/tex/a.png"});
  const uint32_t first = tvFrame.renderFrame;
  Pass({"files/tex/b.png"});
  // Pass adds one to the frame, so c is used at first + 4. Seen from first + 5 the ages are 5 for
  // a, 4 for b and 1 for c, and an age of 4 is the oldest that stays.
  tvFrame.renderFrame = first + 3;
  Pass({"files/tex/c.png"});
  tvTexResidency.frame = first + 5;  // a is 5 frames old, b 4
  tvTex_EvictStale();
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/c.png")].resident);
  EXPECT_EQ(tvTexResidency.residentTotal, 512u);
}

TEST_F(TexResidency, GuiEntriesLinkTheirSlotsAndIdsResolve) {
  guiwriter::Definition d;
  d.Add(1, -1);
  // Entries get ids 0, 1 and 2 in this order. GUI names leave out the files/ folder and match
  // without regard to case; id 1 names a file the container does not have.
  for (const char* n : {"tex/b.png", "tex/none.png", "TEX/CACHE/D.PNG"}) d.AddTexture(n);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  const int32_t b = Slot("files/tex/b.png"), dd = Slot("files/tex/cache/d.png");
  EXPECT_EQ(tvTextures.slots[b].guiIndex, 0);
  EXPECT_EQ(tvTextures.slots[dd].guiIndex, 2);
  EXPECT_EQ(tvTextures.slots[Slot("files/tex/a.png")].guiIndex, -1);
  testkit::ErrorCapture errors;
  // An entry without a file, an id past the list and a negative id resolve to -1 without an error.
  // 0x4003 comes back unchanged, since ids from that range name run-time textures rather than list
  // entries.
  struct Case {
    int32_t id, slot;
  } cases[] = {{0, b}, {1, -1}, {2, dd}, {3, -1}, {-1, -1}, {0x4003, 0x4003}, {-2, -1}};
  for (const Case& c : cases) EXPECT_EQ(tvTex_Resolve(c.id), c.slot) << c.id;
  EXPECT_EQ(tvTex_RecordForId(2), &tvTextures.slots[dd]);
  EXPECT_EQ(tvTex_FindByName("tex/cache/d.png"), 2);
  EXPECT_EQ(tvTex_FindByName("tex/a.png"), -1);
  EXPECT_TRUE(errors.Codes().empty());
  // A name that is not in the list is an ordinary miss and stays silent, as checked above. A null
  // name is the caller's mistake and is reported with code 34.
  EXPECT_EQ(tvTex_FindByName(nullptr), -1);
  EXPECT_EQ(errors.Last(), 34);
  tvGui_Unload();
}

// Reads texel (x, y) of a slot's texture.
std::vector<uint8_t> Texel(const TextureSlot& s, int x, int y);

TEST_F(TexResidency, PrefetchedBlocksServeTheLoadAndABadOneFallsBackToTheFile) {
  tvSettings.textureBudget = 1 << 20;
  const int32_t a = Slot("files/tex/a.png");
  TextureSlot& s = tvTextures.slots[a];
  // One colour in 63 of the 64 pixels keeps the packed block far below the raw 256 bytes. The last
  // pixel differs, so it comes out right only if the block was unpacked to its very end.
  std::vector<uint32_t> flat(64, 0xFF336699u);
  flat[63] = 0xFF000000u;
  struct Case {
    const char* name;
    bool truncate;
    uint32_t expectTopLeft;
  } cases[] = {{"packed block", false, 0xFF336699u}, {"truncated block", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t* block = nullptr;
    uint32_t size = 0;
    tvImage_PackRle(flat.data(), 64, &block, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_LT(size, 64u * 4);
    {
      // The decoded fields are shared with the loader, so they are filled under its lock. The
      // braces end the guard before tvTex_Load is called.
      LockGuard guard(tvLoader.lock);
      s.decoded = TexDecodeResult{8, 8, 0, 0, block};
      s.pixels = block;
      // Leaving off the last four bytes makes the block run out before 64 pixels are unpacked. The
      // load must notice that and read the file instead of uploading a partial picture.
      s.pixelBytes = c.truncate ? size - 4 : size;
      s.pixelsRle = 1;
      s.ready = 1;
    }
    TextureSlot* loaded = tvTex_Load(s.fileIndex);
    ASSERT_EQ(loaded, &s);
    // The load is called here without a residency pass, so the resident mark is set by hand.
    s.resident = 1;
    uint32_t topLeft, last;
    std::vector<uint8_t> p = Texel(s, 0, 0), q = Texel(s, 7, 7);
    memcpy(&topLeft, p.data(), 4);
    memcpy(&last, q.data(), 4);
    if (c.truncate) {
      const imgfix::Bytes file = imgfix::Pattern(8, 8);
      // The first four bytes of the file's pattern are its top left pixel, which shows that the
      // picture came from the file. The expected colour in the case table is not used on this
      // path.
      EXPECT_EQ(p, std::vector<uint8_t>(file.begin(), file.begin() + 4));
    } else {
      EXPECT_EQ(topLeft, c.expectTopLeft);
      EXPECT_EQ(last, 0xFF000000u);
    }
    // The block stays for later loads until the loader lets it go.
    EXPECT_EQ(s.pixels, block);
    tvTex_Unload(a);
    LockGuard guard(tvLoader.lock);
    // The slot forgets the block before the block is freed; the other way round it would point at
    // released memory, and the second case uses the same slot.
    s.pixels = nullptr;
    s.pixelBytes = 0;
    s.pixelsRle = s.ready = 0;
    tvMem_Free(block);
  }
}

// Attaches the texture to a temporary framebuffer, because GLES2 has no call that reads a
// texture's pixels directly. Returns the four bytes R, G, B, A and leaves the default framebuffer
// bound.
std::vector<uint8_t> Texel(const TextureSlot& s, int x, int y) {
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.gl.name, 0);
  std::vector<uint8_t> px(4);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  return px;
}

TEST_F(TexResidency, ViewsAndProjectorsMarkWhatTheyCanShow) {
  // 0 root; 1 node: 2 image (a); 3 hidden node: 4 image (b); 5 node: 6 image (c)
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  int32_t a = d.Add(3, 1);
  d.SetInt(a, "texture", d.AddTexture("tex/a.png"));
  d.Add(1, 0);
  d.SetVisible(3, false);
  int32_t b = d.Add(3, 3);
  d.SetInt(b, "texture", d.AddTexture("tex/b.png"));
  d.Add(1, 0);
  int32_t c = d.Add(3, 5);
  d.SetInt(c, "texture", d.AddTexture("tex/c.png"));
  int32_t wide = d.AddTexture("tex/wide.png");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  tvView_ResetAll();
  tvView_SetRoot(0, 0, 1);
  // The hidden node is itself made a root here. Being a root does not make it visible, so b below
  // it must stay out.
  tvView_SetRoot(0, 1, 3);
  tvView_SetRoot(4, 0, 5);
  tvView_SetLayerFilter(4, 1, 2);  // a filtered view is not walked here
  // Takes the GUI's id for wide.png. No object uses that texture, so it can become resident only
  // by way of the projector.
  tvView_SetProjector(0, 0, 0, 1.0f, wide, 0, 0, 0);
  tvSettings.textureBudget = 1 << 20;
  // No names are given, so the marks for a and wide come from the walk over the views and
  // projectors.
  Pass({});
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/b.png")].resident) << "under a hidden node";
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/c.png")].resident) << "layer-filtered view";
  EXPECT_EQ(tvViews[4].filterMarker, -1);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/wide.png")].resident) << "projector";
  // Views and projectors are globals that outlast the GUI, so they are cleared before the ids they
  // hold lose their meaning.
  tvView_SetProjector(0, 0, 0, 0, -1, 0, 0, 0);
  tvView_ResetAll();
  tvGui_Unload();
}


// A tree change is the pass's cue: an image made at run time gets its texture loaded on
// the next frames without anyone asking the textures for a refresh.
TEST_F(TexResidency, ObjectsMadeAtRunTimeLoadTheirTextures) {
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  d.AddTexture("tex/a.png");
  int32_t b = d.AddTexture("tex/b.png");
  // Leaves room for objects created at run time; tvObj_New further down needs a free instance
  // slot.
  d.SetInstanceSlots(4);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  tvView_ResetAll();
  tvView_SetRoot(0, 0, 1);
  tvSettings.textureBudget = 1 << 20;
  // This pass and the loop after it use up the refresh frames left from loading the GUI. Any
  // refresh seen later must therefore come from the new object.
  Pass({});
  while (tvScene.refreshFrames > 0) tvTex_UpdateResidency();
  int32_t image = tvObj_New(kObjImage, 1);
  ASSERT_GT(image, 0);
  tvObj_SetImage(image, b);
  tvObj_Show(image, 1.0f);
  // Repeats the steps of Pass by hand but leaves out the refresh request. If creating the object
  // did not ask for one, the update would do nothing and b would not load.
  ++tvFrame.renderFrame;
  tvTex_ClearFrameCounters();
  tvTex_UpdateResidency();
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  tvView_ResetAll();
  tvGui_Unload();
}

// What an object samples besides its own texture is kept too: draw mode 2's second map
// (only in that mode) and the layers of a mesh's material object (instead of its own).
TEST_F(TexResidency, SecondMapsAndMaterialLayersAreMarked) {
  guiwriter::Definition d;
  d.Add(1, -1);
  const int32_t node = d.Add(1, 0);  // view roots are ids above 0
  const int32_t a = d.AddTexture("tex/a.png"), b = d.AddTexture("tex/b.png"), c = d.AddTexture("tex/c.png"),
                e = d.AddTexture("tex/cache/e.png"), wide = d.AddTexture("tex/wide.png");
  const int32_t second = d.Add(3, node);
  d.SetInt(second, "texture", a);
  // The same second texture field is filled on both images, but only the first is in draw mode 2.
  // So b has to load while c, on the image in mode 0, must not.
  d.Put8(second, imgfield::kDrawMode, 2);
  d.Put16(second, imgfield::kTexture2, static_cast<int16_t>(b));
  const int32_t plain = d.Add(3, node);
  d.SetInt(plain, "texture", a);
  d.Put16(plain, imgfield::kTexture2, static_cast<int16_t>(c));  // mode 0: not a texture
  const int32_t mesh = d.Add(11, node);
  const int32_t material = d.Add(20, node);
  d.Put16(mesh, objfield::kMeshTexture, static_cast<int16_t>(wide));
  // With this flag the mesh takes its textures from the material object. Its own texture, wide, is
  // then not sampled and must not be loaded, while the material's layer 3 brings in e.
  d.Put8(mesh, objfield::kMeshUseMaterial, 1);
  d.Put32(mesh, objfield::kMeshMaterial, material);
  const int32_t text = d.Add(4, node);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_AfterLoad();
  tvObj_SetLayerTexId(material, 3, e);
  tvRCache_Init();
  // Records a cache entry for the text object by hand, with one quad whose draw command samples an
  // image placed in the text. Nothing in the GUI refers to d, so the mark can come only from the
  // recorded draw.
  tvRCache_BeginRecord(text);
  tvRCache_AddParams(kObjText, reinterpret_cast<const uint8_t*>(tvGui_Object(text)) + 120, 88);
  tvRCache_BeginQuads();
  const RCacheVertex quad[4] = {};
  tvRCache_AddQuad(quad);
  RCacheDrawCmd inlineImage{};
  // A draw command names the texture by its table slot, not by its GUI id. The second unit uses
  // the glyph page, a run-time texture that has no file to load.
  inlineImage.unit0 = {static_cast<int16_t>(Slot("files/tex/cache/d.png")), 3};
  inlineImage.unit1 = {static_cast<int16_t>(kDynTexIdBase | kAtlasGlyphPage), 0};
  inlineImage.quadCount = 1;
  tvRCache_AddDraw(inlineImage);
  const int32_t entry = tvRCache_FinishRecord();
  ASSERT_GE(entry, 0);
  // Ties the entry to the text object, so that the walk over the view finds the recorded draws
  // when it reaches that object.
  tvRCache_SetOwner(entry, 0, text);
  tvView_ResetAll();
  tvView_SetRoot(0, 0, node);
  tvSettings.textureBudget = 1 << 20;
  Pass({});
  const struct {
    const char* name;
    bool resident;
  } cases[] = {{"files/tex/a.png", true},        {"files/tex/b.png", true},    {"files/tex/c.png", false},
               {"files/tex/cache/e.png", true}, {"files/tex/wide.png", false}, {"files/tex/cache/d.png", true}};
  for (const auto& k : cases) EXPECT_EQ(tvTextures.slots[Slot(k.name)].resident != 0, k.resident) << k.name;
  tvRCache_ReleaseAll();
  tvView_ResetAll();
  tvGui_Unload();
}

TEST_F(TexResidency, GetSizeReportsTheStoredSizeHalvedForHalfLoadsWithItsFlags) {
  guiwriter::Definition d;
  d.Add(1, -1);
  const int32_t a = d.AddTexture("tex/a.png"), none = d.AddTexture("tex/none.png");
  const int32_t wide = d.AddTexture("tex/wide.png");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvDynTex_Init();
  TextureSlot& sa = tvTextures.slots[Slot("files/tex/a.png")];
  // Never loaded and stored without a size: the file's header gives it.
  ASSERT_EQ(sa.width, 0);
  // The third output is a set of flags: 1 for a half-size load or a size flag in hValue, 2 for the
  // atlas. Halving divides as floats, so 10 x 3 gives 5 x 1.5. With hValue 1 the stored size is
  // half size already and is not divided again. An entry without a file and id -1 give zeros
  // quietly, while ids that name nothing give zeros and error 7.
  struct Case {
    const char* what;
    int32_t id;
    uint8_t halve, atlas;
    uint16_t hValue;
    float x, y, z;
    int32_t error;
  } cases[] = {
      {"plain", a, 0, 0, 0, 8, 8, 0, 0},
      {"loads halved", a, 1, 0, 0, 4, 4, 1, 0},
      {"stored at half size already", a, 1, 0, 1, 8, 8, 1, 0},
      {"size flag alone", a, 0, 0, 0x100, 8, 8, 1, 0},
      {"in the atlas", a, 0, 1, 0, 8, 8, 2, 0},
      {"odd size halved", wide, 1, 0, 0, 5, 1.5f, 1, 0},
      {"entry without a file", none, 0, 0, 0, 0, 0, 0, 0},
      {"no texture", -1, 0, 0, 0, 0, 0, 0, 0},
      {"past the list", 99, 0, 0, 0, 0, 0, 0, 7},
      {"target not live", 0x4005, 0, 0, 0, 0, 0, 0, 7},
  };
  TextureSlot& sw = tvTextures.slots[Slot("files/tex/wide.png")];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both slots get the flags in every case, so nothing set for an earlier case remains on the
    // slot that the next one asks for.
    for (TextureSlot* s : {&sa, &sw}) s->halve = c.halve, s->atlas = c.atlas, s->hValue = c.hValue;
    testkit::ErrorCapture errors;
    // Starts at -1, so the rows that expect zeros also prove that the call writes all three
    // outputs when it fails.
    float out[3] = {-1, -1, -1};
    tvTex_GetSize(out, c.id);
    EXPECT_EQ(out[0], c.x);
    EXPECT_EQ(out[1], c.y);
    EXPECT_EQ(out[2], c.z);
    EXPECT_EQ(errors.Last(), c.error);
  }
  // The size read from the file's header stays in the slot, which had a width of 0 before the
  // first query.
  EXPECT_EQ(sa.width, 8);
  sa.atlas = sw.atlas = 0;
  // The same id that gave error 7 in the table now names a live target and reports its own size
  // with no flags.
  ASSERT_TRUE(tvTex_CreateTarget(0x4005, 64, 32, 0));
  float out[3];
  tvTex_GetSize(out, 0x4005);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{64, 32, 0}));
  tvTex_FreeTarget(0x4005);
  tvGui_Unload();
}

TEST_F(TexResidency, TextureDimensionIsTheNominalSizeOfTheLoadedTexture) {
  guiwriter::Definition d;
  d.Add(1, -1);
  const int32_t a = d.AddTexture("tex/a.png");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  TextureSlot& s = tvTextures.slots[Slot("files/tex/a.png")];
  // The nominal size is that of the full picture. A texture stored at half size is doubled, 256 to
  // 512, while one that is merely loaded halved keeps its stored 512. tvTex_GetSize would report
  // the second one as 256.
  struct Case {
    const char* what;
    uint16_t width, height;
    uint8_t halve;
    uint16_t hValue;
    int32_t x, y;
  } cases[] = {
      {"full size", 256, 128, 0, 0, 256, 128},
      {"stored at half size", 256, 128, 0, 1, 512, 256},
      {"loads halved", 512, 256, 1, 0, 512, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.width = c.width, s.height = c.height, s.halve = c.halve, s.hValue = c.hValue;
    EXPECT_EQ(GetTextureDimension(a, 0), c.x);
    EXPECT_EQ(GetTextureDimension(a, 1), c.y);
    // Axis 0 is the width and 1 the height; any other axis, such as 2 here, gives 0 rather than an
    // error value.
    EXPECT_EQ(GetTextureDimension(a, 2), 0);
  }
  EXPECT_EQ(GetTextureDimension(-1, 0), 0);
  tvGui_Unload();
}

TEST_F(TexResidency, PrefixFlagsReachTheListedSlotsAndTheNextLoad) {
  guiwriter::Definition d;
  d.Add(1, -1);
  for (const char* n : {"tex/a.png", "TEX/B.png", "tex/none.png", "tex/cache/d.png"}) d.AddTexture(n);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  const int32_t a = Slot("files/tex/a.png"), b = Slot("files/tex/b.png"), dd = Slot("files/tex/cache/d.png");
  const int32_t c = Slot("files/tex/c.png");  // in the build, not in the list
  // Prefixes are compared with the names in the GUI's list, without files/ and without regard to
  // case. That is why c, which is in the container but not in the list, keeps its old flag.
  tvTex_SetLoadFlagByPrefix("tex/", 1);
  EXPECT_EQ(tvTextures.slots[a].halve, 1);
  EXPECT_EQ(tvTextures.slots[b].halve, 1);
  EXPECT_EQ(tvTextures.slots[dd].halve, 1);
  EXPECT_EQ(tvTextures.slots[c].halve, 0);
  // A later call with a longer prefix overrides the earlier one for the names it matches and
  // leaves a and b as they were.
  tvTex_SetLoadFlagByPrefix("Tex/Cache/", 0);
  EXPECT_EQ(tvTextures.slots[dd].halve, 0);
  EXPECT_EQ(tvTextures.slots[a].halve, 1);
  // Sets how the texture will be sampled: the second argument lands in mipmaps and the third in
  // trilinear. Nothing is loaded yet, so the flags wait in the slot for the next upload.
  tvTex_SetFlagsByPrefix("tex/b", 1, 2);
  EXPECT_EQ(tvTextures.slots[b].gl.mipmaps, 1);
  EXPECT_EQ(tvTextures.slots[b].gl.trilinear, 2);
  EXPECT_EQ(tvTextures.slots[a].gl.mipmaps, 0);
  tvTex_SetLoadFlagByPrefix(nullptr, 1);  // ignored
  tvTex_SetFlagsByPrefix(nullptr, 1, 1);
  EXPECT_EQ(tvTextures.slots[a].gl.mipmaps, 0);

  tvSettings.textureBudget = 1 << 20;
  Pass({"files/tex/a.png", "files/tex/b.png"});
  ASSERT_TRUE(tvTextures.slots[a].resident);
  EXPECT_EQ(tvTextures.slots[a].gl.width, 4);  // halved from 8 x 8
  EXPECT_EQ(tvTex_EstimateBytes(a), 4 * 4 * 4);
  ASSERT_TRUE(tvTextures.slots[b].resident);
  EXPECT_EQ(tvTextures.slots[b].gl.width, 4);
  // 4 x 4 pixels at 32 / 24 of a byte each: 512 / 24 is 21 in whole numbers, added to the 64 of
  // the full level. The multiplication must come first, since 32 / 24 alone would be 1.
  EXPECT_EQ(tvTex_EstimateBytes(b), 4 * 4 * 4 + 4 * 4 * 32 / 24);  // a third more for the mip chain
  tvGui_Unload();
}

TEST_F(TexResidency, ReloadAndMemoryPurgeDropOnlyStaleTextures) {
  tvSettings.textureBudget = 1 << 20;
  // Both functions must drop the same textures, so one body runs for each. Pass sets the residency
  // frame from renderFrame again, so the 4 added in the first round does not carry over into the
  // second.
  for (void (*drop)() : {tvTex_Reload, tvTex_PurgeSpare}) {
    Pass({"files/tex/a.png"});
    Pass({"files/tex/b.png"});
    tvTexResidency.frame += 4;  // a is 5 frames old, b 4
    drop();
    EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
    EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
    // b survives the drop, so it is unloaded here to let the second function start from the same
    // empty table.
    tvTex_Unload(Slot("files/tex/b.png"));
  }
}

TEST_F(TexResidency, AnUnloadRequestEmptiesTheTableFirstAndALoadAsksForOneStep) {
  tvSettings.textureBudget = 1 << 20;
  Pass({"files/tex/a.png"});
  tvFrame.singleStepRequest = 0;
  // The budget of 1 MiB would hold both textures. That a is gone after the pass is therefore the
  // work of the request, which the pass also clears.
  tvTexResidency.unloadRequest = 1;
  Pass({"files/tex/b.png"});
  EXPECT_EQ(tvTexResidency.unloadRequest, 0);
  EXPECT_FALSE(tvTextures.slots[Slot("files/tex/a.png")].resident);
  EXPECT_TRUE(tvTextures.slots[Slot("files/tex/b.png")].resident);
  EXPECT_EQ(tvFrame.singleStepRequest, 1);
  tvFrame.singleStepRequest = 0;
  // b is already resident, so this pass loads nothing and must not ask for another frame step.
  Pass({"files/tex/b.png"});  // nothing to load
  EXPECT_EQ(tvFrame.singleStepRequest, 0);
}

// The glyph cache's image page is the shared atlas: a small texture's texels land in its
// rectangle one texel in, with a border repeating the edges, and leave with the page.
TEST_F(TexResidency, ImagePageTakesSmallTexturesThroughTheDoor) {
  tvGlyph_CreateAtlases();
  ASSERT_TRUE(tvDynTextures[kAtlasImagePage].live);
  tvSettings.textureBudget = 1 << 20;
  const int32_t d = Slot("files/tex/cache/d.png");
  Pass({"files/tex/cache/d.png"});
  const TextureSlot& sd = tvTextures.slots[d];
  ASSERT_TRUE(sd.atlas);
  ASSERT_GE(sd.atlasRect, 0);
  const PackRect& r = tvAtlas_Packer(1)->rects[sd.atlasRect];
  // The rectangle is 12 wide for an 8 wide image. From the outside in there is one texel of gap,
  // then one of border, so the image itself starts at x0 + 2.
  EXPECT_EQ(r.x1 - r.x0, 8 + 4);  // border and gap on each side
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tvDynTextures[kAtlasImagePage].tex.name, 0);
  const imgfix::Bytes src = imgfix::Pattern(8, 8);
  auto texel = [&](int x, int y) { return std::vector<uint8_t>(&src[(y * 8 + x) * 4], &src[(y * 8 + x) * 4 + 4]); };
  EXPECT_EQ(ReadPixel(r.x0 + 2, r.y0 + 2), texel(0, 0));
  EXPECT_EQ(ReadPixel(r.x0 + 2 + 7, r.y0 + 2 + 5), texel(7, 5));
  // x0 + 1 is the border left of the image's first column, and x0 + 10 the one right of its last.
  // Both repeat the nearest image texel, so filtering at the edge does not pick up a neighbouring
  // image.
  EXPECT_EQ(ReadPixel(r.x0 + 1, r.y0 + 1), texel(0, 0)) << "border repeats the corner";
  EXPECT_EQ(ReadPixel(r.x0 + 2 + 8, r.y0 + 2 + 3), texel(7, 3)) << "border repeats the right edge";
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  // An image of that texture is recorded on the page, its corners inside the rectangle.
  guiwriter::Definition g;
  g.Add(1, -1);
  int32_t image = g.Add(3, 0);
  g.SetInt(image, "texture", g.AddTexture("tex/cache/d.png"));
  ASSERT_TRUE(testkit::LoadGui(g.Build()));
  tvGui_AfterLoad();
  tvRCache_Init();
  tvRCache_BuildObject(image);
  const int32_t slot = tvObj_GetCacheSlot(image);
  ASSERT_GE(slot, 0);
  const auto* v = static_cast<const RCacheVertex*>(tvRCache.slots[slot].mesh.vertices);
  ASSERT_NE(v, nullptr);
  const float W = tvDynTextures[kAtlasImagePage].tex.width, H = tvDynTextures[kAtlasImagePage].tex.height;
  // Vertex 0 is the top left corner and vertex 3 the opposite one, 8 texels on. Both sit on the
  // image's own edges, so the border and gap are left out of the quad.
  EXPECT_FLOAT_EQ(v[0].u, (r.x0 + 2) / W);
  EXPECT_FLOAT_EQ(v[0].v, (r.y0 + 2) / H);
  EXPECT_FLOAT_EQ(v[3].u, (r.x0 + 2 + 8) / W);
  EXPECT_FLOAT_EQ(v[3].v, (r.y0 + 2 + 8) / H);
  RCacheDrawCmd draw{};
  // Walks the recorded stream to find its draw command. Every record starts with its type, and the
  // step depends on it: 28 bytes for a draw, 32 for a split, and for parameters 20 plus the
  // payload length stored at offset 16. A wrong size would make the next type be read from the
  // middle of a record.
  for (int32_t at = 0; at + 4 <= tvRCache.slots[slot].streamSize;) {
    int32_t type, n = 0;
    memcpy(&type, tvRCache.slots[slot].stream + at, 4);
    if (type == kRCacheDraw) memcpy(&draw, tvRCache.slots[slot].stream + at, sizeof draw);
    if (type == kRCacheParams) memcpy(&n, tvRCache.slots[slot].stream + at + 16, 4);
    if (type == kRCacheEnd) break;
    at += type == kRCacheParams ? 20 + n : type == kRCacheDraw ? 28 : type == kRCacheSplit ? 32 : 8;
  }
  EXPECT_EQ(draw.unit0.slot, kDynTexIdBase | kAtlasImagePage);
  EXPECT_EQ(draw.unit0.flags & 3, 3) << "clamped: neighbours share the page";
  tvRCache_ReleaseAll();
  tvGui_Unload();
  // Without the page its residents leave, and textures get their own again.
  tvGlyph_FreeAtlases();
  EXPECT_FALSE(sd.resident);
  EXPECT_FALSE(sd.atlas);
  Pass({"files/tex/cache/d.png"});
  EXPECT_TRUE(sd.resident);
  EXPECT_FALSE(sd.atlas) << "no page, no atlas";
  tvDynTex_Destroy(kAtlasGlyphPage);
}


// Face k of a strip lands on GL face p[k] = 0 1 4 5 2 3, turned by r[k] = 3 1 2 0 2 0.
// Source pixel (column c, row r) of face k holds k x 100 + r x 10 + c.
using CubeStrip = GlTest;

TEST_F(CubeStrip, ArrangeMovesAndTurnsEachFace) {
  // Six faces of 2 x 2 side by side, so the strip is 12 pixels wide and face k fills columns 2k
  // and 2k + 1.
  std::vector<uint32_t> strip(12 * 2);
  for (uint32_t k = 0; k < 6; ++k)
    for (uint32_t r = 0; r < 2; ++r)
      for (uint32_t c = 0; c < 2; ++c) strip[r * 12 + k * 2 + c] = k * 100 + r * 10 + c;
  tvTex_ArrangeCubeStrip(reinterpret_cast<uint8_t*>(strip.data()), 2);
  // Reading the result by faces: face 0 stays in place with rows and columns exchanged, 0 10 over
  // 1 11. Face 4 lands in columns 4 and 5 with its two rows swapped, 410 411 over 400 401. Face 3
  // ends up in the last two columns with its columns swapped, 301 300 over 311 310.
  EXPECT_EQ(strip, (std::vector<uint32_t>{0, 10, 111, 101, 410, 411, 501, 500, 210, 211, 301, 300,  //
                                          1, 11, 110, 100, 400, 401, 511, 510, 200, 201, 311, 310}));
}

// Cube strips upload each face where GL expects it; a strip that is not six squares says
// so and still uploads square faces (GL refuses any other).
class CubeUpload : public GlTest {
 protected:
  // Three strips of the same width, 24 pixels or six faces of 4. Heights of 4, 6 and 2 make one
  // proper strip, one with rows to spare and one with rows missing.
  void SetUp() override {
    GlTest::SetUp();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
    tcfwriter::Container c;
    for (const auto& [name, h] : {std::pair{"files/tex/cubemap_sky.png", 4}, std::pair{"files/tex/cubemap_tall.png", 6},
                                  std::pair{"files/tex/cubemap_low.png", 2}})
      c.AddStored(name, imgfix::Packed32(Strip(h), 24, h));
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();
  }
  void TearDown() override {
    for (int32_t i = 0; i < tvTextures.count; ++i) tvTex_Unload(i);
    GlTest::TearDown();
  }
  // 24 x h: face k a solid colour of its own, rows past the fourth another.
  static tcfwriter::Bytes Strip(int32_t h) {
    tcfwriter::Bytes p(24u * h * 4);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < 24; ++x) {
        uint8_t* o = &p[(y * 24u + x) * 4];
        // Red tells the faces apart: 10, 50, 90 and so on up to 210. Green is 255 from the fifth
        // row on, so a row of the tall strip that strays into a face shows up at once.
        o[0] = static_cast<uint8_t>(40 * (x / 4) + 10), o[1] = y < 4 ? 0 : 255, o[2] = 7, o[3] = 255;
      }
    return p;
  }
  // The four corners of GL face f (side 4).
  static std::vector<std::vector<uint8_t>> Face(GLuint texture, int32_t f) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, texture, 0);
    std::vector<uint8_t> px(4 * 4 * 4);
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    std::vector<std::vector<uint8_t>> corners;
    // 0, 3, 12 and 15 are the corners of a 4 x 4 block. They are enough here because each face is
    // one flat colour, and they catch missing rows whichever way the face was turned.
    for (int32_t at : {0, 3, 12, 15}) corners.emplace_back(px.begin() + at * 4, px.begin() + at * 4 + 4);
    return corners;
  }
  tcfwriter::Bytes image_;
};

TEST_F(CubeUpload, FacesArriveArrangedAndOddStripsLogAndStaySquare) {
  // Where each face of the strip ends up among the GL faces, the same placing that the arrange
  // test above checks.
  constexpr int32_t kPlace[6] = {0, 1, 4, 5, 2, 3};
  const struct {
    const char* name;
    bool logs;
  } cases[] = {{"files/tex/cubemap_sky.png", false}, {"files/tex/cubemap_tall.png", true},
               {"files/tex/cubemap_low.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::LogCapture log;
    // GL keeps errors until they are asked for, so those left by earlier calls are drained first.
    // The check after the load then speaks for that load alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    const TextureSlot* s = tvTex_Load(tvXFile_FindIndex(c.name));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.Contains("Ugh cube map sides not square"), c.logs);
    EXPECT_EQ(s->gl.glWidth, 4);
    EXPECT_EQ(s->gl.width, 24) << "the uploaded size is the strip's";
    for (int32_t k = 0; k < 6; ++k) {
      // Rows below the fourth never reach a face; a short strip's missing rows are blank.
      const std::vector<uint8_t> colour{static_cast<uint8_t>(40 * k + 10), 0, 7, 255}, blank(4, 0);
      const auto corners = Face(s->gl.name, kPlace[k]);
      int32_t blanks = 0, hits = 0;
      for (const auto& px : corners) blanks += px == blank, hits += px == colour;
      // Every corner has to be the face's own colour or blank. A colour from another face, or the
      // green of a surplus row, would count as neither and bring the sum below 4.
      EXPECT_EQ(hits + blanks, 4) << "face " << k;
      // The low strip fills two of the four rows of each face. However the face is turned, that
      // covers two corners and leaves two blank.
      EXPECT_EQ(blanks, strcmp(c.name, "files/tex/cubemap_low.png") == 0 ? 2 : 0) << "face " << k;
    }
  }
}

}  // namespace
}  // namespace rendertest
