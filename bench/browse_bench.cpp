// browse_bench: how quickly the real main window follows the user while browsing a large
// catalogue. Writes a synthetic catalogue (100,000 perfumes by default) with its nine indexes
// into a temporary folder, starts the main window on it the way the program does (offscreen),
// then times, over many repetitions:
//   (a) a key press in the quick filter edit (typing a letter, then backspace, in turn) until the
//       list, the perfume details and the brand and sales panes have followed and every pending
//       event (the grid's repaint included) has been handled;
//   (b) a click on the "next" button (then "prior", in turn) until the same.
// Prints the median and the 90th percentile of each, typed letters and backspaces apart; the
// goal is one screen frame (16 ms). Asserts nothing; it counts the steps where the panes did
// not follow, which should be none.
// With "x" it runs in a real X window: on DISPLAY, or on an Xvfb with openbox it starts itself
// when DISPLAY is not set; each step then also waits until the X server has taken every
// request (QGuiApplication::sync), so the figures include drawing on the server.
// Usage: browse_bench [PERFUMES] [REPETITIONS] [offscreen|x]
#include "app/AppWindows.h"
#include "app/ProgramLocation.h"
#include "app/StartUp.h"
#include "app/TMainForm.h"
#include "app/catalogue/CatalogueIndexes.h"
#include "bench/BenchSupport.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/data/TTable.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TBitBtn.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TEdit.h"
#include "tools/support/CatalogueWriter.h"
#include "tools/support/SyntheticCatalogue.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qel;

namespace {

const char* const Password = "bench3";

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double timeMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return msSince(start);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void printFigures(const char* what, const std::vector<double>& times)
{
    std::printf("  %-44s %8.2f  %8.2f  %8.2f\n",
                what,
                percentile(times, 0.5),
                percentile(times, 0.9),
                times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()));
}

std::string fieldText(data::TDataSet* dataSet, const char* field)
{
    return dataSet->Active() && dataSet->RecordCount() > 0 ? dataSet->FieldByName(field)->AsString() : std::string();
}

// True when the details and the panes show what the list's current perfume asks for.
bool panesFollow(app::TMainForm* form)
{
    data::TQuery* list = form->qrySelect;
    if (list->RecordCount() == 0) {
        return true;
    }
    const std::string name = fieldText(list, "Name");
    return form->DbMatName->text().toStdString() == name && fieldText(form->TableMaterial, "Name") == name
        && form->dbeBrndSupName->text().toStdString() == fieldText(form->qryBrand, "Name")
        && form->dbeSalesSupName->text().toStdString() == fieldText(form->qrySales, "Name");
}

