#include "Relay/connection.h"

void ServiceConnections() {}
void DisconnectConnectionSlot(int) {}
void ClearSlotEventRecord(int, int) {}
