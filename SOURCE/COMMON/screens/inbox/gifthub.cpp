// The gift hub: the screen 1365, its sections page 1366 with the gifts 1369, QR ball
// gifting 1370, support messages 1372 and recent shots 1373 sections (the rewards section
// 1371 is called by id), the section finder 1368 and the child panel 1374.
#include "screens/inbox/gifthub.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/rewardburst.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/appear.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/purchases.h"
#include "net/backend/shots.h"
#include "net/backend/wallet.h"
#include "render/profilepic.h"
#include "screens/inbox/coinrequests.h"
#include "screens/inbox/gifting.h"
#include "screens/inbox/inbox.h"
#include "screens/inbox/rewards.h"
#include "screens/inbox/storedshots.h"
#include "screens/inbox/support.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace gifthub {
// The backend's replies raise the page's refresh flag by these numbers.
static_assert(kSectionsPage == kEventHubStateId && kPageRefresh == kEventHubRefreshWord);

using stateblock::Clicked;
using stateblock::F;
using stateblock::SetF;
using stateblock::Show;
using stateblock::Text;

namespace {

// Added below each section in RunSections, the last one included, so the page's content height
// ends 64 past the last bottom.
constexpr int32_t kSectionGap = 64;
constexpr float kFirstSectionTop = 700, kTitleTop = 300;
// With these two, a title text 500 wide gets a frame of 700, and from 800 up the frame stays at
// 1000.
constexpr float kMaxTitleFrame = 1000, kTitleFramePad = 200;
constexpr int32_t kGlobalDebugTopBar = 183, kGlobalQrCode1 = 164, kGlobalQrCode2 = 173;
constexpr int32_t kGlobalSocialCoins = 75, kGlobalChest = 76;
constexpr int32_t kGlobalSupportDelete = 132;
constexpr int32_t kGiftingReceived = 1354, kGiftingSend = 1359, kGiftingInvite = 1364;
constexpr int32_t kConnectPopup = 1940, kQrPopup = 1980, kQrScreen = 1632;
constexpr int32_t kShotsRecentTab = 1558, kShotsFavouritesTab = 1559;
constexpr int32_t kShotsScreen = 1557, kShotsRefreshWord = 16;
// The recent games tab opens the game (1-based game number, 0 none) written here.
constexpr int32_t kShotsOpenGameWord = 10;
constexpr int32_t kCoinCounter = 27798, kBallCounterAfter = 27909;
constexpr int32_t kBurstParent = rewardid::kEffectsLayer, kBurstRoot = 2528;
constexpr int32_t kEventHubEntered = 269, kEventQr = 266;
constexpr int32_t kPictureCell = 44;  // three cells from here for the recent games' opponents
constexpr const char* kChestFallback = "tex/cache/icons/boxes/chestWood.tga";

// Texts.
constexpr int32_t kTextHubTitle = 2698, kTextReceived = 1467, kTextSend = 1468, kTextNames = 1520,
                  kTextNamesMore = 1469, kTextSendNames = 1507, kTextSendNamesMore = 1518, kTextCollect = 298,
                  kTextSendAll = 308, kTextInviteAction = 1470, kTextInvite = 312, kTextFooter = 31,
                  kTextUnknownFriend = 711, kTextConnectTitle = 1466, kTextQrTitle = 1471, kTextQr = 1472,
                  kTextSupportTitle = 2707, kTextSupportEmpty = 2715;

// Takes the size in 32-bit words. Callers test the result for null and leave without drawing when
// there is no block.
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

// The stored count is held within the rows that exist, so a loop up to this number can index the
// table directly.
int32_t TableRows() {
  const auto& t = tvAchievements.giftHub;
  return std::clamp(t.count, 0, static_cast<int32_t>(t.rows.size()));
}

// An integer read like the remote configuration's values: 0 when empty or not a number.
int64_t ParseConfigInt(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // Leading digits are enough: "12abc" gives 12, while "abc" leaves end at the start and gives 0.
  // A number too large for 64 bits comes back as the largest one, so it still reads as non-zero.
  return end == text ? 0 : v;
}

bool Debug() { return tvSettings.debugFlag != 0.0f; }

void SetTextF(int32_t object, const char* format, auto... args) {
  char text[512];
  tvStr_Format(std::span<char>(text), format ? format : "", args...);
  tvObj_SetText(object, text, 0);
}

// A title's frame follows the text's width, at most 1000.
void FitFrame(int32_t frame, int32_t text) {
  const float w = tvText_LaidOutWidth(text);
  // A width that is not finite counts as 0, which leaves the bare padding: a frame 200 wide.
  tvPlace_SetWidth(frame, std::min(kMaxTitleFrame, (std::isfinite(w) ? w : 0.0f) + kTitleFramePad));
}

// Accepts any index. One outside the filled part of the friend table, or a friend with a null or
// empty name, gives the "unknown friend" text, so callers can join the result unchecked.
const char* FriendName(int32_t friendIndex) {
  const UserAccount& u = tvUser;
  if (!u.friends || friendIndex < 0 || friendIndex >= std::min(u.friendCount, u.friendCapacity))
    return tvGameText(kTextUnknownFriend);
  const char* name = u.friends[friendIndex].name;
  return name && *name ? name : tvGameText(kTextUnknownFriend);
}

// The number of rows that can be read from a table: its count, but no more than its capacity. A
// negative capacity becomes 0 first, because std::clamp needs an upper bound that is not below the
// lower one.
int32_t Rows(int32_t count, int32_t capacity) { return std::clamp(count, 0, std::max(capacity, 0)); }

// The names summary: up to three names joined by ", " through the one-argument format,
// or the two-argument one with the number of the others.
std::string NamesSummary(const std::vector<int32_t>& friends, int32_t oneFormat, int32_t moreFormat) {
  // Five friends give "A, B, C" and the number 2 in the longer format; exactly three still use the
  // short one. An empty list would format an empty name, so BuildGiftsState calls this for
  // non-empty lists only.
  std::string joined;
  const size_t shown = std::min<size_t>(friends.size(), 3);
  for (size_t i = 0; i < shown; ++i) {
    if (i) joined += ", ";
    joined += FriendName(friends[i]);
  }
  char text[512];
  if (friends.size() > 3)
    tvStr_Format(std::span<char>(text), tvGameText(moreFormat), joined.c_str(), static_cast<int32_t>(friends.size() - 3));
  else
    tvStr_Format(std::span<char>(text), tvGameText(oneFormat), joined.c_str());
  return text;
}

// Filled by DrawGifts and kept between refreshes. The button handlers act on these same lists, so
// a press accepts or sends according to what was last drawn, not according to a fresh look at the
// user's data.
GiftsState g_gifts;

}  // namespace

