#include "screens/profile/profile.h"

void LanguageToggles_Decls(std::vector<HandlerDecl>&) {}
