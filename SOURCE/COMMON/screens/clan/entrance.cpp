// The clan overlay (2092) with its entrance stages (2093-2109) and their steps (2129-2131):
// the shutters close over the front end with the clan's badge and name while the clan
// data comes in, then the entrance routes by its table and the shutters open again.
#include "screens/clan/entrance.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "game/data/soundpath.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "net/backend/clans.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanpollers.h"
#include "net/backend/startup.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/overlaysteps.h"
#include "screens/clan/search.h"
#include "screens/clan/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

// ---- The decisions ----

namespace clentrance {
namespace {

// The snapshot's ids with their points, sorted once so that each lookup is a binary
// search; entries without an id are left out (they match nobody).
struct KeptPoints {
  // Points straight at the text tvStr_Text gives for the snapshot row and is not a copy, so the
  // list has to be used up before the snapshot's strings change or go away.
  const char* id;
  int32_t points;
};
// Builds the lookup list that Find searches. It costs one sort per decision, after which each
// member is found without walking the whole snapshot.
std::vector<KeptPoints> SortedSnapshot(std::span<const ClanMemberEntry> snapshot) {
  std::vector<KeptPoints> kept;
  kept.reserve(snapshot.size());
  for (const ClanMemberEntry& s : snapshot)
    if (const char* id = tvStr_Text(&s.userId); id[0] != '\0') kept.push_back({id, s.points});
  // The sort is stable and Find takes the lower bound, so when an id is listed twice the entry
  // that came first in the snapshot decides.
  std::stable_sort(kept.begin(), kept.end(), [](const KeptPoints& a, const KeptPoints& b) { return std::strcmp(a.id, b.id) < 0; });
  return kept;
}
// Returns null for an empty id as well as for an unlisted one. The result points into kept, so it
// lasts only until that vector changes.
const KeptPoints* Find(const std::vector<KeptPoints>& kept, const DynString& userId) {
  const char* id = tvStr_Text(&userId);
  if (id[0] == '\0') return nullptr;
  // The comparison must be the same strcmp order SortedSnapshot sorted by, or the binary search
  // misses ids that are there. The lower bound may also be the next larger id, hence the equality
  // test afterwards.
  const auto at = std::lower_bound(kept.begin(), kept.end(), id,
                                   [](const KeptPoints& k, const char* key) { return std::strcmp(k.id, key) < 0; });
  return at != kept.end() && std::strcmp(at->id, id) == 0 ? &*at : nullptr;
}

// A member gained since the snapshot, or is new with a point.
bool GainedAny(std::span<const ClanMemberEntry> members, const std::vector<KeptPoints>& kept) {
  // With 5 points kept, 5 or fewer now is no gain and 6 is. A member missing from the snapshot
  // counts from 1 point, so someone who joined and has scored nothing is no news. A member without
  // an id is treated as missing too.
  for (const ClanMemberEntry& m : members) {
    const KeptPoints* k = Find(kept, m.userId);
    if (k ? m.points > k->points : m.points >= 1) return true;
  }
  return false;
}

}  // namespace

// A stored season of 0 or less means there is nothing to compare with, so it is never over:
// current 12 with stored 11 gives true, current 12 with stored 0 gives false.
bool SeasonOver(int32_t currentSeason, int32_t storedSeason) {
  return currentSeason != storedSeason && storedSeason > 0;
}

// User ids are compared only when both are set.
bool ClanNews(const NewsInput& in) {
  // One sorted snapshot serves all three tests, which run in this order: a current member gained,
  // a former member was still in the snapshot, or a requested member gained.
  const std::vector<KeptPoints> kept = SortedSnapshot(in.snapshot);
  if (GainedAny(in.members, kept)) return true;
  for (const ClanExMemberEntry& ex : in.exMembers)
    if (Find(kept, ex.userId)) return true;
  // The requested members count only when the season has changed since the snapshot; within the
  // same season the list is ignored even if it is filled.
  return in.currentSeason != in.storedSeason && !in.requested.empty() && GainedAny(in.requested, kept);
}

// Returns an index into entries, or -1 when there are none. Among the entries that have started
// and are not yet past their end plus grace, the one ending last wins; on equal ends the earlier
// index stays.
int32_t RunningEntry(std::span<const NudgeEntry> entries, int32_t now, int32_t grace) {
  int32_t best = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    const NudgeEntry& e = entries[i];
    // Both ends are strict: with an end of 1000 and a grace of 60, the entry still runs at 1059
    // and is out at 1060, and an entry starting exactly now has not begun. The sum is made in 64
    // bits because an end near the int32 limit would overflow.
    if (int64_t{e.end} + grace <= now || e.start >= now) continue;
    if (best < 0 || e.end > entries[best].end) best = i;
  }
  // Without a running entry the first one stands in; with none at all, nobody.
  return best >= 0 ? best : entries.empty() ? -1 : 0;
}

// Decides for one member whether a nudge may be sent. It does not look at the entry's start or
// end, so choosing a suitable entry is left to the caller.
bool CanNudge(const NudgeEntry& e, const NudgeLimits& l, const NudgeMember& m, int32_t now) {
  // The user can't nudge themselves, and an entry without participation allows nobody. The
  // cooldown must be fully past: with tna 1000 and a cooldown of 600, the answer is still no at
  // 1600 and can be yes from 1601.
  if (m.isUser || e.participation < 1 || int64_t{m.tna} + l.cooldown >= now) return false;
  const int64_t stage = e.stageTime;
  const bool laterStage = e.stageIndex == 1 || e.stageIndex == 2;
  // Stage 0 uses the first pair of delays, stages 1 and 2 the later pair. Any other index gets 0
  // for both, so for ts 2 the nudge opens as soon as the stage time has passed.
  const int64_t a = laterStage ? l.laterFirst : e.stageIndex == 0 ? l.first : 0;
  const int64_t b = laterStage ? l.laterSecond : e.stageIndex == 0 ? l.second : 0;
  switch (m.ts) {
    case 0:
    // This case takes l.first whatever the stage index is, and applies only while the stage has at
    // most one round.
    case 1: return e.roundCount <= 1 && stage + l.first < now;
    // True once the shorter of the two delays has passed: with delays of 3600 and 7200 that is
    // from 3601 after the stage time.
    case 2: return now > stage + a || now > stage + b;
    default: return false;
  }
}

