#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace korvel {
namespace {

// One translator of each kind for the program's life: a new application (the
// one that reads the command line, then the one with windows) takes it again.
bool install(std::unique_ptr<QTranslator>& installed, const QLocale& locale, const QString& name, const QString& dir)
{
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), dir)) {
        installed.reset();
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

// Where Qt's own translations are: the system's on Linux; on Windows the
// "translations" folder the package puts beside korvel.exe, since the path
// compiled into Qt there names the machine Qt was built on.
QString toolkit_translations()
{
#ifdef _WIN32
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace

bool install_translation(const QLocale& locale)
{
    // Qt's own texts (the choosers' buttons, the names of keys in shortcuts)
    // from the toolkit's translations, where the system has them.
    static std::unique_ptr<QTranslator> toolkit;
    install(toolkit, locale, QStringLiteral("qtbase"), toolkit_translations());
    static std::unique_ptr<QTranslator> program;
    return install(program, locale, QStringLiteral("korvel"), QStringLiteral(":/i18n"));
}

} // namespace korvel
