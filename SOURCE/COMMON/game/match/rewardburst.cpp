/*
 * Carries an amount to a target as a burst actor plus child piece actors. Each public burst
 * spawner passes one BurstKind constant to BurstSpawn, which only links the actor and writes its
 * words. The shared BurstHandler receives the same constant as its params; on its first run it
 * requests ball models, splits the amount and spawns the pieces, then on each run it refreshes the
 * target position and runs the children until none is left. State lives in the burst's own words,
 * so the handler's removal pass can undo exactly what the first run took. RewardBurst_Decls ties
 * the ids, handlers and block sizes together and must describe every block these functions write.
 */
#include "game/match/rewardburst.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/vecproj.h"
#include "game/match/rewardkinds.h"
#include "render/actor.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <array>
#include <cmath>

RewardCounters tvRewardCounters{};

// Zeroes the totals only; bursts and pieces already linked are not touched.
void tvRewardCounters_Reset() { tvRewardCounters = RewardCounters{}; }

namespace {

// Selects the piece spawner in BurstSpawnPiece.
enum class BurstPieces : uint8_t { kCoin, kGem, kBall, kClan, kCard };
// How many ball kinds a burst carries: this decides which words BurstSpawn fills and which models
// are requested and released.
enum class BurstBalls : uint8_t { kNone, kOne, kTen };

// One constant per kind of burst. RewardBurst_Decls stores its address as the handler's params, so
// it must have static lifetime.
struct BurstKind {
  const char* name;
  int32_t spawner, templateId, handler;
  // Word indices for this kind. The kinds place amount, target and start differently, so code
  // shared by them goes through this layout; a negative kindData means the kind has no such word.
  BurstLayout w;
  BurstPieces pieces;
  // True picks tvFx_FlightTimeB with a 1-based piece number, false tvFx_FlightTimeA with a 0-based
  // one.
  bool timingB;
  BurstBalls balls;
  bool clanFallback;  // a target below 1 becomes the clan counter
};

using namespace rewardid;
constexpr BurstKind kBurstCoin{"SpawnCoinBurst", kSpawnCoinBurst, kCoinBurstTemplate, kCoinBurstHandler,
                               kCoinGemBurstWords, BurstPieces::kCoin, false, BurstBalls::kNone, false};
// Shares template, layout and pieces with kBurstCoin; its own handler id gives it a separate live
// count.
constexpr BurstKind kBurstCoinB{"tvFx_SpawnCoinBurstB", kSpawnCoinBurstB, kCoinBurstTemplate, kCoinBurstHandlerB,
                                kCoinGemBurstWords, BurstPieces::kCoin, false, BurstBalls::kNone, false};
constexpr BurstKind kBurstGem{"tvFx_SpawnGemBurst", kSpawnGemBurst, kGemBurstTemplate, kGemBurstHandler,
                              kCoinGemBurstWords, BurstPieces::kGem, false, BurstBalls::kNone, false};
constexpr BurstKind kBurstBallPrize{"tvFx_SpawnBallPrizeBurst", kSpawnBallPrizeBurst, kBallBurstTemplate,
                                    kBallPrizeBurstHandler, kBallBurstWords, BurstPieces::kBall, true,
                                    BurstBalls::kOne, false};
// Uses the same layout as the prize burst, but words 8-17 hold ten counts and 18-27 ten ids, where
// the prize burst has one amount in word 8 and one id in word 18.
constexpr BurstKind kBurstBalls{"tvFx_SpawnBallBurst", kSpawnBallBurst, kBallBurstTemplate, kBallBurstHandler,
                                kBallBurstWords, BurstPieces::kBall, false, BurstBalls::kTen, false};
constexpr BurstKind kBurstClan{"SpawnClanPointsBurst", kSpawnClanPointsBurst, kClanBurstTemplate, kClanBurstHandler,
                               kClanCardBurstWords, BurstPieces::kClan, false, BurstBalls::kNone, true};
constexpr BurstKind kBurstCard{"tvFx_SpawnCardBurst", kSpawnCardBurst, kCardBurstTemplate, kCardBurstHandler,
                               kClanCardBurstWords, BurstPieces::kCard, true, BurstBalls::kNone, false};

// Word 37 of a burst: 1 once its first run counted it and requested its models, so that
// a burst removed before it ever ran gives back nothing it did not take.
constexpr int32_t kBurstStarted = 37;
// The started flag has to lie inside the template's block, since a burst's words come from a copy
// of it.
static_assert(kBurstStarted < kRewardTemplateWords);
constexpr int32_t kBurstUnitCountWord = 1;  // the ten-ball handler's block: units last listed

// Asks for 38 words so that index 37 is valid; callers must handle null, which means the block is
// too small.
int32_t* BurstWords(int32_t actor) { return tvHandler_StateAtLeast(actor, kBurstStarted + 1); }

// Returns the new actor's id or -1. No piece is spawned and no model requested here: that waits
// for the handler's first run, so a burst can be removed before then at no cost.
int32_t BurstSpawn(const BurstKind& k, float x, float y, float z, int32_t target, int32_t amount, int32_t kindData,
                   int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(k.spawner);
  int32_t actor = linkAdd(k.templateId, objectParent, attachMode, actorParent, linkMode);
  // A failed copy names no block of ours: nothing may be written.
  if (actor < 1) return -1;
  int32_t* w = BurstWords(actor);
  if (!w) {
    tvLog_Printf("%s: actor %d has no room for its words", k.name, actor);
    // Without its words the actor could not be run as a burst, so it is unlinked again instead of
    // being left in the tree.
    linkRemove(actor);
    return -1;
  }
  w[actorword::kHandler] = k.handler;
  // The created phase is what makes BurstHandler call BurstStart on its first run.
  w[actorword::kPhase] = kActorCreated;
  RewardSetF(w, k.w.start, x);
  RewardSetF(w, k.w.start + 1, y);
  RewardSetF(w, k.w.start + 2, z);
  w[k.w.target] = target;
  // The ten-ball burst skips this branch because its counts and ids occupy the words used here for
  // amount and kind data.
  if (k.balls != BurstBalls::kTen) {
    w[k.w.amount] = amount;
    if (k.w.kindData >= 0) w[k.w.kindData] = kindData;
    return actor;
  }
  // The ten-ball burst's ids and counts, from the block its caller filled.
  const int32_t* list = tvHandler_StateAtLeast(kSpawnBallBurst, 2 * kBallBurstSlots);
  // The caller's block holds ids in 0-9 and counts in 10-19, so slot 3 reads words 3 and 13.
  // Copying them now lets the caller refill the block for another burst. With no list every count
  // is 0 and nothing flies.
  for (int32_t s = 0; s < kBallBurstSlots; ++s) {
    w[kBallBurstIds + s] = list ? list[s] : 0;
    w[kBallBurstCounts + s] = list ? std::max(list[kBallBurstSlots + s], 0) : 0;
  }
  return actor;
}

// The models a ball burst asked for: one kind's ball, or every listed slot with a count.
template <typename Fn>
void BurstForEachBall(const BurstKind& k, const int32_t* w, Fn&& fn) {
  // Start and removal both walk the balls through here, so requests and releases cover the same
  // slots. An id listed in two slots is visited twice both times. Kinds without balls visit
  // nothing.
  if (k.balls == BurstBalls::kOne) fn(w[k.w.kindData]);
  if (k.balls == BurstBalls::kTen)
    for (int32_t s = 0; s < kBallBurstSlots; ++s)
      if (w[kBallBurstCounts + s] > 0) fn(w[kBallBurstIds + s]);
}

// The burst is both object and actor parent of the piece; the child count that BurstHandler waits
// on depends on the latter. Only gems and clan points use index, only coins, balls and cards use
// data.
void BurstSpawnPiece(const BurstKind& k, int32_t self, int32_t index, const float* start, float duration,
                     int32_t amount, int32_t data) {
  switch (k.pieces) {
    case BurstPieces::kCoin:
      tvFx_SpawnCoinPiece(start[0], start[1], start[2], duration, amount, data, self, 0, self, 0);
      break;
    case BurstPieces::kGem:
      tvFx_SpawnGemPiece(index, start[0], start[1], start[2], duration, amount, self, 0, self, 0);
      break;
    case BurstPieces::kBall:
      tvFx_SpawnBallPiece(start[0], start[1], start[2], duration, amount, data, self, 0, self, 0);
      break;
    case BurstPieces::kClan:
      tvFx_SpawnClanPointPiece(index, start[0], start[1], start[2], duration, amount, self, 0, self, 0);
      break;
    case BurstPieces::kCard:
      tvFx_SpawnCardPiece(start[0], start[1], start[2], duration, amount, data, self, 0, self, 0);
      break;
  }
}

// Runs once per burst. Spawns the pieces in order of growing flight time and stores the longest.
void BurstStart(const BurstKind& k, int32_t self, int32_t* w, int32_t* kindBlock) {
  std::vector<int32_t> units;
  int32_t total = 0;
  if (k.balls == BurstBalls::kTen) {
    int32_t ids[kBallBurstSlots], counts[kBallBurstSlots];
    for (int32_t s = 0; s < kBallBurstSlots; ++s) {
      ids[s] = w[kBallBurstIds + s];
      counts[s] = w[kBallBurstCounts + s];
    }
    // On failure units is empty, so total is 0, no piece is spawned and the burst ends through the
    // child count check.
    if (!tvFx_ListBallUnits(ids, counts, units)) tvLog_Printf("tvFx_BallBurstHandler: too many balls, none fly");
    total = static_cast<int32_t>(units.size());
    // Only the ten-ball kind records its total, and only if its block has a second word.
    if (kindBlock && tvHandler_StateWords(k.handler) > kBurstUnitCountWord) kindBlock[kBurstUnitCountWord] = total;
  } else {
    total = w[k.w.amount];
  }
  // The models are requested before the pieces that show them are spawned.
  BurstForEachBall(k, w, [](int32_t ball) { tvMdl_Request(RewardBallModelPath(ball), 1); });

  std::vector<int32_t> pieces;
  tvFx_SplitAmount(total, pieces);
  const int32_t count = static_cast<int32_t>(pieces.size());
  const float start[3] = {RewardF(w, k.w.start), RewardF(w, k.w.start + 1), RewardF(w, k.w.start + 2)};
  float longest = 0.0f;
  int32_t given = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Timing A counts pieces from 0 and timing B from 1, hence i against i + 1.
    float duration = k.timingB ? tvFx_FlightTimeB(i + 1, count) : tvFx_FlightTimeA(i, count);
    longest = std::max(longest, duration);
    int32_t data = 0;
    // given is the index of the piece's first unit. If ten single pieces came before, a piece of 7
    // covers units 10-16 and shows the ball of unit 10. The pieces add up to total, so the index
    // stays within units.
    if (k.balls == BurstBalls::kTen) data = units[static_cast<size_t>(given)];  // the ball of its first unit
    else if (k.w.kindData >= 0) data = w[k.w.kindData];
    BurstSpawnPiece(k, self, i, start, duration, pieces[static_cast<size_t>(i)], data);
    given += pieces[static_cast<size_t>(i)];
  }
  RewardSetF(w, k.w.longest, longest);
}