// Gives the state id of the section that draws a kind. 0 means no section draws it;
// BuildSectionOrder and RunSections both skip a row on that value.
int32_t SectionOfKind(int32_t kind) {
  switch (kind) {
    case kKindGifts: return kGiftsSection;
    case kKindQr: return kQrSection;
    case kKindRewards: return kRewardsSection;
    case kKindShots: return kShotsSection;
    case kKindSupport: return kSupportSection;
    default: return 0;
  }
}

// Two gates in a row. Platform code 4 is refused outright, and codes 1 and 2 each need their own
// global to be non-zero. Then the remote value must be a non-zero number. The debug flag replaces
// only that last test, so it does not open the section on a platform already refused.
bool QrSectionAllowed() {
  using stateblock::Global;
  if (kFrontEndPlatformCode == 4) return false;
  if (kFrontEndPlatformCode == 1 && Global(kGlobalQrCode1) == 0.0f) return false;
  if (kFrontEndPlatformCode == 2 && Global(kGlobalQrCode2) == 0.0f) return false;
  char value[kPlatRemoteConfigBytes] = {};
  Plat_GetRemoteConfigString("QRBallGifting", value);
  value[kPlatRemoteConfigBytes - 1] = 0;
  return ParseConfigInt(value) != 0 || Debug();
}

// Fills order with row indexes into the gift hub table, not with kinds or section ids, and returns
// how many. Rows that are not live, have an unknown kind, or are the QR kind while it is not
// allowed are left out.
int32_t BuildSectionOrder(bool supportUnread, bool rewardsWaiting, bool qrAllowed, int32_t* order, int32_t capacity) {
  const auto& rows = tvAchievements.giftHub.rows;
  int32_t n = 0;
  for (int32_t i = 0; i < TableRows() && n < capacity; ++i) {
    const GiftHubRow& r = rows[static_cast<size_t>(i)];
    if (r.live == 0 || SectionOfKind(r.id) == 0) continue;
    if (r.id == kKindQr && !qrAllowed) continue;
    order[n++] = i;
  }
  // The sections that wait go to the front, then the rest by priority.
  int32_t fixed = 0;
  // Swaps the first row of the kind into the next front place and moves the boundary past it; a
  // kind that is not listed changes nothing. Say rows 0 to 4 are gifts, QR, rewards, shots and
  // support, and both waiting flags are set: pulling support gives 4,1,2,3,0, then pulling rewards
  // gives 4,2,1,3,0. The last three are then sorted, and with equal priorities become 0,1,3.
  auto pull = [&](int32_t kind) {
    for (int32_t k = fixed; k < n; ++k) {
      if (rows[static_cast<size_t>(order[k])].id != kind) continue;
      std::swap(order[fixed], order[k]);
      ++fixed;
      return;
    }
  };
  // Support is pulled before rewards, so it comes first when both wait.
  if (supportUnread) pull(kKindSupport);
  if (rewardsWaiting) pull(kKindRewards);
  // A swap may have carried a row out of table order; the rest keeps its table order
  // among equal priorities.
  std::sort(order + fixed, order + n, [&](int32_t a, int32_t b) {
    // The lower priority number comes first. The row index settles ties because std::sort does not
    // keep equal elements in their order.
    const int32_t pa = rows[static_cast<size_t>(a)].priority, pb = rows[static_cast<size_t>(b)].priority;
    return pa != pb ? pa < pb : a < b;
  });
  return n;
}

// The result is the place in the page's current order, counted from 0, not a section id or table
// row. It reads what BuildOrder last wrote; -1 means the page has no block or does not list the
// kind.
int32_t FindGiftHubSection(int32_t kind) {
  const int32_t* w = Block(kSectionsPage, kPageWords);
  if (!w) return -1;
  const int32_t n = std::clamp(w[kPageCount], 0, kMaxSections);
  for (int32_t k = 0; k < n; ++k) {
    const GiftHubRow* r = tvAchievements.giftHub.Get(w[kPageOrder + k]);
    if (r && r->id == kind) return k;
  }
  return -1;
}

const GiftsState& GiftsSectionState() { return g_gifts; }

// Rebuilds both lists, the coin total and the names line from the user's data. It leaves the
// connected flag alone; DrawGifts sets that afterwards.
void BuildGiftsState(GiftsState* s) {
  const UserAccount& u = tvUser;
  s->received.clear();
  s->sendable.clear();
  s->coins = 0;
  s->names.clear();
  // The received list's and the friend picker's own rules.
  const int32_t social = u.receivedSocialRewards ? Rows(u.receivedSocialRewardCount, u.receivedSocialRewardCapacity) : 0;
  const int32_t requests = u.receivedRequests ? Rows(u.receivedRequestCount, u.receivedRequestCapacity) : 0;
  // Room for every social reward and every coin request together, the two sources the list is
  // built from. The returned n says how many entries are in use.
  std::vector<gifting::ReceivedItem> items(static_cast<size_t>(social + requests));
  const int32_t n = gifting::BuildReceivedItems(items.data(), static_cast<int32_t>(items.size()));
  const int64_t socialCoins = static_cast<int64_t>(stateblock::Global(kGlobalSocialCoins));
  for (int32_t i = 0; i < n; ++i) {
    const gifting::ReceivedItem& item = items[static_cast<size_t>(i)];
    // Kind 1 is a social reward: its index is the friend's own index, and each one is worth the
    // amount in global 75. The other kind indexes the received requests, where the row names the
    // friend and the amount. Two rewards at 100 and a request for 50 make a total of 250.
    if (item.kind == 1) {
      s->received.push_back({1, item.index, item.index, false});
      s->coins += socialCoins;
    } else if (item.index >= 0 && item.index < requests) {
      const CoinRequestRow& r = u.receivedRequests[item.index];
      s->received.push_back({2, item.index, r.friendIndex, coinrequests::CoinRequestCooling(item.index)});
      s->coins += r.amount;
    }
  }
  const int32_t friends = u.friends ? Rows(u.friendCount, u.friendCapacity) : 0;
  // Sized for every friend first so the picker has room to write, then cut to the number it
  // returned.
  s->sendable.resize(static_cast<size_t>(friends));
  s->sendable.resize(static_cast<size_t>(gifting::BuildPickerFriends("", s->sendable.data(), friends)));
  // Received gifts win: the friends who can be sent coins are named only when nothing was
  // received. With both lists empty the names stay empty, and DrawGifts shows the invitation
  // instead.
  if (!s->received.empty()) {
    std::vector<int32_t> senders;
    for (const GiftItem& item : s->received) senders.push_back(item.friendIndex);
    s->names = NamesSummary(senders, kTextNames, kTextNamesMore);
  } else if (!s->sendable.empty()) {
    // No friends who do not play are listed here, so the short form names the others.
    s->names = NamesSummary(s->sendable, kTextSendNames, kTextSendNamesMore);
  }
}