bool AnyNudge(std::span<const NudgeEntry> entries, const NudgeLimits& l, std::span<const NudgeMember> members,
              int32_t now, bool permitted) {
  if (!permitted) return false;
  const int32_t running = RunningEntry(entries, now, l.grace);
  if (running < 0) return false;
  return std::any_of(members.begin(), members.end(),
                     [&](const NudgeMember& m) { return CanNudge(entries[running], l, m, now); });
}

namespace {
constexpr int32_t kSeasonResultsPanel = 1669, kSeasonResults = 1670, kMedalReveal = 1676, kClanScreenPanel = 1678,
                  kMembersScreen = 1683, kLeagueScreen = 1686, kLeaguePanel = 1690, kDivisionResult = 1697;
enum class When : uint8_t { kNoClan, kNews, kMedal, kSeasonOver, kNudge, kAlways };
struct RouteRow {
  When when;
  Route route;
};
// First row that holds wins.
constexpr RouteRow kRoutes[] = {
    {When::kNoClan, {clanscreens::kClanSearch, clanscreens::kEntranceOpenFade, {0, 0}, false}},
    {When::kNews, {kSeasonResults, clanscreens::kEntranceLeave, {kSeasonResultsPanel, 0}, false}},
    {When::kMedal, {kMedalReveal, clanscreens::kEntranceLeave, {0, 0}, true}},
    {When::kSeasonOver, {kDivisionResult, clanscreens::kEntranceOpenFade, {kLeaguePanel, kClanScreenPanel}, false}},
    {When::kNudge, {kMembersScreen, clanscreens::kEntranceOpenFade, {kClanScreenPanel, 0}, false}},
    {When::kAlways, {kLeagueScreen, clanscreens::kEntranceOpenFade, {kClanScreenPanel, 0}, false}},
};
// Each condition is judged on its own, so priority comes purely from the order of kRoutes. The
// medal row must stay above the season-over row: its condition is the narrower one and would never
// be reached below it.
bool Holds(When when, const RouteInput& in) {
  switch (when) {
    case When::kNoClan: return !in.inClan;
    case When::kNews: return in.news;
    case When::kMedal: return in.seasonOver && in.medal;
    case When::kSeasonOver: return in.seasonOver;
    case When::kNudge: return in.nudge;
    case When::kAlways: return true;
  }
  return true;
}
}  // namespace

// The badge's style is compared with the season number, so for these rows style holds the season.
// The first match wins, and the returned pointer refers to the caller's row.
const ClanBadgeRow* FindSeasonMedal(std::span<const ClanBadgeRow> medals, int32_t season) {
  for (const ClanBadgeRow& b : medals)
    if (b.style == season) return &b;
  return nullptr;
}

Route RouteEntrance(const RouteInput& in) {
  // The closing kAlways row makes this loop find a route for every input. A new row has to be
  // placed before it to have any effect.
  for (const RouteRow& r : kRoutes)
    if (Holds(r.when, in)) return r.route;
  return kRoutes[std::size(kRoutes) - 1].route;
}

// ---- The running clan tournament, as the schedule has it ----

namespace {
constexpr int32_t kSettingGrace = 70, kSettingFirst = 65, kSettingSecond = 66, kSettingLaterFirst = 67,
                  kSettingLaterSecond = 68, kSettingCooldown = 69;
}  // namespace

// Collects one entry per channel whose tournament type has a clan season. The result is built
// afresh from the tables at each call, so nothing here needs invalidating when the schedule
// changes.
std::vector<ClanTournament> ClanTournaments() {
  std::vector<ClanTournament> out;
  for (size_t channel = 0; channel < tvTours.channels.size() && channel < kMaxTournamentChannels; ++channel) {
    const TournamentChannelRecord& ch = tvTours.channels[channel];
    // The stage count comes from data and is used below as an index into ch.stages, so a count
    // larger than that array drops the channel instead of reading past it.
    if (ch.slotCount <= 0 || ch.stageCount <= 0 || ch.stageCount > kChannelStages) continue;
    // The first tournament of the channel stands for the whole channel: its type supplies the
    // start time, the clan season and the participation slot.
    const TournamentRow* t = tvTours.tournaments.Get(ch.tournaments[0]);
    const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
    if (!type || tvStr_Text(&type->clanSeason)[0] == '\0') continue;  // not a clan tournament
    const TournamentScheduleRecord* r = tvTour_ScheduleRecord(static_cast<int32_t>(channel));
    // The current stage is found by matching the schedule record's stage id. Without a record, or
    // when no stage matches, index 0 is kept and the channel is treated as being in its first
    // stage.
    int32_t stageIndex = 0;
    for (int32_t s = 0; r && s < ch.stageCount; ++s)
      if (ch.stages[s][0] == r->stageId) stageIndex = s;
    const TournamentStageRow* stage = tvTours.stages.Get(ch.stages[stageIndex][0]);
    // The user's slots are indexed by tournament type, so the type is checked against the slot
    // count first. With no slot the participation becomes 0, which makes CanNudge refuse.
    const TournamentTypeSlot* slot =
        tvUser.tournamentTypes && t->tournamentType >= 0 && t->tournamentType < tvUser.tournamentTypeCount
            ? &tvUser.tournamentTypes[t->tournamentType]
            : nullptr;
    // Table times are outside input: their sums saturate rather than wrap.
    const auto at = [start = int64_t{type->startTime}](int32_t offset) { return SaturateInt32(start + offset); };
    // Stage columns 1 and 2 are offsets from the type's start time. The end is column 2 of the
    // last stage, not of the current one: a start of 1000000 and a last offset of 7200 give an end
    // of 1007200.
    const NudgeEntry e{type->startTime, at(ch.stages[ch.stageCount - 1][2]), stageIndex, at(ch.stages[stageIndex][1]),
                       stage ? stage->numberOfRounds : 0, slot ? slot->state : 0};
    out.push_back({e, t->tournamentType, static_cast<int32_t>(channel), stage ? stage->numberOfGames : 0});
  }
  return out;
}

