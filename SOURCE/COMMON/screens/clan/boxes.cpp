#include "screens/clan/clanscreens.h"

void ClanBoxes_Decls(std::vector<HandlerDecl>&) {}