// Runs with the burst as CurrentActor. A new burst goes from created to running and does its first
// update in the same call.
void BurstHandler(int32_t id, const void* params) {
  HandlerScope scope(id);
  const BurstKind& k = *static_cast<const BurstKind*>(params);
  const int32_t self = CurrentActor;
  int32_t* w = BurstWords(self);
  if (!w) return;
  // The kind's block is shared by all bursts of this handler; word 0 counts those started and not
  // yet removed.
  int32_t* kindBlock = tvHandler_StateWords(id) > 0 ? tvHandler_State() : nullptr;
  int32_t phase = w[actorword::kPhase];
  if (phase == kActorRemoving) {
    if (w[kBurstStarted] == 0) return;
    // Clearing the flag first means a second removal call returns early, without lowering the live
    // count or releasing models twice.
    w[kBurstStarted] = 0;
    const int32_t equipped = tvActiveBag.selectedBall;
    BurstForEachBall(k, w, [equipped](int32_t ball) {
      // The ball selected at this moment keeps its model; the others listed are released.
      if (ball != equipped) tvMdl_Request(RewardBallModelPath(ball), 0);
    });
    if (kindBlock) kindBlock[0] -= 1;
    return;
  }
  if (phase == kActorCreated) {
    if (kindBlock) kindBlock[0] += 1;
    // Set together with the live count, so removal takes back the count exactly when it was added.
    w[kBurstStarted] = 1;
    w[actorword::kPhase] = phase = kActorRunning;
    BurstStart(k, self, w, kindBlock);
  }
  if (phase != kActorRunning) return;
  // The fallback is written into the burst's words, so later runs see a valid target.
  if (k.clanFallback && w[k.w.target] < 1) w[k.w.target] = kClanCounter;
  // The target can move, so its position is read again each run, before the children run. A target
  // below 1 leaves the tracked words unchanged.
  if (w[k.w.target] > 0) {
    Vec3 p{};
    GetObjectWorldPosition(&p, w[k.w.target]);
    RewardSetF(w, k.w.tracked, p.x);
    RewardSetF(w, k.w.tracked + 1, p.y);
    RewardSetF(w, k.w.tracked + 2, p.z);
  }
  tvActor_RunChildren(self);
  // The pieces may have removed themselves (the block stays ours) but not this burst.
  w = BurstWords(self);
  // The words are fetched again because the children ran in between. The phase check avoids a
  // second linkRemove on a burst already being removed. A burst with no pieces, such as one with
  // amount 0, ends here in its first run.
  if (w && w[actorword::kPhase] == kActorRunning && w[actorword::kChildCount] < 1) linkRemove(self);
}

