// The resize grip of the browser's GLUT layer (Emscripten JS library, beside
// glut_web.js), on the frame's corner.
mergeInto(LibraryManager.library, {
  $WebGrip__deps: ['$WebSize'],
  $WebGrip: {
    grip: null,  // on a page that has one

    // The grip on the frame's corner resizes the drawing area like a
    // window's border; with the keyboard, arrows resize by 10 pixels.
    watchGrip: function watchGrip(grip) {
      var from = null;
      grip.addEventListener('pointerdown', function(event) {
        if (event.button != 0) return;
        event.preventDefault();
        grip.setPointerCapture(event.pointerId);
        from = {x: event.clientX, y: event.clientY, width: WebSize.width, height: WebSize.height};
      });
      grip.addEventListener('pointermove', function(event) {
        if (from) WebSize.chooseSize(from.width + event.clientX - from.x, from.height + event.clientY - from.y);
      });
      grip.addEventListener('pointerup', function() { from = null; });
      grip.addEventListener('pointercancel', function() { from = null; });
      grip.addEventListener('keydown', function(event) {
        var step = event.shiftKey ? 1 : 10;
        var change = {ArrowRight: [step, 0], ArrowLeft: [-step, 0], ArrowDown: [0, step], ArrowUp: [0, -step]}[event.key];
        if (!change) return;
        event.preventDefault();
        WebSize.chooseSize(WebSize.width + change[0], WebSize.height + change[1]);
      });
    },
  },
});
