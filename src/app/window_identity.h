// Tells the desktop whose window this is, where the toolkit leaves that
// out: on X11 freeglut sets no class, process id or icon, so a dock cannot
// tie the window to its launcher. Elsewhere the platform's own build data
// (the Windows resources, the web page) does it and this does nothing.
#pragma once

// Called once, right after the window is created, while its GL context is
// current.
void announceWindowIdentity();
