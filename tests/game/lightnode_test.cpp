// A light object and its placement from a model node's keyed values.
#include "game/data/vecproj.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/mdlfile.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace {

namespace mw = modelwriter;

// The keyed values are stored as integer words, so a float goes in by its bit pattern: Bits(1) is
// 0x3F800000, not 1.
int32_t Bits(float v) { return std::bit_cast<int32_t>(v); }

// Each test starts from a model built in memory, mounted as a container file and shown by a small
// GUI of four objects, so the light is read from a loaded model rather than from hand-set fields.
class LightNode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    mw::Model m;
    // Keyed values: 2 intensity in percent, 3-5 red, green, blue in 0..1 (float words).
    m.nodes = {
        {"root", "", -1, mw::kIdentity, {}, {}},
        {"sunlight", "", -1, mw::At(1, 2, 3), {{2, Bits(75)}, {3, Bits(1)}, {4, Bits(0.5f)}, {5, Bits(-2)}}, {}},
        {"blacklight", "", -1, mw::At(4, 0, 0), {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}},
        {"badlight", "", -1, mw::At(0, 5, 0), {{2, Bits(NAN)}, {3, Bits(INFINITY)}, {4, Bits(NAN)}, {5, Bits(-INFINITY)}}, {}},
    };
    tcfwriter::Container c;
    c.AddFile("files/mdl/lights/lights.bdl", m.Build());
    // Held in a member so the container's bytes outlive SetUp; members are destroyed only after
    // TearDown has run.
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    guiwriter::Definition g;
    // The order of the Add calls gives the ids: the root is 0, then model 1, light 2 and transform
    // 3, which kModel, kLight and kPlace must match.
    g.Add(kObjNode, -1);
    g.Put16(g.Add(kObjModel, 0), mdlobj::kModel, 0);
    g.Add(kObjLight, 0);
    g.Add(kObjTransform, 0);
    g.SetInstanceSlots(8);
    g.AddModel("mdl/lights/lights.bdl");
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_ResolveFileIndices();
    tvMdl_Request("mdl/", 1);
  }
  void TearDown() override {
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    tvXFile_Init();
  }
  std::vector<uint8_t> image_;
};

constexpr int32_t kModel = 1, kLight = 2, kPlace = 3;

// The rows share one light and one transform, so each must overwrite what the last left:
// "nolight", a name the model lacks, has to bring y back from 5 to 0.
TEST_F(LightNode, ColourIntensityAndPlacement) {
  struct Case {
    const char* node;
    uint32_t colour;
    float intensity;
    float x, y, z;
  } cases[] = {
      {"sunlight", 0xFFFF8000u, 0.75f, 1, 2, 3},  // 0.5 x 255 rounds up; below 0 clamps
      {"blacklight", 0xFFFFFFFFu, 0, 4, 0, 0},    // all zero: white, still no intensity
      {"badlight", 0xFFFFFFFFu, 0, 0, 5, 0},  // non-finite values read 0
      {"nolight", 0xFFFFFFFFu, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PlaceLightFromModelNode(kPlace, kLight, kModel, c.node, 1);
    const GuiObject* l = tvGui_Object(kLight);
    // The colour word holds alpha, red, green and blue from the top byte down: sunlight's 1, 0.5
    // and -2 give FF, 80 and 00 under an alpha of FF.
    EXPECT_EQ(tvObj_Field<uint32_t>(l, 60), c.colour) << c.node;
    EXPECT_EQ(tvObj_Field<uint8_t>(l, 56), 1) << c.node;
    EXPECT_EQ(tvObj_Field<float>(l, 72), c.intensity) << c.node;
    Vec3 p;
    tvObj_GetWorldPos(&p, kPlace);
    EXPECT_NEAR(p.x, c.x, 1e-5f) << c.node;
    EXPECT_NEAR(p.y, c.y, 1e-5f) << c.node;
    EXPECT_NEAR(p.z, c.z, 1e-5f) << c.node;
    // The turn is expected in every row, even where no node was found.
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kPlace), 56), 90) << c.node << ": turned a quarter about x";
  }
}

}  // namespace
