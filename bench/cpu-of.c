/* cpu-of FILE COMMAND...: runs COMMAND, waits for it, and appends to FILE its wall time and the
 * CPU time of it and its children in microseconds ("wall user system"). bench/side-by-side.sh
 * puts it in front of the commands that sxhkd starts, whose CPU time would otherwise be lost
 * with them. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Microseconds(struct timeval t) {
    return (long long)t.tv_sec * 1000000 + t.tv_usec;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: cpu-of FILE COMMAND...\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    FILE* out = fopen(argv[1], "a");
    if (out) {
        long long wall =
            (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
        fprintf(out, "%lld %lld %lld\n", wall, Microseconds(usage.ru_utime),
                Microseconds(usage.ru_stime));
        fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
