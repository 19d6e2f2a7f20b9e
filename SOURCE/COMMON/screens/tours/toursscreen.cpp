#include "screens/tours/tours.h"

void ToursScreen_Decls(std::vector<HandlerDecl>&) {}
