#include "screens/account/accountflow.h"

void RecoveryCode_Decls(std::vector<HandlerDecl>&) {}
