// The home screen's calls: the golden-shot hole, the special-offer chooser, the support FAQ.
#include "net/backend/homecalls.h"

#include "engine/handler.h"

void RequestGoldenShotHole(int32_t, int32_t) {}
int32_t ActivateSpecialOffers() { return 0; }
void OpenSupportFaq(int32_t, const char*, int32_t) {}
