// The main state of the login flow (object 1001) in its least form: a loading state that
// readies the game data when it is entered. The backend's pump runs in every game step.
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "game/data/loadtables.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "render/mdlservice.h"

#include <iterator>
#include <vector>

namespace {

constexpr int32_t kMainStateWords = 32;  // the state runtime's ten words and the state's own

void MainStateLogTableCounts() {
  const GameDataTables& g = tvGameData;
  tvLog_Printf("tables: %d texts, %d settings, %d tours, %d tournaments, %d stages, %d holes, %d courses, %d clubs, "
               "%d balls, %d trophy bands, %d tips, %d divisions",
               tvLocalizedTexts.count, g.settings.count, tvTours.tours.count, tvTours.tournaments.count,
               tvTours.stages.count, g.holes.count, g.courses.count, g.clubs.count, g.balls.count,
               tvTrophies.bands.count, tvTrophies.tips.count, tvDivisions.divisions.count);
}

// The reward models stay loaded while the main state runs; their model ids go to the state's
// variables 1 to 3 (words 11 to 13). A bundle without one logs it and goes on.
constexpr const char* kMainStateModels[3] = {"MDL/coin/coin.bdl", "MDL/gem/gem.bdl", "MDL/clanPoint/clanPoint.bdl"};
constexpr int32_t kMainStateModelWord = 11;

void MainStateRequestModels(int32_t* w) {
  for (int32_t i = 0; i < 3; ++i) {
    tvMdl_Request(kMainStateModels[i], 1);
    w[kMainStateModelWord + i] = tvMdl_FindByName(kMainStateModels[i]);
    if (w[kMainStateModelWord + i] < 0) tvLog_Printf("Main state: model %s is not in the bundle", kMainStateModels[i]);
  }
}

void StateMainLoading(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = 1;  // a group: all children run
    return;
  }
  if (HandlerPhase == kPhaseEnter) {
    tvBackend_LoadGameData();
    MainStateRequestModels(w);
  }
  tvState_RunChildren(id);
}

const HandlerDecl kMainStateDecls[] = {{kMainStateId, StateMainLoading, nullptr, kMainStateWords * 4}};

}  // namespace

void tvBackend_LoadGameData() {
  RunStartupHooks(false);
  LoadGameDataTables();
  ReloadGlobalData();
  buildLUT();
  ParseTournamentSchedule();
  MainStateLogTableCounts();
}

const HandlerDecl* Startup_MainStateDecls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kMainStateDecls));
  return kMainStateDecls;
}

// Least forms of the flow's shared values until the start-up states come.
int32_t Startup_AlertShown() { return 0; }
void Startup_SetAlertShown() {}
const char* Startup_UserId() { return "0"; }
void Startup_SetUserId(const char*) {}
const char* Startup_FacebookId() { return ""; }
void Startup_SetFacebookId(const char*) {}
void Startup_SetLoadingProgress(float) {}
void Startup_Restart() {}
void Startup_ShowFailure(int32_t, int32_t, const char*, const char*, int32_t) {}
void Startup_ShowNotice(int32_t, const char*) {}

const HandlerDecl* tvBackend_StateDecls(int32_t* count) {
  static std::vector<HandlerDecl> all;
  if (all.empty()) {
    for (const HandlerDecl* (*list)(int32_t*) : {Startup_MainStateDecls, Startup_LoginDecls, Startup_PostLoginDecls,
                                                 Startup_TextDecls, Startup_PictureDecls}) {
      int32_t n = 0;
      const HandlerDecl* d = list(&n);
      if (d) all.insert(all.end(), d, d + n);
    }
  }
  *count = static_cast<int32_t>(all.size());
  return all.data();
}
