// The GUI writer's particle fields and effect objects, read back through the loader and
// the runtime's own readers.
#include "guiwriter/guiwriter.h"

#include "engine/handler.h"
#include "gui/particlekeys.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "game/match/ballgrid.h"
#include "scripts/match/matchblocks.h"
#include "render/actor.h"
#include "render/draw.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using guiwriter::Definition;

// How a definition text writes a key.
enum class KeyKind { Number, Byte, Pair, Hex, Texture };
struct Key {
  const char* name;
  KeyKind kind;
};
// The reader's own key table, by how a text writes each key.
const std::vector<Key> kKeys = [] {
  std::vector<Key> keys;
  for (const ParticleKey& k : kParticleKeys) {
    KeyKind kind = KeyKind::Byte;
    if (k.kind == ParticleKeyKind::Float) kind = KeyKind::Number;
    if (k.kind == ParticleKeyKind::Pair) kind = KeyKind::Pair;
    if (k.kind == ParticleKeyKind::Hex) kind = KeyKind::Hex;
    if (k.kind == ParticleKeyKind::Texture) kind = KeyKind::Texture;
    keys.push_back({k.key, kind});
  }
  return keys;
}();

class GuiWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  void TearDown() override {
    if (tvGuiDefinition) tvObj_FreeAllInstances();
    tvGui_SetStateTable(nullptr);
    tvObj_SetClassSizes(nullptr, 0);
    tvGui_Unload();
    tvHandler_RemoveTables();
  }
  static const uint8_t* Bytes(int32_t id) { return reinterpret_cast<const uint8_t*>(tvGui_Object(id)); }
};

// One definition set by name through the writer and one read from the same settings as
// a definition text by the runtime's reader come out byte for byte the same.
TEST_F(GuiWriterTest, ParticleDefinitionKeysLandWhereTheReaderPutsThem) {
  constexpr const char* kTexture = "tex/fx/sparkle.png";
  Definition d;
  d.Add(1, -1);
  const int32_t written = d.Add(9, 0), read = d.Add(9, 0);
  d.AddTexture("tex/other.png");
  const int32_t texture = d.AddTexture(kTexture);
  std::string text;
  int32_t n = 0;
  for (const Key& k : kKeys) {
    ++n;
    char value[96];
    const float f = static_cast<float>(n) + 0.25f;
    switch (k.kind) {
      case KeyKind::Number:
        d.Set(written, k.name, f);
        snprintf(value, sizeof value, "%g", f);
        break;
      case KeyKind::Pair:
        d.SetPair(written, k.name, f, -f);
        snprintf(value, sizeof value, "<a>%g</a><b>%g</b>", f, -f);
        break;
      case KeyKind::Byte: {
        // Within every byte key's range (alphatest and filter 0/1, fliprotation 0..7, blend
        // 0..8), and negative for the one signed byte.
        int32_t v = (n % 2) ? 1 : 0;
        if (std::string(k.name) == "fliprotation") v = 6;
        if (std::string(k.name) == "blendmode") v = 5;
        if (std::string(k.name) == "bouncedir" || std::string(k.name) == "sort") v = 4;
        if (std::string(k.name) == "bounce") v = -3;
        d.SetInt(written, k.name, v);
        snprintf(value, sizeof value, "%d", v);
        break;
      }
      case KeyKind::Hex:
        d.SetInt(written, k.name, static_cast<int32_t>(0x80FF2010u));
        snprintf(value, sizeof value, "80FF2010");
        break;
      case KeyKind::Texture:
        d.SetInt(written, k.name, texture);
        snprintf(value, sizeof value, "%s", kTexture);
        break;
    }
    text += std::string("<") + k.name + ">" + value + "</" + k.name + ">";
  }
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  ReadParticleDefinition(read, text.c_str());
  for (uint32_t at = 56; at < 400; ++at) EXPECT_EQ(Bytes(written)[at], Bytes(read)[at]) << "byte " << at;
  // Spot checks through the channel built-ins, the pair's minimum on the lower channel.
  EXPECT_EQ(tvObj_GetParticleParam(written, 8), 14.25f);   // "maxtimemm" overwrote "maxtime"
  EXPECT_EQ(tvObj_GetParticleParam(written, 9), -14.25f);
  EXPECT_EQ(tvObj_GetParticleParam(written, 73), -3.0f);
  EXPECT_EQ(d.GetInt(written, "bounce"), -3);
  EXPECT_EQ(d.Get(written, "startsizexmax"), -26.25f);
}

