// The reveal widgets' least form: they hold their slots and do nothing yet.
#include "game/match/resultwidgets.h"

void RunResultWidget(int32_t, float, float, float, int32_t) {}
void ArmResultWidgets() {}
void ResultWidgets_Decls(std::vector<HandlerDecl>&) {}
