/*
 * Builds the JavaScript the engine browser runs and turns its JSON answers back into GBK
 * structures. SnapshotScript returns a small page inline. A larger page stays in
 * window.sarvexSnapshot and only its sizes come back. The caller then fetches pieces with
 * SnapshotSliceScript, appends each answer with the Read*Slice functions, and frees the page with
 * SnapshotReleaseScript. Texts passed into scripts go through ScriptString. The readers give none
 * or false on an answer of the wrong shape.
 */
#include "browser/ui/page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/ui/qt_text.h"

namespace sarvex {

namespace {

// `text` as a JavaScript expression: a JSON array holding it, indexed.
QString ScriptString(const QString& text) {
  // Wrapping in an array lets QJsonDocument escape the text, quotes and line breaks included; e.g.
  // ab"c becomes ["ab\"c"][0], which evaluates back to ab"c.
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json) + QStringLiteral("[0]");
}

std::optional<QJsonArray> JsonArrayOf(const QVariant& answer) {
  // A null slice answer (no kept document) is not a string and gives none, as does any JSON that
  // is not an array.
  if (answer.typeId() != QMetaType::QString) return std::nullopt;
  const QJsonDocument json = QJsonDocument::fromJson(answer.toString().toUtf8());
  if (!json.isArray()) return std::nullopt;
  return json.array();
}

void AppendLinks(const QJsonArray& pairs, std::vector<PageLink>& links) {
  links.reserve(links.size() + static_cast<std::size_t>(pairs.size()));
  for (const QJsonValue& link : pairs) {
    const QJsonArray pair = link.toArray();
    // A missing or malformed pair element reads as empty text instead of failing the slice.
    links.push_back(PageLink{WebToGbk(pair.at(0).toString()), WebToGbk(pair.at(1).toString())});
  }
}

void AppendRepeats(const QJsonArray& pairs, std::vector<RepeatedPart>& parts) {
  parts.reserve(parts.size() + static_cast<std::size_t>(pairs.size()));
  for (const QJsonValue& part : pairs) {
    const QJsonArray pair = part.toArray();
    // The number tells which group of like siblings the part came from; a missing number reads as
    // 0.
    parts.push_back(RepeatedPart{pair.at(0).toInt(), WebToGbk(pair.at(1).toString())});
  }
}

void AppendBlocks(const QJsonArray& texts, std::vector<std::string>& blocks) {
  blocks.reserve(blocks.size() + static_cast<std::size_t>(texts.size()));
  for (const QJsonValue& text : texts) blocks.push_back(WebToGbk(text.toString()));
}

}  // namespace

