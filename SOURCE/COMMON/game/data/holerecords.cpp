// Least form until the hole records land: nothing is kept.
#include "game/data/holerecords.h"

void ResetHoleRecords() {}
void OfferBestShot() {}
