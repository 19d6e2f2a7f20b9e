#include "screens/account/accountflow.h"

void AccountSwitch_Decls(std::vector<HandlerDecl>&) {}
