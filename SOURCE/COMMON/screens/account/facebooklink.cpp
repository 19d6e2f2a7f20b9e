#include "screens/account/accountflow.h"

void FacebookLink_Decls(std::vector<HandlerDecl>&) {}
