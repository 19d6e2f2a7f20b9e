// Fuzzes the chest screen with raw wallet reply states and taps: the chest lands (in
// ball-gift mode or not, with a tournament's badge to find), waits, opens and runs its
// reveals 1814-1818 and the won balls for 300 frames, a tap on the frames the input marks.
// Input: a flags byte (gift mode, tournament), the tournament id, the gift's ball and
// quantity, the user's badge count and clan points, the raw WalletReplyState (204 words,
// call id and the poller's own words cleared), then the tap bits of the 300 frames.
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/clansummary.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/wallet.h"
#include "screens/shop/shoppanels.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using testkit::Take;
// The taps take one bit a frame, so 300 frames read at most 38 bytes; a shorter input leaves the
// later frames without taps.
constexpr int32_t kFrames = 300;

// Stands in for a state that runs its children: the create pass only marks word 0 as a group, and
// later phases go down into the children. Enter and leave must stay paired around both paths.
void Group(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
// The pending switch is applied before the children run, and in the update phase only, so a panel
// requested between two steps is taken up by the next one.
void Host(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
// Both words start equal at -1, a value no panel id uses, until the input run writes the requested
// one.
void HostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

struct Obj {
  int32_t id;
  uint8_t type;
};
// The objects the chest states write, by type (the rest are plain nodes).
constexpr Obj kObjects[] = {
    {30568, kObjImage},     {30569, kObjImage},     {30572, kObjImage},     {30573, kObjImage},
    {30577, kObjText},      {30599, kObjText},      {30601, kObjText},      {30603, kObjText},
    {30604, kObjText},      {30607, kObjText},      {30608, kObjTransform}, {30609, kObjText},
    {30610, kObjTransform}, {30614, kObjText},      {30615, kObjTransform}, {30665, kObjTransform},
    {30668, kObjText},      {30678, kObjTransform}, {30696, kObjText},      {30697, kObjTransform},
    {30708, kObjText},      {37609, kObjLight},     {37657, kObjLight}};

// These containers own the memory that the catalogue, tvUser and tvLocalizedTexts point into, so
// they must outlive the frames and not be resized while in use.
std::vector<HandlerDecl> g_decls;
std::vector<UserBadge> g_badges;
std::vector<OwnedBallList> g_balls;
std::vector<OwnedClubList> g_clubs;
std::array<std::string, 3000> g_texts;
std::array<const char*, 3000> g_pointers{};

// An object's id is its position in the order of adding, so everything here is added in ascending
// id order. An id already passed can't be filled in later: the next add would land on a wrong
// number.
guiwriter::Definition Build() {
  guiwriter::Definition d;
  d.Add(1, -1);
  // Pads with plain nodes until the next add gets the wanted id. With two objects present,
  // fill(36, 1) adds 2 to 35 and the curve that follows becomes 36.
  auto fill = [&d](int32_t id, int32_t parent) {
    while (d.Count() < id) d.Add(1, parent);
  };
  auto state = [&](int32_t id, int32_t parent) {
    fill(id, parent);
    d.Add(7, parent);
    d.SetScriptClass(id, 1);
  };
  d.Add(1, 0);
  for (int32_t curve : {36, 37, 39, 42, 43, 44, 45, 50, 63}) {
    fill(curve, 1);
    d.Add(13, 1);
    d.SetSampledCurve(curve, {0.0f, 1.0f});
  }
  for (int32_t proto = 119; proto <= 127; ++proto) {
    fill(proto, 1);
    d.Add(kObjImage, 1);
  }
  for (int32_t proto : {178, 179, 180}) {
    fill(proto, 1);
    d.Add(kObjImage, 1);
  }
  for (int32_t proto : {212, 214, 219}) {
    fill(proto, 1);
    d.Add(kObjText, 1);
  }
  state(1001, 1);
  state(kPopupContainerStateId, 1001);
  for (int32_t id = 1733; id <= 1734; ++id) state(id, id - 1);
  state(chest::kPanelId, 1734);
  state(chest::kScreenId, chest::kPanelId);
  // All are built directly under the screen; the input run then moves the badge to clubs range
  // under the idle state.
  for (int32_t id = chest::kLandId; id <= chest::kClubsId + 1; ++id) state(id, chest::kScreenId);
  for (const Obj& o : kObjects) {
    fill(o.id, 0);
    d.Add(o.type, 0);
  }
  fill(37900, 0);
  return d;
}

// One frame at a fixed 1/60 second, stored as float bits in a word array. Clearing the touch
// afterwards makes a tap last a single frame.
void Step() {
  tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
  tvState_RunFrame(1001);
  tvTouch.began = 0;
}

// The rows refer to each other by id: club 1 leads to type 1, rarity 1 and, at tier 1, the upgrade
// row asking for 4. Club 3 has no TextId, and no upgrade row matches its tier 3.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},{"id":3,"ClubType":1,"Rarity":1,"WageringTier":3}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1}],
  "Ball":[{"id":1,"TextId":20,"BallPackQuantity":5}],
  "Box":[{"id":1,"BoxType":2}],"BoxType":[{"id":2,"TextId":30}]})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices();
  g_decls = {{1, nullptr, nullptr, 64}, {1001, Group, nullptr, 40},
             {kPopupContainerStateId, Host, nullptr, kPanelHostWords * 4, HostDefaults},
             {1733, tvState_RunCurrentChildren, nullptr, 64}, {1734, Group, nullptr, 64},
             {kWalletReplyId, nullptr, nullptr, sizeof(WalletReplyState)},
             {30555, nullptr, nullptr, kButtonStateWords * 4}, {30679, nullptr, nullptr, kButtonStateWords * 4},
             {1540, nullptr, nullptr, 8 * 4}};
  ShopPanels_Decls(g_decls);
  ShopPopups_Decls(g_decls);
  // The catalogue gets a raw pointer and a count, so every declaration must be in the vector by
  // now; a later push could move it.
  tvHandler_SetCatalogue(g_decls.data(), static_cast<int32_t>(g_decls.size()));
  tvHandler_InstallTables();
  tvStr_CreateHeap();
  // Texts 0, 7, 14 hold "%i%%", texts 11 and 22 hold "%s%n", and 77 takes the first form since 7
  // is tested first. Club 1's TextId 11 thus names a text with format directives in it.
  for (size_t i = 0; i < g_texts.size(); ++i) g_texts[i] = i % 7 == 0 ? "%i%%" : i % 11 == 0 ? "%s%n" : "T";
  for (size_t i = 0; i < g_texts.size(); ++i) g_pointers[i] = g_texts[i].c_str();
  tvLocalizedTexts = {g_pointers.data(), 3000};
  if (tvDoc_LoadText(0, kTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  LoadBoxTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t flags = 0;
  int32_t tournament = 0, giftBall = 0, giftQuantity = 0, badgeCount = 0, clanPoints = 0;
  WalletReplyState wallet{};
  if (!Take(data, size, flags) || !Take(data, size, tournament) || !Take(data, size, giftBall) ||
      !Take(data, size, giftQuantity) || !Take(data, size, badgeCount) || !Take(data, size, clanPoints) ||
      !Take(data, size, wallet))
    return 0;
  // A raw call id would name a call that was never made, so the reply starts with none
  // outstanding.
  wallet.callId = 0;
  wallet.leagueCallId = wallet.leagueInterval = 0;
  tvGlobals_Reset();
  tvState_Reset();
  tvHandler_InstallTables();
  if (!testkit::LoadGui(Build().Build())) __builtin_trap();
  for (int32_t id = chest::kBadgeId; id <= chest::kClubsId; ++id) tvState_AttachToParent(id, chest::kIdleId);
  // The list holds 0 to 8 badges: a count of 12 gives 8, and -3 gives none. Each carries the
  // input's tournament id, the same one the landing state gets when flag bit 1 is set.
  g_badges.assign(static_cast<size_t>(std::clamp(badgeCount, 0, 8)), UserBadge{3, 0, 1, 0, tournament, 1});
  tvUser.badges = g_badges.data();
  tvUser.badgeCount = badgeCount;  // as read: the screens must check it against the list
  if (badgeCount < 0 || badgeCount > 8) tvUser.badgeCount = static_cast<int32_t>(g_badges.size());
  g_balls.assign(1, {1, 3});
  tvUser.ownedBalls = g_balls.data();
  tvUser.ownedBallCount = 1;
  // Flags 0x5B, for example, sets gift mode, the tournament and bit 3, leaves total games at 0 and
  // puts 5 in the second field. Bit 3 picks the largest int32, where any further addition would
  // overflow.
  g_clubs.assign(1, {1, flags >> 4, 2, flags & 8 ? 0x7FFFFFFF : 0});
  tvUser.ownedClubs = g_clubs.data();
  tvUser.ownedClubCount = 1;
  tvUser.stats.totalGames = flags & 4 ? 10 : 0;
  tvUserClan.ownPoints = clanPoints;
  tvState_Start(1001);
  // Written after the start and before the first step, so the first frame already sees the reply.
  // The state was declared with this struct's size, so the copy fits exactly.
  std::memcpy(tvHandler_StateById(kWalletReplyId), &wallet, sizeof wallet);
  int32_t* screen = tvHandler_StateById(chest::kScreenId);
  screen[chest::kSEntry] = 1;
  screen[chest::kSGiftMode] = flags & 1;
  screen[chest::kSGiftBall] = giftBall;
  screen[chest::kSGiftQuantity] = giftQuantity;
  tvHandler_StateById(chest::kLandId)[chest::kLTournament] = flags & 2 ? tournament : 0;
  tvHandler_StateById(kPopupContainerStateId)[kHostRequestedPanel] = chest::kLandId;
  for (int32_t frame = 0; frame < kFrames; ++frame) {
    const size_t byte = static_cast<size_t>(frame / 8);
    // Frame 13 reads bit 5 of byte 1, counted from the first byte after the wallet state.
    if (byte < size && (data[byte] >> (frame % 8) & 1)) tvTouch.began = 1.0f;
    Step();
  }
  // Requesting panel 0 takes the chest down, with one second of frames for its exit to run while
  // the user's lists are still in place.
  tvHandler_StateById(kPopupContainerStateId)[kHostRequestedPanel] = 0;
  for (int32_t frame = 0; frame < 60; ++frame) Step();
  // Dropped because the next input refills the vectors, which may move their storage.
  tvUser.badges = nullptr;
  tvUser.badgeCount = 0;
  tvUser.ownedBalls = nullptr;
  tvUser.ownedBallCount = 0;
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;
  return 0;
}
