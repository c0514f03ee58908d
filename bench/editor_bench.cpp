// Speed and allocations of the editor's hot paths, each measured in the same
// run as its floor or peer and reported as a ratio:
//   curve   this project's sampler against Boost.Math's cubic_hermite and
//           cardinal_cubic_hermite_aos on the same 14,850 samples;
//   frame   display() against a frame that only clears and swaps, and a
//           reference frame issuing the identical GL calls from vertices
//           computed beforehand;
//   hover   passiveMotion() inside a point's box against display() alone;
// Pointer events come in as the toolkit gives them, in device pixels, and
// frames are drawn at the desktop's scale (GDK_SCALE=2 runs them at 200 %).
//   allocs  operator new calls per frame and per pointer event.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/math/interpolators/cubic_hermite.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/window.h"
#include "editor/editor.h"
#include "editor/input.h"
#include "gl_window.h"
#include "point_set.h"
#include "render/curve.h"
#include "render/frame.h"

namespace {

// Shared input of every benchmark below. The generator yields whole numbers, so the casts to int
// further down lose nothing and the editor holds exactly these coordinates.
const std::array<ControlPoint, MAX_POINTS> POINTS = benchmarkPoints();
const int SAMPLES = curveVertexCount(MAX_POINTS);

// Boost's interpolators on abscissas 0..n-1, one coordinate each, with our
// tangents as their slopes.
std::vector<double> slopes(double ControlPoint::*coordinate) {
    // Each slope is the next value minus the previous one, not halved; at an end the point itself
    // stands in for the missing neighbour. Values 10, 40, 100 alone would give 30, 90, 60. This
    // must stay equal to the tangents traceHermite uses, or the check in main fails.
    std::vector<double> slope(MAX_POINTS);
    for (int k = 0; k < MAX_POINTS; ++k) {
        const ControlPoint& before = POINTS[k == 0 ? 0 : k - 1];
        const ControlPoint& after = POINTS[k == MAX_POINTS - 1 ? k : k + 1];
        slope[k] = after.*coordinate - before.*coordinate;
    }
    return slope;
}

using CubicHermite = boost::math::interpolators::cubic_hermite<std::vector<double>>;
using CardinalAos =
    boost::math::interpolators::cardinal_cubic_hermite_aos<std::vector<std::array<double, 2>>>;

// The abscissas are 0, 1, 2 and so on, so every segment has length 1 and the tangents serve as
// slopes without rescaling. Boost takes its vectors as rvalues, hence the moves.
CubicHermite makeCubicHermite(double ControlPoint::*coordinate) {
    std::vector<double> abscissa(MAX_POINTS);
    std::vector<double> value(MAX_POINTS);
    for (int k = 0; k < MAX_POINTS; ++k) {
        abscissa[k] = k;
        value[k] = POINTS[k].*coordinate;
    }
    return CubicHermite(std::move(abscissa), std::move(value), slopes(coordinate));
}

CardinalAos makeCardinalAos(double ControlPoint::*coordinate) {
    const std::vector<double> slope = slopes(coordinate);
    std::vector<std::array<double, 2>> data(MAX_POINTS);
    for (int k = 0; k < MAX_POINTS; ++k) {
        // Value and slope lie side by side, the layout this interpolator expects. The start 0.0
        // and step 1.0 passed below give the same abscissas as makeCubicHermite.
        data[k] = {POINTS[k].*coordinate, slope[k]};
    }
    return CardinalAos(std::move(data), 0.0, 1.0);
}

// The abscissa of every sample, as Boost takes it.
std::vector<double> sampleAbscissas() {
    std::vector<double> s;
    s.reserve(SAMPLES);
    for (int i = 0; i + 1 < MAX_POINTS; ++i) {
        for (int j = 0; j < SAMPLES_PER_SEGMENT; ++j) {
            // Segment i contributes i, i + 1/n, up to i + (n-1)/n, so no joint is sampled twice.
            // The last abscissa stays below MAX_POINTS - 1, inside the range Boost accepts. The
            // order has to match the one in which traceHermite emits its vertices, since samples
            // are compared index by index.
            s.push_back(i + j / static_cast<double>(SAMPLES_PER_SEGMENT));
        }
    }
    return s;
}

// Writes through a bare pointer with no bounds check, so it relies on curveVertexCount giving the
// exact number of vertices traceHermite emits.
std::vector<ControlPoint> oursSamples() {
    std::vector<ControlPoint> out(SAMPLES);
    ControlPoint* next = out.data();
    traceHermite(POINTS.data(), MAX_POINTS, [&next](double x, double y) { *next++ = {x, y}; });
    return out;
}

// One interpolator per coordinate, both evaluated at the same abscissa to make one curve point.
// Used only for the agreement check, so growing the vector costs no measured time.
template <typename Interpolator>
std::vector<ControlPoint> peerSamples(const Interpolator& x, const Interpolator& y) {
    std::vector<ControlPoint> out;
    for (double s : sampleAbscissas()) {
        out.push_back({x(s), y(s)});
    }
    return out;
}

// Largest gap in either coordinate. Vectors of different length start at infinity, which no later
// maximum can lower, so a missing sample fails the check in main even when the common part agrees.
double largestDifference(const std::vector<ControlPoint>& a, const std::vector<ControlPoint>& b) {
    double worst = a.size() == b.size() ? 0.0 : INFINITY;
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
        worst = std::max({worst, std::abs(a[k].x - b[k].x), std::abs(a[k].y - b[k].y)});
    }
    return worst;
}