// Templates start unlinked and idle in every word of their block.
void BurstTemplateDefaults(int32_t* block) {
  // Here -1 stands for no link or no handler. BurstSpawn later writes the real handler into the
  // copy, not into the template.
  for (int32_t i : {actorword::kParent, actorword::kFirstChild, actorword::kLastChild, actorword::kNext,
                    actorword::kPrevious, actorword::kHandler})
    block[i] = -1;
}

constexpr int32_t kRewardTemplates[] = {kCoinBurstTemplate, kCoinPieceTemplate, kGemBurstTemplate, kGemPieceTemplate,
                                        kBallBurstTemplate, kBallPieceTemplate, kClanBurstTemplate, kClanPieceTemplate,
                                        kCardBurstTemplate, kCardPieceTemplate};
constexpr const BurstKind* kBurstKinds[] = {&kBurstCoin, &kBurstCoinB, &kBurstGem, &kBurstBallPrize,
                                            &kBurstBalls, &kBurstClan, &kBurstCard};
// Spawners that need no block of their own. kSpawnBallBurst is absent because its block carries
// the ball list; RewardBurst_Decls adds it separately.
constexpr int32_t kRewardOperations[] = {kSpawnCoinBurst,     kSpawnCoinBurstB,      kSpawnGemBurst,
                                         kSpawnBallPrizeBurst, kSpawnClanPointsBurst, kSpawnCardBurst,
                                         kSpawnCoinPiece,     kSpawnGemPiece,        kSpawnBallPiece,
                                         kSpawnClanPointPiece, kSpawnClanPointPieceB, kSpawnCardPiece};

}  // namespace

