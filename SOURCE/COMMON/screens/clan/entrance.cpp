// The clan overlay (2092) with its entrance stages (2093-2109) and their steps (2129-2131).
#include "screens/clan/clanscreens.h"

void ClanEntrance_Decls(std::vector<HandlerDecl>& out) { (void)out; }
