// The chart page's script: zoom with the mouse wheel, pan by dragging, and a
// crosshair with a tooltip. The page holds the whole chart as data
// (#chart-data); a redraw rebuilds the SVG's paths for the visible bars by
// the rules the SVG writer follows: candles by trading-day index, the lines
// from the formulas' output with points at their vertices and at the window's
// edges, round price ticks and time ticks at period boundaries.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('chart-data').textContent);
  // The prices as the floats the SVG writer computed with; the tooltip shows
  // the decimals of the data.
  var f32 = {};
  ['open', 'high', 'low', 'close', 'strokeLine', 'segmentLine', 'strokeVertices', 'segmentVertices']
    .forEach(function (key) { f32[key] = Float32Array.from(data[key]); });
  var svg = document.getElementById('chart-picture');
  var tooltip = document.getElementById('tooltip');
  var theme = data.theme;
  var n = data.high.length;
  var P = { x: data.pricePane[0], y: data.pricePane[1], w: data.pricePane[2], h: data.pricePane[3] };
  var V = { x: data.volumePane[0], y: data.volumePane[1], w: data.volumePane[2], h: data.volumePane[3] };
  var view = { first: data.window[0], count: data.window[1] };
  var minCount = Math.min(n, 10);
  var map = null;
  var NS = 'http://www.w3.org/2000/svg';

  function byId(id) { return document.getElementById(id); }
  function t(v) { return Math.round(v * 10) / 10; }
  function escapeXml(s) {
    return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  // The mapping of bars, prices and volumes to pixels for a window, in the
  // writer's order of operations.
  function makeMap(first, count) {
    var last = first + count - 1, low = Infinity, high = -Infinity, vmax = 0;
    for (var b = first; b <= last; b++) {
      if (f32.low[b] < low) low = f32.low[b];
      if (f32.high[b] > high) high = f32.high[b];
      var s = f32.strokeLine[b], g = f32.segmentLine[b];
      if (s > 0) { low = Math.min(low, s); high = Math.max(high, s); }
      if (g > 0) { low = Math.min(low, g); high = Math.max(high, g); }
      if (data.volume[b] > vmax) vmax = data.volume[b];
    }
    if (!(high > low)) { var half = low > 0 ? low / 100 : 1; low -= half; high += half; }
    var top = P.y + data.room, bottom = P.y + P.h - data.room, slot = (P.w - 2 * data.side) / Math.max(count, 1);
    return {
      first: first, last: last, count: count, slot: slot, low: low, high: high, top: top, bottom: bottom,
      x: function (b) { return P.x + data.side + (b - first + 0.5) * slot; },
      y: function (p) { return bottom - (p - low) / (high - low) * (bottom - top); },
      vy: function (v) { return vmax > 0 ? (V.y + V.h) - v / vmax * V.h : V.y + V.h; },
      vmax: vmax
    };
  }

  function box(l, tp, r, bt) { return 'M' + t(l) + ' ' + t(tp) + 'H' + t(r) + 'V' + t(bt) + 'H' + t(l) + 'Z'; }
  function vline(x, y0, y1) { return y1 > y0 ? 'M' + t(x) + ' ' + t(y0) + 'V' + t(y1) : ''; }
  function marker(x, y, top, size) {
    var tip = top ? y - theme.markerGap : y + theme.markerGap;
    return 'M' + t(x) + ' ' + t(tip) + 'l' + t(-size / 2) + ' ' + t(top ? -size : size) + 'h' + t(size) + 'Z';
  }

  // Bars of a line's points in the window, one list per stretch above 0.
  function linePoints(line, kinds, m) {
    var runs = [], run = null;
    function drawn(b) { return b >= 0 && b < n && line[b] > 0; }
    for (var b = m.first; b <= m.last; b++) {
      if (!drawn(b)) { run = null; continue; }
      if (!run) { run = []; runs.push(run); }
      if (!run.length || kinds.charCodeAt(b) !== 48 || !drawn(b - 1) || !drawn(b + 1) || b === m.last) run.push(b);
    }
    return runs;
  }

  function pow10(e) { var p = 1; for (var k = 0; k < Math.abs(e); k++) p *= 10; return e < 0 ? 1 / p : p; }

  function priceTicks(low, high, maxTicks) {
    var range = high - low, e = 0, m = 1, k;
    while (pow10(e) > range && e > -12) e--;
    while (pow10(e + 1) <= range && e < 15) e++;
    for (e -= 2; ; e++) {
      var found = [1, 2, 5].filter(function (c) {
        var step = c * pow10(e);
        return Math.floor(high / step) - Math.ceil(low / step) + 1 <= maxTicks;
      });
      if (found.length) { m = found[0]; break; }
    }
    var step = m * pow10(e), ticks = [];
    for (k = Math.ceil(low / step); k <= Math.floor(high / step); k++) {
      var value = e >= 0 ? k * m * pow10(e) : k * m / pow10(-e);
      if (value >= low && value <= high) ticks.push({ value: value, label: value.toFixed(Math.max(0, -e)) });
    }
    return ticks;
  }

  function chooseRank(m, maxTicks) {
    var counts = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], top = 1, b, r;
    for (b = m.first; b <= m.last; b++) {
      r = data.tickRanks.charCodeAt(b) - 48;
      counts[r]++;
      if (r > top) top = r;
    }
    var atLeast = 0, chosen = top;
    for (r = top; r >= 1; r--) {
      atLeast += counts[r];
      if (atLeast > maxTicks) break;
      chosen = r;
    }
    return chosen;
  }

  function text(x, y, anchor, s) {
    return '<text x="' + t(x) + '" y="' + t(y) + '"' + (anchor ? ' text-anchor="' + anchor + '"' : '') + '>' +
      escapeXml(s) + '</text>';
  }

  // Three significant digits, rounded as the writer rounds them in integers.
  function shortVolume(v) {
    var units = ['', 'K', 'M', 'B', 'T'], u = 0, scale = 1;
    while (u < 4 && v * 2 >= scale * 1999) { scale *= 1000; u++; }
    if (u === 0) return String(v);
    var whole = Math.floor(v / scale), places = whole >= 100 ? 1 : whole >= 10 ? 10 : 100;
    var x = v * places + Math.floor(scale / 2), rounded = (x - x % scale) / scale;
    var fraction = String(places + rounded % places).slice(1).replace(/0+$/, '');
    return Math.floor(rounded / places) + (fraction ? '.' + fraction : '') + units[u];
  }

  function drawAxes(m) {
    var grid = '', labels = '', fs = theme.fontSize;
    var maxPrice = Math.max(2, Math.floor((m.bottom - m.top) / theme.minPriceTickSpacing));
    priceTicks(m.low, m.high, maxPrice).forEach(function (tick) {
      var y = m.y(tick.value);
      grid += 'M' + t(P.x) + ' ' + t(y) + 'H' + t(P.x + P.w);
      labels += text(P.x + P.w + 6, y + fs * 0.35, null, tick.label);
    });
    var rank = chooseRank(m, Math.max(1, Math.floor(P.w / theme.minTimeTickSpacing)));
    for (var b = m.first; b <= m.last; b++) {
      var r = data.tickRanks.charCodeAt(b) - 48;
      if (r === 0 || r < rank) continue;
      var x = m.x(b);
      grid += 'M' + t(x) + ' ' + t(P.y) + 'V' + t(P.y + P.h) + 'M' + t(x) + ' ' + t(V.y) + 'V' + t(V.y + V.h);
      var anchor = x < P.x + 30 ? 'start' : x > P.x + P.w - 30 ? 'end' : 'middle';
      labels += text(x, V.y + V.h + fs + 6, anchor, data.tickLabels[b]);
    }
    labels += text(V.x + V.w + 6, V.y + fs, null, shortVolume(m.vmax));
    labels += text(V.x + V.w + 6, V.y + V.h, null, 'VOL');
    byId('grid').setAttribute('d', grid);
    byId('axis-labels').innerHTML = labels;
  }

  function drawLine(id, line, kinds, m) {
    var s = '';
    linePoints(f32[line], kinds, m).forEach(function (run) {
      if (run.length < 2) return;
      s += '<polyline points="' + run.map(function (b) { return t(m.x(b)) + ',' + t(m.y(f32[line][b])); }).join(' ') +
        '"/>';
    });
    byId(id).innerHTML = s;
  }

  function drawMarkers(level, vertices, kinds, m, size) {
    var tops = '', bottoms = '';
    for (var b = m.first; b <= m.last; b++) {
      var k = kinds.charCodeAt(b);
      if (k === 49) tops += marker(m.x(b), m.y(f32[vertices][b]), true, size);
      else if (k === 50) bottoms += marker(m.x(b), m.y(f32[vertices][b]), false, size);
    }
    byId(level + '-tops').setAttribute('d', tops);
    byId(level + '-bottoms').setAttribute('d', bottoms);
  }

  function draw() {
    var m = map = makeMap(view.first, view.count);
    var half = Math.max(m.slot * theme.bodyFraction / 2, Math.min(0.5, m.slot / 2)), vb = V.y + V.h;
    var ub = '', uw = '', db = '', dw = '', fl = '', vu = '', vd = '', vf = '';
    if (m.slot < 1) {
      // Bars narrower than a pixel: one line per pixel column for the bars
      // whose centres fall in it (first open, highest high, lowest low, last
      // close, largest volume).
      var toBottom = 'V' + t(vb);
      for (var k = m.first; k <= m.last;) {
        var column = Math.floor((k - m.first + 0.5) * m.slot), open = f32.open[k], hi = f32.high[k];
        var lo = f32.low[k], close = f32.close[k], volume = data.volume[k];
        for (k++; k <= m.last && Math.floor((k - m.first + 0.5) * m.slot) === column; k++) {
          if (f32.high[k] > hi) hi = f32.high[k];
          if (f32.low[k] < lo) lo = f32.low[k];
          close = f32.close[k];
          if (data.volume[k] > volume) volume = data.volume[k];
        }
        var cx = P.x + data.side + column + 0.5, top = m.y(hi), line = 'M' + t(cx) + ' ' + t(top) + 'V' +
          t(Math.max(m.y(lo), top + 1)), vtop = m.vy(volume);
        var bar = vtop < vb ? 'M' + t(cx) + ' ' + t(vtop) + toBottom : '';
        if (close > open) { uw += line; vu += bar; } else if (close < open) { dw += line; vd += bar; } else {
          fl += line; vf += bar;
        }
      }
    }
    for (var b = m.first; b <= m.last && m.slot >= 1; b++) {
      var x = m.x(b), o = f32.open[b], c = f32.close[b];
      var yh = m.y(f32.high[b]), yl = m.y(f32.low[b]), yo = m.y(o), yc = m.y(c), vt = m.vy(data.volume[b]);
      if (c > o) {
        ub += box(x - half, yc, x + half, yo);
        uw += vline(x, yh, yc) + vline(x, yo, yl);
        if (vt < vb) vu += box(x - half, vt, x + half, vb);
      } else if (c < o) {
        db += box(x - half, yo, x + half, yc);
        dw += vline(x, yh, yl);
        if (vt < vb) vd += box(x - half, vt, x + half, vb);
      } else {
        fl += 'M' + t(x - half) + ' ' + t(yc) + 'H' + t(x + half) + vline(x, yh, yl);
        if (vt < vb) vf += box(x - half, vt, x + half, vb);
      }
    }
    byId('up-bodies').setAttribute('d', ub);
    byId('up-wicks').setAttribute('d', uw);
    byId('down-bodies').setAttribute('d', db);
    byId('down-wicks').setAttribute('d', dw);
    byId('flat-bars').setAttribute('d', fl);
    byId('volume-up').setAttribute('d', vu);
    byId('volume-down').setAttribute('d', vd);
    byId('volume-flat').setAttribute('d', vf);
    drawLine('stroke-line', 'strokeLine', data.strokeKinds, m);
    drawLine('segment-line', 'segmentLine', data.segmentKinds, m);
    drawMarkers('stroke', 'strokeVertices', data.strokeKinds, m, theme.strokeMarker);
    drawMarkers('segment', 'segmentVertices', data.segmentKinds, m, theme.segmentMarker);
    drawAxes(m);
    byId('title').firstElementChild.textContent = data.symbol + ' \u00b7 ' + data.period + ' \u00b7 ' +
      data.time[m.first] + ' \u2013 ' + data.time[m.last] + ' \u00b7 ' + m.count + (m.count === 1 ? ' bar' : ' bars') +
      (m.count < n ? ' of ' + n : '');
  }

  function clampFirst(first, count) { return Math.max(0, Math.min(n - count, first)); }

  // The pointer's position in the picture's pixels.
  function point(e) {
    var r = svg.getBoundingClientRect();
    return { x: (e.clientX - r.left) * (svg.width.baseVal.value / r.width), y: e.clientY - r.top };
  }

  function zoom(e) {
    e.preventDefault();
    var p = point(e), pivot = view.first + (p.x - P.x - data.side) / map.slot;
    var count = Math.round(view.count * (e.deltaY < 0 ? 0.8 : 1.25));
    if (e.deltaY < 0) count = Math.min(count, view.count - 1);
    count = Math.max(minCount, Math.min(n, count));
    if (count === view.count) return;
    var first = Math.round(pivot - (pivot - view.first) * count / view.count);
    view = { first: clampFirst(first, count), count: count };
    draw();
    hover(e);
  }

  var drag = null;
  var cross = document.createElementNS(NS, 'path');
  cross.setAttribute('id', 'crosshair');
  cross.setAttribute('stroke', theme.crosshair);
  cross.setAttribute('stroke-dasharray', '3 3');
  cross.setAttribute('fill', 'none');
  svg.appendChild(cross);

  function hideCrosshair() { cross.setAttribute('d', ''); tooltip.style.display = 'none'; }

  function hover(e) {
    var p = point(e);
    if (p.x < P.x || p.x > P.x + P.w || p.y < P.y || p.y > V.y + V.h) { hideCrosshair(); return; }
    var b = Math.max(map.first, Math.min(map.last, map.first + Math.floor((p.x - P.x - data.side) / map.slot)));
    var x = map.x(b), d = 'M' + t(x) + ' ' + t(P.y) + 'V' + t(V.y + V.h);
    if (p.y <= P.y + P.h) d += 'M' + t(P.x) + ' ' + t(p.y) + 'H' + t(P.x + P.w);
    cross.setAttribute('d', d);
    var lines = [data.time[b], 'open ' + data.open[b] + '  high ' + data.high[b],
      'low ' + data.low[b] + '  close ' + data.close[b], 'volume ' + data.volume[b]];
    [['stroke', data.strokeKinds, data.strokeVertices], ['segment', data.segmentKinds, data.segmentVertices]]
      .forEach(function (level) {
        var k = level[1].charCodeAt(b);
        if (k !== 48) lines.push(level[0] + ' ' + (k === 49 ? 'top' : 'bottom') + ' ' + level[2][b]);
      });
    tooltip.textContent = lines.join('\n');
    tooltip.style.display = 'block';
    var left = x + 14, top = p.y + 14;
    if (left + tooltip.offsetWidth > P.x + P.w) left = x - 14 - tooltip.offsetWidth;
    if (top + tooltip.offsetHeight > V.y + V.h) top = p.y - 14 - tooltip.offsetHeight;
    tooltip.style.left = left + 'px';
    tooltip.style.top = top + 'px';
  }

  svg.addEventListener('wheel', zoom, { passive: false });
  svg.addEventListener('mousedown', function (e) {
    drag = { x: point(e).x, first: view.first };
    e.preventDefault();
  });
  window.addEventListener('mouseup', function () { drag = null; });
  svg.addEventListener('mousemove', function (e) {
    if (drag) {
      var first = clampFirst(drag.first + Math.round((drag.x - point(e).x) / map.slot), view.count);
      if (first !== view.first) { view = { first: first, count: view.count }; draw(); }
    }
    hover(e);
  });
  svg.addEventListener('mouseleave', hideCrosshair);

  map = makeMap(view.first, view.count);

  // #selftest: a synthetic wheel event, a hover over a vertex and the time of
  // zoom redraws from the whole chart, written as JSON into #selftest.
  function fire(type, x, y, extra) {
    var r = svg.getBoundingClientRect(), init = { clientX: r.left + x, clientY: r.top + y, bubbles: true,
      cancelable: true };
    for (var key in extra) init[key] = extra[key];
    svg.dispatchEvent(type === 'wheel' ? new WheelEvent(type, init) : new MouseEvent(type, init));
  }

  // What a redraw replaces, element by element.
  function drawn() {
    var parts = {};
    ['grid', 'axis-labels', 'stroke-line', 'segment-line', 'title'].concat(
      Array.prototype.map.call(svg.querySelectorAll('#plot path'), function (e) { return e.id; }))
      .forEach(function (id) {
        var e = byId(id);
        parts[id] = e.tagName === 'path' ? e.getAttribute('d') :
          Array.prototype.map.call(e.children, function (c) { return c.outerHTML; }).join('');
      });
    return parts;
  }

  function selfTest() {
    var result = { bars: n };
    var before = [view.first, view.count];
    // The script draws the writer's picture of the same window.
    var written = drawn();
    draw();
    var redrawn = drawn();
    result.differFromSvg = Object.keys(written).filter(function (id) { return written[id] !== redrawn[id]; });
    fire('wheel', P.x + P.w * 0.75, P.y + P.h / 2, { deltaY: -120 });
    result.wheel = { before: before, after: [view.first, view.count],
      firstTime: data.time[view.first], lastTime: data.time[view.first + view.count - 1] };
    var b = map.last;
    while (b > map.first && data.strokeKinds.charCodeAt(b) === 48) b--;
    fire('mousemove', map.x(b), map.y(f32.strokeVertices[b]), {});
    result.hover = { bar: b, time: data.time[b], kind: data.strokeKinds.charCodeAt(b) === 49 ? 'top' : 'bottom',
      price: data.strokeVertices[b], shown: tooltip.style.display === 'block', tooltip: tooltip.textContent };
    hideCrosshair();

    view = { first: 0, count: n };
    draw();
    var times = [], steps = 16;
    for (var i = 0; i < steps; i++) {
      var t0 = performance.now();
      fire('wheel', P.x + P.w / 2, P.y + P.h / 2, { deltaY: i < steps / 2 ? -120 : 120 });
      byId('up-bodies').getBBox();
      byId('axis-labels').getBBox();
      times.push(performance.now() - t0);
    }
    // The floor: one streaming pass over the same arrays.
    var f0 = performance.now(), sum = 0, passes = 0, elapsed = 0;
    do {
      for (var k = 0; k < n; k++) sum += f32.open[k] + f32.high[k] + f32.low[k] + f32.close[k] + data.volume[k];
      passes++;
      elapsed = performance.now() - f0;
    } while (elapsed < 5);
    var floorMs = elapsed / passes;
    times.sort(function (a, c) { return a - c; });
    var median = times[steps >> 1];
    result.redraw = { bars: n, steps: steps, medianMs: median, maxMs: times[steps - 1], floorMs: floorMs,
      medianOverFloor: median / floorMs, checksum: sum > 0 };
    view = { first: before[0], count: before[1] };
    draw();
    var out = byId('selftest');
    out.textContent = JSON.stringify(result);
    out.hidden = false;
  }
  if (location.hash === '#selftest') selfTest();
})();
