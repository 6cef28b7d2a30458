#include "app/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sarvex {
namespace {

constexpr const char* kEngineFlags = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine takes its language from "--lang" when given one, else from the
// default locale; a language the user put in the flags stays.
void StartEngineInChinese() {
  QByteArray flags = qgetenv(kEngineFlags);
  if (flags.contains("--lang")) return;
  if (!flags.isEmpty()) flags += ' ';
  qputenv(kEngineFlags, flags + "--lang=zh-CN");
}

}  // namespace

bool UseChineseLocale(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  StartEngineInChinese();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool loaded = true;
  for (const char* catalog : {"qtbase", "qtwebengine"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), catalog, "_", folder)) {
      QCoreApplication::installTranslator(translator);
    } else {
      delete translator;
      loaded = false;
    }
  }
  return loaded;
}

}  // namespace sarvex