// Arguments are spliced in as literals: true or false, a JSON string, a number. The script's size
// counts each link's two texts plus 8, each block's text plus 4, each repeated part's text plus 8,
// then the HTML and text lengths. E.g. 1,000 characters of HTML and text plus one link of 20 and
// 10 characters counts 1,038, which comes back whole under a limit of 2,000. Repeated parts are
// looked for only without selectors. A marked parent's children are grouped by tag and class, and
// a group counts when at least two members hold three digits in a row or an @.
QString SnapshotScript(bool hideScrollBars, const QString& blockSelectors, int inlineLimit) {
  // The answer travels as one JSON text: it keeps its shape across the bridge
  // whatever the page holds. The kept document lives in this script world's own
  // global object, out of the page's sight, and goes with the document.
  return QStringLiteral(R"JS((function (hide, selectors, inlineLimit) {
  var body = document.body;
  if (hide && body) body.style.overflow = 'hidden';
  var size = 0;
  var links = [];
  var all = document.links;
  for (var i = 0; i < all.length; i++) {
    var link = all[i];
    var pair = [String(link.href || ''), String(link.innerText || '')];
    size += pair[0].length + pair[1].length + 8;
    links.push(pair);
  }
  var blocks = [];
  var selectorError = false;
  if (selectors) {
    try {
      var found = document.querySelectorAll(selectors);
      var last = null;
      for (var k = 0; k < found.length; k++) {
        // In document order an element inside a match comes right after it:
        // only the outermost match of each result counts.
        if (last && last.contains(found[k])) continue;
        last = found[k];
        var text = String(last.innerText || '');
        size += text.length + 4;
        blocks.push(text);
      }
    } catch (e) {
      selectorError = true;
    }
  }
  // Without selectors: sibling elements of one shape, grouped, where at least
  // two hold a run of digits or an "@". Text nodes mark their ancestors once,
  // so a big page is walked in one pass. The parts read are bounded as a
  // directory of a few thousand companies is, and a page of more text than any
  // directory is not looked at: reading its parts one by one would hold its
  // harvest for seconds.
  var repeats = [];
  var mostParts = 3000;
  var mostChars = 2000000;
  if (!selectors && body && body.textContent.length <= mostChars) {
    var marked = new Set();
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!/[0-9]{3}|@/.test(node.nodeValue)) continue;
      for (var up = node.parentElement; up && !marked.has(up); up = up.parentElement) marked.add(up);
    }
    var parents = [body];
    marked.forEach(function (element) { parents.push(element); });
    var group = 0;
    var repeatSize = 0;
    var full = function () { return repeats.length >= mostParts || repeatSize >= mostChars; };
    for (var p = 0; p < parents.length && !full(); p++) {
      var kids = parents[p].children;
      if (!kids || kids.length < 2) continue;
      var shapes = new Map();
      for (var c = 0; c < kids.length; c++) {
        var kid = kids[c];
        var tag = kid.tagName;
        if (tag === 'SCRIPT' || tag === 'STYLE' || tag === 'NOSCRIPT' || tag === 'TEMPLATE') continue;
        var shape = tag + '.' + (kid.getAttribute('class') || '');
        if (!shapes.has(shape)) shapes.set(shape, []);
        shapes.get(shape).push(kid);
      }
      shapes.forEach(function (members) {
        var holding = 0;
        for (var m = 0; m < members.length; m++) if (marked.has(members[m])) holding++;
        if (holding < 2 || full()) return;
        // Rows of a table whose header row stands apart (thead): the header
        // first, so each cell can be read under its column's label.
        var table = members[0].tagName === 'TR' ? members[0].closest('table') : null;
        var head = table && table.rows.length ? table.rows[0] : null;
        if (head && members.indexOf(head) < 0 && head.querySelector('th')) {
          repeats.push([group, String(head.innerText || '')]);
        }
        for (var n = 0; n < members.length && !full(); n++) {
          var part = String(members[n].innerText || '');
          repeatSize += part.length + 8;
          repeats.push([group, part]);
        }
        group++;
      });
    }
    size += repeatSize;
  }
  var page = {
    address: String(document.URL || ''),
    title: String(document.title || ''),
    html: body ? String(body.outerHTML || '') : '',
    text: body ? String(body.innerText || '') : '',
    links: links,
    blocks: blocks,
    repeats: repeats,
    selectorError: selectorError
  };
  size += page.html.length + page.text.length;
  if (size <= inlineLimit) return JSON.stringify({whole: page});
  window.sarvexSnapshot = page;
  return JSON.stringify({
    address: page.address,
    title: page.title,
    htmlLength: page.html.length,
    textLength: page.text.length,
    linkCount: links.length,
    blockCount: blocks.length,
    repeatCount: repeats.length,
    selectorError: selectorError
  });
})(%1, %2, %3))JS")
      .arg(hideScrollBars ? QStringLiteral("true") : QStringLiteral("false"),
           ScriptString(blockSelectors), QString::number(inlineLimit));
}

// Strings come back raw but arrays as JSON text, so only array fields need the slice readers. When
// a cut would end on a high surrogate it moves back one unit. E.g. from 0 and count 5, where the
// fifth unit starts a pair, gives four units, so the caller advances by the length actually
// returned.
QString SnapshotSliceScript(const QString& field, qint64 from, qint64 count) {
  return QStringLiteral(R"JS((function (field, from, count) {
  var page = window.sarvexSnapshot;
  if (!page) return null;
  var value = page[field];
  if (typeof value !== 'string') return JSON.stringify(value.slice(from, from + count));
  var end = Math.min(from + count, value.length);
  if (end < value.length && end > from + 1) {
    var c = value.charCodeAt(end - 1);
    if (c >= 0xD800 && c <= 0xDBFF) end--;
  }
  return value.substring(from, end);
})(%1, %2, %3))JS")
      .arg(ScriptString(field), QString::number(from), QString::number(count));
}

// Deleting the global frees the kept page before the document goes; a later slice then answers
// null.
QString SnapshotReleaseScript() { return QStringLiteral("delete window.sarvexSnapshot;"); }

