/*
 * Opens a pseudo-terminal and lets its output be held and released. openPseudoTerminal works in a
 * fixed order: the master is granted and unlocked before the slave is opened by name, and the
 * slave's settings change before either end is returned. Each system call's failure goes to
 * throwSystemError with the call's name.
 */
#include "Terminal.hpp"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <utility>

namespace harness {

namespace {

Descriptor openMaster()
{
    // O_NOCTTY keeps the terminal from becoming the calling process's controlling terminal.
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throwSystemError("posix_openpt");
    }
    Descriptor master(fd);
    if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) {
        throwSystemError("grantpt/unlockpt");
    }
    return master;
}

Descriptor openSlave(const Descriptor& master)
{
    std::array<char, 64> name{};
    if (ptsname_r(master.get(), name.data(), name.size()) != 0) {
        throwSystemError("ptsname_r");
    }
    return openPath(name.data(), O_RDWR | O_NOCTTY);
}

void turnOffOutputProcessing(const Descriptor& slave)
{
    termios settings{};
    if (tcgetattr(slave.get(), &settings) != 0) {
        throwSystemError("tcgetattr");
    }
    // The settings are read first and written back with OPOST alone cleared, so the others keep
    // their values.
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (tcsetattr(slave.get(), TCSANOW, &settings) != 0) {
        throwSystemError("tcsetattr");
    }
}

} // namespace

PseudoTerminal openPseudoTerminal()
{
    Descriptor master = openMaster();
    Descriptor slave = openSlave(master);
    turnOffOutputProcessing(slave);
    return PseudoTerminal{std::move(master), std::move(slave)};
}

void suspendOutput(const Descriptor& slave)
{
    if (tcflow(slave.get(), TCOOFF) != 0) {
        throwSystemError("tcflow(TCOOFF)");
    }
}

void resumeOutput(const Descriptor& slave)
{
    if (tcflow(slave.get(), TCOON) != 0) {
        throwSystemError("tcflow(TCOON)");
    }
}

} // namespace harness
