#include "screenrig/screenrig.h"
#include "screenrig/homefixture.h"

#include "HOST/application.h"
#include "HOST/clock.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "app/platdoor.h"
#include "blockfix/minigui.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/catalogue/catalogue.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/profile/achievements.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace screenrig {

namespace {

constexpr uint32_t kStandInBytes = 96 * 4;  // state words and a button's 66
constexpr int32_t kFixtureObjects = 28100;
// As the sample GUI: the event cards' clones of their template (88 objects each), and the clubs
// page's twelve cards of 72 objects for each of up to eight club types.
constexpr int32_t kInstanceSlots = 8192;
constexpr int32_t kSlideCurve = 43;

struct TreeRow {
  int32_t id, parent;
};
// The state tree, depth first (a parent before its children, a subtree's ids together).
constexpr TreeRow kTree[] = {
    // The background and tab bar panels stand where a test can open them on their own.
    {1001, 0},    {1031, 1001},
    // The tutorial's card stages, which the won boxes' taps move on.
    {1088, 1031}, {1090, 1088}, {1091, 1088}, {1093, 1088},
    {1112, 1031}, {1113, 1112}, {1114, 1112}, {1115, 1114}, {1116, 1115}, {1117, 1115}, {1118, 1115},
    {1124, 1114},
    {1231, 1114}, {1266, 1114}, {1281, 1114}, {1287, 1114}, {1288, 1114}, {1289, 1288},
    // The match start room: its panel and the search steps go under its group after the load.
    {1256, 1114}, {1257, 1256}, {1258, 1114}, {1262, 1114},
    {1292, 1114}, {1293, 1292}, {1294, 1293}, {1295, 1293}, {1296, 1293},  // the leaderboards
    {1297, 1296}, {1298, 1296},  // the League tab's standings and division view
    {1309, 1114}, {1310, 1309},
    {1313, 1114}, {1314, 1313}, {1315, 1114}, {1316, 1315},
    {1326, 1114}, {1327, 1326}, {1328, 1114}, {1329, 1328}, {1330, 1114}, {1331, 1330}, {1332, 1114}, {1333, 1332},
    {1319, 1114}, {1320, 1319}, {1334, 1114}, {1335, 1334},  // the tour unlocked screen and the buy-back
    {1336, 1114}, {1337, 1336}, {1341, 1114}, {1345, 1114}, {1346, 1345}, {1350, 1114},
    {1351, 1114}, {1352, 1351}, {1353, 1352}, {1354, 1352}, {1359, 1352}, {1364, 1352}, {1366, 1114}, {1374, 1114}, {1375, 1114}, {1376, 1114}, {1528, 1114}, {1533, 1114}, {1534, 1114}, {1556, 1114}, {1577, 1114},
    {1578, 1114}, {1620, 1114}, {1622, 1114}, {1633, 1114}, {1637, 1114}, {1638, 1114}, {1680, 1114}, {1683, 1114},
    {1686, 1114}, {1692, 1114}, {1697, 1114}, {1699, 1114},  // the clan league screens
    {1553, 1114},  // the rewarded video
    {1669, 1114}, {1670, 1669}, {1675, 1114}, {1676, 1675}, {1677, 1675},  // the clan season's end
    // The front end's bars and side panels beside the hosts, so that they close after the
    // menu root exits.
    {1714, 1031}, {1715, 1714}, {1716, 1714}, {1718, 1716}, {1721, 1714}, {1722, 1714}, {1723, 1714},
    {1724, 1723}, {1725, 1714}, {1726, 1725}, {1727, 1714}, {1728, 1727}, {1729, 1714}, {1730, 1729},
    {1731, 1714},
    {2274, 1031}, {2275, 2274},  // the match HUD's clan chat, opened on its own
    // The pop-up layer: dim, input lock, then the pop-ups in their panels (the leave
    // confirmation's panel inside the match options, so that it opens over them).
    {1732, 1031}, {1733, 1732}, {1734, 1733}, {1735, 1734}, {1736, 1734}, {1737, 1736}, {1738, 1734},
    {1739, 1738}, {1740, 1734}, {1741, 1740},
    {1747, 1734}, {1748, 1747}, {1749, 1747}, {1750, 1747}, {1751, 1747}, {1752, 1747}, {1753, 1747},  // rename
    {1756, 1734}, {1757, 1756}, {1764, 1734}, {1765, 1764}, {1766, 1734}, {1767, 1766}, {1768, 1734}, {1769, 1768}, {1770, 1734}, {1771, 1770}, {1775, 1734}, {1776, 1775}, {1777, 1734}, {1778, 1777}, {1779, 1778}, {1780, 1779}, {1781, 1734}, {1782, 1781},
    {1742, 1734}, {1743, 1742}, {1762, 1734}, {1763, 1762},  // the achievements pop-up and its frame-only variant
    {1760, 1734}, {1761, 1760},  // the opponent's profile in its panel
    {1865, 1732},
    {1792, 1732}, {1795, 1732}, {1809, 1732}, {1810, 1732}, {1849, 1732},
    // The purchase frame's panel with the frame and its content states; beside the input
    // lock here (the rig's ids run depth first), so the panel opens for a frame and closes:
    // a test reads what a tap opened on the frame after it.
    {1852, 1732}, {1853, 1852}, {1854, 1853}, {1859, 1853}, {1860, 1853}, {1861, 1853},
    {1863, 1732}, {1867, 1732},
    // The match connection pop-ups, without their panels (the layer would keep a lone
    // panel beside the input lock closed).
    {1898, 1732}, {1900, 1732}, {1902, 1732},
    {1938, 1732}, {1973, 1732}, {2001, 1732},
    {2005, 1732}, {2006, 2005},  // the clan badge composer in its panel
    {2021, 1732}, {2025, 1732}, {2026, 2025}, {2030, 2025}, {2039, 1732}, {2040, 2039}, {2042, 1732}, {2044, 1732},
    {2046, 1732}, {2047, 2046}, {2048, 2046}, {2049, 2046}, {2050, 2046}, {2051, 1732}, {2052, 2051},  // clan name editors
    {2084, 1732},  // the nudge's countdown box
    {2087, 1732},  // the clan share box
    {2034, 1732},  // the clan inbox (without its panel: the layer keeps a lone panel at its level closed)
    {2092, 1732}, {2093, 2092}, {2094, 2093}, {2095, 2093}, {2096, 2093}, {2097, 2093}, {2098, 2093}, {2099, 2093},
    {2109, 2093}, {2110, 2093}, {2111, 2093},  // the clan overlay, its stages and the welcome reveal
};
// Objects the menu states address: shown flags, texts, placements.
constexpr int32_t kObjects[] = {822,   3106,  7380,  7381,  7382,  7383,  7384,  7391,  7392,  7393,  7394,
                                7396,  7610,  7611,  7614,  7615,  7627,  7744,  7752,  7800,  7810,  16587,
                                27705, 27840, 27841, 27844, 27845, 27849, 28007, 28090, 28091, 28092};
constexpr int32_t kTextObjects[] = {7615, 7752, 27705, 27845, 27849, 28091};
constexpr int32_t kTransformObjects[] = {7381, 7392};
// Pictures, ribbons and the images the profile bar places.
constexpr int32_t kImageObjects[] = {822, 7396, 7611, 7614, 7627, 7744, 7800, 7810, 27841, 27844};
constexpr int32_t kMaterialObjects[] = {28092};  // layered materials
// The tournament banner's icon and banner images, each under a transform node that the
// layout records place.
constexpr blockfix::ObjectRow kPlacedObjects[] = {{18868, 2, 0}, {18869, 3, 18868}, {18870, 2, 0}, {18871, 3, 18870}};
// The profile bar's bars, whose heights place what stands below them.
constexpr blockfix::ObjectRow kSizedObjects[] = {{.id = 7599, .type = 3, .rect = {0, 0, 640, 120}},
                                                 {.id = 7600, .type = 3, .rect = {0, 0, 640, 30}},
                                                 {.id = 7622, .type = 3, .rect = {0, 0, 640, 40}},
                                                 {.id = 7738, .type = 3, .rect = {0, 0, 640, 150}}};
// Blocks without objects of their own in the fixture: overlay bars, tabs, the radio chain,
// the match screen (its lock word), screens' records.
constexpr int32_t kBlocks[] = {1095, 1096, 1540, 1634, 1715, 1716, 1718, 1721, 1723,  1725,  1727,  1729,  2095,
                               2274, 2366, 2367, 2377, 27882, 27884, 27905, 27934, 27939, 27956,
                               33099, 33258, 33272};  // the purchase frame's root, close and buy buttons

void RigGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  if (int32_t* w = tvHandler_State(); w && HandlerPhase == kPhaseCreate) w[0] = kStateGroup;
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// The layout switch of 1716 (word 32) is 1 after the reset and nothing changes it.
void RigLayoutDefaults(int32_t* block) { block[32] = 1; }

bool Declared(const std::vector<HandlerDecl>& decls, int32_t id) {
  return std::any_of(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; });
}

}  // namespace

