#pragma once

// The game's two realtime connection slots.
void ServiceConnections();
void DisconnectConnectionSlot(int slot);
void ClearSlotEventRecord(int slot, int eventCode);