int32_t RecentShotGames(int32_t* firstRows, int32_t capacity) {
  const UserAccount& u = tvUser;
  if (!u.shots || !u.shotGameNumbers) return 0;
  // Only the games the recent games tab lists: a row opens its game there by number.
  const int32_t rows = std::min(Rows(u.shotCount, u.shotCapacity), u.shotGameNumberCapacity);
  // Collects the index of each listed game's first shot row. Indexes beyond either the shot table
  // or the parallel table of game numbers are dropped, since later code reads both with the same
  // index.
  int32_t n = 0;
  for (int32_t first : storedshots::ListedGames(nullptr)) {
    if (n >= capacity) break;
    if (first >= 0 && first < rows) firstRows[n++] = first;
  }
  return n;
}

namespace {

// ---- Sections' frame ----

float SectionTop(const int32_t* w) { return F(w, kSectionTop); }
// Each section must leave its bottom here on every call, drawn or not, because RunSections places
// the next section from it.
void SetBottom(int32_t* w, float top, float height) { SetF(w, kSectionBottom, top + height); }
void PlaceGroup(int32_t group, float top) { tvPlace_SetY(group, top); }
// A panel drawn from the section's top down.
void SizeFromTop(int32_t panel, float height) {
  // The panel is positioned by its middle, so half the height puts its upper edge at the section's
  // top: a height of 960 gives a y of 480.
  tvPlace_SetHeight(panel, height);
  tvPlace_SetY(panel, 0.5f * height);
}

// ---- Gifts (1369) ----

// The three flags (received items, sendable friends, invitation only; the screen after a
// match presets them) and the coins last seen (64-bit, two words): what a reply adds to
// them flies in.
enum GiftsWord : int32_t {
  kGiftsHeight = 12, kGiftsConnected = 13, kGiftsHasReceived = 15, kGiftsHasSendable = 16, kGiftsInviteOnly = 17,
  // The coin value takes words 18 and 19, so the block has to be 20 words long.
  kGiftsCoinsSeen = 18, kGiftsWords = 20,
};

int64_t SeenCoins(const int32_t* w) {
  // Both halves pass through uint32_t so that the low word's sign bit does not spread into the
  // high half. 3,000,000,000 is stored with a low word of -1,294,967,296 and still reads back as
  // 3,000,000,000.
  return static_cast<int64_t>((uint64_t{static_cast<uint32_t>(w[kGiftsCoinsSeen + 1])} << 32) |
                              static_cast<uint32_t>(w[kGiftsCoinsSeen]));
}
void SetSeenCoins(int32_t* w, int64_t coins) {
  w[kGiftsCoinsSeen] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(coins)));
  w[kGiftsCoinsSeen + 1] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(coins) >> 32));
}

// Runs when the section's refresh word is set. It rebuilds g_gifts, picks one of four layouts
// (connect, received, send, invite) and stores the height that GiftsSection reports until the next
// refresh.
void DrawGifts(int32_t* w) {
  GiftsState& s = g_gifts;
  BuildGiftsState(&s);
  s.connected = Plat_IsFacebookActive(nullptr) != 0 || Debug();
  w[kGiftsConnected] = s.connected ? 1 : 0;
  Show(kConnectPanel, !s.connected);
  // Everything that belongs to a single layout is hidden first. The branches below then show just
  // their own objects, so nothing from the previous layout stays on screen.
  for (int32_t o : {kGiftsReceivedTitle, kGiftsSendTitle, kGiftsNames, kGiftsCoins, kGiftsInvitePanel, kInviteText})
    tvObj_Show(o, 0.0f);
  Show(kGiftsButtonRow, s.connected);
  Show(kGiftsActionRow, s.connected);
  Show(kGiftsFooter, s.connected);
  float height = 0;
  if (!s.connected) {
    height = 960;
    Text(kConnectTitle, kTextConnectTitle);
    FitFrame(kConnectFrame, kConnectTitle);
    Text(kConnectText8609, 712);
    Text(kConnectText8613, 782);
    Text(kConnectText8627, 721);
    Text(kConnectText8624, 300);
    Text(kConnectText8629, 1884);
    Text(kConnectText8640, 1883);
    const bool linked = std::strlen(tvUser.facebookId) >= 4;
    Show(kConnectMarkA, linked);
    Show(kConnectMarkB, !linked);
    // The chest a connected friend brings: global value 76's box.
    const BoxTypeRow* chest = tvBox_TypeOf(static_cast<int32_t>(stateblock::Global(kGlobalChest)));
    SetObjectTextureByName(kConnectChest, chest ? tvStr_Text(&chest->iconId) : "", kChestFallback, 0, 1.0f);
  } else {
    constexpr float kFrame = 158, kGrow = 560, kInvitation = 450;
    // Sendable counts only when nothing was received, so exactly one of the three flags written
    // below is 1. GiftsAction tests the lists in the same order, which keeps the button's label
    // and its action in step.
    const bool received = !s.received.empty(), sendable = !received && !s.sendable.empty();
    w[kGiftsHasReceived] = received ? 1 : 0;
    w[kGiftsHasSendable] = sendable ? 1 : 0;
    w[kGiftsInviteOnly] = !received && !sendable ? 1 : 0;
    Show(kGiftsReceivedTitle, received);
    Show(kGiftsSendTitle, sendable);
    Show(kGiftsNames, received || sendable);
    Show(kGiftsCoins, received);
    Show(kGiftsInvitePanel, !received && !sendable);
    if (received) {
      Text(kGiftsReceivedTitle, kTextReceived);
      tvObj_SetText(kGiftsNames, s.names.c_str(), 0);
      SetTextF(kGiftsCoins, "%s%s", FormatNumberWithSeparators(s.coins), CoinIconMarkup());
      Text(kGiftsActionLabel, kTextCollect);
      // 158 + 560 = 718, the same height as the send layout; the invitation is 450 and the connect
      // panel 960.
      height = kFrame + kGrow;
    } else if (sendable) {
      Text(kGiftsSendTitle, kTextSend);
      tvObj_SetText(kGiftsNames, s.names.c_str(), 0);
      Text(kGiftsActionLabel, kTextSendAll);
      height = kFrame + kGrow;
    } else {
      tvObj_SetPosX(kGiftsInvitePanel, 0.0f);
      tvObj_Show(kInviteText, 1.0f);
      Text(kGiftsActionLabel, kTextInviteAction);
      char text[256];
      tvStr_Format(std::span<char>(text), tvGameText(kTextInvite), static_cast<int32_t>(stateblock::Global(kGlobalSocialCoins)),
                   CoinIconMarkup());
      tvObj_SetText(kInviteText, text, 0);
      height = kInvitation;
    }
    SizeFromTop(kGiftsFrame, height);
    // The buttons sit 120 above the lower edge: at 598 in the 718 layout, at 330 in the
    // invitation.
    tvPlace_SetY(kGiftsButtonRow, height - 120.0f);
    tvPlace_SetY(kGiftsActionRow, height - 120.0f);
    Text(kGiftsFooter, kTextFooter);
  }
  SizeFromTop(kGiftsBack, height);
  SetF(w, kGiftsHeight, height);
}