TEST_F(GuiWriterTest, FieldNamesCoverEveryKeyAndEmitterChannel) {
  const std::vector<std::string> definition = Definition::FieldNames(9);
  auto has = [](const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& s : names)
      if (s == name) return true;
    return false;
  };
  for (const Key& k : kKeys) {
    if (k.kind == KeyKind::Pair) {
      EXPECT_TRUE(has(definition, std::string(k.name) + "min")) << k.name;
      EXPECT_TRUE(has(definition, std::string(k.name) + "max")) << k.name;
    } else {
      EXPECT_TRUE(has(definition, k.name)) << k.name;
    }
  }
  Definition d;
  d.Add(1, -1);
  const int32_t def = d.Add(9, 0), emitter = d.Add(10, 0), curve = d.Add(13, 0);
  EXPECT_EQ(d.Get(emitter, "speed"), 1.0f);  // creation default
  EXPECT_EQ(d.GetInt(def, "texturename"), -1);
  d.SetInt(emitter, "particleDef", def);
  const char* channels[] = {"alpha", "red", "green", "blue", "x", "y", "z", "offset", "sizeX", "sizeY", "rotation"};
  for (int32_t k = 0; k < kParticleChannelCount; ++k) {
    d.SetInt(emitter, std::string(channels[k]) + "Curve", curve);
    d.Set(emitter, std::string(channels[k]) + "Min", static_cast<float>(k));
    d.Set(emitter, std::string(channels[k]) + "Max", static_cast<float>(k) + 0.5f);
  }
  EXPECT_THROW(d.Set(def, "speed", 1.0f), std::invalid_argument);
  EXPECT_THROW(d.Set(emitter, "emitrate", 1.0f), std::invalid_argument);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(emitter), emitterfield::kDefinition), def);
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(emitter), emitterfield::kSpeed), 1.0f);
  for (uint32_t k = 0; k < kParticleChannelCount; ++k) {
    const uint32_t at = emitterfield::kChannels + 12 * k;
    EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(emitter), at), curve) << k;
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(emitter), at + 4), static_cast<float>(k)) << k;
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(emitter), at + 8), static_cast<float>(k) + 0.5f) << k;
  }
  // The definition the writer bound is one the emitter built-ins accept.
  testkit::ErrorCapture errors;
  tvObj_EmitterStart(emitter);
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_EQ(tvObj_GetEmitterByte(emitter), 1);
}

TEST_F(GuiWriterTest, EffectObjectsLoadUnderTheirIdsAndCopiesGetTheClassBlock) {
  using namespace guiwriter::effectobjects;
  // A template's own block here is 64 words with a marker in its last word, as the bursts'
  // declarations give them; the class sizes give the class that size.
  static const auto kClassSizes = [] {
    std::array<int32_t, kActorTemplateClass + 1> sizes{};
    sizes[kActorTemplateClass] = kActorTemplateClassBytes;
    return sizes;
  }();
  tvObj_SetClassSizes(kClassSizes.data(), static_cast<int32_t>(kClassSizes.size()));
  static const HandlerDecl kDecls[] = {{kCoinBurst, nullptr, nullptr, kActorTemplateClassBytes}};
  tvHandler_SetCatalogue(kDecls, 1);
  tvHandler_InstallTables();
  Definition d;
  guiwriter::AddEffectObjects(d);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_SetStateTable(tvStateTable);
  ASSERT_GE(tvHandler_StateWords(kCoinBurst), 64u);
  tvHandler_StateById(kCoinBurst)[63] = 77;
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  struct Case {
    int32_t id;
    int32_t type;
  } cases[] = {{kPlainTemplate, 2}, {kRewardRoot, 1},   {kCoinBurst, 2},    {kCoinPiece, 2},      {kGemBurst, 2},
               {kGemPiece, 2},      {kBallBurst, 2},    {kBallPiece, 2},    {kClanPointBurst, 2}, {kClanPointPiece, 2},
               {kCardBurst, 2},     {kCardPiece, 2},    {kCardFrame, 3},    {kCardBack, 3},       {kGlowImage, 3},
               {kSparkle, 9},       {kViewpoint, 2},    {kRelativeTo, 2},   {kCoinCounter, 2},    {kClanPointCounter, 2},
               {kBallButton, 5},    {kClanPointButton, 5}, {kEffectsLayer, 2}};
  for (const Case& c : cases) {
    ASSERT_NE(tvGui_Object(c.id), nullptr) << c.id;
    EXPECT_EQ(tvGui_Object(c.id)->type, c.type) << c.id;
  }
  for (int32_t id : kTemplates) EXPECT_EQ(tvObj_GetClassCode(id), kActorTemplateClass) << id;
  for (int32_t id : {kCardFrame, kCardBack}) EXPECT_EQ(tvObj_GetClassCode(id), kActorTemplateClass) << id;
  EXPECT_EQ(tvObj_GetClassCode(kRewardRoot), -1);
  // Textures by name: the glow image's and the sparkle's.
  const int32_t glow = tvGui_FindTexture(tvGuiDefinition, kGlowTexture);
  const int32_t sparkle = tvGui_FindTexture(tvGuiDefinition, kSparkleTexture);
  EXPECT_EQ(glow, 0);  // the default second map of draw mode 2: the run-time glows' shape
  ASSERT_GE(sparkle, 0);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kGlowImage), 88), glow);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kSparkle), 56), sparkle);
  EXPECT_GT(tvObj_GetParticleParam(kSparkle, 2), 0.0f);  // it emits
  EXPECT_LT(tvObj_GetParticleParam(kSparkle, 62), 0.0f);  // and fades
  EXPECT_GE(tvGuiDefinition->instanceSlots, kMinInstanceSlots);
  EXPECT_NE(tvObj_Field<float>(tvGui_Object(kViewpoint), 88), 0.0f);

  // A copy of a template gets a block of the class size holding the template's words.
  const int32_t copy = tvObj_CloneUnder(kCoinBurst, kEffectsLayer, 1);
  ASSERT_GE(copy, tvGuiDefinition->objectCount);
  EXPECT_EQ(tvHandler_StateWords(copy), static_cast<uint32_t>(kActorTemplateClassBytes / 4));
  EXPECT_EQ(tvHandler_StateById(copy)[63], 77);
}

