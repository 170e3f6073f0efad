// The report page's script: the scan's rows (#report-data) in a table that
// a click on a column heading sorts (again for the other direction), with
// filters by period, by the kind of each level's last vertex, by how many
// bars ago a level turned and by text in the symbol or the name. Only the
// rows in view are in the document, so a scroll, a sort or a filter costs
// the same for ten rows as for ten thousand. A click on a row shows that
// chart's own page in the frame below. Every text goes in as text, never
// as markup.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('report-data').textContent);
  // The fields of a row, in the writer's order.
  var F = { file: 0, symbol: 1, name: 2, period: 3, bars: 4, lastTime: 5, strokeTime: 6, strokeKind: 7,
    strokePrice: 8, strokeAgo: 9, segmentTime: 10, segmentKind: 11, segmentPrice: 12, segmentAgo: 13, page: 14 };
  var KIND_LABEL = { top: '\u9876 top', bottom: '\u5e95 bottom', '': '' };
  // The table's columns: heading in Chinese and in English, field, whether it
  // holds numbers, width.
  var COLUMNS = [
    ['\u4ee3\u7801', 'Symbol', 'symbol', false, 9],
    ['\u540d\u79f0', 'Name', 'name', false, 9],
    ['\u5468\u671f', 'Period', 'period', false, 6],
    ['K\u7ebf\u6570', 'Bars', 'bars', true, 6],
    ['\u6700\u540e\u65f6\u95f4', 'Last time', 'lastTime', false, 11],
    ['\u7b14\u65f6\u95f4', 'Stroke time', 'strokeTime', false, 11],
    ['\u7b14\u9876\u5e95', 'Stroke kind', 'strokeKind', false, 8],
    ['\u7b14\u4ef7\u683c', 'Stroke price', 'strokePrice', true, 8],
    ['\u7b14\u8f6c\u6298(\u6839\u524d)', 'Stroke turned, bars ago', 'strokeAgo', true, 10],
    ['\u6bb5\u65f6\u95f4', 'Segment time', 'segmentTime', false, 11],
    ['\u6bb5\u9876\u5e95', 'Segment kind', 'segmentKind', false, 8],
    ['\u6bb5\u4ef7\u683c', 'Segment price', 'segmentPrice', true, 8],
    ['\u6bb5\u8f6c\u6298(\u6839\u524d)', 'Segment turned, bars ago', 'segmentAgo', true, 10],
    ['\u6587\u4ef6', 'File', 'file', false, 16]
  ];
  var rows = data.rows, N = rows.length;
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
  frame.height = data.pageHeight + 4;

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
  var periods = [];
  rows.forEach(function (r) { if (periods.indexOf(r[F.period]) < 0) periods.push(r[F.period]); });
  var anyKind = [['', '\u5168\u90e8 any'], ['top', '\u9876 top'], ['bottom', '\u5e95 bottom']];
  var periodFilter = labelled('\u5468\u671f Period', select('filter-period',
    [['', '\u5168\u90e8 all']].concat(periods.map(function (p) { return [p, p]; }))));
  var strokeFilter = labelled('\u7b14 Stroke', select('filter-stroke', anyKind));
  var segmentFilter = labelled('\u6bb5 Segment', select('filter-segment', anyKind));
  var withinFilter = labelled('\u8f6c\u6298\u4e8e N \u6839\u5185 Turned within N bars',
    element('input', { id: 'filter-within', type: 'number', min: '0', size: '5' }));
  var withinLevel = labelled('', select('filter-within-level',
    [['either', '\u7b14\u6216\u6bb5 either'], ['stroke', '\u7b14 stroke'], ['segment', '\u6bb5 segment']]));
  var textFilter = labelled('\u641c\u7d22\u4ee3\u7801\u6216\u540d\u79f0 Symbol or name',
    element('input', { id: 'filter-text', type: 'search', size: '14' }));
  var count = element('span', { id: 'shown-count' });
  filters.appendChild(count);

  // The headings.
  var colgroup = scroller.querySelector('colgroup'), headingRow = element('tr', {});
  COLUMNS.forEach(function (c) {
    colgroup.appendChild(element('col', { style: 'width: ' + c[4] + 'em' }));
    var th = element('th', { 'data-column': c[2], title: c[0] + ' ' + c[1] });
    th.appendChild(element('span', { class: 'zh' }, c[0]));
    th.appendChild(element('span', { class: 'en' }, c[1]));
    headingRow.appendChild(th);
  });
  thead.appendChild(headingRow);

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
    var text = textFilter.value.trim().toLowerCase();
    return !text || search[i].indexOf(text) >= 0;
  }

  function refilter() {
    if (!order) order = sortOrder();
    shown = order.filter(function (i) { return matches(rows[i], i); });
    count.textContent = '\u663e\u793a ' + shown.length + ' / ' + N + ' \u884c \u00b7 ' + shown.length + ' of ' + N +
      ' rows shown';
    count.setAttribute('data-shown', shown.length);
    COLUMNS.forEach(function (c, k) {
      var th = headingRow.children[k];
      th.lastChild.textContent = c[1] + (c[2] === sortField ? (sortDown ? ' \u25bc' : ' \u25b2') : '');
      if (c[2] === sortField) th.setAttribute('aria-sort', sortDown ? 'descending' : 'ascending');
      else th.removeAttribute('aria-sort');
    });
    render();
  }

  function cellText(r, field) {
    var v = r[F[field]];
    if (field === 'strokeKind' || field === 'segmentKind') return KIND_LABEL[v];
    return v === null ? '' : String(v);
  }

  function spacer(height) {
    var tr = element('tr', { class: 'spacer', style: 'height: ' + height + 'px' });
    tr.appendChild(element('td', { colspan: String(COLUMNS.length), style: 'padding: 0; height: auto' }));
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
      if (i === chosen) tr.className = 'chosen';
      COLUMNS.forEach(function (c) {
        var td = element('td', {}, cellText(r, c[2]));
        if (c[3]) td.className = 'number';
        if (c[2] === 'strokeKind' || c[2] === 'segmentKind') td.className = r[F[c[2]]];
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

  function open(i) {
    chosen = i;
    var r = rows[i], title = document.getElementById('chart-title');
    title.textContent = r[F.symbol] + (r[F.name] ? ' ' + r[F.name] : '') + ' \u00b7 ' + r[F.period] + ' \u00b7 ' +
      r[F.file];
    if (r[F.page]) {
      frame.style.display = 'block';
      frame.src = r[F.page];
    } else {
      frame.style.display = 'none';
      title.textContent += ' (\u65e0\u56fe no chart)';
    }
    render();
  }

  headingRow.addEventListener('click', function (e) {
    var th = e.target.closest('th');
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
  scroller.addEventListener('scroll', render);
  [periodFilter, strokeFilter, segmentFilter, withinLevel].forEach(function (s) {
    s.addEventListener('change', refilter);
  });
  [withinFilter, textFilter].forEach(function (s) { s.addEventListener('input', refilter); });

  var summary = '\u5171 ' + data.files + ' \u4e2a\u6587\u4ef6\uff1a\u8bfb\u53d6 ' + N + '\uff0c\u8df3\u8fc7 ' +
    data.skipped + '\uff0c\u5931\u8d25 ' + data.failed + ' \u00b7 ' + data.files + ' files: ' + N + ' read, ' +
    data.skipped + ' skipped, ' + data.failed + ' failed';
  document.getElementById('summary').textContent = summary;
  document.getElementById('chart-title').textContent = '\u70b9\u51fb\u4e00\u884c\u67e5\u770b\u56fe\u8868 \u00b7 ' +
    'Click a row to show its chart';
  frame.style.display = 'none';
  refilter();
})();
