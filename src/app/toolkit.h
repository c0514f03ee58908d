// GLUT, OpenGL and GLU, from wherever the platform keeps them: the one
// place that knows. Apple ships GLUT as a framework and marks its OpenGL
// deprecated; freeglut on Linux and Windows installs GL/glut.h, which
// brings in gl.h and glu.h (and windows.h first where they need it); in a
// browser GLUT is the project's own layer in web/.
#pragma once

#if defined(__EMSCRIPTEN__)
#include "glut_web.h"
#elif defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
