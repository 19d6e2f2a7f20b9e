/*
 * Loads the hole, golden shot ring, course and surface tables into tvGameData, with row hooks that
 * patch or derive values as rows arrive. Holes must come before rings: the hole hook notes which
 * ring set each golden shot kind uses, and the ring hook then keeps the positions of the rings in
 * those sets. The two surface tables need no hook.
 */
#include "engine/doc.h"
#include "engine/log.h"
#include "game/data/gamedata.h"

#include <strings.h>

namespace {

using C = TableColumn;
using T = TableColType;

constexpr C kHoleCols[] = {
    {"Name", T::Str, 0}, {"LibraryPath", T::Str, 2}, {"SkyBox", T::Str, 4}, {"Par", T::Int, 10},
    {"FogColour", T::Hex, 44}, {"FogStartDistance", T::Float, 46}, {"FogEndDistance", T::Float, 47},
    {"MiniMapPath", T::Str, 50}, {"GoldenShotFree", T::Int, 52}, {"GoldenShotPremiumClassic", T::Int, 53},
    {"GoldenShotPremium", T::Int, 54}, {"GoldenShotMinWindClassic", T::Int, 55},
    {"GoldenShotMaxWindClassic", T::Int, 56}, {"GoldenShotMinWind", T::Int, 57}, {"GoldenShotMaxWind", T::Int, 58},
};
constexpr C kRingCols[] = {
    {"id", T::Int, 0}, {"GoldenShotID", T::Int, 1}, {"RingOrder", T::Int, 2}, {"BoxType", T::Int, 3},
    {"RingRadius", T::Float, 4},
};
constexpr C kCourseCols[] = {
    {"id", T::Int, 0}, {"Name", T::Str, 1}, {"Hole1", T::Int, 3}, {"Hole2", T::Int, 4}, {"Hole3", T::Int, 5},
    {"Hole4", T::Int, 6}, {"Hole5", T::Int, 7}, {"Hole6", T::Int, 8}, {"Hole7", T::Int, 9}, {"Hole8", T::Int, 10},
    {"Hole9", T::Int, 11}, {"BundleId", T::Int, 12},
};
constexpr C kSurfaceCols[] = {
    {"Name", T::Str, 0}, {"RollFriction", T::Float, 2}, {"RollFrictionSpeed", T::Float, 3},
    {"BounceHeight", T::Float, 4}, {"BounceLength", T::Float, 5}, {"SpinMultiBounce", T::Float, 6},
    {"SpinFrictionSpeed", T::Float, 7}, {"SpinForce", T::Float, 8}, {"SpinVelocityAddBounce", T::Float, 9},
    {"ModNeedleSpeed", T::Float, 10}, {"ModArcWidth", T::Float, 11}, {"SurfaceClubSet", T::Trunc, 12},
    {"TextureIdent", T::Str, 13},
};
constexpr C kClubSetCols[] = {
    {"ClubType1", T::Int, 1}, {"ClubType2", T::Int, 2}, {"ClubType3", T::Int, 3}, {"ClubType4", T::Int, 4},
    {"ClubType5", T::Int, 5}, {"ClubType6", T::Int, 6}, {"ClubType7", T::Int, 7}, {"ClubType8", T::Int, 8},
};

constexpr TableDesc kHoleDesc{"Hole", 59, 0, TableCount::Dense, kHoleCols};
constexpr TableDesc kRingDesc{"GoldenShot", 5, 0, TableCount::FileOrder, kRingCols};
constexpr TableDesc kCourseDesc{"Course", 13, 0, TableCount::Dense, kCourseCols};
constexpr TableDesc kSurfaceDesc{"SurfaceTypes", 15, 0, TableCount::Dense, kSurfaceCols};
constexpr TableDesc kClubSetDesc{"SurfaceClubSet", 9, 0, TableCount::Dense, kClubSetCols};

constexpr const char* kDefaultHoleModel = "MDL/MeadowCastle/MeadowCastlePar4/MeadowCastlePar4.bdl";

void CourseHoleRowHook(void*, int32_t, int32_t, int32_t id) {
  GameDataTables& g = tvGameData;
  HoleRow& h = g.holes.rows[static_cast<size_t>(id)];
  // The comparison ignores case, so "Undefined" is replaced by the default model too.
  if (strcasecmp(tvStr_Text(&h.libraryPath), "undefined") == 0) tvStr_Assign(&h.libraryPath, kDefaultHoleModel);
  // No column fills the sun colour, so it starts out equal to the fog colour just read.
  h.fogSunColour = h.fogColour;
  h.debugSpare[0] = 0.0f;
  h.debugSpare[1] = 10.0f;
  if (h.goldenShotClassicSet > 0) {
    // One set is kept per kind and the last hole wins: set 3 on hole 5, then set 4 on hole 9, logs
    // the clash and leaves set 4 with hole 9. The same set on two holes logs nothing, and the
    // later hole is kept.
    if (g.classicRings.ringSet > 0 && g.classicRings.ringSet != h.goldenShotClassicSet)
      tvLog_Printf("more than one ring set defined for golden shot Classic");
    g.classicRings.ringSet = h.goldenShotClassicSet;
    g.classicRings.holeId = id;
  }
  if (h.goldenShotProSet > 0) {
    if (g.proRings.ringSet > 0 && g.proRings.ringSet != h.goldenShotProSet)
      tvLog_Printf("more than one ring set defined for golden shot pro");
    g.proRings.ringSet = h.goldenShotProSet;
    g.proRings.holeId = id;
  }
}

void CourseRingAppend(GoldenShotRingList& list, int32_t position, const char* kind) {
  // The limit is checked before the write, so the first kGoldenShotRings rings stay and later ones
  // are logged and dropped.
  if (list.count >= kGoldenShotRings) {
    tvLog_Printf("golden shot %s: ring set %d has more than %d rings, ring dropped", kind, list.ringSet,
                 kGoldenShotRings);
    return;
  }
  // Stores a position in goldenShotRings.rows, not a ring id; the list follows the order in which
  // rings arrive and does not sort by RingOrder.
  list.rows[list.count++] = position;
}

void CourseRingRowHook(void*, int32_t, int32_t, int32_t position) {
  GameDataTables& g = tvGameData;
  int32_t set = g.goldenShotRings.rows[static_cast<size_t>(position)].goldenShotId;
  // Two separate tests, because both kinds may use the same set; its rings then go into both
  // lists.
  if (set == g.classicRings.ringSet) CourseRingAppend(g.classicRings, position, "Classic");
  if (set == g.proRings.ringSet) CourseRingAppend(g.proRings, position, "pro");
}

void CourseRowHook(void*, int32_t d, int32_t node, int32_t id) {
  CourseRow& c = tvGameData.courses.rows[static_cast<size_t>(id)];
  // The BundleId column wins; a 0 there falls back to the CDNBundleId child of the row's node.
  if (c.bundleId == 0) c.bundleId = tvDoc_GetChildInt(d, node, "CDNBundleId");
}

}  // namespace

void LoadHoleTable() {
  GameDataTables& g = tvGameData;
  // The sets in use are those the holes of this load name.
  if (tvTable_Find(0, kHoleDesc.key) >= 0) g.classicRings.ringSet = g.proRings.ringSet = 0;
  tvTable_Load(0, kHoleDesc, g.holes, CourseHoleRowHook);
  // The counts restart before the ring load, or its rings would be appended behind those of an
  // earlier load.
  g.classicRings.count = 0;
  g.proRings.count = 0;
  tvTable_Load(0, kRingDesc, g.goldenShotRings, CourseRingRowHook);
}

void LoadCourseTable() { tvTable_Load(0, kCourseDesc, tvGameData.courses, CourseRowHook); }

void LoadSurfaceTables() {
  tvTable_Load(0, kSurfaceDesc, tvGameData.surfaceTypes);
  tvTable_Load(0, kClubSetDesc, tvGameData.surfaceClubSets);
}
