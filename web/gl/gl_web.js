// The canvas half of the browser's GL layer (Emscripten JS library): a 2D
// context with no alpha, and one putImageData a frame of what changed in the
// buffer that gl_web.cpp draws into, read in place from the module's memory
// through an ImageData, made anew only when the memory grows (its buffer is
// then another) or the size changes. No WebGL anywhere.
// The canvas gets its context at its first drawing: until then a frame of
// only the clear is the canvas's background colour. A context with no alpha
// shows black until drawn, and a page's first drawing waits while the
// browser starts its graphics (200 ms and more in a fresh Chromium, as the
// page starts): so the page starts without that wait, and a person's first
// point comes when it is long over.
mergeInto(LibraryManager.library, {
  $WebCanvas: {
    canvas: null,
    context: null,  // the canvas's, from its first drawing
    image: null,  // the ImageData over the buffer
    whole: false,  // the canvas lost its pixels (a 2D context the browser restored): show all
    onTooLarge: null,

    // Whether the browser gives 2D contexts, asked of a canvas of its own so
    // that the drawing area has none yet; null, or what went wrong: a
    // message's key, for the page to say.
    open: function open(canvas, onTooLarge) {
      if (!WebCanvas.newContext(document.createElement('canvas'))) return ['fault.noCanvas'];
      WebCanvas.canvas = canvas;
      WebCanvas.onTooLarge = onTooLarge;
      return null;
    },

    newContext: function newContext(canvas) {
      var context = null;
      try {
        context = canvas.getContext('2d', {alpha: false});
      } catch (error) {
        context = null;
      }
      return context && typeof context.putImageData == 'function' && typeof ImageData == 'function' ? context : null;
    },

    // The canvas's context, made at its first drawing, which then shows
    // the whole buffer; null where the browser refuses it after all.
    contextOf: function contextOf() {
      if (WebCanvas.context) return WebCanvas.context;
      var context = WebCanvas.newContext(WebCanvas.canvas);
      if (!context) return null;
      WebCanvas.context = context;
      WebCanvas.whole = true;
      WebCanvas.canvas.style.backgroundColor = '';
      // A browser short of memory may take a 2D canvas's pixels and give
      // them back blank: the next frame shows the buffer whole.
      WebCanvas.canvas.addEventListener('contextrestored', function() {
        WebCanvas.whole = true;
      });
      return context;
    },
  },

  // The module's memory grows only for the drawing buffer (gl_web.cpp's
  // reserve), so to just the size asked, in whole pages; past the memory's
  // own maximum the grow throws and the buffer is refused.
  emscripten_resize_heap__deps: [],
  emscripten_resize_heap: function emscripten_resize_heap(size) {
    try {
      wasmMemory.grow(((size >>> 0) - HEAPU8.length + 65535) >>> 16);
      updateGlobalBufferAndViews(wasmMemory.buffer);
      return 1;
    } catch (error) {
      return 0;
    }
  },

  webCanvasShow__deps: ['$WebCanvas'],
  webCanvasShow: function webCanvasShow(pixels, width, height, left, top, right, bottom) {
    if (!pixels) {
      WebCanvas.image = null;
      WebCanvas.onTooLarge();
      return;
    }
    var image = WebCanvas.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset != pixels ||
        image.width != width || image.height != height) {
      image = WebCanvas.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                              width, height);
    }
    var context = WebCanvas.contextOf();
    if (!context) return;
    if (WebCanvas.whole) {
      WebCanvas.whole = false;
      left = 0;
      top = 0;
      right = width;
      bottom = height;
    }
    context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
  },

  // The rectangle, or the whole canvas before its first drawing, in one
  // opaque colour over whole pixels: the bytes the buffer holds there.
  webCanvasFill__deps: ['$WebCanvas'],
  webCanvasFill: function webCanvasFill(colour, left, top, right, bottom) {
    var css = 'rgb(' + (colour & 255) + ',' + (colour >>> 8 & 255) + ',' + (colour >>> 16 & 255) + ')';
    var context = WebCanvas.context;
    if (!context) {
      WebCanvas.canvas.style.backgroundColor = css;
      return;
    }
    if (WebCanvas.whole) {
      WebCanvas.whole = false;
      left = 0;
      top = 0;
      right = context.canvas.width;
      bottom = context.canvas.height;
    }
    context.fillStyle = css;
    context.fillRect(left, top, right - left, bottom - top);
  },
});
