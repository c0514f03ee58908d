// Random sequences of every toolkit event, run through the real callbacks in
// a real GL window and checked after each step against a small model of the
// editor's rules. RapidCheck shrinks a failing sequence to a minimal one.
//
// Default runs are short; RC_PARAMS raises them, for example
//   RC_PARAMS="max_success=2000 max_size=200" ./model_tests
// runs about 200,000 commands and prints the count.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/window.h"
#include "editor/editor.h"
#include "editor/input.h"
#include "editor/menu.h"
#include "gl_window.h"
#include "render/frame.h"

namespace {

constexpr const char* FIRST_TITLE = "Hermite(24681357,Tovan)";

struct Position {
    int x;
    int y;
};

// The rules, written independently of the product's code.
struct Model {
    // In order of placing; the index is the one the editor's own table uses.
    std::vector<Position> points;
    // -1 for none. It can outlive the points: after a clear it may still hold 2 while the table is
    // empty, and until a hover resets it no left press adds a point.
    int selected = -1;
    int mode = MODE_NONE;
    int width = INITIAL_WINDOW_WIDTH;
    int height = INITIAL_WINDOW_HEIGHT;
    std::string title = FIRST_TITLE;
    // Set by motion and menu choices, which draw nothing themselves; only the toolkit loop takes
    // it back. A pending clear therefore always has a redisplay waiting.
    bool redisplayPending = false;

    // Only a frame carries out a pending clear; the selection survives it.
    void frame() {
        if (mode == MODE_CLEAR) {
            points.clear();
            mode = MODE_NONE;
        }
    }

