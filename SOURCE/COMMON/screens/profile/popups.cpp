#include "screens/profile/profile.h"

void ProfilePopups_Decls(std::vector<HandlerDecl>&) {}
