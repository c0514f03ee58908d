// Built only into the tests' variant of the page: draws a serpentine line
// strip of whole-pixel steps through the GL layer, `rows` rows from the
// area's top, either as one strip or cut into strips of at most `strip`
// vertices that each start where the last one ended (the two must give the
// same pixels), and shows it as a frame does. A frame that draws fewer rows
// than the one before shows the rows it no longer draws cleared.
#include <emscripten.h>

#include "gl_web.h"

extern "C" EMSCRIPTEN_KEEPALIVE int webTestDrawStrip(int rows, int strip) {
    constexpr int LEFT = 10;
    constexpr int RIGHT = 630;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.88f, 0.13f, 0.38f);
    glBegin(GL_LINE_STRIP);
    int drawn = 0;
    int inStrip = 0;
    for (int row = 0; row < rows; ++row) {
        const int y = 20 + 3 * row;
        for (int k = 0; k <= RIGHT - LEFT; ++k) {
            const int x = row % 2 == 0 ? LEFT + k : RIGHT - k;
            glVertex2i(x, y);
            ++drawn;
            if (strip > 0 && ++inStrip == strip) {
                glEnd();
                glBegin(GL_LINE_STRIP);
                glVertex2i(x, y);
                inStrip = 1;
            }
        }
    }
    glEnd();
    glFlush();
    webShowFrame();
    return drawn;
}
