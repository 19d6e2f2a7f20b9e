#include "game/data/loadtables.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/startprof.h"
#include "game/data/achievements.h"
#include "game/data/badges.h"
#include "game/data/chatitems.h"
#include "game/data/clantables.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/divisions.h"
#include "gui/gametext.h"
#include "game/data/layoutmods.h"
#include "game/data/particledefs.h"
#include "game/data/payments.h"
#include "game/data/textlanguage.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "engine/blk.h"

#include <strings.h>
#include <vector>

namespace {

struct TextRow {
  int32_t unused;
  DynString text;
};
TV_TABLE_ROW(TextRow, 3);

constexpr TableColumn kTextCols[] = {{"Name", TableColType::Str, 1}};
GameTable<TextRow> g_textRows;
std::vector<const char*> g_textPointers;

void LoadTablesTextRowHook(void*, int32_t, int32_t, int32_t id) {
  DynString& s = g_textRows.rows[static_cast<size_t>(id)].text;
  if (strcasecmp(tvStr_Text(&s), "NULL") == 0) return;
  // Unescaping never lengthens a text, so it is done in place.
  if (char* buffer = tvStr_Buffer(&s)) {
    TextWriteResult r = tvStr_JsonUnescape({buffer, static_cast<size_t>(s.length) + 1}, buffer);
    tvStr_AssignN(&s, buffer, static_cast<int32_t>(r.length));
  }
}

// Reads a data file into slot 0; a missing file gives an empty document. Files are held
// to the size of a built-ins' memory block, as they were when read through one.
void LoadTablesOpen(const char* name) {
  int32_t loaded = tvDoc_LoadAny(0, name, kBlkMaxBytes - 4);
  if (loaded < 0) loaded = tvDoc_LoadText(0, "{}");
  if (!loaded) tvLog_Printf("%s: not a readable document, tables kept", name);
}

}  // namespace

namespace {

void LoadTablesReadTexts(int32_t d) {
  if (tvDoc_NodeCount(d) <= 0) return;
  int32_t first = tvDoc_GetFirstChild(d, 0);
  if (first < 0) return;
  // The texts are the first member, whatever its name: its name is the key to look for.
  char key[128];
  if (!tvDoc_GetName(d, first, key)) return;
  TableDesc desc{key, 3, 0, TableCount::Texts, kTextCols};
  if (tvTable_Load(d, desc, g_textRows, LoadTablesTextRowHook) == 0 && g_textRows.count == 0) return;
  g_textPointers.assign(g_textRows.rows.size(), nullptr);
  for (size_t i = 0; i < g_textRows.rows.size(); ++i) g_textPointers[i] = tvStr_Text(&g_textRows.rows[i].text);
  tvLocalizedTexts = {g_textPointers.data(), g_textRows.count};
}

}  // namespace

void LoadLocalizedTexts(int32_t d) {
  LoadTablesReadTexts(d);
  // Also after a file without texts: the layout follows the language, not the rows.
  ApplyTextLanguage();
}

void tvLoadTables_Reset() {
  tvLocalizedTexts = {};
  g_textRows = {};
  g_textPointers.clear();
  tvClanTables_Reset();
  tvBadges_Reset();
  tvParticleDefinitions_Reset();
}

void LoadMainFileTables() {
  LoadBoxTables();
  LoadTourTables();
  LoadHoleTable();
  LoadSurfaceTables();
  LoadEquipmentTables();
  LoadTrophyTable();
  LoadTipTables();
  LoadPaymentTables();
  LoadAchievementTables();
  LoadCourseTable();
  LoadSettingsTable();
  LoadDivisionTables();
  LoadBadgeTables();
  LoadGiftTables();
  LoadParticleDefinitions();
  LoadTelephoneCodes();
  LoadClanTables();
  LoadLayoutMods();
}

void LoadGameDataTables() {
  StartStageScope stage(StartStage::kTables);
  LoadTablesOpen("language.txt");
  LoadLocalizedTexts(0);
  // No close between the files: the next load reuses the slot's node runs and text block.
  LoadTablesOpen("mainFile.txt");
  LoadMainFileTables();
  tvDoc_Close(0);
  LoadChatItems();
}