// The values are filled in by position, so their order must follow the fields of NudgeLimits and
// not the setting numbers; the grace comes first although its id is the highest.
NudgeLimits ClanNudgeLimits() {
  const auto setting = [](int32_t id) {
    const float v = tvSetting(id);
    // Casting a float outside the int32 range is undefined, so the value is clamped to two
    // thousand million either way, just inside the limit of 2147483647. NaN and infinity become 0.
    return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
  };
  return {setting(kSettingGrace),      setting(kSettingFirst),       setting(kSettingSecond),
          setting(kSettingLaterFirst), setting(kSettingLaterSecond), setting(kSettingCooldown)};
}

NudgeMember NudgeMemberOf(const OwnClanMemberRow& m) {
  const char* user = Startup_UserId();
  // Without a user id no member is marked as the user, so the exclusion in CanNudge then applies
  // to nobody.
  const bool isUser = user && std::strcmp(tvStr_Text(&m.member.userId), user) == 0;
  return {isUser ? 1 : 0, m.ts, m.tna};
}

bool NudgePermitted() {
  const auto roles = ClanRoleRows();
  const int32_t role = tvUserClan.ownRole;
  // Role 0 and roles beyond the table give no permission, so an unset role or a table that is
  // still empty hides the nudge.
  return role >= 1 && role < static_cast<int32_t>(roles.size()) && roles[static_cast<size_t>(role)].tournamentNudge != 0;
}

}  // namespace clentrance

// ---- The steps ----

