// Test-only: appended to a copy of the summary's page, it measures in the browser where each cell's text breaks into lines and how wide the group bar's parts are, and writes that into the document for check_page.py.
(function () {
  // The text of an element line by line, as drawn: each character's box from a Range, a new line
  // where a box starts below the line so far (a mark in another font still shares its line). A
  // <br> is a break the page asked for: "\n" in the text, never taken for a break inside a word.
  function lines(element) {
    var out = [], line = "", bottom = null;
    var range = document.createRange();
    function walk(node) {
      if (node.nodeType === 1 && node.nodeName === "BR") {
        out.push(line + "\n");
        line = "";
        bottom = null;
        return;
      }
      if (node.nodeType !== 3) {
        for (var child = node.firstChild; child; child = child.nextSibling) walk(child);
        return;
      }
      for (var i = 0; i < node.data.length; ++i) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        var boxes = range.getClientRects();
        var box = null;
        for (var b = 0; b < boxes.length; ++b) if (boxes[b].width > 0) { box = boxes[b]; break; }
        // A collapsed blank has no box: it belongs to the line it follows.
        if (box && bottom !== null && (box.top + box.bottom) / 2 > bottom) {
          out.push(line);
          line = "";
          bottom = null;
        }
        line += node.data.charAt(i);
        if (box) bottom = bottom === null ? box.bottom : Math.max(bottom, box.bottom);
      }
    }
    walk(element);
    out.push(line);
    return out;
  }

  // Which cells to measure, by the page's structure: the rows' table cell by cell (with its
  // column), every legend entry (the cell after a swatch) and the history's labels.
  var found = {cells: [], bar: null};
  // Where its text is drawn, left to right: the box of its contents, not of its cell.
  function add(kind, column, element) {
    var range = document.createRange();
    range.selectNodeContents(element);
    var box = range.getBoundingClientRect();
    found.cells.push({kind: kind, column: column, cls: element.className, lines: lines(element), left: box.left, right: box.right});
  }
  var rows = document.querySelectorAll("table.rows tr");
  for (var r = 0; r < rows.length; ++r) {
    var cells = rows[r].children;
    for (var c = 0; c < cells.length; ++c)
      add(r === 0 ? "header" : /\bnote\b/.test(cells[c].className) ? "note" : "row", c, cells[c]);
  }
  // What to do first: each item a sentence, broken as a note is.
  var first = document.querySelectorAll("ul.first li");
  for (var f = 0; f < first.length; ++f) add("first", 0, first[f]);
  // The counts under the legend: each group's mark, name and count on one line.
  var counts = document.querySelector("table.legend + p");
  if (counts) add("counts", 0, counts);
  var entries = document.querySelectorAll("table.legend td.swatch + td");
  for (var e = 0; e < entries.length; ++e) add("legend", 0, entries[e]);
  var history = document.querySelectorAll("table.history tr");
  if (history.length) {
    var labels = history[history.length - 1].children;
    for (var l = 1; l < labels.length; ++l) add("label", l, labels[l]);
  }
  // The group bar: its width and each part's, in pixels as laid out.
  var bar = document.querySelector("table.bar");
  if (bar) {
    found.bar = {width: bar.getBoundingClientRect().width, parts: []};
    var parts = bar.querySelectorAll("td");
    for (var p = 0; p < parts.length; ++p)
      found.bar.parts.push({cls: parts[p].className, width: parts[p].getBoundingClientRect().width});
  }
  // Written only after every measure, so that it moves nothing measured.
  var pre = document.createElement("pre");
  pre.id = "measured";
  pre.appendChild(document.createTextNode(JSON.stringify(found)));
  document.body.appendChild(pre);
})();
