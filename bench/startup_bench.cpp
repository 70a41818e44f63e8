// startup_bench: the whole program's start-up as a user meets it: from launching qeldemo to
// its main window showing on a real X server. The program shows its main window only once
// start-up has opened the tables and filled the perfume list, so the main window being mapped
// marks the list filled.
// Writes a synthetic catalogue (100,000 perfumes by default) with its nine indexes and a
// program folder (a copy of qeldemo with its configuration file) into a temporary folder,
// starts Xvfb with openbox on a free display unless DISPLAY is set, then launches the program
// RUNS times (at least 5) warm (its files in the page cache) and as many times cold (the
// catalogue's own files evicted from the page cache with posix_fadvise; the machine's caches
// stay), interleaved. Prints the medians, and the program's peak memory against the
// catalogue's size on disk. Asserts nothing.
// Usage: startup_bench [PERFUMES] [RUNS] [PROGRAM]   (PROGRAM: qeldemo beside this benchmark)
#include "app/catalogue/CatalogueIndexes.h"
#include "bench/BenchSupport.h"
#include "platform/data/TSession.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SyntheticCatalogue.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;

namespace {

const char* const Password = "bench4";
constexpr double TimeoutMs = 60000;

// Whether a window of the process is viewable and sizeable (carries a minimum size hint, which
// the main window does and the splash does not).
bool isMainWindowOf(Display* x, Window w, pid_t pid, Atom pidAtom)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, w, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) != Success
        || !data) {
        return false;
    }
    const bool ours = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    if (!ours) {
        return false;
    }
    XSizeHints hints;
    long supplied = 0;
    return XGetWMNormalHints(x, w, &hints, &supplied) && (hints.flags & PMinSize);
}

// Searches the window tree (the window manager nests each client in frame windows).
bool mainWindowUnder(Display* x, Window w, pid_t pid, Atom pidAtom, int depth)
{
    if (isMainWindowOf(x, w, pid, pidAtom)) {
        return true;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth == 0 || !XQueryTree(x, w, &root, &parent, &children, &count)) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = mainWindowUnder(x, children[i], pid, pidAtom, depth - 1);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

bool mainWindowShows(Display* x, pid_t pid, Atom pidAtom)
{
    return mainWindowUnder(x, DefaultRootWindow(x), pid, pidAtom, 4);
}

struct Start
{
    double ms = 0;
    std::uint64_t peakBytes = 0;
};

// Launches the program and times it until its main window shows; then ends it.
std::optional<Start> startOnce(Display* x, const fs::path& program)
{
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QEL_TABLE_PASSWORD", Password, 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    std::optional<Start> result;
    while (qel::bench::msSince(start) < TimeoutMs) {
        if (mainWindowShows(x, pid, pidAtom)) {
            result = Start { qel::bench::msSince(start), 0 };
            break;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_bench: the program ended before its main window showed\n");
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (result) {
        result->peakBytes = qel::bench::statusBytes(std::to_string(pid), "VmHWM");
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    try {
        qel::bench::TempFolder temp("qel-startup-bench");
        const fs::path catalogue = temp.path() / "catalogue";
        const fs::path programDir = temp.path() / "program";
        fs::create_directories(catalogue);
        fs::create_directories(programDir);
        const auto data = tools::makeSyntheticCatalogue(perfumes);
        tools::writeCatalogue(catalogue, data, { .password = Password });
        data::Session().AddPassword(Password);
        catalogue::addCatalogueIndexes(catalogue);
        const fs::path program = programDir / "qeldemo";
        fs::copy_file(argc > 3 ? fs::path(argv[3]) : fs::canonical("/proc/self/exe").parent_path() / "qeldemo",
                      program);
        std::ofstream(programDir / "qeldemo.INI", std::ios::binary)
            << "[Database]\r\nPath=" << catalogue.string() << "/\r\n";
        const std::uint64_t diskBytes = qel::bench::folderBytes(catalogue);

        std::optional<qel::bench::XServer> server;
        if (!std::getenv("DISPLAY")) {
            server.emplace();
        }
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // windows may go while we look
        Display* x = XOpenDisplay(nullptr);
        if (!x) {
            throw std::runtime_error("cannot open the X display");
        }
        std::printf("catalogue: %d perfumes, %.1f MB on disk with its indexes; display %s%s\n",
                    perfumes,
                    static_cast<double>(diskBytes) / 1e6,
                    std::getenv("DISPLAY"),
                    server ? " (Xvfb with openbox, started here)" : "");
        std::vector<double> warm, cold, peaks;
        // One start first to warm the program's own libraries; not counted.
        startOnce(x, program);
        for (int run = 0; run < runs; ++run) {
            qel::bench::evictFromPageCache(catalogue);
            if (auto s = startOnce(x, program)) {
                cold.push_back(s->ms);
            }
            if (auto s = startOnce(x, program)) {
                warm.push_back(s->ms);
                peaks.push_back(static_cast<double>(s->peakBytes));
            }
        }
        XCloseDisplay(x);
        using qel::bench::median;
        std::printf("\nlaunch to main window shown with its list filled, medians (ms)   goal < %s\n",
                    perfumes > 200000 ? "3000" : "500");
        std::printf("  warm (files in the page cache)   %8.0f  (%zu runs)\n", median(warm), warm.size());
        std::printf("  cold (catalogue files evicted)   %8.0f  (%zu runs)\n", median(cold), cold.size());
        std::printf("  peak memory of the program       %8.0f MB  %.2f times the catalogue on disk, goal < 1.5\n",
                    median(peaks) / 1e6,
                    median(peaks) / static_cast<double>(diskBytes));
        std::printf("%s\n", qel::bench::loadNote().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
