/*
 * Loads the badge and badge set tables and draws badges from them, either as flat icons in short
 * rows or as 3D ribbon and icon models. Every drawing path resolves a badge id through BadgeRowOf
 * and BadgeSetOf, which accept a row only if the loaded file named it, so nothing is drawn until
 * LoadBadgeTables has run. The row builders filter and sort a badge list, clone the icon template
 * for the leading entries and let ShowBadgeIcon texture each clone. The tables and their named
 * marks are shared state that is replaced and reset together.
 */
#include "game/data/badges.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/buttonface.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

BadgeTables tvBadges;

namespace {

// The third value is the field's word offset in BadgeRow. A DynString takes two words, so the
// strings fill words 0 to 3, TextId is word 4 and BadgeSet word 5, which gives the row size of 6
// below.
constexpr TableColumn kBadgeCols[] = {
    {"LogoPath", TableColType::Str, 0},
    {"LogoMaterialObj", TableColType::Str, 2},
    {"TextId", TableColType::Int, 4},
    {"BadgeSet", TableColType::Int, 5},
};
// Offsets must follow the order of BadgeSetRow's fields: two ints, then nine strings of two words
// each, so the last string starts at word 18 and the row ends at 20.
constexpr TableColumn kBadgeSetCols[] = {
    {"PriorityOrder", TableColType::Int, 0},         {"TextId", TableColType::Int, 1},
    {"LogoTrimPath", TableColType::Str, 2},          {"RibbonPath", TableColType::Str, 4},
    {"RibbonTrimPath", TableColType::Str, 6},        {"RibbonTipPath", TableColType::Str, 8},
    {"StarsPath", TableColType::Str, 10},            {"RibbonMaterialObj", TableColType::Str, 12},
    {"RibbonTrimMaterialObj", TableColType::Str, 14}, {"RibbonTipMaterialObj", TableColType::Str, 16},
    {"LogoTrimMaterialObj", TableColType::Str, 18},
};
constexpr TableDesc kBadgeDesc{"Badges", 6, 0, TableCount::Dense, kBadgeCols};
constexpr TableDesc kBadgeSetDesc{"BadgeSet", 20, 0, TableCount::Dense, kBadgeSetCols};

// Rows the files named: a row between two ids, or row 0, is zero and no badge or set.
std::vector<uint8_t> g_badgeNamed, g_badgeSetNamed;
// Row callback of tvTable_Load. The first argument is the mark vector handed to the load; a row
// outside it is ignored rather than growing it.
void BadgeMarkNamed(void* named, int32_t, int32_t, int32_t row) {
  auto& v = *static_cast<std::vector<uint8_t>*>(named);
  if (row >= 0 && static_cast<size_t>(row) < v.size()) v[static_cast<size_t>(row)] = 1;
}
// Marks are collected in a separate vector and swapped in after a successful load, so when the
// table is absent the old marks stay in step with the old rows.
void BadgeLoadTable(const TableDesc& desc, auto& table, std::vector<uint8_t>& named) {
  std::vector<uint8_t> fresh(static_cast<size_t>(kTableMaxId) + 1, 0);
  if (tvTable_Load(0, desc, table, BadgeMarkNamed, &fresh) == 0) return;  // absent: keeps its rows
  // The row count is known only after the load, so the vector starts at the largest possible id
  // and is then fitted to the table.
  fresh.resize(table.rows.size());
  named = std::move(fresh);
}
bool BadgeIsNamed(const std::vector<uint8_t>& named, int32_t id) {
  // The sign test has to come first: a negative id cast to size_t would be a huge index.
  return id >= 0 && static_cast<size_t>(id) < named.size() && named[static_cast<size_t>(id)] != 0;
}

// Object 901's block (the viewed profile, kept by the backend): the badge list's tracked
// handle and count.
constexpr int32_t kViewedProfileState = 901, kViewedBadgesWord = 14, kViewedBadgeCountWord = 15;
constexpr int32_t kBadgeRowIcons = 3;
constexpr float kBadgeRowPitch = 30.0f;
// Height of a ribbon part at scale 1. The clan row's scale of 1.25 gives 320.
constexpr float kBadgePartSide = 256.0f;

const char* BadgeText(const DynString& s) { return tvStr_Text(&s); }
// A name shorter than six characters counts as not set, so a five-letter entry is treated like an
// empty one.
bool BadgeNameUsed(const DynString& s) { return std::strlen(BadgeText(s)) >= 6; }

// A tracked list of UserBadge records: at most what its block holds.
std::span<const UserBadge> BadgeListOf(uint32_t handle, int32_t count) {
  const void* block = handle ? tvMem_TrackedBlock(handle) : nullptr;
  if (!block || count <= 0) return {};
  // The division rounds down, so a partial record at the end of the block is not counted. A list
  // claiming 6 entries in a block with room for 4 is logged and cut to 4.
  const int32_t fits = static_cast<int32_t>(tvMem_BlockSize(block) / sizeof(UserBadge));
  if (count > fits) {
    tvLog_Printf("badges: list of %d entries holds only %d", count, fits);
    count = fits;
  }
  return {static_cast<const UserBadge*>(block), static_cast<size_t>(count)};
}

// The copy's eight parts, from the template's words 1-8 (the definition's part ids while
// the template has no block), kept in the copy's words 1-8.
void BadgeFindParts(int32_t copy, int32_t (&parts)[kBadgeParts]) {
  // The template's block is used only if it reaches word 8; a shorter or absent one falls back to
  // the fixed part ids.
  const int32_t* t = tvHandler_StateAtLeast(kBadgeIconTemplate, kBadgeParts + 1);
  int32_t sources[kBadgeParts];
  for (int32_t k = 0; k < kBadgeParts; ++k) {
    const int32_t source = t ? t[k + 1] : kBadgeIconPartIds[k];
    // A part that is no object pairs with nothing.
    sources[k] = source > 0 && tvGui_Object(source) ? source : INT32_MIN;
  }
  // Results come back by position: parts[k] is the copy's counterpart of sources[k], so the
  // BadgeIconPart values index both arrays.
  tvObj_FindManyInCopy(kBadgeIconTemplate, sources, copy, parts);
  // The template's own words are the sources for later copies, so they are left as they are.
  if (copy == kBadgeIconTemplate) return;
  if (int32_t* w = tvHandler_StateAtLeast(copy, kBadgeParts + 1))
    for (int32_t k = 0; k < kBadgeParts; ++k) w[k + 1] = parts[k];
}

void BadgeShowPart(int32_t part, bool on) {
  // Part ids of 0 or below mean the copy has no such part, which lets callers pass lookup results
  // on unchecked.
  if (part > 0) tvObj_Show(part, on ? 1.0f : 0.0f);
}

// A part textured by name (no fallback, size kept), shown only when the texture was found.
bool BadgeTexturePart(int32_t part, const DynString& path) {
  if (part <= 0) return false;
  // When the texture is missing the part is hidden, so a reused copy does not go on showing the
  // previous badge's picture.
  const bool found = SetObjectTextureByName(part, BadgeText(path), nullptr, 0, 1.0f) != 0;
  BadgeShowPart(part, found);
  return found;
}

// ---- rows ----

int32_t BadgeRowFromEntries(int32_t parent, std::span<const UserBadge> entries) {
  if (entries.empty()) return -1;
  // As long as the list itself, so the ordering sees all entries before the row is cut to three
  // icons.
  std::vector<int32_t> order(entries.size());
  const int32_t known = OrderBadgeEntries(entries, order);
  // Tested before the row object is made, so a list of unknown badges leaves no empty node under
  // the parent.
  if (known == 0) return -1;
  const int32_t row = tvObj_New(kObjNode, parent);
  if (row < 1) return -1;
  // Icons are made from last to first, so the leading badge is the last clone. With three badges j
  // runs 2, 1, 0 and the icons sit at 60, 30 and 0.
  for (int32_t j = std::min(kBadgeRowIcons, known) - 1; j >= 0; --j) {
    const int32_t icon = tvObj_CloneUnder(kBadgeIconTemplate, row, 1);
    // A failed clone is skipped. The others keep their places because the position comes from j
    // and not from a running count.
    if (icon < 1) continue;
    tvObj_Show(icon, 1.0f);  // the template itself is never drawn
    // The logo is off here, so the 150 passed as logoY has no effect; flag 0 keeps the base
    // visible.
    ShowBadgeIcon(icon, entries[static_cast<size_t>(order[static_cast<size_t>(j)])].badgeId, 0, 1.0f, 150.0f, 0);
    tvObj_SetPosY(icon, kBadgeRowPitch * static_cast<float>(j));
  }
  return row;
}

// ---- models ----

struct BadgeModelNames {
  const char* ribbon;
  const char* icon;
};
// Indexed by the kind given to ShowBadgeModel, which checks for 0 or 1 before it looks here.
constexpr BadgeModelNames kBadgeModels[] = {
    {"MDL/BadgeRibbon/BadgeRibbon.bdl", "MDL/BadgeIcon/BadgeIcon.bdl"},
    {"MDL/clanRibbon/clanRibbon.bdl", "MDL/clanIcon/clanIcon.bdl"},
};

// An unknown name is logged and the object keeps the model it has.
void BadgeSetModel(int32_t object, const char* name) {
  const int32_t model = tvMdl_FindByName(name);
  if (model >= 0) tvObj_SetModel(object, model);
  else tvLog_Printf("badge model %s is not in the definition", name);
}

// A missing node is passed over silently, since the profile and clan models need not share all
// their nodes.
void BadgeNodeVisible(int32_t object, const char* node, bool on) {
  const int32_t at = tvModel_FindNode(object, node);
  if (at >= 0) tvModelNode_SetVisible(at, on ? 1 : 0);
}

// The named node's first material into the material object, set on the target node.
void BadgeApplyMaterial(int32_t object, const DynString& name, int32_t material, const char* target) {
  // The table gives the name of a node in the same model whose material is borrowed. If that node
  // is missing, neither the material object nor the target node is touched.
  const int32_t source = tvModel_FindNode(object, BadgeText(name));
  if (source < 0) {
    tvLog_Printf("counldn't find materialobj in model");
    return;
  }
  // The copy comes first so that the material object already holds the new material when the
  // target node receives it. The material object is shared, so each call overwrites what the last
  // one left in it.
  tvModelNode_CopyMaterial(object, source, 0, material);
  const int32_t at = tvModel_FindNode(object, target);
  if (at >= 0) tvObj_SetNodeMaterial(object, at, 0, material);
}

void BadgeIconButton(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kButtonStateWords);
  if (!w) return;
  // Event -1 just stores the behaviour in the button's block; the other events go to the common
  // button code, which works on that same block.
  if (ElementEvent == -1) w[kBtnBehaviour] = 2436;  // the delayed-press behaviour
  else tvButton_RunEvent(id, ElementEvent);
}

