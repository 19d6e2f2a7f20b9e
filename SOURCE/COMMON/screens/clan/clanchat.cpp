#include "screens/clan/clanchat.h"

void ServiceClanChat() {}
