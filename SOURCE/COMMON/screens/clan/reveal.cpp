// The clan welcome reveal (2110), its exit (2111) and its steps (2113-2127).
#include "screens/clan/clanscreens.h"

void ClanReveal_Decls(std::vector<HandlerDecl>& out) { (void)out; }
