// BenchSupport: what every benchmark shares: timing, medians, the machine's load, peak memory,
// the threads the engine may use, temporary folders that go on every path, runs of the
// benchmark itself in fresh processes (so that first-use figures can be repeated), and
// evicting a folder's files from the page cache for cold runs, an X server of its own.
// Usage:
//   qel::bench::TempFolder dir("qel-data-bench");
//   auto lines = qel::bench::runChild({"/proc/self/exe", "--run", dir.path()});
//   std::printf("%.1f\n", qel::bench::median(times));
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qel::bench {

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double timeMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return msSince(start);
}

inline double median(std::vector<double> v)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The one-minute load average and the machine's processors, for the figures' context.
inline std::string loadNote()
{
    double load[3] = { 0, 0, 0 };
    if (getloadavg(load, 3) < 1) {
        return "load unknown";
    }
    char text[96];
    std::snprintf(text,
                  sizeof text,
                  "load %.1f %.1f %.1f on %u processors",
                  load[0],
                  load[1],
                  load[2],
                  std::thread::hardware_concurrency());
    return text;
}

// Processors this process may run on.
inline int allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    }
    return CPU_COUNT(&set);
}

// Keeps this process (and the processes it starts) on the first processor it may use.
inline void pinToOneProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return;
    }
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(c, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

// A memory figure of /proc/PID/status ("VmHWM", "VmRSS") in bytes, or 0.
inline std::uint64_t statusBytes(const std::string& pid, const std::string& key)
{
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
        }
    }
    return 0;
}

// Peak resident memory of this process so far, in bytes.
inline std::uint64_t peakMemoryBytes()
{
    return statusBytes("self", "VmHWM");
}

// Resident memory of this process now, in bytes.
inline std::uint64_t memoryBytes()
{
    return statusBytes("self", "VmRSS");
}

// Sum of the sizes of the regular files in a folder (not its subfolders).
inline std::uint64_t folderBytes(const std::filesystem::path& dir, const std::string& onlyPrefix = {})
{
    std::uint64_t sum = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().filename().string().rfind(onlyPrefix, 0) == 0) {
            sum += e.file_size();
        }
    }
    return sum;
}

// Drops the folder's own files from the page cache (the rest of the machine's cache stays).
inline void evictFromPageCache(const std::filesystem::path& dir)
{
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// A temporary folder removed when it goes out of scope, on every path out.
class TempFolder
{
public:
    explicit TempFolder(const std::string& stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs a program with arguments (no shell) and returns its standard output; throws when it
// fails. Its standard error goes where ours goes.
inline std::string runChild(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("run of " + args.front() + " failed");
    }
    return out;
}

// Figures a child run prints, one "name value" a line; every run's values per name.
class Figures
{
public:
    void add(const std::string& printed)
    {
        std::istringstream in(printed);
        std::string name;
        double value = 0;
        while (in >> name >> value) {
            m_values[name].push_back(value);
        }
    }
    double median(const std::string& name) const
    {
        const auto it = m_values.find(name);
        return it == m_values.end() ? 0 : qel::bench::median(it->second);
    }
    const std::vector<double>& all(const std::string& name) const
    {
        static const std::vector<double> none;
        const auto it = m_values.find(name);
        return it == m_values.end() ? none : it->second;
    }
    // Whether every run gave the same value (a count, a check sum).
    bool agree(const std::string& name) const
    {
        const auto& v = all(name);
        return !v.empty() && std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); });
    }

private:
    std::map<std::string, std::vector<double>> m_values;
};

// FNV-1a over texts, one after the other, each ended by a newline: a check sum of a column.
class TextHash
{
public:
    void add(std::string_view text)
    {
        for (char c : text) {
            step(static_cast<unsigned char>(c));
        }
        step('\n');
    }
    // Printable without loss in a double: the low 48 bits.
    double value() const { return static_cast<double>(m_hash & ((std::uint64_t { 1 } << 48) - 1)); }

private:
    void step(unsigned char c)
    {
        m_hash ^= c;
        m_hash *= 1099511628211ULL;
    }
    std::uint64_t m_hash = 14695981039346656037ULL;
};

// An X server (Xvfb on a free display) with a window manager (openbox) that a benchmark
// starts; DISPLAY names it from then on. Both are stopped when it goes out of scope.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_xvfb = ::fork();
        if (m_xvfb == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb",
                     "Xvfb",
                     "-displayfd",
                     fd.c_str(),
                     "-screen",
                     "0",
                     "1920x1080x24",
                     "-nolisten",
                     "tcp",
                     "-noreset",
                     static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            stop();
            throw std::runtime_error("Xvfb reported no display");
        }
        m_display = ":" + number;
        ::setenv("DISPLAY", m_display.c_str(), 1);
        m_openbox = ::fork();
        if (m_openbox == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the window manager settles
    }
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return m_display; }

private:
    void stop()
    {
        for (pid_t* pid : { &m_openbox, &m_xvfb }) {
            if (*pid > 0) {
                ::kill(*pid, SIGTERM);
                ::waitpid(*pid, nullptr, 0);
                *pid = -1;
            }
        }
    }
    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    std::string m_display;
};

} // namespace qel::bench
