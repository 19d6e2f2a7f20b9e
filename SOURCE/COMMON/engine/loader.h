#pragma once

// Background texture loader.
void tvLoader_Start();
void tvLoader_Poll();
// Stops the loader and waits until no load is in flight.
void tvLoader_Flush();
void tvLoader_ClearRequests();
