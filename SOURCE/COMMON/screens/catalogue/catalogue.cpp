/*
 * Gathers the handler declarations of the whole game into one list and registers it with the GUI
 * runtime. Some sources return an array and a count, which CatalogueAppend copies in; others
 * receive the vector and add to it themselves, and element tables pass through the template
 * builder. GameCatalogue_Build starts from an empty list each time and puts the caller's screens
 * last, and GameCatalogue_Set hands the result to tvHandler_SetCatalogue. Refused tables are
 * logged and the build carries on without them.
 */
#include "screens/catalogue/catalogue.h"
#include "Relay/setup.h"

#include "engine/log.h"
#include "Relay/matchnet.h"
#include "game/data/catalogue.h"
#include "game/data/badges.h"
#include "game/data/boxes.h"
#include "game/data/clantables.h"
#include "game/data/cardframe.h"
#include "game/data/colouranim.h"
#include "game/data/holerecords.h"
#include "game/data/holesetup.h"
#include "game/data/meshbuild.h"
#include "game/data/objwalk.h"
#include "game/data/rootstate.h"
#include "game/data/scriptfns.h"
#include "game/data/textlanguage.h"
#include "game/data/tournamentreminders.h"
#include "game/data/trackedsound.h"
#include "game/data/vecproj.h"
#include "game/data/wind.h"
#include "game/match/ballgrid.h"
#include "game/match/balllists.h"
#include "game/match/chatpickers.h"
#include "game/match/hudbars.h"
#include "game/match/matchstates.h"
#include "game/match/puttsettings.h"
#include "game/match/rewardburst.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/balleffects.h"
#include "game/sim/cameras.h"
#include "game/sim/flighttrail.h"
#include "game/sim/sceneactors.h"
#include "game/sim/shotinput.h"
#include "game/sim/snapshot.h"
#include "game/sim/testtools.h"
#include "game/sim/viewsetups.h"
#include "game/sim/courseenv.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/ctrl.h"
#include "gui/place.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanpollers.h"
#include "net/clan/clanunread.h"
#include "render/actor.h"
#include "render/profilepic.h"
#include "screens/account/messages.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/match/matchblocks.h"
#include "scripts/menus/menus.h"
#include "scripts/shop/shop.h"
#include "scripts/store/store.h"
#include "scripts/social/social.h"
#include "scripts/templates/templates.h"
#include "scripts/tournament/tourblocks.h"
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "screens/account/account.h"
#include "screens/home/home.h"
#include "screens/panels/panels.h"
#include "screens/shop/bagselect.h"
#include "screens/shop/ballscreen.h"
#include "screens/shop/bundles.h"
#include "screens/shop/cardoffer.h"
#include "screens/shop/boxcontents.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/shoppanels.h"
#include "screens/shop/clubs.h"
#include "screens/shop/store.h"
#include "screens/shop/videostate.h"
#include "screens/tournament/tournament.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/standings.h"
#include "screens/clan/clanscreens.h"
#include "screens/profile/profile.h"
#include "screens/tours/tours.h"
#include "screens/inbox/inbox.h"

#include <vector>

namespace {
// Lives as long as the program, so the span returned by GameCatalogue_Build remains usable after
// the function ends. It is valid only until the vector next changes, since growth can move the
// elements.
std::vector<HandlerDecl> g_gameCatalogue;

// The reward card's frame and back: element handlers that copy their look from the
// prototypes on creation and fit themselves to their parent on update.
constexpr TplElement kCatalogueCardFrame{{155, 110}, {TplFit::kRect, {TplRef::kParent}, -2, -2, 4, 4}};
constexpr TplElement kCatalogueCardBack{{156, 111}, {TplFit::kRect, {TplRef::kParent}, -10, -10, 20, 20}};
constexpr TplRow kCatalogueCardRows[] = {
    {rewardid::kCardFrame, TplKind::kElement, &kCatalogueCardFrame, 3},
    {rewardid::kCardBack, TplKind::kElement, &kCatalogueCardBack, 3},
};
// The last value is the number of rows above and has to grow with them.
constexpr TplTable kCatalogueCardTable{"reward card frames", {}, kCatalogueCardRows, 2};

// Copies the declarations, so the source array is not needed afterwards, though what its pointers
// refer to still is. A count of 0 adds nothing. The source must not lie inside g_gameCatalogue,
// because inserting a vector's own range into itself is undefined.
void CatalogueAppend(const HandlerDecl* decls, int32_t count) {
  g_gameCatalogue.insert(g_gameCatalogue.end(), decls, decls + count);
}
}  // namespace