struct Rig::Host {
  std::string documents;
  std::unique_ptr<TovrinAppDelegate> delegate;
};

const std::vector<int32_t>& Rig::FixtureStates() {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (const TreeRow& r : kTree) v.push_back(r.id);
    return v;
  }();
  return ids;
}

const std::vector<int32_t>& Rig::FixtureObjects() {
  static const std::vector<int32_t> ids(std::begin(kObjects), std::end(kObjects));
  return ids;
}

Rig::Rig() : host_(std::make_unique<Host>()) {
  tvPlatDoor_Install();
  char dir[] = "/tmp/screenrig-XXXXXX";
  if (mkdtemp(dir)) host_->documents = dir;
  host::Defaults_Open(host_->documents);
  host::Clock_UseFake(1'000'000);
  host::WallClock_UseFake(kStartUnixTime);
  host_->delegate = std::make_unique<TovrinAppDelegate>();
  host::Application_SetDelegate(host_->delegate.get());
  tvBackend_OnRestart();
  tvServerClockOffset = 0;
}

Rig::~Rig() {
  tvState_Reset();
  tvBackend_OnRestart();
  host::Application_SetDelegate(nullptr);
  host_->delegate.reset();
  host::Clock_UseReal();
  if (!host_->documents.empty()) std::filesystem::remove_all(host_->documents);
}