// The library multiplies the figure by the iteration count and divides by the time: 1000
// iterations of 14,850 samples in 0.1 s show as 148.5 million samples per second.
void perSample(benchmark::State& state) {
    state.counters["samples_per_second"] =
        benchmark::Counter(SAMPLES, benchmark::Counter::kIsIterationInvariantRate);
}

void curveOurs(benchmark::State& state) {
    std::vector<ControlPoint> out(SAMPLES);
    for (auto _ : state) {
        // Back to the start of the buffer in each iteration; the buffer itself is allocated once,
        // outside the timing.
        ControlPoint* next = out.data();
        traceHermite(POINTS.data(), MAX_POINTS, [&next](double x, double y) { *next++ = {x, y}; });
        // Together these two make the compiler treat the buffer as read, so the writes that are
        // being timed cannot be removed.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perSample(state);
}

// The factory is a template argument, which leaves a plain function of State that can be
// registered by name. Interpolators and abscissas are built before the loop, so the peer is
// charged for evaluation only.
template <typename Interpolator, Interpolator (*make)(double ControlPoint::*)>
void curvePeer(benchmark::State& state) {
    const Interpolator x = make(&ControlPoint::x);
    const Interpolator y = make(&ControlPoint::y);
    const std::vector<double> abscissas = sampleAbscissas();
    std::vector<ControlPoint> out(SAMPLES);
    for (auto _ : state) {
        for (int k = 0; k < SAMPLES; ++k) {
            out[k] = {x(abscissas[k]), y(abscissas[k])};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perSample(state);
}

// Sets up the editor as a user would have it: the first n points, a mode.
// The device pixel where the toolkit reports logical position u.
int device(int u) { return static_cast<int>(std::ceil(u * currentWindowScale())); }

void prepareEditor(int n, int mode, int selected = -1) {
    // Benchmarks share the global editor, so each starts from a fresh state; otherwise points or a
    // selection from the one before would change what is drawn.
    editor = EditorState{};
    for (int i = 0; i < n; ++i) {
        appendPoint(editor, static_cast<int>(POINTS[i].x), static_cast<int>(POINTS[i].y));
    }
    editor.drawMode = mode;
    // Set directly, without a pointer event; -1 means no selection.
    editor.selectedPoint = selected;
}

// Divides the growth of the counter by the iterations: 500 more over 1000 iterations is 0.5. The
// right side of the assignment is evaluated first, so the map entry made for the name is not
// counted. Only operator new is seen, not a C library's own malloc.
void countAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_iteration"] = benchmark::Counter(
        static_cast<double>(allocationsSoFar() - before), benchmark::Counter::kAvgIterations);
}

void frameDisplay(benchmark::State& state, int n, int mode) {
    prepareEditor(n, mode);
    display();  // warm up once, outside the count
    glFinish();
    // Taken after the warm-up frame, so anything allocated once on first drawing stays out of the
    // average.
    const long before = allocationsSoFar();
    for (auto _ : state) {
        display();
        // Waits until GL has carried out the frame; without it the loop would time little more
        // than the queuing of commands.
        glFinish();
    }
    countAllocations(state, before);
}

// The floor for a frame: the same clear, flush, swap and finish with nothing drawn in between.
void frameClearSwap(benchmark::State& state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        glutSwapBuffers();
        glFinish();
    }
}

