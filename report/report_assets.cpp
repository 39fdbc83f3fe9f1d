/*
 * Holds the fixed text of the report page as three raw string literals: an error recorder, a style
 * sheet and the main script. They work on markup produced elsewhere and meet it through names:
 * element ids, classes and data attributes must be spelled alike on both sides. The script also
 * reads two JSON blocks, one describing the run and one with the budget rows, and picks the row
 * fields by position. Including the header matters, because its extern declarations give these
 * constants external linkage; a const object at namespace scope would otherwise be private to this
 * file.
 */
#include "report/report_assets.h"

namespace varnostelk {

// Unlike the other two texts, this one carries its own script tags. It has to stand before the
// scripts it watches, since an error raised before the listeners are attached is not recorded.
// Each message is appended with a line feed to what data-errors already holds, so several errors
// add up, and the attribute is absent while there are none. Rejected promises need their own
// listener because they raise no error event. A failed load of an image or a script does not
// bubble up to the window and so is not noted. The text must not contain the closing delimiter of
// the raw literal.
const std::string_view reportErrorRecorder = R"~(<script>
(function () {
  var root = document.documentElement;
  function note(text) { root.setAttribute('data-errors', (root.getAttribute('data-errors') || '') + text + '\n'); }
  window.addEventListener('error', function (event) { note(String(event.message || event.type)); });
  window.addEventListener('unhandledrejection', function (event) { note(String(event.reason)); });
})();
</script>
)~";

// Several rules here carry behaviour. The tip ignores the pointer, otherwise it could slide under
// the mouse and make the chart fire mouseleave; it is placed absolutely because the script gives
// it page coordinates. In the exchange table the heading row and first column stick while
// scrolling: they need a solid background to cover the cells, and the corner has the higher
// z-index because it must cover both. The chart columns use minmax(0, 1fr) so that they can shrink
// below the width of their content. In print, the scroll box loses its height limit so that the
// table is not cut off.
const std::string_view reportStyle = R"~(
:root { --ink: #1f2933; --muted: #5f6b7a; --rule: #d5dae1; --band: #f4f6f8; --accent: #2b5d8c; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 1360px; padding: 0 24px 40px; color: var(--ink);
  font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif; }
