#pragma once

// Backend service client: server environments and the web request workers.
void BuildEnvironmentIndex();
// Selects a compiled-in server environment; an unknown name changes nothing.
bool SelectEnvironment(const char* name);
const char* SelectedEnvironmentName();
void StartWebThreads();
