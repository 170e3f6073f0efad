// The chart page's script: zoom with the mouse wheel or the up and down
// keys, pan by dragging or with the left and right keys, Home and End, a
// double-click back to the opening view, and a crosshair with a tooltip.
// The page holds the bars of a few screens around its opening window as
// data (#chart-data, "detail"). It draws nothing itself: a window inside
// them is drawn by the SVG writer's own code, compiled to WebAssembly
// (swingkitPageDrawing, in front of this script), which returns the
// content of each part of the picture; wider views, out to the whole
// chart, are the writer's pictures of them (the levels, in <template
// class="chart-level">), shown as they are. A page written with only its
// opening window's bars has its picture drawn here as it opens. After each
// redraw the picture's data-window attribute holds the window's first bar
// and count, and its data-ready attribute says that the page takes input.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('chart-data').textContent);
  var D = data.detail, D0 = D.first, DN = D.high.length, DL = D0 + DN - 1;
  var KIND = data.kinds;
  // Each bar's vertex price, from the prices of the bars of a kind.
  ['stroke', 'segment'].forEach(function (level) {
    var kinds = D[level + 'Kinds'], prices = D[level + 'Vertices'], all = new Float32Array(DN), k = 0;
    for (var i = 0; i < DN; i++) if (kinds.charAt(i) !== KIND.none) all[i] = prices[k++];
    D[level + 'Vertices'] = all;
  });
  var svg = document.getElementById('chart-picture');
  var tooltip = document.getElementById('tooltip');
  var logAxis = document.getElementById('log-axis');
  var theme = data.theme;
  var n = data.bars;
  var P = { x: data.pricePane[0], y: data.pricePane[1], w: data.pricePane[2], h: data.pricePane[3] };
  var V = { x: data.volumePane[0], y: data.volumePane[1], w: data.volumePane[2], h: data.volumePane[3] };
  var minCount = Math.min(n, 10);
  var NS = 'http://www.w3.org/2000/svg';
  var drawing = null;
  // What a redraw replaces: a path's data, or a group's content, by id.
  var PARTS = data.parts;

  function byId(id) { return document.getElementById(id); }
  function t(v) { return Math.round(v * 10) / 10; }

  // The page's drawing, with the bars the page holds handed over once.
  function startDrawing(instance) {
    var x = instance.exports;
    if (x._initialize) x._initialize();
    // A view of the drawing's memory, taken after the call that says where,
    // since a call that allocates can move the memory.
    function at(Type, pointer, length) { return new Type(x.memory.buffer, pointer, length); }
    function bytes(pointer, text) {
      var to = at(Uint8Array, pointer, text.length);
      for (var i = 0; i < text.length; i++) to[i] = text.charCodeAt(i);
    }
    at(Float64Array, x.Hold(D0, DN), data.layout.length).set(data.layout);
    ['open', 'high', 'low', 'close', 'strokeLine', 'segmentLine', 'strokeVertices', 'segmentVertices']
      .forEach(function (key, k) { at(Float32Array, x.Series(k), DN).set(D[key]); });
    at(Float64Array, x.Series(8), DN).set(D.volume);
    bytes(x.Series(9), D.strokeKinds);
    bytes(x.Series(10), D.segmentKinds);
    bytes(x.Series(11), D.tickRanks);
    var times = D.time.join('\n');
    bytes(x.Times(times.length), times);
    var symbol = new TextEncoder().encode(data.symbol);
    at(Uint8Array, x.Symbol(symbol.length), symbol.length).set(symbol);
    var zones = [];
    // Each zone's numbers, without the times of its first and last bar.
    data.zones.forEach(function (z) { zones.push.apply(zones, z.slice(0, -2)); });
    at(Float64Array, x.Zones(data.zones.length), zones.length).set(zones);
    x.Settle();
    return x;
  }

  // The parts of the picture of bars first .. first + count - 1, as the writer draws them.
  function drawnParts(first, count, log) {
    var length = drawing.Draw(first, count, log ? 1 : 0), output = drawing.Output();
    var text = new TextDecoder().decode(new Uint8Array(drawing.memory.buffer, output, length));
    var fields = text.split('\0'), found = {};
    for (var k = 0; k + 1 < fields.length; k += 2) found[fields[k]] = fields[k + 1];
    return found;
  }

  // The parts of a picture in the document or a template: a path's data or a group's content.
  function parts(root) {
    var found = {};
    PARTS.forEach(function (id) {
      var e = root.querySelector('#' + id);
      found[id] = e.tagName === 'path' ? e.getAttribute('d') : e.innerHTML;
    });
    return found;
  }
  function showParts(found) {
    for (var id in found) {
      var e = byId(id);
      if (e.tagName === 'path') e.setAttribute('d', found[id]); else e.innerHTML = found[id];
    }
  }

  var levels = null, view = null, opening = null;

  function draw() {
    if (view.level >= 0) {
      var level = levels[view.level];
      showParts(level.parts[logAxis.checked ? 1 : 0]);
      drawing.FitLevel(level.first, level.count, level.low, level.high, logAxis.checked ? 1 : 0);
    } else {
      showParts(drawnParts(view.first, view.count, logAxis.checked));
    }
    svg.setAttribute('data-window', view.first + ',' + view.count);
  }

  // A window of the detail's bars, moved inside it.
  function barsView(first, count) {
    count = Math.min(count, DN);
    return { level: -1, first: Math.max(D0, Math.min(DL - count + 1, first)), count: count };
  }
  function levelView(k) { return { level: k, first: levels[k].first, count: levels[k].count }; }

  // The pointer's position in the picture's pixels.
  function point(e) {
    var r = svg.getBoundingClientRect();
    return { x: (e.clientX - r.left) * (svg.width.baseVal.value / r.width), y: e.clientY - r.top };
  }

  // One zoom step about `pivot` (a bar, fractional): inside the detail any
  // window; beyond it the levels, one step each.
  function zoomStep(zoomIn, pivot) {
    if (view.level >= 0) {
      return zoomIn ? (view.level > 0 ? levelView(view.level - 1) : barsView(view.first, DN)) :
        (view.level + 1 < levels.length ? levelView(view.level + 1) : view);
    }
    var count = Math.round(view.count * (zoomIn ? 0.8 : 1.25));
    if (zoomIn) count = Math.min(count, view.count - 1);
    count = Math.max(minCount, Math.min(n, count));
    if (count === view.count) return view;
    if (count > DN && levels.length) return levelView(0);
    return barsView(Math.round(pivot - (pivot - view.first) * count / view.count), count);
  }

  function show(next, e) {
    if (next.level === view.level && next.first === view.first && next.count === view.count) return;
    view = next;
    draw();
    if (e && e.clientX !== undefined) hover(e); else hideCrosshair();
  }

  // The bar under the pointer, fractional, in the window shown.
  function barAt(x) { return view.first + drawing.BarOffsetAt(x); }

  function zoom(e) {
    e.preventDefault();
    show(zoomStep(e.deltaY < 0, barAt(point(e).x)), e);
  }

  // The keys of the terminal: left and right pan by a bar (with Ctrl, by a
  // window), up and down zoom about the last bar shown, Home and End go to
  // the first and last bar the page holds.
  function key(e) {
    var bars = view.level < 0, next = null, by = e.ctrlKey ? view.count : 1;
    if (e.key === 'ArrowLeft' && bars) next = barsView(view.first - by, view.count);
    else if (e.key === 'ArrowRight' && bars) next = barsView(view.first + by, view.count);
    else if (e.key === 'ArrowUp') next = zoomStep(true, view.first + view.count);
    else if (e.key === 'ArrowDown') next = zoomStep(false, view.first + view.count);
    else if (e.key === 'Home' && bars) next = barsView(D0, view.count);
    else if (e.key === 'End' && bars) next = barsView(DL, view.count);
    if (!next) return;
    e.preventDefault();
    show(next, null);
  }

  var drag = null;
  var cross = document.createElementNS(NS, 'path');
  cross.setAttribute('id', 'crosshair');
  cross.setAttribute('stroke', theme.crosshair);
  cross.setAttribute('stroke-dasharray', '3 3');
  cross.setAttribute('fill', 'none');

  // The price at the crosshair, on the price axis.
  var mark = document.createElementNS(NS, 'g');
  mark.setAttribute('id', 'crosshair-price');
  mark.innerHTML = '<rect fill="' + theme.crosshair + '" height="' + (theme.fontSize + 4) + '"></rect>' +
    '<text fill="' + theme.background + '"></text>';

  // The tooltip's words, in Chinese and English.
  var WORDS = { open: '\u5f00\u76d8 open', high: '\u6700\u9ad8 high', low: '\u6700\u4f4e low',
    close: '\u6536\u76d8 close', volume: '\u6210\u4ea4\u91cf volume', stroke: '\u7b14 stroke',
    segment: '\u7ebf\u6bb5 segment', top: '\u9876 top', bottom: '\u5e95 bottom' };

  // A zone's level and exit (ZoneExit's values), in Chinese and English.
  var ZONE = { 1: '\u7b14\u4e2d\u67a2 stroke zone', 2: '\u7ebf\u6bb5\u4e2d\u67a2 segment zone' };
  var EXIT = { 0: '\u672a\u79bb\u5f00 open', 1: '\u5411\u4e0a up', 2: '\u5411\u4e0b down' };
  var EXIT_WORD = '\u79bb\u5f00 exit', OPEN = 0;

  // The tooltip's lines for the zones whose box, as drawn, holds the
  // pointer (strokes first): each zone's level, top and bottom, the times
  // of its first and last bar, and how it was left.
  function zoneLines(p) {
    var out = [];
    if (p.y > P.y + P.h) return out;
    var at = drawing.PriceAt(p.y), last = view.first + view.count - 1;
    data.zones.forEach(function (z) {
      var a = Math.max(z[1], view.first), b = Math.min(z[5] === OPEN ? n - 1 : z[2], last);
      if (a >= b || drawing.BarX(b) - drawing.BarX(a) < theme.zoneMinWidth) return;  // not drawn
      if (p.x < drawing.BarX(a) || p.x > drawing.BarX(b) || at > z[3] || at < z[4]) return;
      out.push(ZONE[z[0]] + ' ' + WORDS.top + ' ' + price(z[3]) + '  ' + WORDS.bottom + ' ' + price(z[4]),
        '  ' + z[6] + ' \u2013 ' + z[7] + '  ' + EXIT_WORD + ' ' + EXIT[z[5]]);
    });
    return out;
  }

  // The tooltip's lines for a bar or a column: its time, prices and volume.
  function barLines(when, open, high, low, close, volume) {
    return [when, WORDS.open + ' ' + price(open) + '  ' + WORDS.high + ' ' + price(high),
      WORDS.low + ' ' + price(low) + '  ' + WORDS.close + ' ' + price(close),
      WORDS.volume + ' ' + volumeDigits(volume)];
  }

  // A price with the chart's decimals.
  function price(p) { return p.toFixed(data.decimals); }
  // A whole volume's decimal digits, exactly, however large.
  function volumeDigits(v) { return Number.isInteger(v) ? BigInt(v).toString() : String(v); }

  function showPrice(y) {
    var label = mark.lastChild, box = mark.firstChild;
    mark.style.display = '';
    label.textContent = price(drawing.PriceAt(y));
    label.setAttribute('x', t(P.x + P.w + 4));
    label.setAttribute('y', t(y + theme.fontSize * 0.35));
    box.setAttribute('x', t(P.x + P.w + 1));
    box.setAttribute('y', t(y - theme.fontSize / 2 - 2));
    box.setAttribute('width', t(label.getComputedTextLength() + 6));
  }

  function hideCrosshair() {
    cross.setAttribute('d', '');
    tooltip.style.display = 'none';
    mark.style.display = 'none';
  }

  // The tooltip's lines at the pointer: a bar of the detail, or a pixel
  // column of a level with the times of its first and last bar.
  function describe(p) {
    if (view.level < 0) {
      var b = Math.max(view.first, Math.min(view.first + view.count - 1, Math.floor(barAt(p.x))));
      var i = b - D0, lines = barLines(D.time[i], D.open[i], D.high[i], D.low[i], D.close[i], D.volume[i]);
      [['stroke', D.strokeKinds, D.strokeVertices], ['segment', D.segmentKinds, D.segmentVertices]]
        .forEach(function (level) {
          var k = level[1].charAt(i);
          if (k !== KIND.none) {
            lines.push(WORDS[level[0]] + ' ' + WORDS[k === KIND.top ? 'top' : 'bottom'] + ' ' + price(level[2][i]));
          }
        });
      return { x: drawing.BarX(b), lines: lines };
    }
    var c = levels[view.level].columns, want = drawing.ColumnAt(p.x), lo = 0, hi = c.column.length - 1;
    if (hi < 0) return null;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (c.column[mid] < want) lo = mid + 1; else hi = mid;
    }
    if (lo > 0 && Math.abs(c.column[lo - 1] - want) < Math.abs(c.column[lo] - want)) lo--;
    var when = c.firstTime[lo] === c.lastTime[lo] ? c.firstTime[lo] : c.firstTime[lo] + ' \u2013 ' + c.lastTime[lo];
    return { x: drawing.ColumnX(c.column[lo]),
      lines: barLines(when, c.open[lo], c.high[lo], c.low[lo], c.close[lo], c.volume[lo]) };
  }

  function hover(e) {
    var p = point(e), found = null;
    if (p.x >= P.x && p.x <= P.x + P.w && p.y >= P.y && p.y <= V.y + V.h) found = describe(p);
    if (!found) { hideCrosshair(); return; }
    found.lines = found.lines.concat(zoneLines(p));
    var x = found.x, d = 'M' + t(x) + ' ' + t(P.y) + 'V' + t(V.y + V.h);
    if (p.y <= P.y + P.h) {
      d += 'M' + t(P.x) + ' ' + t(p.y) + 'H' + t(P.x + P.w);
      showPrice(p.y);
    } else {
      mark.style.display = 'none';
    }
    cross.setAttribute('d', d);
    tooltip.textContent = found.lines.join('\n');
    tooltip.style.display = 'block';
    var left = x + 14, top = p.y + 14;
    if (left + tooltip.offsetWidth > P.x + P.w) left = x - 14 - tooltip.offsetWidth;
    if (top + tooltip.offsetHeight > V.y + V.h) top = p.y - 14 - tooltip.offsetHeight;
    tooltip.style.left = left + 'px';
    tooltip.style.top = top + 'px';
  }

  // Once the drawing runs: the views, the crosshair and the input.
  function start(instance) {
    drawing = startDrawing(instance);
    // The wider views with either price axis: the opening picture when it
    // is one, and the templates.
    levels = data.levels.map(function (level, k) {
      var pictures = [0, 1].map(function (log) {
        if (k === 0 && data.openOnLevel && !!log === data.log) return parts(svg);
        return parts(document.querySelector('template.chart-level[data-level="' + k + '"][data-log="' + log + '"]')
          .content);
      });
      return { first: level.window[0], count: level.window[1], low: level.low, high: level.high,
        columns: level.columns, parts: pictures };
    });
    view = data.openOnLevel ? { level: 0, first: levels[0].first, count: levels[0].count } :
      { level: -1, first: data.window[0], count: data.window[1] };
    opening = view;
    // A page written without its picture's drawing draws it now.
    if (data.drawOnOpening) draw();
    else if (view.level >= 0) drawing.FitLevel(view.first, view.count, levels[0].low, levels[0].high, data.log ? 1 : 0);
    else drawing.Draw(view.first, view.count, data.log ? 1 : 0);
    svg.appendChild(cross);
    svg.appendChild(mark);
    svg.addEventListener('wheel', zoom, { passive: false });
    svg.addEventListener('mousedown', function (e) {
      drag = { x: point(e).x, first: view.first };
      e.preventDefault();
    });
    window.addEventListener('mouseup', function () { drag = null; });
    svg.addEventListener('mousemove', function (e) {
      if (drag && view.level < 0) {
        var next = barsView(drag.first + Math.round((drag.x - point(e).x) / drawing.Slot()), view.count);
        if (next.first !== view.first) { view = next; draw(); }
      }
      hover(e);
    });
    svg.addEventListener('mouseleave', hideCrosshair);
    hideCrosshair();
    document.addEventListener('keydown', key);
    logAxis.addEventListener('change', function () { draw(); });
    // A double-click returns to the opening view.
    svg.addEventListener('dblclick', function (e) { show(opening, e); });
    svg.setAttribute('data-window', view.first + ',' + view.count);
    svg.setAttribute('data-ready', '1');
  }

  var code = Uint8Array.from(atob(swingkitPageDrawing), function (c) { return c.charCodeAt(0); });
  try {
    // At once where the browser compiles a module of this size on the page's own thread.
    start(new WebAssembly.Instance(new WebAssembly.Module(code), {}));
  } catch (e) {
    if (!(e instanceof RangeError)) throw e;
    WebAssembly.instantiate(code, {}).then(function (result) { start(result.instance); });
  }
})();