    // The lowest index wins where the boxes of several points overlap. The box takes both side
    // edges but only one of the other two: a point at (100, 100) is hit for x from 90 to 110 and y
    // from 91 to 110.
    int hit(int x, int y) const {
        for (size_t i = 0; i < points.size(); ++i) {
            // Widened so that adding or taking 10 cannot overflow, whatever int the position
            // holds.
            const int64_t px = points[i].x;
            const int64_t py = points[i].y;
            if (px - 10 <= x && x <= px + 10 && py - 10 < y && y <= py + 10) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Empty, because the system under test is the global editor and its one window; the commands reach
// them through the callbacks.
struct Sut {};

long commandsRun = 0;
void checkAgainst(const Model& m);

// A command calls one real callback; afterwards the real state must be the
// model's state after the same command.
struct Command : rc::state::Command<Model, Sut> {
    virtual void call() const = 0;
    // RapidCheck passes the model as it was before the command and applies the command to its own
    // copy separately. It also applies commands while generating a sequence, before any callback
    // runs, so apply must depend on the model and the command's stored values alone and never
    // touch the editor.
    void run(const Model& m, Sut&) const override {
        Model next = m;
        apply(next);
        call();
        checkAgainst(next);
    }
};

// Positions near stored points (so hovers and drags happen), across the
// window, just outside it, and at the extremes of X's 16-bit coordinates.
rc::Gen<Position> positionFor(const Model& m) {
    // The upper bounds are exclusive. Reshape never makes a side smaller than 1, so these ranges
    // are never empty.
    const auto inWindow =
        rc::gen::construct<Position>(rc::gen::inRange(0, m.width), rc::gen::inRange(0, m.height));
    // Always above or below the window, with x anywhere from 30 pixels left of it to 29 past its
    // right edge. A height of 480 gives y as -30, -1, 480 or 509.
    const auto justOutside = rc::gen::construct<Position>(rc::gen::inRange(-30, m.width + 30),
                                                          rc::gen::element(-30, -1, m.height, m.height + 29));
    const auto extreme = rc::gen::construct<Position>(rc::gen::element(-32768, 32767, -1, 0),
                                                      rc::gen::element(-32768, 32767, -1, 0));
    if (m.points.empty()) {
        return rc::gen::weightedOneOf<Position>({{3, inWindow}, {1, justOutside}, {1, extreme}});
    }
    // Offsets run from -12 to 12 while a hit reaches 10, so both hits and near misses on every
    // side come up.
    const auto nearPoint = rc::gen::map(
        rc::gen::tuple(rc::gen::elementOf(m.points), rc::gen::inRange(-12, 13), rc::gen::inRange(-12, 13)),
        [](const std::tuple<Position, int, int>& t) {
            return Position{std::get<0>(t).x + std::get<1>(t), std::get<0>(t).y + std::get<2>(t)};
        });
    return rc::gen::weightedOneOf<Position>({{6, nearPoint}, {3, inWindow}, {1, justOutside}, {1, extreme}});
}

void checkAgainst(const Model& m) {
    // Counts checks, not generated commands: a burst of 20 presses adds 20, and sequences replayed
    // while shrinking count too.
    ++commandsRun;
    RC_ASSERT(editor.pointCount >= 0 && editor.pointCount <= MAX_POINTS);
    RC_ASSERT(editor.pointCount == static_cast<int>(m.points.size()));
    for (int i = 0; i < MAX_POINTS; ++i) {
        if (i < editor.pointCount) {
            RC_ASSERT(editor.points[i].x == m.points[i].x && editor.points[i].y == m.points[i].y);
        } else {
            // Slots past the count must be zero, so emptying the table has to wipe its entries and
            // not just reset the count.
            RC_ASSERT(editor.points[i].x == 0.0 && editor.points[i].y == 0.0);
        }
    }
    RC_ASSERT(editor.selectedPoint == m.selected);
    RC_ASSERT(editor.selectedPoint >= -1 && editor.selectedPoint < MAX_POINTS);
    RC_ASSERT(editor.drawMode == MODE_NONE || editor.drawMode == MODE_HERMITE ||
              editor.drawMode == MODE_CLEAR);
    RC_ASSERT(editor.drawMode == m.mode);
    RC_ASSERT(editor.windowWidth == m.width && editor.windowHeight == m.height);
    // Read back from the X server, so this also proves that the title really reached the window.
    RC_ASSERT(windowTitle() == m.title);
}

void applyMouse(Model& m, int button, int state, Position at) {
    // The point is added before the frame below, so a left press while a clear is pending places
    // its point and loses it again with the others. A full table ignores the press, but the title
    // and the frame still follow.
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN && m.selected == -1 &&
        m.points.size() < MAX_POINTS) {
        m.points.push_back(at);
    }
    m.title = std::to_string(at.x) + " " + std::to_string(at.y);
    m.frame();
}

struct Mouse : Command {
    // 0 to 6, past GLUT's left, middle and right: any button or release writes the title and draws
    // a frame, but only a left press places a point.
    int button;
    int state;
    Position at;
    explicit Mouse(const Model& m)
        : button(*rc::gen::inRange(0, 7)),
          state(*rc::gen::element(GLUT_DOWN, GLUT_UP)),
          at(*positionFor(m)) {}
    void apply(Model& m) const override { applyMouse(m, button, state, at); }
    void call() const override { mouse(button, state, at.x, at.y); }
    void show(std::ostream& os) const override {
        os << "mouse(" << button << ", " << state << ", " << at.x << ", " << at.y << ")";
    }
};

// A burst of left presses, so that the table often fills up to its limit.
struct LeftPresses : Command {
    std::vector<Position> spots;
    // 1 to 59 positions, all chosen from the model before the burst, so none is aimed at a point
    // that the burst itself places.
    explicit LeftPresses(const Model& m)
        : spots(*rc::gen::container<std::vector<Position>>(*rc::gen::inRange(1, 60), positionFor(m))) {}
    void apply(Model& m) const override {
        for (const Position& at : spots) {
            applyMouse(m, GLUT_LEFT_BUTTON, GLUT_DOWN, at);
        }
    }
    // Never reached, since run is overridden below; it is here because call is pure in the base.
    void call() const override {}
    // Checked after every press, not only after the burst.
    void run(const Model& m, Sut&) const override {
        Model next = m;
        for (const Position& at : spots) {
            applyMouse(next, GLUT_LEFT_BUTTON, GLUT_DOWN, at);
            mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, at.x, at.y);
            checkAgainst(next);
        }
    }
    void show(std::ostream& os) const override {
        os << "left presses at";
        for (const Position& at : spots) {
            os << " (" << at.x << ", " << at.y << ")";
        }
    }
};

struct PassiveMotion : Command {
    Position at;
    explicit PassiveMotion(const Model& m) : at(*positionFor(m)) {}
    void apply(Model& m) const override {
        // The hit is looked up before the frame. With a clear pending, a hover over point 2
        // selects 2 and the frame then empties the table, leaving 2 selected. Moving off a point
        // draws nothing, so there the clear stays pending.
        m.selected = m.hit(at.x, at.y);
        if (m.selected != -1) {
            m.frame();
        }
    }
    void call() const override { passiveMotion(at.x, at.y); }
    void show(std::ostream& os) const override { os << "passiveMotion(" << at.x << ", " << at.y << ")"; }
};

struct Motion : Command {
    Position at;
    explicit Motion(const Model& m) : at(*positionFor(m)) {}
    void apply(Model& m) const override {
        // The selection may lie past the end of a cleared table; then nothing moves, but a
        // redisplay is still asked for.
        if (m.selected >= 0 && m.selected < static_cast<int>(m.points.size())) {
            m.points[m.selected] = at;
        }
        m.redisplayPending = true;
    }
    void call() const override { motion(at.x, at.y); }
    void show(std::ostream& os) const override { os << "motion(" << at.x << ", " << at.y << ")"; }
};

struct MenuSelect : Command {
    // One time in five the value comes from the second list; a value there that is neither mode
    // must change nothing, not even ask for a redisplay.
    int value = *rc::gen::weightedOneOf<int>({{4, rc::gen::element(MODE_HERMITE, MODE_CLEAR)},
                                              {1, rc::gen::element(-1, 0, 1, 4, INT_MIN, INT_MAX)}});
    void apply(Model& m) const override {
        if (value == MODE_HERMITE || value == MODE_CLEAR) {
            m.mode = value;
            m.redisplayPending = true;
        }
    }
    void call() const override { menuSelect(value); }
    void show(std::ostream& os) const override { os << "menuSelect(" << value << ")"; }
};

// Calls only the callback; the real window keeps its size. Sides run from 1 to 8192, with 1 itself
// made common.
struct Reshape : Command {
    int width = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {4, rc::gen::inRange(1, 8193)}});
    int height = *rc::gen::weightedOneOf<int>({{1, rc::gen::just(1)}, {4, rc::gen::inRange(1, 8193)}});
    void apply(Model& m) const override {
        m.width = width;
        m.height = height;
    }
    void call() const override { reshape(width, height); }
    void show(std::ostream& os) const override { os << "reshape(" << width << ", " << height << ")"; }
};

