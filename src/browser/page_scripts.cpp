#include "browser/page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/qt_text.h"

namespace sarvex {

namespace {

// `text` as a JavaScript expression: a JSON array holding it, indexed.
QString ScriptString(const QString& text) {
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json) + QStringLiteral("[0]");
}

}  // namespace

QString SnapshotScript(bool hideScrollBars) {
  // The answer travels as one JSON text: it keeps its shape across the bridge
  // whatever the page holds.
  return QStringLiteral(R"JS((function () {
  var body = document.body;
  if (%1 && body) body.style.overflow = 'hidden';
  var links = [];
  var all = document.links;
  for (var i = 0; i < all.length; i++) {
    var link = all[i];
    links.push([String(link.href || ''), String(link.innerText || '')]);
  }
  return JSON.stringify({
    address: String(document.URL || ''),
    html: body ? String(body.outerHTML || '') : '',
    text: body ? String(body.innerText || '') : '',
    links: links
  });
})())JS")
      .arg(hideScrollBars ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<PageSnapshot> ReadSnapshot(const QVariant& answer) {
  if (answer.typeId() != QMetaType::QString) return std::nullopt;
  const QJsonDocument json = QJsonDocument::fromJson(answer.toString().toUtf8());
  if (!json.isObject()) return std::nullopt;
  const QJsonObject page = json.object();
  PageSnapshot snapshot;
  snapshot.address = ToGbk(page.value(QLatin1String("address")).toString());
  snapshot.bodyHtml = ToGbk(page.value(QLatin1String("html")).toString());
  snapshot.bodyText = ToGbk(page.value(QLatin1String("text")).toString());
  const QJsonArray links = page.value(QLatin1String("links")).toArray();
  snapshot.links.reserve(static_cast<std::size_t>(links.size()));
  for (const QJsonValue& link : links) {
    const QJsonArray pair = link.toArray();
    snapshot.links.push_back(PageLink{ToGbk(pair.at(0).toString()), ToGbk(pair.at(1).toString())});
  }
  return snapshot;
}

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

QString HideScrollBarsScript() {
  return QStringLiteral("if (document.body) document.body.style.overflow = 'hidden';");
}

}  // namespace sarvex
