// Stores the sample hole's golden shot: shotsaver BUNDLE_DIR reads BUNDLE_DIR/data.tcf,
// simulates the shot as the shot-replay test does and writes BUNDLE_DIR/shotsaved.txt.
#include "engine/str.h"
#include "game/data/loadtables.h"
#include "game/data/shotreplay.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "testkit/engineinit.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// From the tee of "mdl/hole1/hole1" towards the green with the sample's first club and ball.
SavedShot GoldenShot() {
  SavedShot s{};
  s.holeId = 1;
  s.ballId = 1;
  s.clubDataRow = 1;
  s.surface = 2;
  s.player[0] = 0.0f, s.player[1] = -5.0f, s.player[2] = 5.0f;  // dropped onto the tee
  s.target[0] = 0.0f, s.target[1] = 150.0f, s.target[2] = 0.0f;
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
  // As the root state's start step and the replay test set up before simulating.
  InitShotPhysics();
  LoadGameDataTables();
  tvShotReplay_Simulate(GoldenShot());
  const char* text = tvFlightState.savedText;
  if (!text) {
    std::fprintf(stderr, "shotsaver: the simulation kept no saved shot text\n");
    return 1;
  }
  const std::string path = bundle + "/shotsaved.txt";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text, static_cast<std::streamsize>(std::strlen(text)));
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
