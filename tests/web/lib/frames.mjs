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

// The pixels whose bytes differ between two frames of the same size (every
// pixel when the sizes differ), and the first of them, for a message.
export function differingPixels(tested, reference) {
  if (tested.width !== reference.width || tested.height !== reference.height) {
    return {differing: Math.max(tested.width * tested.height, reference.width * reference.height), first: null};
  }
  let differing = 0;
  let first = null;
  for (let i = 0; i < tested.rgb.length; i += 3) {
    if (tested.rgb[i] !== reference.rgb[i] || tested.rgb[i + 1] !== reference.rgb[i + 1] ||
        tested.rgb[i + 2] !== reference.rgb[i + 2]) {
      if (differing++ === 0) first = [(i / 3) % tested.width, Math.floor(i / 3 / tested.width)];
    }
  }
  return {differing, first};
}

// A binary PPM, for looking at a failure.
export function ppm(frame) {
  return Buffer.concat([Buffer.from(`P6\n${frame.width} ${frame.height}\n255\n`), frame.rgb]);
}