// An unknown id, a missing path and an empty path all give the basic ball. Request and release
// both resolve the path here, so they must see the same ball table to match.
const char* RewardBallModelPath(int32_t ballId) {
  const BallRow* row = tvGameData.balls.Get(ballId);
  const char* path = row ? tvStr_Text(&row->modelPath) : nullptr;
  return path && *path ? path : "MDL/balls/basic/basic.bdl";
}

// For 25 the pieces are ten of 1, then 7, 4, 2, 1 and 1: 15 pieces that add up to 25. Halving
// keeps the number of actors small for large amounts.
void tvFx_SplitAmount(int32_t amount, std::vector<int32_t>& pieces) {
  pieces.clear();
  int32_t given = 0;
  while (given < amount) {
    int32_t remaining = amount - given;
    int32_t piece = given < 10 ? 1 : static_cast<int32_t>(std::floor(static_cast<float>(remaining) * 0.5f));
    // The lower bound keeps the loop moving: with 1 remaining, half rounds down to 0. The upper
    // bound keeps the sum from passing amount.
    piece = std::clamp(piece, 1, remaining);
    pieces.push_back(piece);
    given += piece;
  }
}

// With count 4 the pieces take 1.5, 2, 2.5 and 3 s. The max avoids dividing by zero for a single
// piece, which takes 1.5 s.
float tvFx_FlightTimeA(int32_t k, int32_t count) {
  return 1.5f + static_cast<float>(k) * 1.5f / static_cast<float>(std::max(1, count - 1));
}

// With count 5 the first piece (k = 1) takes 1.25 s and the last (k = 5) 2.25 s.
float tvFx_FlightTimeB(int32_t k, int32_t count) {
  return 1.0f + static_cast<float>(k) * 1.25f / static_cast<float>(std::max(1, count));
}

