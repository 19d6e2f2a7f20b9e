// Fuzzes the badge tables and rows: the input is split at its first NUL into a main file
// text ("Badges", "BadgeSet", "ClanMedals", "ClanDivisions" through the table loader) and
// badge entries (24-byte records), which become the user's, the viewed profile's, a handed
// list's and the clan's lists; the four badge rows are built over a GUI holding the icon
// template.
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/fuzzsplit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int32_t kParent = 557, kViewedProfile = 901;
std::vector<HandlerDecl> g_decls;
uint32_t g_viewed = 0, g_medals = 0;

int32_t Children(int32_t id) {
  int32_t n = 0;
  for (int32_t c = tvObj_GetFirstChild(id); c > 0 && tvGui_Object(c) && n < 1000; c = tvObj_GetNextSibling(c)) ++n;
  return n;
}

// A row holds at most three icons (under its clip for the medal row); -1 means no row.
void CheckRow(int32_t row, bool clipped) {
  if (row == -1) return;
  if (row < 1 || !tvGui_Object(row)) __builtin_trap();
  const int32_t icons = clipped ? Children(tvObj_GetFirstChild(row)) : Children(row);
  if (icons < 1 || icons > 3) __builtin_trap();
  tvObj_Delete(row);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  tvStr_CreateHeap();
  int32_t n = 0;
  const HandlerDecl* d = Badges_Decls(&n);
  g_decls.assign(d, d + n);
  g_decls.push_back(tvHandler_Decl(kViewedProfile, nullptr, 31 * 4));
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvGui_SetStateTable(tvStateTable);
  guiwriter::Definition g;
  g.Add(kObjNode, -1);
  while (g.Count() < kBadgeIconTemplate) g.Add(kObjNode, 0);
  g.Add(kObjTransform, 0);
  g.Add(kObjNode, g.Add(kObjNode, kBadgeIconTemplate));
  for (int k = 0; k < 4; ++k) g.Add(kObjImage, kBadgeIconTemplate);
  const int32_t holder = g.Add(kObjTransform, kBadgeIconTemplate);
  g.Add(kObjImage, holder);
  g.Add(kObjImage, holder);
  g.Add(kObjImage, kBadgeIconTemplate);
  g.Add(kObjNode, 0);  // kParent
  g.SetClassCode(kBadgeIconTemplate, kBadgeIconTemplate);
  g.SetInstanceSlots(256);
  for (const char* t : {"tex/a.png", "tex/ribbon1.png", "tex/logo1.png"}) g.AddTexture(t);
  if (!testkit::LoadGui(g.Build())) __builtin_trap();
  tvGlobals_BuildProgram();
  tvGlobals_SetDefaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  std::string parts[2];
  testkit::SplitAtNuls(data, size, parts, 2);
  tvBadges_Reset();
  tvClanTables_Reset();
  if (tvDoc_LoadText(0, parts[0].c_str()) == 1) {
    LoadBadgeTables();
    LoadClanTables();
  }
  tvDoc_Close(0);

  // The entries, as many whole records as the bytes hold (at most 64).
  const size_t count = std::min<size_t>(parts[1].size() / sizeof(UserBadge), 64);
  std::vector<UserBadge> entries(count);
  if (count) std::memcpy(entries.data(), parts[1].data(), count * sizeof(UserBadge));
  tvUser.badges = entries.empty() ? nullptr : entries.data();
  tvUser.badgeCount = tvUser.badgeCapacity = static_cast<int32_t>(count);
  CheckRow(BuildUserBadgeRow(kParent), false);

  g_viewed = tvMem_ReallocTrackedHandle(g_viewed, static_cast<uint32_t>(std::max<size_t>(count, 1) * sizeof(UserBadge)));
  if (g_viewed && count) std::memcpy(tvMem_TrackedBlock(g_viewed), entries.data(), count * sizeof(UserBadge));
  if (int32_t* p = tvHandler_StateAtLeast(kViewedProfile, 16)) {
    p[14] = static_cast<int32_t>(g_viewed);
    // A count the list does not hold is read only as far as it goes.
    p[15] = static_cast<int32_t>(count) * (count % 2 ? 3 : 1);
  }
  CheckRow(BuildViewedProfileBadgeRow(kParent), false);
  // The handed list (the turn set-up's): the same block, its count as the caller left it.
  if (int32_t* w = tvHandler_StateAtLeast(kBuildBadgeRowFromListId, 3)) {
    w[kBadgeListHandleWord] = static_cast<int32_t>(g_viewed);
    w[kBadgeListCountWord] = static_cast<int32_t>(count) * (count % 3 ? 1 : 5) - (count % 4 == 1 ? 2 : 0);
  }
  CheckRow(BuildBadgeRowFromList(kParent), false);

  const size_t medals = std::min<size_t>(parts[1].size() / sizeof(ClanBadgeRow), 64);
  g_medals = tvMem_ReallocTrackedHandle(g_medals, static_cast<uint32_t>(std::max<size_t>(medals, 1) * sizeof(ClanBadgeRow)));
  if (g_medals && medals) std::memcpy(tvMem_TrackedBlock(g_medals), parts[1].data(), medals * sizeof(ClanBadgeRow));
  tvUserClan.badges = g_medals;
  tvUserClan.badgeCount = static_cast<int32_t>(medals);
  CheckRow(BuildClanMedalRow(kParent), true);

  for (const UserBadge& e : entries) {
    (void)FindClanMedalByBadge(e.badgeId);
    (void)BadgeSetOf(e.badgeId);
  }
  tvUser.badges = nullptr;
  tvUser.badgeCount = tvUser.badgeCapacity = 0;
  tvUserClan.badges = 0;
  tvUserClan.badgeCount = 0;
  if (Children(kParent) != 0) __builtin_trap();  // every row went
  return 0;
}
