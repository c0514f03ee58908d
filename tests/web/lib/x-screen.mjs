// What the X server's screen shows in a box of device pixels, as RGB, the
// box cut to the screen: the windows of WebKit and of Firefox read as a
// person sees them. Read with the tests' own x_grab (HERMITE_X_GRAB, which
// CTest gives), a few milliseconds a read; without it, with ImageMagick's
// import, the same pixels in some 65 ms (it reads the whole root window,
// then crops).
import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import {decodePng} from './png.mjs';

const run = promisify(execFile);

// A binary PPM, as x_grab writes it: "P6\n<width> <height>\n255\n" and the rows.
function decodePpm(buffer) {
  const header = buffer.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('x_grab wrote no PPM');
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rgb = buffer.subarray(header[0].length);
  if (rgb.length !== width * height * 3) throw new Error(`x_grab wrote ${rgb.length} bytes for ${width} x ${height}`);
  return {width, height, rgb};
}

export async function grabScreen(x, y, width, height) {
  const grabber = process.env.HERMITE_X_GRAB;
  if (grabber) {
    const {stdout} = await run(grabber, [x, y, width, height].map(String),
                               {encoding: 'buffer', maxBuffer: 256 << 20});
    return decodePpm(stdout);
  }
  const {stdout} = await run('import', ['-window', 'root', '-crop', `${width}x${height}+${x}+${y}`, '+repage', 'PNG24:-'],
                             {encoding: 'buffer', maxBuffer: 256 << 20});
  return decodePng(stdout);
}