// Moving a child to the end of its parent's children keeps one chain that the loader
// takes as a tree; the first child, which must follow its parent, cannot move.
TEST_F(GuiWriterTest, LinkLastMovesAChildBehindItsSiblings) {
  guiwriter::Definition d;
  const int32_t root = d.Add(1, -1);
  const int32_t parent = d.Add(1, root);
  const int32_t a = d.Add(1, parent), b = d.Add(1, parent);
  const int32_t underB = d.Add(1, b);
  const int32_t c = d.Add(1, parent);
  d.LinkLast(b);
  d.LinkLast(b);  // already last: nothing changes
  EXPECT_THROW(d.LinkLast(a), std::invalid_argument);
  testkit::LogCapture log;
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  EXPECT_EQ(log.Count("file corrupt"), 0);
  std::vector<int32_t> children;
  for (int32_t k = tvGui_Object(parent)->firstChild; k >= 0 && children.size() < 8; k = tvGui_Object(k)->nextSibling)
    children.push_back(k);
  EXPECT_EQ(children, (std::vector<int32_t>{a, c, b}));
  EXPECT_EQ(tvGui_Object(b)->firstChild, underB);
  EXPECT_EQ(tvGui_Object(underB)->parent, b);
}

TEST_F(GuiWriterTest, FlightCurvesHaveTheirShapes) {
  using namespace guiwriter::effectobjects;
  Definition d;
  guiwriter::AddEffectObjects(d);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  struct Case {
    int32_t curve;
    float at0, atHalf, at1;
  } cases[] = {{kCurveEaseX, 0, 0.5f, 1},  {kCurveEaseY, 0, 0.5f, 1}, {kCurveEaseZ, 0, 0.5f, 1},
               {kCurveBumpX, 0, 1, 0},     {kCurveBumpY, 0, 1, 0},    {kCurveScale, 0, 1, 0.4f},
               {kCurveScaleB, 0, 1, 0.4f}, {kCurveSpin, 0, kSpinTurns / 2, kSpinTurns}};
  for (const Case& c : cases) {
    EXPECT_NEAR(tvObj_EvalAnim(c.curve, 0), c.at0, 1e-5f) << c.curve;
    EXPECT_NEAR(tvObj_EvalAnim(c.curve, 0.5f), c.atHalf, 1e-5f) << c.curve;
    EXPECT_NEAR(tvObj_EvalAnim(c.curve, 1), c.at1, 1e-5f) << c.curve;
    EXPECT_NEAR(tvObj_EvalAnim(c.curve, 1.5f), c.at1, 1e-5f) << c.curve;  // holds after the flight
  }
}