// The invitation branch returns early because it leaves the page: it shows the gifting screen's
// root and tabs, which HubScreen hid on entry, and hides the hub and its top bar. The other two
// branches stay, and ask for a page refresh.
void GiftsAction(const GiftsState& s) {
  if (!s.received.empty()) {
    tvLog_Printf("gift hub: accepting %d gifts", static_cast<int32_t>(s.received.size()));
    AcceptAllCoinRequests();
  } else if (!s.sendable.empty()) {
    tvLog_Printf("gift hub: sending coins to %d friends", static_cast<int32_t>(s.sendable.size()));
    SendCoinsToFriends(s.sendable.data(), static_cast<int32_t>(s.sendable.size()));
  } else {
    tvObj_Show(kGiftingRoot, 1.0f);
    tvObj_Show(kGiftingTabs, 1.0f);
    stateblock::RequestScreen(kGiftingInvite);
    tvObj_Show(kHubOrigin, 0.0f);
    for (int32_t o : kTopBarShown) tvObj_Show(o, 0.0f);
    tvObj_Show(kTopBarDebug, 0.0f);
    return;
  }
  // Sections run inside the page's own update, after it has tested this word, so the redraw comes
  // with the next update.
  stateblock::SetWord(kSectionsPage, kPageRefresh, 1);
}

// The coins an answered coin request credited fly from the section to the coin counter.
void FlyCreditedCoins(int32_t* w) {
  auto* state = reinterpret_cast<CoinRequestState*>(Block(kCoinRequestRepliesId, sizeof(CoinRequestState) / 4));
  if (!state || state->screenRefresh[2] == 0) return;
  // Cleared at once so that one credited reply starts one flight.
  state->screenRefresh[2] = 0;
  stateblock::SetWord(kSectionsPage, kPageRefresh, 1);
  const int64_t change = tvUser.coins - SeenCoins(w);
  // The new total is stored before the test for a gain, so a fall in coins also moves the
  // baseline. From 1000 seen to 1250 now, 250 fly; a later drop to 900 flies nothing, and the next
  // gain is measured from 900.
  SetSeenCoins(w, tvUser.coins);
  if (change <= 0) return;
  Vec3 at{};
  GetObjectWorldPosition(&at, kGiftsGroup);
  // The burst takes a 32-bit amount, so a larger gain is cut to INT32_MAX.
  SpawnCoinBurst(at.x, at.y, at.z, kCoinCounter, static_cast<int32_t>(std::min<int64_t>(change, INT32_MAX)), 0,
                 kBurstParent, 0, kBurstRoot, 0);
}

void GiftsSection(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kGiftsWords);
  if (!w) return;
  const float top = SectionTop(w);
  PlaceGroup(kGiftsGroup, top);
  // The baseline starts at the coins held on entry, so coins earned before the page opened do not
  // fly in.
  if (HandlerPhase == kPhaseEnter) SetSeenCoins(w, tvUser.coins);
  if (w[kSectionRefresh]) DrawGifts(w);
  SetBottom(w, top, F(w, kGiftsHeight));
  // Clicks and flights wait for an update that did not redraw. The bottom has already been written
  // by then, as RunSections needs it in every phase.
  if (HandlerPhase != kPhaseUpdate || w[kSectionRefresh]) return;
  FlyCreditedCoins(w);
  if (!w[kGiftsConnected]) {
    if (Clicked(kConnectButtonA) || Clicked(kConnectButtonB)) {
      // The connection may have come up since the last draw. In that case the page is refreshed to
      // show the gifts instead of asking the player to connect again.
      if (Plat_IsFacebookActive(nullptr)) stateblock::SetWord(kSectionsPage, kPageRefresh, 1);
      else stateblock::RequestPopup(kConnectPopup);
    }
    return;
  }
  if (Clicked(kGiftsOpenButton)) stateblock::RequestScreen(g_gifts.received.empty() ? kGiftingSend : kGiftingReceived);
  else if (Clicked(kGiftsActionButton)) GiftsAction(g_gifts);
}

// ---- QR ball gifting (1370) ----

enum QrWord : int32_t { kQrOpened = 12, kQrWords = 13 };

// The words are put into the event text without quotes, so they arrive as JSON booleans.
const char* TrueFalse(bool v) { return v ? "true" : "false"; }

bool FirstScanRecorded() {
  char stored[64] = {};
  Plat_GetStoredString("firstScan", stored, sizeof stored);
  stored[sizeof stored - 1] = 0;
  // The stored value needs at least two characters to count; an empty or one-character string
  // means no first scan.
  return std::strlen(stored) > 1;
}

