#pragma once
#include <span>

#include "blockfix/minigui.h"
#include "engine/handler.h"

#include <vector>

// The objects each front-end area (top bar, tab bar, side panels, home screen, chests, won
// boxes) adds to the rig's fixture GUI, one file each. A row here replaces the rig's plain
// object of the same id; rows of different areas must not overlap.
namespace screenrig {
std::span<const blockfix::ObjectRow> Fixture_TopBar();      // fixture_topbar.cpp
std::span<const blockfix::ObjectRow> Fixture_TabBar();      // fixture_tabbar.cpp
std::span<const blockfix::ObjectRow> Fixture_SidePanels();  // fixture_sidepanels.cpp
std::span<const blockfix::ObjectRow> Fixture_HomeScreen();  // fixture_homescreen.cpp
std::span<const blockfix::ObjectRow> Fixture_Chests();      // fixture_chests.cpp
std::span<const blockfix::ObjectRow> Fixture_WonBoxes();    // fixture_wonboxes.cpp
std::span<const blockfix::ObjectRow> Fixture_ClanSearch();  // fixture_clansearch.cpp
// Its objects that take a stand-in block when the catalogue declares none.
std::span<const int32_t> Fixture_ClanSearchBlocks();
std::span<const char* const> Fixture_ClanSearchTextures();
std::span<const blockfix::ObjectRow> Fixture_ClanProfile();  // fixture_clanprofile.cpp
std::span<const blockfix::ObjectRow> Fixture_ClanCreate();  // fixture_clancreate.cpp
std::span<const int32_t> Fixture_ClanCreateBlocks();
std::span<const int32_t> Fixture_ClanProfileBlocks();
std::span<const blockfix::ObjectRow> Fixture_ClanOverlay();  // fixture_clanoverlay.cpp
std::span<const blockfix::ObjectRow> Fixture_ClanLeague();  // fixture_clanleague.cpp
std::span<const int32_t> Fixture_ClanLeagueBlocks();
std::span<const blockfix::ObjectRow> Fixture_ClanMembers();  // fixture_clanmembers.cpp
std::span<const blockfix::ObjectRow> Fixture_ClanInbox();  // fixture_claninbox.cpp
std::span<const blockfix::ObjectRow> Fixture_ClanChat();  // fixture_clanchat.cpp
std::span<const int32_t> Fixture_ClanChatBlocks();
std::span<const blockfix::ObjectRow> Fixture_ClanChatLists();  // fixture_clanchatlists.cpp: both chat lists
std::span<const blockfix::ObjectRow> Fixture_Inbox();  // fixture_inbox.cpp: the rewards section
std::span<const int32_t> Fixture_ClanOverlayCurves();
// Texture names the won boxes' icons look up (fixture_wonboxes.cpp).
std::span<const char* const> Fixture_WonBoxTextures();
std::span<const blockfix::ObjectRow> Fixture_Clubs();  // fixture_clubs.cpp
std::span<const blockfix::ObjectRow> Fixture_Store();  // fixture_store.cpp
std::span<const char* const> Fixture_StoreTextures();
// The store's bundle panel and the bundle offer pop-up (fixture_bundles.cpp).
std::span<const blockfix::ObjectRow> Fixture_Bundles();
std::span<const char* const> Fixture_BundleTextures();
std::span<const int32_t> Fixture_BundleBlocks();
// The rank screens after a match (fixture_rank.cpp).
std::span<const blockfix::ObjectRow> Fixture_Rank();
// The events hub's screens and the debug menu (fixture_eventshub.cpp).
std::span<const blockfix::ObjectRow> Fixture_EventsHub();
std::span<const char* const> Fixture_EventsHubTextures();
std::span<const int32_t> Fixture_EventsHubBlocks();
// The league results and division change screens (fixture_leagueresults.cpp).
std::span<const blockfix::ObjectRow> Fixture_LeagueResults();
std::span<const int32_t> Fixture_LeagueResultsBlocks();
// The tour unlocked screen, the tour fee buy-back and the match connection pop-ups
// (fixture_tourpopups.cpp).
std::span<const blockfix::ObjectRow> Fixture_TourPopups();
std::span<const int32_t> Fixture_TourPopupsBlocks();
// The event cards screen and its card template (fixture_events.cpp).
std::span<const blockfix::ObjectRow> Fixture_Events();
std::span<const int32_t> Fixture_EventsBlocks();
// The tours screen and its tour rows (fixture_tours.cpp); the catalogue declares their blocks.
std::span<const blockfix::ObjectRow> Fixture_Tours();
// The stored shots screen with its rows (fixture_storedshots.cpp).
std::span<const blockfix::ObjectRow> Fixture_StoredShots();
std::span<const int32_t> Fixture_ToursBlocks();
// The leaderboards screen (fixture_leaderboards.cpp); its blocks are the screens' stand-ins.
std::span<const blockfix::ObjectRow> Fixture_Leaderboards();
// The standings header, the division view and its ladder (fixture_league.cpp).
std::span<const blockfix::ObjectRow> Fixture_League();
std::span<const char* const> Fixture_LeagueTextures();
// The achievements pop-up with its list rows (fixture_achievements.cpp).
std::span<const blockfix::ObjectRow> Fixture_Achievements();
std::span<const char* const> Fixture_AchievementTextures();
// The settings menu, the language pop-up and the settings toggles (fixture_settings.cpp).
std::span<const blockfix::ObjectRow> Fixture_Settings();
std::span<const int32_t> Fixture_SettingsBlocks();
std::span<const char* const> Fixture_SettingsTextures();
// The rename chain's frame and the own profile's name text (fixture_rename.cpp).
std::span<const blockfix::ObjectRow> Fixture_Rename();
std::span<const int32_t> Fixture_RenameBlocks();
// The profile pop-ups' element block and the account images (fixture_profile.cpp).
std::span<const blockfix::ObjectRow> Fixture_Profile();
std::span<const int32_t> Fixture_ProfileBlocks();
// The badge icon template, the profiles' badge list view and the badge viewers
// (fixture_badges.cpp): ribbons "tex/rig/badge/ribbon1..3.png", logos "logo1..N.png".
constexpr int kFixtureBadgeLogos = 12;
std::span<const blockfix::ObjectRow> Fixture_Badges();
std::span<const char* const> Fixture_BadgeTextures();
std::span<const int32_t> Fixture_BadgeBlocks();
// The clan name and description editors' frames and the texts they fill; blocks of the
// two clan forms while their screens are not declared (fixture_clanedit.cpp).
std::span<const blockfix::ObjectRow> Fixture_ClanEdit();
std::span<const int32_t> Fixture_ClanEditBlocks();
void ClanEdit_StandInDecls(std::vector<HandlerDecl>& all);
// The clan badge composer's frame, lists and rows (fixture_clancomposer.cpp); the clan
// fixture's ClanIcons textures.
std::span<const blockfix::ObjectRow> Fixture_ClanComposer();
std::span<const blockfix::ObjectRow> Fixture_Equipment();  // fixture_equipment.cpp
std::span<const char* const> Fixture_ClanComposerTextures();
// The clan season results, the medal award and its rings (fixture_clanseason.cpp); the
// row and cell blocks name their parts once ClanSeason_NameRowParts has run.
std::span<const blockfix::ObjectRow> Fixture_ClanSeason();
std::span<const int32_t> Fixture_ClanSeasonBlocks();
std::span<const int32_t> Fixture_ClanSeasonCurves();
// The match start room's objects (fixture_room.cpp).
std::span<const blockfix::ObjectRow> Fixture_Room();
std::span<const int32_t> Fixture_RoomBlocks();
std::span<const char* const> Fixture_RoomTextures();
void ClanSeason_NameRowParts(void (*set)(int32_t id, int32_t word, int32_t value));
// The practice screen and its card rows (fixture_practice.cpp); the rows' blocks name their
// parts once Practice_NameRowParts has run.
std::span<const blockfix::ObjectRow> Fixture_Practice();
std::span<const int32_t> Fixture_PracticeBlocks();
void Practice_NameRowParts(void (*set)(int32_t id, int32_t word, int32_t value));
}  // namespace screenrig
