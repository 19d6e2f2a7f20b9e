#include "screens/profile/profile.h"

void QrGifting_Decls(std::vector<HandlerDecl>&) {}
