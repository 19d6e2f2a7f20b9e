// Fuzzes the welcome reveal's enter and updates: any badge look and role, and any
// "ClanIcons" table, must index no row outside the table; an icon outside 1 .. rows - 1
// hides its layers, one inside shows them.
// Input: six little-endian int32 (background, foreground, background colour, foreground
// colour, stroke style, role), one byte for the time of the last update (x 1/64 s), then
// a document whose "ClanIcons" table is loaded as the clan tables'.
#include "revealfixture.h"

#include "gui/objxform.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
revealfix::Rig* g_rig = nullptr;

int32_t Int(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}
bool Visible(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  static revealfix::Rig rig;
  if (!rig.Start()) __builtin_trap();
  g_rig = &rig;
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.name, "Fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 6 * 4 + 1;
  if (size < kHead || size > (1u << 16)) return 0;
  const std::string doc(reinterpret_cast<const char*>(data + kHead), size - kHead);
  if (!revealfix::Rig::LoadIcons(doc.c_str())) tvClanTables_Reset();
  revealfix::Rig::Look(Int(data), Int(data + 4), Int(data + 8), Int(data + 12), Int(data + 16));
  tvUserClan.ownRole = Int(data + 20);
  for (int32_t id : {revealfix::kBgStroke, revealfix::kFgStroke}) tvObj_Show(id, 1.0f);
  if (!revealfix::Rig::Open()) __builtin_trap();
  const int32_t rows = ClanIconRowCount();
  const auto inRange = [rows](int32_t id) { return id >= 1 && id < rows; };
  if (Visible(revealfix::kBgStroke) != inRange(tvUserClan.bg)) __builtin_trap();
  if (Visible(revealfix::kFgStroke) != inRange(tvUserClan.fg)) __builtin_trap();
  revealfix::Rig::Frame(2);
  revealfix::Rig::At(static_cast<float>(data[24]) / 64.0f);
  revealfix::Rig::Close();
  return 0;
}
