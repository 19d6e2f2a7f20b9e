// The home screen's calls: the special-offer chooser and the support FAQ.
#include "net/backend/homecalls.h"

#include "engine/handler.h"

int32_t ActivateSpecialOffers() { return 0; }
void OpenSupportFaq(int32_t, const char*, int32_t) {}