std::span<const HandlerDecl> GameCatalogue_Build(std::span<const HandlerDecl> screens) {
  // Clearing makes a second build replace the first instead of doubling it. It also destroys the
  // old elements, so the screens passed in must not be a span from an earlier build.
  g_gameCatalogue.clear();
  // One count is reused for every source that returns an array. Each call overwrites it, so a list
  // has to be appended before the next one is fetched.
  int32_t n = 0;
  const HandlerDecl* d = RootState_Decls(&n);
  CatalogueAppend(d, n);
  d = ViewSetup_Decls(&n);
  CatalogueAppend(d, n);
  d = CourseEnv_Decls(&n);
  CatalogueAppend(d, n);
  d = tvActor_Decls(&n);
  // An empty actor list is skipped outright, so its pointer is not used.
  if (n > 0) CatalogueAppend(d, n);
  d = tvBackend_StateDecls(&n);
  CatalogueAppend(d, n);
  d = ClanModel_Decls(&n);
  CatalogueAppend(d, n);
  // These functions share one signature, so the loop calls each through a pointer and appends in
  // the order listed. A new source of the same form needs only its name added here.
  for (const HandlerDecl* (*clan)(int32_t*) : {ClanMessages_Decls, ClanPollers_Decls, ClanChat_Decls, ClanUnreadBadge_Decls}) {
    d = clan(&n);
    CatalogueAppend(d, n);
  }
  d = RewardBurst_Decls(&n);
  CatalogueAppend(d, n);
  d = PuttSettings_Decls(&n);
  CatalogueAppend(d, n);
  d = HudPanelBlocks_Decls(&n);
  CatalogueAppend(d, n);
  d = MatchNet_Decls(&n);
  CatalogueAppend(d, n);
  d = BallGrid_Decls(&n);
  CatalogueAppend(d, n);
  d = BallLists_Decls(&n);
  CatalogueAppend(d, n);
  d = ChatPickers_Decls(&n);
  CatalogueAppend(d, n);
  // From here some sources take the vector itself. They are expected to add at its end; clearing
  // or reordering it would disturb the entries collected so far. No pointer into the vector may be
  // held across such a call.
  MatchStates_Decls(g_gameCatalogue);
  MatchSetup_Decls(g_gameCatalogue);
  // A failure here costs only the two card rows: it is logged and the remaining sources are still
  // added.
  if (!tvTpl_BuildDecls(kCatalogueCardTable, g_gameCatalogue)) tvLog_Printf("catalogue: no reward card frames");
  // The GUI runtime's own scripts: behaviours, controllers, placement and style prototypes.
  for (const HandlerDecl* (*runtime)(int32_t*) : {tvBehaviour_Decls, tvCtrl_Decls, tvPlace_Decls, tvStyle_Decls}) {
    d = runtime(&n);
    CatalogueAppend(d, n);
  }
  // The same pattern for the shared game, match and simulation sources. The count is still the
  // single n, rewritten on each pass.
  for (const HandlerDecl* (*shared)(int32_t*) : {ScriptFns_Decls, CountElementCreated_Decls, ObjWalk_Decls, TextLanguage_Decls,
                                                  HoleSetup_Decls, HoleRecords_Decls, SceneActors_Decls,
                                                  VecProj_Decls, Cameras_Decls, Snapshot_Decls, TrackedSound_Decls,
                                                  MeshBuild_Decls, ColourAnim_Decls, CardFrame_Decls, AimVisuals_Decls, FlightTrail_Decls,
                                                  TestTools_Decls, BallEffects_Decls, ClanTables_Decls, Badges_Decls, Boxes_Decls, TournamentReminders_Decls,
                                                  ProfilePicture_Decls, Wind_Decls, ShotSync_Decls}) {
    d = shared(&n);
    CatalogueAppend(d, n);
  }
  // Home has both forms: its screens come as an array here, while its panels are added to the
  // vector further down.
  d = HomeScreens_Decls(&n);
  CatalogueAppend(d, n);
  FrontEnd_Decls(g_gameCatalogue);
  // The child panels: the pop-up layer and its pop-ups, the shop's panels, the front end's.
  AccountScreens_Decls(g_gameCatalogue);
  ShopPanels_Decls(g_gameCatalogue);
  ShopPopups_Decls(g_gameCatalogue);
  ClubCard_Decls(g_gameCatalogue);
  ClubCardOffer_Decls(g_gameCatalogue);
  Store_Decls(g_gameCatalogue);
  ClubsScreen_Decls(g_gameCatalogue);
  BallsScreen_Decls(g_gameCatalogue);
  BagSelect_Decls(g_gameCatalogue);
  VideoState_Decls(g_gameCatalogue);
  BundleOffer_Decls(g_gameCatalogue);
  BundlePanel_Decls(g_gameCatalogue);
  BoxPopups_Decls(g_gameCatalogue);
  Tournament_Decls(g_gameCatalogue);
  LeaderboardScreens_Decls(g_gameCatalogue);
  // Not a declaration: this gives the standings code the function that shows its countdown. It
  // leaves the list unchanged and is repeated on each build, which sets the same function again.
  standings::SetCountdownDisplay(ShowLeagueCountdown);
  ClanScreens_Decls(g_gameCatalogue);
  ProfileScreens_Decls(g_gameCatalogue);
  TourScreens_Decls(g_gameCatalogue);
  InboxScreens_Decls(g_gameCatalogue);
  FrontEndPanels_Decls(g_gameCatalogue);
  HomePanels_Decls(g_gameCatalogue);
  // The generated element blocks; a refused table leaves its ids without handlers.
  int32_t refused = tvTpl_BuildBlocks(MatchBlocks(), g_gameCatalogue) + tvTpl_BuildBlocks(DialogBlocks(), g_gameCatalogue) +
                    tvTpl_BuildBlocks(SocialBlocks(), g_gameCatalogue) + tvTpl_BuildBlocks(MenuBlocks(), g_gameCatalogue) +
                    tvTpl_BuildBlocks(ShopBlocks(), g_gameCatalogue) + tvTpl_BuildBlocks(StoreBlocks(), g_gameCatalogue) +
                    tvTpl_BuildBlocks(TournamentBlocks(), g_gameCatalogue) +
                    tvTpl_BuildBlocks(ReplaysDivisionsBlocks(), g_gameCatalogue);
  // The sum covers all eight block sets, so one refusal among the match blocks and two among the
  // shop blocks are logged as 3, without saying which. The operands of + may be evaluated in any
  // order, so nothing should depend on how these sets are ordered among themselves.
  if (refused > 0) tvLog_Printf("catalogue: %d element tables refused", refused);
  MessageBox_Decls(g_gameCatalogue);
  // The caller's screens follow everything built in, so their position in the list does not depend
  // on the order of the blocks above.
  CatalogueAppend(screens.data(), static_cast<int32_t>(screens.size()));
  // The vector converts to a span here: the caller gets a view of the shared list and not a copy.
  return g_gameCatalogue;
}

// Builds and registers in one step. Since the runtime is given a bare pointer and a count, a later
// GameCatalogue_Build should be followed by registering again, as its clear and growth can leave
// the earlier pointer stale.
void GameCatalogue_Set(std::span<const HandlerDecl> screens) {
  std::span<const HandlerDecl> all = GameCatalogue_Build(screens);
  tvHandler_SetCatalogue(all.data(), static_cast<int32_t>(all.size()));
}
