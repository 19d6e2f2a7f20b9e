#include "screens/profile/profile.h"

void Achievements_Decls(std::vector<HandlerDecl>&) {}
