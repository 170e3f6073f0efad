// Injected into a report page by the browser test and the report benchmark:
// runs the steps in window.PROBE_STEPS one after another and records after
// each the rows shown, as JSON in the element #probe-result.
//
// The first record is the opening one, with the files not read as the page
// lists them (`notRead`). Steps: {sort: FIELD} clicks the heading of a
// column; {set: ID, value: TEXT} sets a filter (a checkbox to true or false)
// and sends the event the page listens for; {click: ID} clicks a button;
// {open: FILE} clicks the row of FILE, waits for its chart to load in the
// frame, then moves the pointer onto the last stroke vertex drawn and
// records the chart's window, what it drew, its decimals and its tooltip; {key: KEY}
// presses KEY on the page (waiting for the frame when it loads another
// chart) and records the selected row's file and the frame's page;
// {layout: true} records the window's size, the page's, the boxes of the
// table, of the selected row and of the frame, and where the point of each
// price shown stands (of the columns shown); {time: STEPS} times each of
// STEPS (sorts and filters) with the layout it forces, and a floor in the
// same run: one pass over the page's rows.
// A record lists the rows in the document (their file and symbol cells, in
// order) and the counts of rows shown and hidden that the page gives.
(function () {
  'use strict';
  var tbody = document.querySelector('#rows tbody'), frame = document.getElementById('chart-frame');
  var columns, fileColumn, symbolColumn;
  // The columns shown, which a choice of columns changes.
  function readColumns() {
    columns = document.querySelector('#rows table').getAttribute('data-columns').split(',');
    fileColumn = columns.indexOf('file');
    symbolColumn = columns.indexOf('symbol');
  }
  readColumns();

  function rowsShown() {
    readColumns();
    var out = [];
    tbody.querySelectorAll('tr[data-index]').forEach(function (tr) {
      out.push({ file: tr.children[fileColumn].textContent, symbol: tr.children[symbolColumn].textContent,
        cells: Array.prototype.map.call(tr.children, function (td) { return td.textContent; }) });
    });
    return out;
  }

  function click(e) { e.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true })); }

  // The chart in the frame: its window, and the tooltip over its last
  // stroke vertex (from the tip of its marker).
  function probeChart(record) {
    var doc = frame.contentDocument, svg = doc.getElementById('chart-picture');
    record.chartWindow = svg.getAttribute('data-window').split(',').map(Number);
    var data = JSON.parse(doc.getElementById('chart-data').textContent), gap = data.theme.markerGap, best = null;
    record.decimals = data.decimals;
    // What the page drew, as the chart page's probe records it.
    record.parts = {};
    data.parts.forEach(function (id) {
      var e = doc.getElementById(id);
      record.parts[id] = e.tagName === 'path' ? e.getAttribute('d') : e.innerHTML;
    });
    ['stroke-tops', 'stroke-bottoms'].forEach(function (id) {
      var d = doc.getElementById(id).getAttribute('d') || '', re = /M(-?[\d.]+) (-?[\d.]+)/g, m;
      while ((m = re.exec(d))) {
        if (!best || +m[1] > best.x) best = { x: +m[1], y: +m[2] + (id === 'stroke-tops' ? gap : -gap) };
      }
    });
    record.tooltip = null;
    if (!best) return;
    var r = svg.getBoundingClientRect(), view = frame.contentWindow;
    svg.dispatchEvent(new view.MouseEvent('mousemove', { clientX: r.left + best.x, clientY: r.top + best.y,
      bubbles: true }));
    var tooltip = doc.getElementById('tooltip');
    record.tooltip = tooltip.style.display === 'block' ? tooltip.textContent : null;
  }

  // A sort or a filter.
  function act(step) {
    if (step.sort) {
      click(document.querySelector('#rows th[data-column="' + step.sort + '"]'));
    } else {
      var control = document.getElementById(step.set);
      if (control.type === 'checkbox') control.checked = step.value;
      else control.value = step.value;
      var change = control.tagName === 'SELECT' || control.type === 'checkbox';
      control.dispatchEvent(new Event(change ? 'change' : 'input', { bubbles: true }));
    }
  }

  var result = { steps: [] }, steps = [{ opening: true }].concat(window.PROBE_STEPS || []);

  function finish() {
    result.loadMs = performance.now();
    var out = document.createElement('pre');
    out.id = 'probe-result';
    out.textContent = JSON.stringify(result);
    document.body.appendChild(out);
  }

  // A step that throws ends the run with its error recorded.
  function run(k) {
    try { step(k); } catch (e) { result.error = 'step ' + k + ': ' + e; finish(); }
  }

  function box(e) {
    var r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  }

  function chosenFile() {
    readColumns();
    var tr = tbody.querySelector('tr.chosen');
    return tr ? tr.children[fileColumn].textContent : null;
  }

  // Runs `then` once the frame has loaded a page other than `before`, or at
  // once when it stays on `before`.
  function afterFrame(before, then) {
    if (frame.getAttribute('src') === before) { then(); return; }
    frame.addEventListener('load', function loaded() {
      frame.removeEventListener('load', loaded);
      then();
    });
  }

  function step(k) {
    if (k === steps.length) { finish(); return; }
    var step = steps[k], record = { step: step };
    function done() {
      var count = document.getElementById('shown-count');
      record.shown = +count.getAttribute('data-shown');
      record.hidden = +count.getAttribute('data-hidden');
      record.rows = rowsShown();
      result.steps.push(record);
      run(k + 1);
    }
    if (step.opening) {
      record.notRead = Array.prototype.map.call(document.querySelectorAll('#not-read li'), function (li) {
        return { file: li.getAttribute('data-file'), failed: li.className === 'failed', text: li.textContent };
      });
      record.asOf = document.getElementById('as-of').textContent;
    } else if (step.sort || step.set) {
      act(step);
    } else if (step.click) {
      click(document.getElementById(step.click));
    } else if (step.key) {
      var before = frame.getAttribute('src');
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: step.key, bubbles: true, cancelable: true }));
      afterFrame(before, function () {
        record.chosen = chosenFile();
        record.frameSrc = frame.getAttribute('src');
        done();
      });
      return;
    } else if (step.layout) {
      readColumns();
      var chosen = tbody.querySelector('tr.chosen'), rowsBox = document.getElementById('rows');
      record.layout = { width: window.innerWidth, height: window.innerHeight,
        pageWidth: document.documentElement.scrollWidth, pageHeight: document.documentElement.scrollHeight,
        rows: box(rowsBox), tableWidth: rowsBox.querySelector('table').scrollWidth,
        rowsWidth: rowsBox.clientWidth, frame: box(frame), frameShown: getComputedStyle(frame).visibility,
        chosen: chosen ? box(chosen) : null, head: box(rowsBox.querySelector('thead')), points: {} };
      // Where each price's point stands: the left of its fraction.
      ['strokePrice', 'segmentPrice', 'strokeZoneTop', 'strokeZoneBottom', 'segmentZoneTop', 'segmentZoneBottom']
        .filter(function (field) { return columns.indexOf(field) >= 0; }).forEach(function (field) {
        var k = columns.indexOf(field);
        record.layout.points[field] = Array.prototype.map.call(tbody.querySelectorAll('tr[data-index]'), function (tr) {
          var fraction = tr.children[k].querySelector('.fraction');
          return fraction ? { text: tr.children[k].textContent, left: fraction.getBoundingClientRect().left } : null;
        }).filter(Boolean);
      });
    } else if (step.open) {
      var target = rowsShown().findIndex(function (r) { return r.file === step.open; });
      if (target < 0) { record.opened = false; done(); return; }
      frame.addEventListener('load', function loaded() {
        frame.removeEventListener('load', loaded);
        record.opened = true;
        record.frameSrc = frame.getAttribute('src');
        try { probeChart(record); } catch (e) { record.error = String(e); }
        done();
      });
      click(tbody.querySelectorAll('tr[data-index]')[target].children[0]);
      return;
    } else if (step.time) {
      record.times = step.time.map(function (timed) {
        var t0 = performance.now();
        act(timed);
        tbody.lastChild.getBoundingClientRect();
        return performance.now() - t0;
      });
      var rows = JSON.parse(document.getElementById('report-data').textContent).rows, f0 = performance.now();
      var passes = 0, sum = 0;
      do {
        for (var i = 0; i < rows.length; i++) sum += rows[i][4];
        passes++;
      } while (performance.now() - f0 < 20);
      record.floorMs = (performance.now() - f0) / passes;
      record.checked = sum > 0;
    }
    done();
  }
  run(0);
})();
