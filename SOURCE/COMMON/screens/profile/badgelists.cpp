#include "screens/profile/profile.h"

void BadgeScreens_Decls(std::vector<HandlerDecl>&) {}
