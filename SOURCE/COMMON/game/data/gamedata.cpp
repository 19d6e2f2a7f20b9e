#include "game/data/gamedata.h"

#include "engine/doc.h"

namespace {
using C = TableColumn;
constexpr C kSettingsCols[] = {{"id", TableColType::Int, 0}, {"Value", TableColType::Float, 1}};
constexpr TableDesc kSettingsDesc{"Settings", 2, 0, TableCount::Settings, kSettingsCols};
}  // namespace

GameDataTables tvGameData;

void tvGameData_Reset() { tvGameData = GameDataTables{}; }

float tvSetting(int32_t id) {
  const SettingsRow* r = tvGameData.settings.Get(id);
  return r && id < tvGameData.settings.count ? r->value : 0.0f;
}

void LoadSettingsTable() { tvTable_Load(0, kSettingsDesc, tvGameData.settings); }