// Balls received through QR gifting fly to the bag tab's counter, and the list is cleared.
void FlyGiftedBalls() {
  GiftCodeState* g = GiftCodes();
  if (!g) return;
  int32_t slot = 0;
  for (int32_t i = 0; i < kGiftCounters; ++i) {
    const int32_t ball = g->giftBallIds[i], amount = g->giftAmounts[i];
    // Each counter is cleared as it is read, even one that is then skipped or finds no free slot,
    // so the same gift cannot fly twice.
    g->giftBallIds[i] = g->giftAmounts[i] = 0;
    if (ball <= 0 || amount <= 0 || slot >= kBallBurstSlots) continue;
    // The burst's block holds the ball ids in its first kBallBurstSlots words and the amounts in
    // the same number after them. Skipped counters leave no gap: gifts in counters 0 and 3 go to
    // slots 0 and 1.
    stateblock::SetWord(rewardid::kSpawnBallBurst, slot, ball);
    stateblock::SetWord(rewardid::kSpawnBallBurst, kBallBurstSlots + slot, amount);
    ++slot;
  }
  if (slot == 0) return;
  // The remaining slots are zeroed so that balls left from an earlier burst do not fly along.
  for (int32_t k = slot; k < kBallBurstSlots; ++k) {
    stateblock::SetWord(rewardid::kSpawnBallBurst, k, 0);
    stateblock::SetWord(rewardid::kSpawnBallBurst, kBallBurstSlots + k, 0);
  }
  Vec3 at{};
  GetObjectWorldPosition(&at, kQrBurstFrom);
  tvFx_SpawnBallBurst(at.x, at.y, at.z, kBallCounterAfter - 1, kBurstParent, 0, kBurstRoot, 0);
}

void QrSection(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kQrWords);
  if (!w) return;
  constexpr float kHeight = 600;
  const float top = SectionTop(w);
  PlaceGroup(kQrGroup, top);
  if (w[kSectionRefresh]) {
    Text(kQrTitle, kTextQrTitle);
    FitFrame(kQrFrame, kQrTitle);
    Text(kQrText, kTextQr);
    Text(kQrLabel, kTextQr);
  }
  SetBottom(w, top, kHeight);
  // Leaving the page flies whatever has been received, whether or not the pop-up was seen to
  // close, and drops the opened flag so the next visit starts without it.
  if (HandlerPhase == kPhaseExit) {
    FlyGiftedBalls();
    w[kQrOpened] = 0;
    return;
  }
  if (HandlerPhase != kPhaseUpdate) return;
  // Back from the QR gifting pop-up: what it received flies in.
  if (w[kQrOpened] && stateblock::Word(kPopupContainerStateId, 8) != kQrPopup && !stateblock::Word(kQrPopup, 2)) {
    w[kQrOpened] = 0;
    FlyGiftedBalls();
  }
  // Handled after the test for a return from the pop-up, so the press that opens it is not
  // mistaken for its closing in the same update.
  if (Clicked(kQrButton)) {
    char body[128];
    tvStr_Format(std::span<char>(body), "{\"hasCamera\":%s,\"hadFirstHandshake\":%s}", TrueFalse(Plat_HasCamera() != 0),
                 TrueFalse(FirstScanRecorded()));
    SendAnalyticsEvent(kEventQr, "desc", body);
    stateblock::RequestPopup(kQrPopup);
    stateblock::RequestScreen(kQrScreen);
    w[kQrOpened] = 1;
  }
}

// ---- Support messages (1372) ----

enum SupportWord : int32_t { kSupportCount = 12, kSupportShown = 13, kSupportWords = 14 };

// The row objects are numbered at a fixed stride; adding a kSupRow offset to the result gives a
// part of that row.
int32_t SupportRow(int32_t k) { return kSupportFirstRow + k * kSupportRowStride; }

// The rows the pool under 8927 holds.
int32_t SupportPool() {
  // The walk ends after four times the sample rows, so even a sibling chain that looped would
  // stop. The result is then limited to the rows that have known ids.
  int32_t n = 0;
  for (int32_t c = tvObj_GetFirstChild(kSupportRows); c > 0 && n < kSupportSampleRows * 4; c = tvObj_GetNextSibling(c)) ++n;
  return std::min(n, kSupportSampleRows);
}

void DrawSupport(int32_t* w) {
  // A negative answer counts as no messages. The full number is kept in the block, but only as
  // many as there are row objects are shown.
  const int32_t messages = std::max(0, Plat_LoadHelpInbox());
  const int32_t shown = std::min(messages, SupportPool());
  w[kSupportCount] = messages;
  w[kSupportShown] = shown;
  Text(kSupportTitle, kTextSupportTitle);
  Show(kSupportEmpty, shown == 0);
  if (shown == 0) Text(kSupportEmpty, kTextSupportEmpty);
  const bool deletable = stateblock::Global(kGlobalSupportDelete) != 0.0f;
  // Goes through all the sample rows, not just the shown ones, so that rows left from a longer
  // list are hidden.
  for (int32_t k = 0; k < kSupportSampleRows; ++k) {
    const int32_t row = SupportRow(k);
    tvObj_Show(row, k < shown ? 1.0f : 0.0f);
    if (k >= shown) continue;
    char title[kPlatHelpInboxTextBytes] = {}, body[kPlatHelpInboxTextBytes] = {};
    Plat_GetHelpInboxText(k, 1, title);
    Plat_GetHelpInboxText(k, 2, body);
    title[sizeof title - 1] = body[sizeof body - 1] = 0;
    tvObj_SetText(row + kSupRowTitle, title, 0);
    tvObj_SetText(row + kSupRowBody, SupportInboxPreview(body).c_str(), 0);
    // Rows are 192 apart: y is 100, 292, 484 and so on.
    tvPlace_SetY(row + kSupRowPlace, 100.0f + 192.0f * static_cast<float>(k));
    Show(row + kSupRowDelete, deletable);
    Show(row + kSupRowMark, deletable);
  }
  // Three messages give 3 * 192 + 64 = 640, and an empty list gives 256. SupportSection works out
  // the same height for its bottom, so the two formulas must change together.
  SizeFromTop(kSupportPanel, shown > 0 ? static_cast<float>(shown) * 192.0f + 64.0f : 256.0f);
}