// Three words of the face's own, followed by a FaceState, which BadgeIconFace reaches at own + 3.
// Both places must change together.
constexpr int32_t kBadgeFaceWords = 3 + static_cast<int32_t>(sizeof(FaceState) / 4);
void BadgeIconFace(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* own = tvHandler_StateAtLeast(id, kBadgeFaceWords);
  // Acts on event 1 alone. The pressed value is read from the owner's block, so the owner must
  // have a full button block or the face stays as it was.
  if (!own || ElementEvent != 1) return;
  const int32_t* o = tvHandler_StateAtLeast(ElementOwner, kButtonStateWords);
  if (o) tvButton_UpdateFace(id, ElementOwner, own, reinterpret_cast<FaceState*>(own + 3), o[kBtnPressed]);
}

void BadgeEmptyHandler(int32_t id, const void*) { HandlerScope scope(id); }

// Words 0 and 9 to 11 are not set here, as they belong to the lists that recycle the icons.
void BadgeTemplateDefaults(int32_t* w) {
  for (int32_t k = 0; k < kBadgeParts; ++k) w[k + 1] = kBadgeIconPartIds[k];
}

// Block sizes are in bytes, hence the words times 4. The entry for 575 asks for three words
// because its list count and handle are words 1 and 2.
const HandlerDecl kBadgeDecls[] = {
    {kLoadBadgeTablesId},
    {kShowBadgeIconId},
    tvHandler_Decl(kBadgeIconTemplate, nullptr, kBadgeIconWords * 4, BadgeTemplateDefaults),
    tvHandler_Decl(kBadgeIconButtonId, BadgeIconButton, kButtonStateWords * 4),
    tvHandler_Decl(kBadgeIconFaceId, BadgeIconFace, kBadgeFaceWords * 4),
    {kBuildUserBadgeRowId},
    {kBuildViewedProfileBadgeRowId},
    {kBuildClanMedalRowId},
    {kShowBadgeModelId},
    {kBuildBadgeRowFromListId, nullptr, nullptr, 3 * 4},
    tvHandler_Decl(kBadgeEmptyHandlerId, BadgeEmptyHandler),
    {kFindClanMedalByBadgeId},
};

}  // namespace