TEST_F(GuiWriterTest, SampleScreenHoldsTheEffectObjects) {
  Definition d = guiwriter::SampleScreen();
  EXPECT_EQ(d.Type(guiwriter::effectobjects::kCoinBurst), 2);
  EXPECT_EQ(d.Type(guiwriter::effectobjects::kSparkle), 9);
  EXPECT_EQ(d.Type(guiwriter::samplescreen::kCoin), 16);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  EXPECT_EQ(tvGui_Object(guiwriter::effectobjects::kCurveScale)->type, 13);
}

}  // namespace

namespace {

// The sample's match HUD as the element tables expect it: buttons are touch areas of the
// button class, elements of the element class below the button that owns them, the view
// root over the root button over every HUD id, and prototypes with their looks.
TEST_F(GuiWriterTest, SampleMatchHudHangsUnderTheRootButtonWithItsOwners) {
  using namespace guiwriter::matchhud;
  ASSERT_TRUE(testkit::LoadGui(guiwriter::SampleScreen().Build()));
  auto o = [](int32_t id) { return tvGui_Object(id); };
  // The nearest ancestor of the button class: an element's owner.
  auto owner = [&o](int32_t id) {
    for (int32_t p = o(id)->parent; p > 0; p = o(p)->parent)
      if (o(p)->scriptClass == 2) return p;
    return -1;
  };
  EXPECT_EQ(o(kRootButton)->parent, kViewRoot);
  EXPECT_EQ(o(kRootButton)->scriptClass, 2);
  EXPECT_NE(o(kViewRoot)->visible, 0);
  for (int32_t id = kFirst; id <= kLast; ++id) ASSERT_EQ(owner(id) >= kRootButton, true) << id;
  struct Case {
    int32_t id, type, scriptClass, owner;
  } cases[] = {
      {kPlayerButton, 5, 2, kRootButton},          {kPlayerSpring, 2, 3, kPlayerButton},
      {kPlayerFace, 19, 3, kPlayerButton},         {kPlayerButton + kBarStride, 5, 2, kRootButton},
      {kMarker + kBarStride, 5, 2, kRootButton},   {kMarkerFace + kBarStride, 19, 3, kMarker + kBarStride},
      {kName, 4, 3, kPlayerButton},                {kChipNumber + kBarStride, 4, 3, kPlayerButton + kBarStride},
      {kMessageText, 4, 3, kRootButton},           {kLiveText, 4, 3, kRootButton},
      {kBagButton, 5, 2, kRootButton},             {kBagSpring, 2, 3, kBagButton},
      {kBagFlash, 3, 3, kBagButton},               {kBagNumber, 4, 3, kBagButton},
      {kSpinButton, 5, 2, kRootButton},            {kSpinSpringA, 2, 3, kSpinButton},
      {kSpinFlash, 3, 3, kSpinButton},             {kSpinSpringB, 2, 3, kSpinButton},
      {kSpinPadButton, 5, 2, kRootButton},         {kSpinBallName, 4, 3, kSpinPadButton},
      {kShareButton, 5, 2, kRootButton},           {kShareSpring, 2, 3, kShareButton},
      {kShareFace, 19, 3, kShareButton},           {kShareHolder, 1, 2, kRootButton},
      {kTopBar, 2, 0, kRootButton},                {kBarSlide, 2, 0, kRootButton},
      {kBanner, 2, 0, kRootButton},                {kBannerSlide, 2, 0, kRootButton},
      {5545, 2, 0, kRootButton},  // view 4 reads its scale
  };
  for (const Case& c : cases) {
    EXPECT_EQ(o(c.id)->type, c.type) << c.id;
    EXPECT_EQ(o(c.id)->scriptClass, c.scriptClass) << c.id;
    EXPECT_EQ(owner(c.id), c.owner) << c.id;
  }
  // Closed panels start hidden; their states show them.
  for (int32_t id : {kTopBar, kBanner, kSpinGroup, kShareGroup}) EXPECT_EQ(o(id)->visible, 0) << id;
  // Prototypes: image colours and styles, text styles and colours, and curve 36 from 0 to 1.
  for (int32_t id : {90, 91, 102, 103, 105, 136, 137, 147, 168}) EXPECT_EQ(o(id)->type, 3) << id;
  for (int32_t id : {208, 220, 230}) EXPECT_EQ(o(id)->type, 4) << id;
  EXPECT_EQ(tvObj_Field<uint32_t>(o(230), 192), 0xFFFFD020u);
  EXPECT_EQ(tvObj_Field<uint32_t>(o(kBagNumber), 192), tvObj_Field<uint32_t>(o(230), 192));
  EXPECT_EQ(tvObj_EvalAnim(kCurveSlide, 0), 0.0f);
  EXPECT_EQ(tvObj_EvalAnim(kCurveSlide, 1), 1.0f);
  EXPECT_GT(tvObj_EvalAnim(kCurveSlide, 0.5f), 0.5f);  // eases out
}


// The sample's ball drawer as the panel's and list A's tables see it: every row's object
// is of the button class when the row is a button and of the element class otherwise, and
// the card record names parts of the kinds the grid fills (per copy, at list A's offsets).
TEST_F(GuiWriterTest, SampleBallDrawerObjectsFollowTheListTables) {
  using namespace guiwriter::balldrawer;
  ASSERT_TRUE(testkit::LoadGui(guiwriter::SampleScreen().Build()));
  auto o = [](int32_t id) { return tvGui_Object(id); };
  auto checkRow = [&o](const TplRow& row, int32_t id) {
    if (row.kind == TplKind::kPlain) return;
    ASSERT_NE(o(id), nullptr) << id;
    EXPECT_EQ(o(id)->scriptClass, row.kind == TplKind::kButton ? 2 : 3) << id;
  };
  for (const TplRow& row : std::span(MatchPanelTables()[0].rows, MatchPanelTables()[0].rowCount)) checkRow(row, row.offset);
  const TplTable& cards = MatchBallListATables()[0];
  ASSERT_EQ(cards.group.count, kCards);
  for (int32_t k = 0; k < kCards; ++k) {
    const int32_t root = kCardsFirst + k * kCardStride;
    EXPECT_EQ(o(root)->parent, kListRows) << root;
    for (const TplRow& row : std::span(cards.rows, cards.rowCount)) checkRow(row, root + row.offset);
  }
  struct Part {
    int32_t offset, type;
  } parts[] = {{2, 5}, {11, 4}, {12, 3}, {13, 3}, {16, 3}, {19, 4}, {20, 3}, {24, 4}, {27, 3}, {29, 3}, {34, 4}, {35, 4}};
  for (const Part& p : parts) EXPECT_EQ(o(kCardsFirst + p.offset)->type, p.type) << p.offset;
  EXPECT_EQ(o(kCardsFirst + 1)->type, 2);  // the placed transform, the root's first child
  // Views draw a tree in link order: the "In play" badge (group 5) is the card button's
  // last child, so it is drawn over the card's frames, icon and texts.
  for (int32_t k = 0; k < kCards; ++k) {
    const int32_t button = kCardsFirst + k * kCardStride + 2;
    int32_t last = o(button)->firstChild, children = 0;
    EXPECT_EQ(last, button + 1) << "card " << k << ": a first child is the next record";
    while (last >= 0 && o(last)->nextSibling >= 0 && ++children < kCardStride) last = o(last)->nextSibling;
    EXPECT_EQ(last, button + 3) << "card " << k;
  }
  EXPECT_EQ(o(kPanel)->visible, 0);        // the sample screen opens it
  EXPECT_EQ(o(kPanel)->parent, guiwriter::matchhud::kRootButton);
  EXPECT_GE(tvTex_FindByName(kIcons[0]), 0);
  EXPECT_EQ(std::string(kIcons[0]), ballgridid::kFallbackIcon);
}

}  // namespace

