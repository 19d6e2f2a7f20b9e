#include "screens/account/accountflow.h"

void RecoveryMedium_Decls(std::vector<HandlerDecl>&) {}
