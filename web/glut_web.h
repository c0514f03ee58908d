// The GLUT calls this editor makes, for the browser: a toolkit layer of our
// own over the DOM and WebGL (with Emscripten's emulation of immediate-mode
// OpenGL). glut_web.cpp keeps the callbacks and the window's scale;
// glut_web.js does the DOM: the canvas, pointer and touch input, the pop-up
// menu, the title, the resize grip and the frame requests. Only what the
// editor calls is here, with GLUT's published names and values.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#define GLUT_RGB 0
#define GLUT_DOUBLE 2

#define GLUT_LEFT_BUTTON 0
#define GLUT_MIDDLE_BUTTON 1
#define GLUT_RIGHT_BUTTON 2
#define GLUT_DOWN 0
#define GLUT_UP 1

void glutInit(int* argc, char** argv);
void glutInitDisplayMode(unsigned int mode);
void glutInitWindowSize(int width, int height);
void glutInitWindowPosition(int x, int y);
int glutCreateWindow(const char* title);
void glutSetWindowTitle(const char* title);

void glutDisplayFunc(void (*callback)());
void glutReshapeFunc(void (*callback)(int width, int height));
void glutMouseFunc(void (*callback)(int button, int state, int x, int y));
void glutMotionFunc(void (*callback)(int x, int y));
void glutPassiveMotionFunc(void (*callback)(int x, int y));

int glutCreateMenu(void (*callback)(int value));
void glutAddMenuEntry(const char* label, int value);
void glutAttachMenu(int button);

void glutPostRedisplay();
void glutSwapBuffers();
void glutMainLoop();

// Drawing units are CSS pixels, as pointer positions are; the canvas holds
// devicePixelRatio device pixels per unit so that it stays crisp. The
// viewport and the point size are the two sizes the editor gives in pixels:
// they are scaled here, and nothing else changes.
void webglutViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void webglutPointSize(GLfloat size);
#define glViewport webglutViewport
#define glPointSize webglutPointSize
