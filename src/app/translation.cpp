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

} // namespace

bool install_translation(const QLocale& locale)
{
    // Qt's own texts (the choosers' buttons, the names of keys in shortcuts)
    // from the toolkit's translations, where the system has them.
    static std::unique_ptr<QTranslator> toolkit;
    install(toolkit, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    static std::unique_ptr<QTranslator> program;
    return install(program, locale, QStringLiteral("korvel"), QStringLiteral(":/i18n"));
}

} // namespace korvel
