// Injected into a chart page by the browser test and the page benchmark:
// drives the page with synthetic pointer and wheel events, the steps given
// in window.PROBE_STEPS, and records after each step the window the page
// shows and what its redraw wrote, as JSON in the element #probe-result.
//
// The first record is the opening picture's. Steps: {drag: PIXELS} drags the picture by PIXELS to the right (a pan to
// earlier bars); {wheel: N, at: FRACTION} turns the wheel N steps (negative
// zooms in) with the pointer at FRACTION of the price pane's width;
// {key: NAME, ctrl: BOOL} presses a key; {dblclick: true} double-clicks
// the price pane; {toggleLog: true} clicks the logarithmic axis's box; {layout: true} records the boxes of the heading's and the
// axes' texts and swatches as drawn; {hoverTick: true} moves the pointer onto the middle price
// tick and records its label, the crosshair's price and the price a pixel
// spans (pointer events have whole pixels); {hoverVertex: true} moves the pointer onto the last stroke vertex drawn;
// {hoverZones: true} moves it into the middle of where the first stroke
// zone's box drawn that overlaps a segment zone's box does (or of the first
// stroke zone's box when none does, or of the first segment zone's), records
// which levels it aimed at and the tooltip, then moves it above every box,
// away from the zones, and records the tooltip there too;
// {timeZoom: STEPS} times STEPS wheel steps out and back in, each with the
// layout it forces, and a floor in the same run: one pass over the bars the
// page holds.
(function () {
  'use strict';
  var svg = document.getElementById('chart-picture');
  // The page compiles its drawing at once where the browser allows it, as Debian's chromium does.
  if (svg.getAttribute('data-ready') !== '1') throw new Error('the page does not take input yet');
  var pane = document.getElementById('price-pane');
  var P = { x: +pane.getAttribute('x'), y: +pane.getAttribute('y'), w: +pane.getAttribute('width'),
    h: +pane.getAttribute('height') };
  var PARTS = ['grid', 'axis-labels', 'stroke-line', 'segment-line', 'title', 'volume-up', 'volume-down',
    'volume-flat', 'up-wicks', 'up-bodies', 'down-wicks', 'down-bodies', 'flat-bars', 'stroke-tops',
    'stroke-bottoms', 'segment-tops', 'segment-bottoms', 'stroke-zones', 'segment-zones'];

  function fire(type, x, y, extra) {
    var r = svg.getBoundingClientRect();
    var init = { clientX: r.left + x, clientY: r.top + y, bubbles: true, cancelable: true };
    for (var key in extra) init[key] = extra[key];
    svg.dispatchEvent(type === 'wheel' ? new WheelEvent(type, init) : new MouseEvent(type, init));
  }

  function windowShown() { return svg.getAttribute('data-window').split(',').map(Number); }

  function drawn() {
    var parts = {};
    PARTS.forEach(function (id) {
      var e = document.getElementById(id);
      parts[id] = e.tagName === 'path' ? e.getAttribute('d') : e.innerHTML;
    });
    return parts;
  }

  var data = JSON.parse(document.getElementById('chart-data').textContent), gap = data.theme.markerGap;

  // The last stroke vertex marked, from the tip of its marker.
  function lastStrokeVertex() {
    var best = null;
    ['stroke-tops', 'stroke-bottoms'].forEach(function (id) {
      var d = document.getElementById(id).getAttribute('d') || '', re = /M(-?[\d.]+) (-?[\d.]+)/g, m;
      while ((m = re.exec(d))) {
        if (!best || +m[1] > best.x) best = { x: +m[1], y: +m[2] + (id === 'stroke-tops' ? gap : -gap) };
      }
    });
    return best;
  }

  // The boxes of a level's zones as drawn: their fills' corners.
  function zoneBoxes(id) {
    var fill = document.querySelector('#' + id + ' path[stroke="none"]'), boxes = [], m;
    var re = /M(-?[\d.]+) (-?[\d.]+)H(-?[\d.]+)V(-?[\d.]+)H/g, d = fill ? fill.getAttribute('d') : '';
    while ((m = re.exec(d))) boxes.push({ left: +m[1], top: +m[2], right: +m[3], bottom: +m[4] });
    return boxes;
  }

  // Where the pointer goes for {hoverZones}: the middle of the first overlap.
  function zoneTarget() {
    var strokes = zoneBoxes('stroke-zones'), segments = zoneBoxes('segment-zones');
    for (var i = 0; i < strokes.length; i++) {
      for (var j = 0; j < segments.length; j++) {
        var a = strokes[i], b = segments[j];
        var left = Math.max(a.left, b.left), right = Math.min(a.right, b.right);
        var top = Math.max(a.top, b.top), bottom = Math.min(a.bottom, b.bottom);
        if (right - left > 2 && bottom - top > 2) {
          return { x: (left + right) / 2, y: (top + bottom) / 2, aimed: ['stroke', 'segment'] };
        }
      }
    }
    var only = strokes[0] || segments[0];
    if (!only) return null;
    return { x: (only.left + only.right) / 2, y: (only.top + only.bottom) / 2,
      aimed: [strokes[0] ? 'stroke' : 'segment'] };
  }

  var tooltip = document.getElementById('tooltip');
  var result = { steps: [] };
  [{ open: true }].concat(window.PROBE_STEPS || []).forEach(function (step) {
    var record = { step: step };
    if (step.drag !== undefined) {
      var y = P.y + P.h / 2, x0 = P.x + P.w / 2;
      fire('mousedown', x0, y, {});
      fire('mousemove', x0 + step.drag, y, {});
      window.dispatchEvent(new MouseEvent('mouseup', {}));
    } else if (step.wheel !== undefined) {
      for (var k = 0; k < Math.abs(step.wheel); k++) {
        fire('wheel', P.x + P.w * step.at, P.y + P.h / 2, { deltaY: step.wheel < 0 ? -120 : 120 });
      }
    } else if (step.key) {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: step.key, ctrlKey: !!step.ctrl, bubbles: true,
        cancelable: true }));
    } else if (step.dblclick) {
      fire('dblclick', P.x + P.w / 2, P.y + P.h / 2, {});
    } else if (step.toggleLog) {
      document.getElementById('log-axis').click();
    } else if (step.layout) {
      record.layout = Array.prototype.map.call(
        document.querySelectorAll('#title text, #legend text, #legend path, #axis-labels text'), function (e) {
          var b = e.getBBox();
          return { what: e.id || e.textContent, x: b.x, y: b.y, w: b.width, h: b.height };
        });
    } else if (step.hoverTick) {
      var labels = Array.prototype.filter.call(document.querySelectorAll('#axis-labels text'), function (e) {
        return !e.hasAttribute('text-anchor') && +e.getAttribute('y') < P.y + P.h;
      });
      var tick = labels[labels.length >> 1], next = labels[(labels.length >> 1) - 1] || labels[1];
      fire('mousemove', P.x + P.w / 2, +tick.getAttribute('y') - data.theme.fontSize * 0.35, {});
      var shown = document.querySelector('#crosshair-price text');
      record.tick = { label: tick.textContent, crosshair: shown.parentNode.style.display === 'none' ? null :
        shown.textContent, perPixel: Math.abs((+next.textContent - +tick.textContent) /
        (+next.getAttribute('y') - +tick.getAttribute('y'))) };
    } else if (step.hoverVertex) {
      var v = lastStrokeVertex();
      if (v) fire('mousemove', v.x, v.y, {});
      record.tooltip = tooltip.style.display === 'block' ? tooltip.textContent : null;
    } else if (step.hoverZones) {
      var target = zoneTarget();
      record.zones = null;
      if (target) {
        fire('mousemove', target.x, target.y, {});
        record.zones = { aimed: target.aimed, tooltip: tooltip.style.display === 'block' ? tooltip.textContent : null };
        var highest = zoneBoxes('stroke-zones').concat(zoneBoxes('segment-zones')).reduce(function (y, b) {
          return Math.min(y, b.top);
        }, P.y + P.h);
        fire('mousemove', target.x, (P.y + highest) / 2, {});
        record.zones.away = highest - P.y >= 4 ? tooltip.textContent : null;
      }
    } else if (step.timeZoom) {
      var times = [];
      for (var i = 0; i < step.timeZoom; i++) {
        var t0 = performance.now();
        fire('wheel', P.x + P.w / 2, P.y + P.h / 2, { deltaY: i < step.timeZoom / 2 ? 120 : -120 });
        document.getElementById('up-wicks').getBBox();
        document.getElementById('axis-labels').getBBox();
        times.push(performance.now() - t0);
      }
      var D = data.detail, f0 = performance.now(), passes = 0, sum = 0;
      do {
        for (var b = 0; b < D.high.length; b++) sum += D.open[b] + D.high[b] + D.low[b] + D.close[b] + D.volume[b];
        passes++;
      } while (performance.now() - f0 < 20);
      times.sort(function (a, b) { return a - b; });
      record.times = { medianMs: times[times.length >> 1], maxMs: times[times.length - 1],
        floorMs: (performance.now() - f0) / passes, checked: sum > 0 };
    }
    record.window = windowShown();
    record.log = document.getElementById('log-axis').checked;
    record.parts = drawn();
    result.steps.push(record);
  });
  result.loadMs = performance.now();
  var out = document.createElement('pre');
  out.id = 'probe-result';
  out.textContent = JSON.stringify(result);
  document.body.appendChild(out);
})();
