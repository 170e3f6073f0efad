// The report page's script: the scan's rows (#report-data) in a table that
// shows each level's last vertex or, at a choice of columns, its last zone,
// that a click on a column heading sorts (again for the other direction),
// with filters by period, by the kind of each level's last vertex, by how
// many bars ago a level turned, by where the last close stands against each
// level's zone and how the zone was left, by text in the symbol or the name,
// and by whether a row's last bar is the latest of its period and finished
// (only those at first; the count of the others is shown, and one click
// shows them). Only the rows in view are in the document, so a scroll, a sort or a
// filter costs the same for ten rows as for ten thousand. A click on a row,
// or the up and down arrows, shows that chart's own page in the frame below.
// Every text goes in as text, never as markup.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('report-data').textContent);
  // The fields of a row, in the writer's order; `state` is the script's own.
  var F = { file: 0, symbol: 1, name: 2, period: 3, bars: 4, lastTime: 5, strokeTime: 6, strokeKind: 7,
    strokePrice: 8, strokeAgo: 9, segmentTime: 10, segmentKind: 11, segmentPrice: 12, segmentAgo: 13, page: 14,
    latest: 15, complete: 16, strokeZoneTop: 17, strokeZoneBottom: 18, strokeZoneSince: 19, strokeZoneExit: 20,
    strokeZonePlace: 21, segmentZoneTop: 22, segmentZoneBottom: 23, segmentZoneSince: 24, segmentZoneExit: 25,
    segmentZonePlace: 26, state: 27 };
  var KIND_LABEL = { top: '\u9876 top', bottom: '\u5e95 bottom', '': '' };
  // A zone's exit and the last close's place against it.
  var EXIT_LABEL = { up: '\u5411\u4e0a up', down: '\u5411\u4e0b down', open: '\u672a\u79bb\u5f00 open', '': '' };
  var PLACE_LABEL = { above: '\u4e0a\u65b9 above', inside: '\u5185\u90e8 inside', below: '\u4e0b\u65b9 below', '': '' };
  var LABELS = { strokeKind: KIND_LABEL, segmentKind: KIND_LABEL, strokeZoneExit: EXIT_LABEL,
    segmentZoneExit: EXIT_LABEL, strokeZonePlace: PLACE_LABEL, segmentZonePlace: PLACE_LABEL };
  var STALE = '\u975e\u6700\u65b0 stale', UNFINISHED = '\u672a\u5b8c\u6210 unfinished';
  // The table's columns: heading in Chinese and in English, field, whether it
  // holds numbers, width in em (the file takes what is left), and the group
  // of the level's columns under one heading, whose own headings name them
  // within it, the heading's title when its label says less, and the choice
  // of columns that shows it (every choice when none): each level's last
  // vertex, or its last zone (without the bar count, so that the table
  // stays within 1366 pixels).
  var STROKE = ['\u7b14', 'Stroke'], SEGMENT = ['\u6bb5', 'Segment'];
  var STROKE_ZONE = ['\u7b14\u4e2d\u67a2', 'Stroke zone'], SEGMENT_ZONE = ['\u6bb5\u4e2d\u67a2', 'Segment zone'];
  function zoneColumns(level, group, name) {
    return [['\u9876', 'top', level + 'ZoneTop', true, 6, group, null, 'zones'],
      ['\u5e95', 'bottom', level + 'ZoneBottom', true, 6.2, group, null, 'zones'],
      ['\u8d77\u4e8e', 'since', level + 'ZoneSince', false, 10, group, null, 'zones'],
      ['\u79bb\u5f00', 'exit', level + 'ZoneExit', false, 6.7, group, null, 'zones'],
      ['\u4f4d\u7f6e', 'place', level + 'ZonePlace', false, 6.3, group,
        '\u6700\u540e\u6536\u76d8\u76f8\u5bf9' + group[0] + ' Last close against the ' + name, 'zones']];
  }
  var COLUMNS = [
    ['\u4ee3\u7801', 'Symbol', 'symbol', false, 6.5],
    ['\u540d\u79f0', 'Name', 'name', false, 6],
    ['\u5468\u671f', 'Period', 'period', false, 4.5],
    ['K\u7ebf\u6570', 'Bars', 'bars', true, 4.5, null, null, 'vertices'],
    ['\u6700\u540e\u65f6\u95f4', 'Last time', 'lastTime', false, 10],
    ['\u72b6\u6001', 'State', 'state', false, 9.5],
    ['\u65f6\u95f4', 'time', 'strokeTime', false, 10, STROKE, null, 'vertices'],
    ['\u9876\u5e95', 'kind', 'strokeKind', false, 6.5, STROKE, null, 'vertices'],
    ['\u4ef7\u683c', 'price', 'strokePrice', true, 6.5, STROKE, null, 'vertices'],
    ['\u8f6c\u6298', 'bars ago', 'strokeAgo', true, 8, STROKE,
      '\u7b14\u8f6c\u6298(\u6839\u524d) Stroke turned, bars ago', 'vertices'],
    ['\u65f6\u95f4', 'time', 'segmentTime', false, 10, SEGMENT, null, 'vertices'],
    ['\u9876\u5e95', 'kind', 'segmentKind', false, 6.5, SEGMENT, null, 'vertices'],
    ['\u4ef7\u683c', 'price', 'segmentPrice', true, 6.5, SEGMENT, null, 'vertices'],
    ['\u8f6c\u6298', 'bars ago', 'segmentAgo', true, 8, SEGMENT,
      '\u6bb5\u8f6c\u6298(\u6839\u524d) Segment turned, bars ago', 'vertices']
  ].concat(zoneColumns('stroke', STROKE_ZONE, 'stroke zone'), zoneColumns('segment', SEGMENT_ZONE, 'segment zone'),
    [['\u6587\u4ef6', 'File', 'file', false, 0]]);
  var PRICES = ['strokePrice', 'segmentPrice', 'strokeZoneTop', 'strokeZoneBottom', 'segmentZoneTop',
    'segmentZoneBottom'];
  // The choices of columns, and the columns shown: those of the choice.
  var VIEWS = [['vertices', '\u9876\u70b9 vertices'], ['zones', '\u4e2d\u67a2 zones']];
  var shownColumns = [];
  var rows = data.rows, N = rows.length;
  rows.forEach(function (r) {
    r[F.state] = [r[F.latest] ? '' : STALE, r[F.complete] ? '' : UNFINISHED].filter(Boolean).join(' \u00b7 ');
  });
  var search = rows.map(function (r) { return (r[F.symbol] + '\n' + r[F.name]).toLowerCase(); });
  var frame = document.getElementById('chart-frame');
  var scroller = document.getElementById('rows');
  var thead = scroller.querySelector('thead'), tbody = scroller.querySelector('tbody');
  var sortField = null, sortDown = false, order = null, shown = [], chosen = -1, rowHeight = 0;

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    for (var key in attributes) e.setAttribute(key, attributes[key]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  document.getElementById('folder').textContent = data.folder;
  frame.width = data.pageWidth;
  frame.height = data.pageHeight + 30;  // the page's picture and its line of controls

  // The decimals of each price column's longest fraction: each price's
  // fraction gets that room, so that the points line up.
  var fractionRoom = {};
  PRICES.forEach(function (field) {
    var most = 0;
    rows.forEach(function (r) {
      var v = r[F[field]];
      if (v === null) return;
      var text = String(v), point = text.indexOf('.');
      if (point >= 0) most = Math.max(most, text.length - point);
    });
    fractionRoom[field] = most;
  });

  // As of when: the last time of each period's latest rows, marked when one
  // of them is unfinished.
  var asOf = {}, periods = [];
  rows.forEach(function (r) {
    var p = r[F.period];
    if (periods.indexOf(p) < 0) periods.push(p);
    if (!r[F.latest]) return;
    var a = asOf[p] || (asOf[p] = { time: r[F.lastTime], unfinished: false });
    if (!r[F.complete]) a.unfinished = true;
  });
  document.getElementById('as-of').textContent = '\u622a\u81f3 As of: ' + periods.filter(function (p) {
    return asOf[p];
  }).map(function (p) {
    return p + ' ' + asOf[p].time + (asOf[p].unfinished ? ' (' + UNFINISHED + ')' : '');
  }).join(' \u00b7 ');

  // The files not read, with their reasons.
  var notRead = document.getElementById('not-read');
  if (data.notRead.length) {
    var list = notRead.querySelector('ul');
    data.notRead.forEach(function (f) {
      var li = element('li', { class: f[1] ? 'failed' : 'skipped' },
        (f[1] ? '\u5931\u8d25 failed' : '\u8df3\u8fc7 skipped') + ': ' + f[0] + ' \u2014 ' + f[2]);
      li.setAttribute('data-file', f[0]);
      list.appendChild(li);
    });
    notRead.querySelector('summary').textContent = '\u672a\u8bfb\u53d6\u7684\u6587\u4ef6\u53ca\u539f\u56e0 ' +
      'Files not read, and why (' + data.notRead.length + ')';
  } else {
    notRead.style.display = 'none';
  }

  // The filters.
  var filters = document.getElementById('filters');
  function labelled(label, control) {
    var l = element('label', {}, label + ' ');
    l.appendChild(control);
    filters.appendChild(l);
    return control;
  }
  function select(id, options) {
    var s = element('select', { id: id });
    options.forEach(function (o) { s.appendChild(element('option', { value: o[0] }, o[1])); });
    return s;
  }
  var viewChoice = labelled('\u5217 Columns', select('columns', VIEWS));
  var anyKind = [['', '\u5168\u90e8 any'], ['top', '\u9876 top'], ['bottom', '\u5e95 bottom']];
  var periodFilter = labelled('\u5468\u671f Period', select('filter-period',
    [['', '\u5168\u90e8 all']].concat(periods.map(function (p) { return [p, p]; }))));
  var strokeFilter = labelled('\u7b14 Stroke', select('filter-stroke', anyKind));
  var segmentFilter = labelled('\u6bb5 Segment', select('filter-segment', anyKind));
  var withinFilter = labelled('\u8f6c\u6298\u4e8e N \u6839\u5185 Turned within N bars',
    element('input', { id: 'filter-within', type: 'number', min: '0', size: '5', style: 'width: 5em' }));
  var withinLevel = labelled('', select('filter-within-level',
    [['either', '\u7b14\u6216\u6bb5 either'], ['stroke', '\u7b14 stroke'], ['segment', '\u6bb5 segment']]));
  // Each level's zone: where the last close stands against it ('none': no
  // place, where the level has no zone), and how it was left.
  var anyPlace = [['', '\u4f4d\u7f6e\u4e0d\u9650 any place'], ['above', PLACE_LABEL.above], ['inside', PLACE_LABEL.inside],
    ['below', PLACE_LABEL.below], ['none', '\u65e0 none']];
  var anyExit = [['', '\u79bb\u5f00\u4e0d\u9650 any exit'], ['up', EXIT_LABEL.up], ['down', EXIT_LABEL.down],
    ['open', EXIT_LABEL.open]];
  var zoneFilters = [['stroke', STROKE_ZONE], ['segment', SEGMENT_ZONE]].map(function (level) {
    var place = select('filter-' + level[0] + '-zone-place', anyPlace);
    var exit = labelled(level[1][0] + ' ' + level[1][1], select('filter-' + level[0] + '-zone-exit', anyExit));
    exit.parentNode.insertBefore(place, exit);
    exit.parentNode.insertBefore(document.createTextNode(' '), exit);
    return { place: place, exit: exit, placeField: F[level[0] + 'ZonePlace'], exitField: F[level[0] + 'ZoneExit'] };
  });
  var textFilter = labelled('\u641c\u7d22 Search',
    element('input', { id: 'filter-text', type: 'search', size: '12', placeholder: '\u4ee3\u7801\u6216\u540d\u79f0 symbol or name' }));
  var currentFilter = element('input', { id: 'filter-current', type: 'checkbox' });
  currentFilter.checked = true;
  var current = element('label', {});
  current.appendChild(currentFilter);
  current.appendChild(document.createTextNode(' \u53ea\u770b\u6700\u65b0\u4e14\u5df2\u5b8c\u6210 Latest and finished only'));
  filters.appendChild(current);
  var count = element('span', { id: 'shown-count' });
  filters.appendChild(count);
  var showHidden = element('button', { id: 'show-hidden', type: 'button' }, '\u5168\u90e8\u663e\u793a Show them');
  filters.appendChild(showHidden);

  // The headings of the columns shown: a column of its own spans both
  // lines; a level's columns share the first line.
  var colgroup = scroller.querySelector('colgroup'), headings = [];
  function head() {
    shownColumns = COLUMNS.filter(function (c) { return !c[7] || c[7] === viewChoice.value; });
    var groupRow = element('tr', {}), headingRow = element('tr', {});
    headings = [];
    colgroup.textContent = '';
    thead.textContent = '';
    scroller.querySelector('table').setAttribute('data-columns', shownColumns.map(function (c) { return c[2]; }).join(','));
    shownColumns.forEach(function (c, k) {
      colgroup.appendChild(element('col', c[4] ? { style: 'width: ' + c[4] + 'em' } : {}));
      var group = c[5], full = c[6] || (group ? group[0] + c[0] + ' ' + group[1] + ' ' + c[1] : c[0] + ' ' + c[1]);
      var th = element('th', group ? { 'data-column': c[2], title: full, class: 'within' } : { 'data-column': c[2], title: full });
      th.appendChild(element('span', { class: 'zh' }, c[0]));
      if (group) th.appendChild(document.createTextNode(' '));
      th.appendChild(element('span', { class: 'en' }, c[1]));
      headings.push(th);
      if (!group) {
        th.setAttribute('rowspan', '2');
        groupRow.appendChild(th);
      } else {
        if (!k || shownColumns[k - 1][5] !== group) {
          var span = shownColumns.filter(function (o) { return o[5] === group; }).length;
          groupRow.appendChild(element('th', { colspan: String(span), class: 'group' }, group[0] + ' ' + group[1]));
        }
        headingRow.appendChild(th);
      }
    });
    thead.appendChild(groupRow);
    thead.appendChild(headingRow);
  }
  head();

  // Empty cells sort last in either direction; ties keep the folder's order.
  function sortOrder() {
    var all = [];
    for (var i = 0; i < N; i++) all.push(i);
    if (sortField === null) return all;
    var f = F[sortField], numeric = COLUMNS.filter(function (c) { return c[2] === sortField; })[0][3];
    var sign = sortDown ? -1 : 1;
    return all.sort(function (a, b) {
      var x = rows[a][f], y = rows[b][f], xe = x === null || x === '', ye = y === null || y === '';
      if (xe || ye) return xe === ye ? a - b : xe ? 1 : -1;
      var c = numeric ? x - y : x < y ? -1 : x > y ? 1 : 0;
      return c !== 0 ? sign * c : a - b;
    });
  }

  // Every filter but the latest-and-finished one.
  function matches(r, i) {
    if (periodFilter.value && r[F.period] !== periodFilter.value) return false;
    if (strokeFilter.value && r[F.strokeKind] !== strokeFilter.value) return false;
    if (segmentFilter.value && r[F.segmentKind] !== segmentFilter.value) return false;
    if (withinFilter.value !== '') {
      var within = +withinFilter.value, level = withinLevel.value;
      var s = r[F.strokeAgo] !== null && r[F.strokeAgo] <= within;
      var g = r[F.segmentAgo] !== null && r[F.segmentAgo] <= within;
      if (!(level === 'stroke' ? s : level === 'segment' ? g : s || g)) return false;
    }
    for (var k = 0; k < zoneFilters.length; k++) {
      var z = zoneFilters[k], place = z.place.value;
      if (place && r[z.placeField] !== (place === 'none' ? '' : place)) return false;
      if (z.exit.value && r[z.exitField] !== z.exit.value) return false;
    }
    var text = textFilter.value.trim().toLowerCase();
    return !text || search[i].indexOf(text) >= 0;
  }

  function refilter() {
    if (!order) order = sortOrder();
    var hidden = 0, onlyCurrent = currentFilter.checked;
    shown = order.filter(function (i) {
      var r = rows[i];
      if (!matches(r, i)) return false;
      if (onlyCurrent && !(r[F.latest] && r[F.complete])) {
        hidden++;
        return false;
      }
      return true;
    });
    count.textContent = '\u663e\u793a ' + shown.length + ' / ' + N + ' \u884c \u00b7 ' + shown.length + ' of ' + N +
      ' rows shown' + (hidden ? '; \u9690\u85cf ' + hidden + ' \u884c\u975e\u6700\u65b0\u6216\u672a\u5b8c\u6210 \u00b7 ' +
      hidden + ' hidden as stale or unfinished' : '');
    count.setAttribute('data-shown', shown.length);
    count.setAttribute('data-hidden', hidden);
    showHidden.style.display = hidden ? '' : 'none';
    shownColumns.forEach(function (c, k) {
      var th = headings[k];
      th.lastChild.textContent = c[1] + (c[2] === sortField ? (sortDown ? ' \u25bc' : ' \u25b2') : '');
      if (c[2] === sortField) th.setAttribute('aria-sort', sortDown ? 'descending' : 'ascending');
      else th.removeAttribute('aria-sort');
    });
    render();
  }

  function cellText(r, field) {
    var v = r[F[field]];
    if (LABELS[field]) return LABELS[field][v];
    return v === null ? '' : String(v);
  }

  // A price as its whole part and its fraction in a box of the column's
  // room, so that the points of a column line up.
  function priceCell(td, text, room) {
    var point = text.indexOf('.');
    td.appendChild(document.createTextNode(point >= 0 ? text.slice(0, point) : text));
    var fraction = element('span', { class: 'fraction', style: 'width: ' + room + 'ch' },
      point >= 0 ? text.slice(point) : '');
    td.appendChild(fraction);
  }

  function spacer(height) {
    var tr = element('tr', { class: 'spacer', style: 'height: ' + height + 'px' });
    tr.appendChild(element('td', { colspan: String(shownColumns.length), style: 'padding: 0; height: auto' }));
    return tr;
  }

  // The rows in view and a few around them, between two spacers.
  function render() {
    var h = rowHeight || 20, view = scroller.clientHeight || 400;
    var start = Math.max(0, Math.floor(scroller.scrollTop / h) - 10);
    var end = Math.min(shown.length, start + Math.ceil(view / h) + 20);
    var body = document.createDocumentFragment();
    body.appendChild(spacer(start * h));
    for (var k = start; k < end; k++) {
      var i = shown[k], r = rows[i], tr = element('tr', { 'data-index': String(i) });
      var classes = [];
      if (i === chosen) classes.push('chosen');
      if (!r[F.latest]) classes.push('stale');
      if (!r[F.complete]) classes.push('unfinished');
      if (classes.length) tr.className = classes.join(' ');
      shownColumns.forEach(function (c) {
        var td, text = cellText(r, c[2]);
        if (PRICES.indexOf(c[2]) >= 0 && text) {
          td = element('td', { class: 'number' });
          priceCell(td, text, fractionRoom[c[2]]);
        } else {
          td = element('td', {}, text);
          if (c[3]) td.className = 'number';
        }
        if (LABELS[c[2]]) td.className = r[F[c[2]]];
        if (c[2] === 'state') td.className = 'state';
        if (c[2] === 'file' || c[2] === 'name' || c[2] === 'state') td.title = text;
        tr.appendChild(td);
      });
      body.appendChild(tr);
    }
    body.appendChild(spacer((shown.length - end) * h));
    tbody.textContent = '';
    tbody.appendChild(body);
    if (!rowHeight && end > start) {
      rowHeight = tbody.children[1].getBoundingClientRect().height || 20;
      if (rowHeight !== h) render();
    }
  }

  var title = document.getElementById('chart-title');

  function open(i) {
    chosen = i;
    var r = rows[i];
    title.textContent = r[F.symbol] + (r[F.name] ? ' ' + r[F.name] : '') + ' \u00b7 ' + r[F.period] + ' \u00b7 ' +
      r[F.file] + (r[F.state] ? ' \u00b7 ' + r[F.state] : '');
    if (r[F.page]) {
      frame.style.visibility = 'visible';
      frame.src = r[F.page];
    } else {
      frame.style.visibility = 'hidden';
      title.textContent += ' (\u65e0\u56fe no chart)';
    }
    render();
  }

  // Scrolls the table so that the row shown at `k` is in view.
  function reveal(k) {
    var h = rowHeight || 20, head = thead.getBoundingClientRect().height;
    var top = k * h, room = scroller.clientHeight - head;
    if (top < scroller.scrollTop) scroller.scrollTop = top;
    else if (top + h > scroller.scrollTop + room) scroller.scrollTop = top + h - room;
  }

  thead.addEventListener('click', function (e) {
    var th = e.target.closest('th[data-column]');
    if (!th) return;
    var field = th.getAttribute('data-column');
    if (field === sortField) sortDown = !sortDown; else { sortField = field; sortDown = false; }
    order = null;
    refilter();
  });
  tbody.addEventListener('click', function (e) {
    var tr = e.target.closest('tr[data-index]');
    if (tr) open(+tr.getAttribute('data-index'));
  });
  // Up and down move to the row before or after the selected one among
  // those shown, unless a filter's control has the keys.
  document.addEventListener('keydown', function (e) {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp' || e.altKey || e.ctrlKey || e.metaKey) return;
    var target = e.target, tag = target && target.tagName;
    if (tag === 'SELECT' || tag === 'TEXTAREA' || tag === 'INPUT' && target.type !== 'checkbox') return;
    if (!shown.length) return;
    var k = shown.indexOf(chosen);
    k = k < 0 ? (e.key === 'ArrowDown' ? 0 : shown.length - 1)
      : Math.max(0, Math.min(shown.length - 1, k + (e.key === 'ArrowDown' ? 1 : -1)));
    e.preventDefault();
    if (shown[k] === chosen) return;
    reveal(k);
    open(shown[k]);
  });
  scroller.addEventListener('scroll', render);
  [periodFilter, strokeFilter, segmentFilter, withinLevel, currentFilter].concat(
    zoneFilters.map(function (z) { return z.place; }), zoneFilters.map(function (z) { return z.exit; })
  ).forEach(function (s) {
    s.addEventListener('change', refilter);
  });
  viewChoice.addEventListener('change', function () {
    head();
    refilter();
  });
  [withinFilter, textFilter].forEach(function (s) { s.addEventListener('input', refilter); });
  showHidden.addEventListener('click', function () {
    currentFilter.checked = false;
    refilter();
  });

  var summary = '\u5171 ' + data.files + ' \u4e2a\u6587\u4ef6\uff1a\u8bfb\u53d6 ' + N + '\uff0c\u8df3\u8fc7 ' +
    data.skipped + '\uff0c\u5931\u8d25 ' + data.failed + ' \u00b7 ' + data.files + ' files: ' + N + ' read, ' +
    data.skipped + ' skipped, ' + data.failed + ' failed';
  document.getElementById('summary').textContent = summary;
  title.textContent = '\u70b9\u51fb\u4e00\u884c\uff0c\u6216\u6309 \u2191 \u2193\uff0c\u67e5\u770b\u56fe\u8868 \u00b7 ' +
    'Click a row, or press \u2191 \u2193, to show its chart';
  frame.style.visibility = 'hidden';
  refilter();
})();