// The tables load independently. A badge's set is looked up at each use and not linked here, so
// either table may be absent or replaced alone.
void LoadBadgeTables() {
  HandlerScope scope(kLoadBadgeTablesId);
  BadgeLoadTable(kBadgeDesc, tvBadges.badges, g_badgeNamed);
  BadgeLoadTable(kBadgeSetDesc, tvBadges.sets, g_badgeSetNamed);
}

// The strings are freed while the rows still lead to them; replacing the tables first would lose
// the way to them. Clearing the marks makes the lookups return null until the next load.
void tvBadges_Reset() {
  for (BadgeRow& r : tvBadges.badges.rows)
    for (DynString* s : {&r.logoPath, &r.logoMaterialObj}) tvStr_Free(s);
  for (BadgeSetRow& r : tvBadges.sets.rows)
    for (DynString* s : {&r.logoTrimPath, &r.ribbonPath, &r.ribbonTrimPath, &r.ribbonTipPath, &r.starsPath,
                         &r.ribbonMaterialObj, &r.ribbonTrimMaterialObj, &r.ribbonTipMaterialObj,
                         &r.logoTrimMaterialObj})
      tvStr_Free(s);
  tvBadges = {};
  g_badgeNamed.clear();
  g_badgeSetNamed.clear();
}

