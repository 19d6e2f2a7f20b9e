// The clan settings editor (2040) and its panel (2039).
#include "screens/clan/clanscreens.h"

void ClanSettings_Decls(std::vector<HandlerDecl>& out) { (void)out; }
