/* rss N PROGRAM [ENV...]
 *
 * Runs PROGRAM N times, with standard output on /dev/null and only the given
 * environment, and prints for each run the resident memory of the program
 * as it exits, in kB:
 *
 *   rss R anon A file F hwm H
 *
 * R is Rss from /proc/PID/smaps_rollup, A its Anonymous part, F = R - A the
 * rest, pages mapped from files (and the vDSO), H is VmHWM from
 * /proc/PID/status. The program may carry arguments, separated by spaces.
 *
 * The child is traced: it stops itself before the execve, and we ask for a
 * stop at its exit (PTRACE_O_TRACEEXIT), which comes after the exit_group
 * call and before the kernel releases the address space. There the
 * smaps_rollup figures come from a walk of the page tables, so they are
 * exact, unlike ru_maxrss, which comes from counters that are summed per
 * CPU only now and then. A program that never gives memory back is at its
 * peak when it exits; VmHWM, the kernel's high-water mark, never below
 * the current size, would show it if it had held more before.
 *
 * The child runs without address space randomisation, as under gdb: the
 * random offset of the stack changes how many stack pages it touches, and
 * the random addresses of file mappings change how many pages fault-around
 * maps, so that with it the figures differ from run to run by a few pages. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "command.h"

struct usage {
    long rss, anon, hwm;
};

/* The value in kB of the line "KEY: VALUE kB" of a /proc file, or -1. */
static long field(const char* text, const char* key)
{
    size_t len = strlen(key);
    for (const char* line = text; line; line = strchr(line, '\n')) {
        line += *line == '\n';
        if (strncmp(line, key, len) == 0 && line[len] == ':')
            return atol(line + len + 1);
    }
    return -1;
}

static void read_proc(pid_t pid, const char* name, char* text, size_t size)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, name);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        die(path);
    size_t used = 0;
    ssize_t n;
    while (used < size - 1 && (n = read(fd, text + used, size - 1 - used)) > 0)
        used += (size_t)n;
    close(fd);
    text[used] = '\0';
}

static struct usage read_usage(pid_t pid)
{
    char text[8192];
    struct usage usage;
    read_proc(pid, "smaps_rollup", text, sizeof text);
    usage.rss = field(text, "Rss");
    usage.anon = field(text, "Anonymous");
    read_proc(pid, "status", text, sizeof text);
    usage.hwm = field(text, "VmHWM");
    if (usage.rss < 0 || usage.anon < 0 || usage.hwm < 0) {
        fprintf(stderr, "rss: /proc/%d lacks a figure\n", (int)pid);
        exit(1);
    }
    return usage;
}

static struct usage run_once(char** argv, char** envp, int devnull)
{
    struct usage usage = {0};
    int status, seen_exit = 0;
    pid_t pid = fork();
    if (pid < 0)
        die("rss: fork");
    if (pid == 0) {
        if (personality(ADDR_NO_RANDOMIZE) != -1 && ptrace(PTRACE_TRACEME, 0, NULL, NULL) == 0 &&
            raise(SIGSTOP) == 0 && dup2(devnull, 1) == 1)
            execve(argv[0], argv, envp);
        _exit(127); /* as a shell reports a program it cannot run */
    }
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        die("rss: waitpid for the first stop");
    long options = PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
    if (ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)options) != 0)
        die("rss: PTRACE_SETOPTIONS");
    int deliver = 0; /* the signal to pass on when the child goes on */
    for (;;) {
        if (ptrace(PTRACE_CONT, pid, NULL, (void*)(long)deliver) != 0)
            die("rss: PTRACE_CONT");
        if (waitpid(pid, &status, 0) != pid)
            die("rss: waitpid");
        if (!WIFSTOPPED(status))
            break;
        int event = status >> 16;
        deliver = event == 0 ? WSTOPSIG(status) : 0;
        if (event == PTRACE_EVENT_EXIT) {
            usage = read_usage(pid);
            seen_exit = 1;
        }
    }
    if (!seen_exit || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "rss: %s did not exit with 0 (wait status %#x)\n", argv[0],
                (unsigned)status);
        exit(1);
    }
    return usage;
}

int main(int argc, char** argv)
{
    if (argc < 3 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: rss N PROGRAM [ENV...]\n");
        return 2;
    }
    int n = atoi(argv[1]);
    char** program = split(argv[2], "rss");
    char** envp = argv + 3; /* ends with argv's own NULL */
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull < 0)
        die("rss: /dev/null");
    for (int i = 0; i < n; i++) {
        struct usage u = run_once(program, envp, devnull);
        printf("rss %ld anon %ld file %ld hwm %ld\n", u.rss, u.anon, u.rss - u.anon, u.hwm);
    }
    return 0;
}
