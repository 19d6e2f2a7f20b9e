#include "screens/account/accountflow.h"

void AccountNotices_Decls(std::vector<HandlerDecl>&) {}
