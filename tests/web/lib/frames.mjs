// Frames as the tests look at them: width, height and RGB bytes, top row
// first, addressed in pixels from the drawing area's top-left corner. The
// colours are the editor's, as 8-bit channels.
export const WHITE = [255, 255, 255];
export const BLACK = [0, 0, 0];
export const SELECTION_GREY = [128, 128, 128];
export const POLYGON_GREEN = [26, 128, 77];
export const CURVE_RED = [224, 33, 97];

// 8-bit channels round a float colour either way: one step is the same colour.
export function sameColour(a, b) {
  return Math.abs(a[0] - b[0]) <= 1 && Math.abs(a[1] - b[1]) <= 1 && Math.abs(a[2] - b[2]) <= 1;
}

export function colourAt(frame, x, y) {
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return [-9, -9, -9];
  const i = (y * frame.width + x) * 3;
  return [frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]];
}

// Pixels of the colour in the inclusive box, or in the whole frame.
export function count(frame, colour, left = 0, top = 0, right = frame.width - 1, bottom = frame.height - 1) {
  let n = 0;
  for (let y = Math.max(0, top); y <= Math.min(bottom, frame.height - 1); ++y) {
    for (let x = Math.max(0, left); x <= Math.min(right, frame.width - 1); ++x) {
      if (sameColour(colourAt(frame, x, y), colour)) ++n;
    }
  }
  return n;
}

// At (x, y) in the drawing units of a frame of `scale` device pixels per
// unit (the page's devicePixelRatio, the desktop's scale).
const around = (f, colour, x, y, half, scale) => {
  const h = Math.floor(half * scale);
  const cx = Math.ceil(x * scale);
  const cy = Math.ceil(y * scale);
  return count(f, colour, cx - h, cy - h, cx + h - 1, cy + h - 1) / (4 * h * h);
};
export const squareAt = (f, x, y, scale = 1) => around(f, BLACK, x, y, 5, scale) >= 0.9;
// A point's square where the polygon and the curve may run over it.
export const pointAt = (f, x, y, scale = 1) => around(f, BLACK, x, y, 5, scale) >= 0.6;
export const greySquareAround = (f, x, y, scale = 1) => around(f, SELECTION_GREY, x, y, 10, scale) >= 0.625;
export const allWhite = (f) => f.width > 0 && count(f, WHITE) === f.width * f.height;

// How a frame under test differs from a reference rendering of the same
// state: pixels of another colour, and of those the ones that are not a
// line drawn one pixel off. A differing pixel is a line one pixel off when
// its colour lies within one pixel in the reference, and the reference's
// colour there lies within one pixel in the frame under test, unless a line
// (polygon or curve) now covers it: a line moved by a pixel hides what it
// moved onto. Where a line crosses a line, the one on top may move by a
// pixel and uncover the one beneath, whose pixel the reference hides: a
// line's colour where the reference has the other line's, which lies
// within one pixel here, is that.
export function compareFrames(tested, reference) {
  if (tested.width !== reference.width || tested.height !== reference.height) {
    return {differing: Infinity, unmatched: Infinity, total: 0};
  }
  const near = (frame, x, y, colour) => {
    for (let dy = -1; dy <= 1; ++dy) {
      for (let dx = -1; dx <= 1; ++dx) {
        if (sameColour(colourAt(frame, x + dx, y + dy), colour)) return true;
      }
    }
    return false;
  };
  const isLine = (colour) => sameColour(colour, POLYGON_GREEN) || sameColour(colour, CURVE_RED);
  let differing = 0;
  let unmatched = 0;
  for (let y = 0; y < tested.height; ++y) {
    for (let x = 0; x < tested.width; ++x) {
      const mine = colourAt(tested, x, y);
      const theirs = colourAt(reference, x, y);
      if (sameColour(mine, theirs)) continue;
      ++differing;
      const moved = near(tested, x, y, theirs);
      const uncovered = isLine(mine) && isLine(theirs) && moved;
      if (!(near(reference, x, y, mine) || uncovered) || (!isLine(mine) && !moved)) ++unmatched;
    }
  }
  return {differing, unmatched, total: tested.width * tested.height};
}

// A binary PPM, for looking at a failure.
export function ppm(frame) {
  return Buffer.concat([Buffer.from(`P6\n${frame.width} ${frame.height}\n255\n`), frame.rgb]);
}
