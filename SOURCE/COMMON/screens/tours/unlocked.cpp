#include "screens/tours/tours.h"

void TourUnlocked_Decls(std::vector<HandlerDecl>&) {}
