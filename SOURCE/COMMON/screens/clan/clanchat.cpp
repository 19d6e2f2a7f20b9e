/*
 * Three clan chat hooks with empty bodies, so calling them changes nothing.
 */
#include "screens/clan/clanchat.h"

void ServiceClanChat() {}
void UpdateClanChat() {}
void CloseClanChatIfNotAllowed() {}
