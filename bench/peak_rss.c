/* Runs a command and prints its peak resident memory in KiB and its processor time (user and
 * system) in seconds on stderr as "peak_kib=N cpu_s=S", then exits with the command's status. The peak of a child includes the memory of the
 * process it was forked from, so the benchmarks start jobs from this small C program
 * rather than from their Python driver: what is reported is then the job's own peak. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: peak_rss COMMAND [ARG...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) return 2;
    const double cpu = (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
    fprintf(stderr, "peak_kib=%ld cpu_s=%.3f\n", usage.ru_maxrss, cpu);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
