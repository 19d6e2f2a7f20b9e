// The clan name and description editors (2046-2052).
#include "screens/clan/clanscreens.h"

void ClanNameEditors_Decls(std::vector<HandlerDecl>& out) { (void)out; }
