#include "runtime/Start.hpp"

#include "runtime/Exit.hpp"
#include "runtime/Interrupt.hpp"
#include "runtime/ProgramName.hpp"
#include "runtime/Signals.hpp"
#include "runtime/TopHandler.hpp"

#include <clocale>

namespace runtime {

void start(int argc, char** argv, void (*entry)())
{
    // Only the character type: it names the character set of standard output
    // and of reports. Messages stay untranslated.
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
    fixProgramName(argc, argv);
    handleInterrupts();
    ignoreBrokenPipes();
    answerQuitSignals();
    try {
        entry();
    } catch (...) {
        // Not even a failure outside main leaves the process to std::terminate.
        topHandler(std::current_exception());
    }
    exitWith(0);
}

} // namespace runtime