// BadgeIsNamed also rejects negative ids, so the count test needs no lower bound.
const BadgeRow* BadgeRowOf(int32_t badge) {
  return badge < tvBadges.badges.count && BadgeIsNamed(g_badgeNamed, badge) ? tvBadges.badges.Get(badge) : nullptr;
}

// Needs both the badge and its set to be named. A valid badge with an unknown set gives null here
// though BadgeRowOf returns its row.
const BadgeSetRow* BadgeSetOf(int32_t badge) {
  const BadgeRow* b = BadgeRowOf(badge);
  return b && b->badgeSet < tvBadges.sets.count && BadgeIsNamed(g_badgeSetNamed, b->badgeSet)
             ? tvBadges.sets.Get(b->badgeSet)
             : nullptr;
}

// An insertion sort on indices, leaving the list itself untouched. Priorities 5, 9, 5 with ranks
// 2, 1, 1 give the order 1, 2, 0. If order is shorter than the list, the first known entries are
// sorted, not the best of the whole list.
int32_t OrderBadgeEntries(std::span<const UserBadge> entries, std::span<int32_t> order) {
  int32_t n = 0;
  const int32_t room = static_cast<int32_t>(order.size());
  for (size_t i = 0; i < entries.size() && n < room; ++i) {
    if (!BadgeSetOf(entries[i].badgeId)) continue;
    // Insertion: past every entry that comes first or ties, so equal keys keep list order.
    const int32_t priority = BadgeSetOf(entries[i].badgeId)->priorityOrder, rank = entries[i].rank;
    int32_t at = n;
    while (at > 0) {
      const UserBadge& e = entries[static_cast<size_t>(order[static_cast<size_t>(at - 1)])];
      // Not null, because an index enters order only after its badge's set was found.
      const int32_t p = BadgeSetOf(e.badgeId)->priorityOrder;
      if (p > priority || (p == priority && e.rank <= rank)) break;
      order[static_cast<size_t>(at)] = order[static_cast<size_t>(at - 1)];
      --at;
    }
    order[static_cast<size_t>(at)] = static_cast<int32_t>(i);
    ++n;
  }
  return n;
}

