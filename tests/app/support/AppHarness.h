// AppHarness: runs the real program objects against a catalogue the test writes. It makes a
// program directory with its configuration file, points the program file there, sets the
// table password, answers every message box (recording it), creates the main window and runs
// StartUp; on destruction every window goes and the seams are reset.
// Usage:
//   AppHarness app;                         // smallCatalogue(), indexes added, password set
//   ASSERT_TRUE(app.start());
//   app.form()->NextButton->Click();
//   EXPECT_TRUE(app.messages().empty());
#pragma once

#include "app/TMainForm.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/data/support/CatalogueFixture.h"
#include "tests/data/support/TempDir.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel::app::testing {

inline constexpr const char* TestPassword = "amber5";

struct HarnessOptions
{
    std::optional<data::testing::CatalogueData> catalogue = data::testing::smallCatalogue();
    data::testing::CatalogueOptions writeOptions { .password = TestPassword };
    bool addIndexes = true;
    std::string sessionPassword = TestPassword; // what the setting gives the program
    // The configuration file's text; "{dir}" stands for the catalogue directory. nullopt: no file.
    std::optional<std::string> configuration = std::string("[Database]\nPath={dir}\n");
};

class AppHarness
{
public:
    explicit AppHarness(HarnessOptions options = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Creates the main window and runs StartUp; returns its result.
    bool start();

    TMainForm* form() const { return MainForm; }
    const std::filesystem::path& catalogueDir() const { return m_catalogue.path(); }
    const std::filesystem::path& programDir() const { return m_program.path(); }
    const std::vector<ui::MessageBoxes::Record>& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    // Texts of the recorded boxes, as given.
    std::vector<std::string> messageTexts() const;

    // Writes a picture of a window into <build>/screenshots/<name>.png and returns the image.
    static QImage screenshot(QWidget* window, const std::string& name);

private:
    data::testing::TempDir m_catalogue;
    data::testing::TempDir m_program;
    std::vector<ui::MessageBoxes::Record> m_messages;
};

// Makes the one QApplication the tests need (offscreen); idempotent.
void ensureApplication();

// Moves the perfume list to the row whose Name is name; false when none is.
bool selectPerfume(const std::string& name);
// The values of a field over every visible row of a dataset, the position restored.
std::vector<std::string> columnValues(data::TDataSet* dataSet, const std::string& field);

} // namespace qel::app::testing