// The same GL calls as display() makes (no selection), in the same order,
// from vertices worked out beforehand: what a frame costs with no work of ours.
class ReferenceFrame {
public:
    ReferenceFrame(int n, int mode) : mode_(mode) {
        for (int i = 0; i < n; ++i) {
            // Kept as ints because the squares are sent with glVertex2i, while the polygon goes
            // out as doubles.
            corners_.push_back({static_cast<int>(POINTS[i].x), static_cast<int>(POINTS[i].y)});
            polygon_.push_back(POINTS[i]);
        }
        if (mode == MODE_HERMITE) {
            // The curve is traced here, before any timing, so draw() only replays stored vertices.
            traceHermite(POINTS.data(), n, [this](double x, double y) { curve_.push_back({x, y}); });
        }
    }

    void draw() const {
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        // Reads the current scale on each frame, so the squares cover as many device pixels as the
        // window's scale asks for: 15 at a scale of 1.5.
        glPointSize(static_cast<float>(10.0 * currentWindowScale()));
        // One glBegin and glEnd pair per point. Merging them into a single batch would be faster,
        // but then the reference would no longer issue the calls it stands for.
        for (const auto& [x, y] : corners_) {
            glColor3f(0.0f, 0.0f, 0.0f);
            glBegin(GL_POINTS);
            glVertex2i(x, y);
            glEnd();
        }
        glColor3f(0.1f, 0.5f, 0.3f);
        glBegin(GL_LINE_STRIP);
        for (const ControlPoint& v : polygon_) {
            glVertex2d(v.x, v.y);
        }
        glEnd();
        if (mode_ == MODE_HERMITE) {
            glColor3f(0.88f, 0.13f, 0.38f);
            glBegin(GL_LINE_STRIP);
            for (const ControlPoint& v : curve_) {
                glVertex2d(v.x, v.y);
            }
            glEnd();
        }
        glFlush();
        glutSwapBuffers();
    }

private:
    int mode_;
    std::vector<std::pair<int, int>> corners_;
    std::vector<ControlPoint> polygon_;
    std::vector<ControlPoint> curve_;
};

// Needs no prepareEditor: draw() takes its vertices from the object and reads nothing from the
// editor state.
void frameReference(benchmark::State& state, int n, int mode) {
    const ReferenceFrame reference(n, mode);
    for (auto _ : state) {
        reference.draw();
        glFinish();
    }
}