// Textures one copy for a badge. The parts are looked up on each call, so a copy can be given
// another badge at any time.
void ShowBadgeIcon(int32_t copy, int32_t badge, int32_t showLogo, float scale, float logoY, int32_t flag) {
  HandlerScope scope(kShowBadgeIconId);
  const BadgeRow* b = BadgeRowOf(badge);
  const BadgeSetRow* set = BadgeSetOf(badge);
  // An unknown badge returns before anything changes, so the copy keeps what it showed before.
  if (!b || !set || !tvGui_Object(copy)) return;
  int32_t parts[kBadgeParts];
  BadgeFindParts(copy, parts);
  BadgeShowPart(parts[kBadgePartBase], flag == 0);
  BadgeShowPart(parts[kBadgePartHighlight], showLogo != 0);
  const DynString* ribbons[] = {&set->ribbonPath, &set->ribbonTrimPath, &set->ribbonTipPath};
  const int32_t ribbonParts[] = {kBadgePartRibbon, kBadgePartRibbonTrim, kBadgePartRibbonTip};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t part = parts[ribbonParts[k]];
    BadgeTexturePart(part, *ribbons[k]);
    // The texture call leaves the size alone, so the height is set here from scale, even when the
    // texture was not found.
    if (part > 0) tvPlace_SetHeight(part, scale * kBadgePartSide);
  }
  // Both logo parts are hidden explicitly because the copy may have shown a logo before. logoY
  // matters only in the other branch.
  if (showLogo == 0) {
    BadgeShowPart(parts[kBadgePartLogoTrim], false);
    BadgeShowPart(parts[kBadgePartLogo], false);
  } else {
    if (parts[kBadgePartLogoHolder] > 0) tvObj_SetPosY(parts[kBadgePartLogoHolder], logoY);
    BadgeTexturePart(parts[kBadgePartLogoTrim], set->logoTrimPath);
    BadgeTexturePart(parts[kBadgePartLogo], b->logoPath);
  }
  BadgeShowPart(parts[kBadgePartHighlight], false);
}

void ReadUserBadge(int32_t d, int32_t item, UserBadge* b) {
  b->badgeId = tvDoc_GetChildInt(d, item, "Id");
  b->badgeType = tvDoc_GetChildInt(d, item, "BadgeType");
  // Without a Data child its four fields are set to 0, so a reused record carries nothing over
  // from an earlier badge.
  const int32_t data = tvDoc_FindChild(d, item, "Data");
  b->rank = data >= 0 ? tvDoc_GetChildInt(d, data, "Rank") : 0;
  b->total = data >= 0 ? tvDoc_GetChildInt(d, data, "Total") : 0;
  b->tournamentId = data >= 0 ? tvDoc_GetChildInt(d, data, "TournamentId") : 0;
  b->stageId = data >= 0 ? tvDoc_GetChildInt(d, data, "StageId") : 0;
}

std::span<const UserBadge> UserBadgeList() {
  if (!tvUser.badges || tvUser.badgeCount <= 0) return {};
  // The inner max turns a negative capacity into 0; cast to size_t it would become an enormous
  // span.
  const int32_t count = std::min(tvUser.badgeCount, std::max(tvUser.badgeCapacity, 0));
  return {tvUser.badges, static_cast<size_t>(count)};
}

std::span<const UserBadge> ViewedBadgeList() {
  // The block must reach the count's word 15, so 16 words are asked for; a shorter one gives an
  // empty list.
  const int32_t* p = tvHandler_StateAtLeast(kViewedProfileState, kViewedBadgeCountWord + 1);
  return p ? BadgeListOf(static_cast<uint32_t>(p[kViewedBadgesWord]), p[kViewedBadgeCountWord])
           : std::span<const UserBadge>{};
}

int32_t BuildUserBadgeRow(int32_t parent) {
  HandlerScope scope(kBuildUserBadgeRowId);
  return BadgeRowFromEntries(parent, UserBadgeList());
}

int32_t BuildViewedProfileBadgeRow(int32_t parent) {
  HandlerScope scope(kBuildViewedProfileBadgeRowId);
  return BadgeRowFromEntries(parent, ViewedBadgeList());
}

int32_t BuildBadgeRowFromList(int32_t parent) {
  HandlerScope scope(kBuildBadgeRowFromListId);
  // Reads the block of the handler in scope, so the scope above must be entered first. The caller
  // fills the count and handle words before calling.
  const int32_t* w = tvHandler_State();
  if (!w) return -1;
  return BadgeRowFromEntries(parent,
                             BadgeListOf(static_cast<uint32_t>(w[kBadgeListHandleWord]), w[kBadgeListCountWord]));
}

