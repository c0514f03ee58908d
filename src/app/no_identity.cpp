// Platforms whose window takes its name and icon from the build's own data
// (resources on Windows, the page in a browser): nothing to add at run time.
#include "app/window_identity.h"

void announceWindowIdentity() {}
