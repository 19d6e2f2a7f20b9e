#include "screens/clan/clanscreens.h"

void ClanPicker_Decls(std::vector<HandlerDecl>&) {}
