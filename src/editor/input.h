// Pointer callbacks: a left press on empty space places a point, hovering
// selects the point under the pointer, dragging moves the selected point.
#pragma once

void mouse(int button, int state, int x, int y);
void passiveMotion(int x, int y);
void motion(int x, int y);
