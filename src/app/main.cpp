// Hermite spline editor: place control points with the left button, hover to
// highlight, drag to move; the right-button menu draws the curve or clears.
#include "app/toolkit.h"
#include "app/window.h"

int main() {
    // The command line is ignored: the toolkit gets a fixed program name
    // only, so no argument can change what it does.
    int toolkitArgc = 1;
    char programName[] = "hermite-editor";
    char* toolkitArgv[] = {programName, nullptr};
    glutInit(&toolkitArgc, toolkitArgv);

    createEditorWindow();
    glutMainLoop();
    return 0;
}
