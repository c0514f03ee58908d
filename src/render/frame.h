// One complete frame drawn from the editor state: point squares, the grey
// square of the selected point, the control polygon, then the curve or a
// pending clear. Nothing is cached between frames.
#pragma once

void display();

// Device pixels per drawing unit, so that point squares keep their size in
// units on a scaled desktop; 1 unless the window shell says otherwise.
void setPointScale(double scale);
