#include "screens/clan/clanscreens.h"

void ClanFilter_Decls(std::vector<HandlerDecl>&) {}