void SupportSection(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kSupportWords);
  if (!w) return;
  const float top = SectionTop(w);
  PlaceGroup(kSupportGroup, top);
  if (w[kSectionRefresh]) DrawSupport(w);
  const int32_t shown = std::clamp(w[kSupportShown], 0, kSupportSampleRows);
  SetBottom(w, top, shown > 0 ? static_cast<float>(shown) * 192.0f + 64.0f : 256.0f);
  if (HandlerPhase != kPhaseUpdate || w[kSectionRefresh]) return;
  // The row number is also the message's index in the help inbox, as it was when DrawSupport read
  // the texts. Deleting a message can shift the others, hence the refresh that follows a delete.
  for (int32_t k = 0; k < shown; ++k) {
    const int32_t row = SupportRow(k);
    if (Clicked(row + kSupRowOpen)) {
      Plat_ShowHelpInboxMessage(k);
      // SectionsPage looks at this flag on exit and then has the platform refresh its help
      // messages.
      stateblock::SetWord(kSectionsPage, kPageSupportOpened, 1);
    } else if (Clicked(row + kSupRowDelete) && stateblock::Global(kGlobalSupportDelete) != 0.0f) {
      Plat_DeleteHelpInboxMessage(k);
      stateblock::SetWord(kSectionsPage, kPageSupportOpened, 1);
      // The rows are read again, so a deleted message leaves the page.
      stateblock::SetWord(kSectionsPage, kPageRefresh, 1);
    }
  }
}

// ---- Recent shots (1373) ----

enum ShotsWord : int32_t { kShotsGames = 12, kShotsFirst = 13, kShotsWords = 13 + kShotsRows };

int32_t ShotRowObject(int32_t k) { return kShotsFirstRow + k * kShotsRowStride; }

void DrawShotRow(int32_t k, int32_t first) {
  const UserAccount& u = tvUser;
  const int32_t rows = std::min(Rows(u.shotCount, u.shotCapacity), u.shotGameNumberCapacity);
  // The game's last row names the hole.
  int32_t last = first;
  while (last + 1 < rows && u.shotGameNumbers[last + 1] == u.shotGameNumbers[first]) ++last;
  // The loop above relies on a game's rows being next to each other: with game numbers 7, 7, 7, 9
  // and first 0, last is 2. The hole, date and opponent all come from that last row.
  const ShotRow& r = u.shots[last];
  const int32_t row = ShotRowObject(k);
  const HoleRow* hole = r.holeId > 0 ? tvGameData.holes.Get(r.holeId) : nullptr;
  tvObj_SetText(row + kShotRowHole, hole ? tvStr_Text(&hole->name) : "", 0);
  char date[64] = {};
  tvStr_FormatDate(r.timestamp, "%H:%M:%S %d/%m/%Y", std::span<char>(date));
  tvObj_SetText(row + kShotRowDate, date, 0);
  // The two players sit at 0 and 1, so one minus the user's side is the opponent.
  const ShotPlayer& opponent = r.players[1 - storedshots::UserSide(last)];
  if (tvStr_Length(&opponent.facebookId) > 2)
    LoadPlayerProfilePicture(kPictureCell + k, tvStr_Text(&opponent.facebookId), row + kShotRowOpponent);
  else
    ShowDefaultProfilePicture(row + kShotRowOpponent);
  if (std::strlen(tvUser.facebookId) >= 3) ShowProfilePictureSlot(0, row + kShotRowOwn);
  else ShowDefaultProfilePicture(row + kShotRowOwn);
  // Rows are 182 apart: y is 200, 382 and so on.
  tvPlace_SetY(row + kShotRowPlace, 200.0f + 182.0f * static_cast<float>(k));
}

void DrawShots(int32_t* w) {
  Text(kShotsRecentLabel, 591);
  Text(kShotsFavouritesLabel, 594);
  Text(kShotsTitle, 2645);
  const ShotsPollState* poll = ShotsState();
  int32_t first[kShotsRows] = {};
  // While a request for the shots is running no games are listed; ShotsSection redraws when the
  // reply's flag arrives.
  const int32_t games = poll && poll->callId > 0 ? 0 : RecentShotGames(first, kShotsRows);
  w[kShotsGames] = games;
  for (int32_t k = 0; k < kShotsRows; ++k) {
    // Remembers which shot row each line stands for, so a click can find its game later. Lines
    // without a game hold -1, which the click code rejects.
    w[kShotsFirst + k] = k < games ? first[k] : -1;
    tvObj_Show(ShotRowObject(k), k < games ? 1.0f : 0.0f);
    if (k < games) DrawShotRow(k, first[k]);
  }
  Show(kShotsEmpty, games == 0);
  if (games == 0) Text(kShotsEmptyText, 1166);
  // Two games give 2 * 182 + 240 = 604, none gives 400. ShotsSection repeats this formula for its
  // bottom, so both have to stay equal.
  SizeFromTop(kShotsPanel, games > 0 ? 182.0f * static_cast<float>(games) + 240.0f : 400.0f);
}

void ShotsSection(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kShotsWords);
  if (!w) return;
  // Polled before the flag is tested below, so a reply that has just come in is drawn in the same
  // call.
  PollShotsReply();
  // A refresh asks for the shots again; the section follows the reply.
  if (HandlerPhase == kPhaseEnter && stateblock::Word(kShotsScreen, kShotsRefreshWord)) {
    stateblock::SetWord(kShotsScreen, kShotsRefreshWord, 0);
    // A new request goes out only when none is running; the call id kept here is what DrawShots
    // checks.
    if (ShotsPollState* poll = ShotsState(); poll && poll->callId <= 0) {
      tvUser.favouriteShotCount = 0;
      poll->callId = SendServiceCall("Shot", "GetByUser", 0, 1);
    }
  }
  if (ShotsPollState* poll = ShotsState(); poll && (poll->refreshFlags & 4)) {
    poll->refreshFlags &= ~4;
    // Redraws this section alone, without a page refresh. RunSections reads the bottom after the
    // call, so the sections below move with the new height in the same pass, and it clears this
    // word again.
    w[kSectionRefresh] = 1;
  }
  const float top = SectionTop(w);
  PlaceGroup(kShotsGroup, top);
  if (w[kSectionRefresh]) DrawShots(w);
  const int32_t games = std::clamp(w[kShotsGames], 0, kShotsRows);
  SetBottom(w, top, games > 0 ? 182.0f * static_cast<float>(games) + 240.0f : 400.0f);
  if (HandlerPhase != kPhaseUpdate || w[kSectionRefresh]) return;
  if (Clicked(kShotsRecentButton)) {
    // 0 opens the tab's plain list. It must be written because the word may still hold the game
    // opened by an earlier click.
    stateblock::SetWord(kShotsRecentTab, kShotsOpenGameWord, 0);
    stateblock::RequestScreen(kShotsRecentTab);
    return;
  }
  if (Clicked(kShotsFavouritesButton)) {
    stateblock::RequestScreen(kShotsFavouritesTab);
    return;
  }
  for (int32_t k = 0; k < games; ++k) {
    if (!Clicked(ShotRowObject(k) + kShotRowButton)) continue;
    const int32_t row = w[kShotsFirst + k];
    const UserAccount& u = tvUser;
    // The row was noted when the list was drawn and the shot tables may have changed since, so it
    // is checked against their present size before the game number is read.
    if (row < 0 || row >= std::min(Rows(u.shotCount, u.shotCapacity), u.shotGameNumberCapacity)) break;
    stateblock::SetWord(kShotsRecentTab, kShotsOpenGameWord, u.shotGameNumbers[row]);
    stateblock::RequestScreen(kShotsRecentTab);
    break;
  }
}

