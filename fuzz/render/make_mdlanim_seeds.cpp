// render_mdlanim_seeds DIR: writes the seeds of render_mdlanim_fuzz, each a 32-bit length,
// a ".bdl" and a ".bnm" (modelwriter): absolute and relative tracks of every rotation kind,
// both map widths, padded channels and a "RootNode" channel.
#include "modelwriter/modelwriter.h"
#include "render/mdlformat.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace mw = modelwriter;
namespace fmt = mdlfmt;

// Only the model's length is stored, in the host's byte order; the animation is whatever follows
// it. A 100-byte model therefore puts the animation at offset 104.
mw::Bytes Folder(const mw::Model& model, const mw::Anim& anim) {
  mw::Bytes bdl = model.Build(), bnm = anim.Build();
  mw::Bytes out(4);
  uint32_t n = static_cast<uint32_t>(bdl.size());
  memcpy(out.data(), &n, 4);
  out.insert(out.end(), bdl.begin(), bdl.end());
  out.insert(out.end(), bnm.begin(), bnm.end());
  return out;
}

// The value 0 makes the absolute seeds and 1 the relative ones. Node names must match those in
// Walk, which lists its channels in another order and gives "root" none.
mw::Model Rig(int32_t incremental) {
  mw::Model m;
  mw::Matrix up = mw::kIdentity;
  up[13] = 1;
  m.nodes = {{"root", "", -1, mw::kIdentity, {}, {}},
             {"hip", "f_hip.msh", -1, up, {{3, 1}}, {{"fx_ignoreOmni", 0.0f}, {"label", 0, "text"}}},
             {"arm", "f_arm_tree.msh", 0, up, {}, {}},
             {"Omni", "", -1, up, {{4, 2}}, {}},
             {"RootNode", "", 1, up, {}, {}}};
  m.bones = {0, 1, 3};
  m.incremental = incremental;
  return m;
}

mw::Anim Walk(uint8_t kind, uint32_t frames) {
  mw::Anim a = mw::SampleAnim(frames);
  a.name = "walk";
  // Added channels start as copies of the first, so the sample must have at least one.
  a.channels.resize(4, a.channels[0]);
  const char* names[4] = {"arm", "hip", "RootNode", "Omni"};
  for (int i = 0; i < 4; ++i) {
    mw::Track& t = a.channels[static_cast<size_t>(i)].track;
    a.channels[static_cast<size_t>(i)].node = names[i];
    t.rotKind = kind;
    // Only the first number differs by channel (0, 0.1, 0.2, 0.3), which keeps the tracks
    // distinct. The same nine numbers serve every rotation kind.
    for (auto& r : t.rotations) r = {0.1f * static_cast<float>(i), 0.2f, 0.3f, 0.9f, 0, 0, 0, 0, 1};
  }
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  auto write = [&](const std::string& name, const mw::Bytes& bytes) {
    return tcfwriter::WriteFile((std::filesystem::path(argv[1]) / name).string(), bytes);
  };
  bool ok = true;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    // Once a write fails, ok stays false and the && skips all later seeds, so the program returns
    // 1.
    ok = ok && write("absolute_kind" + std::to_string(kind), Folder(Rig(0), Walk(kind, 6)));
    ok = ok && write("relative_kind" + std::to_string(kind), Folder(Rig(1), Walk(kind, 6)));
  }
  mw::Anim wide = Walk(fmt::kRotQuat, 300);
  // More than 256 rotations means an index no longer fits in one byte, which calls for the wide
  // map. Only the first channel, "arm", is enlarged.
  wide.channels[0].track.rotations.resize(290, {0, 0, 0, 1});
  // Each index stays below the 290 rotations: frame 289 uses 289, frame 290 wraps to 0 and frame
  // 299 uses 9.
  for (uint32_t f = 0; f < 300; ++f) wide.channels[0].track.rotMap[f] = static_cast<uint16_t>(f % 290);
  ok = ok && write("relative_wide_map", Folder(Rig(1), wide));
  mw::Anim fewer = Walk(fmt::kRotQuat, 3);
  // Leaves just the "arm" channel, so the rig's other four nodes have no track of their own.
  fewer.channels.resize(1);
  ok = ok && write("padded_channels", Folder(Rig(1), fewer));
  return ok ? 0 : 1;
}
