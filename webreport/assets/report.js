(function () {
  'use strict';
  function byId(id) { return document.getElementById(id); }
  var root = document.documentElement;
  var run = JSON.parse(byId('varnostelk-run').textContent);
  var names = run.rowNames;
  var stepCount = run.label.length;
  // The data block of a long run is large: it is read once the page shows, or at the first
  // hover or click before that. Its rows are the steps' values in the order of their layouts'
  // keys; the rows of each page of a layout are found once: ranges[layout]["zone:3"] = [first, end).
  var data = null, ranges = [];
  function readData() {
    if (data) return;
    data = JSON.parse(byId('varnostelk-data').textContent);
  }
  function pageRanges(layout) {
    if (ranges[layout]) return ranges[layout];
    var found = {}, keys = data.layouts[layout], page = null;
    for (var r = 0; r < keys.length; r++) {
      var key = data.keys[keys[r]], k = key[0] + ':' + key[1];
      if (k !== page) { found[k] = [r, r + 1]; page = k; } else { found[k][1] = r + 1; }
    }
    return (ranges[layout] = found);
  }
  // The zones' names, from the list of zones: the one place of the page that holds them.
  var zoneNames = {};
  document.querySelectorAll('#zone-list tr[data-page^="zone:"]').forEach(function (row) {
    var name = row.querySelector('td.name').textContent;
    if (name) zoneNames[row.getAttribute('data-page').slice(5)] = name;
  });
  document.querySelectorAll('section.zone[data-page^="zone:"] h3').forEach(function (heading) {
    var name = zoneNames[heading.parentNode.getAttribute('data-page').slice(5)];
    if (!name) return;
    var span = document.createElement('span');
    span.className = 'zn'; span.textContent = name;
    heading.appendChild(document.createTextNode(' ')); heading.appendChild(span);
  });

  function esc(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }
  function special(v) { return v === 'nan' ? 'NaN' : v === 'inf' ? 'Infinity' : v === '-inf' ? '-Infinity' : null; }
  // A flow as the listing shows it (five significant digits).
  function pageNumber(v) {
    var t = special(v); if (t) return t;
    if (v === 0) return '0.0000';
    var a = Math.abs(v), e = Math.floor(Math.log10(a)) + 1;
    var r = Number(a.toPrecision(5)); e = Math.floor(Math.log10(r)) + 1;
    if (e >= 0 && e <= 5) return (v < 0 ? '-' : '') + r.toFixed(5 - e);
    var m = (r / Math.pow(10, e)).toFixed(5).slice(1);
    return (v < 0 ? '-' : '') + '0' + m + 'E' + (e < 0 ? '-' : '+') + (Math.abs(e) < 10 ? '0' : '') + Math.abs(e);
  }
  function discrepancy(v) { var t = special(v); return t ? t : (Math.abs(v) < 0.005 ? 0 : v).toFixed(2); }
  function shortNumber(v) {
    var t = special(v); if (t) return t;
    var a = Math.abs(v);
    if (a !== 0 && (a >= 1e6 || a < 1e-3)) return v.toExponential(2).replace(/\.?0+e/, 'e').replace('e+', 'e');
    return String(Number(v.toPrecision(3)));
  }
  function zoneLabel(z) { var n = zoneNames[String(z)]; return 'Zone ' + z + (n ? ' (' + n + ')' : ''); }
  // The rows of a page in a time step: {dir, term, partner, value}.
  function rowsOf(page, s) {
    readData();
    var step = data.steps[s];
    if (!step) return [];
    var range = pageRanges(step[3])[page];
    if (!range) return [];
    var keys = data.layouts[step[3]], rows = [];
    for (var r = range[0]; r < range[1]; r++) {
      var key = data.keys[keys[r]];
      rows.push({ dir: key[2], term: key[3], partner: key[4], value: step[4][r] });
    }
    return rows;
  }
  function isTerm(term) {
    return term !== names.exchange && term !== names.total && term !== names.inMinusOut && term !== names.percentDiscrepancy;
  }

  // The numbers of one page in one time step, IN and OUT side by side.
  function budgetLines(page, s) {
    var lines = [], byKey = {}, seen = {};
    rowsOf(page, s).forEach(function (row) {
      var term = row.term, partner = row.partner;
      var name = term === names.exchange ? zoneLabel(partner) : term === names.total ? 'Total'
        : term === names.percentDiscrepancy ? 'Percent discrepancy' : term;
      var base = term + '|' + partner;
      var count = (seen[base + row.dir] = (seen[base + row.dir] || 0) + 1);
      var id = base + '|' + count;
      var line = byKey[id];
      if (!line) { line = byKey[id] = { name: name, term: term, partner: partner }; lines.push(line); }
      if (row.dir === 'out') line.out = row.value; else line.in = row.value;
    });
    return lines;
  }

  function cell(v, term) {
    if (v === undefined) return '<td></td>';
    var text = term === names.percentDiscrepancy ? discrepancy(v) : pageNumber(v);
    return '<td class="n" title="' + esc(v) + '">' + esc(text) + '</td>';
  }

  function showNumbers(section, s) {
    var page = section.getAttribute('data-page');
    var details = section.querySelector('details.numbers');
    if (!details) return;
    var lines = budgetLines(page, s);
    var body = details.querySelector('tbody');
    var label = details.querySelector('.step');
    label.textContent = run.label[s];
    if (!lines.length) { body.innerHTML = '<tr><td colspan="3">No page in this time step: no flow.</td></tr>'; return; }
    body.innerHTML = lines.map(function (line) {
      if (line.term === names.exchange && line.in === 0 && line.out === 0) return '';
      return '<tr' + (line.term === names.total ? ' class="total"' : '') + '><th>' + esc(line.name) + '</th>' +
        cell(line.in, line.term) + cell(line.out, line.term) + '</tr>';
    }).join('');
  }

  // Hover: the numbers of the nearest time step, and a cursor line.
  var tip = document.createElement('div');
  tip.id = 'tip'; tip.style.display = 'none';
  document.body.appendChild(tip);

  function nearestStep(x) {
    var lo = 0, hi = stepCount - 1;
    if (hi < 0) return -1;
    while (hi - lo > 1) { var mid = (lo + hi) >> 1; if (run.x[mid] < x) lo = mid; else hi = mid; }
    return Math.abs(run.x[lo] - x) <= Math.abs(run.x[hi] - x) ? lo : hi;
  }
  function chartStep(svg, event) {
    var point = svg.createSVGPoint();
    point.x = event.clientX; point.y = event.clientY;
    var matrix = svg.getScreenCTM();
    if (!matrix) return -1;
    var p = point.matrixTransform(matrix.inverse());
    var left = +svg.getAttribute('data-left'), right = +svg.getAttribute('data-right');
    var low = +svg.getAttribute('data-x-low'), high = +svg.getAttribute('data-x-high');
    if (p.x < left - 6 || p.x > right + 6) return -1;
    return { step: nearestStep(low + (p.x - left) / (right - left) * (high - low)), left: left, right: right, low: low, high: high };
  }
  function tipRows(svg, s) {
    var kind = svg.getAttribute('data-chart');
    return budgetLines(svg.getAttribute('data-page'), s).filter(function (line) {
      if (kind === 'terms') return isTerm(line.term);
      if (kind === 'exchanges') return line.term === names.exchange;
      return line.term === names.percentDiscrepancy;
    });
  }
  document.querySelectorAll('svg.chart').forEach(function (svg) {
    var cursor = svg.querySelector('.cursor');
    svg.addEventListener('mousemove', function (event) {
      var at = chartStep(svg, event);
      if (!at || at.step < 0) { tip.style.display = 'none'; cursor.setAttribute('visibility', 'hidden'); return; }
      var x = at.left + (run.x[at.step] - at.low) / (at.high - at.low) * (at.right - at.left);
      cursor.setAttribute('x1', x); cursor.setAttribute('x2', x); cursor.setAttribute('visibility', 'visible');
      var lines = tipRows(svg, at.step);
      var kind = svg.getAttribute('data-chart');
      var html = '<div class="h">' + esc(run.label[at.step]) + '</div><table>';
      if (kind !== 'discrepancy') html += '<tr><td></td><td class="n">in</td><td class="n">out</td></tr>';
      lines.forEach(function (line) {
        html += '<tr><td>' + esc(line.name) + '</td>' + cell(line.in, line.term) +
          (kind === 'discrepancy' ? '' : cell(line.out, line.term)) + '</tr>';
      });
      if (!lines.length) html += '<tr><td>no page in this time step</td></tr>';
      tip.innerHTML = html + '</table>';
      tip.style.display = 'block';
      var left = event.pageX + 14, width = tip.offsetWidth;
      if (left + width > window.scrollX + document.documentElement.clientWidth) left = event.pageX - width - 14;
      tip.style.left = left + 'px'; tip.style.top = (event.pageY + 12) + 'px';
    });
    svg.addEventListener('mouseleave', function () { tip.style.display = 'none'; cursor.setAttribute('visibility', 'hidden'); });
    svg.addEventListener('click', function (event) {
      var at = chartStep(svg, event);
      if (!at || at.step < 0) return;
      var section = svg.closest('section.zone');
      showNumbers(section, at.step);
      section.querySelector('details.numbers').open = true;
    });
  });

  // The exchange table of any time step.
  function matrixOf(s) {
    var size = run.highestZone + 1, m = [];
    for (var a = 0; a < size; a++) { m.push([]); for (var b = 0; b < size; b++) m[a].push(0); }
    for (var z = 1; z < size; z++) {
      rowsOf('zone:' + z, s).forEach(function (row) {
        var partner = Number(row.partner);
        if (row.term !== names.exchange || partner >= size) return;
        if (row.dir === 'out') m[z][partner] = row.value;
        else if (partner === 0) m[0][z] = row.value;
      });
    }
    return m;
  }
  function renderMatrix(s) {
    var m = matrixOf(s), size = m.length, largest = 0;
    m.forEach(function (r) { r.forEach(function (v) { if (typeof v === 'number') largest = Math.max(largest, Math.abs(v)); }); });
    var body = '';
    for (var a = 0; a < size; a++) {
      var name = zoneNames[String(a)];
      body += '<tr><th title="' + esc(zoneLabel(a)) + '">' + a + (name ? ' <span class="zn">' + esc(name) + '</span>' : '') + '</th>';
      for (var b = 0; b < size; b++) {
        var v = m[a][b];
        if (a === b) { body += '<td class="self"></td>'; continue; }
        if (v === 0) { body += '<td></td>'; continue; }
        var share = typeof v === 'number' && largest > 0 ? Math.sqrt(Math.abs(v) / largest) : 1;
        var light = 97 - Math.round(share * 55);
        body += '<td style="background:hsl(211,62%,' + light + '%)' + (light < 60 ? ';color:#fff' : '') + '" title="' +
          esc(zoneLabel(a) + ' to ' + zoneLabel(b) + ': ' + v) + '">' + esc(shortNumber(v)) + '</td>';
      }
      body += '</tr>';
    }
    var head = '<thead><tr><th class="corner">from \\ to</th>';
    for (var to = 0; to < size; to++) head += '<th title="' + esc(zoneLabel(to)) + '">' + to + '</th>';
    byId('matrix').innerHTML = head + '</tr></thead><tbody>' + body + '</tbody>';
  }
  var controls = byId('matrix-controls');
  if (controls && stepCount > 0) {
    var select = document.createElement('select');
    select.setAttribute('aria-label', 'time step of the exchange table');
    for (var i = 0; i < stepCount; i++) {
      var option = document.createElement('option');
      option.value = i; option.textContent = run.label[i];
      select.appendChild(option);
    }
    select.value = stepCount - 1;
    select.addEventListener('change', function () { renderMatrix(+select.value); });
    controls.innerHTML = 'Time step: ';
    controls.appendChild(select);
  }
  // Once the page shows: the data read, the exchange table drawn from it, and the root marked
  // with the number of rows (a check of the page waits for it) and with the times, from the
  // start of the loading, of its first paint, its load and its script's readiness.
  window.addEventListener('load', function () {
    root.setAttribute('data-load-ms', String(Math.round(performance.now())));
    var paint = performance.getEntriesByName ? performance.getEntriesByName('first-contentful-paint') : [];
    if (paint.length) root.setAttribute('data-paint-ms', String(Math.round(paint[0].startTime)));
    setTimeout(function () {
      readData();
      if (controls && stepCount > 0) renderMatrix(stepCount - 1);
      document.querySelectorAll('section.zone').forEach(function (section) {
        var details = section.querySelector('details.numbers');
        if (details) showNumbers(section, +details.getAttribute('data-step'));
      });
      var rows = 0;
      data.steps.forEach(function (step) { rows += step[4].length; });
      root.setAttribute('data-ready', String(rows));
      root.setAttribute('data-ready-ms', String(Math.round(performance.now())));
    }, 0);
  });
})();
