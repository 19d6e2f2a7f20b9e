// The create clan screen (1637).
#include "screens/clan/clanscreens.h"

void ClanCreate_Decls(std::vector<HandlerDecl>& out) { (void)out; }