// Counts the paint events a widget receives, to show that every step really repainted.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const int perfumes = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 200;
    const bool realWindow = argc > 3 && std::string(argv[3]) == "x";
    std::optional<bench::XServer> server;
    if (realWindow) {
        if (!std::getenv("DISPLAY")) {
            server.emplace();
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    // A step ends when every event is handled and, in a real window, the X server has caught up.
    const auto settle = [realWindow] {
        QApplication::processEvents();
        if (realWindow) {
            QGuiApplication::sync();
            QApplication::processEvents();
        }
    };
    std::printf("platform: %s%s\n",
                QGuiApplication::platformName().toStdString().c_str(),
                realWindow ? (server ? " (Xvfb with openbox, started here)" : " (the X server on DISPLAY)") : "");

    std::string pattern = (fs::temp_directory_path() / "qel-browse-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path catalogue = dir / "catalogue";
    const fs::path program = dir / "program";
    fs::create_directories(catalogue);
    fs::create_directories(program);
    int rc = 0;
    int messages = 0;
    try {
        const auto data = tools::makeSyntheticCatalogue(perfumes);
        const double writeMs = timeMs([&] {
            tools::writeCatalogue(catalogue, data, { .password = Password });
            data::Session().AddPassword(Password);
            catalogue::addCatalogueIndexes(catalogue);
        });
        std::printf("catalogue: %d perfumes, %zu firms, %zu links; written with nine indexes in %.0f ms\n",
                    perfumes,
                    data.suppliers.size(),
                    data.links.size(),
                    writeMs);

        // The program starts with a session of its own making, as it would on a new process.
        data::Session().RemoveAllPasswords();
        ::setenv("QEL_TABLE_PASSWORD", Password, 1);
        std::ofstream(program / "qeldemo.INI", std::ios::binary) << "[Database]\nPath=" << catalogue.string() << "\n";
        app::overrideProgramFilePath((program / "qeldemo").string());
        ui::MessageBoxes::setTestHook([&](const ui::MessageBoxes::Record& record) {
            ++messages;
            std::fprintf(stderr, "message: %s\n", record.text.toStdString().c_str());
            return 1;
        });

        bool started = false;
        const double startMs = timeMs([&] {
            ui::Application.SetTitle(app::ApplicationTitle);
            app::createWindow(app::MainForm);
            ui::Application.SetMainForm(app::MainForm);
            started = app::StartUp();
        });
        if (!started) {
            throw std::runtime_error("the main window did not start");
        }
        app::TMainForm* form = app::MainForm;
        const double showMs = timeMs([&] {
            form->show();
            if (realWindow) {
                (void)QTest::qWaitForWindowExposed(form);
            }
            settle();
        });
        std::printf(
            "start-up %.0f ms, first show %.0f ms; %d rows listed\n", startMs, showMs, form->qrySelect->RecordCount());

        PaintCounter gridPaints;
        form->dbgPerfume->viewport()->installEventFilter(&gridPaints);

        // (a) the quick filter: a letter typed into the empty edit, then taken back.
        const std::string letters = "mrsaceblodt";
        std::vector<double> typed, erased;
        int notFollowed = 0;
        long long rowsSeen = 0;
        for (int i = 0; i < repetitions; ++i) {
            const bool typing = i % 2 == 0;
            const char letter = letters[static_cast<std::size_t>(i / 2) % letters.size()];
            const double ms = timeMs([&] {
                if (typing) {
                    QTest::keyClick(form->SearchField, letter);
                } else {
                    QTest::keyClick(form->SearchField, Qt::Key_Backspace);
                }
                settle();
            });
            (typing ? typed : erased).push_back(ms);
            rowsSeen += form->qrySelect->RecordCount();
            notFollowed += panesFollow(form) ? 0 : 1;
        }
        std::vector<double> filterAll = typed;
        filterAll.insert(filterAll.end(), erased.begin(), erased.end());

        // (b) record moves: next, then prior, from a record in the middle of the list.
        form->qrySelect->SetRecNo(form->qrySelect->RecordCount() / 2);
        QApplication::processEvents();
        std::vector<double> moves;
        for (int i = 0; i < repetitions; ++i) {
            ui::TBitBtn* button = i % 2 == 0 ? form->NextButton : form->PriorButton;
            moves.push_back(timeMs([&] {
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
            }));
            notFollowed += panesFollow(form) ? 0 : 1;
        }

        std::printf("\nbrowsing (ms), %d repetitions            median       p90       max   goal < 16\n", repetitions);
        printFigures("quick filter key press (all)", filterAll);
        printFigures("  typing a letter", typed);
        printFigures("  backspace to the whole list", erased);
        printFigures("next / prior click", moves);
        std::printf("  %s\n", bench::loadNote().c_str());
        std::printf("  mean rows listed while filtering: %lld; steps where the panes lagged: %d; messages: %d\n",
                    repetitions ? rowsSeen / repetitions : 0,
                    notFollowed,
                    messages);
        std::printf("  perfume grid repaints: %d in %d steps\n", gridPaints.count, 2 * repetitions);
        form->dbgPerfume->viewport()->removeEventFilter(&gridPaints);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "browse_bench: %s\n", e.what());
        rc = 1;
    }
    app::releaseWindows();
    ui::MessageBoxes::clearTestHook();
    ui::Application.SetMainForm(nullptr);
    app::overrideProgramFilePath(std::nullopt);
    data::Session().RemoveAllPasswords();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