// Searches in id order, so the lowest medal id wins if several rows share a badge. The result is
// an index into ClanMedalRows.
int32_t FindClanMedalByBadge(int32_t badge) {
  HandlerScope scope(kFindClanMedalByBadgeId);
  const std::span<const ClanMedalRow> medals = ClanMedalRows();
  // Rows the file does not name are zero: division 0 is no division.
  for (size_t id = 0; id < medals.size(); ++id)
    if (medals[id].clanDivision > 0 && medals[id].badge == badge) return static_cast<int32_t>(id);
  return -1;
}

int32_t BuildClanMedalRow(int32_t parent) {
  HandlerScope scope(kBuildClanMedalRowId);
  const ClanBadgeRow* list = UserClanBadges();
  if (!list || tvUserClan.badgeCount <= 0) return -1;
  // The count is limited to what the tracked block holds: 5 badges in a block with room for 3 give
  // 3.
  const auto count = static_cast<size_t>(
      std::min<uint32_t>(static_cast<uint32_t>(tvUserClan.badgeCount),
                         tvMem_BlockSize(tvMem_TrackedBlock(tvUserClan.badges)) / sizeof(ClanBadgeRow)));
  // entry is the position in the user's list, so sorting the keys does not move the list.
  struct Key {
    int32_t entry, priority, division, rank;
  };
  std::vector<Key> keys;
  const std::span<const ClanMedalRow> medals = ClanMedalRows();
  const std::span<const ClanDivisionRow> divisions = ClanDivisionRows();
  for (size_t i = 0; i < count; ++i) {
    if (!BadgeSetOf(list[i].badgeId)) continue;
    // INT_MIN places a badge without a medal row after those with a priority; a medal whose
    // division is outside the table keeps it as its division order.
    Key k{static_cast<int32_t>(i), INT_MIN, INT_MIN, list[i].rank};
    if (const int32_t m = FindClanMedalByBadge(list[i].badgeId); m >= 0) {
      k.priority = medals[static_cast<size_t>(m)].priorityOrder;
      const int32_t d = medals[static_cast<size_t>(m)].clanDivision;
      if (d >= 0 && static_cast<size_t>(d) < divisions.size()) k.division = divisions[static_cast<size_t>(d)].divisionOrder;
    }
    keys.push_back(k);
  }
  if (keys.empty()) return -1;
  // Higher priority first, then higher division order, then lower rank. Of two medals with
  // priority 3, division order 4 comes before 2. The stable sort keeps list order for full ties.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.division != b.division) return a.division > b.division;
    return a.rank < b.rank;
  });
  const int32_t row = tvObj_New(kObjNode, parent);
  if (row < 1) return -1;
  const int32_t clip = tvObj_New(kObjClip, row);
  // The row is returned even without its clip, so the caller still gets the object it has to
  // delete.
  if (clip < 1) return row;
  tvObj_SetClipMode(clip, 0.0f);
  tvObj_SetClipW(clip, 200.0f);
  tvObj_SetClipH(clip, 300.0f);
  for (int32_t j = std::min(kBadgeRowIcons, static_cast<int32_t>(keys.size())) - 1; j >= 0; --j) {
    const int32_t icon = tvObj_CloneUnder(kBadgeIconTemplate, clip, 1);
    if (icon < 1) continue;
    tvObj_Show(icon, 1.0f);
    ShowBadgeIcon(icon, list[keys[static_cast<size_t>(j)].entry].badgeId, 0, 1.25f, 65.0f, 0);
    // Three icons stand at -115, -85 and -55 from first to last, inside the clip object rather
    // than directly under the row.
    tvObj_SetPosY(icon, kBadgeRowPitch * static_cast<float>(j) - 115.0f);
  }
  return row;
}