struct Display : Command {
    // Leaves redisplayPending set: a direct call does not take back a posted redisplay, so the
    // loop may draw once more.
    void apply(Model& m) const override { m.frame(); }
    void call() const override { display(); }
    void show(std::ostream& os) const override { os << "display()"; }
};

// Lets the toolkit's loop run: a posted redisplay becomes a frame.
struct ToolkitLoop : Command {
    void apply(Model& m) const override {
        // However many redisplays were asked for, one frame answers them.
        if (m.redisplayPending) {
            m.frame();
            m.redisplayPending = false;
        }
    }
    void call() const override { pumpToolkitEvents(); }
    void show(std::ostream& os) const override { os << "toolkit loop"; }
};

RC_GTEST_PROP(EventSequences, KeepTheStateConsistentAndAgreeWithTheRules, ()) {
    openEditorWindow();
    pumpToolkitEvents();  // nothing left over from the case before
    // The window is shared by all cases, so the state, projection and title must be put back to
    // what a new Model holds.
    editor = EditorState{};
    reshape(INITIAL_WINDOW_WIDTH, INITIAL_WINDOW_HEIGHT);
    glutSetWindowTitle(FIRST_TITLE);
    Model model;
    Sut sut;
    // A type named twice is drawn twice as often: Mouse 2 times in 11, Reshape once. Commands with
    // a constructor taking the model get the current one, so their positions follow the points and
    // size of that moment.
    rc::state::check(
        model, sut,
        rc::state::gen::execOneOfWithArgs<Mouse, Mouse, LeftPresses, PassiveMotion, PassiveMotion, Motion,
                                          Motion, MenuSelect, Reshape, Display, ToolkitLoop>());
}

class ReportCommandCount : public ::testing::Environment {
public:
    void TearDown() override { std::printf("model commands run: %ld\n", commandsRun); }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so nothing here may.
const auto* const report = ::testing::AddGlobalTestEnvironment(new ReportCommandCount);

}  // namespace
