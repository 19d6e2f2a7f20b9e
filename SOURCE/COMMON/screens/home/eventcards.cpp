#include "screens/home/home.h"

void EventCards_Decls(std::vector<HandlerDecl>&) {}
