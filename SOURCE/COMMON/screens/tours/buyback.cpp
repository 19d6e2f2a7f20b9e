#include "screens/tours/tours.h"

void TourBuyBack_Decls(std::vector<HandlerDecl>&) {}