bool Rig::Start() {
  std::vector<blockfix::ObjectRow> rows;
  std::vector<std::pair<int32_t, blockfix::ObjectRow>> byId;
  for (const TreeRow& r : kTree) byId.push_back({r.id, {r.id, 7, r.parent}});
  for (int32_t id : kObjects) {
    const bool text = std::find(std::begin(kTextObjects), std::end(kTextObjects), id) != std::end(kTextObjects);
    const bool transform =
        std::find(std::begin(kTransformObjects), std::end(kTransformObjects), id) != std::end(kTransformObjects);
    const bool material =
        std::find(std::begin(kMaterialObjects), std::end(kMaterialObjects), id) != std::end(kMaterialObjects);
    const bool image = std::find(std::begin(kImageObjects), std::end(kImageObjects), id) != std::end(kImageObjects);
    byId.push_back({id, {id, static_cast<uint8_t>(text ? 4 : transform ? 2 : material ? 19 : image ? 3 : 1), 0}});
  }
  for (const blockfix::ObjectRow& r : kPlacedObjects) byId.push_back({r.id, r});
  for (const blockfix::ObjectRow& r : kSizedObjects) byId.push_back({r.id, r});
  // The front-end areas' rows replace the plain objects of their ids.
  std::vector<blockfix::ObjectRow> areas;
  for (auto area : {Fixture_TopBar, Fixture_TabBar, Fixture_SidePanels, Fixture_HomeScreen, Fixture_Chests,
                    Fixture_WonBoxes, Fixture_ClanSearch, Fixture_ClanProfile, Fixture_ClanCreate, Fixture_Store,
                    Fixture_Bundles, Fixture_Rank, Fixture_EventsHub, Fixture_LeagueResults, Fixture_Events,
                    Fixture_Leaderboards, Fixture_League, Fixture_Achievements, Fixture_Settings, Fixture_Rename,
                    Fixture_Profile, Fixture_Badges, Fixture_ClanEdit, Fixture_ClanComposer, Fixture_Clubs,
                    Fixture_Equipment, Fixture_ClanMembers, Fixture_ClanInbox, Fixture_Tours,
                    Fixture_Practice, Fixture_TourPopups, Fixture_Inbox, Fixture_ClanChatLists})
    for (const blockfix::ObjectRow& r : area()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_ClanOverlay()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_ClanLeague()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_ClanSeason()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_Room()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_StoredShots()) areas.push_back(r);
  for (const blockfix::ObjectRow& r : Fixture_ClanChat()) areas.push_back(r);
  const std::vector<int32_t> areaIds = blockfix::ExpandIds(areas);
  std::erase_if(byId, [&](const auto& e) { return std::binary_search(areaIds.begin(), areaIds.end(), e.first); });
  for (const blockfix::ObjectRow& r : areas) byId.push_back({r.id, r});
  std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, row] : byId) rows.push_back(row);
  guiwriter::Definition gui;
  try {
    gui = blockfix::Write(rows, kFixtureObjects);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "screenrig: fixture refused: %s\n", e.what());
    return false;
  }
  for (const TreeRow& r : kTree) gui.SetScriptClass(r.id, 1);
  // The slide curve of the front end's bars and tabs (43): 0 -> 1 over 0..1, evenly.
  gui.SetType(kSlideCurve, 13);
  gui.SetCurve(kSlideCurve, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {});
  gui.PutFloat(kSlideCurve, 72, 0.25f);  // step between samples
  // The rank screens' move, scale, highlight and count curves, evenly as well.
  for (int32_t curve : {50, 63, 65, 67}) {
    gui.SetType(curve, 13);
    gui.SetCurve(curve, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {});
    gui.PutFloat(curve, 72, 0.25f);
  }
  for (int32_t curve : Fixture_ClanSeasonCurves()) {
    gui.SetType(curve, 13);
    gui.SetCurve(curve, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {});
    gui.PutFloat(curve, 72, 0.25f);
  }
  for (int32_t curve : Fixture_ClanOverlayCurves()) {
    gui.SetType(curve, 13);
    gui.SetCurve(curve, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {});
    gui.PutFloat(curve, 72, 0.25f);
  }
  gui.AddTexture(kRibbonTexture);
  gui.AddModel("MDL/balls/Basic/Basic.bdl");  // the home screen's default ball
  for (const char* texture : Fixture_WonBoxTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_BundleTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_ClanSearchTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_StoreTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_EventsHubTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_LeagueTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_AchievementTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_SettingsTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_BadgeTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_ClanComposerTextures()) gui.AddTexture(texture);
  for (const char* texture : Fixture_RoomTextures()) gui.AddTexture(texture);
  gui.SetInstanceSlots(kInstanceSlots);  // objects the screens make (badge rows, say)
  if (effectObjects) guiwriter::AddEffectObjects(gui);

  const std::span<const HandlerDecl> game = GameCatalogue_Build({});
  decls_.clear();
  for (const HandlerDecl& d : game) {
    if (d.id == blockfix::kRootState) continue;  // the driver's root keeps the frame time
    HandlerDecl copy = d;
    // The session's own states stay out of the menus: plain groups stand in.
    if (d.id == 1001 || d.id == 1031) copy.fn = RigGroup;
    decls_.push_back(copy);
  }
  // The game declares the hosts and the panels; the fixture's other states run their children.
  for (const TreeRow& r : kTree)
    if (!Declared(decls_, r.id)) decls_.push_back({r.id, tvState_RunCurrentChildren, nullptr, kStandInBytes});
  for (int32_t id : kBlocks)
    if (!Declared(decls_, id))
      decls_.push_back({id, nullptr, nullptr, kStandInBytes, id == 1716 ? RigLayoutDefaults : nullptr});
  for (int32_t id : kObjects)
    if (!Declared(decls_, id)) decls_.push_back({id, nullptr, nullptr, kStandInBytes});
  for (auto blocks : {Fixture_ClanSearchBlocks, Fixture_ClanProfileBlocks, Fixture_ClanCreateBlocks, Fixture_BundleBlocks,
                      Fixture_EventsHubBlocks, Fixture_LeagueResultsBlocks, Fixture_EventsBlocks,
                      Fixture_SettingsBlocks, Fixture_RenameBlocks, Fixture_ProfileBlocks, Fixture_BadgeBlocks,
                      Fixture_ClanEditBlocks, Fixture_ClanLeagueBlocks, Fixture_ClanSeasonBlocks, Fixture_ToursBlocks,
                      Fixture_PracticeBlocks, Fixture_TourPopupsBlocks, Fixture_ClanChatBlocks})
    for (int32_t id : blocks())
      if (!Declared(decls_, id)) decls_.push_back({id, nullptr, nullptr, kStandInBytes});
  for (int32_t id : Fixture_RoomBlocks())
    if (!Declared(decls_, id)) decls_.push_back({id, nullptr, nullptr, kStandInBytes});
  Leaderboards_StandInDecls(decls_);
  Achievements_StandInDecls(decls_);
  ClanEdit_StandInDecls(decls_);
  if (!driver_.Load(gui.Build(), decls_, {})) return false;
  driver_.Create();
  // The match start room's group holds the room's panel and the search steps: ids that the
  // depth-first fixture cannot nest under it.
  for (int32_t child : {1256, 1258}) tvState_AttachToParent(child, 1262);
  driver_.SetBetween([] { tvState_RunFrame(1001); });
  tvState_Start(1001);
  SetWord(1112, kPendRequested, 1118);
  for (int32_t f = 0; f < 4 && !Active(1114); ++f) Frame();
  ClearCalls();
  return Active(1114) && Active(1118);
}

