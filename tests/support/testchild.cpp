// A scriptable child process for runner tests. Usage: corvant-testchild <action> [args]
//   print N          write N bytes of 'x' to stdout
//   bytes HEX        write the bytes to stdout
//   stderr TEXT      write TEXT to stderr, exit 3
//   hang             sleep for a long time
//   spawn-hang FILE  start a grandchild that sleeps, write its pid to FILE, then sleep
//   exit N           exit with code N
//   raise N          end by signal N
//   trickle N MS     write N progress lines to stderr, one every MS ms, then a last line
//   stop-marker FILE on SIGTERM write FILE and exit; sleep until then
//   ignore-stop FILE ignore SIGTERM, write FILE, then sleep
//   args             print each argument on a line of its own
//   env NAME         print the value of the variable NAME
//   pwd              print the working folder
//   barrier DIR N    mark DIR/<pid>, then wait (at most 20 s) until N marks exist; exit 0 if
//                    they did, 1 if not: shows that N runs overlap in time
// A first argument "--version" prints a version line, so the program can stand in for git.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

int main(int argc, char** argv) {
    int first = 1;
    // Skip what the runner puts in front of repository commands.
    while (first < argc) {
        if (std::strcmp(argv[first], "--literal-pathspecs") == 0 ||
            std::strcmp(argv[first], "--no-literal-pathspecs") == 0)
            ++first;
        else if (first + 1 < argc && std::strcmp(argv[first], "-c") == 0)
            first += 2;
        else if (first + 1 < argc && std::strcmp(argv[first + 1], "--progress") == 0)
            first += 2; // "fetch --progress" and the like: the action follows
        else
            break;
    }
    if (first + 1 < argc && std::strcmp(argv[first], "-C") == 0)
        first += 2;
    if (first >= argc)
        return 64;
    const std::string action = argv[first];
    const char* arg = first + 1 < argc ? argv[first + 1] : "";
    if (action == "--version") {
        std::puts("git version 2.39.5 (test child)");
        return 0;
    }
    if (action == "print") {
        long n = std::atol(arg);
        std::string chunk(4096, 'x');
        while (n > 0) {
            const long now = n < 4096 ? n : 4096;
            std::fwrite(chunk.data(), 1, static_cast<size_t>(now), stdout);
            n -= now;
        }
        return 0;
    }
    if (action == "bytes") {
        for (size_t i = 0; arg[i] && arg[i + 1]; i += 2) {
            const char pair[3] = {arg[i], arg[i + 1], 0};
            std::fputc(static_cast<int>(std::strtol(pair, nullptr, 16)), stdout);
        }
        return 0;
    }
    if (action == "stderr") {
        std::fputs(arg, stderr);
        return 3;
    }
    if (action == "hang") {
        sleep(600);
        return 0;
    }
    if (action == "trickle") {
        const int count = std::atoi(arg);
        const int ms = first + 2 < argc ? std::atoi(argv[first + 2]) : 100;
        for (int i = 1; i <= count; ++i) {
            std::fprintf(stderr, "Receiving objects: %3d%% (%d/%d), 1.00 KiB | 10.00 KiB/s\r",
                         i * 100 / count, i, count);
            std::fflush(stderr);
            usleep(static_cast<useconds_t>(ms) * 1000);
        }
        std::fputs("note: finished\n", stderr);
        return 0;
    }
    if (action == "raise") {
        std::signal(std::atoi(arg), SIG_DFL);
        std::raise(std::atoi(arg));
        return 0;
    }
    if (action == "stop-marker") {
        static const char* marker = nullptr;
        marker = arg;
        std::signal(SIGTERM, [](int) {
            const int fd = ::open(marker, O_WRONLY | O_CREAT, 0600);
            if (fd >= 0)
                ::close(fd);
            _exit(0);
        });
        sleep(600);
        return 0;
    }
    if (action == "ignore-stop") {
        std::signal(SIGTERM, SIG_IGN);
        if (FILE* f = std::fopen(arg, "w"))
            std::fclose(f);
        sleep(600);
        return 0;
    }
    if (action == "spawn-hang") {
        const pid_t child = fork();
        if (child == 0) {
            sleep(600);
            _exit(0);
        }
        if (FILE* f = std::fopen(arg, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(child));
            std::fclose(f);
        }
        sleep(600);
        return 0;
    }
    if (action == "barrier") {
        const std::string dir = arg;
        const int wanted = first + 2 < argc ? std::atoi(argv[first + 2]) : 1;
        if (FILE* f = std::fopen((dir + "/" + std::to_string(getpid())).c_str(), "w"))
            std::fclose(f);
        for (int tries = 0; tries < 2000; ++tries) {
            int count = 0;
            if (DIR* d = opendir(dir.c_str())) {
                while (dirent* entry = readdir(d))
                    count += entry->d_name[0] != '.';
                closedir(d);
            }
            if (count >= wanted)
                return 0;
            usleep(10000);
        }
        return 1;
    }
    if (action == "exit")
        return std::atoi(arg);
    if (action == "args") {
        for (int i = 1; i < argc; ++i)
            std::puts(argv[i]);
        return 0;
    }
    if (action == "env") {
        const char* value = std::getenv(arg);
        std::puts(value ? value : "<unset>");
        return 0;
    }
    if (action == "pwd") {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer))
            std::puts(buffer);
        return 0;
    }
    return 64;
}
