// TIndexForm: the two phases of the index rebuild and their messages.
#include "app/TIndexForm.h"

#include "app/TMainForm.h"
#include "app/catalogue/CatalogueIndexes.h"
#include "app/catalogue/CatalogueSchema.h"
#include "platform/data/FileNames.h"
#include "platform/data/TTable.h"
#include "platform/data/TableHold.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TBevel.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"

#include <array>
#include <map>
#include <system_error>
#include <vector>

namespace qel::app {

// Runs the rebuild in two guarded phases: old files go first, one mask at a time, then Table
// receives the indexes in the order of the build list. The captions are working state as well as
// display, because both error messages read FileNameLabel to name the mask or table in hand.
// MainForm must exist with its DatabasePath filled before RebuildIndexes is called, since both
// phases work in that directory.
TIndexForm* IndexForm = nullptr;

namespace {

constexpr std::array<const char*, 4> masks { "*.px", "*.val", "*.x??", "*.y??" };

// The extension pattern of a mask "*.x??" against an extension, '?' standing for one character.
bool extensionMatches(std::string_view pattern, std::string_view extension)
{
    if (pattern.size() != extension.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && data::lowerAscii(pattern[i]) != data::lowerAscii(extension[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Works in two passes: it first gathers the matching paths by table, then deletes them. The
// directory is therefore not changed while it is being listed, and one hold covers all the doomed
// files of a table.
void deleteCatalogueIndexFiles(const std::filesystem::path& dir, const std::string& mask)
{
    // "*.px" gives "px"; the part before the dot is not looked at. The view points into mask and
    // copies nothing.
    const std::string_view pattern = std::string_view(mask).substr(mask.find('.') + 1);
    std::map<std::string, std::vector<std::filesystem::path>> doomed; // by table
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The last dot splits the name, so "MATERIAL.old.px" has the base "MATERIAL.old" and is
        // not taken for a file of MATERIAL.
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || !entry.is_regular_file()) {
            continue;
        }
        const std::string_view base = std::string_view(name).substr(0, dot);
        const std::string_view extension = std::string_view(name).substr(dot + 1);
        for (const std::string& tableFile : catalogue::catalogueTableNames()) {
            const std::string table = tableFile.substr(0, tableFile.find('.'));
            if (data::equalsNoCase(base, table) && extensionMatches(pattern, extension)) {
                doomed[table].push_back(entry.path());
            }
        }
    }
    for (const auto& [table, files] : doomed) {
        // A table that another program holds keeps its files: they are in use.
        const auto hold = data::TableHold::exclusive(dir, table + ".db");
        // The hold lives until the end of this pass of the loop, so it covers the deletions below.
        if (!hold) {
            continue;
        }
        for (const auto& file : files) {
            std::error_code ec;
            // The write bit is tested explicitly because on POSIX systems deletion depends on the
            // directory's permissions, and a read-only file would otherwise go.
            const auto perms = std::filesystem::status(file, ec).permissions();
            if (ec || (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
                continue; // read-only: left in place
            }
            std::filesystem::remove(file, ec); // a file that cannot go stays, without a message
        }
    }
}

TIndexForm::TIndexForm(QWidget* parent)
    : TForm(parent)
{
    setFormClassName("TIndexForm");
    load(":/forms/IndexForm.json");
    bind(Bevel1, "Bevel1");
    bind(IndexLabel, "IndexLabel");
    bind(IndexPanel, "IndexPanel");
    bind(Label2, "Label2");
    bind(FileNameLabel, "FileNameLabel");
    bind(Label5, "Label5");
    bind(IndexNameLabel, "IndexNameLabel");
    bind(Table, "Table");
    created();
}

void TIndexForm::showProgress()
{
    // Paints at once: the rebuild keeps the event loop waiting, so a merely scheduled update would
    // not show in time.
    IndexPanel->repaint();
}

bool TIndexForm::RebuildIndexes()
{
    const std::string databasePath = MainForm->DatabasePath.str();
    try {
        FileNameLabel->SetCaption("*.px");
        IndexNameLabel->SetCaption(QString());
        showProgress();
        for (const char* mask : masks) {
            // Set before the deletion, so that the handler below names the mask that failed.
            FileNameLabel->SetCaption(mask);
            showProgress();
            deleteCatalogueIndexFiles(databasePath, mask);
        }
    } catch (...) {
        ui::MessageBoxes::MessageDlg("Error indexing database\rCannot delete old index files: "
                                         + FileNameLabel->Caption().toStdString(),
                                     ui::TMsgDlgType::mtError,
                                     0);
        return false;
    }

    try {
        Table->SetDatabaseName(databasePath);
        for (const catalogue::IndexBuildStep& step : catalogue::indexBuildList()) {
            // The table name is assigned only when it changes, so consecutive steps on one table
            // share the setting.
            if (Table->TableName() != step.table) {
                Table->SetTableName(step.table);
            }
            FileNameLabel->SetCaption(step.table);
            IndexNameLabel->SetCaption(step.label);
            showProgress();
            // An exception here ends the loop; indexes added by earlier steps are not removed.
            Table->AddIndex(step.name, step.fields, catalogue::indexOptions(step));
        }
    } catch (...) {
        ui::MessageBoxes::MessageDlg(
            "Cannot reindex file:" + FileNameLabel->Caption().toStdString(), ui::TMsgDlgType::mtError, 0);
        Hide();
        return false;
    }
    Hide();
    return true;
}

} // namespace qel::app
