#include "context.h"

#include "platform/copier.h"
#include "support/fake_services.h"
#include "window/korvel.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace korvel::bench {

void give_up(const std::string& what)
{
    std::fprintf(stderr, "korvel_bench: %s\n", what.c_str());
    std::exit(2);
}

QString make_dir(const QString& path)
{
    if (!QDir().mkpath(path))
        give_up("cannot create " + path.toStdString());
    return path;
}

std::string count_text(int n)
{
    return "N=" + std::to_string(n);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

std::unique_ptr<Korvel> open_window(const QString& dir)
{
    static test::FakeServices fakes;
    fakes.boxes.answer_yes = true;
    static const Services services = fakes.services_with(platform::system_copier());
    auto window = std::make_unique<Korvel>(services, dir);
    window->show();
    settle();
    return window;
}

} // namespace korvel::bench