// The sample's chest screen: its states in the pop-up layer's tree (the reveals under the
// screen, where its create pass finds them), the parts the chest states address of the
// types they read, and the curves they evaluate.
TEST_F(GuiWriterTest, SampleChestScreenHoldsItsStatesAndParts) {
  using namespace guiwriter::chestscreen;
  ASSERT_TRUE(testkit::LoadGui(guiwriter::SampleScreen().Build()));
  auto o = [](int32_t id) { return tvGui_Object(id); };
  EXPECT_EQ(o(kPanel)->parent, 1734);
  EXPECT_EQ(o(kScreen)->parent, kPanel);
  for (int32_t id = kPanel; id <= kSummary; ++id) {
    EXPECT_EQ(o(id)->type, 7) << id;
    EXPECT_EQ(o(id)->scriptClass, 1) << id;
    if (id > kScreen) EXPECT_EQ(o(id)->parent, kScreen) << id;
  }
  constexpr uint8_t kXform = 2, kImage = 3, kText = 4, kTouch = 5, kEmitter = 10, kMesh = 11, kCamera = 12,
                    kModel = 16, kLight = 17;
  struct Case {
    uint8_t type;
    std::vector<int32_t> ids;
  } const cases[] = {
      {kTouch, {30679}},
      // The root is a transform: the states place the backdrop and the content about it.
      {kXform, {kRoot, 30556, 30562, 30563, 30576, 30578, 30579, 30588, 30589, 30590, 30605, 30608, 30610, kCard, 30665, 30669,
                30674, 30678, 30697, 37565, 37569, 37571, 37573, 37577, 37578, 37581, kChestModel, kHolder, 37611,
                37613, 37617, 37619, 37620, kSceneCameraNode}},
      {kImage, {30557, 30558, 30559, 30560, 30561, 30564, 30568, 30569, 30572, 30573, 30580, 30582, 30667, 30671,
                30673, 30676, 37566, 37594}},
      {kText, {30577, 30599, 30601, 30603, 30604, 30607, 30609, 30614, 30668, 30677, 30696, 30708, 37616}},
      {kEmitter, {30581, 30664, 37592, 37599, 37603, 37605, 37607}},
      {kMesh, {37583, 37585, 37587}},
      {kModel, {kChestInstance, kBadgeModel}},
      {kLight, {37609, 37649, 37652, 37655, 37657, 37659}},
      {kCamera, {37898}},
  };
  for (const Case& c : cases)
    for (int32_t id : c.ids) EXPECT_EQ(o(id)->type, c.type) << id;
  // The screen and its scene start hidden; the screen's enter shows them.
  for (int32_t id : {kRoot, 37565, kCard}) EXPECT_EQ(o(id)->visible, 0) << id;
  for (int32_t curve : {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 50, 63}) EXPECT_EQ(o(curve)->type, 13) << curve;
}

