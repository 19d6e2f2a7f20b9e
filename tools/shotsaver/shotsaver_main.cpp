// Stores the sample hole's golden shot: shotsaver BUNDLE_DIR reads BUNDLE_DIR/data.tcf,
// simulates the shot as the shot-replay test does and writes BUNDLE_DIR/shotsaved.txt.
#include "engine/blk.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/loadtables.h"
#include "game/data/rootstate.h"
#include "game/data/shotreplay.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/state.h"
#include "render/mdlnode.h"
#include "screens/catalogue/catalogue.h"
#include "testkit/engineinit.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// From the tee of "mdl/hole1/hole1" up the fairway with the sample's driver and ball, in a
// light wind: it flies, bounces, rolls on over the green past the cup and off the far end
// of the course.
SavedShot GoldenShot() {
  SavedShot s{};
  s.holeId = 1;
  s.ballId = 1;
  s.clubDataRow = 2;
  s.surface = 2;
  s.player[0] = 0.0f, s.player[1] = -5.0f, s.player[2] = 5.0f;  // dropped onto the tee
  s.target[0] = 0.0f, s.target[1] = 60.0f, s.target[2] = 0.0f;
  s.wind[0] = 0.25f, s.wind[1] = -0.5f, s.wind[2] = 0.0f;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE_DIR\n", argv[0]);
    return 2;
  }
  const std::string bundle = argv[1];
  std::ifstream in(bundle + "/data.tcf", std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  testkit::InitEngineServices(128u * 1024u * 1024u);
  tvStr_CreateHeap();
  if (image.empty() || !testkit::MountContainer(image)) {
    std::fprintf(stderr, "shotsaver: %s/data.tcf does not mount\n", bundle.c_str());
    return 1;
  }
  // The bundle's GUI: the hole scene loads the hole through its model list and objects.
  uint32_t guiSize = 0;
  auto* gui = static_cast<uint8_t*>(tvXFile_LoadAny("sample.t3g", &guiSize));
  const std::vector<uint8_t> guiBytes = gui ? std::vector<uint8_t>(gui, gui + guiSize) : std::vector<uint8_t>{};
  if (gui) tvBlk_Free(gui);
  tvModel_InitTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  tvGlobals_Reset();
  tvState_Reset();
  if (guiBytes.empty() || !testkit::LoadGui(guiBytes)) {
    std::fprintf(stderr, "shotsaver: %s/data.tcf holds no GUI that loads\n", bundle.c_str());
    return 1;
  }
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  tvGui_ResolveFileIndices();
  // As start-up, the root state's start step and the replay test set up before simulating;
  // the release flag keeps the stored text to the record and its summary lines.
  tvSettings.frameTime = 1.0f / 60.0f;
  tvSettings.releaseFlag = 1.0f;
  tvSceneWords.worldScaleK = kWorldScale;
  InitShotPhysics();
  LoadGameDataTables();
  // The replay drops the stored ball onto the course before it simulates, and a drop from
  // 500 above to 500 below lands exactly only to some 3e-5, differently from each height:
  // the record keeps the ball where the shot placed it (above the tee), so the replay drops
  // it as this run did.
  const SavedShot shot = GoldenShot();
  tvShotReplay_Simulate(shot);
  if (!tvFlightState.savedText) {
    std::fprintf(stderr, "shotsaver: the simulation kept no saved shot text\n");
    return 1;
  }
  std::string text = tvFlightState.savedText;
  const char* const keys[3] = {"\"playerPosX\":\"", "\"playerPosY\":\"", "\"playerPosZ\":\""};
  for (int i = 0; i < 3; ++i) {
    const size_t at = text.find(keys[i]);
    char bits[9];
    std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<uint32_t>(shot.player[i]));
    if (at == std::string::npos || at + std::strlen(keys[i]) + 8 > text.size()) {
      std::fprintf(stderr, "shotsaver: the saved shot text has no %s\n", keys[i]);
      return 1;
    }
    text.replace(at + std::strlen(keys[i]), 8, bits);
  }
  const std::string path = bundle + "/shotsaved.txt";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out.flush()) {
    std::perror(path.c_str());
    return 1;
  }
  const ShotPhysics& p = tvShotPhysics;
  const FlightFrame& last = p.frames[p.frameCount > 0 ? p.frameCount - 1 : 0];
  std::printf("shotsaver: %d frames, end state %d at %f %f %f\n", p.frameCount, last.state,
              static_cast<double>(last.start[0]), static_cast<double>(last.start[1]),
              static_cast<double>(last.start[2]));
  return 0;
}