// Times two kinds of frame in alternating batches, so that whatever the
// shared machine and the X server do meanwhile falls on both alike, and
// reports the median of the per-round ratios.
template <typename First, typename Second>
void paired(benchmark::State& state, First first, Second second) {
    constexpr int FRAMES_PER_BATCH = 4;
    using Clock = std::chrono::steady_clock;
    // Seconds for one batch. The finish after every frame keeps the work of one kind from spilling
    // into the batch of the other.
    auto batch = [](auto& drawFrame) {
        const auto start = Clock::now();
        for (int k = 0; k < FRAMES_PER_BATCH; ++k) {
            drawFrame();
            glFinish();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    bool firstGoesFirst = true;
    for (auto _ : state) {
        double a = 0.0;
        double b = 0.0;
        // The order flips each round, first-second then second-first, so an advantage of running
        // earlier or later does not always favour the same side.
        if (firstGoesFirst) {
            a = batch(first);
            b = batch(second);
        } else {
            b = batch(second);
            a = batch(first);
        }
        firstGoesFirst = !firstGoesFirst;
        // Above 1 means the first kind is slower. The time the library itself reports for this
        // benchmark covers both batches, so only the counter set below is meaningful.
        ratios.push_back(a / b);
    }
    // Only the middle element has to be in place, so a full sort is not needed. With an even count
    // this takes the upper of the two middle values: 1.0, 1.1, 1.2, 1.4 gives 1.2.
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

void pairedDisplayAndReference(benchmark::State& state) {
    // No selection, since the reference frame draws none.
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    const ReferenceFrame reference(MAX_POINTS, MODE_HERMITE);
    paired(
        state, [] { display(); }, [&reference] { reference.draw(); });
}

// The pointer inside point 50's box: every move selects it and renders.
constexpr int HOVERED = 50;

void hoverInsideABox(benchmark::State& state) {
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    const int x = static_cast<int>(POINTS[HOVERED].x);
    const int y = static_cast<int>(POINTS[HOVERED].y);
    const int target = hitTest(editor, x + 3, y - 2);  // an earlier point's box may overlap
    // One move before counting, so the loop measures a pointer that already rests in the box
    // rather than its first entry.
    devicePassiveMotion(device(x + 3), device(y - 2));
    glFinish();
    const long before = allocationsSoFar();
    for (auto _ : state) {
        devicePassiveMotion(device(x + 3), device(y - 2));
        glFinish();
    }
    countAllocations(state, before);
    // Shows 1 when the events, after the trip through device pixels and back, ended on the point
    // hitTest named beforehand; 0 means the timing is of some other case.
    state.counters["selected"] = editor.selectedPoint == target ? 1 : 0;
}

void hoverDisplayAlone(benchmark::State& state) {
    const int x = static_cast<int>(POINTS[HOVERED].x);
    const int y = static_cast<int>(POINTS[HOVERED].y);
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    // The editor is prepared twice: hitTest needs the points in place to find the selection, and
    // its result is then passed to a second set-up. This way display() draws the same highlight as
    // in hoverInsideABox.
    prepareEditor(MAX_POINTS, MODE_HERMITE, hitTest(editor, x + 3, y - 2));
    for (auto _ : state) {
        display();
        glFinish();
    }
}

void pairedHoverAndDisplay(benchmark::State& state) {
    const int x = static_cast<int>(POINTS[HOVERED].x);
    const int y = static_cast<int>(POINTS[HOVERED].y);
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    // The hover batch runs first in the first round, so the selection is made before display() is
    // timed and both sides draw the same picture.
    paired(
        state, [x, y] { devicePassiveMotion(device(x + 3), device(y - 2)); }, [] { display(); });
}

// Pointer events that render nothing themselves: a drag step (which only
// posts a redisplay) and a hover over empty space.
void dragStep(benchmark::State& state) {
    prepareEditor(MAX_POINTS, MODE_HERMITE, HOVERED);
    const long before = allocationsSoFar();
    int step = 0;
    for (auto _ : state) {
        // The mask sweeps x from 100 to 163 and then starts again at 100, so successive steps move
        // the point while it stays inside the window.
        deviceMotion(device(100 + (step & 63)), device(100));
        ++step;
    }
    countAllocations(state, before);
}

void hoverEmptySpace(benchmark::State& state) {
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    const long before = allocationsSoFar();
    for (auto _ : state) {
        // Far outside whatever the scale: even at 4 this is -125 drawing units, and no point lies
        // below 10.
        devicePassiveMotion(-500, -500);
    }
    countAllocations(state, before);
}

void buttonEvent(benchmark::State& state) {
    prepareEditor(MAX_POINTS, MODE_HERMITE);
    const long before = allocationsSoFar();
    for (auto _ : state) {
        // The same release at the same place each time, so iterations are alike; the finish
        // charges any drawing it causes to the event.
        deviceMouse(GLUT_MIDDLE_BUTTON, GLUT_UP, device(320), device(240));
        glFinish();
    }
    countAllocations(state, before);
}

// Collects the median of each benchmark's repetitions for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Plain runs pass as well as medians, so the table also works without repetitions.
            // With repetitions the aggregates are reported after the single runs, and the median
            // overwrites their figures because run_name carries no aggregate suffix.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            Figure& f = figures_[run.run_name.str()];
            f.nanoseconds = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                f.counters[name] = counter.value;
            }
        }
    }

    // Runs after the last benchmark. The names used here must match those registered in main
    // letter for letter, because a row whose name is not found is dropped silently.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %14s %14s %8s %8s\n", "figure", "ours", "floor/peer", "ratio", "target");
        ratio("curve per sample vs Boost cubic_hermite", "curve/ours", "curve/boost_cubic_hermite", SAMPLES,
              0.25);
        ratio("curve per sample vs Boost cardinal_aos", "curve/ours",
              "curve/boost_cardinal_cubic_hermite_aos", SAMPLES, 0.0);
        for (const char* mode : {"none", "hermite"}) {
            for (int n : {0, 10, 100}) {
                const std::string suffix = std::string(mode) + "/" + std::to_string(n);
                ratio(("frame " + suffix + " vs reference").c_str(), "frame/display/" + suffix,
                      "frame/reference/" + suffix, 1, 0.0);
                ratio(("frame " + suffix + " vs clear+swap").c_str(), "frame/display/" + suffix,
                      "frame/clear_swap", 1, 0.0);
            }
        }
        ratio("hover inside a box vs display()", "hover/passiveMotion/100", "hover/display/100", 1, 0.0);
        pairedRatio("frame hermite/100 vs reference, paired", "paired/display_vs_reference/hermite/100",
                    1.05);
        pairedRatio("hover inside a box vs display(), paired", "paired/hover_vs_display/100", 1.05);
        for (const char* name : {"frame/display/hermite/100", "hover/passiveMotion/100", "event/drag_step",
                                 "event/hover_empty_space", "event/button"}) {
            // Tested first because operator[] would insert an empty figure and print a false 0 for
            // a benchmark that did not run.
            if (figures_.count(name) == 0) {
                continue;
            }
            std::printf("%-44s %14.3f %14s %8s %8s\n", (std::string("allocs ") + name).c_str(),
                        figures_[name].counters["allocs_per_iteration"], "0", "", "0");
        }
    }

