// Realtime kit, common layer: the serialiser facade lives in its header.
#include "Serializer.h"
