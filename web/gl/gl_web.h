// The OpenGL and GLU calls this editor makes, for the browser: a GL layer of
// our own (gl_web.cpp, gl_web.js) that draws with the page's own rasterizer
// (raster.h) into a buffer in the module's memory, shown on a 2D canvas.
// Only what the editor calls is here, with OpenGL's published names, types
// and values, so the editor's sources compile unchanged.
#pragma once

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;

#define GL_COLOR_BUFFER_BIT 0x00004000
#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_LINE_STRIP 0x0003
#define GL_QUADS 0x0007
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClear(GLbitfield mask);
void glFlush();
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void glMatrixMode(GLenum mode);
void glLoadIdentity();
void glPointSize(GLfloat size);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glBegin(GLenum mode);
void glEnd();
void glVertex2i(GLint x, GLint y);
void glVertex2d(GLdouble x, GLdouble y);
void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);

// For the toolkit layer: the drawing buffer's size in device pixels, the
// device pixels per drawing unit (viewports and point sizes, the sizes given
// in pixels, are scaled by it), and the window's height in drawing units.
// False when the module's memory cannot hold a buffer of that size: nothing
// is drawn then until a size that fits.
bool webSetDrawingBuffer(int width, int height, double ratio, int unitsHigh);
// Shows what was drawn since the last call on the canvas.
void webShowFrame();
