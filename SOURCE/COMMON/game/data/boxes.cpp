/*
 * Loads the chest, chest type and weekly prize tables, answers lookups in the first two, and
 * dresses the chest presentation with a type's model and lights. A box id leads to its row, that
 * row's type id to the type row, and from there to the model name or the unlock time. Lookups
 * return null for ids without a real row, and the functions built on them fall back to a default.
 * The lights are read from the model on the chest object, so the model is set before them.
 */
#include "game/data/boxes.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/vecproj.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <climits>
#include <iterator>

BoxTables tvBoxes;

namespace {
using T = TableColType;
// All twenty fields take one word each, so the offsets run without gaps; TotalBalls is the one
// float.
constexpr TableColumn kBoxCols[] = {
    {"id", T::Int, 0},
    {"BoxType", T::Int, 1},
    {"MinWageringTier", T::Int, 2},
    {"WageringTier", T::Int, 3},
    {"PriceHard", T::Int, 4},
    {"PriceSoft", T::Int, 5},
    {"RandomClubs", T::Int, 6},
    {"RareClubs", T::Int, 7},
    {"EpicClubs", T::Int, 8},
    {"SoftCurrencyRewardMinInclusive", T::Int, 9},
    {"GuaranteedBallTypeId", T::Int, 10},
    {"GuaranteedBallQuantity", T::Int, 11},
    {"GuaranteedBallTypeId2", T::Int, 12},
    {"GuaranteedBallQuantity2", T::Int, 13},
    {"TotalBalls", T::Float, 14},
    {"CommonBalls", T::Int, 15},
    {"RareBalls", T::Int, 16},
    {"EpicBalls", T::Int, 17},
    {"LegendaryBalls", T::Int, 18},
    {"MasterBalls", T::Int, 19},
};
constexpr TableDesc kBoxDesc{"Box", 20, 0, TableCount::Dense, kBoxCols};
// Offset 2 is skipped because it is the row's spare word. The two strings take words 3 to 6 and
// TextId word 7.
constexpr TableColumn kBoxTypeCols[] = {{"id", TableColType::Int, 0},      {"UnlockTimeSeconds", TableColType::Int, 1},
                                        {"ModelId", TableColType::Str, 3}, {"IconId", TableColType::Str, 5},
                                        {"TextId", TableColType::Int, 7}};
constexpr TableDesc kBoxTypeDesc{"BoxType", 8, 0, TableCount::Dense, kBoxTypeCols};
constexpr TableColumn kWeeklyPrizeCols[] = {{"MinPercentile", TableColType::Float, 0},
                                            {"RewardBox", TableColType::Int, 1}};
constexpr TableDesc kWeeklyPrizeDesc{"WeeklyPrizes", 2, 0, TableCount::Dense, kWeeklyPrizeCols};

const HandlerDecl kBoxDecls[] = {{kLoadBoxTablesId}, {kGetBoxTypeColourId}, {kApplyBoxModelLightsId}};

// A light of the chest presentation takes the node's colour and intensity; its transform,
// when it has one, the node's place.
void BoxLight(const char* node, int32_t light, int32_t place) {
  ModelNodeLight n;
  // Reads from whichever model the chest object has now, so this must follow tvObj_SetModel.
  ReadModelNodeLight(&n, kChestModelObject, node);
  tvObj_SetLightColour(light, n.colour);
  tvObj_SetLightIntensity(light, n.intensity);
  tvObj_MarkChanged(light);
  // A negative place means a light without a transform, as for the ambient one.
  if (place < 0) return;
  tvObj_SetPosition(place, n.at.position[0], n.at.position[1], n.at.position[2]);
  tvObj_SetRotation(place, n.at.rotation[0], n.at.rotation[1], n.at.rotation[2]);
}
}  // namespace

void LoadBoxTables() {
  HandlerScope scope(kLoadBoxTablesId);
  tvTable_Load(0, kBoxDesc, tvBoxes.boxes);
  tvTable_Load(0, kBoxTypeDesc, tvBoxes.boxTypes);
  tvTable_Load(0, kWeeklyPrizeDesc, tvBoxes.weeklyPrizes);
}

// Type 4 has no case of its own and gets white like unknown types.
uint32_t GetBoxTypeColour(int32_t boxType) {
  HandlerScope scope(kGetBoxTypeColourId);
  switch (boxType) {
    case 1:
    case 2:
      return 0xFFE08000u;
    case 3:
    case 5:
      return 0xFFFFE000u;
    case 6:
      return 0xFFFF00FFu;
    case 7:
      return 0xFF00FFFFu;
    default:
      return 0xFFFFFFFFu;
  }
}

const BoxTypeRow* tvBox_Type(int32_t boxType) {
  // Id 0 is refused outright, because an unfilled row 0 would otherwise match its own zero id.
  const BoxTypeRow* row = boxType > 0 && boxType < tvBoxes.boxTypes.count ? tvBoxes.boxTypes.Get(boxType) : nullptr;
  return row && row->id == boxType ? row : nullptr;
}

void ApplyBoxModelLights(int32_t boxType) {
  HandlerScope scope(kApplyBoxModelLightsId);
  const BoxTypeRow* row = tvBox_Type(boxType);
  const char* named = row ? tvStr_Text(&row->modelId) : nullptr;
  // An empty name would match every model of the list as a prefix.
  const char* name = named && *named ? named : kWoodenChestModel;
  int32_t model = tvMdl_FindByName(name);
  // Compares pointers, not text: it asks whether the default was already chosen above, so a failed
  // search for the default is not repeated.
  if (model < 0 && name != kWoodenChestModel) {
    tvLog_Printf("chest model %s is not in the model list; the wooden chest stands in", name);
    name = kWoodenChestModel;
    model = tvMdl_FindByName(name);
  }
  if (model >= 0) {
    // The model is requested before it goes onto the object. If neither name is found, the object
    // keeps its model and the lights come from that one.
    tvMdl_Request(name, 1);
    tvObj_SetModel(kChestModelObject, model);
  } else {
    tvLog_Printf("chest model %s is not in the model list", name);
  }
  BoxLight("ambient", kChestAmbientLight, -1);
  BoxLight("main", kChestMainLight, kChestMainPlace);
  BoxLight("bottom", kChestBottomLight, kChestBottomPlace);
}

const HandlerDecl* Boxes_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kBoxDecls));
  return kBoxDecls;
}

// Ids 1 to count - 1; a place the file did not fill holds id 0 and is no row either.
const BoxRow* tvBox_Row(int32_t boxId) {
  const BoxRow* box = boxId > 0 && boxId < tvBoxes.boxes.count ? tvBoxes.boxes.Get(boxId) : nullptr;
  return box && box->id == boxId ? box : nullptr;
}

const BoxTypeRow* tvBox_TypeOf(int32_t boxId) {
  const BoxRow* box = tvBox_Row(boxId);
  return box ? tvBox_Type(box->boxType) : nullptr;
}

void tvBox_Reset() { tvBoxes = BoxTables{}; }

int32_t tvBox_UnlockTimeLeft(int32_t boxId, int32_t unlockStart, int32_t now) {
  const BoxTypeRow* type = tvBox_TypeOf(boxId);
  // A negative table time counts as 0, and so does an unknown box or type.
  const int64_t duration = type ? std::max(type->unlockTimeSeconds, 0) : 0;
  if (unlockStart == 0) return static_cast<int32_t>(duration);
  // With a start of 1000 and a duration of 3600, now 1600 gives 3000 left; now 5000 gives -400,
  // which is clamped to 0. A start of 0 means not started and returns the full duration above.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{unlockStart} + duration - now, 0, INT32_MAX));
}