// With counts of 1 in slot 0, 2 in slot 1 and 1 in slot 3, the units come from slots 1, 3, 0, 1.
// This mixes the kinds instead of sending one after another.
bool tvFx_ListBallUnits(const int32_t ids[kBallBurstSlots], const int32_t counts[kBallBurstSlots],
                        std::vector<int32_t>& units) {
  units.clear();
  int32_t left[kBallBurstSlots];
  // Summed in 64 bits because ten large counts can overflow 32.
  int64_t total = 0;
  for (int32_t s = 0; s < kBallBurstSlots; ++s) {
    left[s] = std::max(counts[s], 0);
    total += left[s];
  }
  // Checked before reserving, so an oversized list allocates nothing; units was already cleared.
  if (total > kBallBurstMaxUnits) return false;
  units.reserve(static_cast<size_t>(total));
  // Ends because total is the sum of left: while units are missing, some slot still has one to
  // give.
  for (int32_t s = 1; static_cast<int64_t>(units.size()) < total; s = (s + 1) % kBallBurstSlots) {
    if (left[s] <= 0) continue;
    units.push_back(ids[s]);
    left[s] -= 1;
  }
  return true;
}

int32_t SpawnCoinBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t counterSelector,
                       int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BurstSpawn(kBurstCoin, x, y, z, targetObject, amount, counterSelector, objectParent, attachMode, actorParent,
                    linkMode);
}

int32_t tvFx_SpawnCoinBurstB(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t counterSelector,
                             int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BurstSpawn(kBurstCoinB, x, y, z, targetObject, amount, counterSelector, objectParent, attachMode,
                    actorParent, linkMode);
}

// Gems have no kind data, so 0 is passed.
int32_t tvFx_SpawnGemBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t objectParent,
                           int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BurstSpawn(kBurstGem, x, y, z, targetObject, amount, 0, objectParent, attachMode, actorParent, linkMode);
}

int32_t tvFx_SpawnBallPrizeBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t ballId,
                                 int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BurstSpawn(kBurstBallPrize, x, y, z, targetObject, amount, ballId, objectParent, attachMode, actorParent,
                    linkMode);
}

int32_t tvFx_SpawnBallBurst(float x, float y, float z, int32_t targetObject, int32_t objectParent, int32_t attachMode,
                            int32_t actorParent, int32_t linkMode) {
  // The amount and kind data of 0 are not stored for this kind; the counts in block 2553 decide
  // what flies.
  return BurstSpawn(kBurstBalls, x, y, z, targetObject, 0, 0, objectParent, attachMode, actorParent, linkMode);
}

int32_t SpawnClanPointsBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t objectParent,
                             int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  // A target below 1 is accepted here and becomes kClanCounter when the burst runs.
  return BurstSpawn(kBurstClan, x, y, z, targetObject, amount, 0, objectParent, attachMode, actorParent, linkMode);
}

int32_t tvFx_SpawnCardBurst(float x, float y, float z, int32_t targetObject, int32_t amount, int32_t rarity,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BurstSpawn(kBurstCard, x, y, z, targetObject, amount, rarity, objectParent, attachMode, actorParent, linkMode);
}

// The list is built once, on the first call, and kept in a static, so the returned pointer stays
// valid for later use.
const HandlerDecl* RewardBurst_Decls(int32_t* count) {
  static const std::vector<HandlerDecl> kDecls = [] {
    std::vector<HandlerDecl> d;
    // Sizes are in bytes, hence words times 4 here and 8 for the handlers' two words.
    for (int32_t t : kRewardTemplates)
      d.push_back({t, nullptr, nullptr, kRewardTemplateWords * 4, BurstTemplateDefaults});
    // Word 0 the live count; the ten-ball handler's word 1 its last unit count.
    for (const BurstKind* k : kBurstKinds) d.push_back({k->handler, BurstHandler, k, 8});
    for (int32_t op : kRewardOperations) d.push_back({op, nullptr, nullptr, 0});
    d.push_back({kSpawnBallBurst, nullptr, nullptr, 2 * kBallBurstSlots * 4});
    int32_t n = 0;
    // The piece handlers' declarations are appended, so one call covers bursts and pieces.
    const HandlerDecl* pieces = RewardPiece_Decls(&n);
    d.insert(d.end(), pieces, pieces + n);
    return d;
  }();
  *count = static_cast<int32_t>(kDecls.size());
  return kDecls.data();
}
