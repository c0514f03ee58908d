// The canvas half of the browser's GL layer (Emscripten JS library): a 2D
// context with no alpha, and one putImageData a frame of what changed in the
// buffer that gl_web.cpp draws into, read in place from the module's memory
// through an ImageData, made anew only when the memory grows (its buffer is
// then another) or the size changes. No WebGL anywhere.
mergeInto(LibraryManager.library, {
  $WebCanvas: {
    context: null,
    image: null,  // the ImageData over the buffer
    whole: false,  // the canvas lost its pixels (a 2D context the browser restored): show all
    onTooLarge: null,

    // Takes the canvas's 2D context; null, or what went wrong: a message's
    // key, for the page to say.
    open: function open(canvas, onTooLarge) {
      var context = null;
      try {
        context = canvas.getContext('2d', {alpha: false});
      } catch (error) {
        context = null;
      }
      if (!context || typeof context.putImageData != 'function' || typeof ImageData != 'function') {
        return ['fault.noCanvas'];
      }
      WebCanvas.context = context;
      WebCanvas.onTooLarge = onTooLarge;
      // A browser short of memory may take a 2D canvas's pixels and give
      // them back blank: the next frame shows the buffer whole.
      canvas.addEventListener('contextrestored', function() {
        WebCanvas.whole = true;
      });
      return null;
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
    if (WebCanvas.whole) {
      WebCanvas.whole = false;
      left = 0;
      top = 0;
      right = width;
      bottom = height;
    }
    WebCanvas.context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
  },
});
