/*
 * Fakes that record each request, and a guard that swaps the global seams for its own fakes while
 * it lives and restores the saved ones afterwards.
 */
#include "fake_seams.h"

namespace korvel::test {

platform::CopyError RecordingCopier::copy(const std::string& source, const std::string& destination)
{
    // The index is taken before recording, so the first copy is call 0.
    const int call = copies();
    sources.append(QString::fromStdString(source));
    destinations.append(QString::fromStdString(destination));
    if (during_copy)
        during_copy(call);
    return result(call);
}

SeamsInPlace::SeamsInPlace()
    : saved_(seams())
{
    seams() = Seams{&beeper, &chooser, &drives, &copier};
}

SeamsInPlace::~SeamsInPlace()
{
    seams() = saved_;
}

} // namespace korvel::test