namespace clentrancefx {
namespace {

using cltimeline::Step;
using cltimeline::StepCall;
namespace cs = clanscreens;

// Ids of the overlay's objects in the layout data. They have to match that data, as the code
// reaches the objects by number alone.
enum Object : int32_t {
  kCentre = 37463, kOverlayLayer = 37464, kBackdrop = 37475, kLeftShutter = 37476, kLeftImage = 37478,
  kRightShutter = 37480, kRightImage = 37482, kGlowA = 37471, kGlowB = 37473, kFlashHolder = 37484,
  kFlashImage = 37485, kRoot = 37487, kSecondLayer = 37488, kBanner = 37489, kGlowRing = 37490,
  kGlowRingImage = 37491, kEmitter = 37493, kBadgeHolder = 37494, kBannerLayer = 37495, kBadgeRoot = 37496,
  kDecorLeft = 37497, kDecorRight = 37498, kName = 37499, kSpinner = 37500,
  kScreen2094 = 37486, kScreen2109 = 37502, kOverlayShown = 37462,
};
// Travels through the integer fx field of a Step and is cast back in Effect, so one function can
// serve all the rows of kSteps.
enum class Fx : uint8_t {
  kShuttersClose, kShuttersOpen, kFlash, kGlow, kBannerDrop, kBadgeShake, kDecorations, kSecondLayer,
  kSidePanels, kGlowVariant,
};
// Indexes into the flags words of a StepCall. They remember, from one frame to the next, that
// something meant to happen once has already happened.
enum Flag : int32_t { kSwipePlayed = 0, kImpactPlayed = 1, kEmitterStarted = 2 };

void Effect(const Step& s, const StepCall& c);
// Fills the Step by position and leaves what Effect doesn't read at zero. Only the side panel rows
// use k: 1 slides them in, 0 slides them out.
constexpr Step Row(int32_t id, Fx fx, float start, float duration, int32_t curve, float k = 0) {
  return {id, Effect, start, duration, static_cast<int32_t>(fx), curve, 0, 0, 0, 0, k, 0, 0, 0, false};
}
// The windows are the entrance's; the reveal passes its own.
constexpr Step kSteps[] = {
    Row(cs::kSidePanelsIn, Fx::kSidePanels, 0.0f, 0.375f, 43, 1.0f),
    Row(cs::kSidePanelsOut, Fx::kSidePanels, 0.0f, 0.375f, 43, 0.0f),
    Row(cs::kGlowVariant, Fx::kGlowVariant, 0.0f, 0.5f, 43),
    Row(cs::kBannerDrop, Fx::kBannerDrop, 0.0f, 0.375f, 0),
    Row(cs::kBadgeShake, Fx::kBadgeShake, 0.375f, 0.25f, 0),
    Row(cs::kDecorations, Fx::kDecorations, 0.025f, 0.375f, 36),
    Row(cs::kSecondLayer, Fx::kSecondLayer, 0.0f, 0.2f, 0),
    Row(cs::kGlow, Fx::kGlow, 0.375f, 0.5f, 43),
    Row(cs::kShuttersClose, Fx::kShuttersClose, 0.0f, 0.375f, 45),
    Row(cs::kShuttersOpen, Fx::kShuttersOpen, 0.0f, 0.375f, 45),
    Row(cs::kFlash, Fx::kFlash, 0.375f, 0.5f, 44),
};
constexpr Step kNoStep{0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false};

// Curve 0 means linear: the progress is returned as it is and no animation is looked up.
float Curve(int32_t curve, float p) { return curve ? tvObj_EvalAnim(curve, p) : p; }
void PlaySound(const char* name, float volume, float pitch) {
  tvSound_PlayEx(FindWavSound(name), 0, 0.0f, volume, pitch);
}
void SetAlpha(int32_t image, float alpha) {
  tvObj_SetImageColour(image, tvCalc_ColourSetAlpha(tvObj_GetImageColour(image, 0), alpha));
}
void SetWhite(int32_t image, float alpha) { tvObj_SetImageColour(image, tvCalc_ColourSetAlpha(0xFFFFFFFFu, alpha)); }
void Scale(int32_t object, float s) { tvObj_SetScale(object, s, s, 1.0f); }

// Both shutter steps: q is how far closed they are (p closing, 1 - p opening).
void Shutters(const Step& s, const StepCall& c, bool closing) {
  int32_t* flags = c.flags;
  // Being before the window, or exactly at time 0, rearms both sounds so that a replayed timeline
  // is heard again.
  if (c.before || c.time == 0.0f) flags[kSwipePlayed] = flags[kImpactPlayed] = 0;
  // The swipe is handled before the test of c.changed, so it depends on the window having been
  // reached and not on the progress having moved.
  if (!c.before && !flags[kSwipePlayed]) {
    flags[kSwipePlayed] = 1;
    if (closing) PlaySound("clanShuttersSwipe", 0.5f, 2.0f);
    else PlaySound("clanShuttersSwipe", 0.25f, 3.0f);
  }
  if (!c.changed) return;
  const float q = closing ? c.p : 1.0f - c.p;
  // Where the curve gives 1 the offset is 0 and the shutters are closed; where it gives 0 each
  // stands a full canvas width off to its side. Opening is the same motion with q running from 1
  // to 0.
  const float x = (1.0f - Curve(s.curve, q)) * tvSettings.canvasWidth;
  tvObj_SetPosX(kLeftShutter, -x);
  tvObj_SetPosX(kRightShutter, x);
  // The backdrop reaches about half opacity, 128 of 255, when the curve is at 1. The clamp keeps a
  // curve that overshoots from leaving the alpha range.
  SetAlpha(kBackdrop, std::clamp(Curve(39, q) * 128.0f, 0.0f, 255.0f));
  tvObj_Show(kOverlayLayer, q > 0.0f ? 1.0f : 0.0f);
  // Progress can stay at 1 over several calls, so the flag limits the impact to one play per
  // closing.
  if (closing && c.p >= 1.0f && !flags[kImpactPlayed]) {
    flags[kImpactPlayed] = 1;
    PlaySound("clanShuttersImpact", 1.0f, 2.0f);
  }
}

void Effect(const Step& s, const StepCall& c) {
  const Fx fx = static_cast<Fx>(s.fx);
  // The shutters go first because they must look after their sound flags even in calls where the
  // progress did not change; the other effects only redraw on a change.
  if (fx == Fx::kShuttersClose || fx == Fx::kShuttersOpen) return Shutters(s, c, fx == Fx::kShuttersClose);
  if (!c.changed) return;
  const float p = c.p, v = Curve(s.curve, p);
  switch (fx) {
    case Fx::kFlash:
      // The flash is hidden both before its window and at its end, so the alpha is written only
      // while it is visible, falling from 255 as the curve rises.
      tvObj_Show(kFlashHolder, c.before || p >= 1.0f ? 0.0f : 1.0f);
      if (!c.before && p < 1.0f) SetAlpha(kFlashImage, (1.0f - v) * 255.0f);
      break;
    case Fx::kGlow:
      if (c.before) {
        tvObj_Show(kGlowRing, 0.0f);
        break;
      }
      tvObj_Show(kGlowRing, p < 1.0f ? 1.0f : 0.0f);
      // The ring grows from its own size to four times that while its white fades: at a curve
      // value of 0.5 the scale is 2.5 and the alpha 127.5.
      Scale(kGlowRing, 1.0f + 3.0f * v);
      SetWhite(kGlowRingImage, (1.0f - v) * 255.0f);
      break;
    case Fx::kBannerDrop:
      tvObj_SetLayerD(kBannerLayer, 0, p);
      // The banner falls from y -1000 to -100 while it shrinks from scale 4 to 2 and its layer
      // fades in. Half way it is at -550 with scale 3.
      tvObj_SetPosition(kBanner, 0.0f, -1000.0f + 900.0f * p, 0.0f);
      Scale(kBanner, 4.0f - 2.0f * p);
      tvObj_SetRotation(kBanner, 0.0f, 0.0f, 0.0f);
      // The emitter starts once when the drop completes. Any later call with p below 1 clears the
      // flag, so a rewound drop starts it again.
      if (p >= 1.0f && !c.flags[kEmitterStarted]) {
        c.flags[kEmitterStarted] = 1;
        if (tvObj_GetTypeSafe(kEmitter) == kObjEmitter) tvObj_EmitterStart(kEmitter);
      } else if (p < 1.0f) {
        c.flags[kEmitterStarted] = 0;
      }
      break;
    case Fx::kBadgeShake: {
      if (c.before) {
        tvObj_SetPosition(kBadgeHolder, 0.0f, 0.0f, 0.0f);
        break;
      }
      // The badge circles ten times per unit of c.local, with a radius shrinking from 5 to 0 as p
      // runs to 1, so it comes to rest at its home position without a jump.
      const float amplitude = (1.0f - p) * 5.0f, turn = 2.0f * std::numbers::pi_v<float> * 10.0f * c.local;
      tvObj_SetPosition(kBadgeHolder, amplitude * std::sin(turn), amplitude * std::cos(turn), 0.0f);
      break;
    }
    case Fx::kDecorations:
      Scale(kDecorRight, v);
      tvObj_SetRotation(kDecorRight, 0.0f, 0.0f, 0.0f);
      break;
    case Fx::kSecondLayer: tvObj_SetLayerD(kSecondLayer, 0, 1.0f - p); break;
    case Fx::kSidePanels: {
      const bool in = s.k != 0.0f;
      // Sliding in takes one side from 0 to -1040 and sliding out takes it back; the other side
      // gets the negated value, so the two mirror each other.
      const float a = in ? -1040.0f * v : -1040.0f + 1040.0f * v;
      for (int32_t o : {37466, 37470}) tvObj_SetPosX(o, a);
      for (int32_t o : {37468, 37472}) tvObj_SetPosX(o, -a);
      // At the resting end of either direction, p 0 going in or p 1 going out, the panels are
      // hidden.
      const bool shown = in ? p > 0.0f : p < 1.0f;
      for (int32_t o : {37467, 37469}) tvObj_Show(o, shown ? 1.0f : 0.0f);
      break;
    }
    case Fx::kGlowVariant: {
      Scale(kGlowRing, 1.0f + 3.0f * v);
      // Nothing is shown or hidden here: before its window this variant is made invisible by alpha
      // 0 alone.
      const float alpha = c.before ? 0.0f : (1.0f - v) * 255.0f;
      SetWhite(37474, alpha);
      SetWhite(kGlowRingImage, alpha);
      break;
    }
    default: break;
  }
}

}  // namespace
}  // namespace clentrancefx

