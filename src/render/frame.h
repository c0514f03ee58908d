// One complete frame drawn from the editor state: point squares, the grey
// square of the selected point, the control polygon, then the curve or a
// pending clear. Nothing is cached between frames.
#pragma once

void display();
