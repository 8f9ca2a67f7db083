/* Runs a program RUNS times, each in a new session without a controlling
 * terminal, with standard input from INPUT and its output discarded, and
 * prints the median wall time in microseconds, the largest peak resident
 * memory in KB (ru_maxrss, as /usr/bin/time -f %M prints it) and the median
 * processor time (user and system) in microseconds, which other work on a
 * busy machine disturbs less than the wall time. No shell stands between
 * the timer and the program, so that start-up costs of a few hundred
 * microseconds show.
 *   launch RUNS INPUT PROGRAM [ARGUMENT...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int runs = atoi(argv[1]);
  double* times = calloc((size_t)runs, sizeof *times);
  double* cpu = calloc((size_t)runs, sizeof *cpu);
  long peak_kb = 0;
  for (int i = 0; i < runs; ++i) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      const int in = open(argv[2], O_RDONLY), out = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execv(argv[3], argv + 3);
      _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return 1;
    times[i] = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
    cpu[i] = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
             (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    if (usage.ru_maxrss > peak_kb) peak_kb = usage.ru_maxrss;
  }
  qsort(times, (size_t)runs, sizeof *times, by_value);
  qsort(cpu, (size_t)runs, sizeof *cpu, by_value);
  printf("%.1f %ld %.1f\n", times[runs / 2], peak_kb, cpu[runs / 2]);
  free(times);
  free(cpu);
  return 0;
}