// Looks the step up by id. An unknown id gives the empty step, which has no effect function, so
// callers always receive a valid reference.
const cltimeline::Step& OverlayStep(int32_t id) {
  for (const cltimeline::Step& s : clentrancefx::kSteps)
    if (s.id == id) return s;
  return clentrancefx::kNoStep;
}

// ---- The stages ----

namespace clentrancefx {
namespace {

namespace sb = stateblock;
using namespace clentrance;

constexpr int32_t kHomeButton = 7369, kHoldWord = 31, kButtonBlockWord = 2;
constexpr int32_t kHeldStates[] = {1715, 1716, 1723, 1725, 1727, 1729, 2362};
constexpr int32_t kTextAlertTitle = 2712, kTextAlertBody = 763, kTextAlertButton = 265;
constexpr int32_t kTweenStateWord = kChildTransitionWord + 2;
constexpr int32_t kMedalAward = 1675, kMedalWords = 13;
constexpr float kTarget = 1.0f, kTimeOutSeconds = 10.0f, kDataAfter = 0.3f;
constexpr float kShutterSeconds = 0.375f, kLeaveSeconds = 0.5f, kSecondLayerSeconds = 0.2f;
constexpr int32_t kScreenSizeWord = 10, kBackdropWords = 13;

void Close() { tvState_RequestSwitch(cs::kClanOverlay, 0); }
void Alert() {
  Plat_ShowAlert(tvGameText(kTextAlertTitle), tvGameText(kTextAlertBody), tvGameText(kTextAlertButton), nullptr);
}
// A route fills its unused panel places with 0, which is why such a panel is skipped instead of
// being written to.
void OpenPanel(int32_t panel) {
  if (panel > 0) sb::SetWord(panel, kTweenStateWord, kTweenOpen);
}

// ---- Backdrop 2093, screens 2094 and 2109 ----

void HoldFrontEnd(int32_t delta) {
  // These words are counters and not switches: entering the backdrop adds 1 and leaving it adds
  // -1. The two calls must stay paired, or the home button and the listed states remain held after
  // the overlay has gone.
  sb::AddWord(kHomeButton, kButtonBlockWord, delta);
  for (int32_t s : kHeldStates) sb::AddWord(s, kHoldWord, delta);
}

void RunBackdrop(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBackdropWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    tvObj_Show(kOverlayShown, 1.0f);
    HoldFrontEnd(1);
    w[kScreenSizeWord] = w[kScreenSizeWord + 1] = 0;  // sized again on the first update
  } else if (phase == kPhaseUpdate) {
    // The layout is redone only when the canvas size differs from the one remembered in the state
    // words, which the enter phase zeroes.
    if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord))) {
      // The glows are sized by the longer side so that they cover the canvas in either
      // orientation: 1920 by 1080 gives a width of 1920 and a height of 2220.
      const float width = tvSettings.canvasWidth, height = tvSettings.canvasHeight, side = std::max(width, height);
      tvPlace_SetWidth(kBackdrop, width);
      tvPlace_SetHeight(kBackdrop, height);
      for (int32_t image : {kLeftImage, kRightImage}) {
        tvPlace_SetWidth(image, width + 100.0f);
        tvPlace_SetHeight(image, height);
      }
      tvObj_SetPosition(kCentre, width * 0.5f, height * 0.5f, 0.0f);
      for (int32_t glow : {kGlowA, kGlowB}) {
        tvPlace_SetWidth(glow, side);
        tvPlace_SetHeight(glow, side + 300.0f);
      }
      tvPlace_SetHeight(kFlashImage, height);
    }
  } else if (phase == kPhaseExit) {
    tvObj_Show(kOverlayShown, 0.0f);
    HoldFrontEnd(-1);
  }
  // The children run after the backdrop's own work, on exit too; only the create phase and a
  // missing state block skip them.
  tvState_RunChildren(id);
}

