#include "game/data/purchaseflow.h"

PurchaseFlowRecord tvPurchaseFlow;
