/* launcher N PROGRAM_A PROGRAM_B [ENV...]
 *
 * Runs A and B alternately, N times each, with standard output on /dev/null
 * and only the given environment, and prints the median wall time of each
 * and the median of the per-pair ratios A/B. A program may carry arguments,
 * separated by spaces. Each child is started with fork and execve and reaped
 * with waitpid; bench/rss.c measures the memory. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "command.h"

static double now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

/* The wall time of one run, in ns. */
static double run_once(char** argv, char** envp, int devnull)
{
    int status;
    double start = now_ns();
    pid_t pid = fork();
    if (pid < 0)
        die("launcher: fork");
    if (pid == 0) {
        if (dup2(devnull, 1) == 1)
            execve(argv[0], argv, envp);
        _exit(127); /* as a shell reports a program it cannot run */
    }
    if (waitpid(pid, &status, 0) != pid)
        die("launcher: waitpid");
    double wall_ns = now_ns() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "launcher: %s did not exit with 0 (wait status %#x)\n", argv[0],
                (unsigned)status);
        exit(1);
    }
    return wall_ns;
}

static int by_value(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* Sorts the values in place. */
static double median(double* values, int n)
{
    qsort(values, (size_t)n, sizeof *values, by_value);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void report(const char* name, const double* wall_ns, int n, double* scratch)
{
    memcpy(scratch, wall_ns, (size_t)n * sizeof *scratch);
    printf("%s_wall_median_us %.1f\n", name, median(scratch, n) / 1e3);
}

int main(int argc, char** argv)
{
    if (argc < 4 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: launcher N PROGRAM_A PROGRAM_B [ENV...]\n");
        return 2;
    }
    int n = atoi(argv[1]);
    char** a = split(argv[2], "launcher");
    char** b = split(argv[3], "launcher");
    char** envp = argv + 4; /* ends with argv's own NULL */

    double* runs_a = calloc((size_t)n, sizeof *runs_a);
    double* runs_b = calloc((size_t)n, sizeof *runs_b);
    double* scratch = calloc((size_t)n, sizeof *scratch);
    if (runs_a == NULL || runs_b == NULL || scratch == NULL)
        die("launcher: calloc");
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull < 0)
        die("launcher: /dev/null");

    /* Which of the two goes first alternates, so that neither always runs
     * straight after the other. */
    for (int i = 0; i < n; i++) {
        if (i % 2) {
            runs_b[i] = run_once(b, envp, devnull);
            runs_a[i] = run_once(a, envp, devnull);
        } else {
            runs_a[i] = run_once(a, envp, devnull);
            runs_b[i] = run_once(b, envp, devnull);
        }
    }

    printf("pairs %d\n", n);
    for (int i = 0; i < n; i++)
        scratch[i] = runs_a[i] / runs_b[i];
    printf("ratio_median %.4f\n", median(scratch, n));
    report("a", runs_a, n, scratch);
    report("b", runs_b, n, scratch);
    return 0;
}