// Shared by 2094 and 2109, which differ only in the object they show, stretch to the canvas and
// hide again.
void RunScreenObject(int32_t id, int32_t object) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBackdropWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    tvObj_Show(object, 1.0f);
    w[kScreenSizeWord] = w[kScreenSizeWord + 1] = 0;
  } else if (phase == kPhaseUpdate && tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord))) {
    tvPlace_SetWidth(object, tvSettings.canvasWidth);
    tvPlace_SetHeight(object, tvSettings.canvasHeight);
  } else if (phase == kPhaseExit) {
    tvObj_Show(object, 0.0f);
  }
}
void RunScreen2094(int32_t id, const void*) { RunScreenObject(id, kScreen2094); }
void RunScreen2109(int32_t id, const void*) { RunScreenObject(id, kScreen2109); }

void RunOverlay(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// ---- The entrance 2095 ----

// The name between its decorations, the badge of the user's clan.
void ShowNameAndBadge(bool badge) {
  tvObj_SetText(kName, tvStr_Text(&tvUserClan.name), 1);
  // The text has to be laid out again before its width is read, since both the centring and the
  // decorations depend on the width of the new name. A width of 300 puts the name at x -150 and
  // the decorations at -150 and 150.
  tvObj_RelayoutText(kName);
  const float half = 0.5f * tvText_LaidOutWidth(kName);
  tvPlace_SetX(kName, -half);
  if (badge) {
    const ClanLook look{tvUserClan.divisionId, tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc,
                        tvUserClan.st};
    ShowClanBadge(kBadgeRoot, &look, 1.0f, 0);
  }
  Scale(kDecorLeft, 1.0f);
  tvObj_SetPosition(kDecorLeft, -half, 200.0f, 0.0f);
  tvObj_SetPosX(kDecorRight, half);
}

// Turns a row pointer and its count into a span, cut to what the memory block can hold: a count of
// 40 in a block with room for 32 rows gives 32. The pointer must be the start of a tvMem block;
// null or a count of 0 or less gives an empty span.
template <typename T>
std::span<const T> Rows(const T* rows, int32_t count) {
  if (!rows || count <= 0) return {};
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(T));
  return {rows, static_cast<size_t>(std::min(count, capacity))};
}

int32_t CurrentSeason() {
  const ClanListState* lists = ClanLists();
  return lists ? lists->season : 0;
}

// Gathers the inputs from the live tables, so that the rules themselves stay in AnyNudge and work
// on plain values.
bool Nudge() {
  std::vector<NudgeEntry> entries;
  for (const ClanTournament& t : ClanTournaments()) entries.push_back(t.entry);
  std::vector<NudgeMember> members;
  for (const OwnClanMemberRow& m : Rows(UserClanMembers(), tvUserClan.memberDetailCount))
    members.push_back(NudgeMemberOf(m));
  return AnyNudge(entries, ClanNudgeLimits(), members, GetServerTime(), NudgePermitted());
}

// The medal of the stored season in the clan's badges: badge id, type, rank, season.
const ClanBadgeRow* SeasonMedal(int32_t season) {
  return FindSeasonMedal(Rows(UserClanBadges(), tvUserClan.badgeCount), season);
}

// Stores its three verdicts in the state words, as Go may run in a later frame. Without a clan
// model the member spans stay empty and the news verdict is false.
void Decide(int32_t* w) {
  const ClanModelState* m = ClanModel();
  NewsInput in{};
  if (m) {
    in.members = Rows(ClanModelMembers(), m->memberCount);
    in.snapshot = Rows(ClanModelMemberSnapshots(), m->memberSnapshotCount);
    in.exMembers = Rows(ClanModelExMembers(), m->exMemberCount);
    in.requested = Rows(ClanModelRequestedMembers(), m->requestedCount);
  }
  in.currentSeason = CurrentSeason();
  in.storedSeason = tvClanSnapshots.season;
  w[kNews] = ClanNews(in) ? 1 : 0;
  w[kSeasonOver] = SeasonOver(in.currentSeason, in.storedSeason) ? 1 : 0;
  w[kNudge] = Nudge() ? 1 : 0;
}

void Go(int32_t* w) {
  // The medal is looked up only when the stored season is over, and again here rather than in
  // Decide, so no pointer to a badge row is kept between frames.
  const ClanBadgeRow* medal = w[kSeasonOver] ? SeasonMedal(tvClanSnapshots.season) : nullptr;
  const Route r = RouteEntrance({tvUserClan.inClan == 1, w[kNews] != 0, w[kSeasonOver] != 0, medal != nullptr,
                                 w[kNudge] != 0});
  for (int32_t panel : r.panels) OpenPanel(panel);
  // The reveal gets its medal through four words of the award state, written before the reveal's
  // screen is requested. The last word is the style, which holds the season here.
  if (r.handsMedal && medal) {
    const int32_t words[] = {medal->badgeId, medal->badgeType, medal->rank, medal->style};
    for (int32_t i = 0; i < 4; ++i) sb::SetWord(kMedalAward, kMedalWords + i, words[i]);
  }
  // Two requests end the entrance: the overlay moves on to the stage that uncovers the front end,
  // and the front end moves to the chosen screen.
  tvState_RequestSwitch(cs::kClanEntrance, r.stage);
  sb::RequestScreen(r.screen);
}

