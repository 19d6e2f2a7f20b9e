/*
 * Owns the configuration tables and answers small lookups on them: a setting by its id, and the
 * course that holds a hole. Settings read as 0 until LoadSettingsTable has filled their table.
 */
#include "game/data/gamedata.h"

#include "engine/doc.h"
#include "engine/maths.h"

#include <algorithm>

namespace {
using C = TableColumn;
constexpr C kSettingsCols[] = {{"id", TableColType::Int, 0}, {"Value", TableColType::Float, 1}};
constexpr TableDesc kSettingsDesc{"Settings", 2, 0, TableCount::Settings, kSettingsCols};
}  // namespace

GameDataTables tvGameData;

void tvGameData_Reset() { tvGameData = GameDataTables{}; }

float tvSetting(int32_t id) {
  const SettingsRow* r = tvGameData.settings.Get(id);
  // A row at or past count is treated as absent, even if Get returns one.
  return r && id < tvGameData.settings.count ? r->value : 0.0f;
}

int32_t tvSettingInt(int32_t id) { return tvMath_Truncate(tvSetting(id)); }

const CourseRow* tvGameData_HoleCourse(int32_t hole, int32_t* number) {
  const auto& courses = tvGameData.courses;
  const int32_t count = std::min(courses.count, static_cast<int32_t>(courses.rows.size()));
  for (int32_t c = 0; c < count; ++c) {
    const CourseRow& row = courses.rows[static_cast<size_t>(c)];
    // Hole 0 is turned away so that it cannot match a zero entry in a course's list.
    for (int32_t i = 0; i < 9; ++i)
      if (hole > 0 && row.holes[i] == hole) {
        *number = i + 1;
        return &row;
      }
  }
  return nullptr;
}

void LoadSettingsTable() { tvTable_Load(0, kSettingsDesc, tvGameData.settings); }
