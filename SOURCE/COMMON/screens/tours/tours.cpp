/*
 * Gathers the handler declarations of the five tours screens, in order.
 */
#include "screens/tours/tours.h"

void TourScreens_Decls(std::vector<HandlerDecl>& out) {
  ToursScreen_Decls(out);
  MatchRoom_Decls(out);
  Practice_Decls(out);
  TourBuyBack_Decls(out);
  TourUnlocked_Decls(out);
}