// A failure counts only while that poller has nothing in flight, so a failed call that is being
// tried again does not close the overlay.
bool PollerFailed() {
  const ClanReplyState* replies = ClanReplies();
  const ClanListState* lists = ClanLists();
  const ClanModelState* model = ClanModel();
  return (replies && replies->failed && replies->callId == 0) || (lists && lists->failed && lists->pendingCount == 0) ||
         (model && model->error && model->requestCount == 0);
}
// True while any of the three pollers still has a call out. A poller without state counts as idle
// and does not hold the entrance up.
bool DataPending() {
  const ClanReplyState* replies = ClanReplies();
  const ClanListState* lists = ClanLists();
  const ClanModelState* model = ClanModel();
  return (replies && replies->callId != 0) || (lists && lists->pendingCount > 0) || (model && model->requestCount > 0);
}

void FailAndClose() {
  Alert();
  Close();
}

void EnterEntrance(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  for (int32_t s : {cs::kBannerDrop, cs::kDecorations, cs::kShuttersClose, cs::kShuttersOpen}) cltimeline::ForceStep(s);
  ShowNameAndBadge(true);
  tvObj_SetLayerD(kOverlayLayer, 0, 1.0f);
  tvObj_SetLayerD(kSecondLayer, 0, 1.0f);
  Scale(kRoot, 1.0f);
  // Clears everything from the clock onward, including the step and the verdicts of an earlier
  // visit. The target time and the time-out are set afterwards because this loop would wipe them.
  for (int32_t word = kTime; word < kEntranceWords; ++word) w[word] = 0;
  sb::SetF(w, kTargetTime, kTarget);
  sb::SetF(w, kTimeOut, kTimeOutSeconds);
  // Old failures are dropped on entry; otherwise PollerFailed would report one at the first update
  // and close the overlay straight away.
  if (ClanReplyState* r = ClanReplies()) r->failed = 0;
  if (ClanListState* l = ClanLists()) l->failed = 0;
  if (ClanModelState* m = ClanModel()) m->error = m->retryCount = 0;
}

void UpdateEntrance(int32_t* w) {
  // The effects and decisions of this frame use the time as it was before the advance below, so
  // the first update is drawn at time 0. kStep counts the progress: 0 waits for data, 1 has
  // decided, 2 has routed.
  const float time = sb::F(w, kTime), target = sb::F(w, kTargetTime);
  // The flash and the glow take their start from what the shutter step returns, in place of the
  // start in their own rows, and so stay tied to the closing.
  const float flashStart = cltimeline::RunStep(OverlayStep(cs::kShuttersClose), time);
  cltimeline::RunStep(OverlayStep(cs::kFlash), time, flashStart, 0.5f);
  cltimeline::RunStep(OverlayStep(cs::kGlow), time, flashStart, 0.5f);
  for (int32_t s : {cs::kBannerDrop, cs::kBadgeShake, cs::kDecorations}) cltimeline::RunStep(OverlayStep(s), time);
  // Without a clan there is no data to wait for: the route is taken once, at the first update, and
  // the clock, the spinner and the failure checks are skipped.
  if (tvUserClan.inClan != 1) {
    if (w[kStep] < 2) {
      w[kStep] = 2;
      Go(w);
    }
    return;
  }
  if (w[kStep] < 2 && PollerFailed()) return FailAndClose();
  // Deciding waits until 0.3 has passed and nothing is in flight. If the data is late and the
  // target time is already reached, the block below routes in the same update.
  if (w[kStep] == 0 && time >= kDataAfter && !DataPending()) {
    Decide(w);
    w[kStep] = 1;
  }
  // Even with early data the route waits for the target time, so the closing of the shutters and
  // the effects are seen in full.
  if (w[kStep] == 1 && time >= target) {
    w[kStep] = 2;
    Go(w);
  }
  const float now = StepToward(time, target);
  sb::SetF(w, kTime, now);
  const float spinner = sb::F(w, kSpinnerTime);
  // The spinner time grows only after the clock has reached its target, so the limit of 10 comes
  // on top of the opening 1.0.
  if (w[kStep] < 2 && spinner >= sb::F(w, kTimeOut)) {
    tvObj_Show(kSpinner, 0.0f);
    return FailAndClose();
  }
  // The spinner appears only if the data is still missing once the entrance has played out; it
  // makes one turn per unit of its time.
  if (now >= target && w[kStep] == 0) {
    tvObj_Show(kSpinner, 1.0f);
    const float next = spinner + clansearch::FrameStep();
    sb::SetF(w, kSpinnerTime, next);
    tvObj_SetRotZ(kSpinner, next * 360.0f);
  } else {
    tvObj_Show(kSpinner, 0.0f);
  }
}

void RunEntrance(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kEntranceWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  // The pollers are driven from here, so the replies the entrance waits for move on while it runs.
  // They run before the phase is handled, and an update therefore sees this frame's results.
  PollClanLeagueHistory();
  PollClanListReplies();
  PollClanMemberModel();
  if (phase == kPhaseEnter) EnterEntrance(w);
  else if (phase == kPhaseUpdate) UpdateEntrance(w);
  else if (phase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    tvObj_Show(kSpinner, 0.0f);
  }
}

// ---- The stages 2096-2099 ----