// Sets models first, then materials, then node visibility, since node names are looked up in the
// model the object has at that moment. An unknown badge leaves both objects unchanged.
void ShowBadgeModel(int32_t ribbonObject, int32_t iconObject, int32_t badge, int32_t kind) {
  HandlerScope scope(kShowBadgeModelId);
  const BadgeRow* b = BadgeRowOf(badge);
  const BadgeSetRow* set = BadgeSetOf(badge);
  if (!b || !set) return;
  if (kind == 0 || kind == 1) {
    BadgeSetModel(ribbonObject, kBadgeModels[kind].ribbon);
    BadgeSetModel(iconObject, kBadgeModels[kind].icon);
  }
  BadgeNodeVisible(ribbonObject, "dummys", false);
  BadgeNodeVisible(iconObject, "dummys", false);

  if (BadgeNameUsed(set->ribbonMaterialObj)) {
    BadgeApplyMaterial(ribbonObject, set->ribbonMaterialObj, kBadgeRibbonMaterial, "ribbon");
    // The clan ribbon has a second, wide form that takes the same material. The node is checked
    // first, so the copy is not repeated for a model without it.
    if (kind == 1 && tvModel_FindNode(ribbonObject, "ribbonWide") >= 0)
      BadgeApplyMaterial(ribbonObject, set->ribbonMaterialObj, kBadgeRibbonMaterial, "ribbonWide");
  }
  // With a trim the plain ribbon and its trim show; without one the clan model swaps to the wide
  // ribbon. Each branch sets both states because the objects may still carry the previous badge's
  // visibility.
  if (BadgeNameUsed(set->ribbonTrimMaterialObj)) {
    BadgeApplyMaterial(ribbonObject, set->ribbonTrimMaterialObj, kBadgeRibbonTrimMaterial, "ribbonTrim");
    BadgeNodeVisible(ribbonObject, "ribbonTrim", true);
    BadgeNodeVisible(ribbonObject, "ribbon", true);
    if (kind == 1) BadgeNodeVisible(ribbonObject, "ribbonWide", false);
  } else {
    BadgeNodeVisible(ribbonObject, "ribbonTrim", false);
    if (kind == 1) {
      BadgeNodeVisible(ribbonObject, "ribbon", false);
      BadgeNodeVisible(ribbonObject, "ribbonWide", true);
    } else if (kind == 0) {
      BadgeNodeVisible(ribbonObject, "ribbon", true);
    }
  }
  if (kind == 0) {
    // The tip is switched off as well as on, so a badge without one clears the tip of the badge
    // before it.
    const bool tip = BadgeNameUsed(set->ribbonTipMaterialObj);
    if (tip) BadgeApplyMaterial(ribbonObject, set->ribbonTipMaterialObj, kBadgeRibbonTipMaterial, "ribbonTip");
    BadgeNodeVisible(ribbonObject, "ribbonTip", tip);
  }
  const bool trim = BadgeNameUsed(set->logoTrimMaterialObj);
  if (trim) BadgeApplyMaterial(iconObject, set->logoTrimMaterialObj, kBadgeIconTrimMaterial, "iconTrim");
  BadgeNodeVisible(iconObject, "iconTrim", trim);
  if (kind == 0) BadgeNodeVisible(iconObject, "iconTrimQualifier", false);

  if (!BadgeNameUsed(b->logoPath)) tvLog_Printf("badge logo texture not Set");
  const int32_t icon = tvModel_FindNode(iconObject, "icon");
  // Profile models take the logo as a texture on layer 0 of a copy of the icon's own material,
  // whereas clan models borrow a whole material from a named node.
  if (kind == 0 && BadgeNameUsed(b->logoPath)) {
    if (icon >= 0) tvModelNode_CopyMaterial(iconObject, icon, 0, kBadgeIconMaterial);
    const int32_t texture = tvTex_FindByName(BadgeText(b->logoPath));
    // The node's material is not replaced when the texture is missing, so the icon keeps the one
    // it had.
    if (texture < 0) {
      tvLog_Printf("badge logo texture not found");
    } else {
      tvObj_SetLayerTexId(kBadgeIconMaterial, 0, texture);
      if (icon >= 0) tvObj_SetNodeMaterial(iconObject, icon, 0, kBadgeIconMaterial);
    }
  } else if (kind == 1) {
    BadgeApplyMaterial(iconObject, b->logoMaterialObj, kBadgeIconMaterial, "icon");
  }
  if (const int32_t first = tvObj_GetFirstChild(iconObject); first > 0 && tvGui_Object(first)) tvObj_Show(first, 0.0f);
}

const HandlerDecl* Badges_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kBadgeDecls));
  return kBadgeDecls;
}