// ---- The page (1366) ----

// The page's scroller sits in the block of its clip, where the sections read it.
ScrollState* PageScroll() { return tvScroll_OfPanel(kHubClip); }

void ShowTopBar() {
  for (int32_t o : kTopBarShown) tvObj_Show(o, 1.0f);
  // The debug object needs both the debug flag and its global. It is not hidden here when either
  // is missing.
  if (Debug() && stateblock::Global(kGlobalDebugTopBar) != 0.0f) tvObj_Show(kTopBarDebug, 1.0f);
}

bool SupportUnread() { return Plat_GetHelpCampaignUnreadCount() >= 1; }

void BuildOrder(int32_t* w) {
  w[kPageCount] = BuildSectionOrder(SupportUnread(), RewardsWaiting(), QrSectionAllowed(), w + kPageOrder, kMaxSections);
  // All the groups are hidden before the listed ones are shown, so a section that has dropped out
  // of the order disappears. kSectionGroup is indexed by the kind less one.
  for (int32_t kind = kKindGifts; kind <= kKindSupport; ++kind) tvObj_Show(kSectionGroup[kind - 1], 0.0f);
  for (int32_t k = 0; k < w[kPageCount]; ++k) {
    const GiftHubRow* r = tvAchievements.giftHub.Get(w[kPageOrder + k]);
    if (r && r->id >= kKindGifts && r->id <= kKindSupport) tvObj_Show(kSectionGroup[r->id - 1], 1.0f);
  }
}

// Every listed section from the first top down, each 64 below the one before.
void RunSections(int32_t* w, bool refresh) {
  // Positions add up from here. A gifts section 718 tall ends at 700 + 718 = 1418, so the next
  // starts at 1482; if that is the QR section, 600 tall, the one after it starts at 2146.
  float top = kFirstSectionTop;
  const int32_t n = std::clamp(w[kPageCount], 0, kMaxSections);
  for (int32_t k = 0; k < n; ++k) {
    const GiftHubRow* r = tvAchievements.giftHub.Get(w[kPageOrder + k]);
    const int32_t section = r ? SectionOfKind(r->id) : 0;
    if (section == 0) continue;
    int32_t* s = Block(section, kSectionRefresh + 1);
    if (!s) {
      // Logged on a refresh only, since the plain pass comes back with every update.
      if (refresh) tvLog_Printf("gift hub: section %d has no block", section);
      continue;
    }
    SetF(s, kSectionTop, top);
    // Top and refresh word are the section's input and its bottom is the answer, so they have to
    // be written before the call. The refresh word is cleared straight afterwards, and a redraw
    // therefore lasts for one call.
    s[kSectionRefresh] = refresh ? 1 : 0;
    tvHandler_CallById(section);
    s[kSectionRefresh] = 0;
    const float bottom = F(s, kSectionBottom);
    // A bottom above the top counts as no height, so a section can never pull the following ones
    // upwards.
    top = (bottom > top ? bottom : top) + static_cast<float>(kSectionGap);
  }
  SetF(w, kPageContentHeight, top);
}

void Layout(ScreenSizeRecord* size) {
  tvObj_SetPosX(kHubContent, 0.5f * size->width);
  // The origin at the screen's top-left corner (-w/2, -h/2 from the centre), wherever the
  // tree puts its parent.
  Vec3 parent{};
  GetObjectWorldPosition(&parent, tvObj_GetParent(kHubOrigin));
  const Vec3 centre{0.5f * tvSettings.canvasWidth, 0.5f * tvSettings.canvasHeight, 0.0f};
  // The position is relative to the parent, so the parent's place in the world is taken off. With
  // the parent at the canvas centre the two cancel and only minus half the screen size is left.
  tvObj_SetPosition(kHubOrigin, centre.x - parent.x - 0.5f * size->width, centre.y - parent.y - 0.5f * size->height,
                    0.0f);
  tvPlace_SetWidth(kHubClip, size->width);
  tvPlace_SetHeight(kHubClip, size->height);
  tvPlace_SetWidth(kHubSurface, size->width);
  tvPlace_SetHeight(kHubSurface, size->height);
}

void Scroll(int32_t* w) {
  ScrollState* s = PageScroll();
  if (!s) return;
  s->enable[0] = 0.0f;
  s->enable[1] = 1.0f;
  s->view[1] = tvSettings.canvasHeight;
  // Never less than the canvas height, so a page with few sections has no distance to scroll.
  s->content[1] = std::max(F(w, kPageContentHeight), tvSettings.canvasHeight);
  const int32_t held = tvButton_HasDragTouch(kHubSurface, 0);
  const int32_t moved = tvTouch_IsDraggingY(held);
  tvScroll_UpdateY(kHubScroller, kHubSurface, s, held, moved, 0);
  tvScroll_UpdateY(kHubScroller, kHubSurface, s, held, moved, 1);
}

