// The GLUT calls this editor makes, for the browser: a toolkit layer of our
// own over the DOM, beside the GL layer of gl_web.h. glut_web.cpp keeps the callbacks and the window's scale;
// glut_web.js and the libraries beside it do the DOM: the canvas, pointer and
// touch input, the pop-up menu, the title, the resize grip and the frame
// requests. Only what the editor calls is here, with GLUT's published names
// and values.
#pragma once

#include "gl_web.h"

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
