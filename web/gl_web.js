// The WebGL half of the browser's GL layer (Emscripten JS library): one
// shader program, made once with the context, one vertex buffer, and the
// few calls gl_web.cpp makes per batch. Nothing here reads back from the GL
// during a frame. A lost context is taken (so the browser may restore it),
// and at its restoring the program is made again and the editor's state
// drawn anew.
mergeInto(LibraryManager.library, {
  $WebGl: {
    VERTEX_BYTES: 12,  // two floats, then four colour bytes
    VERTEX_SHADER:
      'attribute vec2 position;\n' +
      'attribute vec4 colour;\n' +
      'uniform vec4 transform;\n' +
      'uniform float pointSize;\n' +
      'varying vec4 shade;\n' +
      'void main() {\n' +
      '  gl_Position = vec4(position * transform.xy + transform.zw, 0.0, 1.0);\n' +
      '  gl_PointSize = pointSize;\n' +
      '  shade = colour;\n' +
      '}\n',
    FRAGMENT_SHADER:
      'precision mediump float;\n' +
      'varying vec4 shade;\n' +
      'void main() {\n' +
      '  gl_FragColor = shade;\n' +
      '}\n',

    gl: null,
    lost: false,
    buffer: null,
    transform: null,
    pointSize: null,
    clearColour: null,
    onRestored: null,
    onFailure: null,

    // Makes the context and the program; returns null, or what went wrong:
    // a message's key and its values, for the page to say.
    open: function(canvas, onRestored, onFailure) {
      var gl = canvas.getContext('webgl', {
        antialias: false, alpha: false, depth: false, stencil: false, premultipliedAlpha: false,
        preserveDrawingBuffer: false,
      });
      if (!gl) {
        return ['fault.noWebGL'];
      }
      WebGl.gl = gl;
      WebGl.onRestored = onRestored;
      WebGl.onFailure = onFailure;
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();  // without this the browser never restores it
        WebGl.lost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        var failure = WebGl.build();
        if (failure) {
          WebGl.onFailure(failure);
          return;
        }
        WebGl.lost = false;
        _webglContextRestored();
        WebGl.onRestored();
      });
      return WebGl.build();
    },

    compile: function(type, source) {
      var gl = WebGl.gl;
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    },

    // The program, the buffer and the fixed state; null, or what went wrong.
    build: function() {
      var gl = WebGl.gl;
      var program = gl.createProgram();
      gl.attachShader(program, WebGl.compile(gl.VERTEX_SHADER, WebGl.VERTEX_SHADER));
      gl.attachShader(program, WebGl.compile(gl.FRAGMENT_SHADER, WebGl.FRAGMENT_SHADER));
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'colour');
      gl.linkProgram(program);
      // Once, at start-up: a failed compile shows in the link status.
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        var log = gl.getProgramInfoLog(program) || 'no log';
        return ['fault.shaders', {log: log}];
      }
      gl.useProgram(program);
      WebGl.transform = gl.getUniformLocation(program, 'transform');
      WebGl.pointSize = gl.getUniformLocation(program, 'pointSize');
      WebGl.buffer = gl.createBuffer();
      WebGl.clearColour = null;
      gl.bindBuffer(gl.ARRAY_BUFFER, WebGl.buffer);
      // Room for the C++ table whole, made once: a batch is never larger.
      gl.bufferData(gl.ARRAY_BUFFER, _webglVertexCapacity() * WebGl.VERTEX_BYTES, gl.DYNAMIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, WebGl.VERTEX_BYTES, 0);
      gl.vertexAttribPointer(1, 4, gl.UNSIGNED_BYTE, true, WebGl.VERTEX_BYTES, 8);
      return null;
    },
  },

  webglClear__deps: ['$WebGl'],
  webglClear: function(red, green, blue, alpha) {
    if (WebGl.lost) return;
    var gl = WebGl.gl;
    var c = WebGl.clearColour;
    if (!c || c[0] != red || c[1] != green || c[2] != blue || c[3] != alpha) {
      gl.clearColor(red, green, blue, alpha);
      WebGl.clearColour = [red, green, blue, alpha];
    }
    gl.clear(gl.COLOR_BUFFER_BIT);
  },

  webglViewport__deps: ['$WebGl'],
  webglViewport: function(x, y, width, height) {
    if (!WebGl.lost) WebGl.gl.viewport(x, y, width, height);
  },

  webglTransform__deps: ['$WebGl'],
  webglTransform: function(scaleX, scaleY, offsetX, offsetY) {
    if (!WebGl.lost) WebGl.gl.uniform4f(WebGl.transform, scaleX, scaleY, offsetX, offsetY);
  },

  webglPointSize__deps: ['$WebGl'],
  webglPointSize: function(size) {
    if (!WebGl.lost) WebGl.gl.uniform1f(WebGl.pointSize, size);
  },

  webglDraw__deps: ['$WebGl'],
  webglDraw: function(mode, vertices, count) {
    if (WebGl.lost) return;
    var gl = WebGl.gl;
    var bytes = count * WebGl.VERTEX_BYTES;
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, HEAPU8.subarray(vertices, vertices + bytes));
    gl.drawArrays(mode, 0, count);
  },
});
