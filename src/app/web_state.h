// The page's questions about the pick rule, answered by the editor's own
// isInPickBox and hitTest so that the page never keeps a copy of the rule:
// where a hover takes a point, and what covers a point it cannot take.
// Plain functions of a state, which native tests call; web_state.cpp
// exports them to the page over the editor's one state.
#pragma once

#include <optional>

#include "editor/editor.h"

struct PointerPixel {
    int x;
    int y;
};

// The pixel nearest point `index` (squared distance) where a hover picks
// that point: hitTest gives `index` there, so it lies in the point's box and
// in no earlier point's, which hitTest would take first. Of equally near
// pixels, the first row from the top, then the first from the left. None
// where earlier boxes cover the whole box, or for an index that names no
// stored point; only pixels an int pointer can reach count.
std::optional<PointerPixel> hoverPlace(const EditorState& state, int index);

constexpr int NOT_COVERED = -1;
constexpr int NO_SUCH_POINT = -2;

// NOT_COVERED where hoverPlace finds a place; else the first earlier point
// whose box holds point `index`'s own position, or 0 when none does (the
// earlier boxes cover it only together). NO_SUCH_POINT for an index that
// names no stored point.
int coveringPoint(const EditorState& state, int index);