header { border-bottom: 2px solid var(--accent); padding: 18px 0 10px; margin-bottom: 8px; }
h1 { margin: 0 0 4px; font-size: 26px; font-weight: 600; letter-spacing: .2px; }
h2 { font-size: 19px; font-weight: 600; margin: 28px 0 8px; padding-bottom: 4px; border-bottom: 1px solid var(--rule); }
h3 { font-size: 16px; font-weight: 600; margin: 0 0 6px; }
.files { margin: 0; color: var(--muted); }
.files span { margin-right: 22px; }
.files b { color: var(--ink); font-weight: 600; }
nav { margin-top: 8px; }
nav a { margin-right: 18px; color: var(--accent); text-decoration: none; font-weight: 500; }
a { color: var(--accent); }
.stopped { margin: 14px 0; padding: 10px 14px; border: 1px solid #d9534f; border-left: 6px solid #d9534f;
  background: #fdf1f0; border-radius: 3px; }
.bad { color: #b52b27; }
.note { color: var(--muted); margin: 4px 0 10px; max-width: 980px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 3px 8px; text-align: left; vertical-align: top; }
.n { text-align: right; }
.facts th { color: var(--muted); font-weight: 500; padding-right: 18px; white-space: nowrap; }
.list { min-width: 720px; }
.list thead th, .budget thead th { border-bottom: 1px solid var(--ink); font-weight: 600; }
.list tbody tr:nth-child(even) { background: var(--band); }
.list a { text-decoration: none; font-weight: 500; }
.zn { color: var(--muted); font-weight: 400; }
.scroll { overflow: auto; max-height: 640px; border: 1px solid var(--rule); display: inline-block; max-width: 100%; }
.matrix { font-size: 12px; }
.matrix th { background: #fff; position: sticky; top: 0; z-index: 1; text-align: center; font-weight: 600; border-bottom: 1px solid var(--rule); }
.matrix tbody th { position: sticky; left: 0; text-align: left; white-space: nowrap; border-right: 1px solid var(--rule); border-bottom: 0; }
.matrix td { min-width: 54px; text-align: right; border: 1px solid #eef1f4; }
.matrix td.self { background: repeating-linear-gradient(45deg, #f3f3f3, #f3f3f3 3px, #e6e6e6 3px, #e6e6e6 6px); }
.matrix th.corner { z-index: 2; left: 0; color: var(--muted); font-weight: 400; }
.controls { margin: 6px 0; }
.controls select { font: inherit; margin-left: 6px; }
section.zone { border-top: 1px solid var(--rule); padding: 14px 0 10px; break-inside: avoid; }
.charts { display: grid; grid-template-columns: repeat(3, minmax(0, 1fr)); gap: 14px; }
figure { margin: 0; min-width: 0; }
figcaption { font-size: 12px; font-weight: 600; color: var(--muted); text-transform: uppercase; letter-spacing: .6px; }
svg.chart { width: 100%; height: auto; display: block; overflow: visible; }
svg.chart .grid line { stroke: #e3e7ec; stroke-width: 1; }
svg.chart .grid line.zero { stroke: #8795a1; stroke-width: 1.2; }
svg.chart .grid line.xtick { stroke: #8795a1; }
svg.chart .frame { fill: none; stroke: #c3cad3; }
svg.chart text { font-size: 10.5px; fill: var(--muted); }
svg.chart text.side { font-size: 9.5px; font-weight: 600; fill: #98a3ae; letter-spacing: .5px; }
svg.chart text.axis { font-size: 10.5px; fill: var(--ink); }
svg.chart path.line { fill: none; stroke-width: 1.7; stroke-linejoin: round; stroke-linecap: round; }
svg.chart path.dashed { stroke-dasharray: 4 3; }
svg.chart .cursor { stroke: #333; stroke-width: .8; stroke-dasharray: 2 2; }
.legend { list-style: none; margin: 4px 0 0 40px; padding: 0; font-size: 12px; line-height: 1.6; }
.legend li { display: inline-block; margin-right: 12px; white-space: nowrap; }
.legend li.zero { color: #9aa5b1; }
.legend i { display: inline-block; width: 12px; height: 3px; margin: 0 5px 3px 0; vertical-align: middle; border-radius: 1px; }
.legend li.zero i { opacity: .35; }
details.numbers { margin: 8px 0 0; }
details.numbers summary { cursor: pointer; color: var(--accent); font-size: 13px; }
.budget { margin: 6px 0 4px; font-size: 13px; min-width: 380px; }
.budget tbody th { font-weight: 400; padding-right: 24px; }
.budget tr.total th, .budget tr.total td { border-top: 1px solid var(--ink); font-weight: 600; }
#tip { position: absolute; pointer-events: none; background: rgba(255,255,255,.97); border: 1px solid #b8c1cc;
  border-radius: 4px; box-shadow: 0 2px 8px rgba(0,0,0,.15); padding: 6px 9px; font-size: 12px; z-index: 10; max-width: 360px; }
#tip table td { padding: 0 4px; }
#tip .h { font-weight: 600; margin-bottom: 3px; }
footer { margin-top: 36px; padding-top: 8px; border-top: 1px solid var(--rule); color: var(--muted); font-size: 12px; }
code { font-size: 12px; }
@media (max-width: 980px) { .charts { grid-template-columns: 1fr; } }
@media print {
  body { max-width: none; padding: 0; font-size: 11px; }
  nav, .controls select, #tip, svg.chart .cursor { display: none !important; }
  details.numbers > summary { display: none; }
  .scroll { max-height: none; overflow: visible; border: 0; }
  section.zone { page-break-inside: avoid; }
}
)~";

// The index is built in one pass, so rows must follow the order of the run's steps, with each
// page's rows together; a step without rows keeps an empty entry. Finding the nearest step is a
// binary search and needs run.x ascending. pageNumber works out the exponent again after rounding:
// 0.999996 rounds to 1, and the old exponent would give 1.00000 instead of 1.0000. Exchange cells
// come from the out rows of the giving zone; row 0 is filled from in rows with partner 0.
// data-ready is set last, after the table is drawn, because a check waits for it.
const std::string_view reportScript = R"~(
(function () {
  'use strict';
  function byId(id) { return document.getElementById(id); }
  var root = document.documentElement;
  var run = JSON.parse(byId('varnostelk-run').textContent);
  var stepCount = run.sp.length;
  // The data block of a long run is large: it is read once the page shows, or at the first
  // hover or click before that.
  var rows = null, index = null;
  function readData() {
    if (rows) return;
    rows = JSON.parse(byId('varnostelk-data').textContent).rows;
    // The rows of each page in each time step: index[step]["zone:3"] = [first, end).
    index = [];
    for (var s = 0; s < stepCount; s++) index.push({});
    var step = -1, sp = null, ts = null, key = null;
    for (var r = 0; r < rows.length; r++) {
      var row = rows[r];
      if (row[0] !== sp || row[1] !== ts) {
        do { step++; } while (step < stepCount && !(run.sp[step] === row[0] && run.ts[step] === row[1]));
        if (step >= stepCount) break;
        sp = row[0]; ts = row[1]; key = null;
      }
      var k = row[3] + ':' + row[4];
      if (k !== key) { index[step][k] = [r, r + 1]; key = k; } else { index[step][k][1] = r + 1; }
    }
  }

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
  function zoneLabel(z) { var n = run.names[String(z)]; return 'Zone ' + z + (n ? ' (' + n + ')' : ''); }
  function rowsOf(page, s) {
    readData();
    var range = index[s] && index[s][page];
    return range ? rows.slice(range[0], range[1]) : [];
  }

  // The numbers of one page in one time step, IN and OUT side by side.
  function budgetLines(page, s) {
    var lines = [], byKey = {}, seen = {};
    rowsOf(page, s).forEach(function (row) {
      var dir = row[5], term = row[6], partner = row[7], value = row[8];
      var name = term === 'ZONE' ? zoneLabel(partner) : term === 'TOTAL' ? 'Total'
        : term === 'PERCENT DISCREPANCY' ? 'Percent discrepancy' : term;
      var base = term + '|' + partner;
      var count = (seen[base + dir] = (seen[base + dir] || 0) + 1);
      var id = base + '|' + count;
      var line = byKey[id];
      if (!line) { line = byKey[id] = { name: name, term: term, partner: partner }; lines.push(line); }
      if (dir === 'out') line.out = value; else line.in = value;
    });
    return lines;
  }

  function cell(v, term) {
    if (v === undefined) return '<td></td>';
    var text = term === 'PERCENT DISCREPANCY' ? discrepancy(v) : pageNumber(v);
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
      if (line.term === 'ZONE' && line.in === 0 && line.out === 0) return '';
      return '<tr' + (line.term === 'TOTAL' ? ' class="total"' : '') + '><th>' + esc(line.name) + '</th>' +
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
      if (kind === 'terms') return line.term !== 'ZONE' && line.term !== 'TOTAL' && line.term !== 'IN - OUT' && line.term !== 'PERCENT DISCREPANCY';
      if (kind === 'exchanges') return line.term === 'ZONE';
      return line.term === 'PERCENT DISCREPANCY';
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
        if (row[6] !== 'ZONE' || row[7] >= size) return;
        if (row[5] === 'out') m[z][row[7]] = row[8];
        else if (row[7] === 0) m[0][z] = row[8];
      });
    }
    return m;
  }
  function renderMatrix(s) {
    var m = matrixOf(s), size = m.length, largest = 0;
    m.forEach(function (r) { r.forEach(function (v) { if (typeof v === 'number') largest = Math.max(largest, Math.abs(v)); }); });
    var body = '';
    for (var a = 0; a < size; a++) {
      var name = run.names[String(a)];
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
    byId('matrix').querySelector('tbody').innerHTML = body;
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
      root.setAttribute('data-ready', String(rows.length));
      root.setAttribute('data-ready-ms', String(Math.round(performance.now())));
    }, 0);
  });
})();
)~";

}  // namespace varnostelk
