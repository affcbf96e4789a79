/* What the benchmark's C tools share: ending on a failed call, and turning a
 * program given as one string, such as "/bin/echo hello world", into an
 * argument vector. */
#ifndef BENCH_COMMAND_H
#define BENCH_COMMAND_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void die(const char* what)
{
    perror(what);
    exit(1);
}

/* Splits `command` in place at blanks; `tool` names the caller in messages. */
static char** split(char* command, const char* tool)
{
    size_t n = 0;
    char** argv = calloc(strlen(command) / 2 + 2, sizeof *argv);
    if (argv == NULL)
        die("calloc");
    for (char* word = strtok(command, " "); word; word = strtok(NULL, " "))
        argv[n++] = word;
    if (n == 0) {
        fprintf(stderr, "%s: empty program\n", tool);
        exit(2);
    }
    return argv;
}

#endif