private:
    struct Figure {
        double nanoseconds = 0.0;
        std::map<std::string, double> counters;
    };

    // Prints the ratio measured inside paired() itself, not a quotient of two separately timed
    // benchmarks, so the ours and peer columns stay blank.
    void pairedRatio(const std::string& label, const std::string& name, double target) {
        if (figures_.count(name) == 0) {
            return;
        }
        std::printf("%-44s %14s %14s %8.3f %5s%.2f\n", label.c_str(), "", "",
                    figures_[name].counters["ratio"], "<= ", target);
    }

    // Times per iteration, divided by the units each iteration makes.
    void ratio(const std::string& label, const std::string& ours, const std::string& peer, int units,
               double target) {
        if (figures_.count(ours) == 0 || figures_.count(peer) == 0) {
            return;  // left out by a filter
        }
        // For 14,850 samples, 29,700 ns against 148,500 ns gives 2 ns and 10 ns per sample, a
        // ratio of 0.2. The units cancel in the ratio and matter only for the two time columns.
        const double a = figures_[ours].nanoseconds / units;
        const double b = figures_[peer].nanoseconds / units;
        char targetText[16] = "";
        // A target of 0.0 means there is none, and the column stays empty.
        if (target > 0.0) {
            std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
        }
        std::printf("%-44s %11.2f ns %11.2f ns %8.3f %8s\n", label.c_str(), a, b, a / b, targetText);
    }

    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // The peers must compute the same curve, or the comparison means nothing.
    const std::vector<ControlPoint> ours = oursSamples();
    const double cubic = largestDifference(
        ours, peerSamples(makeCubicHermite(&ControlPoint::x), makeCubicHermite(&ControlPoint::y)));
    const double aos = largestDifference(
        ours, peerSamples(makeCardinalAos(&ControlPoint::x), makeCardinalAos(&ControlPoint::y)));
    std::printf("largest difference from Boost: cubic_hermite %.3g, cardinal_cubic_hermite_aos %.3g\n", cubic,
                aos);
    // Negated so that only two differences proven small let the run continue; the infinity from a
    // length mismatch ends it here, before a window is opened.
    if (!(cubic <= 1e-9 && aos <= 1e-9)) {
        std::fprintf(stderr, "the samplers disagree by more than 1e-9: no figures reported\n");
        return 1;
    }

    // The frame and pointer benchmarks draw into this window, so it has to exist before any of
    // them runs.
    openEditorWindow();
    benchmark::RegisterBenchmark("curve/ours", curveOurs);
    benchmark::RegisterBenchmark("curve/boost_cubic_hermite", curvePeer<CubicHermite, makeCubicHermite>);
    benchmark::RegisterBenchmark("curve/boost_cardinal_cubic_hermite_aos",
                                 curvePeer<CardinalAos, makeCardinalAos>);
    benchmark::RegisterBenchmark("frame/clear_swap", frameClearSwap);
    for (const auto& [name, mode] :
         {std::pair<const char*, int>{"none", MODE_NONE}, {"hermite", MODE_HERMITE}}) {
        for (int n : {0, 10, 100}) {
            const std::string suffix = std::string(name) + "/" + std::to_string(n);
            // The extra arguments are handed to the function after its State on every run, so one
            // function serves all sizes and modes.
            benchmark::RegisterBenchmark(("frame/display/" + suffix).c_str(), frameDisplay, n, mode);
            benchmark::RegisterBenchmark(("frame/reference/" + suffix).c_str(), frameReference, n, mode);
        }
    }
    benchmark::RegisterBenchmark("hover/passiveMotion/100", hoverInsideABox);
    benchmark::RegisterBenchmark("hover/display/100", hoverDisplayAlone);
    benchmark::RegisterBenchmark("paired/display_vs_reference/hermite/100", pairedDisplayAndReference);
    benchmark::RegisterBenchmark("paired/hover_vs_display/100", pairedHoverAndDisplay);
    benchmark::RegisterBenchmark("event/drag_step", dragStep);
    benchmark::RegisterBenchmark("event/hover_empty_space", hoverEmptySpace);
    benchmark::RegisterBenchmark("event/button", buttonEvent);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Runs the benchmarks the command line selects and feeds each result to the reporter, whose
    // Finalize prints the ratio table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
