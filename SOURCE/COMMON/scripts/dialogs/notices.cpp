#include "scripts/dialogs/dialogs.h"

std::span<const TplTable> DialogNoticeTables() { return {}; }
