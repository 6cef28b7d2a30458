#include "app/chinese_locale.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sarvex {
namespace {

// Texts of Qt's file dialogs that Qt's Chinese catalogues lack.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const QHash<QByteArray, QString> texts = {
        {"QAbstractFileIconProvider\nFolder", QStringLiteral("文件夹")},
        {"QAbstractFileIconProvider\nFile", QStringLiteral("文件")},
        {"QAbstractFileIconProvider\n%1 File", QStringLiteral("%1 文件")},
        {"QAbstractFileIconProvider\nDrive", QStringLiteral("驱动器")},
        {"QAbstractFileIconProvider\nAlias", QStringLiteral("别名")},
        {"QAbstractFileIconProvider\nShortcut", QStringLiteral("快捷方式")},
        {"QAbstractFileIconProvider\nUnknown", QStringLiteral("未知")},
    };
    const auto found = texts.find(QByteArray(context) + '\n' + sourceText);
    return found == texts.end() ? QString() : *found;
  }
};

}  // namespace

void UseChineseSystemLocale() {
  // Qt reads the system's locale from the environment; the file dialog's sizes
  // and dates follow that locale, not the default one.
  qputenv("LC_ALL", "zh_CN.UTF-8");
}

bool UseChineseLocale(QCoreApplication& app) {
  // The engine takes the language of its own pages from the default locale.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool loaded = true;
  // The catalogues Qt's dialogs and the browser engine use; then the texts they
  // lack, asked first (the last translator installed is), answering those only.
  for (const char* catalog : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), catalog, "_", folder)) {
      QCoreApplication::installTranslator(translator);
    } else {
      delete translator;
      loaded = false;
    }
  }
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  return loaded;
}

}  // namespace sarvex