void SectionsPage(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kPageWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + kPageScreenSize);
  if (HandlerPhase == kPhaseEnter) {
    w[kPageSupportOpened] = 0;
    Text(kHubTitle, kTextHubTitle);
    // Zeroed so that the size check that follows sees a change and fills in the real size before
    // Layout uses it.
    size->width = size->height = 0;
    tvGui_ScreenSizeChanged(size);
    Layout(size);
    tvPlace_SetY(kHubTitleHolder, kTitleTop);
    // Done on entry only, so a refresh rebuilds the sections but keeps the player's scroll
    // position.
    if (ScrollState* s = PageScroll()) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  }
  if (HandlerPhase == kPhaseEnter || (HandlerPhase == kPhaseUpdate && w[kPageRefresh])) {
    // Cleared before the sections run: a section that asks for another refresh while drawing sets
    // the word again, and the next update serves it.
    w[kPageRefresh] = 0;
    tvObj_Show(tvObj_GetFirstChild(kGiftingHolder), 0.0f);
    tvObj_Show(kHubOrigin, 1.0f);
    tvObj_Show(kHubClip, 1.0f);
    tvObj_Show(kHubContent, 1.0f);
    ShowTopBar();
    // The order is built here and not on plain updates, so sections do not change places until a
    // refresh or a new visit.
    BuildOrder(w);
    RunSections(w, true);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (tvGui_ScreenSizeChanged(size)) Layout(size);
    RunSections(w, false);
    Scroll(w);
  } else if (HandlerPhase == kPhaseExit) {
    // The sections also run once in the exit phase, which is where QrSection flies the balls still
    // waiting. After that the objects hidden on entry come back.
    RunSections(w, false);
    tvObj_Show(tvObj_GetFirstChild(kGiftingHolder), 1.0f);
    tvObj_Show(kHubContent, 0.0f);
    tvObj_Show(kHubClip, 0.0f);
    if (w[kPageSupportOpened]) Plat_RefreshHelpMessages();
    w[kPageSupportOpened] = 0;
  }
  tvState_RunChildren(id);
}

// ---- The screen (1365) ----

struct Trigger {
  int32_t code;
  const char* description;
};
// The entry event's trigger by the hub's open reason.
Trigger TriggerOf(int32_t reason) {
  // A reason outside 1 to 3 gives the menu's trigger, code 1.
  switch (reason) {
    case 1: return {24, "ForcedInbox"};
    case 2: return {25, "MFSFlow"};
    case 3: return {26, "FBNag"};
    default: return {1, "MainMenuButton"};
  }
}

void HubScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kHubWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // Written again on exit, so the stored time is the end of the last visit; SaveClientData is
    // called only there.
    tvClientData.giftHubVisited = GetServerTime();
    Text(7870, 301);
    Text(7882, 308);
    Text(7894, 405);
    Text(7916, 406);
    Text(7925, 407);
    // 0 means not looked up yet, so a missing first scan is kept as -1. The event below then
    // reports the state found at that first lookup for as long as the word keeps its value.
    if (w[kHubFirstScan] == 0) w[kHubFirstScan] = FirstScanRecorded() ? 1 : -1;
    if (w[kHubOpenReason] < 0 || w[kHubOpenReason] > 3) {
      tvLog_Printf("gift hub: open reason %d taken as the menu's", w[kHubOpenReason]);
      w[kHubOpenReason] = 0;
    }
    if (Plat_IsFacebookActive(nullptr)) Plat_LoadFacebookFriends(nullptr);
    const Trigger t = TriggerOf(w[kHubOpenReason]);
    char body[256];
    tvStr_Format(std::span<char>(body),
                 "{\"triggerTypeCode\":%i,\"triggerTypeDescription\":\"%s\",\"waitingRequests\":%i,\"hasCamera\":%s,"
                 "\"hadFirstHandshake\":%s}",
                 t.code, t.description, CountWaitingRequests(), TrueFalse(Plat_HasCamera() != 0),
                 TrueFalse(w[kHubFirstScan] == 1));
    // Opened with reason 2, the event carries trigger code 25 with "MFSFlow", followed by the
    // number of waiting requests and the two flags.
    SendAnalyticsEvent(kEventHubEntered, "desc", body);
    // The hub's own page shows under 8556; the gifting screen's root and tabs stay hidden.
    tvObj_Show(kGiftingRoot, 0.0f);
    tvObj_Show(kGiftingTabs, 0.0f);
    tvObj_Show(kHubOrigin, 1.0f);
    // Asked for by itself, the hub opens its page.
    if (stateblock::Word(id, 8) == 0) tvState_RequestSwitch(id, kSectionsPage);
  }
  if (HandlerPhase == kPhaseExit) {
    // GiftsAction may have hidden the top bar and the hub on its way to the invitation tab, so
    // leaving the screen puts both back.
    ShowTopBar();
    tvObj_Show(kHubOrigin, 1.0f);
    coinrequests::SendCoinRequestCall("GetSent", kCoinGetSent);
    coinrequests::SendCoinRequestCall("GetReceived", kCoinGetReceived);
    // The next opening counts as coming from the menu unless its caller writes a reason first.
    w[kHubOpenReason] = 0;
    tvClientData.giftHubVisited = GetServerTime();
    SaveClientData();
  }
  tvState_RunChildren(id);
}

void FindSection(int32_t id, const void*) {
  // Works like a function called by id: the caller writes the kind into the block and reads the
  // place from the result word, where -1 means it is not on the page.
  int32_t* w = Block(id, kFindWords);
  if (w) w[kFindResult] = FindGiftHubSection(w[kFindKind]);
}

// The panel 1374: scales 9137 along curve 36 and greys it while covered.
constexpr PanelRow kPanels[] = {
    {kHubPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelObject}, 0, 0, 0,
     PanelDim::kLayer0, kPanelObject, {}, 0, 0, nullptr, kPanelWords},
};

// Block sizes are in bytes, hence the factor of 4. Each should cover the words its handler asks
// Block for. The clip has no handler here; its entry only reserves room for the scroll state that
// PageScroll returns.
const HandlerDecl kDecls[] = {
    tvHandler_Decl(kHubScreen, HubScreen, kHubWords * 4),
    tvHandler_Decl(kSectionsPage, SectionsPage, kPageWords * 4),
    tvHandler_Decl(kFindSection, FindSection, kFindWords * 4),
    tvHandler_Decl(kGiftsSection, GiftsSection, kGiftsWords * 4),
    tvHandler_Decl(kQrSection, QrSection, kQrWords * 4),
    tvHandler_Decl(kSupportSection, SupportSection, kSupportWords * 4),
    tvHandler_Decl(kShotsSection, ShotsSection, kShotsWords * 4),
    tvHandler_Decl(kHubClip, nullptr, (kCtlOwnWords + kScrollStateWords) * 4),
};

}  // namespace
}  // namespace gifthub

void GiftHub_Decls(std::vector<HandlerDecl>& out) {
  for (const HandlerDecl& d : gifthub::kDecls) out.push_back(d);
  // A refused panel is logged and nothing more; the handlers added above stay in the list.
  if (!tvPanel_BuildDecls("gift hub panel", gifthub::kPanels, out)) tvLog_Printf("gift hub: panel refused");
}
