// Fuzzes the clan settings editor: the user's clan takes any look, place, level, role and
// texts (over-long, not UTF-8), the editor (2040) opens on it in the menu rig and its Save
// request is built; the form's level must stay in the Divisions list, its texts inside
// their buffers on a whole character, and the UpdateSettings body must read back as JSON.
// Input: eleven little-endian int32 (bg, fg, fgc, bgc, style, join type, minimum level,
// location, region, role, flags: 1 name changed, 2 description changed), then the name, a
// zero byte and the description.
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/settings.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr int32_t kInts = 11;

// Three icons of each component type and two roles, one without the right to rename.
constexpr const char* kLookTables = R"({"ClanIcons": [
 {"id": 1, "Order": 1, "Standard": 1, "ComponentType": 1}, {"id": 2, "Order": 1, "Standard": 1, "ComponentType": 2},
 {"id": 3, "Order": 1, "Standard": 1, "ComponentType": 3}, {"id": 4, "Order": 1, "Standard": 1, "ComponentType": 4},
 {"id": 5, "Order": 2, "Standard": 1, "ComponentType": 1}, {"id": 6, "Order": 2, "Standard": 1, "ComponentType": 2}],
 "ClanRoles": [{"id": 1, "Settings": 1, "ClanName": 1}, {"id": 2, "Settings": 1, "ClanName": 0}]})";

int32_t IntAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "settingsform: %s\n", why);
  __builtin_trap();
}

bool WholeText(const char* text, size_t bytes) {
  const size_t n = strnlen(text, bytes);
  return n < bytes && tvUtf8_WholePrefix(text, n) == n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  const std::string main = datawriter::ClanMainFile();
  if (tvDoc_LoadText(0, main.c_str()) != 1) __builtin_trap();
  LoadClanTables();
  LoadDivisionTables();
  LoadSettingsTable();
  tvDoc_Close(0);
  if (tvDoc_LoadText(0, kLookTables) != 1) __builtin_trap();
  LoadClanTables();
  tvDoc_Close(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kInts * 4 || size > (1u << 14)) return 0;
  int32_t v[kInts];
  for (int32_t i = 0; i < kInts; ++i) v[i] = IntAt(data + 4 * i);
  const std::string texts(reinterpret_cast<const char*>(data + kInts * 4), size - kInts * 4);
  const size_t zero = texts.find('\0');
  const std::string name = texts.substr(0, zero), description = zero == std::string::npos ? "" : texts.substr(zero + 1);
  UserClanInfo& c = tvUserClan;
  c.inClan = 1;
  tvStr_Assign(&c.clanId, "clan-000777");
  tvStr_Assign(&c.name, name.c_str());
  tvStr_Assign(&c.description, description.c_str());
  c.bg = v[0], c.fg = v[1], c.fgc = v[2], c.bgc = v[3], c.st = v[4], c.joinType = v[5];
  c.minimumRequiredPlayerLevel = v[6], c.location = v[7], c.region = v[8], c.ownRole = v[9];
  g_rig->SetWord(clanscreens::kPopupHost, 13, clanscreens::kClanSettings);
  for (int32_t i = 0; i < 30 && !g_rig->Active(clanscreens::kClanSettings); ++i) g_rig->Frame();
  ClanSettingsForm* f = ClanSettingsFormBlock();
  if (!f || !g_rig->Active(clanscreens::kClanSettings)) Fail("the editor did not open");
  const int32_t levels = static_cast<int32_t>(tvDivisions.order.size());
  if (f->minimumLevel < 1 || f->minimumLevel > levels) Fail("level outside the Divisions list");
  if (!WholeText(f->name, sizeof f->name) || !WholeText(f->description, sizeof f->description))
    Fail("a text cut inside a character");
  f->nameChanged = v[10] & 1;
  f->descriptionChanged = (v[10] >> 1) & 1;
  f->refresh = 1;
  g_rig->Frames(1);
  // What Save sends, read back as a JSON object.
  const std::string body = "{" + ClanSettingsData(clansettings::SettingsRequest(*f), false) + "}";
  if (tvDoc_LoadText(1, body.c_str()) != 1) Fail("the body is no JSON");
  if (tvDoc_FindChild(1, 0, "Name") < 0 || tvDoc_FindChild(1, 0, "Stroke") < 0) Fail("the body lost a member");
  tvDoc_Close(1);
  g_rig->SetWord(clanscreens::kPopupHost, 13, 0);
  g_rig->Frames(20);
  return 0;
}
