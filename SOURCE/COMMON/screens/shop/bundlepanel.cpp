#include "screens/shop/store.h"

// Least form until the pager is built: no bundle is shown.
float UpdateStoreBundlePanel(float top) { return top - 60.0f; }
