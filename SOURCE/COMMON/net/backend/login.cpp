// Identity and login (least forms).
#include "net/backend/startup.h"

#include "engine/handler.h"

void SendLogin(int32_t) {}
void SendFirstTimeLogin(int32_t) {}
const char* Startup_ReferUrl() { return ""; }
const char* Startup_AppUrl() { return ""; }

const HandlerDecl* Startup_LoginDecls(int32_t* count) {
  *count = 0;
  return nullptr;
}
