#include "screens/profile/profile.h"

void QrPrize_Decls(std::vector<HandlerDecl>&) {}
