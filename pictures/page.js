// The chart page's script: zoom with the mouse wheel or the up and down
// keys, pan by dragging or with the left and right keys, Home and End, a
// double-click back to the opening view, and a crosshair with a tooltip. The page holds the bars of a few screens around
// its opening window as data (#chart-data, "detail"); a redraw of a window
// inside them rebuilds the SVG's paths by the rules the SVG writer follows:
// candles by trading-day index (by pixel column when narrower than a
// pixel), the lines from the formulas' output with points at their vertices
// and at the window's edges, round price ticks and time ticks at period
// boundaries. Wider views, out to the whole chart, are the writer's own
// pictures of them (the levels, in <template class="chart-level">), shown
// as they are. A page written with only its opening window's bars has its
// picture drawn here as it opens. After each redraw the picture's
// data-window attribute holds the window's first bar and count.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('chart-data').textContent);
  var D = data.detail, D0 = D.first, DN = D.high.length, DL = D0 + DN - 1;
  var KIND = data.kinds;
  // The prices as the floats the SVG writer computed with; the tooltip shows
  // the decimals of the data.
  var f32 = {};
  ['open', 'high', 'low', 'close', 'strokeLine', 'segmentLine', 'strokeVertices', 'segmentVertices']
    .forEach(function (key) { f32[key] = Float32Array.from(D[key]); });
  var svg = document.getElementById('chart-picture');
  var tooltip = document.getElementById('tooltip');
  var theme = data.theme;
  var n = data.bars;
  var P = { x: data.pricePane[0], y: data.pricePane[1], w: data.pricePane[2], h: data.pricePane[3] };
  var V = { x: data.volumePane[0], y: data.volumePane[1], w: data.volumePane[2], h: data.volumePane[3] };
  var minCount = Math.min(n, 10);
  var NS = 'http://www.w3.org/2000/svg';
  // What a redraw replaces: a path's data, or a group's content.
  var PARTS = data.parts;

  function byId(id) { return document.getElementById(id); }
  function t(v) { return Math.round(v * 10) / 10; }
  function escapeXml(s) {
    return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  function parts(root) {
    var found = {};
    PARTS.forEach(function (id) {
      var e = root.querySelector('#' + id);
      found[id] = e.tagName === 'path' ? e.getAttribute('d') : e.innerHTML;
    });
    return found;
  }

  // The price axis: linear, or logarithmic (#log-axis).
  var logAxis = document.getElementById('log-axis');

  // The wider views with either price axis: the opening picture when it is
  // one, and the templates.
  var levels = data.levels.map(function (level, k) {
    var pictures = [0, 1].map(function (log) {
      if (k === 0 && data.openOnLevel && !!log === data.log) return parts(svg);
      return parts(document.querySelector('template.chart-level[data-level="' + k + '"][data-log="' + log + '"]')
        .content);
    });
    return { first: level.window[0], count: level.window[1], low: level.low, high: level.high,
      columns: level.columns, parts: pictures };
  });
  var view = data.openOnLevel ? { level: 0, first: levels[0].first, count: levels[0].count } :
    { level: -1, first: data.window[0], count: data.window[1] };
  var map = null;

  // The mapping of bars, prices and volumes to pixels for a window, in the
  // writer's order of operations; prices and volumes only for windows inside
  // the detail.
  // ln x as the writer computes it, in the same double operations.
  function ln(x) {
    if (!(x > 0 && x < Infinity)) return NaN;
    var e = 0;
    while (x >= 2) { x /= 2; ++e; }
    while (x < 1) { x *= 2; --e; }
    if (x > 1.4142135623730951) { x /= 2; ++e; }
    var s = (x - 1) / (x + 1), s2 = s * s, term = s, sum = 0;
    for (var k = 0; k < 12; ++k) { sum += term / (2 * k + 1); term *= s2; }
    return 2 * sum + e * 0.6931471805599453;
  }

  function makeMap(first, count, prices, low0, high0) {
    var last = first + count - 1, low = Infinity, high = -Infinity, vmax = 0;
    for (var b = first; prices && b <= last; b++) {
      var i = b - D0;
      if (f32.low[i] < low) low = f32.low[i];
      if (f32.high[i] > high) high = f32.high[i];
      var s = f32.strokeLine[i], g = f32.segmentLine[i];
      if (s > 0) { low = Math.min(low, s); high = Math.max(high, s); }
      if (g > 0) { low = Math.min(low, g); high = Math.max(high, g); }
      if (D.volume[i] > vmax) vmax = D.volume[i];
    }
    if (!(high > low)) { var half = low > 0 ? low / 100 : Math.max(1, -low / 100); low -= half; high += half; }
    if (!prices) { low = low0; high = high0; }
    var top = P.y + data.room, bottom = P.y + P.h - data.room, slot = (P.w - 2 * data.side) / Math.max(count, 1);
    // A logarithmic axis where the window's prices are all above 0.
    var log = logAxis.checked && low > 0, lnLow = log ? ln(low) : 0, lnHigh = log ? ln(high) : 0;
    return {
      first: first, last: last, count: count, slot: slot, low: low, high: high, top: top, bottom: bottom,
      log: log, lnLow: lnLow, lnHigh: lnHigh,
      dense: slot < 1, marked: slot >= theme.markerMinSlot,
      x: function (b) { return P.x + data.side + (b - first + 0.5) * slot; },
      column: function (b) { return Math.floor((b - first + 0.5) * slot); },
      y: function (p) {
        return log ? bottom - (ln(p) - lnLow) / (lnHigh - lnLow) * (bottom - top) :
          bottom - (p - low) / (high - low) * (bottom - top);
      },
      price: function (y) {
        var f = (bottom - y) / (bottom - top);
        return log ? Math.exp(lnLow + f * (lnHigh - lnLow)) : low + f * (high - low);
      },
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

  // A run's points in a dense window: per pixel column its first, highest,
  // lowest and last, in bar order.
  function thin(run, line, m) {
    var kept = [];
    for (var begin = 0; begin < run.length;) {
      var column = m.column(run[begin]), end = begin + 1, highest = begin, lowest = begin;
      for (; end < run.length && m.column(run[end]) === column; end++) {
        var v = line[run[end] - D0];
        if (v > line[run[highest] - D0]) highest = end;
        if (v < line[run[lowest] - D0]) lowest = end;
      }
      var previous = -1;
      [begin, Math.min(highest, lowest), Math.max(highest, lowest), end - 1].forEach(function (k) {
        if (k !== previous) kept.push(run[k]);
        previous = k;
      });
      begin = end;
    }
    return kept;
  }

  // Bars of a line's points in the window, one list per stretch above 0.
  function linePoints(line, kinds, m) {
    var runs = [], run = null;
    function drawn(b) { return b >= D0 && b <= DL && line[b - D0] > 0; }
    for (var b = m.first; b <= m.last; b++) {
      if (!drawn(b)) { run = null; continue; }
      if (!run) { run = [b]; runs.push(run); continue; }
      if (kinds[b - D0] !== KIND.none || b === m.last || b + 1 === n || !drawn(b + 1)) run.push(b);
    }
    return m.dense ? runs.map(function (r) { return thin(r, line, m); }) : runs;
  }

  function pow10(e) { var p = 1; for (var k = 0; k < Math.abs(e); k++) p *= 10; return e < 0 ? 1 / p : p; }

  // units × 10^e as a decimal with -e decimals when e < 0, from its digits.
  function decimalText(units, e) {
    var digits = String(Math.abs(units));
    if (e > 0) digits += '0'.repeat(e);
    if (e < 0) {
      if (digits.length <= -e) digits = '0'.repeat(-e - digits.length + 1) + digits;
      digits = digits.slice(0, digits.length + e) + '.' + digits.slice(digits.length + e);
    }
    return units < 0 ? '-' + digits : digits;
  }

  // A price with the chart's decimals.
  function price(p) { return p.toFixed(data.decimals); }

  function tickLabel(units, e, decimals) {
    var label = decimalText(units, e), missing = decimals - Math.max(0, -e);
    return missing > 0 ? label + (e >= 0 ? '.' : '') + '0'.repeat(missing) : label;
  }

  function priceTicks(low, high, maxTicks, decimals) {
    var range = high - low, e = 0, m = 1, k;
    if (!(high > low) || maxTicks < 1) return [];
    while (pow10(e) > range && e > -12) e--;
    while (pow10(e + 1) <= range && e < 15) e++;
    for (e = Math.max(e - 2, -decimals); ; e++) {
      var found = [1, 2, 5].filter(function (c) {
        var step = c * pow10(e);
        return Math.floor(high / step) - Math.ceil(low / step) + 1 <= maxTicks;
      });
      if (found.length) { m = found[0]; break; }
    }
    var step = m * pow10(e), ticks = [];
    for (k = Math.ceil(low / step); k <= Math.floor(high / step); k++) {
      var units = k * m + 0, value = e >= 0 ? units * pow10(e) : units / pow10(-e);
      if (value >= low && value <= high) ticks.push({ value: value, label: tickLabel(units, e, decimals) });
    }
    return ticks;
  }

  // Ticks for a logarithmic axis: those of priceTicks and 1, 2 and 5 times
  // the powers of ten, from the bottom up each kept only at least minLn above
  // the one kept before.
  function logPriceTicks(low, high, maxTicks, decimals, minLn) {
    var candidates = priceTicks(low, high, maxTicks, decimals), ticks = [], last = 0;
    for (var e = -decimals; pow10(e) <= high && e < 40; ++e) {
      [1, 2, 5].forEach(function (m) {
        var value = e >= 0 ? m * pow10(e) : m / pow10(-e);
        if (value >= low && value <= high) candidates.push({ value: value, label: tickLabel(m, e, decimals) });
      });
    }
    candidates.sort(function (a, b) { return a.value - b.value; });
    candidates.forEach(function (tick) {
      var l = ln(tick.value);
      if (ticks.length && (tick.value === ticks[ticks.length - 1].value || l - last < minLn)) return;
      ticks.push(tick);
      last = l;
    });
    return ticks;
  }

  function rankAt(b) { return D.tickRanks.charCodeAt(b - D0) - 97; }

  function chooseRank(m, maxTicks) {
    var counts = new Array(26).fill(0), top = 1, b, r;
    for (b = m.first; b <= m.last; b++) {
      r = rankAt(b);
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

  // A whole volume's decimal digits, exactly, however large.
  function volumeDigits(v) { return Number.isInteger(v) ? BigInt(v).toString() : String(v); }

  // Three significant digits with K, M, B or T, from the digits, rounded
  // half up as the writer rounds them.
  function shortVolume(v) {
    var units = ['', 'K', 'M', 'B', 'T'], digits = volumeDigits(v), length = digits.length, u = 0;
    while (u < 4 && (length > 3 * u + 3 || (length === 3 * u + 3 && digits.slice(0, 4) >= '9995'))) u++;
    if (u === 0) return digits;
    var padded = length > 3 * u ? digits : '0' + digits, whole = padded.length - 3 * u;
    var decimals = whole >= 3 ? 0 : whole === 2 ? 1 : 2, kept = padded.slice(0, whole + decimals).split('');
    if (padded.charAt(whole + decimals) >= '5') {
      var i = kept.length;
      while (i > 0 && kept[i - 1] === '9') kept[--i] = '0';
      if (i === 0) kept.unshift('1'); else kept[i - 1] = String(+kept[i - 1] + 1);
    }
    kept = kept.join('');
    var fraction = kept.slice(kept.length - decimals).replace(/0+$/, '');
    var integer = kept.slice(0, kept.length - decimals).replace(/^0+/, '') || '0';
    return integer + (fraction ? '.' + fraction : '') + units[u];
  }

  function drawAxes(m) {
    var grid = '', labels = '', fs = theme.fontSize;
    var maxPrice = Math.max(2, Math.floor((m.bottom - m.top) / theme.minPriceTickSpacing));
    var ticks = m.log ? logPriceTicks(m.low, m.high, maxPrice, data.decimals,
      theme.minPriceTickSpacing / (m.bottom - m.top) * (m.lnHigh - m.lnLow)) :
      priceTicks(m.low, m.high, maxPrice, data.decimals);
    ticks.forEach(function (tick) {
      var y = m.y(tick.value);
      grid += 'M' + t(P.x) + ' ' + t(y) + 'H' + t(P.x + P.w);
      labels += text(P.x + P.w + 6, y + fs * 0.35, null, tick.label);
    });
    var rank = chooseRank(m, Math.max(1, Math.floor(P.w / theme.minTimeTickSpacing)));
    for (var b = m.first; b <= m.last; b++) {
      var r = rankAt(b);
      if (r === 0 || r < rank) continue;
      var x = m.x(b);
      grid += 'M' + t(x) + ' ' + t(P.y) + 'V' + t(P.y + P.h) + 'M' + t(x) + ' ' + t(V.y) + 'V' + t(V.y + V.h);
      var anchor = x < P.x + 30 ? 'start' : x > P.x + P.w - 30 ? 'end' : 'middle';
      labels += text(x, V.y + V.h + fs + 6, anchor, D.tickLabels[b - D0]);
    }
    labels += text(V.x + V.w + 6, V.y + fs, null, shortVolume(m.vmax));
    labels += text(V.x + V.w + 6, V.y + V.h, null, 'VOL');
    byId('grid').setAttribute('d', grid);
    byId('axis-labels').innerHTML = labels;
  }

  function drawLine(id, line, kinds, m) {
    var s = '', values = f32[line];
    linePoints(values, D[kinds], m).forEach(function (run) {
      if (run.length < 2) return;
      s += '<polyline points="' + run.map(function (b) { return t(m.x(b)) + ',' + t(m.y(values[b - D0])); })
        .join(' ') + '"/>';
    });
    byId(id).innerHTML = s;
  }

  function drawMarkers(level, vertices, kinds, m, size) {
    var tops = '', bottoms = '';
    for (var b = m.first; b <= m.last && m.marked; b++) {
      var k = D[kinds].charAt(b - D0);
      if (k === KIND.top) tops += marker(m.x(b), m.y(f32[vertices][b - D0]), true, size);
      else if (k === KIND.bottom) bottoms += marker(m.x(b), m.y(f32[vertices][b - D0]), false, size);
    }
    byId(level + '-tops').setAttribute('d', tops);
    byId(level + '-bottoms').setAttribute('d', bottoms);
  }

  // The title as it fits its room, as the writer fits it: without its last
  // parts while it does not, and the symbol alone cut with an ellipsis.
  function fitTitle(parts) {
    function fits(s) { return Array.from(s).length * theme.titleFontSize * theme.charWidth <= data.titleRoom; }
    for (; parts.length; parts.pop()) {
      var title = parts.join(' \u00b7 ');
      if (fits(title)) return title;
    }
    var symbol = Array.from(data.symbol);
    while (symbol.length && !fits(symbol.join('') + '\u2026')) symbol.pop();
    return symbol.join('') + '\u2026';
  }

  function drawBars(m) {
    var half = Math.max(m.slot * theme.bodyFraction / 2, Math.min(0.5, m.slot / 2)), vb = V.y + V.h;
    var ub = '', uw = '', db = '', dw = '', fl = '', vu = '', vd = '', vf = '', i;
    if (m.dense) {
      // One line per pixel column for the bars whose centres fall in it
      // (first open, highest high, lowest low, last close, largest volume).
      var toBottom = 'V' + t(vb);
      for (var k = m.first; k <= m.last;) {
        i = k - D0;
        var column = m.column(k), open = f32.open[i], hi = f32.high[i];
        var lo = f32.low[i], close = f32.close[i], volume = D.volume[i];
        for (k++; k <= m.last && m.column(k) === column; k++) {
          i = k - D0;
          if (f32.high[i] > hi) hi = f32.high[i];
          if (f32.low[i] < lo) lo = f32.low[i];
          close = f32.close[i];
          if (D.volume[i] > volume) volume = D.volume[i];
        }
        var cx = P.x + data.side + column + 0.5, top = m.y(hi), line = 'M' + t(cx) + ' ' + t(top) + 'V' +
          t(Math.max(m.y(lo), top + 1)), vtop = m.vy(volume);
        var bar = vtop < vb ? 'M' + t(cx) + ' ' + t(vtop) + toBottom : '';
        if (close > open) { uw += line; vu += bar; } else if (close < open) { dw += line; vd += bar; } else {
          fl += line; vf += bar;
        }
      }
    }
    for (var b = m.first; b <= m.last && !m.dense; b++) {
      i = b - D0;
      var x = m.x(b), o = f32.open[i], c = f32.close[i];
      var yh = m.y(f32.high[i]), yl = m.y(f32.low[i]), yo = m.y(o), yc = m.y(c), vt = m.vy(D.volume[i]);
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
  }

  function draw() {
    if (view.level >= 0) {
      var level = levels[view.level];
      var pieces = level.parts[logAxis.checked ? 1 : 0];
      map = makeMap(level.first, level.count, false, level.low, level.high);
      PARTS.forEach(function (id) {
        var e = byId(id);
        if (e.tagName === 'path') e.setAttribute('d', pieces[id]); else e.innerHTML = pieces[id];
      });
    } else {
      var m = map = makeMap(view.first, view.count, true, 0, 0);
      drawBars(m);
      drawLine('stroke-line', 'strokeLine', 'strokeKinds', m);
      drawLine('segment-line', 'segmentLine', 'segmentKinds', m);
      drawMarkers('stroke', 'strokeVertices', 'strokeKinds', m, theme.strokeMarker);
      drawMarkers('segment', 'segmentVertices', 'segmentKinds', m, theme.segmentMarker);
      drawAxes(m);
      byId('title').firstElementChild.textContent = fitTitle([data.symbol, data.period,
        D.time[m.first - D0] + ' \u2013 ' + D.time[m.last - D0],
        m.count + (m.count === 1 ? ' bar' : ' bars') + (m.count < n ? ' of ' + n : '')]);
    }
    svg.setAttribute('data-window', map.first + ',' + map.count);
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

  function zoom(e) {
    e.preventDefault();
    show(zoomStep(e.deltaY < 0, view.first + (point(e).x - P.x - data.side) / map.slot), e);
  }

  // The keys of the terminal: left and right pan by a bar (with Ctrl, by a
  // window), up and down zoom about the last bar shown, Home and End go to
  // the first and last bar the page holds.
  var opening = view;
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
  svg.appendChild(cross);

  // The price at the crosshair, on the price axis.
  var mark = document.createElementNS(NS, 'g');
  mark.setAttribute('id', 'crosshair-price');
  mark.innerHTML = '<rect fill="' + theme.crosshair + '" height="' + (theme.fontSize + 4) + '"></rect>' +
    '<text fill="' + theme.background + '"></text>';
  svg.appendChild(mark);

  function showPrice(y) {
    var p = map.price(y);
    var label = mark.lastChild, box = mark.firstChild;
    mark.style.display = '';
    label.textContent = price(p);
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
      var b = Math.max(map.first, Math.min(map.last, map.first + Math.floor((p.x - P.x - data.side) / map.slot)));
      var i = b - D0, lines = [D.time[i], 'open ' + price(D.open[i]) + '  high ' + price(D.high[i]),
        'low ' + price(D.low[i]) + '  close ' + price(D.close[i]), 'volume ' + volumeDigits(D.volume[i])];
      [['stroke', D.strokeKinds, D.strokeVertices], ['segment', D.segmentKinds, D.segmentVertices]]
        .forEach(function (level) {
          var k = level[1].charAt(i);
          if (k !== KIND.none) {
            lines.push(level[0] + ' ' + (k === KIND.top ? 'top' : 'bottom') + ' ' + price(level[2][i]));
          }
        });
      return { x: map.x(b), lines: lines };
    }
    var c = levels[view.level].columns, want = Math.floor(p.x - P.x - data.side), lo = 0, hi = c.column.length - 1;
    if (hi < 0) return null;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (c.column[mid] < want) lo = mid + 1; else hi = mid;
    }
    if (lo > 0 && Math.abs(c.column[lo - 1] - want) < Math.abs(c.column[lo] - want)) lo--;
    var when = c.firstTime[lo] === c.lastTime[lo] ? c.firstTime[lo] : c.firstTime[lo] + ' \u2013 ' + c.lastTime[lo];
    return { x: P.x + data.side + c.column[lo] + 0.5, lines: [when, 'open ' + price(c.open[lo]) + '  high ' +
      price(c.high[lo]), 'low ' + price(c.low[lo]) + '  close ' + price(c.close[lo]),
      'volume ' + volumeDigits(c.volume[lo])] };
  }

  function hover(e) {
    var p = point(e), found = null;
    if (p.x >= P.x && p.x <= P.x + P.w && p.y >= P.y && p.y <= V.y + V.h) found = describe(p);
    if (!found) { hideCrosshair(); return; }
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

  svg.addEventListener('wheel', zoom, { passive: false });
  svg.addEventListener('mousedown', function (e) {
    drag = { x: point(e).x, first: view.first };
    e.preventDefault();
  });
  window.addEventListener('mouseup', function () { drag = null; });
  svg.addEventListener('mousemove', function (e) {
    if (drag && view.level < 0) {
      var next = barsView(drag.first + Math.round((drag.x - point(e).x) / map.slot), view.count);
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

  // A page written without its picture's drawing draws it now.
  if (data.drawOnOpening) {
    draw();
  } else {
    map = view.level < 0 ? makeMap(view.first, view.count, true, 0, 0) :
      makeMap(view.first, view.count, false, levels[0].low, levels[0].high);
    svg.setAttribute('data-window', view.first + ',' + view.count);
  }
})();
