#include "screens/home/home.h"

void EventsHub_Decls(std::vector<HandlerDecl>&) {}
