#include "screens/tours/tours.h"

void Practice_Decls(std::vector<HandlerDecl>&) {}