// A whole answer is read fully and its size fields stay 0. Otherwise every count must be present,
// and a missing or non-numeric one (read as -1) rejects the header.
std::optional<SnapshotHeader> ReadSnapshotHeader(const QVariant& answer) {
  if (answer.typeId() != QMetaType::QString) return std::nullopt;
  const QJsonDocument json = QJsonDocument::fromJson(answer.toString().toUtf8());
  if (!json.isObject()) return std::nullopt;
  const QJsonObject object = json.object();
  SnapshotHeader header;
  if (object.contains(QLatin1String("whole"))) {
    const QJsonObject page = object.value(QLatin1String("whole")).toObject();
    PageSnapshot snapshot;
    snapshot.address = WebToGbk(page.value(QLatin1String("address")).toString());
    snapshot.title = WebToGbk(page.value(QLatin1String("title")).toString());
    snapshot.bodyHtml = WebToGbk(page.value(QLatin1String("html")).toString());
    snapshot.bodyText = WebToGbk(page.value(QLatin1String("text")).toString());
    AppendLinks(page.value(QLatin1String("links")).toArray(), snapshot.links);
    AppendBlocks(page.value(QLatin1String("blocks")).toArray(), snapshot.resultBlocks);
    AppendRepeats(page.value(QLatin1String("repeats")).toArray(), snapshot.repeatedParts);
    // The selector flag sits inside the whole page here, but at the top level of a sizes-only
    // answer.
    header.selectorError = page.value(QLatin1String("selectorError")).toBool();
    header.whole = std::move(snapshot);
    return header;
  }
  header.address = WebToGbk(object.value(QLatin1String("address")).toString());
  header.title = WebToGbk(object.value(QLatin1String("title")).toString());
  header.htmlLength = object.value(QLatin1String("htmlLength")).toInteger(-1);
  header.textLength = object.value(QLatin1String("textLength")).toInteger(-1);
  header.linkCount = object.value(QLatin1String("linkCount")).toInteger(-1);
  header.blockCount = object.value(QLatin1String("blockCount")).toInteger(-1);
  header.repeatCount = object.value(QLatin1String("repeatCount")).toInteger(-1);
  header.selectorError = object.value(QLatin1String("selectorError")).toBool();
  if (header.htmlLength < 0 || header.textLength < 0 || header.linkCount < 0 ||
      header.blockCount < 0 || header.repeatCount < 0) {
    return std::nullopt;
  }
  return header;
}

// Each slice is appended to what earlier slices gave, so reading slices in increasing order
// rebuilds the full list.
bool ReadLinkSlice(const QVariant& answer, std::vector<PageLink>& links) {
  const std::optional<QJsonArray> pairs = JsonArrayOf(answer);
  if (!pairs) return false;
  AppendLinks(*pairs, links);
  return true;
}

bool ReadRepeatSlice(const QVariant& answer, std::vector<RepeatedPart>& parts) {
  const std::optional<QJsonArray> pairs = JsonArrayOf(answer);
  if (!pairs) return false;
  AppendRepeats(*pairs, parts);
  return true;
}

bool ReadBlockSlice(const QVariant& answer, std::vector<std::string>& blocks) {
  const std::optional<QJsonArray> texts = JsonArrayOf(answer);
  if (!texts) return false;
  AppendBlocks(*texts, blocks);
  return true;
}

// An input of type submit or button with no text is matched by its value. Containers are tested
// like any element, and a container's text begins with its first child's. E.g. with prefix Next, a
// div whose text starts with a link named Next is clicked along with the link, and both count.
QString ClickByTextScript(const QString& prefix) {
  // The collection is live and a click may change the page: its length is read
  // once and elements gone meanwhile are skipped. Every match is clicked, the
  // enclosing ones too.
  return QStringLiteral(R"JS((function (prefix) {
  var all = document.getElementsByTagName('*');
  var count = all.length;
  var clicked = 0;
  for (var i = 0; i < count; i++) {
    var element = all[i];
    if (!element) continue;
    var text = element.innerText;
    // A form's button shows its value, not text of its own.
    if (!text && element.tagName === 'INPUT' && (element.type === 'submit' || element.type === 'button')) {
      text = element.value;
    }
    if (typeof text !== 'string' || text.length === 0) continue;
    if (text.substring(0, prefix.length) !== prefix) continue;
    try {
      element.click();
      clicked++;
    } catch (e) {
    }
  }
  return clicked;
})(%1))JS")
      .arg(ScriptString(prefix));
}

// Does nothing when the document has no body yet.
QString HideScrollBarsScript() {
  return QStringLiteral("if (document.body) document.body.style.overflow = 'hidden';");
}

}  // namespace sarvex
