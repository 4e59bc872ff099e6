/*
 * Picks the copier for restores and pastes. It is the system's copier, or one writing under
 * temporary names, or either of those wrapped so that copying one chosen file raises a chosen
 * signal after each block it writes.
 */
#include "test_signal.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace korvel {
namespace {

class SignallingCopier final : public platform::Copier {
public:
    SignallingCopier(platform::Copier& copier, int signal, std::string name)
        : copier_(copier)
        , signal_(signal)
        , name_(std::move(name))
    {
    }

    platform::CopyError copy(const std::string& source, const platform::DestinationEntry& destination,
                             platform::CopyControl& control) override
    {
        // The "/" keeps a source "ab.txt" from matching a NAME of "b.txt". Other files get an
        // empty function, so only the chosen one raises.
        const bool chosen = source.size() > name_.size() && source.ends_with("/" + name_);
        // Raised on the copying thread, after the block is written and counted.
        control.after_each_block(chosen ? [signal = signal_](std::int64_t) { std::raise(signal); }
                                        : std::function<void(std::int64_t)>());
        return copier_.copy(source, destination, control);
    }

private:
    platform::Copier& copier_;
    int signal_;
    std::string name_;
};

platform::Copier& inner_copier()
{
#ifdef _WIN32
    return platform::system_copier();
#else
    return std::getenv("KORVEL_TEST_TEMPORARY_NAMES") != nullptr ? platform::temporary_name_copier()
                                                                  : platform::system_copier();
#endif
}

} // namespace

platform::Copier& restore_copier()
{
    const char* raise = std::getenv("KORVEL_TEST_RAISE");
    const std::string hook = raise != nullptr ? raise : "";
    // With no colon, or with the variable unset, no hook is made.
    const auto colon = hook.find(':');
    if (colon == std::string::npos)
        return inner_copier();
    // Built once, on the first call that finds a colon: "15:b.txt" gives signal 15 and name
    // "b.txt". Later calls return this same copier whatever the environment then says.
    static SignallingCopier copier(inner_copier(), std::atoi(hook.substr(0, colon).c_str()), hook.substr(colon + 1));
    return copier;
}

} // namespace korvel
