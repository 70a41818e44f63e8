// AppHarness: fixture catalogue, configuration, seams and start-up for the program's tests.
#include "tests/app/support/AppHarness.h"

#include "app/AppWindows.h"
#include "app/ProgramLocation.h"
#include "app/StartUp.h"
#include "platform/data/TQuery.h"
#include "platform/data/TSession.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TScreen.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdlib>
#include <fstream>

namespace qel::app::testing {

// Everything the tests redirect is shared by the whole process: the data session, an environment
// variable, the program path, the message box hook and the global windows. The constructor points
// these at two private directories, start() then creates the main window and hands over to
// StartUp, and the destructor resets them, so harnesses must follow one another and not overlap.
// The free functions at the end read the running program's datasets row by row.
void ensureApplication()
{
    if (!QApplication::instance()) {
        // QApplication refers to argc and argv for as long as it lives, so both must outlast this
        // call.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
}

AppHarness::AppHarness(HarnessOptions options)
{
    ensureApplication();
    if (options.catalogue) {
        data::testing::writeCatalogue(m_catalogue.path(), *options.catalogue, options.writeOptions);
        if (options.addIndexes) {
            // The tables were written under this password, so the session needs it while the
            // indexes are added. It is dropped again below, which leaves the program to supply
            // sessionPassword itself.
            data::Session().AddPassword(options.writeOptions.password);
            data::testing::addCatalogueIndexes(m_catalogue.path());
        }
    }
    // The program starts with a session of its own making.
    data::Session().RemoveAllPasswords();
    data::Session().SetNetFileDir("");
    ::setenv("QEL_TABLE_PASSWORD", options.sessionPassword.c_str(), 1);

    if (options.configuration) {
        std::string text = *options.configuration;
        const std::string marker = "{dir}";
        // Each pass searches again from the start, which ends only while the inserted path does
        // not itself contain the marker.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
            text.replace(at, marker.size(), m_catalogue.path().string());
        }
        std::ofstream(m_program.path() / "qeldemo.INI", std::ios::binary) << text;
    }
    overrideProgramFilePath((m_program.path() / "qeldemo").string());
    ui::MessageBoxes::setTestHook([this](const ui::MessageBoxes::Record& record) {
        m_messages.push_back(record);
        return 1; // OK
    });
}

AppHarness::~AppHarness()
{
    // The members are destroyed after this body, so the windows go while both directories and the
    // message list still exist.
    releaseWindows();
    ui::MessageBoxes::clearTestHook();
    ui::Application.SetMainForm(nullptr);
    ui::Application.SetHelpFile(QString());
    ui::Screen.SetCursor(ui::crDefault);
    overrideProgramFilePath(std::nullopt);
    data::Session().RemoveAllPasswords();
    data::Session().SetNetFileDir("");
    ::unsetenv("QEL_TABLE_PASSWORD");
}

bool AppHarness::start()
{
    ui::Application.SetTitle(ApplicationTitle);
    createWindow(MainForm);
    ui::Application.SetMainForm(MainForm);
    return StartUp();
}

std::vector<std::string> AppHarness::messageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& m : m_messages) {
        texts.push_back(m.text.toStdString());
    }
    return texts;
}

QImage AppHarness::screenshot(QWidget* window, const std::string& name)
{
    const QString dir = QStringLiteral(QEL_BIN_DIR "/../screenshots");
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    image.save(dir + "/" + QString::fromStdString(name) + ".png");
    return image;
}

bool selectPerfume(const std::string& name)
{
    data::TQuery* list = MainForm->qrySelect;
    // The match is exact, case included, and the first one wins: "ambre nuit" and "Ambre Nuit" are
    // different perfumes here.
    for (int row = 0; row < list->RecordCount(); ++row) {
        if (list->CellText(row, list->FieldByName("Name")->Index()) == name) {
            list->SetRecNo(row);
            return true;
        }
    }
    return false;
}

std::vector<std::string> columnValues(data::TDataSet* dataSet, const std::string& field)
{
    std::vector<std::string> values;
    // A closed dataset gives an empty list, the same as an open one without rows; check Active()
    // where the difference matters.
    if (!dataSet->Active()) {
        return values;
    }
    const int index = dataSet->FieldByName(field)->Index();
    for (int row = 0; row < dataSet->RecordCount(); ++row) {
        values.push_back(dataSet->CellText(row, index));
    }
    return values;
}

} // namespace qel::app::testing