void Rig::Frame(int32_t steps) {
  host::Clock_Advance(16'667 * static_cast<int64_t>(std::max(steps, 1)));
  driver_.Frame(steps);
}

void Rig::Frames(int32_t count) {
  for (int32_t i = 0; i < count; ++i) Frame();
}

void Rig::AdvanceSeconds(int64_t seconds) { host::WallClock_Advance(seconds); }
int32_t Rig::Now() { return GetServerTime(); }

std::vector<Call> Rig::AllCalls() const {
  std::vector<Call> out;
  const ServerUpdate& s = tvBackend.server;
  std::vector<std::string> batches;
  for (int32_t i = 0; i < s.NumMessages; ++i)
    if (s.BatchQueue[i]) batches.emplace_back(s.BatchQueue[i]);
  if (s.NumCalls > 0) batches.emplace_back(s.OpenBatch);
  static const std::string kStart = "{\"Id\":\"";
  // An item starts with its call id and service: a body's own "Id" member (User/GetProfile's)
  // starts none.
  const auto itemAt = [](const std::string& b, size_t from) {
    for (size_t at = b.find(kStart, from); at != std::string::npos; at = b.find(kStart, at + 1)) {
      size_t p = at + kStart.size();
      while (p < b.size() && b[p] >= '0' && b[p] <= '9') ++p;
      static const std::string kService = "\",\"Service\"";
      if (p > at + kStart.size() && b.compare(p, kService.size(), kService) == 0) return at;
    }
    return std::string::npos;
  };
  for (const std::string& b : batches) {
    for (size_t at = itemAt(b, 0); at != std::string::npos;) {
      const size_t next = itemAt(b, at + 1);
      const std::string item = b.substr(at, next == std::string::npos ? std::string::npos : next - at);
      const size_t service = item.find("\"Service\":\"");
      const size_t data = item.find(",\"Data\":{");
      const size_t end = item.rfind("}}");
      if (service != std::string::npos && data != std::string::npos && end != std::string::npos && end > data)
        out.push_back({item.substr(service + 11, data - 1 - (service + 11)), item.substr(data + 9, end - (data + 9))});
      at = next;
    }
  }
  return out;
}

std::vector<Call> Rig::Calls() const {
  std::vector<Call> all = AllCalls();
  if (seenCalls_ >= all.size()) return {};
  return {all.begin() + static_cast<std::ptrdiff_t>(seenCalls_), all.end()};
}

std::vector<Call> Rig::CallsOf(const std::string& service) const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.service == service) out.push_back(c);
  return out;
}

