#include "screens/tours/tours.h"

void MatchRoom_Decls(std::vector<HandlerDecl>&) {}
