// The hole values of the match: the putting guide's switches of the tour, the tee level, the
// forfeit flag and the best shot of the hole, which the hole's end shows.
#include "game/data/holerecords.h"

#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/sim/shotphysics.h"

#include <iterator>

namespace {

constexpr int32_t kLongDriveGlobal = 40;  // a drive must fly further than this to count
constexpr int32_t kDriverSlot = 0, kPutterSlot = 7;  // bag slots of the enabled club types
// The steps of 2 leave room for the 1 that OfferBestShot adds for the local player: a local kHoled
// scores 5, above the opponent's 4 but below a kHoledOffPin of 6.
enum Category : int32_t { kNone = 0, kLongDrive = 2, kHoled = 4, kHoledOffPin = 6, kHoleInOne = 8 };

void ResetHoleRecordsSlot(int32_t, const void*) { ResetHoleRecords(); }
void OfferBestShotSlot(int32_t, const void*) { OfferBestShot(); }

const HandlerDecl kHoleRecordsDecls[] = {
    tvHandler_Decl(kResetHoleRecordsId, ResetHoleRecordsSlot),
    tvHandler_Decl(kOfferBestShotId, OfferBestShotSlot),
};

// The club type of an enabled bag slot; -1 when the tables give none.
int32_t SlotClubType(int32_t slot) {
  const std::vector<int32_t>& types = tvGameData.enabledClubTypesBySlot;
  // Callers pass fixed slots from 0 up, so just the upper end is checked.
  return slot < static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(slot)] : -1;
}

int32_t BestShotCategory(const MatchPlayerRecord& p, int32_t clubType) {
  const ShotPhysics& s = tvShotPhysics;
  const bool dropped = s.holedFrame >= 0;
  // Tested before the club, so a first stroke that drops counts even when it was played with the
  // putter.
  if (dropped && p.holeStrokes == 1) return kHoleInOne;
  // When the shot's club has no type and the tables give none for the putter slot, both are -1 and
  // the shot is not rated.
  if (clubType == SlotClubType(kPutterSlot)) return kNone;
  if (clubType == SlotClubType(kDriverSlot)) {
    float longDrive = 0.0f;
    tvGlobalValue_Find(kLongDriveGlobal, &longDrive);
    return dropped && s.flatDistance > longDrive ? kLongDrive : kNone;
  }
  if (!dropped) return kNone;
  return s.cupTouched != 0 || s.flagstickFrame >= 0 ? kHoledOffPin : kHoled;
}

}  // namespace

void ResetHoleRecords() {
  HandlerScope scope(kResetHoleRecordsId);
  MatchValues& m = tvMatch;
  m.forfeit = 0;
  m.bestShot = BestShotRecord{};
  m.bestShotSpare = 0;
  m.guideValue = 0.5f;
  // Tour numbers start at 1; anything lower means that no tour is played, and the defaults below
  // apply.
  const TourRow* tour = m.tour >= 1 ? tvTours.tours.Get(m.tour) : nullptr;
  if (!tour) {
    m.guideOn = m.guideMaxPower = m.guidePlume = 1;
    m.teeLevel = 0;
    return;
  }
  m.teeLevel = tour->teeLevel;
  // A tutorial stage, counted from 0, turns all three guide switches on whatever the tour says.
  // The tee level still comes from the tour.
  const bool tutorial = m.tutorialStage >= 0;
  m.guideOn = tutorial || tour->puttingGuideOnOff != 0 ? 1 : 0;
  m.guideMaxPower = tutorial || tour->puttingGuideMaxPower != 0 ? 1 : 0;
  m.guidePlume = tutorial || tour->puttingGuidePlume != 0 ? 1 : 0;
}

void OfferBestShot() {
  HandlerScope scope(kOfferBestShotId);
  MatchValues& m = tvMatch;
  const int32_t player = m.currentPlayer;
  if (player < 0 || player > 1) return;
  const MatchPlayerRecord& p = tvMatchPlayers[player];
  const int32_t slot = p.currentSlot;
  // A slot outside the bag becomes club -1 and does not end the offer; a club without a row goes
  // on as type -1.
  const int32_t club = slot >= 0 && slot < kMatchBagSlots ? p.clubs[slot] : -1;
  const ClubRow* row = tvGameData.clubs.Get(club);
  const int32_t local = m.localSeat == player ? 1 : 0;
  const int32_t category = BestShotCategory(p, row ? row->clubType : -1);
  if (category == kNone) return;
  const float distance = tvShotPhysics.flatDistance;
  BestShotRecord& best = m.bestShot;
  const int32_t scored = category + local;
  // A higher score wins whatever the distance, and an equal score needs a strictly longer one, so
  // the earlier of two equal shots stays. With the comparison negated, a distance that is no
  // number cannot replace an equal score.
  if (scored < best.category || (scored == best.category && !(distance > best.distance))) return;
  best = {player, local, p.holeStrokes, m.holeId, scored, distance};
}

const HandlerDecl* HoleRecords_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHoleRecordsDecls));
  return kHoleRecordsDecls;
}