std::vector<std::string> Rig::Events(int32_t code) const {
  std::vector<std::string> out;
  const std::string head = "\"EventCode\":" + std::to_string(code) + ",";
  for (const Call& c : CallsOf("Analytics/Event")) {
    if (c.data.rfind(head, 0) != 0) continue;
    const size_t data = c.data.find(",\"Data\":");
    out.push_back(data == std::string::npos ? "" : c.data.substr(data + 8));
  }
  return out;
}

void Rig::ClearCalls() { seenCalls_ = AllCalls().size(); }

void Rig::Push(const PushEntry& push) {
  TovrinAppDelegate& d = *host_->delegate;
  if (d.numRemoteNotifs >= kPushQueueCapacity) return;
  const int32_t i = d.numRemoteNotifs++;
  d.remoteNotifsJobIds[i] = push.jobId;
  d.remoteNotifsGiftContext[i] = push.giftContext;
  d.remoteNotifsAction[i] = push.action;
  std::memcpy(d.remoteNotifsSource[i], push.source, kPushTextBytes);
  std::memcpy(d.remoteNotifsTarget[i], push.target, kPushTextBytes);
  d.remoteNotifsSource[i][kPushTextBytes - 1] = d.remoteNotifsTarget[i][kPushTextBytes - 1] = '\0';
}

void Rig::LongPause(int32_t seconds) {
  // As the platform sees it: the pause caught on resigning, the clock moved on, active again.
  host_->delegate->catchPause();
  host::WallClock_Advance(seconds);
  host_->delegate->applicationDidBecomeActive();
}

std::string Rig::Stored(const char* key) {
  char text[1024];
  Plat_GetStoredString(key, text, sizeof text);
  return text;
}

}  // namespace screenrig
