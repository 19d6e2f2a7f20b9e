#include "screens/profile/profile.h"

void SettingsMenu_Decls(std::vector<HandlerDecl>&) {}
