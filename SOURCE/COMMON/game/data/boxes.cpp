#include "game/data/boxes.h"

BoxTables tvBoxes;

namespace {
constexpr TableColumn kBoxCols[] = {{"id", TableColType::Int, 0}, {"WageringTier", TableColType::Int, 3}};
constexpr TableDesc kBoxDesc{"Box", 20, 0, TableCount::Dense, kBoxCols};
}  // namespace

void LoadBoxTables() { tvTable_Load(0, kBoxDesc, tvBoxes.boxes); }

void tvBox_Reset() { tvBoxes = BoxTables{}; }
