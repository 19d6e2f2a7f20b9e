#include "screens/account/accountflow.h"

void SecurityDialog_Decls(std::vector<HandlerDecl>&) {}
