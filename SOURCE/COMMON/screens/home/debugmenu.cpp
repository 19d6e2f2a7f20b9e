#include "screens/home/home.h"

void DebugMenu_Decls(std::vector<HandlerDecl>&) {}
