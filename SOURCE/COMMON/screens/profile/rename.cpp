#include "screens/profile/profile.h"

void Rename_Decls(std::vector<HandlerDecl>&) {}
