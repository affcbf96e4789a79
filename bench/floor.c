/* The least a program can do and still start the way hello does: take the
 * character set from the locale, install the signal handlers, look whether
 * standard output is a terminal, write the line in one call and leave.
 * Linked statically, it is the yardstick that hello is measured against. */
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static volatile sig_atomic_t interrupted;

static void on_interrupt(int sig)
{
    (void)sig;
    interrupted = 1;
}

static void on_pipe(int sig) { (void)sig; }

static void on_quit(int sig)
{
    static const char line[] = "hello: quit\n";
    (void)sig;
    if (write(2, line, sizeof line - 1) < 0)
        return;
}

static void handle(int sig, void (*handler)(int), int flags)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, NULL);
}

int main(void)
{
    static const char line[] = "hello world\n";

    setlocale(LC_CTYPE, "");
    (void)nl_langinfo(CODESET);
    handle(SIGINT, on_interrupt, 0);
    handle(SIGPIPE, on_pipe, 0);
    handle(SIGQUIT, on_quit, 0);
    (void)isatty(1);
    if (write(1, line, sizeof line - 1) != sizeof line - 1)
        _exit(1);
    _exit(0);
}
