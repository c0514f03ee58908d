// The points as text, for people who cannot see the drawing (Emscripten JS
// library, beside access_web.js): a collapsed section under the drawing
// area lists each point and whether the curve shows, kept up to date while
// it is open, each point with its Move button (move_web.js); and the
// canvas's own words inside it, the same summary in a line, which a screen
// reader finds there.
mergeInto(LibraryManager.library, {
  $WebPoints__deps: ['$WebGlut', '$WebAccess', '$WebSize', '$WebMove'],
  $WebPoints: {
    points: null,  // the collapsed section that lists them
    list: null,
    curveLine: null,
    drawing: null,  // the canvas's own words, inside it
    drawingSays: null,  // what they last said: {mode, count}
    items: [],  // the list's items, one a point: {item, line, move, point}
    shownList: null,  // what the list shows, to touch it only on a change

    start: function start() {
      var element = WebGlut.element;
      WebPoints.list = element('points-list');
      WebPoints.curveLine = element('points-curve');
      WebPoints.drawing = element('drawing');
      // The list is kept while it is open: closed, nobody sees or hears it.
      WebPoints.points = element('points');
      if (WebPoints.points) {
        WebPoints.points.addEventListener('toggle', function() { WebPoints.showList(WebAccess.state); });
      }
      WebPoints.showList(WebAccess.state);
    },

    // The points and the curve in a line: the canvas's own words (a screen
    // reader finds the drawing area holds something), and the list's first.
    summary: function summary(element, state) {
      var curve = state.mode != WebAccess.MODE_HERMITE ? 'list.noCurve'
                  : state.count >= 2 ? 'list.curveShown' : 'list.curveWaiting';
      Module['say'](element, 'list.summary',
                    {points: state.count ? ['list.count', {count: state.count}] : ['list.none'], curve: [curve]});
    },

    showList: function showList(state) {
      var said = WebPoints.drawingSays;
      if (WebPoints.drawing && state && (!said || said.mode != state.mode || said.count != state.count)) {
        WebPoints.drawingSays = {mode: state.mode, count: state.count};
        WebPoints.summary(WebPoints.drawing, state);
      }
      if (!WebPoints.list || !WebPoints.points.open) return;
      var shown = WebPoints.shownList;
      var width = WebSize.unitsWide;
      var height = WebSize.unitsHigh;
      if (shown && shown.mode == state.mode && shown.count == state.count && shown.width == width &&
          shown.height == height &&
          state.points.every(function(p, i) { return p[0] == shown.points[i][0] && p[1] == shown.points[i][1]; })) {
        return;
      }
      WebPoints.shownList = {mode: state.mode, count: state.count, points: state.points, width: width, height: height};
      var say = Module['say'];
      WebPoints.summary(WebPoints.curveLine, state);
      var items = WebPoints.items;
      while (items.length > state.count) items.pop().item.remove();
      for (var i = 0; i < state.count; ++i) {
        var point = state.points[i];
        if (i >= items.length) items.push(WebPoints.listItem(i));
        // A point the area no longer shows (it shrank, or a drag left it
        // outside) says so.
        var line = WebSize.inside(point[0], point[1]) ? 'list.item' : 'list.itemOutside';
        if (items[i].point != line + point[0] + ',' + point[1]) {
          items[i].point = line + point[0] + ',' + point[1];
          say(items[i].line, line, {n: i + 1, x: point[0], y: point[1]});
        }
      }
    },

    // Point `index`'s line in the list, and its Move button.
    listItem: function listItem(index) {
      var item = WebPoints.list.appendChild(document.createElement('li'));
      var line = item.appendChild(document.createElement('span'));
      line.className = 'point-line';
      var move = item.appendChild(document.createElement('button'));
      move.type = 'button';
      move.className = 'move';
      move.setAttribute('aria-pressed', 'false');
      Module['say'](move, 'list.move', {n: index + 1});
      move.addEventListener('click', function() { WebMove.chooseMove(index); });
      return {item: item, line: line, move: move, point: null};
    },

    moveButton: function moveButton(index) {
      var entry = WebPoints.items[index];
      return entry ? entry.move : null;
    },
  },
});