TimeWindow* StageWindow(int32_t* w) { return sb::Window(w, kStageWindow); }
// Restarts a stage's clock. The force flag goes with it because the window record may still hold
// the end of an earlier run.
void StartStage(int32_t* w, float duration) {
  sb::SetF(w, kStageTime, 0.0f);
  sb::SetF(w, kStageDuration, duration);
  StageWindow(w)->force = 1;
}
// One window step of a stage: p when the window changed, -1 otherwise.
float StageProgress(int32_t* w) {
  const float time = sb::F(w, kStageTime), duration = sb::F(w, kStageDuration);
  TimeWindow* window = StageWindow(w);
  const bool changed = tvTween_UpdateWindow(window, time, 0.0f, duration) != 0;
  // Progress is clamped to 0 to 1, so -1 can't be mistaken for it. Callers test for 0 or more
  // before drawing and for 1 or more before finishing.
  return changed ? std::clamp(window->progress, 0.0f, 1.0f) : -1.0f;
}
void AdvanceStage(int32_t* w) { sb::SetF(w, kStageTime, StepToward(sb::F(w, kStageTime), sb::F(w, kStageDuration))); }

// 2096: the overlay fades out over the news or results screen.
void RunLeave(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kStageWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    // The badge is left as it was shown before; only the name and its decorations are placed
    // again.
    ShowNameAndBadge(false);
    StartStage(w, kLeaveSeconds);
  } else if (phase == kPhaseUpdate) {
    const float time = sb::F(w, kStageTime);
    const float p = StageProgress(w);
    // The fade applies to the whole overlay layer, shutters included, so here the screen behind is
    // uncovered without the shutters moving.
    if (p >= 0.0f) tvObj_SetLayerD(kOverlayLayer, 0, 1.0f - Curve(45, p));
    cltimeline::RunStep(OverlayStep(cs::kSecondLayer), time, 0.0f, kSecondLayerSeconds);
    AdvanceStage(w);
    if (p >= 1.0f) Close();
  } else if (phase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
  }
}

// 2097: the overlay fades in, then the target opens under the shutters.
void RunCover(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kStageWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    StartStage(w, kShutterSeconds);
  } else if (phase == kPhaseUpdate) {
    const float p = StageProgress(w);
    if (p >= 0.0f) tvObj_SetLayerD(kOverlayLayer, 0, Curve(44, p));
    if (p >= 1.0f) {
      // The target's panels are opened only now that the overlay is fully opaque, so the change of
      // screen happens out of sight. The division result needs the league panel as well as the
      // clan panel, as in the season-over route.
      OpenPanel(1678);
      if (w[kCoverTarget] == 1697) OpenPanel(1690);
      tvState_RequestSwitch(id, cs::kEntranceOpen);
      // A target of 0 or less requests no screen, and the shutters then open on the one that was
      // already there. Nothing in this handler sets or clears the word, so it must be filled from
      // outside before the fade ends.
      if (w[kCoverTarget] > 0) sb::RequestScreen(w[kCoverTarget]);
    }
    AdvanceStage(w);
  }
}

// 2098 and 2099: the shutters open; 2099 also fades the second layer.
void RunOpen(int32_t id, bool fade) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kStageWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  PollClanLeagueHistory();
  if (phase == kPhaseEnter) {
    // The plain variant leaves the root object alone, both here and on exit; only the fading one
    // shows and hides it.
    if (fade) tvObj_Show(kRoot, 1.0f);
    cltimeline::ForceStep(cs::kShuttersOpen);
    tvObj_SetLayerD(kOverlayLayer, 0, 1.0f);
    StartStage(w, kShutterSeconds);
  } else if (phase == kPhaseUpdate) {
    const float time = sb::F(w, kStageTime);
    cltimeline::RunStep(OverlayStep(cs::kShuttersOpen), time, 0.0f, kShutterSeconds);
    if (fade) cltimeline::RunStep(OverlayStep(cs::kSecondLayer), time, 0.0f, kSecondLayerSeconds);
    // The test uses the time just drawn, so the fully open position has been applied before the
    // overlay is closed.
    if (time >= kShutterSeconds) Close();
    AdvanceStage(w);
  } else if (phase == kPhaseExit && fade) {
    tvObj_Show(kRoot, 0.0f);
  }
}
void RunOpenPlain(int32_t id, const void*) { RunOpen(id, false); }
void RunOpenFade(int32_t id, const void*) { RunOpen(id, true); }

}  // namespace
}  // namespace clentrancefx

void ClanEntrance_Decls(std::vector<HandlerDecl>& out) {
  using namespace clentrancefx;
  // The last value is the size of the state block in bytes, at four per word. It must cover the
  // word count the handler asks tvHandler_StateAtLeast for, since a handler that gets no block
  // does nothing.
  out.push_back({cs::kClanOverlay, RunOverlay, nullptr, 10 * 4});
  out.push_back({cs::kOverlayBackdrop, RunBackdrop, nullptr, kBackdropWords * 4});
  out.push_back({cs::kOverlayScreen2094, RunScreen2094, nullptr, kBackdropWords * 4});
  out.push_back({cs::kOverlayScreen2109, RunScreen2109, nullptr, kBackdropWords * 4});
  out.push_back({cs::kClanEntrance, RunEntrance, nullptr, clentrance::kEntranceWords * 4});
  out.push_back({cs::kEntranceLeave, RunLeave, nullptr, clentrance::kStageWords * 4});
  out.push_back({cs::kEntranceCover, RunCover, nullptr, clentrance::kStageWords * 4});
  out.push_back({cs::kEntranceOpen, RunOpenPlain, nullptr, clentrance::kStageWords * 4});
  out.push_back({cs::kEntranceOpenFade, RunOpenFade, nullptr, clentrance::kStageWords * 4});
  // The steps are declared from the same table OverlayStep searches, so a new row in kSteps needs
  // no further entry here.
  cltimeline::StepDecls(kSteps, out);
}