namespace {

// What the menus draw over the match and its HUD: the match start room's backdrop covers the
// canvas about the room's root (not a quarter of it) with the depth test off, the top bar's counters hang under the
// root that a closed bar hides, and the default profile picture is an image of its own
// texture (not texture 0, the effects' glow).
TEST_F(GuiWriterTest, SampleMenuLooksCoverWhatTheyShouldAndHideWithTheirBars) {
  const Definition d = guiwriter::SampleScreen();
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  auto o = [](int32_t id) { return tvGui_Object(id); };
  constexpr int32_t kRoomRoot = 19029, kBackdrop = 19030;
  constexpr float kCanvasW = 1920, kCanvasH = 1082;
  ASSERT_EQ(o(kBackdrop)->parent, kRoomRoot);
  ASSERT_EQ(o(kBackdrop)->type, 3);
  // The image is centred on its position (anchor bytes 1).
  EXPECT_EQ(d.Get(kRoomRoot, "x") + d.Get(kBackdrop, "x"), kCanvasW / 2);
  EXPECT_EQ(d.Get(kRoomRoot, "y") + d.Get(kBackdrop, "y"), kCanvasH / 2);
  EXPECT_GE(d.Get(kBackdrop, "width"), kCanvasW);
  EXPECT_GE(d.Get(kBackdrop, "height"), kCanvasH);
  // The menus' view tests depth: the room draws with the test off, over the hole's scene and
  // the HUD's models that earlier views left nearer in the depth buffer.
  tvObj_BuildTypeLists();  // the links the game's install makes
  for (int32_t id : {kBackdrop, 19062, 19088, 19157}) {
    const GuiObject* material = tvDraw_MaterialObject(id);
    ASSERT_NE(material, nullptr) << id;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(material)[drawmaterial::kDepth], 1) << id;
  }

  namespace fe = guiwriter::frontend;
  auto under = [&o](int32_t id, int32_t ancestor) {
    for (int32_t p = o(id)->parent; p > 0; p = o(p)->parent)
      if (p == ancestor) return true;
    return false;
  };
  for (int32_t id : {fe::kCoinGroup, fe::kGemGroup, fe::kCoinText, fe::kGemText, fe::kBarBand})
    EXPECT_TRUE(under(id, fe::kBarRoot)) << id;
  // The counters' x is the screen's centre, which a root transform would add again.
  EXPECT_NE(o(fe::kBarRoot)->type, 2);

  const int32_t picture = guiwriter::defaultpicture::kObject;
  EXPECT_EQ(o(picture)->type, 3);
  EXPECT_GT(tvObj_GetImage(picture), 0);
  EXPECT_EQ(tvObj_GetImage(picture), tvTex_FindByName(guiwriter::defaultpicture::kTexture));
}

}  // namespace
