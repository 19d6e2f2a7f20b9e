// The clan badge composer (2006), its panel (2005) and its five lists (2009-2013).
#include "screens/clan/clanscreens.h"

void ClanBadgeComposer_Decls(std::vector<HandlerDecl>& out) { (void)out; }
