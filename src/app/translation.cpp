#include "translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace korvel {

bool install_translation(const QLocale& locale)
{
    // One translator for the program's life: a new application (the one that
    // reads the command line, then the one with windows) takes it again.
    static std::unique_ptr<QTranslator> installed;
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("korvel"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        installed.reset();
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace korvel
